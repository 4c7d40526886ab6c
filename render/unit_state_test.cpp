#include "render/unit_state.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

// A first-game record of kind 19, a type for every nation.
ScenarioUnit record_on(std::uint16_t hex) {
  ScenarioUnit u;
  u.name = "Test";
  u.game_kind = GameKind::Talvorian;
  u.kind = 19;
  u.nation = 2;
  u.facing = 4;
  u.hex = hex;
  return u;
}

TEST(UnitSpriteStateFromScenario, HexNumbersAndTypes) {
  const ScenarioMapExtent map{10, 10, 1000};
  const auto state = unit_sprite_state_from_scenario(map, record_on(1005), 7);
  ASSERT_TRUE(state);
  UnitSpriteState want;
  want.col = 0;
  want.row = 5;
  want.unit_type = 17;
  want.unit_index = 7;
  want.facing = 4;
  want.flag_kind = 2;
  EXPECT_EQ(*state, want);
  EXPECT_EQ(state->action, kUnitActionNone);
  EXPECT_EQ(state->moving, 0);

  struct Case {
    std::uint16_t hex;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> at;
  } cases[] = {
      {999, std::nullopt},  // below the base
      {1000, std::pair{0ull, 0ull}}, {1909, std::pair{9ull, 9ull}},
      {1910, std::nullopt},  // row 10 of a 10-row map
      {2000, std::nullopt},  // column 10
      {65535, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto s = unit_sprite_state_from_scenario(map, record_on(c.hex), 0);
    ASSERT_EQ(s.has_value(), c.at.has_value()) << c.hex;
    if (s) {
      EXPECT_EQ(std::pair(s->col, s->row), *c.at) << c.hex;
    }
  }

  // A battle map gives its size and hex numbering.
  BattleMap battle_map = map_new("Field", 3, 12);
  battle_map.hex_number_base = 500;
  EXPECT_EQ(unit_sprite_state_from_scenario(battle_map, record_on(711), 0)->row, 11u);
  EXPECT_EQ(unit_sprite_state_from_scenario(battle_map, record_on(811), 0), std::nullopt);  // column 3
  EXPECT_EQ(unit_sprite_state_from_scenario(battle_map, record_on(499), 0), std::nullopt);

  // A record whose type the catalogue does not know.
  ScenarioUnit unknown = record_on(1005);
  unknown.kind = 1;
  unknown.nation = 1;  // kind 1 exists only for the first nation group
  EXPECT_EQ(unit_sprite_state_from_scenario(map, unknown, 0), std::nullopt);
}

}  // namespace
}  // namespace tolvaran
