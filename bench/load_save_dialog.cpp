// The load and save dialog over a saves folder holding one save whose
// description is as long as a save may hold (16 MiB less its other lines),
// in a battle of the synthetic folder's PARAIT.SCN in a 1280 x 800 window.
// BM_LoadDialogOpens: the load dialog opened as Control+L opens it, the
// folder listed and the screen composed with the dialog drawn.
// BM_SaveDialogSelects: in the save dialog, a click on that save's row (its
// description copied into the description field, which has the caret) and
// the screen composed; key_ratio_to_listing: then a character typed into
// that field and taken back by Backspace, the screen composed after each
// (per key).
// Each against listing the saves folder as the dialog lists it (every save
// read and checked), timed in the same iteration: "ratio_to_listing".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_presenter.h"
#include "formats/file_read.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "play/saved_game.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/dialog_keys.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "app/settings.h"

namespace tolvaran {
namespace {

using BenchClock = std::chrono::steady_clock;

double seconds(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

// The application in a battle with the saves folder holding the one long
// save; none when it does not start.
std::optional<AppState> app_with_long_save(const testkit::TempFolder& root) {
  const auto data = testkit::write_game_folder(root.path() / "game");
  const std::filesystem::path saves = root.path() / "saves";
  EnvLookup env = [root = root.path()](std::string_view name) -> std::optional<std::string> {
    if (name == "YELT_SAVES") return (root / "saves").string();
    if (name == "YELT_HOME") return (root / "home").string();
    return std::nullopt;
  };
  auto started = app_start(
      StartInputs{{data.string(), "PARAIT.SCN"}, env, BenchClock::now(), std::make_unique<AppServices>()});
  if (!started || !started->play) return std::nullopt;
  AppState app = std::move(*started);
  if (!app_resumed(app, bench::bench_presenter_factory()) || !app.hud) return std::nullopt;
  SaveGame save = *build_save_record(app, "");
  const std::string words = "The ford of the river, held by the second line; turn 12; \xC3\xA9lite horse. ";
  while (save.description.size() + words.size() < kSaveLimit.bytes - 4096) save.description += words;
  if (!save_file_write(saves, "Long", save) || save_list_dir(saves).size() != 1) return std::nullopt;
  return app;
}

// The time of listing the saves folder as the dialog lists it.
BenchClock::duration listing_time(const AppState& app) {
  const auto t0 = BenchClock::now();
  auto entries = save_list_dir(saves_dir(app.env));
  benchmark::DoNotOptimize(entries.data());
  benchmark::ClobberMemory();
  return BenchClock::now() - t0;
}

// The dialog closed and the screen composed without it, so that what is
// timed next draws the dialog anew.
void close_dialog(AppState& app) {
  app.open_dialog.reset();
  compose_screen(app);
}

// select: the save dialog is open and its row is clicked, then a key typed
// and taken back; else the load dialog is opened.
void dialog_against_listing(benchmark::State& state, bool select) {
  testkit::TempFolder root;
  auto started = app_with_long_save(root);
  if (!started) {
    state.SkipWithError("no battle or no save");
    return;
  }
  AppState& app = *started;
  const DialogPointer row{true, kLoadSaveList, std::size_t{0}, std::nullopt};
  BenchClock::duration listing{}, work{}, keys{};
  for (auto _ : state) {
    state.PauseTiming();
    close_dialog(app);
    if (select) open_load_save_dialog(app, true);
    state.ResumeTiming();
    listing += listing_time(app);
    const auto t0 = BenchClock::now();
    if (select) {
      load_save_dialog_event(app, row);
    } else {
      open_load_save_dialog(app, false);
    }
    benchmark::ClobberMemory();
    const auto t1 = BenchClock::now();
    if (select) {
      dialog_key_event(app, std::nullopt, "x");
      dialog_key_event(app, NamedKey::Backspace, std::nullopt);
      benchmark::ClobberMemory();
    }
    const auto t2 = BenchClock::now();
    work += t1 - t0;
    keys += t2 - t1;
    const bool shown =
        app.open_dialog && app.open_dialog->list_items.size() == 1 &&
        (!select || app.open_dialog->texts[kLoadSaveDescription].size() > kSaveLimit.bytes / 2);
    if (!shown) state.SkipWithError("the save is not listed or not selected");
  }
  state.counters["ratio_to_listing"] = seconds(work) / seconds(listing);
  // Per key.
  if (select) state.counters["key_ratio_to_listing"] = seconds(keys) / seconds(listing) / 2;
}

void BM_LoadDialogOpens(benchmark::State& state) { dialog_against_listing(state, false); }
BENCHMARK(BM_LoadDialogOpens)->Unit(benchmark::kMillisecond);

void BM_SaveDialogSelects(benchmark::State& state) { dialog_against_listing(state, true); }
BENCHMARK(BM_SaveDialogSelects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvaran
