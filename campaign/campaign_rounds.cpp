/*
 * Runs the campaign rounds of the first two games and hands the third game to the ilvret_
 * functions. Battles to fight wait in the state's pending queue, and fight_next pops them one at a
 * time. When the queue runs out or a battle is lost, the round is resolved per game, which updates
 * status (0 hidden, 1 visible, 2 held), the round, the won flags and the queues.
 * campaign_begin_round then moves the army's province, draws one seeded roll per held province and
 * adds reinforcements, appending events to the state's log. The second game carries battles
 * forward through later and later2, and queues a march's battles only at campaign_finish_turn; the
 * first game queues them at campaign_march_to.
 */
#include "campaign/campaign_rounds.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "campaign/campaign_ilvret.h"

namespace tolvaran {

namespace {

using Provinces = std::span<const std::uint64_t>;

// First game: neighbours, the battles of a province marched on, and the
// provinces revealed when one is taken.
constexpr std::uint64_t kT0[] = {1}, kT1[] = {0, 2, 4}, kT2[] = {1, 3, 4}, kT3[] = {2}, kT4[] = {1, 2, 5},
                        kT5[] = {4, 6}, kT6[] = {5, 7}, kT7[] = {6};
constexpr Provinces kTalvorianNeighbours[] = {kT0, kT1, kT2, kT3, kT4, kT5, kT6, kT7};
constexpr std::uint64_t kTB0[] = {1, 2}, kTB1[] = {3}, kTB2[] = {4}, kTB4[] = {5}, kTB6[] = {6, 7}, kTB7[] = {8, 9};
// Provinces 3 and 5 have no battles, so marching onto either queues nothing.
constexpr Provinces kTalvorianBattles[] = {kTB0, kTB1, kTB2, {}, kTB4, {}, kTB6, kTB7};
constexpr std::uint64_t kTR0[] = {1}, kTR1[] = {4, 2}, kTR2[] = {4, 3}, kTR4[] = {5, 2}, kTR5[] = {6}, kTR6[] = {7};
constexpr Provinces kTalvorianReveals[] = {kTR0, kTR1, kTR2, {}, kTR4, kTR5, kTR6, {}};

// Second game: a ring 0-1-...-9-0 and the link 5-7.
constexpr std::uint64_t kV0[] = {9, 1}, kV1[] = {0, 2}, kV2[] = {1, 3}, kV3[] = {2, 4}, kV4[] = {3, 5},
                        kV5[] = {4, 6, 7}, kV6[] = {5, 7}, kV7[] = {5, 6, 8}, kV8[] = {7, 9}, kV9[] = {8, 0};
constexpr Provinces kVorsanthNeighbours[] = {kV0, kV1, kV2, kV3, kV4, kV5, kV6, kV7, kV8, kV9};

template <std::size_t N>
Provinces row(const Provinces (&table)[N], std::uint64_t p) {
  // An index past the table gives an empty span, so the first game's opening position 8 has no
  // neighbours and no battles.
  return p < N ? table[p] : Provinces{};
}

bool contains(Provinces list, std::uint64_t p) { return std::find(list.begin(), list.end(), p) != list.end(); }

// Reads and writes of the per-province lists; a province outside them reads
// as hidden, free and empty, and a write to it does nothing.
std::uint8_t status_of(const CampaignState& s, std::uint64_t p) { return p < s.status.size() ? s.status[p] : 0; }
std::uint8_t level_of(const CampaignState& s, std::uint64_t p) {
  return p < s.subjugation.size() ? s.subjugation[p] : 0;
}
bool navy_of(const CampaignState& s, std::uint64_t p) { return p < s.navy.size() && s.navy[p]; }
void set_status(CampaignState& s, std::uint64_t p, std::uint8_t v) {
  if (p < s.status.size()) s.status[p] = v;
}
void set_level(CampaignState& s, std::uint64_t p, std::uint8_t v) {
  if (p < s.subjugation.size()) s.subjugation[p] = v;
}
void clear_navy(CampaignState& s, std::uint64_t p) {
  if (p < s.navy.size()) s.navy[p] = false;
}
std::uint16_t troops_of(const CampaignState& s, std::uint64_t p) {
  return p < s.units.size() ? static_cast<std::uint16_t>(s.units[p][0] + s.units[p][1]) : 0;
}

// Callers check that the queue is not empty first; the popped battle becomes last_battle, which
// later picks second-game follow-ups and final messages.
CampaignStep fight_next(CampaignState& s) {
  const std::int64_t b = s.pending.front();
  s.pending.pop_front();
  s.last_battle = b;
  return {CampaignStepKind::Fight, static_cast<std::uint64_t>(b)};
}

// A loss ends the campaign except in province 6, which is taken whatever its battles give. A turn
// without a battle is resolved with the previous last_won, so staying put after a lost battle 7
// goes on only in province 6.
CampaignStep resolve_talvorian(CampaignState& s, bool won) {
  s.last_won = won;
  s.pending.clear();
  const std::uint64_t p = s.current;
  if (won) {
    if (p == 6) s.won[1] = true;
    if (p == 7) s.won[0] = true;
    if (p == 8) {  // the opening: the army enters the map
      s.current = 0;
      // Battles 1 and 2 of province 0 are queued here, and only while it is visible, because no
      // march can reach it from position 8.
      if (status_of(s, 0) == 1) s.pending = {1, 2};
      ++s.round;
      return {CampaignStepKind::Map, 0};
    }
  } else if (p != 6) {
    return {CampaignStepKind::Over, 0};
  }
  set_status(s, p, 2);
  for (const std::uint64_t r : row(kTalvorianReveals, p)) {
    if (status_of(s, r) == 0) set_status(s, r, 1);
  }
  clear_navy(s, p);
  // indus_round keeps the round in which province 7 was taken; campaign_final_result adds it into
  // the rating value.
  if (p == 7) s.indus_round = s.round;
  ++s.round;
  return {CampaignStepKind::Map, 0};
}

CampaignStep resolve_vorsanth(CampaignState& s, bool won) {
  s.last_won = won;
  // The queues shift by one resolution, and whatever was left in pending is dropped. For example,
  // battle 2 won in round 2 brings battles 6 and 0 in round 4 and battle 7 in round 5.
  s.pending = std::move(s.later);
  s.later = std::move(s.later2);
  s.later2.clear();
  // Both endings are checked before the map changes, so the last province is not marked held.
  if (s.last_won && s.last_battle == 4) return {CampaignStepKind::Over, 0};
  if (level_of(s, 5) == 2 && level_of(s, 6) == 2 && level_of(s, 8) == 2 && level_of(s, 9) == 2) {
    return {CampaignStepKind::Over, 0};
  }
  if (won) {
    if (s.last_battle == 2) {
      s.later.push_back(6);
      s.later.push_back(0);
      s.later2.push_back(7);
    }
  } else {
    // After a turn without a battle, last_battle is empty, which also differs from 0, so such a
    // loss ends the campaign too.
    if (s.last_battle != 0) return {CampaignStepKind::Over, 0};
    s.later.push_back(9);
    s.later.push_back(4);
  }
  for (const std::uint64_t n : row(kVorsanthNeighbours, s.current)) {
    if (status_of(s, n) == 0) set_status(s, n, 1);
  }
  // Round 0 is the opening: it only reveals the start province's neighbours and opens round 1.
  // Province 7 is never marked held.
  if (s.round != 0) {
    if (s.current != 7) set_status(s, s.current, 2);
    clear_navy(s, s.current);
    ++s.round;
  } else {
    s.round = 1;
  }
  s.last = s.current;
  return {CampaignStepKind::Map, 0};
}

void add_level_event(CampaignState& s, std::vector<CampaignEvent>& events, std::uint64_t p, std::uint8_t old_level,
                     std::uint8_t new_level) {
  // An unchanged level writes nothing and adds no event; kind 6 events carry the province in
  // value.
  if (new_level == old_level) return;
  set_level(s, p, new_level);
  events.push_back({.kind = 6, .level = new_level, .rose = new_level > old_level, .value = p});
}

}  // namespace

// u is the level's base plus 0.3 per fleet. For example, level 1 with 4 troops and no fleet gives
// 95 - 4 / 0.3 = 81.67, truncated to 81. Levels above 2 use level 2's base, and enough troops
// clamp the result to 0, so every roll then rises.
double campaign_subjugation_threshold(std::uint8_t game, std::uint8_t level, std::uint16_t troops, int fleets) {
  const std::uint8_t l = std::min<std::uint8_t>(level, 2);
  double u = 0.0;
  if (game == 1) {
    constexpr float kBase[] = {0.6f, 0.3f, 0.05f};
    const float single = kBase[l] + 0.3f * static_cast<float>(fleets);
    u = static_cast<double>(single);
  } else {
    constexpr double kBase[] = {0.6, 0.3, 0.05};
    u = kBase[l] + 0.3 * fleets;
  }
  return std::max(std::trunc(95.0 - static_cast<double>(troops) / u), 0.0);
}

CampaignStep campaign_after_battle(CampaignState& s, bool won) {
  // A lost battle drops the rest of the queue, except battle 6 of the first game, after which
  // battle 7 is still fought.
  if ((won || (s.game == 0 && s.last_battle == 6)) && !s.pending.empty()) return fight_next(s);
  return campaign_resolve_round(s, won);
}

CampaignStep campaign_finish_turn(CampaignState& s) {
  // Past round 10 the campaign ends without touching the state.
  if (s.round > 10) return {CampaignStepKind::Over, 0};
  if (s.game == 2) return ilvret_finish_turn(s);
  s.last = s.current;
  if (s.game == 1) {
    // Subjugate keeps the army in place for one turn and is consumed here. Otherwise the
    // province's battles are appended after any carried over: pending 7 and a march to 5 give 7,
    // 5, 11.
    const bool stayed = s.subjugate;
    s.subjugate = false;
    if (!stayed) {
      switch (s.current) {
        case 8: s.pending.push_back(2); break;
        case 5: s.pending.push_back(5); s.pending.push_back(11); break;
        case 1: s.pending.push_back(1); break;
        default: break;
      }
    }
  }
  if (!s.pending.empty()) return fight_next(s);
  // With nothing to fight, the round resolves with the previous result, and an empty last_battle
  // marks the turn as one without a battle.
  s.last_battle.reset();
  return campaign_resolve_round(s, s.last_won);
}

CampaignStep campaign_resolve_round(CampaignState& s, bool won) {
  switch (s.game) {
    case 1: return resolve_vorsanth(s, won);
    case 2: return campaign_resolve_round_ilvret(s, won);
    default: return resolve_talvorian(s, won);
  }
}

std::vector<CampaignEvent> campaign_begin_round(CampaignState& s) {
  if (s.game == 2) return {};
  const bool second = s.game == 1;
  std::vector<CampaignEvent> events;
  // The first event opens the round: kind 1 from round 11 on, kind 0 before that.
  events.push_back({.kind = static_cast<std::uint8_t>(s.round >= 11 ? 1 : 0), .number = s.round});

  // The army's own province moves towards subjugation.
  const std::uint64_t p = s.current;
  const bool skip_rolls = second && s.round == 1;
  // The second game's round 1 skips both this step and all rolls. The army's province never moves
  // in provinces 0 and 7 (second game) or 0 and 8 (first game).
  const bool army_stays_out = second ? (skip_rolls || p == 0 || p == 7) : (p == 0 || p == 8);
  if (!army_stays_out) {
    const std::uint8_t old_level = level_of(s, p);
    // A free province reaches level 1 only after a won battle; any level of at least 1 goes to 2,
    // which in the second game also ends a subjugate order.
    std::uint8_t new_level = s.last_won ? 1 : 0;
    if (old_level >= 1) {
      new_level = 2;
      if (second) s.subjugate = false;
    }
    add_level_event(s, events, p, old_level, new_level);
  }

  // Each held province takes one roll, in ascending order.
  if (!skip_rolls) {
    const std::uint64_t provinces = campaign_province_count(s.game);
    // Fleets counts the navies still present in these three provinces, and only those provinces
    // feel them in their threshold.
    const std::uint64_t fleet_provinces[3] = {second ? 4u : 1u, second ? 8u : 2u, second ? 9u : 3u};
    int fleets = 0;
    for (const std::uint64_t f : fleet_provinces) fleets += navy_of(s, f) ? 1 : 0;
    // Province 0 and the army's province never roll; the rest roll in ascending order, so each
    // draw belongs to a fixed province.
    for (std::uint64_t j = 1; j < provinces; ++j) {
      if (j == s.current || status_of(s, j) != 2) continue;
      const std::uint32_t roll = campaign_roll(s);
      const std::uint8_t old_level = level_of(s, j);
      const bool fleet_bears = contains(fleet_provinces, j);
      double threshold = campaign_subjugation_threshold(s.game, old_level, troops_of(s, j), fleet_bears ? fleets : 0);
      // A threshold of 101 is above every roll, so province 6 falls one level.
      if (second && !s.last_won && s.last_battle == 0 && j == 6) threshold = 101.0;
      std::uint8_t new_level = 0;
      // Below the threshold the level falls by one, not below 0; otherwise it rises by one, not
      // above 2.
      if (static_cast<double>(roll) < threshold) {
        new_level = old_level > 0 ? static_cast<std::uint8_t>(old_level - 1) : 0;
      } else {
        new_level = old_level == 0 ? 1 : 2;
      }
      add_level_event(s, events, j, old_level, new_level);
    }
  }

  // Reinforcements in province 0.
  if (second || s.round < 11) {
    int infantry = 0;
    int cavalry = 0;
    if (second) {
      int k = 0;
      for (std::uint64_t j = 0; j <= 3; ++j) k += (j != s.current && level_of(s, j) != 2) ? 1 : 0;
      const int w = level_of(s, 8) == 2 ? 2 : 1;
      infantry = std::max(12 * w - 4 * k, 0);
      cavalry = std::max(3 * w - k, 0);
    } else {
      int k = 0;
      for (std::uint64_t j = 1; j <= 7; ++j) {
        k += (j != s.current && status_of(s, j) == 2 && level_of(s, j) < 2) ? 1 : 0;
      }
      infantry = std::max(12 - 4 * k, 0);
      cavalry = std::max(3 - 2 * k, 0);
    }
    if (!s.units.empty()) {
      // The sums wrap modulo 2^16.
      s.units[0][0] = static_cast<std::uint16_t>(s.units[0][0] + infantry);
      s.units[0][1] = static_cast<std::uint16_t>(s.units[0][1] + cavalry);
    }
    events.push_back({.kind = 7, .number = static_cast<std::int16_t>(infantry), .value = 0});
    events.push_back({.kind = 7, .number = static_cast<std::int16_t>(cavalry), .value = 1});
  }
  s.events.insert(s.events.end(), events.begin(), events.end());
  return events;
}

bool campaign_can_march_to(const CampaignState& s, std::uint64_t p) {
  switch (s.game) {
    case 1:
      // The second game never lets the army stay or return to the province it came from, and a
      // last position past the map forbids every march.
      if (p >= 10 || status_of(s, p) == 0 || p == s.last || s.last >= 10) return false;
      return contains(row(kVorsanthNeighbours, s.last), p);
    case 2: return ilvret_can_march_to(s, p);
    default:
      if (p >= 8 || status_of(s, p) == 0) return false;
      // The first game allows staying in place; from the opening position 8 nothing is allowed,
      // since it has no row.
      return p == s.last || contains(row(kTalvorianNeighbours, s.last), p);
  }
}

bool campaign_march_to(CampaignState& s, std::uint64_t p) {
  if (!campaign_can_march_to(s, p)) return false;
  s.current = p;
  if (s.game == 0) {
    // Each march replaces the queue, so changing the target drops the previous choice's battles,
    // and a held province queues nothing.
    s.pending.clear();
    if (status_of(s, p) == 1) {
      for (const std::uint64_t b : row(kTalvorianBattles, p)) s.pending.push_back(static_cast<std::int64_t>(b));
    }
  }
  return true;
}

bool campaign_battle_ahead(const CampaignState& s) {
  switch (s.game) {
    case 1:
      // Matches the provinces for which campaign_finish_turn queues battles, counting only a move
      // onto a province not yet held.
      return s.current != s.last && status_of(s, s.current) != 2 &&
             (s.current == 1 || s.current == 5 || s.current == 8);
    case 2: return ilvret_battle_ahead(s);
    default: return !s.pending.empty();
  }
}

bool campaign_transfer_troops(CampaignState& s, std::uint64_t from, std::uint64_t to, std::uint64_t kind,
                              std::uint16_t count) {
  if (from == to || kind > 1) return false;
  // The source need not be held, only inside the units list; the target must be held.
  if (to >= s.units.size() || from >= s.units.size() || status_of(s, to) != 2) return false;
  if (s.units[from][kind] < count) return false;
  s.units[from][kind] = static_cast<std::uint16_t>(s.units[from][kind] - count);
  // Wraps modulo 2^16.
  s.units[to][kind] = static_cast<std::uint16_t>(s.units[to][kind] + count);
  return true;
}

std::array<std::uint16_t, 4> campaign_troop_denominations(std::uint16_t n) {
  // For example, 87 gives one 50, three 10s, and 7 split as one 5 plus two 1s.
  const std::uint16_t r = n % 10;
  return {static_cast<std::uint16_t>(n / 50), static_cast<std::uint16_t>((n % 50) / 10),
          static_cast<std::uint16_t>(r >= 5 ? 1 : 0), static_cast<std::uint16_t>(r >= 5 ? r - 5 : r)};
}

CampaignResult campaign_final_result(const CampaignState& s) {
  if (s.game == 2) return ilvret_final_result(s);
  CampaignResult result;
  for (std::uint64_t p = 0; p < campaign_province_count(s.game); ++p) {
    result.count += status_of(s, p) == 2 ? 1 : 0;
    result.subjugated += level_of(s, p) == 2 ? 1 : 0;
  }
  if (s.game == 1) {
    result.round = s.round;
    const bool all_four = level_of(s, 5) == 2 && level_of(s, 6) == 2 && level_of(s, 8) == 2 && level_of(s, 9) == 2;
    // Outside the two victories, the last battle fought picks the message id, and 158 covers every
    // other battle and a turn without a battle.
    if (s.last_won && s.last_battle == 4) {
      result.message = 162;
      result.victory = true;
    } else if (all_four) {
      result.message = s.last_battle == 4 ? 162 : 164;
      result.victory = true;
    } else {
      const std::int64_t b = s.last_battle.value_or(-1);
      result.message = b == 2 ? 140 : (b == 5 || b == 11) ? 138 : (b == 6 || b == 7) ? 142 : 158;
    }
    return result;
  }
  // v adds the provinces not wholly subjugated to the round province 7 was taken in, less 1 if
  // won[1] is set. For example, 6 and round 4 give v = 10 and rating 4, while v from 6 to 9 gives
  // 5.
  result.round = static_cast<std::int16_t>(s.round - 1);
  result.victory = status_of(s, 6) == 2;
  const auto not_wholly = static_cast<std::int16_t>(campaign_province_count(s.game) - result.subjugated);
  const auto v = static_cast<std::int16_t>(not_wholly + s.indus_round - (s.won[1] ? 1 : 0));
  result.rating = (v >= 6 && v <= 9) ? 5 : (v >= 10 && v <= 13) ? static_cast<std::uint64_t>(14 - v) : 0;
  return result;
}

}  // namespace tolvaran
