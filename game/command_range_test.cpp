#include "game/command_range.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/unit_types.h"
#include "game/hex_grid.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

using test::Field;
using Units = std::vector<UnitIndex>;
namespace type = test::type;

TEST(CommandRange, OpenGroundIsARingOfHexDistance) {
  Field f(12, 12);
  const UnitIndex l = f.add_leader(5, 5, 0, 2, 0);
  const auto range = command_range_search(f.battle, f.map, l);
  EXPECT_EQ(range.size(), 19u);
  for (const auto& [hex, cost] : range) EXPECT_EQ(cost, hex_distance(Hex{5, 5}, hex));
  // A unit that is not a leader, or a range of 0: its own hex only.
  const UnitIndex u = f.add(type::kFoot, 1, 1, 3, 0);
  EXPECT_EQ(command_range_search(f.battle, f.map, u), (std::map<Hex, std::int32_t>{{{1, 1}, 0}}));
}

TEST(CommandRange, TerrainSlowsAndStops) {
  Field f(12, 12);
  const UnitIndex l = f.add_leader(5, 5, 0, 2, 0);
  f.side(5, 5, 0, {20});  // (5, 4) only around the side
  f.level(5, 6, 3);       // two levels up: never entered
  f.level(4, 5, 2);       // one level up: costs 2
  const auto range = command_range_search(f.battle, f.map, l);
  EXPECT_EQ(range.at(Hex{5, 4}), 2);
  EXPECT_FALSE(range.contains(Hex{5, 6}));
  EXPECT_EQ(range.at(Hex{4, 5}), 2);
}

TEST(CommandRange, EnemyZonesStopTheCommandUnlessOwnTroopsHoldTheHex) {
  Field f(12, 12);
  const UnitIndex l = f.add_leader(3, 5, 0, 3, 0);
  // An enemy at (5, 5) facing west: its zone is (4, 6) and (4, 5); its hex
  // blocks.
  f.add(type::kFoot, 5, 5, 7, 1);
  auto range = command_range_search(f.battle, f.map, l);
  EXPECT_TRUE(range.contains(Hex{4, 5}));
  EXPECT_FALSE(range.contains(Hex{5, 5}));
  EXPECT_EQ(range.at(Hex{5, 6}), 3);  // around the zone, not through it
  // A routed own unit on (4, 6) carries the command through.
  f.add(type::kFoot, 4, 6, 3, 0, UnitStatus::Routed);
  range = command_range_search(f.battle, f.map, l);
  EXPECT_EQ(range.at(Hex{5, 6}), 2);
}

// The search looks only at the units near the leader. With the greatest
// range it looks at every unit, and since the range only cuts off costlier
// entries, its hexes of cost up to R are those of the search with range R.
TEST(CommandRange, NearbyUnitsDecideAsTheWholeBattleDoes) {
  int compared = 0;
  for (std::uint32_t seed = 0; seed < 80; ++seed) {
    Field f = test::random_field(seed);
    for (UnitIndex l = 0; l < f.battle.units.size(); ++l) {
      if (!f.unit(l).is_leader) continue;
      const std::uint16_t range = f.unit(l).command_range;
      f.unit(l).command_range = 0xFFFF;
      const auto whole = command_range_search(f.battle, f.map, l);
      for (std::uint16_t r = 0; r <= 5; ++r) {
        f.unit(l).command_range = r;
        std::map<Hex, std::int32_t> expected;
        for (const auto& [hex, cost] : whole) {
          if (cost <= r) expected[hex] = cost;
        }
        ASSERT_EQ(command_range_search(f.battle, f.map, l), expected) << "seed " << seed << " leader " << l;
        compared += expected.size() > 1 ? 1 : 0;
      }
      f.unit(l).command_range = range;
    }
  }
  EXPECT_GT(compared, 100);
}

TEST(CommandUnits, OwnRangeAndSubordinateGroups) {
  Field f(20, 12);
  const UnitIndex chief = f.add_leader(5, 5, 0, 3, 1);
  const UnitIndex sub = f.add_leader(8, 5, 0, 2, 2);  // within the chief's range
  const UnitIndex near_other_group = f.add(type::kFoot, 6, 5, 3, 0);
  f.unit(near_other_group).group = 7;
  const UnitIndex sub_unit = f.add(type::kFoot, 10, 5, 3, 0);  // in the sub's range only
  f.unit(sub_unit).group = 2;
  const UnitIndex sub_unit_other_group = f.add(type::kFoot, 10, 6, 3, 0);
  f.unit(sub_unit_other_group).group = 3;
  const UnitIndex far = f.add(type::kFoot, 15, 5, 3, 0);
  f.unit(far).group = 2;
  const UnitIndex routed = f.add(type::kFoot, 4, 5, 3, 0, UnitStatus::Routed);
  f.add(type::kFoot, 4, 4, 3, 0, UnitStatus::Eliminated);
  f.add(type::kFoot, 4, 6, 3, 0, UnitStatus::NotArrived);
  f.add(type::kFoot, 6, 4, 3, 1);                               // enemy
  const UnitIndex phalanx = f.add(type::kPhalanx, 2, 6, 3, 0);  // second hex (2, 7) in range

  EXPECT_EQ(leader_command_units(f.battle, f.map, chief),
            (Units{near_other_group, sub_unit, routed, phalanx}));
  // The sub commands its own range only.
  EXPECT_EQ(leader_command_units(f.battle, f.map, sub),
            (Units{near_other_group, sub_unit, sub_unit_other_group}));
  // Out of the chief's range, the sub's group is not the chief's.
  f.unit(sub).col = 12;
  EXPECT_EQ(leader_command_units(f.battle, f.map, chief), (Units{near_other_group, routed, phalanx}));
  EXPECT_TRUE(leader_command_units(f.battle, f.map, near_other_group).empty());
}

