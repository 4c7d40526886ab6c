/*
 * Tests the second- and third-game terrain painter and its helpers: battle settings picked by map
 * file name, art collected from EIF libraries, land variants drawn from LongRandom, cliff face
 * records, and painted canvases. Most tests build a map with terrain_map, a view with terrain_view
 * and art with strip_test_art, then paint and read back the label that ArtColours gave each test
 * image at a tile origin plus an offset. Painting draws from a seeded generator, so the tests pin
 * exact variants and also check that a second paint with the same inputs gives an equal canvas.
 */
#include "render/terrain_later.h"

#include <set>

#include <gtest/gtest.h>

#include "render/terrain.h"
#include "testkit/render/terrain_art.h"

namespace tolvaran {
namespace {

using testkit::add_centre_code;
using testkit::add_side_code;
using testkit::ArtColours;
using testkit::image_library;
using testkit::set_height;
using testkit::set_view_height;
using testkit::strip_test_art;
using testkit::terrain_map;
using testkit::terrain_view;
using testkit::tile_origin_at;

// Wraps paint_terrain_vorland with land offset 0 and seed 1 by default, and records a failure with
// the error text when the paint is refused.
Canvas paint(const BattleMap& map, const TerrainStripArt& art, const BattlefieldView& view,
             std::uint32_t land_offset = 0, std::uint32_t seed = 1) {
  auto canvas = paint_terrain_vorland(map, art, view, land_offset, seed);
  EXPECT_TRUE(canvas) << canvas.error().text();
  // A refused paint returns an empty Canvas, so the caller's own checks fail instead of
  // dereferencing an empty result.
  return canvas ? std::move(*canvas) : Canvas{};
}

// The cases cover case-blind matching, the cut at the first "." ("Pharsal.x.y" reads as
// "Pharsal"), a longer stem that must not match ("TREBBIAX"), the empty name, and names of one
// game that give the default record in the other game.
TEST(VorlandBattleSettings, ByMapFileName) {
  struct Case {
    const char* name;
    bool third;
    VorlandBattleSettings expected;
  } cases[] = {
      {"trebbia.map", false, {{}, 0, true, false}},
      {"Trebbia", false, {{}, 0, true, false}},
      {"TREBBIAX.MAP", false, {}},
      {"zama.MAP", false, {{}, 3, false, false}},
      {"Ilipa.map", false, {{}, 2, false, false}},
      {"BAGRADAS", false, {{}, 3, false, false}},
      {"baecula.map", false, {{}, 0, false, true}},
      {"", false, {}},
      {"munda.map", true, {{33, 334, 436, 337, 39}, 0, false, false}},
      {"RUSPINA.MAP", true, {{}, 4, false, false}},
      {"Pharsal.x.y", true, {{102, 302}, 0, false, false}},
      {"zama.map", true, {}},
      {"trebbia.map", true, {}},
  };
  for (const auto& c : cases) {
    const auto got = c.third ? vorland_battle_settings_third(c.name) : vorland_battle_settings_second(c.name);
    EXPECT_EQ(got, c.expected) << c.name << (c.third ? " (third)" : " (second)");
  }
  // Checked by count and by its two ends only. By the column x 100 + row encoding, 2804 is column
  // 28, row 4.
  const auto dyrrhach = vorland_battle_settings_third("dyrrhach.map");
  ASSERT_EQ(dyrrhach.towers.size(), 18u);
  EXPECT_EQ(dyrrhach.towers.front(), 2804);
  EXPECT_EQ(dyrrhach.towers.back(), 1914);
}

TEST(TerrainStripArt, CollectsTheGroups) {
  ArtColours colours;
  // Each call gives n distinct 2 x 2 images, so the group sizes can be told apart in the results.
  const auto images = [&](std::size_t n) { return colours.images(n, 2, 2, "x"); };
  // "Intro" comes before "River" and is not a strip. "Water Fix" ends the strips, so "Land B" is
  // left out. Cliff groups are found by name, and the absent "SE Cliffs 3-5" leaves cliffs[1]
  // empty.
  const EifLibrary land = image_library({{"Intro", images(1)},
                                         {"River", images(2)},
                                         {"Land A", images(3)},
                                         {"Water Fix", images(1)},
                                         {"Land B", images(1)},
                                         {"SE Cliffs 1-3", images(2)},
                                         {"SW Cliffs 3-5", images(1)}});
  // No "Minor Rivers" group here, so the overlay lists stay absent. The snow stream groups are
  // used only when a snow library is given.
  const EifLibrary overlay = image_library({{"Minor River Edges", images(6)},
                                            {"Snow Minor River Edges", images(5)},
                                            {"Snow Minor River Corners", images(4)}});
  const auto art = terrain_strip_art(land, nullptr, overlay);
  ASSERT_TRUE(art);
  ASSERT_EQ(art->strips.size(), 2u);  // River and Land A; "Fix" ends the strips
  EXPECT_EQ(art->strips[1].size(), 3u);
  EXPECT_EQ(art->cliffs[0].size(), 2u);
  EXPECT_TRUE(art->cliffs[1].empty());
  EXPECT_EQ(art->cliffs[3].size(), 1u);
  EXPECT_EQ(art->edges.size(), 6u);
  EXPECT_TRUE(art->corners.empty());
  EXPECT_EQ(art->river_specials.size(), 6u);
  EXPECT_FALSE(art->overlay);
  EXPECT_FALSE(art->snow);

  // Snow: strips from the snow library, stream pieces from the snow groups.
  const EifLibrary snow =
      image_library({{"River", images(1)}, {"Snow 1", images(1)}, {"Empty", {}}, {"Snow 2", images(1)}});
  const auto snowy = terrain_strip_art(land, &snow, overlay);
  ASSERT_TRUE(snowy);
  EXPECT_EQ(snowy->strips.size(), 2u);  // a group without cels ends the strips
  EXPECT_EQ(snowy->edges.size(), 5u);
  EXPECT_EQ(snowy->corners.size(), 4u);
  EXPECT_EQ(snowy->river_specials.size(), 6u);
  EXPECT_EQ(snowy->cliffs[0].size(), 2u);
  EXPECT_TRUE(snowy->snow);

  // The overlay lists exist only with "Minor Rivers".
  const EifLibrary third = image_library({{"Roads", images(30)}, {"Minor Rivers", images(18)}});
  const auto third_art = terrain_strip_art(land, nullptr, third);
  ASSERT_TRUE(third_art && third_art->overlay);
  EXPECT_EQ((*third_art->overlay)[static_cast<std::size_t>(OverlayList::Roads)].size(), 30u);
  EXPECT_EQ((*third_art->overlay)[static_cast<std::size_t>(OverlayList::MinorRivers)].size(), 18u);
  EXPECT_TRUE((*third_art->overlay)[static_cast<std::size_t>(OverlayList::Ditch)].empty());

  // A strip library without "River" gives no art.
  EXPECT_FALSE(terrain_strip_art(image_library({{"Land", images(1)}}), nullptr, overlay));
  EifLibrary broken = land;
  // groups[2] is "Land A", a strip group. One undecodable cel there fails the whole art rather
  // than cutting the strips short.
  broken.groups[2].cels.push_back(testkit::undecodable_cel());
  EXPECT_FALSE(terrain_strip_art(broken, nullptr, overlay));
}

// A flat 3 x 3 map with seed 1: one step per land hex, then two per tile.
TEST(PaintTerrainVorland, FlatMapTilesFollowTheSeed) {
  ArtColours colours;
  const TerrainStripArt art = strip_test_art(colours, 2);
  const BattleMap map = terrain_map(3, 3, 1);
  const BattlefieldView view = terrain_view(map);
  const Canvas canvas = paint(map, art, view);
  // View-column order. (1, 0) is missing because it is the unpainted position at the start of the
  // odd column.
  const ViewPos order[] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  const int variants[] = {5, 8, 7, 6, 2, 6, 6, 5};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    const PixelPoint o = tile_origin_at(map, view, order[i]);
    // x + 17 (half the tile width at zoom 2) and y + 1 lie in the tile's own part, which no later
    // tile covers.
    EXPECT_EQ(colours.label_at(canvas, o.x + 17, o.y + 1), "strip1[" + std::to_string(variants[i]) + "]")
        << i;
  }
  // The same seed repeats the canvas exactly. Seed 7 changes at least one variant.
  EXPECT_EQ(paint(map, art, view), canvas);
  EXPECT_NE(paint(map, art, view, 0, 7), canvas);
}

TEST(PaintTerrainVorland, SnowUsesOneLandList) {
  ArtColours colours;
  // With snow art the strip level is 0 on water and 1 on any land. Adding land offset 1 gives list
  // 1 for height 0 and list 2 for heights 1 to 3, whatever the height.
  TerrainStripArt art = strip_test_art(colours, 2, 3);
  art.snow = true;
  BattleMap map = terrain_map(4, 4, 0);
  for (std::uint64_t col = 0; col < 4; ++col) {
    for (std::uint64_t row = 0; row < 4; ++row)
      set_height(map, col, row, static_cast<std::uint8_t>((col + row) % 4));
  }
  const BattlefieldView view = terrain_view(map);
  const Canvas canvas = paint(map, art, view, 1);
  const auto grid = TerrainGrid::make(map, view);
  for (const ViewPos v : grid->painted_positions()) {
    const PixelPoint o = grid->tile_origin(v, *grid->height(v));
    const std::string expected = *grid->height(v) == 0 ? "strip1[" : "strip2[";
    // Only the list prefix "stripN[" is compared, because the variant depends on the seed.
    EXPECT_EQ(colours.label_at(canvas, o.x + 17, o.y + 1).substr(0, 7), expected) << v.p << "," << v.q;
  }
}

// For each case, 300 seeds must yield exactly the variants low..high with no gaps, and advance the
// generator by exactly `steps`. For example, mask 0 takes two steps and gives 0..6 on water and
// 2..8 on land; without the mask, one step gives 0..1.
TEST(LandVariant, RangesAndSteps) {
  struct Case {
    bool use_mask;
    std::uint8_t mask;
    bool raised;
    std::uint64_t low, high;
    int steps;
  } cases[] = {
      {false, 0, true, 0, 1, 1},  {false, 0, false, 0, 1, 1},  {true, 0, false, 0, 6, 2},
      {true, 0, true, 2, 8, 2},   {true, 1, false, 7, 9, 1},   {true, 1, true, 9, 11, 1},
      {true, 8, true, 21, 23, 1}, {true, 2, false, 10, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.use_mask << " mask " << int{c.mask} << " raised " << c.raised);
    std::set<std::uint64_t> seen;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
      // Multiplying by 7919 spreads the starting states so that every variant in a range shows up.
      LongRandom rng{seed * 7919};
      // A copy stepped `steps` times gives the state that land_variant must leave behind.
      LongRandom expected = rng;
      for (int i = 0; i < c.steps; ++i) expected.step();
      const std::uint64_t v = land_variant(c.use_mask, c.mask, c.raised, rng);
      EXPECT_EQ(rng.state, expected.state);
      seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), c.low);
    EXPECT_EQ(*seen.rbegin(), c.high);
    EXPECT_EQ(seen.size(), c.high - c.low + 1);
  }
}

