/*
 * Runs one campaign over 13 provinces, where kMarches lists the provinces reachable from each and
 * up to five optional armies stand in provinces. ilvret_finish_turn queues a battle for each of
 * armies 0 to 3 standing in the current province and returns Fight for the first, or resolves the
 * round as won when there is none. campaign_resolve_round_ilvret removes the beaten armies,
 * applies the rules of provinces 3 and 9, decides whether the campaign is over, and otherwise
 * starts routes from home and moves each army one step. Army 4 is never fought and only moves with
 * another army. All randomness comes from campaign_roll, so the order of the rolls fixes every
 * outcome.
 */
#include "campaign/campaign_ilvret.h"

#include <algorithm>

namespace tolvaran {

namespace {

// Row n lists the provinces an army can march to from province n.
constexpr std::uint64_t kM0[] = {12, 1, 11, 2}, kM1[] = {0, 2, 12, 3, 5}, kM2[] = {1, 3, 5, 0, 4, 6},
                        kM3[] = {2, 6, 4, 11, 1, 5}, kM4[] = {3, 11, 2, 6, 10, 12}, kM5[] = {2, 6, 1, 3, 7},
                        kM6[] = {5, 3, 7, 2, 8}, kM7[] = {6, 8, 5, 3, 9}, kM8[] = {7, 9, 6, 10},
                        kM9[] = {8, 10, 7, 11}, kM10[] = {9, 11, 8, 4, 12}, kM11[] = {10, 4, 12, 9, 3, 0},
                        kM12[] = {11, 0, 10, 4, 1};
constexpr std::span<const std::uint64_t> kMarches[] = {kM0, kM1, kM2, kM3, kM4,  kM5, kM6,
                                                       kM7, kM8, kM9, kM10, kM11, kM12};

// The battle each enemy army 0 to 3 brings, and the home provinces where
// armies 0 to 2 set out on a new route.
constexpr std::int64_t kArmyBattle[] = {1, 3, 4, 2};
constexpr std::int64_t kHome[] = {6, 11, 0};
constexpr std::uint64_t kProvinces = 13;

// False when the army is gone.
bool stands_in(const std::optional<std::int64_t>& army, std::int64_t p) { return army && *army == p; }

// Any army other than 0 and 1 gets route3.
CampaignQueue& route_of(CampaignState& s, int army) {
  return army == 0 ? s.route1 : army == 1 ? s.route2 : s.route3;
}

// The route army 0 or 1 sets out on from home, or empty; its rolls in order.
CampaignQueue new_route(CampaignState& s, int army) {
  // Army 0 uses fleets[1] and army 1 uses fleets[0]; the fleet roll is made only while that fleet
  // is available, and a fleet route uses up the fleet.
  const bool fleet = s.fleets[army == 0 ? 1 : 0];
  if (fleet && campaign_roll(s) < 25) {
    s.fleets[army == 0 ? 1 : 0] = false;
    return army == 0 ? CampaignQueue{3} : CampaignQueue{4, 3};
  }
  // A roll of round * 50 or more gives no route: at round 1, a roll of 50 does.
  if (static_cast<std::int64_t>(campaign_roll(s)) >= std::int64_t{s.round} * 50) return {};
  if (army == 0) return {5, 2, 3};
  return campaign_roll(s) < 50 ? CampaignQueue{12, 0, 1, 2, 3} : CampaignQueue{10, 9, 8, 7, 6, 5, 2, 3};
}

CampaignEvent text_event(std::int16_t id) { return {.kind = 5, .number = id}; }

}  // namespace

std::span<const std::uint64_t> campaign_ilvret_marches(std::uint64_t from) {
  // A province out of range has no marches, so nothing can be reached from it.
  return from < kProvinces ? kMarches[from] : std::span<const std::uint64_t>{};
}

bool ilvret_can_march_to(const CampaignState& s, std::uint64_t p) {
  if (p >= kProvinces) return false;
  // Staying in the last province is always allowed.
  if (p == s.last) return true;
  const auto row = campaign_ilvret_marches(s.last);
  return std::find(row.begin(), row.end(), p) != row.end();
}

bool ilvret_battle_ahead(const CampaignState& s) {
  for (int i = 0; i < 4; ++i) {
    if (stands_in(s.armies[i], static_cast<std::int64_t>(s.current))) return true;
  }
  return false;
}

CampaignStep ilvret_finish_turn(CampaignState& s) {
  const auto p = static_cast<std::int64_t>(s.current);
  if (s.current != s.last) s.events.push_back({.kind = 4, .value = s.current});
  for (int i = 0; i < 4; ++i) {
    // Battles are queued in army order; the first is fought now.
    if (stands_in(s.armies[i], p)) s.pending.push_back(kArmyBattle[i]);
  }
  // With no army present, the round counts as won at once.
  if (s.pending.empty()) return campaign_resolve_round_ilvret(s, true);
  const std::int64_t b = s.pending.front();
  s.pending.pop_front();
  s.last_battle = b;
  return {CampaignStepKind::Fight, static_cast<std::uint64_t>(b)};
}

CampaignStep campaign_resolve_round_ilvret(CampaignState& s, bool won) {
  const auto p = static_cast<std::int64_t>(s.current);
  s.last_won = won;
  s.pending.clear();
  if (won) {
    bool beaten = false;
    for (int i = 0; i < 4; ++i) {
      if (!stands_in(s.armies[i], p)) continue;
      s.armies[i].reset();
      // Army 3 has no route to clear.
      if (i < 3) route_of(s, i).clear();
      beaten = true;
    }
    if (beaten) s.events.push_back({.kind = 3, .value = s.current});
    if (p == 3) {
      if (stands_in(s.armies[4], 3)) {
        s.events.push_back(text_event(45));
      } else {
        ++s.penalty;
        s.events.push_back(text_event(46));
      }
    } else if (p == 9) {
      ++s.penalty;
      s.events.push_back(text_event(81));
      if (campaign_roll(s) < 50) {
        ++s.round;
        s.events.push_back(text_event(82));
      }
    }
    // Army 4 joins army 0 on a roll below 50, army 1 below 70 and army 2 below 90, and is
    // otherwise gone: a roll of 60 puts it with army 1. An army already beaten leaves it gone too.
    if (stands_in(s.armies[4], p)) {
      const std::uint32_t roll = campaign_roll(s);
      s.armies[4] = roll < 50 ? s.armies[0] : roll < 70 ? s.armies[1] : roll < 90 ? s.armies[2] : std::nullopt;
    }
  }

  // Only armies 0 to 3 count towards beating them all.
  const bool all_beaten = std::all_of(s.armies.begin(), s.armies.begin() + 4, [](const auto& a) { return !a; });
  const bool reached = stands_in(s.armies[0], 3) || stands_in(s.armies[1], 3) || stands_in(s.armies[2], 3) ||
                       (stands_in(s.armies[4], 3) && s.round >= 2);
  if (!won || all_beaten || reached) return {CampaignStepKind::Over, 0};

  ++s.round;

  for (int i = 0; i < 3; ++i) {
    CampaignQueue& route = route_of(s, i);
    // Only an army at home with no route left can set out; army 4 at the same home doubles the
    // chance from 25 to 50.
    if (!route.empty() || !stands_in(s.armies[i], kHome[i])) continue;
    const std::uint32_t chance = stands_in(s.armies[4], kHome[i]) ? 50 : 25;
    if (campaign_roll(s) >= chance) continue;
    route = i == 2 ? CampaignQueue{1, 2, 3} : new_route(s, i);
  }

  for (int i = 0; i < 3; ++i) {
    CampaignQueue& route = route_of(s, i);
    if (route.empty()) continue;
    const std::int64_t q = route.front();
    route.pop_front();
    // Army 4 moves with the army whose province it shares, checked in army order.
    if (s.armies[4] && s.armies[4] == s.armies[i]) s.armies[4] = q;
    s.armies[i] = q;
  }

  s.last = s.current;
  // Kind 1 once round 11 is reached, kind 0 before it; kind 2 counts the rounds left, so round 4
  // gives 7.
  s.events.push_back({.kind = static_cast<std::uint8_t>(s.round >= 11 ? 1 : 0), .number = s.round});
  if (s.round <= 10) s.events.push_back({.kind = 2, .number = static_cast<std::int16_t>(11 - s.round)});
  return {CampaignStepKind::Map, 0};
}

CampaignResult ilvret_final_result(const CampaignState& s) {
  std::uint64_t beaten = 0;
  for (int i = 0; i < 4; ++i) beaten += s.armies[i] ? 0 : 1;
  // Indexed by the number of armies beaten, 0 to 4; victory needs all four.
  constexpr std::uint16_t kMessage[] = {138, 140, 142, 158, 162};
  return {.count = beaten,
          .rating = beaten,
          .subjugated = 0,
          .round = s.round,
          .message = kMessage[beaten],
          .victory = beaten == 4};
}

}  // namespace tolvaran
