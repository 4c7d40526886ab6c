/*
 * Tests the battle map format: map_read parses bytes that MapBuilder assembles, and map_write must
 * give those same bytes back. Features sit in a grid of cells. Each hex centre and each of its six
 * sides maps to one cell through map_hex_cell and map_side_cell, and neighbouring hexes share a
 * side's cell. feature_codes holds every cell's codes in one run, and feature_starts holds each
 * cell's start in it plus one final entry. map_set_features rewrites one cell's codes. Read errors
 * are compared by exact offset and wanted size, so the offsets are part of what the reader
 * promises.
 */
#include "formats/map.h"

#include <gtest/gtest.h>

#include "testkit/map_builder.h"

namespace tolvaran {
namespace {

using testkit::MapBuilder;

// A 3 x 2 map has 9 x 8 = 72 grid cells, so there are 73 starts. Grid cell (2, 2) is the centre of
// hex (0, 0), and cell (0, 2) is its side 0.
TEST(MapRead, ReadsEveryField) {
  MapBuilder b;
  b.size(3, 2);
  b.name = "Plain";
  b.hex_number_base = 2000;
  b.art_variant = 2;
  b.terrain = {0, 1, 2, 3, 4, 5};
  b.cell(2, 2, {1, 12}).cell(0, 2, {6});
  auto map = map_read(b.build());
  ASSERT_TRUE(map) << map.error().text();
  EXPECT_EQ(map->name, "Plain");
  EXPECT_EQ(map->width, 3u);
  EXPECT_EQ(map->height, 2u);
  EXPECT_EQ(map->hex_number_base, 2000);
  EXPECT_EQ(map->art_variant, 2);
  EXPECT_EQ(map->terrain, b.terrain);
  EXPECT_EQ(map->feature_starts.size(), 9u * 8u + 1);
  auto centre = map_features_at_hex(*map, 0, 0);
  EXPECT_EQ(std::vector<std::uint16_t>(centre.begin(), centre.end()), (std::vector<std::uint16_t>{1, 12}));
  EXPECT_EQ(map_features_at_side(*map, 0, 0, 0).size(), 1u);
  // These three expectations cover fields the builder is never given here.
  EXPECT_EQ(map->feature_costs, 0);
  EXPECT_EQ(map->road_moves, 0);
  EXPECT_EQ(map->elevation_mode, 2);
}

// The 16-byte id is skipped, and error offsets are counted from after it. A zero width is reported
// at 2 + 8 = 10, which is just past the 2-byte name length and the 8-byte "Test Map".
TEST(MapRead, PrefixIsSkippedAndOffsetsCountAfterIt) {
  MapBuilder b;
  b.prefix_id = std::array<std::uint8_t, 16>{1, 2, 3};
  auto map = map_read(b.build());
  ASSERT_TRUE(map) << map.error().text();
  EXPECT_EQ(map->name, "Test Map");

  b.width = 0;
  auto bad = map_read(b.build());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), FormatError::invalid(2 + 8, "zero map dimension"));
}

TEST(MapRead, Errors) {
  MapBuilder ok;  // 2 x 2, name of 8 bytes: width at 10, terrain at 16, cells at 20
  const auto good = ok.build();
  // Gives the first n bytes of the good file, so each case cuts the file inside the field it
  // names.
  auto truncated = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  auto with_extra = good;
  with_extra.push_back(0);
  MapBuilder zero_height;
  zero_height.height = 0;
  MapBuilder short_code;
  short_code.cell(0, 0, {5, 6});
  auto short_code_bytes = short_code.build();
  short_code_bytes.resize(20 + 2 + 2);  // count 2, one code
  MapBuilder long_cell;  // 54 cells; the first holds four codes
  long_cell.cell(0, 0, {5, 6, 7, 8});
  auto long_cell_bytes = long_cell.build();
  long_cell_bytes.resize(30 + 2 * 40);  // the counts of cells 1..40 only

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    FormatError error;
  } cases[] = {
      {"empty", {}, FormatError::eof(0, 2)},
      {"prefix leaves one byte", std::vector<std::uint8_t>(21, 0), FormatError::eof(0, 2)},
      {"name runs out", truncated(5), FormatError::eof(2, 8)},
      {"no size", truncated(11), FormatError::eof(10, 2)},
      {"zero height", zero_height.build(), FormatError::invalid(10, "zero map dimension")},
      {"no base", truncated(13), FormatError::eof(12, 2)},
      {"no variant", truncated(15), FormatError::eof(14, 2)},
      {"terrain runs out", truncated(18), FormatError::eof(16, 4)},
      {"cell count runs out", truncated(21), FormatError::eof(20, 2)},
      {"code runs out", short_code_bytes, FormatError::eof(24, 2)},
      {"codes leave too few bytes for the counts", long_cell_bytes, FormatError::eof(110, 2)},
      {"trailing byte", with_extra, FormatError::invalid(good.size(), "trailing bytes after feature grid")},
  };
  // Every case must fail with exactly this offset and wanted size. A reader that fails at a
  // different field does not pass.
  for (const auto& c : cases) {
    auto r = map_read(c.bytes);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what << ": " << r.error().text();
  }
}

// The stored grid arithmetic, including the shift of rows 50 and beyond.
TEST(MapFeatures, GridCellsOfHexesAndSides) {
  struct Case {
    std::uint64_t w, h;
    std::int64_t x, y;
    int side;  // -1: centre
    std::optional<std::uint64_t> row, col;
  } cases[] = {
      {1, 1, 0, 0, -1, 2, 2},
      {1, 1, 0, 0, 0, 0, 2},
      {1, 1, 0, 0, 1, 1, 3},
      {1, 1, 0, 0, 4, 3, 1},
      {1, 1, 0, 0, 3, 4, 2},
      {2, 2, 1, 0, -1, 4, 4},
      {2, 2, 1, 0, 2, 5, 5},
      {2, 1, 1, 0, 2, {}, {}},
      {2, 60, 0, 50, -1, 202, 3},
      {2, 60, 0, 50, 1, 201, 4},
      {2, 60, 0, 50, 2, 203, 4},
      {2, 60, 0, 49, -1, 198, 2},
      {2, 100, 1, 99, -1, 4 * 99 + 4, 5},
      {2, 99, 1, 99, -1, {}, {}},
      {1, 1, 1, 0, -1, {}, {}},
      {1, 1, -1, 0, -1, {}, {}},
      {1, 1, 0, -1, -1, {}, {}},
      {3, 3, INT64_MAX, 0, -1, {}, {}},
  };
  // The index of a cell is row * grid_columns() + column. In the 2 x 1 case, side 2 of the
  // lower-set hex (1, 0) would need row 5, past the grid, so there is no cell. From y 50 on, a
  // centre moves one column right: y 49 gives column 2, y 50 gives column 3.
  for (const auto& c : cases) {
    BattleMap map = map_new("m", c.w, c.h);
    auto cell = c.side < 0 ? map_hex_cell(map, c.x, c.y) : map_side_cell(map, c.x, c.y, c.side);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " hex " << c.x << "," << c.y << " side "
                                    << c.side);
    if (!c.row) {
      EXPECT_FALSE(cell);
      continue;
    }
    ASSERT_TRUE(cell);
    // Rows and columns come from the case, so the expected index grows with the map's width
    // through grid_columns().
    EXPECT_EQ(*cell, *c.row * map.grid_columns() + *c.col);
  }
}

// Sides are numbered clockwise from 0 at the north, so side 3 is south, side 2 is south-east and
// side 5 is north-west.
TEST(MapFeatures, SharedSidesAreOneCell) {
  BattleMap map = map_new("m", 4, 4);
  // South of (1,1) is north of (1,2); the south-east side of (0,0) is the
  // north-west side of (1,0), which sits half a hex lower.
  EXPECT_EQ(map_side_cell(map, 1, 1, 3), map_side_cell(map, 1, 2, 0));
  EXPECT_EQ(map_side_cell(map, 0, 0, 2), map_side_cell(map, 1, 0, 5));
  // The south-west side of the lower-set hex (1, 1) is the north-east side of (0, 2).
  EXPECT_EQ(map_side_cell(map, 1, 1, 4), map_side_cell(map, 0, 2, 1));
  // The south-east side of (1, 0) is the north-west side of (2, 1).
  EXPECT_EQ(map_side_cell(map, 1, 0, 2), map_side_cell(map, 2, 1, 5));
  const std::uint16_t stream[] = {6};
  // Codes set through one hex's side must show through the neighbour that shares it.
  ASSERT_TRUE(map_set_features(map, *map_side_cell(map, 1, 1, 3), stream));
  EXPECT_EQ(map_features_at_side(map, 1, 2, 0).size(), 1u);
}

// Copies a view into a vector so that gtest can compare it and print it.
std::vector<std::uint16_t> codes_of(std::span<const std::uint16_t> codes) { return {codes.begin(), codes.end()}; }

// Replacing one cell's codes leaves every other cell as it was, whether the
// cell grows, shrinks or empties, and the map still writes the file a
// builder writes for the same cells.
TEST(MapFeatures, SetReplacesOneCellOnly) {
  MapBuilder b;
  b.size(3, 2);
  b.cell(2, 2, {1, 12}).cell(4, 4, {3}).cell(8, 7, {20});
  BattleMap map = map_read(b.build()).value();
  // middle is grid row 4, column 4, which is also the centre of the lower-set hex (1, 0). last is
  // row 8, column 7.
  const std::uint64_t first = *map_hex_cell(map, 0, 0);  // grid row 2, column 2
  const std::uint64_t middle = 4 * map.grid_columns() + 4;
  const std::uint64_t last = map.grid_cells() - 1;

  struct Step {
    std::uint64_t cell;
    std::vector<std::uint16_t> codes;
    std::size_t row, col;
  } steps[] = {
      {middle, {3, 5, 10}, 4, 4},  // grows
      {first, {}, 2, 2},           // empties
      {middle, {10}, 4, 4},        // shrinks
      {last, {8, 8}, 8, 7},        // the last cell
      {0, {2}, 0, 0},              // the first cell
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(map_set_features(map, step.cell, step.codes));
    // The builder gets the same change at the same row and column, so its bytes are what the
    // updated map must write.
    b.cell(step.row, step.col, step.codes);
    EXPECT_EQ(map_write(map).value(), b.build()) << "cell " << step.cell;
  }
  EXPECT_EQ(codes_of(map_features_at_hex(map, 0, 0)), std::vector<std::uint16_t>{});
  // Hex (1, 0) reads the middle cell, which was last shrunk to {10}.
  EXPECT_EQ(codes_of(map_features_at_hex(map, 1, 0)), (std::vector<std::uint16_t>{10}));

  // The new codes may be a view of the map's own.
  ASSERT_TRUE(map_set_features(map, first, map_features_at_hex(map, 1, 0)));
  EXPECT_EQ(codes_of(map_features_at_hex(map, 0, 0)), (std::vector<std::uint16_t>{10}));

  // Neither cell index exists, not even the largest possible value, so both calls must fail and
  // leave the map equal to the copy.
  const BattleMap before = map;
  EXPECT_FALSE(map_set_features(map, map.grid_cells(), std::vector<std::uint16_t>{1}));
  EXPECT_FALSE(map_set_features(map, UINT64_MAX, std::vector<std::uint16_t>{1}));
  EXPECT_EQ(map, before);
}