// Cliff faces on a 5 x 5 map at zoom 2, hexes at height 1 unless set: the
// list is "SE" toward the lower-right and "SW" toward the lower-left, "1-3"
// for a hex at height 3 and "3-5" otherwise; a neighbour one level lower
// beside the drop draws the continuation one level down.
TEST(CliffFaceRecords, FacesByDrops) {
  struct Case {
    const char* what;
    std::vector<std::pair<ViewPos, std::uint8_t>> heights;
    ViewPos hex;
    std::vector<CliffFace> faces;
  } cases[] = {
      {"height 3 over 1", {{{2, 3}, 3}}, {2, 3}, {{0, 1, 17, 15}, {2, 1, 0, 15}}},
      {"height 4 over 1", {{{2, 3}, 4}}, {2, 3}, {{1, 1, 17, 15}, {3, 1, 0, 15}}},
      {"one level draws none", {{{2, 3}, 2}}, {2, 3}, {}},
      // The right neighbour one lower continues the face, before its own:
      // toward its lower-left, and at the end of the column toward the hex
      // below.
      {"continued on the right",
       {{{2, 3}, 4}, {{2, 4}, 3}},
       {2, 4},
       {{3, 1, 0, 18}, {2, 2, 0, 15}, {0, 2, 17, 15}}},
      {"continued on the left",
       {{{2, 3}, 4}, {{2, 2}, 3}},
       {2, 2},
       {{0, 0, 17, 15}, {2, 0, 0, 15}, {1, 1, 17, 18}}},
      // Start of an even column: the lower-left neighbour is unpainted, the
      // hex below takes its place.
      {"column start", {{{2, 0}, 3}}, {2, 0}, {{0, 2, 17, 15}, {2, 2, 0, 15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BattleMap map = terrain_map(5, 5, 1);
    const BattlefieldView view = terrain_view(map);
    for (const auto& [v, h] : c.heights) set_view_height(map, view, v, h);
    const CliffFaceRecords records = cliff_face_records(view, map);
    const auto grid = TerrainGrid::make(map, view);
    // Records are indexed by grid->index, which is p x H + q for view (p, q).
    EXPECT_EQ(records.faces[grid->index(c.hex)], c.faces);
  }
  // Every side falling two levels hides the stream pieces along it.
  BattleMap map = terrain_map(5, 5, 1);
  const BattlefieldView view = terrain_view(map);
  set_view_height(map, view, {2, 3}, 3);
  const CliffFaceRecords records = cliff_face_records(view, map);
  // Index 2 x 5 + 3 = 13 is view (2, 3). Each OR term is the piece bits of one falling side.
  EXPECT_EQ(records.piece_masks[2 * 5 + 3], 0x40 | 0x180 | 0x404 | 0x1208 | 0x810 | 0x2020);
  // The hex at (2, 2) is at height 1 and has no drop of its own, so it hides nothing.
  EXPECT_EQ(records.piece_masks[2 * 5 + 2], 0);

  // Faces are drawn at their offsets from the tile origin, number mod count.
  ArtColours colours;
  TerrainStripArt art = strip_test_art(colours, 2);
  // With no strips drawn, no tile covers the faces, and their pixels can be read whole.
  art.strips.clear();
  const Canvas canvas = paint(map, art, view);
  const PixelPoint o = tile_origin_at(map, view, {2, 3});
  // The first face from the records is {0, 1, 17, 15}, so list 0, image 1, sits at (17, 15) from
  // the origin. The extra + 1 reads a pixel inside the image.
  EXPECT_EQ(colours.label_at(canvas, o.x + 17 + 1, o.y + 15 + 1), "cliff0[1]");
  EXPECT_EQ(colours.label_at(canvas, o.x + 1, o.y + 15 + 1), "cliff2[1]");
}

// Stream pieces of the one hex of a 1 x 1 map by the sides holding code 6.
TEST(PaintTerrainVorland, StreamPiecesBySides) {
  // Sides are map sides. Corner pieces appear only where the coded sides leave a bend. With all
  // six sides coded, no corner is drawn.
  struct Case {
    std::vector<int> map_sides;
    bool turned;
    std::set<std::string> pieces;
  } cases[] = {
      {{3}, false, {"edge[3]", "corner[3]"}},
      {{3, 4}, false, {"edge[3]", "edge[4]", "corner[5]"}},
      {{5}, false, {"edge[5]", "corner[2]"}},
      {{1, 5}, false, {"edge[1]", "edge[5]", "corner[2]"}},
      {{1, 2}, false, {"edge[1]", "edge[2]", "corner[1]"}},
      {{0, 1, 2, 3, 4, 5}, false, {"edge[0]", "edge[1]", "edge[2]", "edge[3]", "edge[4]", "edge[5]"}},
      {{0}, true, {"edge[3]", "corner[3]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.map_sides.size() << " sides, first " << c.map_sides[0] << " turned " << c.turned);
    ArtColours colours;
    const TerrainStripArt art = strip_test_art(colours, 2);
    BattleMap map = terrain_map(1, 1, 1);
    for (const int side : c.map_sides) add_side_code(map, 0, 0, side, 6);
    const Canvas canvas = paint(map, art, terrain_view(map, 2, c.turned));
    EXPECT_EQ(colours.labels_drawn(canvas, {"edge", "corner", "special"}), c.pieces);
  }
}

// The first stream piece along the left side of the hex at view (2, 1) of a
// 5 x 4 map at zoom 0 (edge 3 at (0, 15)), by the heights around it: a
// higher neighbour lifts it or swaps in a special piece; a side falling two
// levels hides it.
TEST(PaintTerrainVorland, StreamPieceBySlope) {
  struct Case {
    const char* what;
    std::vector<std::pair<ViewPos, std::uint8_t>> heights;
    std::string at_place;
    std::string lifted;
  } cases[] = {
      {"flat", {}, "edge[3]", "strip"},
      {"left one higher", {{{2, 0}, 2}}, "strip", "edge[3]"},
      {"upper-left one higher", {{{1, 1}, 2}}, "special[6]", "strip"},
      {"left two lower", {{{2, 1}, 2}, {{2, 0}, 0}}, "strip", "strip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArtColours colours;
    const TerrainStripArt art = strip_test_art(colours, 0);
    BattleMap map = terrain_map(5, 4, 1);
    const BattlefieldView view = terrain_view(map, 0);
    for (const auto& [v, h] : c.heights) set_view_height(map, view, v, h);
    add_side_code(map, 2, 2, 3, 6);  // view (2, 1), map side 3: the hex's left side
    const Canvas canvas = paint(map, art, view);
    const PixelPoint o = tile_origin_at(map, view, {2, 1});
    // The piece's own place is (0, 15), and a lifted piece sits 12 pixels higher. A "strip" prefix
    // means the tile shows through, with no piece there.
    EXPECT_EQ(colours.label_at(canvas, o.x, o.y + 15).substr(0, c.at_place.size()), c.at_place);
    EXPECT_EQ(colours.label_at(canvas, o.x, o.y + 15 - 12).substr(0, c.lifted.size()), c.lifted);
  }
}

TEST(PaintTerrainVorland, MissingArtDrawsNothing) {
  BattleMap map = terrain_map(4, 4, 1);
  set_height(map, 1, 1, 4);
  add_side_code(map, 2, 1, 0, 6);
  add_centre_code(map, 1, 2, 12);
  for (const bool third : {false, true}) {
    // Empty art, with or without empty overlay lists, must leave the canvas all zero even on a map
    // with heights, roads and streams.
    TerrainStripArt empty;
    if (third) empty.overlay = OverlayArt{};
    const auto canvas = paint_terrain_vorland(map, empty, terrain_view(map), 3, 1);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(*canvas, *canvas_new(canvas->width, canvas->height, 0));
  }
  // A 4 x 5 view for a 4 x 4 map is refused.
  EXPECT_FALSE(paint_terrain_vorland(map, TerrainStripArt{}, BattlefieldView{4, 5, 0, 0}, 0, 1));
}

// Maps full of every feature, in both views and at each zoom level, paint
// the same picture twice from the same seed with each painter.
TEST(TerrainPainters, BusyMapsPaintAlikeTwice) {
  // A fixed linear congruential sequence, so the busy maps are the same on every run. next(n)
  // takes the bits from 16 up, modulo n.
  std::uint32_t x = 12345;
  const auto next = [&](std::uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  // Widths 6 and 7 cover maps with an even and an odd column count.
  for (const std::uint64_t width : {6u, 7u}) {
    BattleMap map = terrain_map(width, 5, 0);
    for (std::uint64_t col = 0; col < width; ++col) {
      for (std::uint64_t row = 0; row < 5; ++row) {
        set_height(map, col, row, static_cast<std::uint8_t>(next(6)));
        for (const std::uint16_t code : {1, 2, 3, 4, 12, 13}) {
          if (next(3) == 0) add_centre_code(map, col, row, code);
        }
        for (int side = 0; side < 6; ++side) {
          for (const std::uint16_t code : {6, 10}) {
            const bool on_grid =
                map_side_cell(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row), side)
                    .has_value();
            if (on_grid && next(3) == 0) add_side_code(map, col, row, side, code);
          }
        }
      }
    }
    for (const std::uint8_t zoom : {0, 1, 2}) {
      for (const bool turned : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "width " << width << " zoom " << int{zoom} << " turned " << turned);
        const BattlefieldView view = terrain_view(map, zoom, turned);
        ArtColours first_colours;
        // The first-game painter gets the same check, with a background image tiled under its
        // terrain.
        RiverLandArt first_art = testkit::river_land_test_art(first_colours, zoom, 3, 20);
        first_art.background = first_colours.image(5, 5, "background");
        const auto first = paint_terrain(map, first_art, view, 1, 99);
        ASSERT_TRUE(first);
        EXPECT_EQ(paint_terrain(map, first_art, view, 1, 99), first);
        for (const bool third : {false, true}) {
          ArtColours colours;
          // The third flag gives the art overlay lists, so the overlay drawing paths run as well.
          TerrainStripArt art = strip_test_art(colours, zoom, 3, third, 20);
          const Canvas once = paint(map, art, view, 1, 99);
          EXPECT_EQ(paint(map, art, view, 1, 99), once);
          // At least one strip tile must be drawn, so that two blank canvases cannot pass the
          // equality check.
          EXPECT_FALSE(colours.labels_drawn(once, {"strip"}).empty());
        }
      }
    }
  }
}

}  // namespace
}  // namespace tolvaran
