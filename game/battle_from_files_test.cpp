// A battle built the way the program builds one: from the bytes of a SCN file
// and a MAP file, through the readers, into the rules.
#include <gtest/gtest.h>

#include "formats/map.h"
#include "formats/scenario.h"
#include "game/activation.h"
#include "game/game.h"
#include "game/movement.h"
#include "testkit/map_builder.h"
#include "testkit/scenario_builder.h"

namespace tolvaran {
namespace {

using testkit::MapBuilder;
using testkit::ScnBuilder;
using testkit::ScnLayout;
using testkit::ScnUnitRecord;

std::uint16_t hex_number(int col, int row) { return static_cast<std::uint16_t>(1000 + col * 100 + row); }

struct Files {
  std::vector<std::uint8_t> scn, map;
};

Files small_battle() {
  MapBuilder m;
  m.size(10, 8);
  m.terrain.assign(80, 1);
  m.terrain[5 + 3 * 10] = 2;  // a hill in the middle
  ScnBuilder s;
  s.layout = ScnLayout::Talvorian;
  // Nation 2 is the first game's Macedonians, nation 1 the Persians.
  s.home_nation = 2;
  s.visitor_nation = 1;
  auto leader = [](const char* name, std::uint8_t nation, int col, int row, std::uint16_t group) {
    ScnUnitRecord u;
    u.kind = 0;
    u.name = name;
    u.nation = nation;
    u.hex = hex_number(col, row);
    u.group = group;
    return u;
  };
  auto troop = [](std::uint8_t kind, std::uint8_t nation, int col, int row, std::uint16_t group) {
    ScnUnitRecord u;
    u.kind = kind;
    u.name = "Troop";
    u.nation = nation;
    u.hex = hex_number(col, row);
    u.group = group;
    return u;
  };
  s.unit(leader("Home Leader", 2, 1, 3, 1))
      .unit(troop(3, 2, 2, 3, 1))
      .unit(troop(9, 2, 2, 4, 1))
      .unit(leader("Other Leader", 1, 8, 3, 2))
      .unit(troop(3, 1, 7, 3, 2))
      .unit(troop(9, 1, 7, 4, 2))
      .unit(troop(3, 1, 30, 3, 2));  // off the map: no unit, index still counted
  return {s.build(), m.build()};
}

TEST(BattleFromFiles, ReadersFeedTheRules) {
  const Files files = small_battle();
  auto map = map_read(files.map);
  ASSERT_TRUE(map) << map.error().text();
  auto scenario = scenario_read(files.scn);
  ASSERT_TRUE(scenario) << scenario.error().text();

  Game game = game_new(*scenario, *map, 1);
  ASSERT_EQ(game.battle.units.size(), 6u);
  EXPECT_EQ(game.battle.units[4].hex(), (Hex{7, 3}));
  EXPECT_EQ(game.battle.units[5].scenario_index, 5u);
  EXPECT_EQ(game.battle.units[2].hex(), (Hex{2, 4}));
  const std::size_t types[] = {4, 16, 9, 5, 26, 27};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(game.battle.units[i].unit_type, types[i]) << i;
    EXPECT_EQ(game.battle.units[i].status, UnitStatus::InPlay);
  }
  EXPECT_TRUE(game.battle.units[0].is_leader);
  EXPECT_FALSE(game.battle.units[1].is_leader);
  EXPECT_NE(game.battle.units[0].army, game.battle.units[3].army);

  // A troop can move, and not onto its neighbours' hexes.
  const MovementSearch reach = movement_search(game.battle, game.map, 1, 4);
  EXPECT_FALSE(reach.reached.empty());
  EXPECT_FALSE(reach.reached.contains(Hex{2, 4}));
}

TEST(BattleFromFiles, SameFilesSameBattle) {
  const Files files = small_battle();
  auto play = [&](Game game) {
    activation_turn_setup(game.activation, game.battle, game.rng);
    std::vector<std::optional<UnitIndex>> picks;
    for (int i = 0; i < 4; ++i)
      picks.push_back(activation_pick_leader(game.activation, game.battle, game.rng));
    return std::make_pair(game, picks);
  };
  const Game a = game_new(*scenario_read(files.scn), *map_read(files.map), 1);
  const Game b = game_new(*scenario_read(files.scn), *map_read(files.map), 1);
  ASSERT_EQ(a, b);
  const auto [after_a, picks_a] = play(a);
  const auto [after_b, picks_b] = play(b);
  EXPECT_EQ(picks_a, picks_b);
  EXPECT_EQ(after_a, after_b);
  // A copy taken before is untouched: copying is undo.
  EXPECT_EQ(a, b);
  EXPECT_NE(after_a.rng, a.rng);
}

}  // namespace
}  // namespace tolvaran
