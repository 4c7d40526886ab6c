#include "game/deployment.h"

#include <gtest/gtest.h>

#include <limits>

#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

namespace type = test::type;

// Home army 0 retreats west (edge 7), the visitors (army 1) east (edge 3).
struct DeployField : test::Field {
  Game game;
  DeployField() : Field(30, 20) {}
  UnitIndex put(std::size_t unit_type, std::int32_t col, std::int32_t row, std::uint8_t army,
                UnitStatus status = UnitStatus::InPlay) {
    const UnitIndex i = add(unit_type, col, row, 3, army, status);
    unit(i).retreat_edge = army == 0 ? 7 : 3;
    return i;
  }
  Game& sync() {
    game.battle = battle;
    game.map = map;
    game.sides[0].army_nation = 0;
    game.sides[1].army_nation = 1;
    return game;
  }
};

TEST(DeploymentLimit, HalfwayBetweenTheNearestUnits) {
  DeployField f;
  f.put(type::kFoot, 4, 3, 0);
  f.put(type::kFoot, 10, 8, 0);
  f.put(type::kFoot, 20, 8, 0, UnitStatus::NotArrived);  // not on the map
  f.put(type::kFoot, 15, 3, 1);
  f.put(type::kFoot, 18, 5, 1);
  EXPECT_EQ(game_deployment_limit(f.sync()), (DeploymentLimit{0, 12}));

  // The visitors listed first as side 0 give the same line.
  std::swap(f.game.sides[0], f.game.sides[1]);
  EXPECT_EQ(game_deployment_limit(f.game), (DeploymentLimit{0, 12}));

  // Too close: no deployment.
  for (std::int32_t col : {11, 10, 9}) {
    f.battle.units[3].col = col;
    EXPECT_EQ(game_deployment_limit(f.sync()), std::nullopt) << col;
  }
  // An army without units on the map: none.
  f.battle.units[3].col = 15;
  f.battle.units[3].status = UnitStatus::Eliminated;
  f.battle.units[4].status = UnitStatus::Routed;
  EXPECT_EQ(game_deployment_limit(f.sync()), (DeploymentLimit{0, 14}));
  f.battle.units[4].status = UnitStatus::Eliminated;
  EXPECT_EQ(game_deployment_limit(f.sync()), std::nullopt);
}

TEST(DeploymentLimit, RowsWhenASideRetreatsNorth) {
  DeployField f;
  const UnitIndex a = f.put(type::kFoot, 4, 2, 0);
  const UnitIndex b = f.put(type::kFoot, 4, 12, 1);
  f.unit(a).retreat_edge = 1;
  f.unit(b).retreat_edge = 5;
  EXPECT_EQ(game_deployment_limit(f.sync()), (DeploymentLimit{1, 7}));
  // The home side retreating south is the high side; the visitors' north
  // edge still chooses rows.
  f.unit(a).retreat_edge = 5;
  f.unit(a).row = 12;
  f.unit(b).retreat_edge = 1;
  f.unit(b).row = 2;
  EXPECT_EQ(game_deployment_limit(f.sync()), (DeploymentLimit{1, 7}));
}

TEST(Deploy, EachSideOfTheLine) {
  DeployField f;
  const UnitIndex west = f.put(type::kFoot, 4, 3, 0);
  const UnitIndex east = f.put(type::kFoot, 20, 3, 1);
  Game& g = f.sync();
  EXPECT_FALSE(game_deploy_allowed(g, west, 5, 5));  // no deployment phase
  g.deployment_limit = DeploymentLimit{0, 12};
  EXPECT_TRUE(game_deploy_allowed(g, west, 11, 5));
  EXPECT_FALSE(game_deploy_allowed(g, west, 12, 5));
  EXPECT_TRUE(game_can_deploy_at(g, west, 11, 5));
  EXPECT_FALSE(game_can_deploy_at(g, west, 12, 5));
  EXPECT_FALSE(game_deploy_allowed(g, west, 13, 5));
  EXPECT_TRUE(game_deploy_allowed(g, east, 13, 5));
  EXPECT_FALSE(game_deploy_allowed(g, east, 12, 5));
  EXPECT_TRUE(game_deploy_allowed(g, west, 4, 3));  // its own hex
  // North and south edges compare rows, whatever the axis.
  g.battle.units[west].retreat_edge = 1;
  EXPECT_TRUE(game_deploy_allowed(g, west, 20, 11));
  EXPECT_FALSE(game_deploy_allowed(g, west, 2, 12));
  g.battle.units[west].retreat_edge = 5;
  EXPECT_TRUE(game_deploy_allowed(g, west, 2, 13));
}

TEST(Deploy, HexesMustBeOnTheMapClearAndFree) {
  DeployField f;
  const UnitIndex u = f.put(type::kFoot, 4, 3, 0);
  const UnitIndex phalanx = f.put(type::kPhalanx, 4, 8, 0);  // facing 3: second hex south
  f.put(type::kFoot, 6, 6, 1, UnitStatus::Routed);
  f.put(type::kFoot, 7, 6, 0, UnitStatus::NotArrived);
  f.centre(2, 2, {13});
  f.centre(2, 4, {15});
  f.put(type::kFoot, 25, 3, 1);
  Game& g = f.sync();
  g.deployment_limit = DeploymentLimit{0, 12};
  EXPECT_FALSE(game_deploy_allowed(g, u, 6, 6));  // a routed enemy
  EXPECT_TRUE(game_deploy_allowed(g, u, 7, 6));   // not yet arrived
  EXPECT_FALSE(game_deploy_allowed(g, u, 2, 2));
  EXPECT_FALSE(game_deploy_allowed(g, u, 2, 4));
  EXPECT_FALSE(game_deploy_allowed(g, phalanx, 6, 5));   // second hex on the routed unit
  EXPECT_FALSE(game_deploy_allowed(g, phalanx, 3, 19));  // second hex off the map
  EXPECT_TRUE(game_deploy_allowed(g, phalanx, 3, 18));
  EXPECT_TRUE(game_deploy_allowed(g, phalanx, 4, 7));  // overlapping its own present hexes
  g.battle.units[phalanx].facing = 5;
  EXPECT_FALSE(game_deploy_allowed(g, phalanx, 3, 10));
  // Coordinates from outside: far off the map in every direction.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  g.battle.units[phalanx].facing = 3;
  for (auto [c, r] : {std::pair{-1, 5}, {kMin, kMax}, {kMin, kMin}, {3, kMax}, {11, -1}}) {
    EXPECT_FALSE(game_deploy_allowed(g, phalanx, c, r));
    EXPECT_FALSE(game_deploy_allowed(g, u, c, r));
  }
  EXPECT_FALSE(game_deploy_allowed(g, 99, 5, 5));
}

TEST(Deploy, PlacingMovesOnlyTheHex) {
  DeployField f;
  const UnitIndex u = f.put(type::kFoot, 4, 3, 0);
  f.put(type::kFoot, 20, 3, 1);
  Game& g = f.sync();
  g.deployment_limit = DeploymentLimit{0, 12};
  const Game before = g;
  EXPECT_FALSE(game_deploy_unit(g, u, 14, 3));
  EXPECT_EQ(g, before);
  EXPECT_TRUE(game_deploy_unit(g, u, 9, 9));
  Unit expected = before.battle.units[u];
  expected.col = 9;
  expected.row = 9;
  EXPECT_EQ(g.battle.units[u], expected);
  EXPECT_TRUE(g.events.empty());
}

}  // namespace
}  // namespace tolvaran