// A map assembled by hand whose starts do not describe its codes answers
// empty look-ups and is refused by the writer, never read out of bounds.
TEST(MapFeatures, InconsistentGridIsNeverReadPastItsCodes) {
  BattleMap map = map_new("m", 2, 2);
  // Only the start after cell 0 is raised. feature_codes stays empty, so cell 0 would end at 5
  // with no codes stored.
  map.feature_starts[1] = 5;  // cell 0 claims five codes that do not exist
  // Covers every hex of the 2 x 2 map and the ring just outside it, with all six sides of each.
  for (std::int64_t x = -1; x <= 2; ++x) {
    for (std::int64_t y = -1; y <= 2; ++y) {
      EXPECT_TRUE(map_features_at_hex(map, x, y).empty());
      for (int s = 0; s < 6; ++s) EXPECT_TRUE(map_features_at_side(map, x, y, s).empty());
    }
  }
  // Both calls refuse the map instead of trusting starts that point past the codes.
  EXPECT_FALSE(map_set_features(map, 0, std::vector<std::uint16_t>{1}));
  EXPECT_FALSE(map_write(map));
  // A default BattleMap, with empty grids, also answers empty.
  EXPECT_TRUE(map_features_at_hex(BattleMap{}, 0, 0).empty());
}

TEST(MapWrite, ReproducesAFileByteForByte) {
  MapBuilder b;
  b.size(3, 4);
  b.name = "Hills";
  b.terrain = {1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3};
  b.cell(6, 4, {1, 2, 3}).cell(16, 7, {20});
  auto bytes = b.build();
  auto map = map_read(bytes);
  ASSERT_TRUE(map);
  EXPECT_EQ(map_write(*map).value(), bytes);

  // Writing with an id must give the same bytes as a builder holding that id as its prefix.
  std::array<std::uint8_t, 16> id{9, 8, 7};
  b.prefix_id = id;
  EXPECT_EQ(map_write(*map, id).value(), b.build());
}

TEST(MapWrite, NameIsLatin1) {
  // The name is the UTF-8 for "Café": five bytes in memory but four on disk.
  BattleMap map = map_new("Caf\xC3\xA9", 1, 1);
  auto bytes = map_write(map).value();
  // Byte 0 is the low byte of the name length, and the name fills bytes 2 to 5, so é is stored as
  // the single byte 0xE9.
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[5], 0xE9);
  // Reading converts the Latin-1 name back, so the map compares equal to the original.
  EXPECT_EQ(map_read(bytes).value(), map);
}

TEST(MapWrite, RefusesWhatCannotBeReadBack) {
  struct Case {
    std::uint64_t w, h;
    std::size_t name_len;
  } cases[] = {{0, 5, 1}, {5, 0, 1}, {256, 5, 1}, {5, 256, 1}, {5, 5, 65536}};
  for (const auto& c : cases) {
    BattleMap map = map_new(std::string(c.name_len, 'n'), c.w, c.h);
    EXPECT_FALSE(map_write(map)) << c.w << "x" << c.h << " name " << c.name_len;
  }
  EXPECT_TRUE(map_write(map_new(std::string(65535, 'n'), 255, 255)));
  BattleMap broken = map_new("x", 2, 2);
  // With one terrain byte fewer than 2 x 2, the writer reports a size mismatch and writes nothing.
  broken.terrain.pop_back();
  EXPECT_EQ(map_write(broken).error(), WriteError{"map grids do not match its size"});
  BattleMap crowded = map_new("x", 1, 1);
  // map_set_features allows 65536 codes in a cell, but the writer refuses them.
  ASSERT_TRUE(map_set_features(crowded, 0, std::vector<std::uint16_t>(65536, 1)));
  EXPECT_EQ(map_write(crowded).error(), WriteError{"more than 65535 features in one cell"});
}

TEST(MapNew, BlankMap) {
  BattleMap map = map_new("New Map", 31, 31);
  EXPECT_EQ(map.terrain, std::vector<std::uint8_t>(961, 1));
  // A 31 x 31 map has 125 x 64 grid cells, all empty, so all 8001 starts are 0. Every terrain byte
  // starts at 1.
  EXPECT_EQ(map.feature_starts, std::vector<std::uint32_t>(125u * 64u + 1, 0));
  EXPECT_TRUE(map.feature_codes.empty());
  EXPECT_EQ(map.hex_number_base, 1000);
  EXPECT_EQ(map.art_variant, 0);
  EXPECT_EQ(map.elevation_mode, 2);
}

}  // namespace
}  // namespace tolvaran
