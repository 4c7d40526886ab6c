// The largest dialog of the synthetic game folder drawn on a 1280 x 800
// canvas, against a plain copy of that canvas.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "ui/dialog.h"
#include "ui/hud_assets.h"

namespace tolvaran {
namespace {

void BM_DialogDrawLargest(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  testkit::TempFolder root;
  const HudContext hud = hud_load(testkit::write_game_folder(root.path()));
  OpenDialog dialog;
  dialog.resource = "GAMEOVERVIEWDLG";
  for (int i = 0; i < 30; ++i) dialog.list_items.push_back("A saved battle of the first game, turn " + std::to_string(i));
  dialog.list_selection = 3;
  dialog.ticked = {20, 22};
  dialog.focused_edit = 12;
  Canvas canvas = *canvas_new(1280, 800, 0);
  const Canvas source = *canvas_new(1280, 800, 7);
  Canvas copy = canvas;
  Clock::duration copy_time{}, draw_time{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy.pixels.data(), source.pixels.data(), source.pixels.size());
    benchmark::DoNotOptimize(copy.pixels.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    dialog_draw(hud, canvas, dialog);
    benchmark::DoNotOptimize(canvas.pixels.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    copy_time += t1 - t0;
    draw_time += t2 - t1;
  }
  state.counters["ratio_to_copy"] =
      std::chrono::duration<double>(draw_time).count() / std::chrono::duration<double>(copy_time).count();
}
BENCHMARK(BM_DialogDrawLargest);

}  // namespace
}  // namespace tolvaran
