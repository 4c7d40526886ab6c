// Converting one 640 x 480 video frame to palette indexes, by the nearest
// table and by dithering, against a plain copy of the frame's bytes; and
// building the nearest table (done on the main thread at each video start)
// against converting one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/ratio_to_copy.h"
#include "media/video.h"

namespace tolvaran {
namespace {

constexpr std::size_t kWidth = 640;
constexpr std::size_t kHeight = 480;
constexpr std::size_t kPixels = kWidth * kHeight;

std::vector<std::uint8_t> frame() {
  std::vector<std::uint8_t> rgb(kPixels * 3);
  std::uint32_t x = 1;
  for (auto& v : rgb) {
    x = x * 22695477u + 1;
    v = static_cast<std::uint8_t>(x >> 16);
  }
  return rgb;
}

Palette palette() {
  Palette p;
  for (std::size_t i = 0; i < 768; ++i) p.rgb[i] = static_cast<std::uint8_t>(i * 37 + i / 3);
  return p;
}

using Clock = std::chrono::steady_clock;

// Each iteration copies the frame once and converts it once, timing both.
void run(benchmark::State& state, bool dither) {
  const auto rgb = frame();
  const auto table = video_build_rgb555_table(palette());
  std::vector<std::uint8_t> out(kPixels);
  bench::measure_ratio_to_copy(state, rgb, [&] {
    if (dither)
      video_dither_rgb24(rgb.data(), kPixels, kWidth, out.data());
    else
      video_map_rgb24_table(rgb.data(), kPixels, table, out.data());
    return out.data();
  });
}

void BM_VideoFrameNearestTable(benchmark::State& state) { run(state, false); }
void BM_VideoFrameDither(benchmark::State& state) { run(state, true); }

// Building the table against converting one frame with it; the table must be
// built within one frame's time at 15 frames a second (66.7 ms).
void BM_VideoBuildNearestTable(benchmark::State& state) {
  const auto rgb = frame();
  const Palette pal = palette();
  std::vector<std::uint8_t> out(kPixels);
  Clock::duration build_time{}, convert_time{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto table = video_build_rgb555_table(pal);
    benchmark::DoNotOptimize(table.data());
    const auto t1 = Clock::now();
    video_map_rgb24_table(rgb.data(), kPixels, table, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    build_time += t1 - t0;
    convert_time += t2 - t1;
  }
  state.counters["ratio_to_frame"] =
      std::chrono::duration<double>(build_time).count() / std::chrono::duration<double>(convert_time).count();
  state.counters["build_ms"] =
      std::chrono::duration<double, std::milli>(build_time).count() / static_cast<double>(state.iterations());
}

BENCHMARK(BM_VideoFrameNearestTable);
BENCHMARK(BM_VideoFrameDither);
BENCHMARK(BM_VideoBuildNearestTable);

}  // namespace
}  // namespace tolvaran
