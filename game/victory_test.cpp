/*
 * Table-driven tests that pin unit rout-point values with and without manual victory, the summing
 * of losses with 16-bit wraparound, and the order and thresholds of every victory rule for the
 * first and later games. later_battle builds a small two-army battle and books losses directly, so
 * that break thresholds can be set without eliminating units. The FirstGame test builds its own
 * battle with the two named leaders and the nation-2 side.
 */
#include "game/victory.h"

#include <gtest/gtest.h>

#include "formats/unit_types.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;
using Winner = std::optional<std::uint8_t>;

TEST(RoutPoints, Table) {
  struct Case {
    std::size_t type;
    const char* name;
    bool leader;
    std::uint16_t charisma, tq;
    std::uint16_t plain, manual;
  };
  // Each row gives the plain and manual results. For "Talvorian (CH)" with charisma 3, the plain
  // value is 3 times 10 = 30 and the manual value is 3 times 5 = 15. For the phalanx with quality
  // 40000, 80000 wraps to 14464.
  const Case cases[] = {
      {45, "Vorsanth", true, 4, 0, 20, 40},            // a leader row: charisma * 5
      {48, "Carthaginian", true, 2, 0, 10, 10},        //
      {0, "Talvorian (CH)", true, 3, 0, 30, 15},       //
      {0, "Talvorian", true, 3, 0, 30, 30},            //
      {4, "Macedonian", true, 3, 0, 15, 15},           //
      {35, "Indian", true, 2, 0, 10, 10},              //
      {42, "Javelinists", false, 0, 5, 1, 2},          // skirmisher
      {17, "Phalanx", false, 0, 6, 12, 12},            //
      {17, "Phalanx", false, 0, 40000, 14464, 14464},  // 16-bit wrap
      {152, "Scorpion", false, 0, 4, 0, 4},            // artillery
      {96, "Elephant", false, 0, 7, 2, 2},             //
      {98, "Chariots", false, 0, 7, 2, 2},             //
      {52, "Triarii", false, 0, 7, 7, 7},              //
      {1, "Hoplites", false, 3, 6, 6, 6},              // a rating of a non-leader is ignored
      {200, "Nothing", false, 0, 7, 7, 7},             // outside the catalogue
  };
  for (const Case& c : cases) {
    Unit u = c.leader ? make_leader(c.type, {0, 0}, 2, 0, c.charisma) : make_unit(c.type, {0, 0}, 2, 0);
    u.name = c.name;
    // Charisma is set on non-leaders as well, so the Hoplites row checks that a non-leader's
    // rating is ignored.
    u.charisma = c.charisma;
    u.troop_quality = c.tq;
    EXPECT_EQ(unit_rout_points(false, u), c.plain) << c.type << " " << c.name;
    EXPECT_EQ(unit_rout_points(true, u), c.manual) << c.type << " " << c.name;
    // Passes charisma only for leaders, the same value that unit_rout_points feeds into
    // unit_point_value.
    EXPECT_EQ(unit_point_value(c.type, c.tq, c.leader ? c.charisma : 0), c.plain) << c.type;
  }
}

// Two armies of nations 0 (home) and 1 (visitor) with the given rout levels;
// losses are booked directly.
Game later_battle(std::uint16_t r0, std::uint16_t r1, std::uint16_t l0, std::uint16_t l1,
                  GameKind kind = GameKind::Vorsanth) {
  BattleBuilder b(10, 10, kind);
  // Per the helper's comment, side 0 is nation 0 with rout level r0 and side 1 is nation 1 with
  // r1.
  b.side(0, 0, r0).side(1, 1, r1);
  b.add(make_unit(52, {1, 1}, 3, 0));
  b.add(make_unit(52, {5, 5}, 7, 1));
  Game g = b.build();
  // A zero loss books nothing, so these units' own points never enter the totals while they stay
  // in play.
  if (l0) g.losses.push_back(Loss{0, l0});
  if (l1) g.losses.push_back(Loss{1, l1});
  return g;
}

TEST(Victory, BrokenSidesInTheLaterGames) {
  struct Case {
    std::uint16_t l0, l1;
    Winner want;
  };
  // The rout levels are 100 and 120. Rows 1 to 3 break both sides, 100 and 120 show that reaching
  // the level exactly counts as broken, and 99 and 119 leave both sides below their levels.
  const Case cases[] = {
      {130, 125, 1},  // both broken, excesses 30 and 5
      {110, 140, 0},  // excesses 10 and 20
      {120, 140, 1},  // equal excesses
      {100, 119, 1},  // only side 0
      {99, 120, 0},   // only side 1
      {99, 119, {}},
  };
  for (const Case& c : cases) {
    const Game g = later_battle(100, 120, c.l0, c.l1);
    EXPECT_EQ(game_victory_check(g), c.want) << c.l0 << " " << c.l1;
  }
}

