// The test kit's chosen draws must really give those draws, or every test
// built on them proves nothing.

#include <gtest/gtest.h>

#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

TEST(TestkitRng, ForcedDrawsComeOut) {
  for (std::uint32_t v : {0u, 1u, 5u, 99u, 32767u}) {
    for (std::uint32_t upper : {0u, 0x12345678u}) {
      GameRng r = testkit::rng_before_short(v, upper);
      EXPECT_EQ(rng_draw_short(r), v);
      EXPECT_EQ(r.state >> 32, upper);
    }
  }
  for (std::uint32_t v : {0u, 7u, 0x7FFFFFFFu}) {
    GameRng r = testkit::rng_before_long(v);
    EXPECT_EQ(rng_draw_long(r), v);
  }
  // Each wish reads as (long draw?, modulus, wanted remainder); the draws below must come in the
  // same order as the wishes.
  const testkit::DrawWish wishes[] = {{true, 10, 3}, {false, 100, 42}, {true, 7, 6}};
  auto r = testkit::rng_for_draws(wishes);
  // The kit may find no state for the wishes, so stop before dereferencing.
  ASSERT_TRUE(r);
  EXPECT_EQ(rng_draw_long(*r) % 10, 3u);
  EXPECT_EQ(rng_draw_short(*r) % 100, 42u);
  EXPECT_EQ(rng_draw_long(*r) % 7, 6u);
}

TEST(TestkitBattle, BuilderPlacesTerrainFeaturesAndUnits) {
  testkit::BattleBuilder b(8, 6, GameKind::Ilvret);
  b.terrain({2, 3}, 4).hex_feature({2, 3}, 1).side_feature({2, 3}, 2, 6).side(1, 9, 55);
  const UnitIndex i = b.add(testkit::make_unit(134, {2, 3}, 4, 9));
  const Game g = b.build();
  // Terrain is stored row-major: hex (2,3) on a width of 8 is index 2 + 3 * 8 = 26.
  EXPECT_EQ(g.map.terrain[2 + 3 * 8], 4);
  EXPECT_EQ(std::vector<std::uint16_t>(map_features_at_hex(g.map, 2, 3).begin(),
                                       map_features_at_hex(g.map, 2, 3).end()),
            std::vector<std::uint16_t>{1});
  EXPECT_EQ(map_features_at_side(g.map, 2, 3, 2).size(), 1u);
  EXPECT_EQ(g.sides[1], (SideInfo{9, 55}));
  EXPECT_EQ(g.battle.units[i].hex(), (Hex{2, 3}));
  // Building an Ilvret battle gives game kind 2, feature costs and long activation draws.
  EXPECT_EQ(g.game_kind, 2);
  EXPECT_EQ(g.map.feature_costs, 1);
  EXPECT_TRUE(g.activation.long_draws);
}

}  // namespace
}  // namespace tolvaran