TEST(CommandUnits, RangeZeroCommandsTheStack) {
  Field f(12, 12);
  const UnitIndex l = f.add_leader(5, 5, 0, 0, 1);
  const UnitIndex stacked = f.add(type::kFoot, 5, 5, 3, 0);
  f.add(type::kFoot, 5, 6, 3, 0);
  const UnitIndex other_leader = f.add_leader(5, 5, 0, 1, 4);
  const UnitIndex of_group_4 = f.add(type::kFoot, 6, 5, 3, 0);
  f.unit(of_group_4).group = 4;
  EXPECT_EQ(leader_command_units(f.battle, f.map, l), (Units{stacked, of_group_4}));
  (void)other_leader;
}

struct TriariiField : Field {
  Game game;
  UnitIndex triarii;
  TriariiField() : Field(20, 20) {
    const auto id = unit_type_find(GameKind::Vorsanth, "Triarii");
    triarii = add(*id, 5, 5, 3, 6);
    const UnitIndex legion = add(54, 11, 5, 3, 6);  // 6 hexes away
    unit(legion).legion = 1;
    game.battle = battle;
    game.map = map;
    game.game_kind = 1;
    game.command_list = {legion, triarii};
  }
};

TEST(Triarii, HeldNearALegionUnlessEnemyTroopsAreClose) {
  TriariiField f;
  EXPECT_TRUE(triarii_held(f.game, f.triarii));
  EXPECT_EQ(game_commanded_units(f.game), (Units{1}));
  // An enemy elephant 2 hexes away, or a leader, does not free it.
  f.game.battle.units.push_back(f.game.battle.units[0]);
  Unit& enemy = f.game.battle.units.back();
  enemy.army = 1;
  enemy.unit_type = type::kElephant;
  enemy.col = 7;
  EXPECT_TRUE(triarii_held(f.game, f.triarii));
  enemy.unit_type = type::kSkirmisher;
  enemy.col = 8;  // 3 hexes away
  EXPECT_FALSE(triarii_held(f.game, f.triarii));
  EXPECT_EQ(game_commanded_units(f.game), (Units{1, 0}));
  enemy.col = 9;
  EXPECT_TRUE(triarii_held(f.game, f.triarii));
  // Other games, the rule off, a legion too far: not held.
  f.game.battle.units[1].col = 12;
  EXPECT_FALSE(triarii_held(f.game, f.triarii));
  f.game.battle.units[1].col = 11;
  f.game.triarii_rule = false;
  EXPECT_FALSE(triarii_held(f.game, f.triarii));
  f.game.triarii_rule = true;
  f.game.game_kind = 2;
  EXPECT_FALSE(triarii_held(f.game, f.triarii));
}

// An editor scenario: a dropped record first, then a leader with a unit next
// to it and one far away.
TEST(FirstCommandPreview, GivesScenarioIndicesOfTheFirstLeaderCommand) {
  std::optional<std::uint16_t> leader_index;
  std::optional<std::uint16_t> troop_index;
  for (std::uint16_t i = 0; i < 120 && !(leader_index && troop_index); ++i) {
    const auto t = editor_unit_type(i);
    if (!t) continue;
    const bool leader = unit_type_class(*t) == UnitClass::Leader;
    if (leader && !leader_index) leader_index = i;
    if (!leader && !troop_index && !unit_type_is_phalanx(*t)) troop_index = i;
  }
  ASSERT_TRUE(leader_index && troop_index);

  const BattleMap map = map_new("field", 20, 20);
  Scenario s;
  s.game_kind = GameKind::Editor;
  s.home = {100, 0, 7};
  s.visitor = {100, 1, 3};
  const auto record = [&](std::uint16_t index, std::uint16_t hex, bool leader) {
    ScenarioUnit u;
    u.game_kind = GameKind::Editor;
    u.unit_type_index = index;
    u.hex = hex;
    u.facing = 3;
    u.movement_allowance = 6;
    if (leader) {
      u.payload = LeaderPayload{3, 2, 5, 0};
      u.group = 1;
    }
    s.units.push_back(u);
  };
  record(*troop_index, 10, false);           // below the hex-number base: no unit
  record(*leader_index, 1000 + 505, true);   // (5, 5)
  record(*troop_index, 1000 + 605, false);   // (6, 5)
  record(*troop_index, 1000 + 1505, false);  // far away

  bool some = false;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    const auto preview = game_first_command_preview(s, map, seed);
    if (preview.empty()) continue;
    some = true;
    EXPECT_EQ(preview, (std::vector<std::size_t>{2}));
  }
  EXPECT_TRUE(some);
  EXPECT_TRUE(game_first_command_preview(Scenario{}, map, 1).empty());
}

}  // namespace
}  // namespace tolvaran
