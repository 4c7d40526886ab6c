#include "game/activation.h"

#include <gtest/gtest.h>

#include "formats/unit_types.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::DrawWish;
using testkit::make_leader;
using testkit::make_unit;
using testkit::rng_before_long;
using testkit::rng_before_short;
using testkit::rng_for_draws;

using Finished = std::vector<std::uint8_t>;

// Two leaders of charisma 3 and 5 with a unit between them.
Game two_leaders(GameKind kind, std::uint16_t c1 = 3, std::uint16_t c2 = 5) {
  const std::size_t leader_type = kind == GameKind::Talvorian ? 4 : 48;
  BattleBuilder b(10, 10, kind);
  b.add(make_leader(leader_type, {1, 1}, 3, 0, c1));
  b.add(make_unit(kind == GameKind::Talvorian ? 1 : 52, {2, 2}, 3, 0));
  b.add(make_leader(leader_type, {3, 3}, 3, 1, c2));
  return b.build();
}

TEST(Activation, WeightedDrawByCharisma) {
  struct Case {
    std::uint32_t draw;
    std::optional<UnitIndex> want;
  };
  // W = 8: the first leader covers 0..2, the second 3..7.
  const Case cases[] = {{2, 0}, {3, 2}, {5, 2}, {7, 2}, {8, 0}, {13, 2}};
  for (const Case& c : cases) {
    Game g = two_leaders(GameKind::Talvorian);
    ASSERT_FALSE(g.activation.long_draws);
    g.rng = rng_before_short(c.draw);
    EXPECT_EQ(activation_pick_leader(g.activation, g.battle, g.rng), c.want) << c.draw;
    const std::size_t pos = *c.want == 0 ? 0 : 1;
    EXPECT_EQ(g.activation.active, pos);
    EXPECT_EQ(g.activation.finished[pos], 1);
    EXPECT_EQ(g.activation.finished[1 - pos], 0);
  }
}

TEST(Activation, ExtraSlotIsDrawnOncePerTurnThenDrawsAgain) {
  Game g = two_leaders(GameKind::Vorsanth, 2, 2);
  ASSERT_TRUE(g.activation.long_draws);
  // W + X = 7: 1 takes the extra slot; the second draw is among W = 4.
  const DrawWish wishes[] = {{true, 7, 1}, {true, 4, 3}};
  g.rng = *rng_for_draws(wishes);
  EXPECT_EQ(activation_pick_leader(g.activation, g.battle, g.rng), std::optional<UnitIndex>{2});
  EXPECT_TRUE(g.activation.extra_slot_used);
  EXPECT_TRUE(g.activation.extra_slot_pending);

  // A draw beyond the slot: leaders are counted after it.
  Game h = two_leaders(GameKind::Vorsanth, 2, 2);
  h.rng = rng_before_long(4);  // 4 % 7: the first leader's range is 3..4
  EXPECT_EQ(activation_pick_leader(h.activation, h.battle, h.rng), std::optional<UnitIndex>{0});
  EXPECT_FALSE(h.activation.extra_slot_used);
}

TEST(Activation, NoWeightMeansNoLeaderAndNoDraw) {
  Game g = two_leaders(GameKind::Vorsanth, 0, 0);
  g.activation.extra_slot_used = true;
  g.activation.active = 1;
  const GameRng before = g.rng;
  EXPECT_EQ(activation_pick_leader(g.activation, g.battle, g.rng), std::nullopt);
  EXPECT_EQ(g.rng, before);
  EXPECT_EQ(g.activation.active, std::nullopt);
  EXPECT_EQ(g.activation.finished, (Finished{0, 0}));

  // The extra slot alone is drawn, then nothing is left.
  Game h = two_leaders(GameKind::Vorsanth, 0, 0);
  EXPECT_EQ(activation_pick_leader(h.activation, h.battle, h.rng), std::nullopt);
  EXPECT_TRUE(h.activation.extra_slot_pending);

  // No leaders at all.
  Game empty = BattleBuilder(5, 5).build();
  EXPECT_EQ(activation_turn_setup(empty.activation, empty.battle, empty.rng), std::nullopt);
}

TEST(Activation, DrawnLeaderHandsTheActivationToAnUnfinishedSuperior) {
  Game g = two_leaders(GameKind::Vorsanth, 5, 0);
  g.battle.units[0].superior = 2;
  g.activation.extra_slot_used = true;
  EXPECT_EQ(activation_pick_leader(g.activation, g.battle, g.rng), std::optional<UnitIndex>{2});
  EXPECT_EQ(g.activation.finished, (Finished{0, 1}));
  EXPECT_EQ(g.activation.active, 1u);
  // With the superior finished the drawn leader acts itself.
  EXPECT_EQ(activation_pick_leader(g.activation, g.battle, g.rng), std::optional<UnitIndex>{0});

  // A loop of superiors ends.
  Game loop = two_leaders(GameKind::Vorsanth, 5, 5);
  loop.battle.units[0].superior = 2;
  loop.battle.units[2].superior = 0;
  loop.activation.extra_slot_used = true;
  EXPECT_TRUE(activation_pick_leader(loop.activation, loop.battle, loop.rng));

  // The first game never climbs.
  Game first = two_leaders(GameKind::Talvorian, 5, 0);
  first.battle.units[0].superior = 2;
  EXPECT_EQ(activation_pick_leader(first.activation, first.battle, first.rng), std::optional<UnitIndex>{0});
}

