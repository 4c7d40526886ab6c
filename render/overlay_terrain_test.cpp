#include "render/overlay_terrain.h"

#include <set>

#include <gtest/gtest.h>

#include "testkit/render/terrain_art.h"

namespace tolvaran {
namespace {

using testkit::add_centre_code;
using testkit::add_side_code;
using testkit::ArtColours;
using testkit::set_height;
using testkit::strip_test_art;
using testkit::terrain_map;
using testkit::terrain_view;
using testkit::tile_origin_at;

MapHex hex_at(const BattleMap& map, ViewPos v) {
  return *view_to_map(terrain_view(map), static_cast<std::uint64_t>(v.p), static_cast<std::uint64_t>(v.q));
}

Canvas paint(const BattleMap& map, const TerrainStripArt& art, std::uint32_t seed = 1) {
  auto canvas = paint_terrain_vorland(map, art, terrain_view(map), 0, seed);
  EXPECT_TRUE(canvas) << canvas.error().text();
  return canvas ? std::move(*canvas) : Canvas{};
}

// Road pairs of a road hex on a 5 x 5 map with road neighbours as given.
TEST(RoadPairs, PairsByRoadNeighbours) {
  struct Case {
    const char* what;
    ViewPos hex;
    std::vector<ViewNeighbour> roads;
    RoadPairs pairs;
    std::array<int, 3> pieces;  // -1: no piece
  } cases[] = {
      {"straight",
       {2, 2},
       {ViewNeighbour::Left, ViewNeighbour::Right},
       {{18, 2, 16}, {2, 1, 1}},
       {4, -1, -1}},
      {"one neighbour, all on the map",
       {2, 2},
       {ViewNeighbour::Right},
       {{16, 16, 0}, {1, 1, 0}},
       {-1, -1, -1}},
      // At q = 0 of an even column the missing left neighbour completes the
      // first pair.
      {"one neighbour at the edge", {2, 0}, {ViewNeighbour::Right}, {{18, 16, 0}, {2, 1, 0}}, {4, -1, -1}},
      {"T-junction",
       {2, 2},
       {ViewNeighbour::Left, ViewNeighbour::Right, ViewNeighbour::UpperLeft},
       {{18, 3, 17}, {2, 2, 2}},
       {4, -1, 2}},
      // Four road neighbours fill the three pairs in sweep order; the last
      // one finds no room.
      {"four neighbours",
       {2, 2},
       {ViewNeighbour::UpperLeft, ViewNeighbour::LowerRight, ViewNeighbour::LowerLeft,
        ViewNeighbour::UpperRight},
       {{33, 5, 36}, {2, 2, 2}},
       {-1, 0, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BattleMap map = terrain_map(5, 5, 1);
    const auto grid = TerrainGrid::make(map, terrain_view(map));
    const MapHex own = hex_at(map, c.hex);
    add_centre_code(map, own.col, own.row, 12);
    for (const ViewNeighbour n : c.roads) {
      const MapHex hex = *grid->hex(grid->neighbour(c.hex, n));
      add_centre_code(map, hex.col, hex.row, 12);
    }
    const RoadPairs pairs = road_pairs(*grid, c.hex);
    EXPECT_EQ(pairs, c.pairs);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto piece = road_piece_image(pairs.bits[i]);
      EXPECT_EQ(piece ? int{*piece} : -1, c.pieces[i]) << "pair " << i + 1;
    }
  }
  // A hex without a road has no pairs.
  const BattleMap plain = terrain_map(5, 5, 1);
  EXPECT_EQ(road_pairs(*TerrainGrid::make(plain, terrain_view(plain)), {2, 2}), RoadPairs{});
}

TEST(RoadPairs, PieceImages) {
  struct Case {
    std::uint16_t pair;
    int piece;
  } cases[] = {
      {RoadUpperLeft | RoadLowerLeft, 0},
      {RoadUpperLeft | RoadLowerRight, 1},
      {RoadUpperLeft | RoadRight, 2},
      {RoadLeft | RoadLowerRight, 3},
      {RoadLeft | RoadRight, 4},
      {RoadLeft | RoadUpperRight, 5},
      {RoadLowerLeft | RoadRight, 6},
      {RoadLowerLeft | RoadUpperRight, 7},
      {RoadLowerRight | RoadUpperRight, 9},
      {0, -1},
      {RoadRight, -1},
      {RoadUpperLeft | RoadLeft, -1},
      {RoadRight | RoadUpperRight, -1},
      {RoadLeft | RoadRight | RoadUpperLeft, -1},
  };
  for (const auto& c : cases) {
    const auto piece = road_piece_image(c.pair);
    EXPECT_EQ(piece ? int{*piece} : -1, c.piece) << c.pair;
  }
}

// A road along the whole first view column (q = 0 .. 2 of a 5 x 3 map). On
// land each hex draws piece 4 with one of its three road images; over water
// a bridge, and no draw is spent on it.
TEST(PaintOverlayTerrain, RoadsAndBridges) {
  for (const bool water : {false, true}) {
    SCOPED_TRACE(water ? "water" : "land");
    ArtColours colours;
    TerrainStripArt art = strip_test_art(colours, 2, 2, true);
    BattleMap map = terrain_map(5, 3, 1);
    BattleMap without_road = map;
    for (std::int64_t q = 0; q < 3; ++q) {
      const MapHex hex = hex_at(map, {0, q});
      add_centre_code(map, hex.col, hex.row, 12);
      if (water) {
        set_height(map, hex.col, hex.row, 0);
        set_height(without_road, hex.col, hex.row, 0);
      }
    }
    const Canvas canvas = paint(map, art);
    for (std::int64_t q = 0; q < 3; ++q) {
      const PixelPoint o = tile_origin_at(map, terrain_view(map), {0, q});
      // Frames are anchored at (1, 1): drawn from one pixel up and left.
      const std::string label = colours.label_at(canvas, o.x - 1, o.y - 1);
      if (water) {
        EXPECT_EQ(label, "bridges[4]") << q;
      } else {
        EXPECT_TRUE(label == "roads[12]" || label == "roads[13]" || label == "roads[14]")
            << q << " " << label;
      }
    }
    if (water) {
      art.overlay->at(static_cast<std::size_t>(OverlayList::Bridges)).clear();
      EXPECT_EQ(paint(map, art), paint(without_road, art));
    }
  }
}

// Road ramps up to a road one level higher.
TEST(PaintOverlayTerrain, RoadRamps) {
  struct Case {
    ViewNeighbour uphill;
    std::uint8_t uphill_height;
    bool uphill_road;
    std::string at_origin;
  } cases[] = {
      {ViewNeighbour::UpperLeft, 2, true, "roadfix[0]"},
      {ViewNeighbour::UpperRight, 2, true, "roadfix[1]"},
      {ViewNeighbour::UpperLeft, 3, true, ""},
      {ViewNeighbour::UpperLeft, 2, false, ""},
  };
  for (const auto& c : cases) {
    ArtColours colours;
    const TerrainStripArt art = strip_test_art(colours, 2, 3, true);
    BattleMap map = terrain_map(5, 5, 1);
    const auto grid = TerrainGrid::make(map, terrain_view(map));
    const MapHex own = hex_at(map, {2, 2});
    const MapHex up = *grid->hex(grid->neighbour({2, 2}, c.uphill));
    add_centre_code(map, own.col, own.row, 12);
    if (c.uphill_road) add_centre_code(map, up.col, up.row, 12);
    set_height(map, up.col, up.row, c.uphill_height);
    const Canvas canvas = paint(map, art);
    const PixelPoint o = tile_origin_at(map, terrain_view(map), {2, 2});
    const std::string label = colours.label_at(canvas, o.x - 1, o.y - 1);
    EXPECT_EQ(label.rfind("roadfix", 0) == 0 ? label : "", c.at_origin);
  }
}

// A river through corner 0 (upper) of one hex meets a river through corner 3
// (lower) of its upper-left neighbour at a shared vertex: neither draws its
// river end there.
TEST(PaintOverlayTerrain, SharedRiverEndsAreNotDrawn) {
  ArtColours colours;
  TerrainStripArt art = strip_test_art(colours, 2, 2, true);
  // River ends drawn beside the rivers, which would cover them otherwise.
  for (SpriteFrame& end : art.overlay->at(static_cast<std::size_t>(OverlayList::MinorRiverEnds))) {
    end.anchor_x = -4;
  }
  BattleMap map = terrain_map(5, 4, 1);
  // Map hex (2, 1) sits at view (2, 2); its upper-left neighbour is (1, 1).
  add_side_code(map, 2, 1, 4, 6);  // also side 1 of (1, 1)
  add_side_code(map, 2, 1, 5, 6);
  add_side_code(map, 1, 1, 2, 6);
  const Canvas canvas = paint(map, art);
  // (2, 1) keeps the end of corner 0 toward its upper-right (image 2) and
  // (1, 1) that of corner 3 toward its left (image 8).
  EXPECT_EQ(colours.labels_drawn(canvas, {"ends"}), (std::set<std::string>{"ends[2]", "ends[8]"}));
  const auto rivers = colours.labels_drawn(canvas, {"rivers"});
  ASSERT_EQ(rivers.size(), 2u);
  for (const auto& r : rivers) {
    EXPECT_TRUE(r == "rivers[0]" || r == "rivers[1]" || r == "rivers[2]" || r == "rivers[9]" ||
                r == "rivers[10]" || r == "rivers[11]")
        << r;
  }
}

// Berm lines where the hex holds code 4 and on map hexes 2836 and 2838;
// ditches elsewhere.
TEST(PaintOverlayTerrain, BermAndDitchLines) {
  ArtColours colours;
  const TerrainStripArt art = strip_test_art(colours, 2, 2, true);
  BattleMap map = terrain_map(30, 40, 1);
  struct Case {
    std::uint64_t col, row;
    bool berm_code;
    std::string line;
  } cases[] = {
      {28, 36, false, "birm[0]"}, {28, 37, false, "ditch[0]"}, {28, 38, false, "birm[0]"},
      {5, 10, true, "birm[0]"},   {5, 11, false, "ditch[0]"},
  };
  for (const auto& c : cases) {
    add_side_code(map, c.col, c.row, 4, 10);
    add_side_code(map, c.col, c.row, 5, 10);
    if (c.berm_code) add_centre_code(map, c.col, c.row, 4);
  }
  const Canvas canvas = paint(map, art);
  for (const auto& c : cases) {
    const auto v = map_to_view(terrain_view(map), c.col, c.row);
    const PixelPoint o = tile_origin_at(map, terrain_view(map),
                                        {static_cast<std::int64_t>(v->p), static_cast<std::int64_t>(v->q)});
    EXPECT_EQ(colours.label_at(canvas, o.x - 1, o.y - 1), c.line) << c.col * 100 + c.row;
  }
}

TEST(PaintOverlayTerrain, MarshDrawnAtItsAnchor) {
  ArtColours colours;
  const TerrainStripArt art = strip_test_art(colours, 2, 2, true);
  BattleMap map = terrain_map(5, 5, 1);
  const MapHex hex = hex_at(map, {2, 2});
  add_centre_code(map, hex.col, hex.row, 3);
  const Canvas canvas = paint(map, art);
  const PixelPoint o = tile_origin_at(map, terrain_view(map), {2, 2});
  EXPECT_EQ(colours.label_at(canvas, o.x - 1, o.y - 1).substr(0, 6), "marsh[");
  EXPECT_EQ(colours.label_at(canvas, o.x, o.y).substr(0, 6), "marsh[");
  EXPECT_EQ(colours.label_at(canvas, o.x + 1, o.y + 1).substr(0, 5), "strip");
}

}  // namespace
}  // namespace tolvaran
