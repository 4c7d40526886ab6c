// Start-up to the first presented frame, with a battle on the command line
// (the synthetic game folder's PLAY.SCN) and without one (the data folder
// alone), each against a bare SDL window with a GL 3.3 core context that
// presents one cleared frame, all measured in the same run. The program's
// start follows the program's own order: start-up, the video part of SDL,
// the resumed notification, the first scheduler pass and the redraw it asked
// for; the time ends when the GPU has finished that frame. Besides the
// ratios it reports the program's start-up before its window (the
// `start_*` counters). Needs a display (run it under xvfb-run -a).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/scheduler.h"
#include "app/window_events.h"
#include "play/battle_setup.h"
#include "app/platform/gl_presenter.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"

namespace {

using namespace tolvaran;
using BenchClock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 800;

// The synthetic installation, and a home folder of its own so that no
// settings or preferences of the user's are read.
struct Installation {
  testkit::TempFolder root;
  std::filesystem::path data;
  std::filesystem::path home;
  Installation() {
    data = testkit::write_game_folder(root.path() / "game");
    home = root.path() / "home";
    std::filesystem::create_directories(home);
  }
  EnvLookup env() const {
    return [home = home.string()](std::string_view name) -> std::optional<std::string> {
      if (name == "HOME") return home;
      return std::nullopt;
    };
  }
};

const Installation& installation() {
  static const Installation folder;
  return folder;
}

// A bare window: SDL's video part, the window with its GL 3.3 core context
// and one cleared frame presented. None when there is no display.
std::optional<BenchClock::duration> bare_first_frame() {
  const auto t0 = BenchClock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::nullopt;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  std::optional<BenchClock::duration> took;
  if (context) {
    SDL_GL_SetSwapInterval(0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    took = BenchClock::now() - t0;
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return took;
}

struct NoLoop : EventLoopControl {
  void wait_until(Clock::time_point) override {}
  void exit() override {}
};

struct ProgramTimes {
  BenchClock::duration start;        // before the window: settings, palette, the battle
  BenchClock::duration first_frame;  // the whole, up to the first presented frame
};

// The program from its start-up to its first presented frame.
std::optional<ProgramTimes> program_first_frame(std::vector<std::string> args) {
  const auto t0 = BenchClock::now();
  auto started = app_start(StartInputs{std::move(args), installation().env(), Clock::now(), nullptr});
  if (!started) return std::nullopt;
  AppState app = std::move(*started);
  const BenchClock::duration start = BenchClock::now() - t0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::nullopt;
  GlPresenter* window = nullptr;
  auto resumed = app_resumed(app, [&]() -> tl::expected<std::unique_ptr<Presenter>, std::string> {
    auto made = GlPresenter::create(kWidth, kHeight);
    if (!made) return tl::unexpected(made.error());
    window = made->get();
    return std::unique_ptr<Presenter>(std::move(*made));
  });
  std::optional<ProgramTimes> took;
  if (resumed && window) {
    NoLoop loop;
    app_about_to_wait(app, loop, Clock::now());
    if (window->take_redraw_request()) app_window_event(app, window_event::RedrawRequested{});
    window->finish();
    took = ProgramTimes{start, BenchClock::now() - t0};
  }
  app.presenter.reset();
  SDL_Quit();
  return took;
}

double median_ms(std::vector<BenchClock::duration> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return std::chrono::duration<double, std::milli>(times[times.size() / 2]).count();
}

// Each iteration starts the three in turn, so all three meet the same
// conditions of the display server. A loaded display server varies a lot
// from one window to the next, so the ratios are of the medians.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string data = installation().data.string();
  std::vector<BenchClock::duration> bare, without_battle, with_battle, own_without, own_with;
  for (auto _ : state) {
    const auto a = bare_first_frame();
    const auto b = program_first_frame({data});
    const auto c = program_first_frame({data, "PLAY.SCN"});
    if (!a || !b || !c) {
      state.SkipWithError("no display, or the program did not start");
      return;
    }
    bare.push_back(*a);
    without_battle.push_back(b->first_frame);
    with_battle.push_back(c->first_frame);
    own_without.push_back(b->start);
    own_with.push_back(c->start);
  }
  const double base = median_ms(bare);
  state.counters["bare_ms"] = base;
  state.counters["without_battle_ms"] = median_ms(without_battle);
  state.counters["with_battle_ms"] = median_ms(with_battle);
  state.counters["start_without_battle_ms"] = median_ms(own_without);
  state.counters["start_with_battle_ms"] = median_ms(own_with);
  state.counters["ratio_without_battle"] = median_ms(without_battle) / base;
  state.counters["ratio_with_battle"] = median_ms(with_battle) / base;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The battle's part of the start: its set-up with the level shown first
// alone (what the program does before its first frame), against the set-up
// of all three levels at once.
void BM_BattleSetUpBeforeTheFirstFrame(benchmark::State& state) {
  const BattleFolders folders{installation().data, installation().home / "scenarios"};
  BattleRequest whole;
  whole.file = "PLAY.SCN";
  BattleRequest first = whole;
  first.first_level = 1;
  BenchClock::duration all{}, shown{};
  for (auto _ : state) {
    const auto t0 = BenchClock::now();
    auto a = load_battle(folders, whole);
    const auto t1 = BenchClock::now();
    auto b = load_battle(folders, first);
    const auto t2 = BenchClock::now();
    if (!a || !b) {
      state.SkipWithError("the battle did not load");
      return;
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    all += t1 - t0;
    shown += t2 - t1;
  }
  state.counters["ratio_first_level_to_all"] =
      std::chrono::duration<double>(shown).count() / std::chrono::duration<double>(all).count();
}
BENCHMARK(BM_BattleSetUpBeforeTheFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