TEST(Activation, MomentumChancesAndLimit) {
  struct Case {
    std::uint32_t first_d100, second_d100;
    int momenta;
  };
  // Charisma 4: 40 percent, then 25 percent, never a third.
  const Case cases[] = {{39, 24, 2}, {39, 25, 1}, {40, 0, 0}, {0, 0, 2}};
  for (const Case& c : cases) {
    Game g = two_leaders(GameKind::Talvorian, 4, 1);
    g.rng = rng_before_short(8);  // 8 % 5 = 3: the first leader
    ASSERT_EQ(activation_pick_leader(g.activation, g.battle, g.rng), std::optional<UnitIndex>{0});
    int momenta = 0;
    g.rng = rng_before_short(c.first_d100);
    if (activation_next(g.activation, g.battle, true, g.rng) == std::optional<UnitIndex>{0}) {
      ++momenta;
      g.rng = rng_before_short(c.second_d100);
      if (activation_next(g.activation, g.battle, true, g.rng) == std::optional<UnitIndex>{0}) ++momenta;
    }
    EXPECT_EQ(momenta, c.momenta) << c.first_d100 << " " << c.second_d100;
    if (momenta == 2) {
      EXPECT_EQ(g.activation.momentum_count, 2);
      // No third momentum: the next call draws, and only the other leader
      // is left.
      g.rng = rng_before_short(0);
      EXPECT_EQ(activation_next(g.activation, g.battle, true, g.rng), std::optional<UnitIndex>{2});
      EXPECT_EQ(g.activation.momentum_count, 0);
    }
  }
  // Without momentum wanted nothing is rolled for it.
  Game g = two_leaders(GameKind::Talvorian, 4, 1);
  g.rng = rng_before_short(8);
  activation_pick_leader(g.activation, g.battle, g.rng);
  g.rng = rng_before_short(0);
  EXPECT_EQ(activation_next(g.activation, g.battle, false, g.rng), std::optional<UnitIndex>{2});
}

TEST(Activation, HeldBackNationsOnTheFirstTurnAndUnfitLeaders) {
  BattleBuilder b(10, 10, GameKind::Vorsanth);
  Unit held = make_leader(48, {1, 1}, 3, 6, 9);
  held.nation = 6;
  b.add(held);
  b.add(make_leader(48, {2, 1}, 3, 0, 1));
  Unit gone = make_leader(48, {3, 1}, 3, 0, 9);
  b.add(gone);
  Game g = b.build();
  g.activation.trasimen_flag = true;
  g.activation.extra_slot_used = true;
  g.battle.units[2].status = UnitStatus::Eliminated;  // after the list was built
  activation_drop_unfit(g.activation, g.battle.units);
  EXPECT_EQ(g.activation.finished, (Finished{1, 0, 1}));
  g.activation.turn = 1;
  g.activation.finished = {0, 0, 0};
  activation_drop_unfit(g.activation, g.battle.units);
  EXPECT_EQ(g.activation.finished, (Finished{0, 0, 1}));

  // The third game's SABIS holds back nation 9 instead.
  Game s = b.build();
  s.battle.units[0].nation = 9;
  s.activation.sabis_flag = true;
  activation_drop_unfit(s.activation, s.battle.units);
  EXPECT_EQ(s.activation.finished, (Finished{1, 0, 0}));
  // With both flags only nation 9 is held back.
  Game both = b.build();
  both.battle.units[1].nation = 9;
  both.activation.trasimen_flag = true;
  both.activation.sabis_flag = true;
  activation_drop_unfit(both.activation, both.battle.units);
  EXPECT_EQ(both.activation.finished, (Finished{0, 1, 0}));

  // A leader index past the unit list counts as unfit.
  Game bad = b.build();
  bad.activation.leaders.push_back(99);
  bad.activation.finished.push_back(0);
  activation_drop_unfit(bad.activation, bad.battle.units);
  EXPECT_EQ(bad.activation.finished.back(), 1);
}

