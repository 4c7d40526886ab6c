#include "render/geometry.h"

#include <set>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

std::vector<std::uint8_t> flat(std::uint64_t w, std::uint64_t h) {
  return std::vector<std::uint8_t>(w * h, 0);
}

BattlefieldView view_of(std::uint64_t w, std::uint64_t h, std::uint8_t zoom, bool turned) {
  return BattlefieldView{w, h, zoom, static_cast<std::uint8_t>(turned ? 1 : 0)};
}

TEST(HexToPixel, CentresAndAnchorsAtEachZoom) {
  struct Case {
    std::uint64_t w, h;
    std::uint8_t zoom;
    bool turned;
    std::uint64_t col, row;
    PixelPoint centre;
    std::int32_t anchor_drop;
  } cases[] = {
      {10, 10, 0, false, 0, 0, {1300, 244}, 6},
      {10, 10, 1, false, 0, 0, {660, 122}, 3},
      {10, 10, 2, false, 0, 0, {340, 61}, 1},
      {9, 10, 0, false, 1, 0, {1235, 292}, 6},  // odd column: no half-cell shift
      // Turned view of an even-width map: each hex keeps its column's parity.
      {10, 10, 0, true, 0, 0, {130, 676}, 6},
      {10, 10, 0, true, 1, 0, {195, 628}, 6},
      {10, 10, 1, true, 0, 0, {66, 338}, 3},
      {10, 10, 1, true, 1, 0, {99, 314}, 3},
      {10, 10, 2, true, 0, 0, {34, 169}, 1},
      {10, 10, 2, true, 1, 0, {51, 157}, 1},
      // Turned view of an odd-width map.
      {9, 10, 0, true, 0, 0, {130, 628}, 6},
      {9, 10, 0, true, 1, 0, {195, 580}, 6},
  };
  for (const auto& c : cases) {
    const auto terrain = flat(c.w, c.h);
    const auto view = view_of(c.w, c.h, c.zoom, c.turned);
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " zoom " << int{c.zoom} << " turned "
                                      << c.turned << " hex " << c.col << "," << c.row);
    EXPECT_EQ(hex_to_pixel(terrain, view, c.col, c.row), c.centre);
    EXPECT_EQ(hex_to_screen(terrain, view, c.col, c.row, 0, 0),
              (PixelPoint{c.centre.x, c.centre.y + c.anchor_drop}));
  }
}

TEST(HexToPixel, HeightsAndOffsets) {
  auto terrain = flat(10, 10);
  terrain[3 * 10 + 2] = 2;  // hex (2, 3)
  const auto view = view_of(10, 10, 0, false);
  const auto low = hex_to_pixel(flat(10, 10), view, 2, 3);
  const auto high = hex_to_pixel(terrain, view, 2, 3);
  ASSERT_TRUE(low && high);
  EXPECT_EQ(high->x, low->x);
  EXPECT_EQ(high->y, low->y - 24);

  // Offsets are given at full size and truncate toward zero.
  const auto half = view_of(10, 10, 1, false);
  const auto base = *hex_to_screen(terrain, half, 0, 0, 0, 0);
  EXPECT_EQ(hex_to_screen(terrain, half, 0, 0, -7, 7), (PixelPoint{base.x - 3, base.y + 3}));
  const auto quarter = view_of(10, 10, 2, false);
  const auto qbase = *hex_to_screen(terrain, quarter, 0, 0, 0, 0);
  EXPECT_EQ(hex_to_screen(terrain, quarter, 0, 0, INT32_MIN, -9),
            (PixelPoint{qbase.x + INT32_MIN / 4, qbase.y - 2}));
  // At full size an extreme offset no longer fits: refused, not wrapped.
  EXPECT_EQ(hex_to_screen(terrain, view, 0, 0, INT32_MAX, 0), std::nullopt);
}

