// Converting one 640 x 480 video frame to palette indexes, by the nearest
// table and by dithering, against a plain copy of the frame's bytes; and
// building the nearest table (done on the main thread at each video start)
// against converting one frame.
//
// The frame is drawn like a decoded video picture: a sky graded from top
// to horizon, a sun, hills, ground with a smooth fractal texture, a shaded
// wall, and on every channel of every pixel the grain of one level either
// way that lossy decoding leaves. About two pixels in three share their
// 15-bit colour with their left neighbour. Frames of random bytes, where
// no neighbours share a colour, are the worst case and measured as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/ratio_to_copy.h"
#include "media/video.h"

namespace tolvaran {
namespace {

constexpr std::size_t kWidth = 640;
constexpr std::size_t kHeight = 480;
constexpr std::size_t kPixels = kWidth * kHeight;

std::vector<std::uint8_t> noise_frame() {
  std::vector<std::uint8_t> rgb(kPixels * 3);
  std::uint32_t x = 1;
  for (auto& v : rgb) {
    x = x * 22695477u + 1;
    v = static_cast<std::uint8_t>(x >> 16);
  }
  return rgb;
}

// Smooth noise in 0..1: random values at the corners of a grid of cells,
// blended across each cell, summed over five octaves.
double lattice(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>(h >> 8) / static_cast<double>(1 << 24);
}

double smooth_noise(double x, double y) {
  double sum = 0, amplitude = 0.5, scale = 1.0 / 64;
  for (int octave = 0; octave < 5; ++octave, amplitude /= 2, scale *= 2) {
    const double fx = x * scale, fy = y * scale;
    const int cx = static_cast<int>(std::floor(fx)), cy = static_cast<int>(std::floor(fy));
    double u = fx - cx, v = fy - cy;
    u = u * u * (3 - 2 * u), v = v * v * (3 - 2 * v);
    const double top = lattice(cx, cy) * (1 - u) + lattice(cx + 1, cy) * u;
    const double bottom = lattice(cx, cy + 1) * (1 - u) + lattice(cx + 1, cy + 1) * u;
    sum += amplitude * (top * (1 - v) + bottom * v);
  }
  return sum;
}

std::vector<std::uint8_t> picture_frame() {
  std::vector<std::uint8_t> rgb(kPixels * 3);
  std::uint32_t seed = 9;
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) {
      const double fx = static_cast<double>(x), fy = static_cast<double>(y);
      const double horizon = 200 + 40 * std::sin(fx / 90);
      double c[3];
      if (fy < horizon) {
        const double t = fy / horizon;
        c[0] = 40 + 180 * t, c[1] = 60 + 100 * t, c[2] = 160 - 60 * t;
        if ((fx - 480) * (fx - 480) + (fy - 90) * (fy - 90) < 40 * 40) c[0] = 255, c[1] = 230, c[2] = 180;
      } else if (x > 100 && x < 260 && y > 260 && y < 420) {
        const double light = 0.6 + 0.4 * (fx - 100) / 160;
        c[0] = 150 * light, c[1] = 120 * light, c[2] = 90 * light;
      } else {
        const double f = smooth_noise(fx, fy);
        c[0] = 40 + 120 * f, c[1] = 70 + 110 * f, c[2] = 30 + 50 * f;
      }
      for (std::size_t k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        const double grain = static_cast<double>((seed >> 16) % 3) - 1;
        rgb[3 * (y * kWidth + x) + k] = static_cast<std::uint8_t>(std::clamp(c[k] + grain, 0.0, 255.0));
      }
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
void run(benchmark::State& state, const std::vector<std::uint8_t>& rgb, bool dither) {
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

// The share of pixels whose 15-bit colour equals their left neighbour's.
double same_as_left(const std::vector<std::uint8_t>& rgb) {
  const auto colour = [&](std::size_t i) {
    return (rgb[3 * i] >> 3) << 10 | (rgb[3 * i + 1] >> 3) << 5 | (rgb[3 * i + 2] >> 3);
  };
  std::size_t same = 0;
  for (std::size_t i = 1; i < kPixels; ++i) same += i % kWidth != 0 && colour(i) == colour(i - 1);
  return static_cast<double>(same) / static_cast<double>(kPixels);
}

void BM_VideoFrameNearestTable(benchmark::State& state) {
  const auto rgb = picture_frame();
  run(state, rgb, false);
  state.counters["same_as_left"] = same_as_left(rgb);
}
void BM_VideoFrameNearestTableNoise(benchmark::State& state) { run(state, noise_frame(), false); }
void BM_VideoFrameDither(benchmark::State& state) { run(state, picture_frame(), true); }

// Building the table against converting one frame with it; the table must be
// built within one frame's time at 15 frames a second (66.7 ms).
void BM_VideoBuildNearestTable(benchmark::State& state) {
  const auto rgb = picture_frame();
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
BENCHMARK(BM_VideoFrameNearestTableNoise);
BENCHMARK(BM_VideoFrameDither);
BENCHMARK(BM_VideoBuildNearestTable);

}  // namespace
}  // namespace tolvaran
