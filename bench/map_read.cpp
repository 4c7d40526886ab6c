// map_read of the largest map a file can hold (255 x 255, two feature codes in
// every cell), beside a plain copy of the same bytes. The counter "ratio" is
// the read's time per byte over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "formats/map.h"
#include "testkit/map_builder.h"

namespace {

// Built once, on the first call, as a function-local static, so both benchmarks read the same
// bytes and building them is never timed.
const std::vector<std::uint8_t>& big_map() {
  static const std::vector<std::uint8_t> bytes = [] {
    tolvaran::testkit::MapBuilder b;
    b.size(255, 255);
    b.cells.assign(b.cell_count(), {1, 6});
    return b.build();
  }();
  return bytes;
}

double copy_seconds_per_byte(const std::vector<std::uint8_t>& src) {
  std::vector<std::uint8_t> dst(src.size());
  // The time is averaged over 50 copies and divided by the byte count, so it can be set against
  // the read's per-byte time whatever the file's size.
  const int reps = 50;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  return d.count() / reps / static_cast<double>(src.size());
}

void BM_CopyBytes(benchmark::State& state) {
  const auto& src = big_map();
  std::vector<std::uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    // DoNotOptimize and ClobberMemory stop the compiler from dropping a copy whose result is never
    // read.
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  // The report then gives the copy's rate in bytes per second of the file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_CopyBytes);

void BM_MapRead(benchmark::State& state) {
  const auto& src = big_map();
  double read_seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto map = tolvaran::map_read(src);
    // The clock stops before the map goes out of scope, so freeing the map is left out of
    // read_seconds.
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    read_seconds += d.count();
    benchmark::DoNotOptimize(map);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
  const double per_byte =
      read_seconds / static_cast<double>(state.iterations()) / static_cast<double>(src.size());
  // Both times are per byte: a read of 4e-10 s per byte against a copy of 1e-10 s per byte gives
  // 4.
  state.counters["ratio_to_copy"] = per_byte / copy_seconds_per_byte(src);
  state.counters["file_bytes"] = static_cast<double>(src.size());
}
BENCHMARK(BM_MapRead)->Unit(benchmark::kMillisecond);

}  // namespace
