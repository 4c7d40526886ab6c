// Battle set-up and re-rendering of a synthetic 60 x 60 battle with 200
// units. load_battle (reading the files, building the three zoom levels and
// composing their first pictures) is reported as a ratio to reading the
// bytes of the same files; render_zoom_level at zoom level 0 as a ratio to a
// plain copy of that level's picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "testkit/data_folder_builder.h"
#include "testkit/scenario_builder.h"
#include "play/battle_setup.h"
#include "app/battle_start.h"
#include "app/zoom_levels.h"

namespace {

using namespace tolvaran;

// Bundles the data and user temporary folders with the folders and request that point into them,
// so the written files exist for as long as the struct does.
struct BenchBattle {
  testkit::TempFolder data, user;
  BattleFolders folders;
  BattleRequest request;
};

BenchBattle& bench_battle() {
  // Built on first use and never freed, so both benchmarks read the same files and the temporary
  // folders stay on disk for the whole process.
  static BenchBattle* battle = [] {
    auto* b = new BenchBattle;
    testkit::SyntheticFolderSpec spec;
    spec.map_width = 60;
    spec.map_height = 60;
    auto folder = testkit::synthetic_data_folder(spec);
    testkit::ScnBuilder scenario;
    scenario.map_name = spec.map_file;
    for (int i = 0; i < 200; ++i) {
      testkit::ScnUnitRecord unit;
      const bool home = i < 100;
      // Units 0 and 50 lead the home side and 100 and 150 the visitors, two per side.
      unit.kind = (i % 50 == 0) ? 0 : 6;  // a leader every 50 units
      unit.nation = home ? 1 : 2;
      // Home units take columns 5..23 and visitors 35..53, both in steps of 2, with rows 5..50 in
      // steps of 5. For example, i = 137 gives column 49 and row 20, so hex 1000 + 4900 + 20 =
      // 5920; the largest value, 6350, fits in 16 bits.
      const int col = home ? 5 + (i % 10) * 2 : 35 + (i % 10) * 2;
      const int row = 5 + ((i % 100) / 10) * 5;
      unit.hex = static_cast<std::uint16_t>(1000 + col * 100 + row);
      scenario.unit(unit);
    }
    folder.file("BENCH.SCN", scenario.build());
    folder.write_to(b->data.path());
    b->folders = BattleFolders{b->data.path(), b->user.path()};
    b->request.file = "BENCH.SCN";
    return b;
  }();
  return *battle;
}

// Reads every file of the data folder whole, as a baseline for the set-up's
// reading.
std::uint64_t read_folder(const std::filesystem::path& folder) {
  std::uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // A file that read_regular_file rejects adds no bytes but is still timed.
    auto data = read_regular_file(entry.path(), kArtLimit);
    if (data) bytes += data->size();
    benchmark::DoNotOptimize(data);
  }
  return bytes;
}

template <class F>
double seconds_of(F&& f, int reps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) f();
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  return d.count() / reps;
}

void BM_LoadBattle(benchmark::State& state) {
  BenchBattle& b = bench_battle();
  double load_seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Each iteration loads the whole battle again from the files on disk.
    auto setup = load_battle(b.folders, b.request);
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    load_seconds += d.count();
    if (!setup) state.SkipWithError(setup.error().c_str());
    benchmark::DoNotOptimize(setup);
  }
  std::uint64_t bytes = 0;
  // The baseline is averaged over 20 full reads. For example, 30 ms per load against 3 ms per read
  // reports a ratio of 10.
  const double read = seconds_of([&] { bytes = read_folder(b.data.path()); }, 20);
  state.counters["ratio_to_reading"] = load_seconds / static_cast<double>(state.iterations()) / read;
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadBattle)->Unit(benchmark::kMillisecond);

void BM_RenderZoomLevel0(benchmark::State& state) {
  BenchBattle& b = bench_battle();
  // The battle is loaded and installed once, outside the timed loop, so only the re-rendering is
  // measured.
  auto setup = load_battle(b.folders, b.request);
  if (!setup) {
    state.SkipWithError(setup.error().c_str());
    return;
  }
  AppState app;
  install_battle(app, std::move(*setup));
  app.zoom_level = 0;
  double render_seconds = 0;
  for (auto _ : state) {
    // render_zoom_level only re-renders a level that is flagged, so without setting the flag again
    // each iteration after the first would render nothing.
    app.rerender[0] = true;
    const auto start = std::chrono::steady_clock::now();
    render_zoom_level(app);
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    render_seconds += d.count();
    benchmark::DoNotOptimize(app.canvases[0].pixels.data());
  }
  const Canvas& canvas = app.canvases[0];
  // The destination is allocated before timing starts, so the baseline measures the copy alone and
  // not an allocation.
  std::vector<std::uint8_t> copy(canvas.pixels.size());
  const double copy_seconds = seconds_of(
      [&] {
        std::memcpy(copy.data(), canvas.pixels.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
      },
      50);
  // The ratio is the mean render time over the mean of 50 copies of the same pixel count.
  state.counters["ratio_to_copy"] = render_seconds / static_cast<double>(state.iterations()) / copy_seconds;
  state.counters["pixels"] = static_cast<double>(canvas.pixels.size());
}
BENCHMARK(BM_RenderZoomLevel0)->Unit(benchmark::kMillisecond);

}  // namespace