TEST(Activation, FirstGameForcedFirstActivation) {
  struct Case {
    std::size_t battle;
    std::uint16_t turn;
    std::uint16_t special;
    std::uint32_t d100;  // the later turns' roll
    std::optional<UnitIndex> forced;
    std::uint16_t special_after;
  };
  // Leaders: 0 "Macedonian Leader", 1 "Talvorian", 2 the Issus leader.
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1},  {4, 0, 0, 0, 2, 1},  {5, 0, 2, 0, 1, 1},   {6, 0, 0, 0, {}, 0},
      {0, 0, 0, 0, {}, 0}, {3, 0, 3, 0, {}, 3}, {1, 1, 1, 39, 1, 2},  {1, 1, 1, 40, {}, 1},
      {4, 2, 1, 10, 1, 2}, {2, 3, 2, 99, 1, 3}, {10, 1, 2, 39, 1, 3},
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10);
    Unit a = make_leader(4, {1, 1}, 3, 2, 0);
    a.name = "Macedonian Leader";
    b.add(a);
    Unit t = make_leader(0, {2, 1}, 3, 2, 0);
    t.name = "Talvorian (CH)";
    t.status = UnitStatus::Routed;
    b.add(t);
    Unit i = make_leader(4, {3, 1}, 3, 2, 0);
    i.name = std::string(kNamedLeaders.talvorian_second_macedonian);
    b.add(i);
    b.first_game_battle(c.battle);
    Game g = b.build();
    g.activation.turn = c.turn;
    g.activation.special_activations = c.special;
    g.rng = rng_before_short(c.d100);
    // All charisma 0: without a forced leader nobody is drawn.
    EXPECT_EQ(activation_turn_setup(g.activation, g.battle, g.rng), c.forced)
        << "battle " << c.battle << " turn " << c.turn;
    EXPECT_EQ(g.activation.special_activations, c.special_after)
        << "battle " << c.battle << " turn " << c.turn;
  }
}

TEST(Activation, ElitePickOnLaterGames) {
  // Leaders: 0 elite candidate of army 0 with superior 2; 1 charisma 1;
  // 2 unfinished superior.
  const auto build = [] {
    BattleBuilder b(10, 10, GameKind::Vorsanth);
    Unit e = make_leader(48, {1, 1}, 3, 0, 0);
    e.leader_flag = 1;
    e.superior = 2;
    b.add(e);
    b.add(make_leader(48, {2, 1}, 3, 1, 1));
    b.add(make_leader(48, {3, 1}, 3, 0, 0));
    return b.build();
  };
  // Turn 0: the pick climbs to its superior, no choice.
  Game g = build();
  EXPECT_EQ(activation_turn_setup(g.activation, g.battle, g.rng), std::optional<UnitIndex>{2});
  EXPECT_FALSE(g.activation.choice_pending);
  EXPECT_EQ(g.activation.special_activations, 1);
  EXPECT_EQ(g.activation.finished, (Finished{0, 0, 1}));

  // Later turn, a human side: the candidate itself, with a choice pending.
  Game h = build();
  h.activation.turn = 1;
  h.activation.human_armies = {0};
  EXPECT_EQ(activation_turn_setup(h.activation, h.battle, h.rng), std::optional<UnitIndex>{0});
  EXPECT_TRUE(h.activation.choice_pending);

  // Later turn, a computer side: accepted below 40 on a long d100.
  for (std::uint32_t d100 : {39u, 40u}) {
    Game c = build();
    c.activation.turn = 1;
    c.activation.extra_slot = false;
    const DrawWish wishes[] = {{true, 1, 0}, {true, 100, d100}, {true, 1, 0}};
    c.rng = *rng_for_draws(wishes);
    const auto drawn = activation_turn_setup(c.activation, c.battle, c.rng);
    if (d100 < 40) {
      EXPECT_EQ(drawn, std::optional<UnitIndex>{0});
      EXPECT_EQ(c.activation.special_activations, 1);
    } else {
      // Declined by the computer: a normal draw (only leader 1 has weight).
      EXPECT_EQ(drawn, std::optional<UnitIndex>{1});
      EXPECT_EQ(c.activation.special_activations, 0);
    }
  }

  // The fourth special activation never happens.
  Game s = build();
  s.activation.special_activations = 3;
  s.activation.extra_slot = false;
  EXPECT_EQ(activation_turn_setup(s.activation, s.battle, s.rng), std::optional<UnitIndex>{1});
  EXPECT_EQ(s.activation.special_activations, 3);
}

TEST(Activation, TurnSetupClearsTheLastTurn) {
  Game g = two_leaders(GameKind::Vorsanth, 1, 1);
  g.activation.finished = {1, 1};
  g.activation.extra_slot_used = true;
  g.activation.choice_pending = true;
  g.activation.momentum_count = 2;
  g.activation.active = 0;
  const DrawWish wishes[] = {{true, 5, 4}};  // after the slot (0..2) and the first leader (3)
  g.rng = *rng_for_draws(wishes);
  EXPECT_EQ(activation_turn_setup(g.activation, g.battle, g.rng), std::optional<UnitIndex>{2});
  EXPECT_FALSE(g.activation.choice_pending);
  EXPECT_EQ(g.activation.momentum_count, 0);
  EXPECT_EQ(g.activation.finished, (Finished{0, 1}));
}

TEST(Activation, MarkFinished) {
  Game g = two_leaders(GameKind::Talvorian);
  activation_mark_finished(g.activation, 2);
  activation_mark_finished(g.activation, 1);   // not a leader
  activation_mark_finished(g.activation, 50);  // no such unit
  EXPECT_EQ(g.activation.finished, (Finished{0, 1}));
}

}  // namespace
}  // namespace tolvaran
