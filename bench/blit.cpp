// Full-screen blits (1280 x 800) against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "render/canvas.h"

namespace tolvaran {
namespace {

constexpr std::uint64_t kWidth = 1280;
constexpr std::uint64_t kHeight = 800;

// Opaque: no byte is 0. Transparent: runs of 0 between runs of colour, as in
// sprite art.
Canvas source(bool transparent) {
  Canvas c = *canvas_new(kWidth, kHeight, 0);
  std::uint32_t x = 1;
  for (auto& p : c.pixels) {
    x = x * 22695477u + 1;
    const auto v = static_cast<std::uint8_t>(1 + ((x >> 16) % 254));
    p = v;
  }
  if (transparent) {
    for (std::uint64_t r = 0; r < kHeight; ++r)
      for (std::uint64_t col = 0; col < kWidth; ++col)
        if ((col / 7 + r / 5) % 3 == 0) c.pixels[r * kWidth + col] = 0;
  }
  return c;
}

// Each iteration copies the bytes once and blits them once, timing both, so
// the ratio compares the two under the same conditions.
void run(benchmark::State& state, bool transparent) {
  using Clock = std::chrono::steady_clock;
  const Canvas src = source(transparent);
  Canvas dst = *canvas_new(kWidth, kHeight, 9);
  Canvas copy_dst = dst;
  Clock::duration copy{}, blit{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy_dst.pixels.data(), src.pixels.data(), src.pixels.size());
    benchmark::DoNotOptimize(copy_dst.pixels.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    canvas_blit(dst, src, 0, 0);
    benchmark::DoNotOptimize(dst.pixels.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    copy += t1 - t0;
    blit += t2 - t1;
  }
  state.counters["ratio_to_copy"] =
      std::chrono::duration<double>(blit).count() / std::chrono::duration<double>(copy).count();
}

void BM_BlitOpaqueFullScreen(benchmark::State& state) { run(state, false); }
void BM_BlitTransparentFullScreen(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BlitOpaqueFullScreen);
BENCHMARK(BM_BlitTransparentFullScreen);

}  // namespace
}  // namespace tolvaran
