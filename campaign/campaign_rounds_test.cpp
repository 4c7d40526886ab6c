// The rounds of the first two games, as scripted turns.

#include "campaign/campaign_rounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "campaign/campaign_state.h"

namespace tolvaran {
namespace {

using K = CampaignStepKind;
constexpr CampaignStep kMap{K::Map, 0};
constexpr CampaignStep kOver{K::Over, 0};
constexpr CampaignStep fight(std::uint64_t b) { return {K::Fight, b}; }

// The first seed whose first roll is `roll`, by the generator's own
// arithmetic written out here.
std::uint32_t seed_for_first_roll(std::uint32_t roll) {
  for (std::uint32_t seed = 0;; ++seed) {
    const std::uint32_t x = seed * 22695477u + 1u;
    if (((x >> 16) & 0x7FFFu) % 100u == roll) return seed;
  }
}

// How many rolls led from one generator state to another (at most 64).
int rolls_between(std::uint32_t before, std::uint32_t after) {
  for (int n = 0; n <= 64; ++n) {
    if (before == after) return n;
    before = before * 22695477u + 1u;
  }
  return -1;
}

std::vector<CampaignEvent> events_of_kind(const std::vector<CampaignEvent>& events, std::uint8_t kind) {
  std::vector<CampaignEvent> out;
  for (const CampaignEvent& e : events) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

TEST(CampaignRoll, FollowsTheGenerator) {
  CampaignState s = campaign_state_new(0);
  // x = 1, then 22695478: (22695478 >> 16) & 0x7FFF = 346.
  EXPECT_EQ(campaign_roll(s), 0u);
  EXPECT_EQ(s.rng, 1u);
  EXPECT_EQ(campaign_roll(s), 46u);
  EXPECT_EQ(s.rng, 22695478u);
  s.rng = 0xFFFFFFFFu;  // wraps modulo 2^32
  campaign_roll(s);
  EXPECT_EQ(s.rng, static_cast<std::uint32_t>(0xFFFFFFFFull * 22695477ull + 1ull));
}

TEST(CampaignTalvorian, FirstRoundFightsItsTwoBattlesWithoutAMarch) {
  CampaignState s = campaign_state_new(5);
  ASSERT_EQ(campaign_after_battle(s, true), kMap);
  EXPECT_EQ(s.round, 1);
  EXPECT_EQ(s.current, 0u);
  EXPECT_EQ(s.last, 8u);
  campaign_begin_round(s);
  for (std::uint64_t p = 0; p <= 9; ++p) EXPECT_FALSE(campaign_can_march_to(s, p)) << p;
  EXPECT_FALSE(campaign_march_to(s, 1));
  EXPECT_TRUE(campaign_battle_ahead(s));
  EXPECT_EQ(campaign_finish_turn(s), fight(1));
  EXPECT_EQ(campaign_after_battle(s, true), fight(2));
  EXPECT_EQ(campaign_after_battle(s, true), kMap);
  EXPECT_EQ(s.round, 2);
  EXPECT_EQ(s.status[0], 2);
  EXPECT_EQ(s.status[1], 1);  // revealed
  EXPECT_EQ(s.last_battle, 2);
  // Now the army may stay or march to the neighbour.
  EXPECT_TRUE(campaign_can_march_to(s, 0));
  EXPECT_TRUE(campaign_can_march_to(s, 1));
  EXPECT_FALSE(campaign_can_march_to(s, 2));
  ASSERT_TRUE(campaign_march_to(s, 1));
  EXPECT_EQ(s.pending, (CampaignQueue{3}));
  ASSERT_TRUE(campaign_march_to(s, 0));  // changing the mind drops the queue
  EXPECT_TRUE(s.pending.empty());
}

// The first game with the army about to march from held province 5 onto
// province 6.
CampaignState before_province_6() {
  CampaignState s = campaign_state_new(1);
  s.round = 5;
  for (const int p : {0, 1, 2, 4, 5}) s.status[p] = 2;
  s.status[6] = 1;
  s.last = s.current = 5;
  return s;
}

TEST(CampaignTalvorian, Province6IsTakenWhateverItsBattlesGive) {
  struct Case {
    bool six, seven;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.six << c.seven);
    CampaignState s = before_province_6();
    ASSERT_TRUE(campaign_march_to(s, 6));
    EXPECT_TRUE(campaign_battle_ahead(s));
    EXPECT_EQ(campaign_finish_turn(s), fight(6));
    EXPECT_EQ(campaign_after_battle(s, c.six), fight(7));  // battle 7 follows even a lost battle 6
    EXPECT_EQ(campaign_after_battle(s, c.seven), kMap);
    EXPECT_EQ(s.status[6], 2);
    EXPECT_EQ(s.status[7], 1);
    EXPECT_EQ(s.won[1], c.seven);
    EXPECT_EQ(s.last_won, c.seven);
    EXPECT_EQ(s.round, 6);
  }
}

TEST(CampaignTalvorian, LostBattlesAndTurnsWithoutBattle) {
  {  // losing the battle for province 1 ends the campaign
    CampaignState s = campaign_state_new(1);
    campaign_after_battle(s, true);
    campaign_finish_turn(s);
    campaign_after_battle(s, true);
    campaign_after_battle(s, true);
    ASSERT_TRUE(campaign_march_to(s, 1));
    EXPECT_EQ(campaign_finish_turn(s), fight(3));
    EXPECT_EQ(campaign_after_battle(s, false), kOver);
    EXPECT_TRUE(s.pending.empty());
  }
  {  // after province 6 was taken with a lost battle, staying there is resolved as lost but goes on
    CampaignState s = before_province_6();
    campaign_march_to(s, 6);
    campaign_finish_turn(s);
    campaign_after_battle(s, false);
    ASSERT_EQ(campaign_after_battle(s, false), kMap);
    ASSERT_TRUE(campaign_march_to(s, 6));
    EXPECT_FALSE(campaign_battle_ahead(s));
    EXPECT_EQ(campaign_finish_turn(s), kMap);
    EXPECT_EQ(s.last_battle, std::nullopt);
    // the same turn ending in held province 5 ends the campaign
    ASSERT_TRUE(campaign_march_to(s, 5));
    EXPECT_EQ(campaign_finish_turn(s), kOver);
  }
}

TEST(CampaignTalvorian, Province7RecordsItsRound) {
  CampaignState s = before_province_6();
  s.status[6] = 2;
  s.status[7] = 1;
  s.last = s.current = 6;
  s.round = 8;
  ASSERT_TRUE(campaign_march_to(s, 7));
  EXPECT_EQ(campaign_finish_turn(s), fight(8));
  EXPECT_EQ(campaign_after_battle(s, true), fight(9));
  EXPECT_EQ(campaign_after_battle(s, true), kMap);
  EXPECT_EQ(s.indus_round, 8);
  EXPECT_TRUE(s.won[0]);
  EXPECT_EQ(s.round, 9);
}

TEST(CampaignRules, TheLastRoundEndsTheCampaignAtItsFinish) {
  for (CampaignState s : {campaign_state_new(1), campaign_state_new_vorsanth(1), campaign_state_new_ilvret(1)}) {
    s.round = 11;
    const CampaignState before = s;
    EXPECT_EQ(campaign_finish_turn(s), kOver);
    EXPECT_EQ(s, before);
  }
}

TEST(CampaignSubjugation, ThresholdAtItsEnds) {
  EXPECT_EQ(campaign_subjugation_threshold(0, 2, 0, 0), 95.0);
  EXPECT_EQ(campaign_subjugation_threshold(0, 0, 100, 0), 0.0);
  EXPECT_EQ(campaign_subjugation_threshold(1, 2, 0, 0), 95.0);
  EXPECT_EQ(campaign_subjugation_threshold(0, 1, 4, 0), 81.0);  // 95 - 4 / 0.3 = 81.67
  EXPECT_EQ(campaign_subjugation_threshold(0, 0, 3, 1), 91.0);  // 95 - 3 / 0.9 = 91.67
  EXPECT_EQ(campaign_subjugation_threshold(0, 2, 1, 3), 93.0);  // 95 - 1 / 0.95 = 93.95
  EXPECT_EQ(campaign_subjugation_threshold(1, 0, 4, 0), 88.0);  // 95 - 4 / 0.6 = 88.33
  EXPECT_EQ(campaign_subjugation_threshold(0, 0, 57, 0), 0.0);  // never below 0
}

// First game: held province 3 at level 2 with no troops falls on rolls 0 to
// 94 and stays on 95 to 99; at level 0 with 100 troops it always rises.
TEST(CampaignSubjugation, FirstGameRollsAgainstTheThreshold) {
  struct Case {
    std::uint8_t level;
    std::uint16_t troops;
    std::uint32_t roll;
    std::uint8_t after;
  };
  const Case cases[] = {{2, 0, 94, 1}, {2, 0, 95, 2}, {2, 0, 0, 1}, {0, 100, 0, 1}, {1, 100, 0, 2}, {0, 0, 99, 1},
                        {0, 0, 94, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.level} << " " << c.troops << " roll " << c.roll);
    CampaignState s = campaign_state_new(seed_for_first_roll(c.roll));
    s.round = 4;
    s.current = s.last = 0;
    s.status[0] = s.status[3] = 2;
    s.navy[1] = s.navy[2] = s.navy[3] = false;
    s.subjugation[3] = c.level;
    s.units[3] = {c.troops, 0};
    const std::uint32_t before = s.rng;
    const std::vector<CampaignEvent> events = campaign_begin_round(s);
    EXPECT_EQ(rolls_between(before, s.rng), 1);
    EXPECT_EQ(s.subjugation[3], c.after);
    const auto changes = events_of_kind(events, 6);
    if (c.after == c.level) {
      EXPECT_TRUE(changes.empty());
    } else {
      ASSERT_EQ(changes.size(), 1u);
      EXPECT_EQ(changes[0], (CampaignEvent{.kind = 6, .level = c.after, .rose = c.after > c.level, .value = 3}));
    }
  }
}

TEST(CampaignSubjugation, EveryHeldProvinceTakesOneRollInOrder) {
  CampaignState s = campaign_state_new(12345);
  s.round = 5;
  for (const int p : {0, 1, 2, 4, 5, 6}) s.status[p] = 2;
  s.current = 4;  // skipped: the army stands there
  s.subjugation[4] = 1;
  s.units[1] = {500, 0};  // always rises: no threshold
  s.units[2] = {0, 500};
  s.units[5] = {300, 300};
  s.units[6] = {250, 0};
  CampaignState copy = s;
  const std::vector<CampaignEvent> events = campaign_begin_round(s);
  EXPECT_EQ(rolls_between(copy.rng, s.rng), 4);  // 1, 2, 5, 6
  // The army's province goes on to wholly subjugated, then the rolls in
  // ascending order, then the reinforcements.
  ASSERT_EQ(events.size(), 1u + 1 + 4 + 2);
  EXPECT_EQ(events[0], (CampaignEvent{.kind = 0, .number = 5}));
  EXPECT_EQ(events[1], (CampaignEvent{.kind = 6, .level = 2, .rose = true, .value = 4}));
  const std::uint64_t rolled[] = {1, 2, 5, 6};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[2 + i], (CampaignEvent{.kind = 6, .level = 1, .rose = true, .value = rolled[i]}));
  }
  // four held provinces below wholly subjugated: no reinforcements
  EXPECT_EQ(events[6], (CampaignEvent{.kind = 7, .number = 0, .value = 0}));
  EXPECT_EQ(events[7], (CampaignEvent{.kind = 7, .number = 0, .value = 1}));
  EXPECT_EQ(s.events, events);
}

// The second game's factor is single precision: a search finds a province
// whose threshold differs from the double-precision one, and the round's roll
// follows the single-precision threshold.
TEST(CampaignSubjugation, SecondGameFactorIsSinglePrecision) {
  std::optional<std::tuple<std::uint8_t, std::uint16_t, int>> found;
  for (int fleets = 0; fleets <= 3 && !found; ++fleets) {
    for (std::uint8_t level = 0; level <= 2 && !found; ++level) {
      for (std::uint16_t troops = 0; troops < 200 && !found; ++troops) {
        const double single = campaign_subjugation_threshold(1, level, troops, fleets);
        const double wide = campaign_subjugation_threshold(0, level, troops, fleets);
        if (single != wide) found = {level, troops, fleets};
      }
    }
  }
  ASSERT_TRUE(found.has_value());
  const auto [level, troops, fleets] = *found;
  std::cout << "single and double precision differ at level " << int{level} << ", " << troops << " troops, "
            << fleets << " fleets\n";
  const float u = std::array{0.6f, 0.3f, 0.05f}[level] + 0.3f * static_cast<float>(fleets);
  const double single = std::max(std::trunc(95.0 - troops / static_cast<double>(u)), 0.0);
  EXPECT_EQ(campaign_subjugation_threshold(1, level, troops, fleets), single);

  // A roll between the two thresholds, in a held province the fleets do not
  // reach (so fleets must be 0 there) or in province 4 with its navy.
  const double wide = campaign_subjugation_threshold(0, level, troops, fleets);
  const auto roll = static_cast<std::uint32_t>(std::min(single, wide));
  CampaignState s = campaign_state_new_vorsanth(seed_for_first_roll(roll));
  s.round = 3;
  s.current = s.last = 0;
  s.status.assign(10, 1);
  s.status[0] = 2;
  const std::uint64_t province = fleets == 0 ? 5 : 4;
  s.status[province] = 2;
  s.navy.assign(10, false);
  for (int f = 0; f < fleets; ++f) s.navy[std::array{4, 8, 9}[f]] = true;
  s.subjugation[province] = level;
  s.units[province] = {troops, 0};
  campaign_begin_round(s);
  const bool falls = roll < single;
  const std::uint8_t expected = falls ? (level > 0 ? level - 1 : 0) : (level == 0 ? 1 : 2);
  EXPECT_EQ(s.subjugation[province], expected);
}

TEST(CampaignSubjugation, SecondGameProvince6FallsAfterLosingBattle0) {
  CampaignState s = campaign_state_new_vorsanth(seed_for_first_roll(99));
  s.round = 4;
  s.current = s.last = 3;
  s.status[6] = 2;
  s.subjugation[6] = 2;
  s.units[6] = {1000, 0};
  s.last_won = false;
  s.last_battle = 0;
  campaign_begin_round(s);
  EXPECT_EQ(s.subjugation[6], 1);
}

TEST(CampaignVorsanth, TheArmysOwnProvince) {
  struct Case {
    std::int16_t round;
    std::uint64_t current;
    std::uint8_t level;
    bool last_won;
    std::uint8_t after;
    bool subjugate_after;
  };
  const Case cases[] = {
      {3, 5, 0, true, 1, true},   {3, 5, 0, false, 0, true}, {3, 5, 1, false, 2, false},
      {3, 5, 2, true, 2, false},  {1, 5, 0, true, 0, true},  // round 1 skips it
      {3, 7, 0, true, 0, true},   {3, 0, 1, true, 1, true},  // provinces 7 and 0 never change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.round << " " << c.current << " " << int{c.level} << " " << c.last_won);
    CampaignState s = campaign_state_new_vorsanth(2);
    s.round = c.round;
    s.current = s.last = c.current;
    s.subjugation[c.current] = c.level;
    s.last_won = c.last_won;
    s.subjugate = true;
    campaign_begin_round(s);
    EXPECT_EQ(s.subjugation[c.current], c.after);
    EXPECT_EQ(s.subjugate, c.subjugate_after);
  }
}

TEST(CampaignReinforcements, Counts) {
  struct Case {
    const char* name;
    std::uint8_t game;
    std::function<void(CampaignState&)> setup;
    std::int16_t infantry, cavalry;
  };
  const Case cases[] = {
      {"first game, none held", 0, [](CampaignState&) {}, 12, 3},
      {"first game, one held below wholly", 0, [](CampaignState& s) { s.status[2] = 2; }, 8, 1},
      {"first game, the army's province does not count", 0,
       [](CampaignState& s) {
         s.status[2] = 2;
         s.current = 2;
         s.subjugation[2] = 2;
       },
       12, 3},
      {"first game, a wholly subjugated one does not count", 0,
       [](CampaignState& s) {
         s.status[2] = 2;
         s.subjugation[2] = 2;
         s.units[2] = {1000, 0};
       },
       12, 3},
      {"first game, three held below wholly", 0,
       [](CampaignState& s) {
         for (const int p : {1, 2, 4}) {
           s.status[p] = 2;
           s.units[p] = {1000, 0};  // they rise to 1 and still count
         }
       },
       0, 0},
      {"second game, all four home provinces wholly", 1, [](CampaignState&) {}, 12, 3},
      {"second game, province 8 doubles", 1, [](CampaignState& s) { s.subjugation[8] = 2; }, 24, 6},
      {"second game, two home provinces not wholly", 1,
       [](CampaignState& s) {
         // they rise back to wholly subjugated by their rolls, before the count
         s.subjugation[1] = s.subjugation[2] = 1;
       },
       12, 3},
      {"second game, the army's province does not count", 1,
       [](CampaignState& s) {
         s.status.assign(10, 1);
         s.subjugation[0] = s.subjugation[1] = s.subjugation[2] = 0;
         s.current = 1;
       },
       4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CampaignState s = c.game == 0 ? campaign_state_new(3) : campaign_state_new_vorsanth(3);
    s.round = 4;
    s.current = s.last = c.game == 0 ? 0 : 7;
    if (c.game == 0) s.status[0] = 2;
    // Held provinces with many troops always rise: the rolls leave no doubt.
    for (std::uint64_t p = 1; p < s.units.size(); ++p) s.units[p] = {1000, 0};
    c.setup(s);
    const auto base = s.units[0];
    const std::vector<CampaignEvent> events = campaign_begin_round(s);
    const auto reinforcements = events_of_kind(events, 7);
    ASSERT_EQ(reinforcements.size(), 2u);
    EXPECT_EQ(reinforcements[0], (CampaignEvent{.kind = 7, .number = c.infantry, .value = 0}));
    EXPECT_EQ(reinforcements[1], (CampaignEvent{.kind = 7, .number = c.cavalry, .value = 1}));
    EXPECT_EQ(s.units[0][0], base[0] + c.infantry);
    EXPECT_EQ(s.units[0][1], base[1] + c.cavalry);
  }
  // The first game's reinforcements stop after the last round; the second's go on.
  CampaignState first = campaign_state_new(3);
  first.round = 11;
  first.current = 0;
  EXPECT_TRUE(events_of_kind(campaign_begin_round(first), 7).empty());
  EXPECT_EQ(campaign_begin_round(first).front(), (CampaignEvent{.kind = 1, .number = 11}));
  CampaignState second = campaign_state_new_vorsanth(3);
  second.round = 11;
  for (const int p : {1, 2, 3}) second.units[p] = {1000, 0};
  second.units[0] = {65530, 0};  // modulo 2^16
  campaign_begin_round(second);
  EXPECT_EQ(second.units[0][0], 6);
}

// The second game with the army standing in held province 3 at round `round`.
CampaignState vorsanth_at_3(std::int16_t round) {
  CampaignState s = campaign_state_new_vorsanth(77);
  s.round = round;
  s.current = s.last = 3;
  s.status.assign(10, 1);
  for (const int p : {0, 1, 2, 3}) s.status[p] = 2;
  return s;
}

// One turn of the second game: the round opens, the army marches (or stays to
// subjugate), and the battles fought are returned with the turn's last step.
struct TurnResult {
  std::vector<std::int64_t> fought;
  CampaignStep step;
};
TurnResult vorsanth_turn(CampaignState& s, std::optional<std::uint64_t> march, bool win = true) {
  campaign_begin_round(s);
  if (march) {
    EXPECT_TRUE(campaign_march_to(s, *march));
  } else {
    s.subjugate = true;
  }
  TurnResult r;
  r.step = campaign_finish_turn(s);
  while (r.step.kind == K::Fight) {
    r.fought.push_back(static_cast<std::int64_t>(r.step.value));
    r.step = campaign_after_battle(s, win);
  }
  return r;
}

TEST(CampaignVorsanth, WinningBattle2BringsBattles6And0ThenBattle7) {
  CampaignState s = vorsanth_at_3(2);
  s.status[8] = 1;
  s.last = s.current = 9;
  s.status[9] = 2;
  TurnResult r = vorsanth_turn(s, 8);  // round 2
  EXPECT_EQ(r.fought, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(r.step, kMap);
  r = vorsanth_turn(s, std::nullopt);  // round 3: no battle
  EXPECT_TRUE(r.fought.empty());
  r = vorsanth_turn(s, 7);  // round 4: the queued battles before nothing of the march
  EXPECT_EQ(r.fought, (std::vector<std::int64_t>{6, 0}));
  s.status[5] = 1;
  r = vorsanth_turn(s, 5);  // round 5: the queued battle, then the march's battles
  EXPECT_EQ(r.fought, (std::vector<std::int64_t>{7, 5, 11}));
  EXPECT_EQ(s.round, 6);
  EXPECT_EQ(s.status[7], 1);  // province 7 is never held
  EXPECT_EQ(s.status[5], 2);
}

TEST(CampaignVorsanth, LosingBattle0BringsBattles9And4) {
  CampaignState s = vorsanth_at_3(3);
  s.pending = {0};
  s.subjugate = true;
  EXPECT_EQ(campaign_finish_turn(s), fight(0));
  EXPECT_EQ(campaign_after_battle(s, false), kMap);  // battle 0 lost: the campaign goes on
  EXPECT_EQ(s.later, (CampaignQueue{9, 4}));
  TurnResult r = vorsanth_turn(s, 2);  // round 4: no battle, and the last one was lost
  EXPECT_EQ(r.step, kOver);
  EXPECT_EQ(s.last_battle, std::nullopt);

  // The same with a battle won in round 4.
  s = vorsanth_at_3(3);
  s.pending = {0};
  s.subjugate = true;
  campaign_finish_turn(s);
  campaign_after_battle(s, false);
  s.current = s.last = 2;
  s.status[1] = 1;
  r = vorsanth_turn(s, 1);  // round 4: battle 1 won
  EXPECT_EQ(r.fought, (std::vector<std::int64_t>{1}));
  ASSERT_EQ(r.step, kMap);
  r = vorsanth_turn(s, std::nullopt);  // round 5: battles 9 and 4
  EXPECT_EQ(r.fought, (std::vector<std::int64_t>{9, 4}));
  EXPECT_EQ(r.step, kOver);  // battle 4 won ends the campaign
  EXPECT_EQ(campaign_final_result(s).message, 162);
  EXPECT_TRUE(campaign_final_result(s).victory);
}

TEST(CampaignVorsanth, OpeningRevealsTheNeighboursOfProvince4) {
  CampaignState s = campaign_state_new_vorsanth(1);
  ASSERT_EQ(campaign_after_battle(s, true), kMap);
  EXPECT_EQ(s.round, 1);
  EXPECT_EQ(s.last, 4u);
  EXPECT_EQ(s.status, (std::vector<std::uint8_t>{2, 2, 2, 2, 1, 1, 0, 0, 0, 0}));
  // Marching: to a visible neighbour, never to the province it stands in.
  EXPECT_TRUE(campaign_can_march_to(s, 5));
  EXPECT_TRUE(campaign_can_march_to(s, 3));
  EXPECT_FALSE(campaign_can_march_to(s, 4));
  EXPECT_FALSE(campaign_can_march_to(s, 6));  // hidden
  EXPECT_FALSE(campaign_can_march_to(s, 10));
  ASSERT_TRUE(campaign_march_to(s, 5));
  EXPECT_TRUE(campaign_battle_ahead(s));
  ASSERT_TRUE(campaign_march_to(s, 3));
  EXPECT_FALSE(campaign_battle_ahead(s));
  EXPECT_TRUE(s.pending.empty());  // the second game queues at the finish
}

TEST(CampaignVorsanth, AllFourProvincesSubjugatedEndTheCampaign) {
  CampaignState s = vorsanth_at_3(6);
  for (const int p : {5, 6, 8, 9}) s.subjugation[p] = 2;
  s.subjugate = true;
  EXPECT_EQ(campaign_finish_turn(s), kOver);
  const CampaignResult result = campaign_final_result(s);
  EXPECT_TRUE(result.victory);
  EXPECT_EQ(result.message, 164);
  EXPECT_EQ(result.count, 4u);
  EXPECT_EQ(result.subjugated, 8u);
  EXPECT_EQ(result.round, 6);
}

TEST(CampaignResults, SecondGameMessages) {
  struct Case {
    bool last_won;
    std::optional<std::int64_t> battle;
    bool four;
    std::uint16_t message;
    bool victory;
  };
  const Case cases[] = {
      {true, 4, false, 162, true},      {false, 4, true, 162, true},     {true, 3, true, 164, true},
      {false, 2, false, 140, false},    {false, 5, false, 138, false},   {false, 11, false, 138, false},
      {false, 6, false, 142, false},    {false, 7, false, 142, false},   {false, 4, false, 158, false},
      {false, 10, false, 158, false},   {false, std::nullopt, false, 158, false}, {false, 0, false, 158, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last_won << " " << c.battle.value_or(-1) << " " << c.four);
    CampaignState s = campaign_state_new_vorsanth(0);
    s.last_won = c.last_won;
    s.last_battle = c.battle;
    if (c.four) {
      for (const int p : {5, 6, 8, 9}) s.subjugation[p] = 2;
    }
    const CampaignResult r = campaign_final_result(s);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.victory, c.victory);
    EXPECT_EQ(r.rating, 0u);
  }
}

TEST(CampaignResults, FirstGameRating) {
  // All provinces wholly subjugated, so v is the round of province 7 less 1
  // when province 6 was won.
  const std::uint64_t ratings[] = {0, 5, 5, 5, 5, 4, 3, 2, 1, 0};
  for (std::int16_t v = 5; v <= 14; ++v) {
    for (const bool won6 : {false, true}) {
      CampaignState s = campaign_state_new(0);
      s.subjugation.assign(8, 2);
      s.won[1] = won6;
      s.indus_round = static_cast<std::int16_t>(v + (won6 ? 1 : 0));
      EXPECT_EQ(campaign_final_result(s).rating, ratings[v - 5]) << v << " " << won6;
    }
  }
  CampaignState s = campaign_state_new(0);  // 7 provinces not wholly subjugated, never reached province 7
  s.round = 9;
  s.status = {2, 2, 2, 1, 2, 2, 2, 1};
  s.subjugation = {2, 1, 2, 0, 0, 1, 0, 0};
  const CampaignResult r = campaign_final_result(s);
  EXPECT_EQ(r, (CampaignResult{.count = 6, .rating = 0, .subjugated = 2, .round = 8, .message = std::nullopt,
                               .victory = true}));
  s.indus_round = 4;  // v = 6 + 4
  EXPECT_EQ(campaign_final_result(s).rating, 4u);
}

TEST(CampaignTroops, Denominations) {
  using D = std::array<std::uint16_t, 4>;
  EXPECT_EQ(campaign_troop_denominations(0), (D{0, 0, 0, 0}));
  EXPECT_EQ(campaign_troop_denominations(55), (D{1, 0, 1, 0}));
  EXPECT_EQ(campaign_troop_denominations(9), (D{0, 0, 1, 4}));
  EXPECT_EQ(campaign_troop_denominations(87), (D{1, 3, 1, 2}));
  EXPECT_EQ(campaign_troop_denominations(65535), (D{1310, 3, 1, 0}));
}

TEST(CampaignTroops, Transfers) {
  struct Case {
    const char* name;
    std::uint64_t from, to, kind;
    std::uint16_t count;
    bool ok;
  };
  const Case cases[] = {
      {"infantry into a held province", 0, 1, 0, 7, true},
      {"all the cavalry", 0, 2, 1, 5, true},
      {"nothing", 0, 1, 0, 0, true},
      {"more than there is", 0, 1, 1, 6, false},
      {"into the same province", 0, 0, 0, 1, false},
      {"into a visible province", 0, 4, 0, 1, false},
      {"into a province off the map", 0, 10, 0, 1, false},
      {"from a province off the map", 10, 1, 0, 0, false},
      {"from a far province off the map", ~std::uint64_t{0}, 1, 0, 0, false},
      {"a kind that does not exist", 0, 1, 2, 0, false},
      {"from a province that is not held", 4, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CampaignState s = campaign_state_new_vorsanth(0);
    s.units[0] = {10, 5};
    CampaignState expected = s;
    if (c.ok) {
      expected.units[c.from][c.kind] -= c.count;
      expected.units[c.to][c.kind] += c.count;
    }
    EXPECT_EQ(campaign_transfer_troops(s, c.from, c.to, c.kind, c.count), c.ok);
    EXPECT_EQ(s, expected);
  }
  CampaignState s = campaign_state_new_vorsanth(0);
  s.units[0][0] = 10;
  s.units[1][0] = 65530;
  EXPECT_TRUE(campaign_transfer_troops(s, 0, 1, 0, 10));  // modulo 2^16
  EXPECT_EQ(s.units[1][0], 4);
  // The third game holds no province.
  CampaignState third = campaign_state_new_ilvret(0);
  third.units[0][0] = 5;
  EXPECT_FALSE(campaign_transfer_troops(third, 0, 1, 0, 1));
}

// States built by hand with provinces off the map: every operation stays
// inside its tables (the sanitizers watch) and answers as if nothing stood
// there.
TEST(CampaignRules, ProvincesOffTheMapReadNothing) {
  for (std::uint8_t game = 0; game < 3; ++game) {
    for (const std::uint64_t p : {std::uint64_t{8}, std::uint64_t{13}, std::uint64_t{1} << 40}) {
      CampaignState s = game == 0 ? campaign_state_new(3) : game == 1 ? campaign_state_new_vorsanth(3)
                                                                     : campaign_state_new_ilvret(3);
      s.round = 3;
      s.current = s.last = p;
      s.units.resize(3);  // shorter lists than the map, too
      s.status.resize(3);
      s.subjugation.resize(3);
      s.navy.resize(3);
      s.status[1] = 2;
      campaign_begin_round(s);
      EXPECT_EQ(campaign_can_march_to(s, p), p < campaign_province_count(game) && game == 2);  // staying
      campaign_battle_ahead(s);
      campaign_transfer_troops(s, p, 1, 0, 0);
      campaign_finish_turn(s);
      campaign_resolve_round(s, true);
      campaign_resolve_round(s, false);
      campaign_final_result(s);
    }
  }
}

}  // namespace
}  // namespace tolvaran
