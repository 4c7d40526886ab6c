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

}  // namespace
}  // namespace tolvaran
