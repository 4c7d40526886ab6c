#include "render/terrain.h"

#include <set>

#include <gtest/gtest.h>

#include "render/terrain_grid.h"
#include "testkit/render/terrain_art.h"

namespace tolvaran {
namespace {

using testkit::add_centre_code;
using testkit::add_side_code;
using testkit::ArtColours;
using testkit::river_land_test_art;
using testkit::set_height;
using testkit::terrain_map;
using testkit::terrain_view;
using testkit::tile_origin_at;

// A pixel inside the hex's own tile that no later tile covers.
std::string tile_label(const ArtColours& colours, const Canvas& canvas, const BattleMap& map,
                       const BattlefieldView& view, ViewPos v) {
  const PixelPoint o = tile_origin_at(map, view, v);
  return colours.label_at(canvas, o.x + zoom_constants(view.zoom).half_width, o.y + 1);
}

Canvas paint(const BattleMap& map, const RiverLandArt& art, const BattlefieldView& view,
             std::uint8_t offset = 0, std::uint32_t seed = 1) {
  auto canvas = paint_terrain(map, art, view, offset, seed);
  EXPECT_TRUE(canvas) << canvas.error().text();
  return canvas ? std::move(*canvas) : Canvas{};
}

// Tiles of a flat 3 x 3 map with seed 1, drawn in view-column order; the
// variants pin the order and arithmetic of the generator's draws.
TEST(PaintTerrain, FlatMapTilesFollowTheSeed) {
  ArtColours colours;
  const RiverLandArt art = river_land_test_art(colours, 2);
  const BattleMap map = terrain_map(3, 3, 1);
  const BattlefieldView view = terrain_view(map);
  const Canvas canvas = paint(map, art, view);
  ASSERT_EQ(canvas.width, 4u * 34 + 17);
  ASSERT_EQ(canvas.height, 2u * 12 + 72);

  const ViewPos order[] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  const int variants[] = {7, 7, 6, 8, 7, 7, 8, 5};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tile_label(colours, canvas, map, view, order[i]),
              "strip1[" + std::to_string(variants[i]) + "]");
  }
  // Odd column 1: half-tiles at both ends, from the hex's own strip list
  // (variants 2 + (q + p x H) mod 7 for q = 1 and q = 2); the left half of
  // the unpainted position stays empty.
  const std::int32_t y = 1 * 12 + 53 - 3 + 1;
  EXPECT_EQ(colours.label_at(canvas, 17 + 1, y), "strip1[6]");
  EXPECT_EQ(colours.label_at(canvas, 3 * 34 + 1, y), "strip1[7]");
  EXPECT_EQ(colours.label_at(canvas, 3 * 34 + 17, y), "");
  EXPECT_EQ(colours.label_at(canvas, 5, y), "");

  EXPECT_EQ(paint(map, art, view), canvas);
  EXPECT_NE(paint(map, art, view, 0, 2), canvas);
}

TEST(PaintTerrain, BackgroundFillsTheUnpaintedPosition) {
  ArtColours colours;
  RiverLandArt art = river_land_test_art(colours, 2);
  art.background = colours.image(8, 8, "background");
  const BattleMap map = terrain_map(3, 3, 1);
  const Canvas canvas = paint(map, art, terrain_view(map));
  const std::int32_t y = 1 * 12 + 53 - 3 + 1;
  EXPECT_EQ(colours.label_at(canvas, 5, y), "background");
  EXPECT_EQ(colours.label_at(canvas, 17 + 1, y), "strip1[6]");
}

// Impassable river and rocky water take river images picked in map-column
// order before any tile is drawn; rocky land takes none.
TEST(PaintTerrain, ImpassableRiverPicks) {
  ArtColours colours;
  RiverLandArt art = river_land_test_art(colours, 2);
  BattleMap map = terrain_map(3, 3, 1);
  set_height(map, 0, 1, 0);
  add_centre_code(map, 0, 1, 2);   // rocky water
  add_centre_code(map, 1, 1, 2);   // rocky land
  add_centre_code(map, 2, 1, 13);  // impassable river
  const BattlefieldView view = terrain_view(map);
  // Seed 5 draws 1, then 0 (mod 2).
  const Canvas canvas = paint(map, art, view, 0, 5);
  const auto at_origin = [&](std::uint64_t col, std::uint64_t row) {
    const auto v = map_to_view(view, col, row);
    const PixelPoint o =
        tile_origin_at(map, view, {static_cast<std::int64_t>(v->p), static_cast<std::int64_t>(v->q)});
    return colours.label_at(canvas, o.x, o.y);
  };
  EXPECT_EQ(at_origin(0, 1), "impass[1]");
  EXPECT_EQ(at_origin(2, 1), "impass[0]");
  EXPECT_EQ(at_origin(1, 1).substr(0, 5), "strip");

  // Without river art nothing is picked and no draw is spent: the picture is
  // that of the map without the codes.
  art.river_impass.clear();
  BattleMap plain = terrain_map(3, 3, 1);
  set_height(plain, 0, 1, 0);
  EXPECT_EQ(paint(map, art, view, 0, 5), paint(plain, art, view, 0, 5));
}

// Every shown hex is painted at the cell the geometry gives it, in both views
// of even- and odd-width maps: an impassable-river piece at each hex's cell
// origin marks where the painter put it.
TEST(PaintTerrain, HexesLandWhereTheGeometryPutsThem) {
  for (const std::uint64_t width : {4u, 5u}) {
    for (const bool turned : {false, true}) {
      for (const std::uint8_t zoom : {0, 2}) {
        SCOPED_TRACE(::testing::Message()
                     << "width " << width << " turned " << turned << " zoom " << int{zoom});
        ArtColours colours;
        const RiverLandArt art = river_land_test_art(colours, zoom);
        BattleMap map = terrain_map(width, 4, 0);
        for (std::uint64_t col = 0; col < width; ++col) {
          for (std::uint64_t row = 0; row < 4; ++row) {
            set_height(map, col, row, static_cast<std::uint8_t>((col + row) % 3));
            add_centre_code(map, col, row, 13);
          }
        }
        const BattlefieldView view = terrain_view(map, zoom, turned);
        const Canvas canvas = paint(map, art, view);
        const ZoomConstants& z = zoom_constants(zoom);
        int checked = 0;
        for (std::uint64_t col = 0; col < width; ++col) {
          for (std::uint64_t row = 0; row < 4; ++row) {
            const auto v = map_to_view(view, col, row);
            if (v->q >= 4 || (v->q == 0 && col % 2 == 1)) continue;  // not on the picture
            const auto centre = hex_to_pixel(map, view, col, row);
            EXPECT_EQ(
                colours.label_at(canvas, centre->x - z.half_width, centre->y - z.centre_drop).substr(0, 6),
                "impass")
                << col << "," << row;
            ++checked;
          }
        }
        EXPECT_EQ(checked, static_cast<int>(width * 4 - width / 2));
      }
    }
  }
}

// Cliff faces on a 5 x 5 map at zoom 2 whose hexes are at height 1 unless
// set. The tiles are left out so the faces show whole: a right-half face
// covers x0 + B .. x0 + 2B - 1, a left-half face x0 .. x0 + B - 1, from
// y0 + 16 - lift, with band (H x p + q) mod 3 of the face image.
TEST(PaintTerrain, CliffFaces) {
  struct Case {
    const char* what;
    ViewPos hex;
    std::vector<std::pair<ViewPos, std::uint8_t>> heights;
    std::int32_t lift;
    std::string right;
    std::string left;
  } cases[] = {
      {"two-level drop both ways", {2, 3}, {{{2, 3}, 3}}, 0, "cliff1[0]/1", "cliff1[0]/1"},
      {"one-level drop draws none", {2, 3}, {{{2, 3}, 2}}, 0, "", ""},
      {"right neighbour one higher lifts the face", {2, 3}, {{{2, 3}, 3}, {{2, 4}, 4}}, 3, "cliff1[1]/1", ""},
      {"lower height 4 draws none", {2, 3}, {{{2, 3}, 6}, {{3, 4}, 4}, {{3, 3}, 4}}, 0, "", ""},
      {"deep drop takes the last face",
       {2, 3},
       {{{2, 3}, 6}, {{3, 4}, 0}, {{3, 3}, 4}},
       0,
       "cliff0[1]/1",
       ""},
      // End of an even column: against the lower of the hex below and the
      // lower-left neighbour.
      {"column end", {2, 4}, {{{2, 4}, 3}, {{4, 4}, 1}, {{3, 4}, 2}}, 0, "cliff1[0]/2", ""},
      // Start of an even column: the lower-left neighbour is the unpainted
      // position; the face is taken against the hex below and lower-right.
      {"column start", {2, 0}, {{{2, 0}, 3}, {{3, 0}, 3}, {{4, 0}, 1}, {{3, 1}, 3}}, 0, "", "cliff1[0]/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArtColours colours;
    RiverLandArt art = river_land_test_art(colours, 2);
    art.strips.clear();
    BattleMap map = terrain_map(5, 5, 1);
    const BattlefieldView view = terrain_view(map);
    for (const auto& [v, h] : c.heights) {
      const auto hex = view_to_map(view, static_cast<std::uint64_t>(v.p), static_cast<std::uint64_t>(v.q));
      set_height(map, hex->col, hex->row, h);
    }
    const Canvas canvas = paint(map, art, view);
    const PixelPoint o = tile_origin_at(map, view, c.hex);
    const std::int32_t y = o.y + 16 - c.lift + 1;
    EXPECT_EQ(colours.label_at(canvas, o.x + 17 + 1, y), c.right);
    EXPECT_EQ(colours.label_at(canvas, o.x + 1, y), c.left);
  }
}

// The strip list of a hex is its height plus the land offset, clamped to the
// last list there is.
TEST(PaintTerrain, LandOffsetChoosesTheStripList) {
  struct Case {
    std::size_t land_lists;
    std::uint8_t height;
    std::uint8_t offset;
    std::string list;
  } cases[] = {
      {5, 2, 3, "strip5["},
      {2, 2, 3, "strip2["},
      {5, 0, 1, "strip1["},
      {5, 0, 0, "strip0["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.land_lists << " lists, height " << int{c.height} << " offset " << int{c.offset});
    ArtColours colours;
    const RiverLandArt art = river_land_test_art(colours, 2, c.land_lists);
    const BattleMap map = terrain_map(3, 3, c.height);
    const BattlefieldView view = terrain_view(map);
    const Canvas canvas = paint(map, art, view, c.offset);
    EXPECT_EQ(tile_label(colours, canvas, map, view, {2, 1}).substr(0, 7), c.list);
  }
}

// An edge half-tile's variant comes from its neighbours' heights: with the
// hex itself one above the lowest, mask 8 picks from the variants of mask 8.
TEST(PaintTerrain, EdgeHalfTileVariantByMask) {
  ArtColours colours;
  const RiverLandArt art = river_land_test_art(colours, 2);
  BattleMap map = terrain_map(3, 3, 1);
  set_height(map, 1, 1, 2);  // view (1, 1)
  const Canvas canvas = paint(map, art, terrain_view(map));
  // Mask 8 variants start after those of masks 0..7 (7, 3, 1, 3, 1, 1, 2, 1),
  // + 2 on land, + (q + p x H) mod 3 = 1.
  EXPECT_EQ(colours.label_at(canvas, 17 + 1, 1 * 12 + 53 - 3 + 1), "strip1[22]");
}

// Roads on a 5 x 5 flat map: the road hex at view (2, 2) with road
// neighbours (code 12, or 13 where given) joins a western and an eastern one.
TEST(PaintTerrain, RoadImageByNeighbours) {
  struct Case {
    const char* what;
    ViewPos hex;
    std::vector<std::pair<ViewNeighbour, std::uint16_t>> roads;
    std::string image;
  } cases[] = {
      {"left to right", {2, 2}, {{ViewNeighbour::Left, 12}, {ViewNeighbour::Right, 12}}, "road[3]"},
      {"upper-left to right",
       {2, 2},
       {{ViewNeighbour::UpperLeft, 12}, {ViewNeighbour::Right, 12}},
       "road[2]"},
      {"lower-left to upper-right",
       {2, 2},
       {{ViewNeighbour::LowerLeft, 12}, {ViewNeighbour::UpperRight, 12}},
       "road[1]"},
      {"left to upper-right",
       {2, 2},
       {{ViewNeighbour::Left, 12}, {ViewNeighbour::UpperRight, 12}},
       "road[0]"},
      {"upper-left to lower-right",
       {2, 2},
       {{ViewNeighbour::UpperLeft, 12}, {ViewNeighbour::LowerRight, 12}},
       "road[5]"},
      {"left to lower-right",
       {2, 2},
       {{ViewNeighbour::Left, 12}, {ViewNeighbour::LowerRight, 12}},
       "road[6]"},
      {"lower-left to right",
       {2, 2},
       {{ViewNeighbour::LowerLeft, 12}, {ViewNeighbour::Right, 12}},
       "road[4]"},
      {"a road beats a river to the west",
       {2, 2},
       {{ViewNeighbour::UpperLeft, 13}, {ViewNeighbour::Left, 12}, {ViewNeighbour::Right, 12}},
       "road[3]"},
      {"a river serves when no road does",
       {2, 2},
       {{ViewNeighbour::UpperLeft, 13}, {ViewNeighbour::Right, 13}},
       "road[2]"},
      {"alone in the middle", {2, 2}, {}, "road[3]"},
      // No upper neighbours: the road leads off toward the missing one.
      {"alone at the top", {0, 2}, {}, "road[2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArtColours colours;
    const RiverLandArt art = river_land_test_art(colours, 2);
    BattleMap map = terrain_map(5, 5, 1);
    const BattlefieldView view = terrain_view(map);
    const auto grid = TerrainGrid::make(map, view);
    const auto put = [&](ViewPos v, std::uint16_t code) {
      const auto hex = grid->hex(v);
      ASSERT_TRUE(hex);
      add_centre_code(map, hex->col, hex->row, code);
    };
    put(c.hex, 12);
    for (const auto& [n, code] : c.roads) put(grid->neighbour(c.hex, n), code);
    const Canvas canvas = paint(map, art, view);
    const PixelPoint o = tile_origin_at(map, view, c.hex);
    EXPECT_EQ(colours.label_at(canvas, o.x, o.y), c.image);
  }
}

// Stream pieces of the one hex of a 1 x 1 map by the sides holding code 6.
TEST(PaintTerrain, StreamPiecesBySides) {
  struct Case {
    std::vector<int> map_sides;
    bool turned;
    std::set<std::string> pieces;
  } cases[] = {
      {{0}, false, {"stream[12]", "stream[3]"}},
      {{3}, false, {"stream[0]", "stream[10]"}},
      {{2, 4}, false, {"stream[8]", "stream[1]", "stream[13]", "stream[5]"}},
      {{0, 1, 2, 3, 4, 5},
       false,
       {"stream[0]", "stream[1]", "stream[2]", "stream[3]", "stream[4]", "stream[5]"}},
      // The turned view reads the opposite side.
      {{3}, true, {"stream[12]", "stream[3]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.map_sides.size() << " sides, first " << c.map_sides[0] << " turned " << c.turned);
    ArtColours colours;
    const RiverLandArt art = river_land_test_art(colours, 2);
    BattleMap map = terrain_map(1, 1, 1);
    for (const int side : c.map_sides) add_side_code(map, 0, 0, side, 6);
    const Canvas canvas = paint(map, art, terrain_view(map, 2, c.turned));
    std::set<std::string> pieces;
    for (const auto& label : colours.labels_drawn(canvas)) {
      if (label.rfind("stream", 0) == 0) pieces.insert(label);
    }
    EXPECT_EQ(pieces, c.pieces);
  }
  // Piece 12 sits at (31, 6) from the tile origin at zoom 2.
  ArtColours colours;
  const RiverLandArt art = river_land_test_art(colours, 2);
  BattleMap map = terrain_map(1, 1, 1);
  add_side_code(map, 0, 0, 0, 6);
  const Canvas canvas = paint(map, art, terrain_view(map));
  EXPECT_EQ(colours.label_at(canvas, 17 + 31, 53 - 3 + 6), "stream[12]");
}

TEST(PaintTerrain, MissingArtDrawsNothing) {
  BattleMap map = terrain_map(4, 4, 1);
  set_height(map, 1, 1, 4);
  set_height(map, 2, 2, 0);
  add_centre_code(map, 1, 2, 12);
  add_centre_code(map, 1, 1, 13);
  add_side_code(map, 2, 1, 0, 6);
  const RiverLandArt empty;
  const auto canvas = paint_terrain(map, empty, terrain_view(map), 3, 1);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(*canvas, *canvas_new(canvas->width, canvas->height, 0));
}

TEST(PaintTerrain, RefusesAMapOfAnotherSize) {
  ArtColours colours;
  const RiverLandArt art = river_land_test_art(colours, 2);
  const BattleMap map = terrain_map(3, 3, 1);
  EXPECT_FALSE(paint_terrain(map, art, BattlefieldView{3, 4, 2, 0}, 0, 1));
}

TEST(RiverLandArt, CollectsTheGroups) {
  ArtColours colours;
  const auto images = [&](std::size_t n) { return colours.images(n, 2, 2, "x"); };
  const auto first_game = [&](std::size_t rivers, std::size_t roads) {
    return testkit::image_library({{"Minor Rivers", images(rivers)}, {"Roads", images(roads)}});
  };
  const auto cliffs = [&](bool all) {
    std::vector<std::pair<std::string, std::vector<Canvas>>> groups = {
        {"Cliff 0", images(1)}, {"Cliff 1", images(1)}, {"Cliff 3", images(1)}};
    if (all) groups.push_back({"Cliff 2", images(2)});
    return testkit::image_library(groups);
  };
  const EifLibrary land = testkit::image_library(
      {{"River", images(2)}, {"Land1", images(1)}, {"Land2", images(3)}, {"Land4", images(1)}});

  const auto art = river_land_art(land, first_game(15, 7), cliffs(true));
  ASSERT_TRUE(art);
  ASSERT_EQ(art->strips.size(), 3u);  // Land4 follows a gap
  EXPECT_EQ(art->strips[2].size(), 3u);
  EXPECT_EQ(art->cliffs[2].size(), 2u);
  EXPECT_TRUE(art->river_impass.empty());
  EXPECT_FALSE(art->background);

  EXPECT_FALSE(river_land_art(land, first_game(14, 7), cliffs(true)));
  EXPECT_FALSE(river_land_art(land, first_game(15, 6), cliffs(true)));
  EXPECT_FALSE(river_land_art(land, first_game(15, 7), cliffs(false)));
  EXPECT_FALSE(
      river_land_art(testkit::image_library({{"Land1", images(1)}}), first_game(15, 7), cliffs(true)));

  EifLibrary broken = land;
  broken.groups[0].cels.push_back(testkit::undecodable_cel());
  EXPECT_FALSE(river_land_art(broken, first_game(15, 7), cliffs(true)));
  broken = land;
  broken.groups[2].cels.push_back(testkit::undecodable_cel());  // Land2
  const auto cut = river_land_art(broken, first_game(15, 7), cliffs(true));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->strips.size(), 2u);
}

TEST(FirstGameLandOffset, ByBattleFileName) {
  struct Case {
    const char* name;
    std::uint16_t art_variant;
    std::uint8_t offset;
  } cases[] = {
      {"CHAERONE.MAP", 0, 1}, {"lyginus.map", 0, 1},  {"Pelium", 0, 0},
      {"GAUGAMEL.MAP", 0, 3}, {"arigaeum.map", 0, 4}, {"HYDASPES.MAP", 0, 0},
      {"OTHER.MAP", 0, 0},    {"GAUGAMEL.MAP", 2, 0}, {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_game_land_offset(c.name, c.art_variant), c.offset) << c.name;
  }
}

}  // namespace
}  // namespace tolvaran
