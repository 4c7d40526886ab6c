// The largest dialog of the synthetic game folder drawn on a 1280 x 800
// canvas, against a plain copy of that canvas.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench/ratio_to_copy.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "ui/dialog.h"
#include "ui/hud_assets.h"

namespace tolvaran {
namespace {

void BM_DialogDrawLargest(benchmark::State& state) {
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
  bench::measure_ratio_to_copy(state, source.pixels, [&] {
    dialog_draw(hud, canvas, dialog);
    return canvas.pixels.data();
  });
}
BENCHMARK(BM_DialogDrawLargest);

}  // namespace
}  // namespace tolvaran
