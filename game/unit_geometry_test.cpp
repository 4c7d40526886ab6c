/*
 * Checks the unit geometry functions on small battles from BattleBuilder: the hexes of one- and
 * two-hex units across facings, at the map edge and for an unknown index; missile range with and
 * without the Cannae penalty; and both occupancy tests across armies, leaders and unit statuses.
 */
#include "game/unit_geometry.h"

#include <gtest/gtest.h>

#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;
using Hexes = std::vector<Hex>;

TEST(UnitGeometry, PhalanxOccupiesTwoHexes) {
  BattleBuilder b(10, 10);
  const UnitIndex p = b.add(make_unit(17, {4, 5}, 3, 0));     // phalanx
  const UnitIndex q = b.add(make_unit(31, {6, 6}, 3, 0));     // hoplites of one hex
  const UnitIndex edge = b.add(make_unit(57, {0, 0}, 8, 0));  // second hex off the map
  const UnitIndex bad = b.add(make_unit(107, {4, 5}, 5, 0));  // no valid facing
  Game g = b.build();
  // Facing 3 gives code 5, and the phalanx's second hex is the next row down, (4, 6); facing 7
  // gives code 1 and the row above, (4, 4).
  EXPECT_EQ(unit_hexes(g.battle, p), (Hexes{{4, 5}, {4, 6}}));
  g.battle.units[p].facing = 7;
  EXPECT_EQ(unit_hexes(g.battle, p), (Hexes{{4, 5}, {4, 4}}));
  // After an about face the primary hex moves into the old second hex.
  g.battle.units[p].row = 4;
  // Moved to (4, 4) and turned to facing 3, the phalanx covers the same pair of hexes it covered
  // at (4, 5) facing 7, with primary and second swapped.
  g.battle.units[p].facing = 3;
  EXPECT_EQ(unit_hexes(g.battle, p), (Hexes{{4, 4}, {4, 5}}));
  EXPECT_EQ(unit_hexes(g.battle, q), (Hexes{{6, 6}}));
  // The off-map second hex (1, -1) is still listed.
  EXPECT_EQ(unit_hexes(g.battle, edge), (Hexes{{0, 0}, {1, -1}}));
  // Facing 5 gives code 7, and this unit gets no second hex, so only its primary hex is listed.
  EXPECT_EQ(unit_hexes(g.battle, bad), (Hexes{{4, 5}}));
  // Index 99 is past the four units, so the list is empty.
  EXPECT_EQ(unit_hexes(g.battle, 99), Hexes{});
}

TEST(UnitGeometry, MissileRangeWithTheCannaePenalty) {
  BattleBuilder b(10, 10);
  Unit slinger = make_unit(29, {1, 1}, 7, 0);
  slinger.missile_type = 3;
  const UnitIndex s = b.add(slinger);
  Unit leader = make_leader(4, {2, 2}, 7, 0, 2);
  leader.missile_type = 3;
  const UnitIndex l = b.add(leader);
  const UnitIndex none = b.add(make_unit(1, {3, 3}, 7, 0));
  Game g = b.build();
  // With no penalty the slinger has its type's full range, and a unit without a missile type has
  // range 0.
  EXPECT_EQ(unit_missile_range(g.battle, s), 2);
  EXPECT_EQ(unit_missile_range(g.battle, none), 0);
  g.battle.cannae_penalty = true;
  // The penalty is on and the slinger faces 7, so its range drops from 2 to 1; the leader facing 7
  // keeps 2.
  EXPECT_EQ(unit_missile_range(g.battle, s), 1);
  EXPECT_EQ(unit_missile_range(g.battle, l), 2);
  g.battle.units[s].facing = 8;
  // facing_penalised compares the raw facing with 6 and 7, so facing 8 carries no penalty.
  EXPECT_EQ(unit_missile_range(g.battle, s), 2);
  g.battle.units[s].facing = 6;
  EXPECT_EQ(unit_missile_range(g.battle, s), 1);
  // Index 42 is no unit, so the range is 0.
  EXPECT_EQ(unit_missile_range(g.battle, 42), 0);
}

TEST(UnitGeometry, OccupancyTests) {
  BattleBuilder b(10, 10);
  const UnitIndex mine = b.add(make_unit(1, {1, 1}, 3, 0));
  const UnitIndex phalanx = b.add(make_unit(17, {4, 5}, 3, 1));  // (4, 5) and (4, 6)
  const UnitIndex leader = b.add(make_leader(4, {2, 2}, 3, 1, 2));
  const UnitIndex friend_unit = b.add(make_unit(1, {3, 3}, 3, 0));
  Game g = b.build();
  const auto& units = g.battle.units;

  // The phalanx covers (4, 6) only through its second hex.
  EXPECT_TRUE(other_unit_covers_hex(units, mine, {4, 6}, phalanx));
  // A unit passed as its own exception never counts.
  EXPECT_FALSE(other_unit_covers_hex(units, phalanx, {4, 6}, phalanx));
  EXPECT_FALSE(other_unit_covers_hex(units, mine, {4, 7}, phalanx));
  EXPECT_FALSE(other_unit_covers_hex(units, mine, {4, 6}, 77));

  // The list holds the phalanx's second hex, the enemy leader's hex and the friendly unit's hex.
  const Hexes front{{4, 6}, {2, 2}, {3, 3}};
  // The phalanx's primary (4, 5) is not listed, but column 4 is, so the second hex (4, 6) is
  // checked and matches.
  EXPECT_TRUE(enemy_troop_in_hexes(units, mine, front, phalanx));
  EXPECT_FALSE(enemy_troop_in_hexes(units, mine, front, leader));       // a leader
  EXPECT_FALSE(enemy_troop_in_hexes(units, mine, front, friend_unit));  // same army
  // An out-of-range reference index answers false.
  EXPECT_FALSE(enemy_troop_in_hexes(units, 77, front, phalanx));

  // None of these statuses is on the map under CoverStatus::OnMap, so both tests ignore the
  // phalanx.
  for (UnitStatus s :
       {UnitStatus::Eliminated, UnitStatus::LeftMap, UnitStatus::NotArrived, UnitStatus::Pursuing}) {
    g.battle.units[phalanx].status = s;
    EXPECT_FALSE(other_unit_covers_hex(g.battle.units, mine, {4, 5}, phalanx));
    EXPECT_FALSE(enemy_troop_in_hexes(g.battle.units, mine, front, phalanx));
  }
  // A routed unit is still on the map and counts in both tests.
  g.battle.units[phalanx].status = UnitStatus::Routed;
  EXPECT_TRUE(other_unit_covers_hex(g.battle.units, mine, {4, 5}, phalanx));
  EXPECT_TRUE(enemy_troop_in_hexes(g.battle.units, mine, front, phalanx));
}

}  // namespace
}  // namespace tolvaran
