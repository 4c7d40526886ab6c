/*
 * Tests for `game_new`: which scenario records become units, what missile type and count a weapon
 * byte gives, how leaders get their army, group and superior, which battle a map name selects, and
 * the starting state of a new `Game`. Each test builds records with `record` or `leader`, wraps
 * them with `scenario_with`, runs `game_new` on a map from `map_new`, and checks fields of the
 * result. The editor indexes below differ from the catalogue type ids they produce, so
 * expectations on `unit_type` use the type in each constant's comment.
 */
#include <gtest/gtest.h>

#include "formats/map.h"
#include "formats/scenario.h"
#include "game/activation.h"
#include "game/game.h"

namespace tolvaran {
namespace {

// Editor unit indexes of a few catalogue types.
constexpr std::uint16_t kEdTitleLeader = 0;       // type 0
constexpr std::uint16_t kEdVorsanth = 2;          // type 45, a leader
constexpr std::uint16_t kEdNumidianCavalry = 37;  // type 83, light cavalry
constexpr std::uint16_t kEdPrincipe = 104;        // type 81, legion
constexpr std::uint16_t kEdPhalanx = 102;         // type 17

// Every record starts as an editor-kind record with movement allowance 5 and facing 3. A unit's
// starting `movement_left` is expected to equal that allowance, so it is 5.
ScenarioUnit record(std::uint16_t editor_index, std::uint16_t hex, UnitPayload payload) {
  ScenarioUnit u;
  u.name = "Unit";
  u.game_kind = GameKind::Editor;
  u.unit_type_index = editor_index;
  u.hex = hex;
  u.payload = std::move(payload);
  u.movement_allowance = 5;
  u.facing = 3;
  return u;
}

// The ratings payload is 1, 2, 3, 4. The third value becomes `charisma` (3) and the fourth becomes
// `elite` (4), as `LeadersArmiesAndSuperiors` checks.
ScenarioUnit leader(std::uint16_t editor_index, std::uint16_t hex, std::uint8_t nation, std::uint16_t group,
                    std::uint16_t superior_group) {
  ScenarioUnit u = record(editor_index, hex, LeaderPayload{1, 2, 3, 4});
  u.nation = nation;
  u.group = group;
  u.superior_group = superior_group;
  return u;
}

// The home side's first two values come back as rout level 300 and army nation 0 (`SideInfo{0,
// 300}`), and the visitor's as 400 and 1. The third value shows up as each army's `retreat_edge`:
// 1 for army 0 and 5 for army 1.
Scenario scenario_with(std::vector<ScenarioUnit> units, std::string map_name = "TEST.MAP",
                       GameKind kind = GameKind::Editor) {
  Scenario s;
  s.map_name = std::move(map_name);
  s.units = std::move(units);
  s.game_kind = kind;
  s.home = ScenarioSide{300, 0, 1};
  s.visitor = ScenarioSide{400, 1, 5};
  return s;
}

// A record hex is 1000 + column * 100 + row. For example, 1000 + 1133 is column 11, row 33. A
// value below 1000, a column or row outside the map, or a type id the catalogue lacks drops the
// record.
TEST(GameNew, RecordHexesOffTheMapMakeNoUnitAndKeepTheScenarioIndex) {
  const BattleMap map = map_new("m", 12, 34);
  const Scenario s = scenario_with({
      record(kEdPhalanx, 1000 + 1234, PlainPayload{{}, 10, 6, 0}),  // column 12: off
      record(kEdPhalanx, 999, PlainPayload{{}, 10, 6, 0}),          // below the base
      record(kEdPhalanx, 1000 + 1133, PlainPayload{{}, 10, 6, 0}),  // column 11, row 33
      record(kEdPhalanx, 1000 + 34, PlainPayload{{}, 10, 6, 0}),    // row 34: off
      record(200, 1000, PlainPayload{{}, 10, 6, 0}),                // no such type
  });
  // The map is 12 columns by 34 rows, so only column 11, row 33 (the far corner) is on it. The
  // surviving unit keeps scenario index 2 because the dropped first two records are still counted.
  const Game g = game_new(s, map, 1);
  ASSERT_EQ(g.battle.units.size(), 1u);
  const Unit& u = g.battle.units[0];
  EXPECT_EQ(u.hex(), (Hex{11, 33}));
  EXPECT_EQ(u.scenario_index, 2u);
  EXPECT_EQ(u.unit_type, 17u);
  EXPECT_EQ(u.size, 10);
  EXPECT_EQ(u.troop_quality, 6);
  EXPECT_EQ(u.movement_left, 5);
  EXPECT_EQ(u.status, UnitStatus::InPlay);
  EXPECT_EQ(u.missile_type, 0);
}

// The weapon byte maps to a missile type and count that depend on the unit type. A legion-form
// record always gets one missile. Weapon 0 and weapon 6 give no missile at all.
TEST(GameNew, MissileSetUpTable) {
  struct Case {
    std::uint16_t editor_index;
    bool legion_form;
    std::uint8_t weapon;
    std::uint8_t want_type;
    std::uint16_t want_missiles;
  };
  const Case cases[] = {
      {kEdNumidianCavalry, false, 1, 6, 10}, {kEdNumidianCavalry, false, 2, 3, 10},
      {kEdNumidianCavalry, false, 3, 7, 3},  {kEdNumidianCavalry, false, 4, 8, 99},
      {kEdNumidianCavalry, false, 5, 9, 2},  {kEdNumidianCavalry, false, 0, 0, 0},
      {kEdNumidianCavalry, false, 6, 0, 0},  {kEdPhalanx, false, 1, 1, 10},
      {kEdPhalanx, false, 3, 4, 3},          {kEdPrincipe, true, 4, 8, 1},
      {kEdPrincipe, true, 1, 1, 1},          {kEdPrincipe, true, 3, 4, 1},
  };
  const BattleMap map = map_new("m", 10, 10);
  for (const Case& c : cases) {
    UnitPayload payload = MissilePayload{{}, 8, 5, 2, 0, 0, c.weapon};
    // The legion form sets `legion` to 1 and copies its first payload field (77) into
    // `legion_value`.
    if (c.legion_form) payload = LegionPayload{77, 8, 5, 2, 0, 0, c.weapon};
    const Game g = game_new(scenario_with({record(c.editor_index, 1000 + 101, payload)}), map, 1);
    ASSERT_EQ(g.battle.units.size(), 1u);
    const Unit& u = g.battle.units[0];
    EXPECT_EQ(u.missile_type, c.want_type) << c.editor_index << " weapon " << int(c.weapon);
    EXPECT_EQ(u.missiles, c.want_missiles) << c.editor_index << " weapon " << int(c.weapon);
    EXPECT_EQ(u.legion, c.legion_form ? 1 : 0);
    if (c.legion_form) {
      EXPECT_EQ(u.legion_value, 77);
    }
  }
  // A missile-bearing record of a leader type makes no unit.
  const Game g =
      game_new(scenario_with({record(kEdTitleLeader, 1000, MissilePayload{{}, 8, 5, 2, 0, 0, 1})}), map, 1);
  EXPECT_TRUE(g.battle.units.empty());
}

TEST(GameNew, LeadersArmiesAndSuperiors) {
  const BattleMap map = map_new("m", 10, 10);
  Scenario s = scenario_with({
      leader(kEdVorsanth, 1000, 3, 1, 0xFFFF),  // 0: nation 3 plays as army 1
      leader(kEdVorsanth, 1001, 0, 7, 9),       // 1: group 7, its superior's group 9 is army 1's
      leader(kEdVorsanth, 1002, 0, 9, 0xFFFF),  // 2: army 0, group 9
      leader(kEdVorsanth, 1003, 0, 9, 9),       // 3: another of group 9: the lower index leads
      leader(kEdVorsanth, 1004, 0, 5, 1),       // 4: group 1 is led by army 1 only
  });
  s.nation_pairs = {{3, 1}, {3, 0}};
  // A record's leader byte of 2 is stored as 1, since the unit's flags hold only 0 or 1.
  s.units[1].leader_flag = 2;
  // A later arrival turn makes the unit `NotArrived`, which keeps it out of `activation.leaders`.
  s.units[0].arrival_turn = 4;
  const Game g = game_new(s, map, 1);
  ASSERT_EQ(g.battle.units.size(), 5u);
  const auto& u = g.battle.units;
  // Nation 3 has two pairs, and the expected army 1 comes from the first of them.
  EXPECT_EQ(u[0].army, 1);
  EXPECT_EQ(u[0].nation, 3);
  EXPECT_EQ(u[0].retreat_edge, 5);
  EXPECT_EQ(u[1].retreat_edge, 1);
  EXPECT_EQ(u[0].status, UnitStatus::NotArrived);
  EXPECT_TRUE(u[1].is_leader);
  EXPECT_EQ(u[1].charisma, 3);
  EXPECT_EQ(u[1].elite, 4);
  EXPECT_EQ(u[1].leader_flag, 1);
  EXPECT_EQ(u[2].superior_group, -1);
  // A superior is looked up by group within the same army, and the lowest index wins. Unit 1's
  // superior group 9 resolves to unit 2 rather than unit 3. Unit 4's group 1 exists only in army
  // 1, so it gets no superior.
  EXPECT_EQ(u[1].superior, std::optional<UnitIndex>{2});
  EXPECT_EQ(u[3].superior, std::optional<UnitIndex>{2});
  EXPECT_EQ(u[2].superior, std::nullopt);
  EXPECT_EQ(u[4].superior, std::nullopt);
  // The leader off the map at the start is not in the activation's list.
  EXPECT_EQ(g.activation.leaders, (std::vector<UnitIndex>{1, 2, 3, 4}));
  EXPECT_EQ(g.activation.finished.size(), 4u);
}

// Case fields run second, third, then first battle. Expectations: a name must match whole
// (TRASIMENE gets the flag but no battle index). Second-game names are found even for the first
// game's kind. Third-game names are found only for the Ilvret kind. Kind 0 gives rules family 0,
// Vorsanth gives 1, and Editor or Ilvret give 2, with feature costs on only in family 2.
TEST(GameNew, BattlesRecognisedFromTheMapName) {
  struct Case {
    std::string map_name;
    GameKind kind;
    bool trasimen;
    std::optional<std::size_t> second, third, first;
    bool sabis;
    std::uint8_t game_kind;
    std::uint8_t feature_costs;
  };
  const Case cases[] = {
      {"trasimen.map", GameKind::Vorsanth, true, 11, {}, {}, false, 1, 0},
      {"TRASIMENE.MAP", GameKind::Vorsanth, true, {}, {}, {}, false, 1, 0},
      {"TRASIME.MAP", GameKind::Vorsanth, false, {}, {}, {}, false, 1, 0},
      {"cyno.map", GameKind::Talvorian, false, 3, {}, {}, false, 0, 0},
      {"cyno.map", GameKind::Ilvret, false, 3, {}, {}, false, 2, 1},
      {"SABIS.MAP", GameKind::Editor, false, {}, {}, {}, false, 2, 1},
      {"Sabis.map", GameKind::Ilvret, false, {}, 8, {}, true, 2, 1},
      {"RHINE", GameKind::Ilvret, false, {}, 9, {}, false, 2, 1},
      {"issus.map", GameKind::Talvorian, false, {}, {}, 4, false, 0, 0},
  };
  const BattleMap map = map_new("m", 10, 10);
  for (const Case& c : cases) {
    // The name that is matched is the scenario's `map_name`; the `BattleMap` passed in is always
    // named "m".
    const Game g = game_new(scenario_with({}, c.map_name, c.kind), map, 1);
    EXPECT_EQ(g.activation.trasimen_flag, c.trasimen) << c.map_name;
    EXPECT_EQ(g.second_game_battle, c.second) << c.map_name;
    EXPECT_EQ(g.third_game_battle, c.third) << c.map_name;
    EXPECT_EQ(g.first_game_battle, c.first) << c.map_name;
    EXPECT_EQ(g.activation.sabis_flag, c.sabis) << c.map_name;
    EXPECT_EQ(g.game_kind, c.game_kind) << c.map_name;
    EXPECT_EQ(g.map.feature_costs, c.feature_costs) << c.map_name;
  }
}

TEST(GameNew, InitialState) {
  BattleMap map = map_new("m", 10, 10);
  map.elevation_mode = 1;
  Scenario s = scenario_with({record(kEdPhalanx, 1000, PlainPayload{{}, 10, 6, 0})});
  s.editor = ScenarioEditorPart{};
  s.editor->turn_limit_on = true;
  s.editor->turn_limit = 8;
  s.editor->turn_limit_byte = 1;
  // The seed is stored as the random state unchanged.
  const Game g = game_new(s, map, 0xDEADBEEF);
  EXPECT_EQ(g.rng.state, 0xDEADBEEFu);
  EXPECT_EQ(g.order_state.phase, OrderPhase::NoLeader);
  EXPECT_EQ(g.battle.rule_options, RuleOptions{});
  EXPECT_EQ(g.battle.raw_game_kind, GameKind::Editor);
  EXPECT_TRUE(g.triarii_rule);
  EXPECT_FALSE(g.extra_victory_rules);
  EXPECT_TRUE(g.turn_limit_on);
  EXPECT_EQ(g.turn_limit, 8);
  EXPECT_EQ(g.turn_limit_side, 1);
  EXPECT_EQ(g.sides[0], (SideInfo{0, 300}));
  EXPECT_EQ(g.sides[1], (SideInfo{1, 400}));
  EXPECT_EQ(g.map.elevation_mode, 1);
  // An editor-kind scenario gets long draws whatever its first unit is.
  EXPECT_TRUE(g.activation.long_draws);
  EXPECT_TRUE(g.activation.extra_slot);
  EXPECT_FALSE(g.deployment_limit);
  // A battle copies whole and compares equal: the determinism of replays
  // rests on it.
  const Game copy = g;
  EXPECT_EQ(copy, g);
}

// Long draws are off only for a first-game battle: the Talvorian kind with a first unit below type
// 45, or with no units. Any other kind turns them on.
TEST(GameNew, LongDrawsFollowTheKindAndTheFirstUnit) {
  const BattleMap map = map_new("m", 10, 10);
  ScenarioUnit first_game = record(kEdPhalanx, 1000, PlainPayload{{}, 10, 6, 0});  // type 17
  ScenarioUnit later = record(kEdPrincipe, 1000, PlainPayload{{}, 10, 6, 0});      // type 81
  EXPECT_FALSE(game_new(scenario_with({first_game}, "x", GameKind::Talvorian), map, 1).activation.long_draws);
  EXPECT_TRUE(game_new(scenario_with({later}, "x", GameKind::Talvorian), map, 1).activation.long_draws);
  EXPECT_FALSE(game_new(scenario_with({}, "x", GameKind::Talvorian), map, 1).activation.long_draws);
  EXPECT_TRUE(game_new(scenario_with({first_game}, "x", GameKind::Vorsanth), map, 1).activation.long_draws);
}

}  // namespace
}  // namespace tolvaran