TEST(Victory, LossesCountEliminatedUnitsAndBookedLosses) {
  Game g = later_battle(100, 100, 0, 0);
  g.battle.units[0].status = UnitStatus::Eliminated;
  g.battle.units[0].troop_quality = 7;
  g.losses.push_back(Loss{0, 3});
  g.losses.push_back(Loss{1, 4});
  // The eliminated unit's quality 7 plus the booked 3 gives 10; side 1 has only its booked 4.
  EXPECT_EQ(game_side_losses(g, 0), 10);
  EXPECT_EQ(game_side_losses(g, 1), 4);
  EXPECT_EQ(game_side_losses(g, 2), 0);
  g.losses.push_back(Loss{0, 65535});  // wraps
  // 10 + 65535 = 65545, which wraps to 9.
  EXPECT_EQ(game_side_losses(g, 0), 9);
}

TEST(Victory, SecondGameTurnTable) {
  struct Row {
    std::size_t battle;
    std::uint16_t turn;
    std::uint8_t winner;
  };
  const Row rows[] = {{0, 14, 0}, {1, 7, 1}, {2, 9, 0}, {3, 7, 0},  {4, 7, 0},  {5, 7, 0}, {6, 14, 0},
                      {7, 11, 0}, {8, 5, 0}, {9, 5, 0}, {10, 9, 0}, {11, 2, 1}, {12, 7, 1}};
  for (const Row& r : rows) {
    // Also for an editor battle on the second game's map.
    for (GameKind kind : {GameKind::Vorsanth, GameKind::Editor}) {
      Game g = later_battle(100, 100, 0, 0, kind);
      g.second_game_battle = r.battle;
      // One turn short of the limit, and extra_victory_rules starts off, so both checks below must
      // report no winner.
      g.activation.turn = r.turn - 1;
      EXPECT_EQ(game_victory_check(g), std::nullopt);
      g.extra_victory_rules = true;
      EXPECT_EQ(game_victory_check(g), std::nullopt) << r.battle;
      g.activation.turn = r.turn;
      EXPECT_EQ(game_victory_check(g), Winner{r.winner}) << r.battle;
      g.extra_victory_rules = false;
      EXPECT_EQ(game_victory_check(g), std::nullopt);
    }
  }
  // Battle 3's table limit is 7, but manual victory raises it to 9, so turn 8 still has no winner.
  Game cyno = later_battle(100, 100, 0, 0);
  cyno.second_game_battle = 3;
  cyno.extra_victory_rules = true;
  cyno.battle.rule_options.manual_victory = true;
  cyno.activation.turn = 8;
  EXPECT_EQ(game_victory_check(cyno), std::nullopt);
  cyno.activation.turn = 9;
  EXPECT_EQ(game_victory_check(cyno), Winner{0});
}

TEST(Victory, ThirdGameTurnTableAndTurnLimit) {
  const std::uint16_t turns[] = {0, 7, 0, 5, 11, 5, 5, 5, 5, 4};
  for (std::size_t battle = 0; battle < 10; ++battle) {
    // With no nation-9 units here, the Ruspina rule would end battle 2 at once, whatever the turn.
    if (battle == 2) continue;  // RUSPINA: below
    Game g = later_battle(100, 100, 0, 0, GameKind::Ilvret);
    g.third_game_battle = battle;
    g.extra_victory_rules = true;
    // Turn 30 is past every table limit, so each battle with an entry must end, always in favour
    // of side 1.
    g.activation.turn = 30;
    EXPECT_EQ(game_victory_check(g), turns[battle] ? Winner{1} : std::nullopt) << battle;
    if (turns[battle]) {
      g.activation.turn = turns[battle] - 1;
      EXPECT_EQ(game_victory_check(g), std::nullopt) << battle;
    }
  }
  // A turn limit of 8 ends the battle when the counter reaches 7.
  for (std::uint8_t side : {0, 1}) {
    Game g = later_battle(100, 100, 0, 0, GameKind::Editor);
    g.extra_victory_rules = true;
    g.turn_limit_on = true;
    g.turn_limit = 8;
    g.turn_limit_side = side;
    g.activation.turn = 6;
    EXPECT_EQ(game_victory_check(g), std::nullopt);
    g.activation.turn = 7;
    EXPECT_EQ(game_victory_check(g), Winner{side == 0 ? std::uint8_t{1} : std::uint8_t{0}});
  }
}

TEST(Victory, RuspinaEndsWhenNationNineHasNoTroopsLeft) {
  BattleBuilder b(10, 10, GameKind::Ilvret);
  b.side(0, 4, 100).side(1, 9, 100);
  Unit troop = make_unit(127, {1, 1}, 3, 9);
  b.add(troop);
  b.add(make_leader(101, {2, 1}, 3, 9, 3));  // a leader does not count
  b.add(make_unit(127, {5, 5}, 3, 4));
  Game g = b.build();
  // Battle 2 is checked even though extra_victory_rules stays off.
  g.third_game_battle = 2;
  EXPECT_EQ(game_victory_check(g), std::nullopt);
  // A routed troop still counts as on the map, so the battle continues.
  g.battle.units[0].status = UnitStatus::Routed;
  EXPECT_EQ(game_victory_check(g), std::nullopt);
  g.battle.units[0].status = UnitStatus::LeftMap;
  // With no troops left, the side whose army nation is 9 is reported as winner.
  EXPECT_EQ(game_victory_check(g), Winner{1});
  g.sides[0].army_nation = 9;  // both sides nation 9: side 0
  // When both sides hold nation 9, side_of_nation falls back to side 0.
  EXPECT_EQ(game_victory_check(g), Winner{0});
}

