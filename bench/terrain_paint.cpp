// Painting the terrain of a 60 x 60 map at zoom level 0 (a 7995 x 3120
// canvas) with each painter, against a plain copy of the canvas's bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "render/terrain.h"
#include "render/terrain_later.h"
#include "bench/ratio_to_copy.h"
#include "testkit/render/terrain_art.h"

namespace tolvaran {
namespace {

// Both the map's columns and its rows, and the view's size.
constexpr std::uint64_t kSide = 60;

// Rolling heights 0..4 with woods, rocks, marsh, roads, rivers, streams and
// lines scattered over it, the same every run.
BattleMap busy_map() {
  BattleMap map = testkit::terrain_map(kSide, kSide, 1);
  // A linear congruential generator seeded with 1, so the map is the same every run; next(n) takes
  // the bits from 16 up, modulo n.
  std::uint32_t x = 1;
  const auto next = [&](std::uint32_t n) {
    x = x * 22695477u + 1u;
    return (x >> 16) % n;
  };
  for (std::uint64_t col = 0; col < kSide; ++col) {
    for (std::uint64_t row = 0; row < kSide; ++row) {
      // Heights step every 7 columns and 9 rows, plus 0 or 1: col 14, row 18 with a roll of 1
      // gives (2 + 2 + 1) % 5 = 0.
      testkit::set_height(map, col, row, static_cast<std::uint8_t>((col / 7 + row / 9 + next(2)) % 5));
      // Each of the five codes rolls its own 1 in 12 chance, so a cell can carry several codes or
      // none.
      for (const std::uint16_t code : {1, 2, 3, 12, 13}) {
        if (next(12) == 0) testkit::add_centre_code(map, col, row, code);
      }
      // Only sides 3 to 5 get codes; the roll is made only when map_side_cell finds a neighbour,
      // so cells on the edge use fewer rolls.
      for (int side = 3; side < 6; ++side) {
        for (const std::uint16_t code : {6, 10}) {
          const bool on_grid =
              map_side_cell(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row), side)
                  .has_value();
          if (on_grid && next(10) == 0) testkit::add_side_code(map, col, row, side, code);
        }
      }
    }
  }
  return map;
}

// Paints once, outside the timing, to size the copy the painting is measured against.
template <class Paint>
void run(benchmark::State& state, Paint paint) {
  const BattlefieldView view{kSide, kSide, 0, 0};
  const Canvas reference = *paint(view);
  bench::measure_ratio_to_copy(state, reference.pixels, [&] { return paint(view); });
}

void BM_PaintTerrainFirstGame(benchmark::State& state) {
  const BattleMap map = busy_map();
  testkit::ArtColours colours;
  RiverLandArt art = testkit::river_land_test_art(colours, 0, 4, 24);
  // Replaces the test art's background with a 64 x 32 image.
  art.background = colours.image(64, 32, "background");
  run(state, [&](const BattlefieldView& view) { return paint_terrain(map, art, view, 0, 1); });
}

void BM_PaintTerrainSecondGame(benchmark::State& state) {
  const BattleMap map = busy_map();
  testkit::ArtColours colours;
  // The second and third games share a painter and differ only in the arguments given to
  // strip_test_art.
  TerrainStripArt art = testkit::strip_test_art(colours, 0, 4, false, 24);
  art.background = colours.image(64, 32, "background");
  run(state, [&](const BattlefieldView& view) { return paint_terrain_vorland(map, art, view, 0, 1); });
}

void BM_PaintTerrainThirdGame(benchmark::State& state) {
  const BattleMap map = busy_map();
  testkit::ArtColours colours;
  TerrainStripArt art = testkit::strip_test_art(colours, 0, 3, true, 24);
  art.background = colours.image(64, 32, "background");
  run(state, [&](const BattlefieldView& view) { return paint_terrain_vorland(map, art, view, 0, 1); });
}

BENCHMARK(BM_PaintTerrainFirstGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTerrainSecondGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTerrainThirdGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvaran
