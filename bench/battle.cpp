// A whole battle of 100 units a side on a 60 x 60 map, played from its first
// turn to its winner by the test kit's scripted policy (every commanded unit
// advances on the nearest enemy and shocks what stands before it). The
// counter "activations_per_second" is the rate at which leaders' activations
// are played, the battle's own work around them included.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/game.h"
#include "testkit/game/scripted_battle.h"

namespace {

using namespace tolvaran;

void BM_ScriptedBattle(benchmark::State& state) {
  const Game start = testkit::scripted_armies(60, 100);
  std::uint64_t activations = 0;
  std::uint64_t unfinished = 0;
  for (auto _ : state) {
    Game game = start;
    testkit::ScriptedPlay play;
    std::vector<GameEvent> log;
    const auto winner = testkit::scripted_play(game, play, log);
    if (!winner) ++unfinished;
    activations += play.activations;
    benchmark::DoNotOptimize(log.data());
  }
  state.counters["activations_per_second"] =
      benchmark::Counter(static_cast<double>(activations), benchmark::Counter::kIsRate);
  state.counters["activations_per_battle"] =
      static_cast<double>(activations) / static_cast<double>(state.iterations());
  if (unfinished != 0) state.SkipWithError("a battle ended without a winner");
}
BENCHMARK(BM_ScriptedBattle)->Unit(benchmark::kMillisecond);

}  // namespace
