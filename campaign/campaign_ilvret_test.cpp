// The third game's rounds. Every branch that takes a roll is reached from a
// seed the test finds by searching for the rolls the branch needs; the
// rolls each one takes are counted.

#include "campaign/campaign_ilvret.h"

#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "campaign/campaign_rounds.h"
#include "campaign/campaign_state.h"

namespace tolvaran {
namespace {

using K = CampaignStepKind;
// Expected steps whose second field is 0; they are compared whole with EXPECT_EQ, so only a Map or
// Over step with that field 0 matches them.
constexpr CampaignStep kMap{K::Map, 0};
constexpr CampaignStep kOver{K::Over, 0};
using Armies = std::array<std::optional<std::int64_t>, 5>;
// Lets the Armies literals below mark an empty slot, an army beaten or absent, in one short word.
constexpr std::nullopt_t none = std::nullopt;

// The generator's arithmetic written out here, apart from the rules'.
std::uint32_t next_state(std::uint32_t x) { return x * 22695477u + 1u; }
// Takes bits 16 to 30 of the new state, a value from 0 to 32767, and reduces it mod 100 to a roll
// from 0 to 99; for example, state 0x01F40000 gives 500 and then roll 0.
std::uint32_t roll_of(std::uint32_t x) { return ((x >> 16) & 0x7FFFu) % 100u; }

// Counts the next_state steps from before to after by stepping at most 64 times; -1 means after
// was not reached, so a rule that took more than 64 rolls, or set the state some other way, fails
// the roll-count check.
int rolls_between(std::uint32_t before, std::uint32_t after) {
  for (int n = 0; n <= 64; ++n) {
    if (before == after) return n;
    before = next_state(before);
  }
  return -1;
}

// A roll wanted: lo <= roll < hi.
struct Want {
  // A half-open range with lo included and hi excluded; because rolls never pass 99, a hi of 100
  // takes in every roll from lo up.
  std::uint32_t lo, hi;
};
// below(25) matches rolls 0 to 24, and from(25) matches rolls 25 to 99.
constexpr Want below(std::uint32_t n) { return {0, n}; }
constexpr Want from(std::uint32_t n) { return {n, 100}; }

// The first seed whose rolls fall in the wanted ranges, in order.
std::optional<std::uint32_t> find_seed(const std::vector<Want>& wants) {
  // Seeds are tried from 1 upward. The first roll is made from next_state(seed), never from the
  // seed itself, which matches the count that rolls_between checks. If no seed under 50 million
  // fits, the result is nullopt and the ASSERT in the loop below fails.
  for (std::uint32_t seed = 1; seed < 50'000'000u; ++seed) {
    std::uint32_t x = seed;
    bool ok = true;
    for (const Want& w : wants) {
      x = next_state(x);
      const std::uint32_t r = roll_of(x);
      // The first roll out of range rejects this seed, and its later wants are not looked at.
      if (r < w.lo || r >= w.hi) {
        ok = false;
        break;
      }
    }
    // With an empty wants list, nothing can reject a seed, so seed 1 comes back at once.
    if (ok) return seed;
  }
  return std::nullopt;
}

// Kind 5 is the event that the report turns into a string-table entry keyed by its number, so this
// asks whether that string id was logged.
bool has_text(const CampaignState& s, std::int16_t id) {
  for (const CampaignEvent& e : s.events) {
    if (e.kind == 5 && e.number == id) return true;
  }
  return false;
}

// One scripted turn. setup adjusts the fresh state, act runs the rules, and step is the step act
// must return. check inspects the state afterwards, and name labels the trace and the printed
// seed.
struct Branch {
  std::string name;
  std::function<void(CampaignState&)> setup;   // on the fresh third-game state
  std::function<CampaignStep(CampaignState&)> act;
  std::vector<Want> wants;  // every roll the branch takes, in order
  CampaignStep step;
  std::function<void(const CampaignState&)> check;
};

// The opening: the army in province 2, no battle; enemy armies 0 to 2 at home.
CampaignStep open(CampaignState& s) { return campaign_after_battle(s, true); }
// One turn finished in the army's province, every battle in it won.
CampaignStep win_turn(CampaignState& s) {
  // Finishes the turn and answers each Fight step with a won battle until the rules return some
  // other step.
  CampaignStep step = campaign_finish_turn(s);
  while (step.kind == K::Fight) step = campaign_after_battle(s, true);
  return step;
}
// Enemy armies 0 to 2 away from home, so no route is rolled for.
void away(CampaignState& s, std::uint64_t at, Armies armies, std::int16_t round = 3) {
  // current and last are both set so the army stands at `at`. All five slots are replaced, army
  // 4's included, and the default round 3 is past the opening rounds.
  s.current = s.last = at;
  s.round = round;
  s.armies = armies;
}

TEST(CampaignIlvret, EveryRollBranch) {
  // Each wants list holds the rolls in the order the rules take them. In the army 0 and army 1
  // cases, the fourth roll is the round roll and a fifth picks army 1's way by land; the later
  // rolls, at 25 or above, leave the remaining armies at home.
  const std::vector<Branch> branches = {
      {"army 0 by sea", {}, open, {below(25), below(25), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // By sea, army 0 lands straight in province 3 with no route queued, and the fleets pair
         // changes from its fresh value, as the fleets-used-up cases show by setting it to {false,
         // false}.
         EXPECT_EQ(s.armies[0], 3);
         EXPECT_TRUE(s.route1.empty());
         // Army 0's voyage leaves {true, false}, while army 1's leaves {false, true}.
         EXPECT_EQ(s.fleets, (std::array{true, false}));
       }},
      {"army 0 by land", {}, open, {below(25), from(25), below(50), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // By land, army 0 takes its first step, from 6 to 5, and the rest of its way, 2 then 3,
         // waits in route1.
         EXPECT_EQ(s.armies[0], 5);
         EXPECT_EQ(s.route1, (CampaignQueue{2, 3}));
         EXPECT_EQ(s.fleets, (std::array{true, true}));
       }},
      {"army 0 refused by the round roll", {}, open, {below(25), from(25), from(50), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // A round roll of 50 or more keeps army 0 at home and queues nothing, yet all five rolls
         // are still taken.
         EXPECT_EQ(s.armies[0], 6);
         EXPECT_TRUE(s.route1.empty());
       }},
      {"armies stay home", {}, open, {from(25), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // With every set-out roll at 25 or above nothing moves, so these are the armies as the
         // opening leaves them: armies 0 to 2 at homes 6, 11 and 0, army 3 at 9 and army 4 at 3.
         EXPECT_EQ(s.armies, (Armies{6, 11, 0, 9, 3}));
         // The opening moves the round on by one; the second-round case below likewise turns round
         // 1 into 2.
         EXPECT_EQ(s.round, 1);
         EXPECT_EQ(s.last, 2u);
       }},
      {"army 1 by sea", {}, open, {from(25), below(25), below(25), from(25)}, kMap,
       [](const CampaignState& s) {
         EXPECT_EQ(s.armies[1], 4);
         EXPECT_EQ(s.route2, (CampaignQueue{3}));
         EXPECT_EQ(s.fleets, (std::array{false, true}));
       }},
      {"army 1 by land, north", {}, open, {from(25), below(25), from(25), below(50), below(50), from(25)}, kMap,
       [](const CampaignState& s) {
         // The fifth roll, below 50, sends army 1 north: to 12 first, then 0, 1, 2 and 3.
         EXPECT_EQ(s.armies[1], 12);
         EXPECT_EQ(s.route2, (CampaignQueue{0, 1, 2, 3}));
       }},
      {"army 1 by land, south", {}, open, {from(25), below(25), from(25), below(50), from(50), from(25)}, kMap,
       [](const CampaignState& s) {
         // A fifth roll of 50 or more sends it south instead: to 10, then through 9 down to 5,
         // then 2 and 3.
         EXPECT_EQ(s.armies[1], 10);
         EXPECT_EQ(s.route2, (CampaignQueue{9, 8, 7, 6, 5, 2, 3}));
       }},
      {"army 1 refused by the round roll", {}, open, {from(25), below(25), from(25), from(50), from(25)}, kMap,
       [](const CampaignState& s) {
         EXPECT_EQ(s.armies[1], 11);
         EXPECT_TRUE(s.route2.empty());
       }},
      {"army 2 sets out", {}, open, {from(25), from(25), below(25)}, kMap,
       [](const CampaignState& s) {
         // Army 2 takes no sea or round roll. One roll below 25 moves it from 0 to 1 and queues 2
         // then 3, so three rolls are taken in all.
         EXPECT_EQ(s.armies[2], 1);
         EXPECT_EQ(s.route3, (CampaignQueue{2, 3}));
       }},
      {"fleets used up: army 0 by land at once", [](CampaignState& s) { s.fleets = {false, false}; }, open,
       {below(25), below(50), from(25), from(25)}, kMap,
       [](const CampaignState& s) { EXPECT_EQ(s.armies[0], 5); }},
      {"fleets used up: army 1 by land at once", [](CampaignState& s) { s.fleets = {false, false}; }, open,
       {from(25), below(25), below(50), below(50), from(25)}, kMap,
       [](const CampaignState& s) { EXPECT_EQ(s.armies[1], 12); }},
      {"army 4 at home doubles the chance and follows", [](CampaignState& s) { s.armies[4] = 6; }, open,
       {Want{25, 50}, from(25), below(50), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // With army 4 standing in army 0's home, province 6, a roll from 25 to 49 still sends
         // army 0 out, so the chance is doubled to below 50, and army 4 follows army 0 to 5.
         EXPECT_EQ(s.armies[0], 5);
         EXPECT_EQ(s.armies[4], 5);
       }},
      {"army 4 at home, the doubled chance missed", [](CampaignState& s) { s.armies[4] = 6; }, open,
       {from(50), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // A first roll of 50 or more misses even the doubled chance, so both armies stay at 6 and
         // only three rolls are taken.
         EXPECT_EQ(s.armies[0], 6);
         EXPECT_EQ(s.armies[4], 6);
       }},
      {"from the second round the round roll always succeeds", [](CampaignState& s) { s.round = 1; }, open,
       {below(25), from(25), from(50), from(25), from(25)}, kMap,
       [](const CampaignState& s) {
         // These are the same rolls as the refused case, but starting from round 1 the round roll
         // of 50 or more no longer holds army 0 back.
         EXPECT_EQ(s.armies[0], 5);
         EXPECT_EQ(s.round, 2);
       }},
      {"province 9: string 82 costs a round", [](CampaignState& s) { away(s, 9, {8, 10, 12, 9, none}); }, win_turn,
       {below(50)}, kMap,
       [](const CampaignState& s) {
         // Winning at 9 beats army 3 and adds 1 to the penalty. A roll below 50 also logs string
         // 82 and moves the round from 3 to 5, where it would otherwise reach 4, as the next case
         // shows.
         EXPECT_EQ(s.round, 5);
         EXPECT_EQ(s.penalty, 1);
         EXPECT_TRUE(has_text(s, 81));
         EXPECT_TRUE(has_text(s, 82));
         EXPECT_FALSE(s.armies[3].has_value());
       }},
      {"province 9: no round lost", [](CampaignState& s) { away(s, 9, {8, 10, 12, 9, none}); }, win_turn,
       {from(50)}, kMap,
       [](const CampaignState& s) {
         EXPECT_EQ(s.round, 4);
         EXPECT_EQ(s.penalty, 1);
         EXPECT_TRUE(has_text(s, 81));
         EXPECT_FALSE(has_text(s, 82));
       }},
      {"province 9 in round 9: the lost round was the last",
       [](CampaignState& s) { away(s, 9, {8, 10, 12, 9, none}, 9); }, win_turn, {below(50)}, kMap,
       [](const CampaignState& s) {
         // From round 9, the lost round carries the round to 11, and the last event is kind 1
         // numbered 11. A copy is then finished to show that the campaign is over.
         EXPECT_EQ(s.round, 11);
         EXPECT_EQ(s.events.back(), (CampaignEvent{.kind = 1, .number = 11}));
         CampaignState next = s;
         EXPECT_EQ(campaign_finish_turn(next), kOver);
       }},
      {"army 4 vanishes with beaten army 0", [](CampaignState& s) { away(s, 5, {5, 10, 12, 9, 5}); }, win_turn,
       {below(50)}, kMap,
       [](const CampaignState& s) {
         // Army 0 and army 4 share province 5, and one roll decides army 4's fate. Below 50 it
         // goes with beaten army 0; from 50 to 69 it joins army 1 at 10; from 70 to 89 it joins
         // army 2 at 12; from 90 up it vanishes.
         EXPECT_FALSE(s.armies[0].has_value());
         EXPECT_FALSE(s.armies[4].has_value());
         EXPECT_TRUE(s.route1.empty());
       }},
      {"army 4 joins army 1", [](CampaignState& s) { away(s, 5, {5, 10, 12, 9, 5}); }, win_turn, {Want{50, 70}},
       kMap, [](const CampaignState& s) { EXPECT_EQ(s.armies[4], 10); }},
      {"army 4 joins army 2", [](CampaignState& s) { away(s, 5, {5, 10, 12, 9, 5}); }, win_turn, {Want{70, 90}},
       kMap, [](const CampaignState& s) { EXPECT_EQ(s.armies[4], 12); }},
      {"army 4 vanishes", [](CampaignState& s) { away(s, 5, {5, 10, 12, 9, 5}); }, win_turn, {from(90)}, kMap,
       [](const CampaignState& s) { EXPECT_FALSE(s.armies[4].has_value()); }},
      {"army 4 elsewhere stays", [](CampaignState& s) { away(s, 5, {5, 10, 12, 9, 7}); }, win_turn, {}, kMap,
       [](const CampaignState& s) { EXPECT_EQ(s.armies[4], 7); }},
      {"province 3 with army 4 there: string 45",
       [](CampaignState& s) { away(s, 3, {8, 10, 12, 9, 3}, 1); }, win_turn, {below(50)}, kMap,
       [](const CampaignState& s) {
         // In round 1, a win at province 3 with army 4 there logs string 45 and leaves the penalty
         // alone. A roll below 50 sends army 4 to army 0's province, 8.
         EXPECT_TRUE(has_text(s, 45));
         EXPECT_FALSE(has_text(s, 46));
         EXPECT_EQ(s.penalty, 0);
         EXPECT_EQ(s.armies[4], 8);  // it went with army 0
       }},
      {"province 3 without army 4: string 46", [](CampaignState& s) { away(s, 3, {8, 10, 12, 9, none}, 1); },
       win_turn, {}, kMap,
       [](const CampaignState& s) {
         // Without army 4 at province 3, the win logs string 46, raises the penalty to 1 and takes
         // no roll.
         EXPECT_TRUE(has_text(s, 46));
         EXPECT_FALSE(has_text(s, 45));
         EXPECT_EQ(s.penalty, 1);
       }},
      {"province 3 in round 2: army 4 leaves with army 0 and the campaign goes on",
       [](CampaignState& s) { away(s, 3, {8, 10, 12, 9, 3}, 2); }, win_turn, {below(50)}, kMap,
       [](const CampaignState& s) { EXPECT_EQ(s.armies[4], 8); }},
      {"province 3: army 4 vanishes", [](CampaignState& s) { away(s, 3, {8, 10, 12, 9, 3}, 2); }, win_turn,
       {from(90)}, kMap, [](const CampaignState& s) { EXPECT_FALSE(s.armies[4].has_value()); }},
  };
  // For each branch: find and print a seed so a failure can be replayed, then run setup and act,
  // and compare the returned step. The rng must have advanced by exactly as many steps as wants
  // holds, so a missing or extra roll fails even when the state checks pass.
  for (const Branch& b : branches) {
    SCOPED_TRACE(b.name);
    const std::optional<std::uint32_t> seed = find_seed(b.wants);
    ASSERT_TRUE(seed.has_value());
    std::cout << "seed " << *seed << ": " << b.name << "\n";
    CampaignState s = campaign_state_new_ilvret(*seed);
    if (b.setup) b.setup(s);
    // Read after setup, so that only act's rolls are counted.
    const std::uint32_t before = s.rng;
    EXPECT_EQ(b.act(s), b.step);
    EXPECT_EQ(rolls_between(before, s.rng), static_cast<int>(b.wants.size()));
    b.check(s);
  }
}

// Each case finishes a turn at province 4 with no roll taken. Per the cases, an army 0 to 2 at
// province 3 ends the campaign from round 1, army 4 there ends it from round 2, army 3 there does
// not end it, and four beaten armies end it even with army 4 left.
TEST(CampaignIlvret, EndOfTheCampaign) {
  struct Case {
    const char* name;
    Armies armies;
    std::int16_t round;
    CampaignStep step;
  };
  const Case cases[] = {
      {"army 4 in province 3 in round 1", {8, 10, 12, 9, 3}, 1, kMap},
      {"army 4 in province 3 in round 2", {8, 10, 12, 9, 3}, 2, kOver},
      {"army 3 in province 3", {8, 10, 12, 3, none}, 5, kMap},
      {"army 0 in province 3 in round 1", {3, 10, 12, 9, none}, 1, kOver},
      {"army 1 in province 3", {8, 3, 12, 9, none}, 1, kOver},
      {"army 2 in province 3", {8, 10, 3, 9, none}, 1, kOver},
      {"all four beaten", {none, none, none, none, 7}, 4, kOver},
      {"one left", {none, none, none, 9, none}, 4, kMap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CampaignState s = campaign_state_new_ilvret(1);
    away(s, 4, c.armies, c.round);
    const CampaignState before = s;
    EXPECT_EQ(campaign_finish_turn(s), c.step);
    EXPECT_EQ(s.rng, before.rng);
    // An Over step leaves the round as it was, and a Map step adds one.
    EXPECT_EQ(s.round, c.step == kOver ? c.round : c.round + 1);
  }
  // A round that opens: the next step of army 2 on its route takes army 4
  // along; the events give the round and the rounds left.
  CampaignState s = campaign_state_new_ilvret(1);
  // Army 2 stands at 1 with 2 then 3 queued, and army 4 stands beside it at 1.
  away(s, 4, {8, 10, 1, 9, 1}, 6);
  s.route3 = {2, 3};
  EXPECT_EQ(campaign_finish_turn(s), kMap);
  EXPECT_EQ(s.armies[2], 2);
  EXPECT_EQ(s.armies[4], 2);
  EXPECT_EQ(s.route3, (CampaignQueue{3}));
  ASSERT_GE(s.events.size(), 2u);
  // The new round, 7, is logged as kind 0. Then comes kind 2 with 11 - 7 = 4 rounds left, a kind
  // to which the report gives no line.
  EXPECT_EQ(s.events[s.events.size() - 2], (CampaignEvent{.kind = 0, .number = 7}));
  EXPECT_EQ(s.events.back(), (CampaignEvent{.kind = 2, .number = 4}));
  // ...and the next round it reaches province 3, which ends the campaign.
  EXPECT_EQ(campaign_finish_turn(s), kMap);
  EXPECT_EQ(s.armies[2], 3);
  // With army 2 now at province 3, the next finished turn ends the campaign.
  EXPECT_EQ(campaign_finish_turn(s), kOver);
}

// Province 5 holds armies 0, 1, 3 and 4. Marching there from 6 brings three fights: the first is
// returned and the other two wait in pending.
TEST(CampaignIlvret, BattlesOfTheArmiesInTheProvince) {
  CampaignState s = campaign_state_new_ilvret(1);
  away(s, 6, {5, 5, 12, 5, 5});
  ASSERT_TRUE(campaign_march_to(s, 5));
  EXPECT_TRUE(campaign_battle_ahead(s));
  // Losing is played out on a copy so that s can go on to win.
  CampaignState losing = s;
  EXPECT_EQ(campaign_finish_turn(losing), (CampaignStep{K::Fight, 1}));
  EXPECT_EQ(losing.pending, (CampaignQueue{3, 2}));
  EXPECT_EQ(losing.events.back(), (CampaignEvent{.kind = 4, .value = 5}));  // the army marched
  // A lost battle ends the campaign at once and empties pending.
  EXPECT_EQ(campaign_after_battle(losing, false), kOver);  // the others are not fought
  EXPECT_TRUE(losing.pending.empty());
  EXPECT_FALSE(losing.last_won);

  EXPECT_EQ(campaign_finish_turn(s), (CampaignStep{K::Fight, 1}));
  EXPECT_EQ(campaign_after_battle(s, true), (CampaignStep{K::Fight, 3}));
  EXPECT_EQ(campaign_after_battle(s, true), (CampaignStep{K::Fight, 2}));
  const std::uint32_t before = s.rng;
  // After the third win, the map returns and one roll is taken.
  EXPECT_EQ(campaign_after_battle(s, true), kMap);
  EXPECT_EQ(rolls_between(before, s.rng), 1);  // army 4's
  EXPECT_EQ(s.armies[0], std::nullopt);
  EXPECT_EQ(s.armies[1], std::nullopt);
  EXPECT_EQ(s.armies[3], std::nullopt);
  EXPECT_EQ(s.last, 5u);
  int beaten = 0;
  // Three battles were won in the province, yet only one kind-3 event names it.
  for (const CampaignEvent& e : s.events) beaten += e.kind == 3 && e.value == 5 ? 1 : 0;
  EXPECT_EQ(beaten, 1);

  // Army 4 alone brings no battle.
  CampaignState alone = campaign_state_new_ilvret(1);
  // Army 4 alone in the army's province brings no battle.
  away(alone, 4, {8, 10, 12, 9, 4});
  EXPECT_FALSE(campaign_battle_ahead(alone));
}

TEST(CampaignIlvret, Marches) {
  CampaignState s = campaign_state_new_ilvret(1);
  // Only last is set, so each call asks about a march from `from`.
  const auto can = [&](std::uint64_t from, std::uint64_t to) {
    s.last = from;
    return campaign_can_march_to(s, to);
  };
  // The march table is one-way in places: 7 to 3 is allowed but 3 to 7 is not, and the same holds
  // for 4 to 6. Pairs such as 0 and 12 work both ways.
  EXPECT_TRUE(can(7, 3));
  EXPECT_FALSE(can(3, 7));
  EXPECT_TRUE(can(4, 6));
  EXPECT_FALSE(can(6, 4));
  EXPECT_TRUE(can(0, 12));
  EXPECT_TRUE(can(12, 0));
  EXPECT_TRUE(can(9, 9));  // staying
  // Province 13 is off the map, and any march to or from it is refused, even staying put.
  EXPECT_FALSE(can(0, 13));
  EXPECT_FALSE(can(13, 12));
  EXPECT_FALSE(can(13, 13));
  // Every row holds only provinces of the map, never its own.
  for (std::uint64_t p = 0; p < 13; ++p) {
    // campaign_ilvret_marches gives a span per province; every entry must be a map province other
    // than the row's own.
    for (const std::uint64_t q : campaign_ilvret_marches(p)) {
      EXPECT_LT(q, 13u);
      EXPECT_NE(q, p);
    }
  }
  s.last = 2;
  const CampaignState before = s;
  // A refused march changes nothing in the state. An accepted march to an empty province queues no
  // battle.
  EXPECT_FALSE(campaign_march_to(s, 7));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(campaign_march_to(s, 6));
  EXPECT_EQ(s.current, 6u);
  EXPECT_TRUE(s.pending.empty());
}

// Count and rating both equal the number of armies 0 to 3 beaten, in round 7. The message id comes
// from the table in order of that count, and victory needs all four.
TEST(CampaignIlvret, FinalResult) {
  const std::uint16_t messages[] = {138, 140, 142, 158, 162};
  for (int beaten = 0; beaten <= 4; ++beaten) {
    CampaignState s = campaign_state_new_ilvret(1);
    s.round = 7;
    for (int i = 0; i < beaten; ++i) s.armies[i].reset();
    s.armies[4].reset();  // army 4 does not count
    const auto n = static_cast<std::uint64_t>(beaten);
    EXPECT_EQ(campaign_final_result(s), (CampaignResult{.count = n, .rating = n, .subjugated = 0, .round = 7,
                                                        .message = messages[beaten], .victory = beaten == 4}));
  }
}

// For this game, beginning a round after the opening returns no events and leaves the state equal.
TEST(CampaignIlvret, BeginRoundDoesNothing) {
  CampaignState s = campaign_state_new_ilvret(1);
  campaign_after_battle(s, true);
  const CampaignState before = s;
  EXPECT_TRUE(campaign_begin_round(s).empty());
  EXPECT_EQ(s, before);
}

}  // namespace
}  // namespace tolvaran
