#include "game/command_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "formats/unit_types.h"
#include "game/hex_grid.h"
#include "game/hex_search.h"
#include "game/movement.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"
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

// The search written plainly, over every unit of the battle and a map of
// costs, and the command built from it: the windowed search must match it
// hex for hex, near the map's edges and with ranges that reach past them.
std::map<Hex, std::int32_t> reference_range(const Battle& battle, const BattleMap& map, UnitIndex leader) {
  std::map<Hex, std::int32_t> best;
  const Unit& l = battle.units[leader];
  const std::int64_t range = l.is_leader ? l.command_range : 0;
  const Hex start = l.hex();
  best[start] = 0;
  if (!hex_on_map(map, start)) return best;
  const auto covered = [&](Hex h, bool own) {
    return find_unit_covering(battle, h, CoverStatus::OnMap,
                              [&](UnitIndex i) { return (battle.units[i].army == l.army) == own; })
        .has_value();
  };
  const auto level = [&](Hex h) {
    return std::max<std::int32_t>(map.terrain[static_cast<std::size_t>(h.col) + static_cast<std::size_t>(h.row) * map.width], 1);
  };
  HexSearchQueue queue;
  queue.push({0, start});
  while (const auto entry = hex_search_next(queue, best)) {
    const Hex x = entry->hex;
    if (x != start && !covered(x, true) && in_enemy_zoc(battle, map, l.army, x)) continue;
    for (int s = 0; s < 6; ++s) {
      const auto t = hex_neighbour(x, s);
      if (!t || !hex_on_map(map, *t)) continue;
      const auto side = map_features_at_side(map, x.col, x.row, s);
      if (std::find(side.begin(), side.end(), feature::kSideClosed) != side.end()) continue;
      const std::int32_t diff = std::abs(level(x) - level(*t));
      const std::int64_t n = entry->cost + 1 + diff;
      if (diff > 1 || n > range || covered(*t, false)) continue;
      const auto it = best.find(*t);
      if (it != best.end() && it->second <= n) continue;
      best[*t] = static_cast<std::int32_t>(n);
      queue.push({n, *t});
    }
  }
  return best;
}

Units reference_command(const Battle& battle, const BattleMap& map, UnitIndex leader) {
  const auto in = [](const Unit& u, const std::map<Hex, std::int32_t>& range) {
    const auto second = unit_second_hex(u);
    return range.contains(u.hex()) || (second && range.contains(*second));
  };
  const Unit& l = battle.units[leader];
  const auto range = reference_range(battle, map, leader);
  Units result;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& u = battle.units[i];
    if (u.is_leader || !status_on_map(u.status) || u.army != l.army) continue;
    bool commanded = in(u, range);
    for (UnitIndex m = 0; m < battle.units.size() && !commanded; ++m) {
      const Unit& sub = battle.units[m];
      if (m == leader || !sub.is_leader || !status_on_map(sub.status) || sub.army != l.army) continue;
      commanded = sub.group == u.group && in(sub, range) && in(u, reference_range(battle, map, m));
    }
    if (commanded) result.push_back(i);
  }
  return result;
}

TEST(CommandRange, MatchesThePlainSearch) {
  int reached_edge = 0;
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    Field f = test::random_field(seed, seed % 3 == 0 ? 6 : 14);
    for (UnitIndex l = 0; l < f.battle.units.size(); ++l) {
      if (!f.unit(l).is_leader) continue;
      f.unit(l).command_range = static_cast<std::uint16_t>((seed + l) % 10);
    }
    for (UnitIndex l = 0; l < f.battle.units.size(); ++l) {
      const auto expected = reference_range(f.battle, f.map, l);
      ASSERT_EQ(command_range_search(f.battle, f.map, l), expected) << "seed " << seed << " unit " << l;
      ASSERT_EQ(leader_command_units(f.battle, f.map, l),
                f.unit(l).is_leader ? reference_command(f.battle, f.map, l) : Units{})
          << "seed " << seed << " unit " << l;
      reached_edge += std::any_of(expected.begin(), expected.end(), [&](const auto& e) {
        return e.first.col == 0 || e.first.row == 0 || e.first.col + 1 == static_cast<std::int32_t>(f.map.width);
      });
    }
  }
  EXPECT_GT(reached_edge, 20);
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
    const UnitIndex leader = add_leader(1, 1, 0, 2, 6);
    game.battle = battle;
    game.game_kind = 1;
    game.command_list = {legion, triarii};
    game.activation.leaders = {leader};
    game.activation.active = 0;
  }
};

TEST(CommandedUnits, NoneWithoutAnActiveLeader) {
  TriariiField f;
  f.game.triarii_rule = false;  // nobody held back
  EXPECT_EQ(game_commanded_units(f.game), (Units{1, 0}));
  // The list stays behind when the activation ends; it commands nobody then.
  f.game.activation.active.reset();
  EXPECT_TRUE(game_commanded_units(f.game).empty());
  f.game.activation.active = 3;  // past the leaders
  EXPECT_TRUE(game_commanded_units(f.game).empty());
}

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