TEST(HexToPixel, HexesOffTheMapAreRefused) {
  const auto terrain = flat(10, 10);
  for (bool turned : {false, true}) {
    const auto view = view_of(10, 10, 0, turned);
    EXPECT_EQ(hex_to_pixel(terrain, view, 10, 0), std::nullopt);
    EXPECT_EQ(hex_to_pixel(terrain, view, 0, 10), std::nullopt);
    EXPECT_EQ(hex_to_screen(terrain, view, ~0ull, ~0ull, 0, 0), std::nullopt);
    // Terrain that does not cover the view's map.
    EXPECT_EQ(hex_to_pixel(std::span(terrain).first(95), view, 9, 9), std::nullopt);
    EXPECT_TRUE(hex_to_pixel(std::span(terrain).first(95), view, 4, 9));
  }
  EXPECT_EQ(hex_to_pixel(terrain, view_of(0, 10, 0, false), 0, 0), std::nullopt);
  // A view far larger than any picture: no overflow, just none.
  std::vector<std::uint8_t> one(1, 0);
  EXPECT_EQ(hex_to_pixel(one, view_of(~0ull, ~0ull, 0, false), 0, 0), std::nullopt);
}

TEST(HexToPixel, BattleMapGivesItsTerrainAndMustMatchTheView) {
  BattleMap map = map_new("Field", 9, 6);  // terrain 1 everywhere
  map.terrain[2 * 9 + 4] = 3;              // hex (4, 2)
  for (bool turned : {false, true}) {
    const auto view = view_of(9, 6, 1, turned);
    SCOPED_TRACE(turned);
    for (std::uint64_t col = 0; col < 9; ++col)
      for (std::uint64_t row = 0; row < 6; ++row) {
        const auto centre = hex_to_pixel(map, view, col, row);
        ASSERT_EQ(centre, hex_to_pixel(map.terrain, view, col, row));
        ASSERT_EQ(hex_to_screen(map, view, col, row, -7, 5),
                  hex_to_screen(map.terrain, view, col, row, -7, 5));
        ASSERT_EQ(pixel_to_hex(map, view, centre->x, centre->y), (MapHex{col, row}));
      }
    // Heights come from the map: one level lifts a hex R pixels.
    const auto flat_view = hex_to_pixel(flat(9, 6), view, 4, 2);
    EXPECT_EQ(hex_to_pixel(map, view, 4, 2), (PixelPoint{flat_view->x, flat_view->y - 3 * 6}));
    EXPECT_EQ(hex_to_pixel(map, view, 9, 0), std::nullopt);
  }
  // A view of another map's size reads no heights from this one.
  const PixelPoint c = *hex_to_pixel(map, view_of(9, 6, 0, false), 0, 0);
  for (const auto& other : {view_of(10, 6, 0, false), view_of(9, 5, 0, false), view_of(8, 6, 0, true)}) {
    EXPECT_EQ(hex_to_pixel(map, other, 0, 0), std::nullopt);
    EXPECT_EQ(hex_to_screen(map, other, 0, 0, 0, 0), std::nullopt);
    EXPECT_EQ(pixel_to_hex(map, other, c.x, c.y), std::nullopt);
  }
}

TEST(PixelToHex, HitRadiusBoundaryAtEachZoom) {
  const auto terrain = flat(10, 10);
  for (std::uint8_t zoom : {0, 1, 2}) {
    const auto view = view_of(10, 10, zoom, false);
    const std::int32_t b = zoom_constants(zoom).half_width;
    // Hex (0, 0) is the right-most centre of the normal view.
    const PixelPoint c = *hex_to_pixel(terrain, view, 0, 0);
    EXPECT_EQ(pixel_to_hex(terrain, view, c.x, c.y), (MapHex{0, 0})) << int{zoom};
    EXPECT_EQ(pixel_to_hex(terrain, view, c.x + b, c.y), (MapHex{0, 0})) << int{zoom};
    EXPECT_EQ(pixel_to_hex(terrain, view, c.x + b + 1, c.y), std::nullopt) << int{zoom};
    EXPECT_EQ(pixel_to_hex(terrain, view, c.x, c.y - b), (MapHex{0, 0})) << int{zoom};
    EXPECT_EQ(pixel_to_hex(terrain, view, c.x, c.y - b - 1), std::nullopt) << int{zoom};
  }
  EXPECT_EQ(pixel_to_hex(terrain, view_of(0, 10, 0, false), 0, 0), std::nullopt);
  EXPECT_EQ(pixel_to_hex(terrain, view_of(10, 10, 0, false), INT32_MIN, INT32_MAX), std::nullopt);
}

// The search looks only near the point; it answers as a search of every
// hex would, on maps of odd and even sizes, normal and turned, with hexes
// lifted over their neighbours, for points on and off the picture.
TEST(PixelToHex, AnswersAsASearchOfEveryHex) {
  const auto every_hex = [](std::span<const std::uint8_t> terrain, const BattlefieldView& view, std::int32_t px,
                            std::int32_t py) {
    const ZoomConstants& z = zoom_constants(view.zoom);
    std::optional<MapHex> best;
    std::int64_t best_distance = 0;
    for (std::uint64_t col = 0; col < view.map_width; ++col) {
      for (std::uint64_t row = 0; row < view.map_height; ++row) {
        const PixelPoint c = *hex_to_pixel(terrain, view, col, row);
        const std::int64_t dx = std::int64_t{c.x} - px, dy = std::int64_t{c.y} - py;
        if (!best || dx * dx + dy * dy < best_distance) {
          best = MapHex{col, row};
          best_distance = dx * dx + dy * dy;
        }
      }
    }
    return best && best_distance <= z.hit_radius_sq ? best : std::nullopt;
  };
  for (const auto& [w, h] : {std::pair<std::uint64_t, std::uint64_t>{7, 5}, {6, 4}, {1, 3}}) {
    for (std::uint8_t zoom : {0, 1, 2}) {
      for (bool turned : {false, true}) {
        const auto view = view_of(w, h, zoom, turned);
        std::vector<std::uint8_t> terrain(w * h);
        for (std::size_t i = 0; i < terrain.size(); ++i) terrain[i] = static_cast<std::uint8_t>((i * 7) % 5);
        const ZoomConstants& z = zoom_constants(zoom);
        const std::int32_t step = std::max(1, z.half_width / 5);
        const auto side = static_cast<std::int32_t>(std::max(w, h) + 2);
        std::int64_t hits = 0;
        for (std::int32_t y = -z.cell_height; y < side * z.column_step + z.top_margin + z.cell_height; y += step) {
          for (std::int32_t x = -z.cell_width; x < side * z.cell_width; x += step) {
            const auto found = pixel_to_hex(terrain, view, x, y);
            ASSERT_EQ(found, every_hex(terrain, view, x, y))
                << w << "x" << h << " zoom " << int{zoom} << " turned " << turned << " at " << x << "," << y;
            hits += found ? 1 : 0;
          }
        }
        EXPECT_GT(hits, 0);
      }
    }
  }
}

TEST(PixelToHex, NearestLiftedCentreAndTies) {
  // A lifted hex wins where it is nearer, even over the hex whose cell lies there.
  auto terrain = flat(10, 10);
  const auto view = view_of(10, 10, 0, false);
  terrain[5 * 10 + 4] = 4;  // hex (4, 5) rises 48 pixels, onto view column 3
  const PixelPoint lifted = *hex_to_pixel(terrain, view, 4, 5);
  EXPECT_EQ(pixel_to_hex(terrain, view, lifted.x, lifted.y), (MapHex{4, 5}));

  // Same distance from two hexes of one column: the lower row wins. On a
  // one-column map nothing else is nearer than the midpoint of two centres.
  const auto column = flat(1, 4);
  const auto narrow = view_of(1, 4, 0, false);
  const PixelPoint a = *hex_to_pixel(column, narrow, 0, 1), b = *hex_to_pixel(column, narrow, 0, 2);
  EXPECT_EQ(pixel_to_hex(column, narrow, (a.x + b.x) / 2, a.y), (MapHex{0, 1}));

  // Same distance from hexes of two columns: the lower column wins even with a
  // higher row. At quarter size hex (1, 0) lifted one level ties with (0, 1)
  // at pixel (115, 57), 185 squared pixels from both.
  auto small = flat(4, 4);
  small[0 * 4 + 1] = 1;
  const auto quarter = view_of(4, 4, 2, false);
  EXPECT_EQ(hex_to_pixel(small, quarter, 0, 1), (PixelPoint{102, 61}));
  EXPECT_EQ(hex_to_pixel(small, quarter, 1, 0), (PixelPoint{119, 70}));
  EXPECT_EQ(pixel_to_hex(small, quarter, 115, 57), (MapHex{0, 1}));
  EXPECT_EQ(pixel_to_hex(small, quarter, 116, 57), (MapHex{1, 0}));
}

TEST(PixelToHex, FindsEveryCentreInBothViews) {
  for (std::uint64_t w : {9, 10}) {
    for (bool turned : {false, true}) {
      const auto terrain = flat(w, 7);
      const auto view = view_of(w, 7, 1, turned);
      for (std::uint64_t col = 0; col < w; ++col)
        for (std::uint64_t row = 0; row < 7; ++row) {
          const PixelPoint c = *hex_to_pixel(terrain, view, col, row);
          ASSERT_EQ(pixel_to_hex(terrain, view, c.x, c.y), (MapHex{col, row}));
        }
    }
  }
}