TEST(Victory, SecondGameTitleLeaderDeath) {
  Game g = later_battle(100, 100, 0, 0);
  Unit v = make_leader(45, {3, 3}, 3, 1, 4);
  v.name = "Vorsanth";
  g.battle.units.push_back(v);
  EXPECT_EQ(game_victory_check(g), std::nullopt);
  g.battle.units.back().status = UnitStatus::Eliminated;
  // The leader belongs to army 1, the visitor, so its death gives the win to side 0; its 20 plain
  // points leave both sides unbroken.
  EXPECT_EQ(game_victory_check(g), Winner{0});  // a visitor's leader
  g.battle.units.back().army = 0;
  EXPECT_EQ(game_victory_check(g), Winner{1});
  g.battle.rule_options.manual_victory = true;  // the manual drops this rule
  g.losses.clear();
  // Under the manual rules this leader is worth 4 times 10 = 40 points; moving it to army 5 keeps
  // those points out of both sides' losses, so only the removal of the title-leader rule decides
  // the result.
  g.battle.units.back().army = 5;  // keep its 40 points off both sides
  EXPECT_EQ(game_victory_check(g), std::nullopt);
}

TEST(Victory, FirstGame) {
  // Side 1 is the army of nation 2.
  const auto build = [](std::uint16_t l0, std::uint16_t l1) {
    BattleBuilder b(10, 10);
    // Side 1 holds nation 2 and so is `t` in first_game_check, while side 0 is `o`.
    b.side(0, 5, 100).side(1, 2, 100);
    Unit t = make_leader(0, {1, 1}, 3, 2, 3);
    t.name = "Talvorian";
    b.add(t);
    Unit k = make_leader(7, {5, 5}, 3, 5, 3);
    k.name = std::string(kNamedLeaders.talvorian_enemy_king);
    b.add(k);
    b.first_game_battle(1);
    Game g = b.build();
    if (l0) g.losses.push_back(Loss{5, l0});
    if (l1) g.losses.push_back(Loss{2, l1});
    return g;
  };
  struct Case {
    std::uint16_t l0, l1;
    Winner want;
  };
  // In the first row both excesses are 20, and the tie goes to side 1. In the second, side 0's
  // excess of 30 is not below side 1's 20, so side 1 wins. In the third, side 0's 20 is below 30,
  // so side 0 wins.
  const Case broken[] = {{120, 120, 1}, {130, 120, 1}, {120, 130, 0}, {100, 99, 1}, {99, 100, 0}, {0, 0, {}}};
  for (const Case& c : broken)
    EXPECT_EQ(game_victory_check(build(c.l0, c.l1)), c.want) << c.l0 << " " << c.l1;

  Game g = build(0, 0);
  // 1000 is the first value above 999, so nation 2's side wins outright.
  g.exit_points = 1000;
  EXPECT_EQ(game_victory_check(g), Winner{1});
  g = build(0, 0);
  // The title leader is type 0 with charisma 3, giving 30 points, which is below the rout level of
  // 100, so only the leader rule decides.
  g.battle.units[0].status = UnitStatus::Eliminated;  // 30 points, not broken
  EXPECT_EQ(game_victory_check(g), Winner{0});
  g = build(0, 0);
  g.battle.units[1].status = UnitStatus::Eliminated;
  EXPECT_EQ(game_victory_check(g), Winner{1});

  struct Turn {
    std::size_t battle;
    bool manual;
    std::uint16_t turn;  // 0: none
  };
  // Battles 4 and 5 have no limit, and battle 9 has none under manual victory; every limit that
  // does fire gives the win to side 0, the opponent of nation 2.
  const Turn turns[] = {{0, false, 10}, {2, false, 10}, {3, false, 10}, {4, false, 0},
                        {5, false, 0},  {6, false, 5},  {7, false, 10}, {8, false, 10},
                        {9, false, 10}, {9, true, 0},   {10, false, 7}};
  for (const Turn& t : turns) {
    g = build(0, 0);
    g.first_game_battle = t.battle;
    g.battle.rule_options.manual_victory = t.manual;
    g.activation.turn = 40;
    EXPECT_EQ(game_victory_check(g), t.turn ? Winner{0} : std::nullopt) << t.battle;
    if (t.turn) {
      g.activation.turn = t.turn - 1;
      EXPECT_EQ(game_victory_check(g), std::nullopt) << t.battle;
    }
  }
}

}  // namespace
}  // namespace tolvaran
