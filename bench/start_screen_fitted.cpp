// The sides screen (state 2) of the synthetic game fitted into a 1280 x 800
// window (the tiled, dimmed and framed backdrop with the picture on it), as
// every press and release of the left button renders it, against copying a
// canvas of the fitted size. The counter "ratio_to_copy" is the rendering's
// time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "start/start_screen_build.h"
#include "start/start_screen_draw.h"

namespace tolvaran {
namespace {

void BM_RenderStartScreenFitted(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  testkit::TempFolder temp;
  StartScreens screens = build_start_screens(testkit::write_game_folder(temp.path()));
  screens.state = 2;
  screens.selected = 0;
  const WindowSize window{1280, 800};
  const Canvas fitted = fit_start_screen(screens, window).canvas;
  Clock::duration copy{}, render{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Canvas copied = fitted;
    benchmark::DoNotOptimize(copied.pixels.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    StartFit fit = fit_start_screen(screens, window);
    benchmark::DoNotOptimize(fit.canvas.pixels.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    copy += t1 - t0;
    render += t2 - t1;
  }
  state.counters["ratio_to_copy"] =
      std::chrono::duration<double>(render).count() / std::chrono::duration<double>(copy).count();
}
BENCHMARK(BM_RenderStartScreenFitted);

}  // namespace
}  // namespace tolvaran