// The neighbours of the rules' hex grid: odd columns sit half a hex toward
// higher rows. Sides N, NE, SE, S, SW, NW.
std::vector<std::pair<std::int64_t, std::int64_t>> rule_neighbours(std::int64_t c, std::int64_t r) {
  if (c % 2 == 0) return {{c, r - 1}, {c + 1, r - 1}, {c + 1, r}, {c, r + 1}, {c - 1, r}, {c - 1, r - 1}};
  return {{c, r - 1}, {c + 1, r}, {c + 1, r + 1}, {c, r + 1}, {c - 1, r + 1}, {c - 1, r}};
}

TEST(Geometry, NeighboursOfTheRulesTouchOnThePicture) {
  // Every pair of adjacent hexes lies one hex step apart on the picture: one
  // cell along a view column or half a cell across to the next view column,
  // and the six neighbours take the six different steps.
  for (std::uint64_t w : {9, 10}) {
    for (std::uint64_t h : {7, 8}) {
      for (bool turned : {false, true}) {
        for (std::uint8_t zoom : {0, 1, 2}) {
          const auto& z = zoom_constants(zoom);
          const std::set<std::pair<std::int32_t, std::int32_t>> steps = {{z.cell_width, 0},
                                                                         {-z.cell_width, 0},
                                                                         {z.half_width, z.column_step},
                                                                         {-z.half_width, z.column_step},
                                                                         {z.half_width, -z.column_step},
                                                                         {-z.half_width, -z.column_step}};
          const auto terrain = flat(w, h);
          const auto view = view_of(w, h, zoom, turned);
          SCOPED_TRACE(::testing::Message()
                       << w << "x" << h << " zoom " << int{zoom} << " turned " << turned);
          for (std::int64_t c = 0; c < static_cast<std::int64_t>(w); ++c) {
            for (std::int64_t r = 0; r < static_cast<std::int64_t>(h); ++r) {
              const PixelPoint at = *hex_to_pixel(terrain, view, c, r);
              std::set<std::pair<std::int32_t, std::int32_t>> seen;
              for (auto [nc, nr] : rule_neighbours(c, r)) {
                if (nc < 0 || nr < 0 || nc >= static_cast<std::int64_t>(w) ||
                    nr >= static_cast<std::int64_t>(h))
                  continue;
                const PixelPoint n = *hex_to_pixel(terrain, view, nc, nr);
                const std::pair<std::int32_t, std::int32_t> step{n.x - at.x, n.y - at.y};
                ASSERT_TRUE(steps.count(step)) << "hex " << c << "," << r << " neighbour " << nc << "," << nr;
                ASSERT_TRUE(seen.insert(step).second) << "hex " << c << "," << r;
              }
            }
          }
        }
      }
    }
  }
}

TEST(HexNeighbourBounded, ScreenDirectionsFollowThePicture) {
  // Each code steps to the map hex that lies in that screen direction, and
  // that hex is a neighbour of the rules.
  for (std::uint64_t w : {9, 10}) {
    for (bool turned : {false, true}) {
      const auto terrain = flat(w, 8);
      const auto view = view_of(w, 8, 0, turned);
      const auto& z = zoom_constants(0);
      const std::pair<std::uint8_t, PixelPoint> expected_step[] = {
          {2, {z.half_width, -z.column_step}}, {3, {z.cell_width, 0}},  {4, {z.half_width, z.column_step}},
          {6, {-z.half_width, z.column_step}}, {7, {-z.cell_width, 0}}, {8, {-z.half_width, -z.column_step}}};
      for (std::uint64_t p = 0; p < w; ++p) {
        for (std::uint64_t q = 0; q < 8; ++q) {
          const auto hex = view_to_map(view, p, q);
          for (auto [code, step] : expected_step) {
            const auto n = hex_neighbour_bounded(view, p, q, code);
            if (!n) continue;
            const auto nhex = view_to_map(view, n->p, n->q);
            if (!hex || !nhex) continue;  // the half-hex gap of the turned view
            const PixelPoint a = *hex_to_pixel(terrain, view, hex->col, hex->row);
            const PixelPoint b = *hex_to_pixel(terrain, view, nhex->col, nhex->row);
            ASSERT_EQ((PixelPoint{b.x - a.x, b.y - a.y}), step)
                << "w " << w << " turned " << turned << " p " << p << " q " << q << " code " << int{code};
            const auto around = rule_neighbours(hex->col, hex->row);
            ASSERT_NE(std::find(around.begin(), around.end(),
                                std::pair<std::int64_t, std::int64_t>(nhex->col, nhex->row)),
                      around.end());
          }
        }
      }
    }
  }
}

