// A whole battle of 100 units a side on a 60 x 60 map played computer
// against computer: both sides run the test kit's plan in the games' AI
// language (fire at the nearest enemy, else shock, else close in) through
// the run driver, from the first turn to the winner. The counters: the wall
// time of one whole battle in milliseconds ("battle_ms") and the rate of
// leaders' activations ("activations_per_second"), the plans' runs and the
// battle's own work around them included.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "ai/ai_interpreter.h"
#include "game/game.h"
#include "testkit/ai/ai_battle.h"
#include "testkit/game/scripted_battle.h"

namespace {

using namespace tolvaran;

void BM_AiBattle(benchmark::State& state) {
  const Game start = testkit::ai_battle_armies(60, 100);
  std::uint64_t activations = 0;
  std::uint64_t failures = 0;
  double seconds = 0;
  for (auto _ : state) {
    Game game = start;
    std::array<AiRuntime, 2> runtimes{testkit::ai_battle_runtime(), testkit::ai_battle_runtime()};
    std::vector<std::string> errors;
    testkit::ScriptedPlay play;
    std::vector<GameEvent> log;
    const auto t0 = std::chrono::steady_clock::now();
    const auto winner =
        testkit::scripted_play(game, play, log, 100000, testkit::ai_battle_orders(runtimes, errors));
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    seconds += d.count();
    if (!winner || !errors.empty()) ++failures;
    activations += play.activations;
    benchmark::DoNotOptimize(log.data());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["battle_ms"] = seconds / n * 1e3;
  state.counters["activations_per_second"] = static_cast<double>(activations) / seconds;
  state.counters["activations_per_battle"] = static_cast<double>(activations) / n;
  if (failures != 0) state.SkipWithError("a battle ended without a winner or with a plan error");
}
BENCHMARK(BM_AiBattle)->Unit(benchmark::kMillisecond);

}  // namespace
