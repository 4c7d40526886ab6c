#pragma once

// One campaign of any of the three games: at most ten rounds on a map of
// provinces, with the campaign's own random generator. A plain value: the
// rules in campaign_rounds.h advance it, campaign_text.h writes and reads it
// as the text a saved game carries. The seed is the caller's.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tolvaran {

// A battle index selects an entry of the game's campaign battle table; a
// province is numbered from 0.
using CampaignQueue = std::deque<std::int64_t>;

// One entry of the campaign's event log.
struct CampaignEvent {
  // 0 a round begins (number: the round); 1 the last round is over (number:
  // the round); 2 rounds left (number); 3 enemy army beaten (value: the
  // province); 4 the army marched (value: the province); 5 a text of the
  // game's string table (number: its id); 6 a province's subjugation level
  // changed (level, rose, value: the province); 7 reinforcements arrived
  // (number: troop points, value: 0 infantry, 1 cavalry).
  std::uint8_t kind = 0;
  std::uint8_t level = 0;
  bool rose = false;
  std::int16_t number = 0;
  std::uint64_t value = 0;
  friend bool operator==(const CampaignEvent&, const CampaignEvent&) = default;
};

struct CampaignState {
  std::uint8_t game = 0;  // 0, 1 or 2: the GameKind whose rules apply
  // 0 before the first round is opened, 1 to 10 during play, 11 or more once
  // the last round is over.
  std::int16_t round = 0;
  std::uint64_t last = 8;     // the army's province when the turn began (8: outside the first game's map)
  std::uint64_t current = 8;  // where it stands or has been ordered to march
  // Per province: infantry (element 0) and cavalry (element 1) garrisoned.
  std::vector<std::array<std::uint16_t, 2>> units;
  std::vector<std::uint8_t> subjugation;  // 0 free, 1 partly, 2 wholly subjugated
  std::vector<std::uint8_t> status;       // 0 hidden, 1 visible, 2 held
  std::vector<bool> navy;                 // a hostile fleet lies off the province
  CampaignQueue pending;                  // battles still to fight this turn, front first
  CampaignQueue later;                    // second game: fought at the end of the next round
  CampaignQueue later2;                   // second game: the round after
  bool subjugate = false;                 // second game: stay and subjugate this turn
  std::optional<std::int64_t> last_battle;
  bool last_won = true;
  std::array<bool, 2> won{};        // first game: [1] province 6, [0] province 7 resolved as won
  std::int16_t indus_round = 11;    // first game: round of the latest resolved turn ending in province 7
  std::array<std::optional<std::int64_t>, 5> armies{};  // third game: each enemy army's province
  CampaignQueue route1, route2, route3;                 // third game: routes of enemy armies 0, 1, 2
  std::array<bool, 2> fleets{};                         // third game: the enemy's two fleets
  std::uint16_t penalty = 0;  // third game: troop-quality penalty of the hero's units
  std::uint32_t rng = 0;
  std::vector<CampaignEvent> events;  // not part of the campaign text

  friend bool operator==(const CampaignState&, const CampaignState&) = default;
};

// Provinces of a game's map: 8, 10 or 13 (any other game counts as the first).
std::uint64_t campaign_province_count(std::uint8_t game);
// Entries of a game's campaign battle table: 11, 13 or 10.
std::uint64_t campaign_battle_count(std::uint8_t game);

// The initial states of the three games, their generators seeded with `seed`.
CampaignState campaign_state_new(std::uint32_t seed);
CampaignState campaign_state_new_vorsanth(std::uint32_t seed);
CampaignState campaign_state_new_ilvret(std::uint32_t seed);

// The one place every random decision of the campaign takes its roll:
// advances rng = rng * 22695477 + 1 and gives ((rng >> 16) & 0x7FFF) mod 100.
std::uint32_t campaign_roll(CampaignState& state);

}  // namespace tolvaran
