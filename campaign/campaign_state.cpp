/*
 * Builds the starting campaign of each of the three games, and supplies the map and battle-table
 * sizes and the one random roll the rules draw on. Each constructor starts from blank_state, which
 * sizes every per-province list with campaign_province_count. It then sets that game's subjugated
 * and held provinces, hostile fleets and army position. campaign_roll advances rng in place on
 * every call, so two states with the same seed give the same sequence of rolls.
 */
#include "campaign/campaign_state.h"

namespace tolvaran {

std::uint64_t campaign_province_count(std::uint8_t game) {
  switch (game) {
    case 1: return 10;
    case 2: return 13;
    // Any game value other than 1 or 2 gets the first game's eight provinces, so a blank state
    // never has empty lists.
    default: return 8;
  }
}

std::uint64_t campaign_battle_count(std::uint8_t game) {
  switch (game) {
    case 1: return 13;
    case 2: return 10;
    default: return 11;
  }
}

namespace {

// Every field at its neutral value, with the per-province lists sized for
// `game`.
CampaignState blank_state(std::uint8_t game, std::uint32_t seed) {
  CampaignState s;
  s.game = game;
  // All four per-province vectors take this one length, and the text reader indexes them up to it
  // without resizing.
  const std::uint64_t n = campaign_province_count(game);
  s.units.assign(n, {0, 0});
  s.subjugation.assign(n, 0);
  s.status.assign(n, 0);
  s.navy.assign(n, false);
  s.rng = seed;
  return s;
}

}  // namespace

CampaignState campaign_state_new(std::uint32_t seed) {
  CampaignState s = blank_state(0, seed);
  s.subjugation[0] = 2;
  s.status[0] = 1;
  for (const int p : {1, 2, 3}) s.navy[p] = true;
  s.last = 8;
  s.current = 8;
  return s;
}

CampaignState campaign_state_new_vorsanth(std::uint32_t seed) {
  CampaignState s = blank_state(1, seed);
  for (const int p : {0, 1, 2, 3}) {
    s.subjugation[p] = 2;
    s.status[p] = 2;
  }
  s.status[4] = 1;
  for (const int p : {4, 8, 9}) s.navy[p] = true;
  s.last = 8;
  s.current = 4;
  return s;
}

CampaignState campaign_state_new_ilvret(std::uint32_t seed) {
  CampaignState s = blank_state(2, seed);
  // assign overwrites the zeros that blank_state put there, so every province of the third game
  // starts visible.
  s.status.assign(s.status.size(), 1);
  s.last = 2;
  s.current = 2;
  s.armies = {6, 11, 0, 9, 3};
  s.fleets = {true, true};
  return s;
}

std::uint32_t campaign_roll(CampaignState& state) {
  // The arithmetic is unsigned 32-bit and wraps. For example, rng 7 becomes 7*22695477+1 =
  // 158868340; shifted right by 16 that gives 2424, the mask leaves 2424, and the roll is 24,
  // always in 0..99.
  state.rng = state.rng * 22695477u + 1u;
  return ((state.rng >> 16) & 0x7FFFu) % 100u;
}

}  // namespace tolvaran
