// The content manager drawn at 1280 x 800 (background texture, panel, text
// in the built-in fonts, buttons), as every press and release of the left
// button redraws it, against filling a canvas of the same size. The counter
// "ratio_to_fill" is the drawing's time over the fill's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "render/canvas.h"
#include "start/shell_screens.h"

namespace tolvaran {
namespace {

void BM_ShellDrawContentManager(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  ShellView view;
  view.imported = {GameKind::Talvorian};
  view.selected = GameKind::Talvorian;
  view.status = "The Vandrelle of Talvorian imported.";
  const ShellScreen screen{};
  // The fonts are parsed and the glyphs rasterised on the first drawing.
  benchmark::DoNotOptimize(shell_draw_screen(screen, view, 1280, 800));
  Clock::duration fill{}, draw{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto canvas = canvas_new(1280, 800, kShellPanel);
    benchmark::DoNotOptimize(canvas->pixels.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    ShellPicture picture = shell_draw_screen(screen, view, 1280, 800);
    benchmark::DoNotOptimize(picture.image.pixels.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    fill += t1 - t0;
    draw += t2 - t1;
  }
  state.counters["ratio_to_fill"] =
      std::chrono::duration<double>(draw).count() / std::chrono::duration<double>(fill).count();
}
BENCHMARK(BM_ShellDrawContentManager);

}  // namespace
}  // namespace tolvaran