TEST(HexNeighbourBounded, CodesAndBounds) {
  const auto view = view_of(10, 10, 0, false);
  EXPECT_EQ(hex_neighbour_bounded(view, 0, 0, 8), std::nullopt);
  EXPECT_EQ(hex_neighbour_bounded(view, 0, 0, 3), (ViewHex{0, 1}));
  EXPECT_EQ(hex_neighbour_bounded(view_of(10, 1, 0, false), 0, 0, 3), std::nullopt);
  EXPECT_EQ(hex_neighbour_bounded(view, 1, 0, 6), std::nullopt);  // odd column steps q down
  EXPECT_EQ(hex_neighbour_bounded(view, 1, 0, 4), (ViewHex{2, 0}));
  EXPECT_EQ(hex_neighbour_bounded(view, 9, 9, 4), std::nullopt);
  for (std::uint8_t code : {0, 1, 5, 9, 255})
    EXPECT_EQ(hex_neighbour_bounded(view, 4, 4, code), std::nullopt);
}

TEST(RotateHexDirection, Ring) {
  struct Case {
    std::uint8_t direction;
    std::int32_t n;
    std::uint8_t result;
  } cases[] = {{8, 1, 2}, {2, -1, 8}, {5, 1, 3}, {3, -13, 2}, {4, 6, 4}, {0, 0, 2}, {7, INT32_MIN, 4}};
  // INT32_MIN mod 6 is -2: from position 4 (code 7) to position 2 (code 4).
  for (const auto& c : cases)
    EXPECT_EQ(rotate_hex_direction(c.direction, c.n), c.result) << int{c.direction} << " by " << c.n;
}

TEST(BattlefieldImageSize, PerZoomAndLimits) {
  EXPECT_EQ(battlefield_image_size(view_of(10, 8, 0, false)), (ImageSize{1235, 720}));
  EXPECT_EQ(battlefield_image_size(view_of(10, 8, 1, true)), (ImageSize{627, 360}));
  EXPECT_EQ(battlefield_image_size(view_of(10, 8, 2, false)), (ImageSize{323, 180}));
  EXPECT_EQ(battlefield_image_size(view_of(0, 8, 0, false)), (ImageSize{0, 0}));
  EXPECT_EQ(battlefield_image_size(view_of(10, 0, 0, false)), (ImageSize{0, 0}));
  EXPECT_TRUE(battlefield_image_size(view_of(255, 255, 0, false)));
  for (auto [w, h] :
       {std::pair<std::uint64_t, std::uint64_t>{1u << 20, 1u << 20}, {~0ull, ~0ull}, {2, ~0ull}}) {
    auto size = battlefield_image_size(view_of(w, h, 0, false));
    ASSERT_FALSE(size) << w << "x" << h;
    EXPECT_NE(size.error().text().find("too large"), std::string::npos);
  }
}

TEST(ViewPositions, RoundTripInBothViews) {
  for (std::uint64_t w : {1, 9, 10}) {
    for (bool turned : {false, true}) {
      const auto view = view_of(w, 5, 0, turned);
      for (std::uint64_t col = 0; col < w; ++col)
        for (std::uint64_t row = 0; row < 5; ++row) {
          const auto v = map_to_view(view, col, row);
          ASSERT_TRUE(v);
          EXPECT_EQ(view_to_map(view, v->p, v->q), (MapHex{col, row}));
          EXPECT_EQ(view_column_is_even(view, v->p), col % 2 == 0);
        }
    }
  }
  // The turned view has no hex at q = 0 of an odd map column.
  EXPECT_EQ(view_to_map(view_of(10, 5, 0, true), 8, 0), std::nullopt);
  EXPECT_EQ(view_to_map(view_of(10, 5, 0, true), 8, 5), (MapHex{1, 4}));
  EXPECT_EQ(map_to_view(view_of(10, 5, 0, false), 10, 0), std::nullopt);
}

}  // namespace
}  // namespace tolvaran
