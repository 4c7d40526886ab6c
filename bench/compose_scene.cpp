// One zoom-0 frame of a 60 x 60 battle with 200 units and woods on one hex in
// five, against copying the terrain canvas (the frame's first step), both
// measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "formats/map.h"
#include "formats/palette.h"
#include "render/battlefield.h"
#include "render/scene.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran {
namespace {

struct Scene {
  Battlefield battlefield;
  std::vector<UnitSpriteState> units;
  std::vector<std::uint64_t> flagged;
};

Scene make_scene() {
  testkit::SyntheticFolderSpec spec;
  spec.map_width = 60;
  spec.map_height = 60;
  spec.unit_types = {6, 17, 9, 22};  // foot, phalanx, mounted, chariots
  spec.zoom_levels = {0};
  const auto folder = testkit::synthetic_data_folder(spec);
  BattleMap map = *map_read(*folder.find(spec.map_file));
  // Woods on one hex in five: clusters of trees among the units.
  const std::uint16_t woods[] = {1};
  for (std::int64_t col = 0; col < 60; ++col) {
    for (std::int64_t row = 0; row < 60; ++row) {
      if ((col * 60 + row) % 5 == 0) map_set_features(map, *map_hex_cell(map, col, row), woods);
    }
  }
  const Palette palette = *palette_read(*folder.find("GAME.PAL"));
  auto battlefield = build_battlefield(spec.map_file, map, 0, 0, palette, 1, spec.unit_types,
                                       folder.file_reader(), folder.art_reader());
  if (!battlefield) throw std::runtime_error(art_error_display(battlefield.error()));
  Scene scene{std::move(*battlefield), {}, {}};
  for (std::uint64_t i = 0; i < 200; ++i) {
    UnitSpriteState u;
    u.col = (i * 7) % 60;
    u.row = (i * 13 + i / 60) % 60;
    u.unit_type = spec.unit_types[i % spec.unit_types.size()];
    u.unit_index = i;
    u.facing = static_cast<std::uint8_t>(2 + i % 3);
    u.flag_kind = static_cast<std::uint8_t>(i % 5);
    scene.units.push_back(u);
    if (i % 10 == 0) scene.flagged.push_back(i);
  }
  return scene;
}

// Each iteration copies the canvas once (a fresh canvas, as a frame is) and
// composes once, timing both; a copy into a buffer kept warm is reported too.
void run(benchmark::State& state, bool grid) {
  using Clock = std::chrono::steady_clock;
  Scene scene = make_scene();
  scene.battlefield.show_grid = grid ? 1 : 0;
  const Canvas& terrain = scene.battlefield.terrain;
  std::vector<std::uint8_t> warm(terrain.pixels.size());
  Clock::duration copy_time{}, warm_time{}, compose_time{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      Canvas copy = terrain;
      benchmark::DoNotOptimize(copy.pixels.data());
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    std::memcpy(warm.data(), terrain.pixels.data(), warm.size());
    benchmark::DoNotOptimize(warm.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    {
      Canvas frame = compose_scene_default(scene.battlefield, scene.units, scene.flagged);
      benchmark::DoNotOptimize(frame.pixels.data());
      benchmark::ClobberMemory();
    }
    const auto t3 = Clock::now();
    copy_time += t1 - t0;
    warm_time += t2 - t1;
    compose_time += t3 - t2;
  }
  const double compose = std::chrono::duration<double>(compose_time).count();
  state.counters["ratio_to_copy"] = compose / std::chrono::duration<double>(copy_time).count();
  state.counters["ratio_to_warm_memcpy"] = compose / std::chrono::duration<double>(warm_time).count();
}

void BM_ComposeScene60x60Zoom0(benchmark::State& state) { run(state, false); }
void BM_ComposeScene60x60Zoom0WithGrid(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ComposeScene60x60Zoom0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeScene60x60Zoom0WithGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvaran
