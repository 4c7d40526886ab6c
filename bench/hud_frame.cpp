// One whole battle frame of 1280 x 800 on the synthetic folder's PARAIT.SCN:
// the current zoom level's picture rendered, the HUD composed with every
// window open (unit details, combat results with details, end of game, game
// overview, army details, message window, overview and tooltip), and the two
// put together as the GPU shows them; against a plain copy of the frame's
// bytes. The HUD alone, the level's picture and the composition are reported
// against the same copy. BM_HudFrame: the HUD shows what it showed the frame
// before (the application's HUD picture is kept); BM_HudFrameRepainted: the
// tooltip moves every frame, so the whole HUD is painted each time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "bench/bench_presenter.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "game/command_range.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/battle_hud.h"
#include "app/camera.h"
#include "app/zoom_levels.h"

namespace tolvaran {
namespace {

using BenchClock = std::chrono::steady_clock;

void open_every_window(AppState& app) {
  PlayState& play = *app.play;
  const auto commanded = game_commanded_units(play.game);
  if (!commanded.empty()) play.selection = commanded.front();
  app.unit_details = battle_unit_details(play);
  play.combat_results = {CombatResultEntry{{{0, 2, 1, 0}}, {{1, 1, 0, 1}, {2, 3, 1, 1}}, {2, 2}},
                         CombatResultEntry{{{2, 1, 0, 0}}, {{3, 1, 0, 0}}, {1, 1}}};
  app.combat_results_open = true;
  app.combat_results_window = {true, 0, 0};
  play.winner = 0;
  app.end_of_game_window = true;
  app.overview_window = true;
  app.army_details_open = true;
  app.message_window_switch = true;
  for (int i = 0; i < 20; ++i) {
    play_log_line(play, "The phalanx of the home army advances one hex toward the enemy and takes two hits in line " +
                            std::to_string(i));
  }
  app.overview_switch = true;
  auto cell = app.hud->tooltip.borrow();
  cell->text = "Next phase";
  cell->x = 45;
  cell->y = 30;
}

// The frame as the GPU shows it: the overlay where it is not 0, else the
// level's picture under the view (0 off the level). Row by row: the columns
// off the level copy the overlay, the others choose per pixel.
void compose_frame(const Canvas& level, const Canvas& overlay, std::int64_t left, std::int64_t top,
                   std::vector<std::uint8_t>& frame) {
  const std::int64_t w = static_cast<std::int64_t>(overlay.width), h = static_cast<std::int64_t>(overlay.height);
  const std::int64_t lw = static_cast<std::int64_t>(level.width), lh = static_cast<std::int64_t>(level.height);
  const std::int64_t x0 = std::clamp<std::int64_t>(-left, 0, w), x1 = std::clamp<std::int64_t>(lw - left, x0, w);
  for (std::int64_t y = 0; y < h; ++y) {
    const std::int64_t ly = top + y;
    const std::uint8_t* o = overlay.pixels.data() + y * w;
    std::uint8_t* f = frame.data() + y * w;
    if (ly < 0 || ly >= lh || x0 == x1) {
      std::memcpy(f, o, static_cast<std::size_t>(w));
      continue;
    }
    std::memcpy(f, o, static_cast<std::size_t>(x0));
    const std::uint8_t* __restrict l = level.pixels.data() + ly * lw + left + x0;
    const std::uint8_t* __restrict oo = o + x0;
    std::uint8_t* __restrict ff = f + x0;
    for (std::int64_t x = 0; x < x1 - x0; ++x) {
      const std::uint8_t over = oo[x], under = l[x];  // both read: a select the compiler vectorises
      ff[x] = over != 0 ? over : under;
    }
    std::memcpy(f + x1, o + x1, static_cast<std::size_t>(w - x1));
  }
}

// repaint: the tooltip moves by a pixel every frame, so the HUD is painted
// whole each time; else it shows the same as the frame before.
void hud_frame(benchmark::State& state, bool repaint) {
  testkit::TempFolder root;
  const auto data = testkit::write_game_folder(root.path() / "game");
  auto started = app_start(StartInputs{{data.string(), "PARAIT.SCN"}, [](std::string_view) { return std::nullopt; },
                                       BenchClock::now(), std::make_unique<AppServices>()});
  if (!started || !started->play) {
    state.SkipWithError("no battle");
    return;
  }
  AppState app = std::move(*started);
  if (!app_resumed(app, bench::bench_presenter_factory()) || !app.hud) {
    state.SkipWithError("no window");
    return;
  }
  open_every_window(app);
  const ViewSize view = view_size_in_pixels(app);
  std::vector<std::uint8_t> frame(std::size_t{view.width} * view.height);
  const std::vector<std::uint8_t> source(frame.size(), 7);
  std::vector<std::uint8_t> copy(frame.size());
  BenchClock::duration copy_time{}, frame_time{}, hud_time{}, scene_time{}, compose_time{};
  std::int32_t tooltip_x = 45;
  for (auto _ : state) {
    if (repaint) app.hud->tooltip.borrow()->x = tooltip_x = tooltip_x == 45 ? 46 : 45;
    const auto t0 = BenchClock::now();
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t1 = BenchClock::now();
    app.rerender[app.zoom_level] = true;
    render_zoom_level(app);
    const auto t2 = BenchClock::now();
    const Canvas& overlay = battle_hud_picture(app, view.width, view.height);
    benchmark::DoNotOptimize(overlay.pixels.data());
    const auto t3 = BenchClock::now();
    const ViewCentre c = clamp_view_centre(app, app.view_centre);
    compose_frame(app.canvases[app.zoom_level], overlay, static_cast<std::int64_t>(c.x) - view.width / 2,
                  static_cast<std::int64_t>(c.y) - view.height / 2, frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
    const auto t4 = BenchClock::now();
    copy_time += t1 - t0;
    frame_time += t4 - t1;
    hud_time += t3 - t2;
    scene_time += t2 - t1;
    compose_time += t4 - t3;
  }
  const double copy_seconds = std::chrono::duration<double>(copy_time).count();
  state.counters["ratio_to_copy"] = std::chrono::duration<double>(frame_time).count() / copy_seconds;
  state.counters["hud_ratio_to_copy"] = std::chrono::duration<double>(hud_time).count() / copy_seconds;
  state.counters["scene_ratio_to_copy"] = std::chrono::duration<double>(scene_time).count() / copy_seconds;
  state.counters["compose_ratio_to_copy"] = std::chrono::duration<double>(compose_time).count() / copy_seconds;
}

void BM_HudFrame(benchmark::State& state) { hud_frame(state, false); }
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

void BM_HudFrameRepainted(benchmark::State& state) { hud_frame(state, true); }
BENCHMARK(BM_HudFrameRepainted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvaran
