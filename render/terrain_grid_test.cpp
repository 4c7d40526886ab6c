#include "render/terrain_grid.h"

#include <set>

#include <gtest/gtest.h>

#include "testkit/render/terrain_art.h"

namespace tolvaran {
namespace {

using testkit::set_height;
using testkit::terrain_map;
using testkit::terrain_view;

// Every painted position shows a map hex, and every hex the picture shows
// (all but the last row of odd map columns) is painted exactly once, in both
// views of even- and odd-width maps.
TEST(TerrainGrid, PaintedPositionsShowEachHexOnce) {
  for (const std::uint64_t width : {4u, 5u}) {
    for (const bool turned : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "width " << width << " turned " << turned);
      const BattleMap map = terrain_map(width, 3);
      const auto grid = TerrainGrid::make(map, terrain_view(map, 2, turned));
      ASSERT_TRUE(grid);
      std::set<std::pair<std::uint64_t, std::uint64_t>> shown;
      for (const ViewPos v : grid->painted_positions()) {
        EXPECT_FALSE(grid->unpainted(v));
        const auto hex = grid->hex(v);
        ASSERT_TRUE(hex);
        EXPECT_TRUE(shown.insert({hex->col, hex->row}).second);
        // The picture's parity is the map column's.
        EXPECT_EQ(grid->even(v.p), hex->col % 2 == 0);
      }
      EXPECT_EQ(shown.size(), width * 3 - width / 2);
    }
  }
}

// In the turned view, q = 0 of a column showing an odd map column shows no
// hex; a neighbour there is off the map, never a wrapped-around row.
TEST(TerrainGrid, TurnedViewGapIsOffTheMap) {
  BattleMap map = terrain_map(4, 3, 1);
  const auto grid = TerrainGrid::make(map, terrain_view(map, 2, true));
  ASSERT_TRUE(grid);
  // View column 2 shows map column 1 (odd).
  EXPECT_FALSE(grid->in_view({2, 0}));
  EXPECT_FALSE(grid->height({2, 0}));
  EXPECT_TRUE(grid->centre_codes({2, 0}).empty());
  EXPECT_EQ(grid->hex({2, 1}), (MapHex{1, 0}));

  // View (1, 0) shows map (2, 0), an even column: its upper-left and
  // lower-left neighbours are the gaps of view columns 0 and 2. With its
  // upper-right neighbour lower, the gap must not count as a lower
  // upper-left neighbour (which would drop the mask).
  set_height(map, 2, 0, 2);
  const auto raised = TerrainGrid::make(map, terrain_view(map, 2, true));
  EXPECT_EQ(raised->neighbour({1, 0}, ViewNeighbour::UpperLeft), (ViewPos{0, 0}));
  EXPECT_EQ(hex_grid_image_index(*raised, {1, 0}), (HexGridImageIndex{true, 0}));
}

TEST(TerrainGrid, RefusesMapsThatDoNotMatchTheView) {
  BattleMap map = terrain_map(4, 3);
  EXPECT_FALSE(TerrainGrid::make(map, BattlefieldView{4, 4, 0, 0}));
  map.terrain.pop_back();
  EXPECT_FALSE(TerrainGrid::make(map, BattlefieldView{4, 3, 0, 0}));
  EXPECT_EQ(hex_grid_image_index(map, BattlefieldView{4, 3, 0, 0}, 1, 1), (HexGridImageIndex{true, 0}));
}

// The mask of a hex at view (2, 1) (an even column in the normal view) of a
// 5 x 4 map whose hexes are all at height 2, with some neighbours changed.
TEST(HexGridImageIndex, MaskByNeighbourHeights) {
  struct Case {
    const char* what;
    std::vector<std::pair<ViewPos, std::uint8_t>> heights;
    HexGridImageIndex expected;
  } cases[] = {
      {"flat", {}, {true, 0}},
      {"left one higher", {{{2, 0}, 3}}, {true, 1}},
      {"upper-left one higher", {{{1, 1}, 3}}, {true, 2}},
      {"upper-right one higher", {{{1, 2}, 3}}, {true, 4}},
      {"right one higher", {{{2, 2}, 3}}, {true, 8}},
      {"two higher counts for nothing", {{{2, 0}, 4}, {{2, 2}, 4}}, {true, 0}},
      {"all four", {{{2, 0}, 3}, {{1, 1}, 3}, {{1, 2}, 3}, {{2, 2}, 3}}, {true, 15}},
      {"both upper lower", {{{1, 1}, 1}, {{1, 2}, 0}}, {false, 0}},
      {"both upper lower, left higher", {{{1, 1}, 1}, {{1, 2}, 0}, {{2, 0}, 3}}, {true, 1}},
      {"one upper lower", {{{1, 1}, 1}}, {true, 0}},
      {"lower neighbours do not count", {{{3, 1}, 0}, {{3, 2}, 0}}, {true, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BattleMap map = terrain_map(5, 4, 2);
    const BattlefieldView view = terrain_view(map, 2, false);
    for (const auto& [v, h] : c.heights) {
      const auto hex = view_to_map(view, static_cast<std::uint64_t>(v.p), static_cast<std::uint64_t>(v.q));
      ASSERT_TRUE(hex);
      set_height(map, hex->col, hex->row, h);
    }
    EXPECT_EQ(hex_grid_image_index(map, view, 2, 1), c.expected);
  }
}

TEST(HexGridImageIndex, MissingUpperNeighboursKeepTheMask) {
  // View column 0 has no upper neighbours: both "lower" tests fail.
  const BattleMap map = terrain_map(3, 3, 2);
  EXPECT_EQ(hex_grid_image_index(map, terrain_view(map, 2, false), 0, 1), (HexGridImageIndex{true, 0}));
}

TEST(ArtAccess, EmptyListsAndIndexesBeyondDrawNothing) {
  const std::vector<Canvas> none;
  const std::vector<Canvas> two = {*canvas_new(1, 1, 5), *canvas_new(1, 1, 6)};
  EXPECT_EQ(art_at(none, 0), nullptr);
  EXPECT_EQ(art_at_clamped(none, 0), nullptr);
  EXPECT_EQ(art_at(two, 2), nullptr);
  EXPECT_EQ(art_at_clamped(two, 9), &two[1]);

  Canvas canvas = *canvas_new(2, 2, 9);
  blit_art(canvas, none, 0, 0, 0);
  blit_art(canvas, two, 2, 0, 0);
  EXPECT_EQ(canvas, *canvas_new(2, 2, 9));
  blit_art(canvas, two, 1, 1, 1);
  EXPECT_EQ(canvas.pixels[3], 6);

  const std::vector<std::vector<Canvas>> no_strips;
  EXPECT_EQ(strip_list(no_strips, 0, 0), nullptr);
}

}  // namespace
}  // namespace tolvaran
