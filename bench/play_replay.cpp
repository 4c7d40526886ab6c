// Replaying the command log of a whole battle through the play controller,
// as loading a saved game does: every command is applied, its events
// narrated and its animations applied at once (no window). The log is made
// once by playing a battle of 40 units a side on a 30 x 30 map with the
// mouse: each commanded unit is clicked, then the highlighted hex nearest to
// an enemy, then the enemy before it; each activation ends with a finish
// command. "commands_per_second" is the replay's rate;
// "baseline_commands_per_second" is the rate of only copying the log and
// the battle's starting state, measured in the same run.
// BM_LoadSavedBattle loads the same battle from a saved game on disk (reading
// and parsing the file, then the same replay) and reports
// "load_to_replay_ratio": its time over the time of replaying the commands
// from memory, both measured in each iteration. The load also checks the
// save's fingerprint against a 30 x 30 map and a scenario held in memory,
// as a load hashes the files it has read. The controller
// writes every status message to standard output: run it with that sent
// away and the report written with --benchmark_out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>
#include <filesystem>
#include <limits>
#include <vector>

#include "formats/battle_fingerprint.h"
#include "formats/file_read.h"

#include "game/command_range.h"
#include "game/hex_grid.h"
#include "game/shock_designation.h"
#include "testkit/game/scripted_battle.h"
#include "testkit/map_builder.h"
#include "testkit/scenario_builder.h"
#include "play/battle_animations.h"
#include "play/play_state.h"
#include "play/saved_game.h"
#include "play/unit_orders.h"

namespace {

using namespace tolvaran;

void settle(PlayState& play) {
  play_narrate_events(play);
  for (const AnimationItem& item : play.animations) play_apply_animation(play, item);
  play.animations.clear();
  play.sounds.clear();
  play.dialog_events.clear();
}

std::optional<Hex> nearest_enemy(const PlayState& play, UnitIndex unit) {
  const Unit& u = play.game.battle.units[unit];
  std::optional<Hex> best;
  std::int32_t distance = std::numeric_limits<std::int32_t>::max();
  for (const Unit& other : play.game.battle.units) {
    if (other.army == u.army || other.is_leader || !status_on_map(other.status)) continue;
    const std::int32_t d = hex_distance(u.hex(), other.hex());
    if (d < distance) distance = d, best = other.hex();
  }
  return best;
}

CommandLog play_with_the_mouse(const Game& start) {
  PlayState play = play_state_new(start, {}, false);
  settle(play);
  for (int activation = 0; activation < 2000 && !play.battle_over; ++activation) {
    if (play.active_leader) {
      for (UnitIndex u : game_commanded_units(play.game)) {
        if (play.game.order_state.used >= play.game.order_state.points) break;
        const Unit& unit = play.game.battle.units[u];
        if (unit.status != UnitStatus::InPlay) continue;
        play_hex_click(play, unit.col, unit.row, 0);
        settle(play);
        if (const auto enemy = nearest_enemy(play, u)) {
          std::optional<Hex> to;
          std::int32_t distance = hex_distance(play.game.battle.units[u].hex(), *enemy);
          for (const Hex& h : play_highlight_hexes(play)) {
            const std::int32_t d = hex_distance(h, *enemy);
            if (d < distance) distance = d, to = h;
          }
          if (to) {
            play_hex_click(play, to->col, to->row, 0);
            settle(play);
          }
        }
        if (play.game.battle.units[u].status != UnitStatus::InPlay) continue;
        const std::vector<UnitIndex> front = unit_front_enemies(play.game, u);
        if (!front.empty()) {
          const Hex target = play.game.battle.units[front.front()].hex();
          play_hex_click(play, target.col, target.row, 0);
          settle(play);
        }
      }
    }
    play_end_activation(play, true);
    settle(play);
  }
  return play.commands;
}

void BM_ReplayBattle(benchmark::State& state) {
  const Game start = testkit::scripted_armies(30, 40);
  const CommandLog log = play_with_the_mouse(start);
  std::uint64_t commands = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlayState play = play_state_new(start, {}, false);
    play.commands.clear();
    state.ResumeTiming();
    play_replay_commands(play, log);
    benchmark::DoNotOptimize(play.game.battle.units.data());
    commands += log.size();
  }
  state.counters["commands_per_second"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
  state.counters["commands_per_battle"] = static_cast<double>(log.size());
}
BENCHMARK(BM_ReplayBattle)->Unit(benchmark::kMillisecond);

void BM_CopyLogAndBattle(benchmark::State& state) {
  const Game start = testkit::scripted_armies(30, 40);
  const CommandLog log = play_with_the_mouse(start);
  std::uint64_t commands = 0;
  for (auto _ : state) {
    CommandLog copy = log;
    Game game = start;
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(game.battle.units.data());
    commands += log.size();
  }
  state.counters["baseline_commands_per_second"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyLogAndBattle)->Unit(benchmark::kMillisecond);

void BM_LoadSavedBattle(benchmark::State& state) {
  const Game start = testkit::scripted_armies(30, 40);
  SaveGame save;
  save.description = "a whole battle";
  save.scenario = "BENCH.SCN";
  save.commands = play_with_the_mouse(start);
  testkit::MapBuilder map;
  map.size(30, 30);
  const testkit::ByteVec map_bytes = map.build();
  testkit::ScnBuilder scenario;
  testkit::add_duel_units(scenario, 1, 2);
  const testkit::ByteVec scenario_bytes = scenario.build();
  save.fingerprint =
      BattleFingerprint{scenario_file_fingerprint(scenario_bytes), map_file_fingerprint(map_bytes)};
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tolvaran_bench_" + std::to_string(::getpid()) + ".sav");
  if (!save_file_write(path.parent_path(), path.filename().string(), save)) {
    state.SkipWithError("cannot write the save");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration loading{}, replaying{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      const auto text = read_text_file(path, kSaveLimit);
      const auto loaded = save_file_read(text.value_or(""));
      if (!loaded) {
        state.SkipWithError("the save does not read back");
        break;
      }
      const BattleFingerprint found{scenario_file_fingerprint(scenario_bytes), map_file_fingerprint(map_bytes)};
      if (loaded->fingerprint != found) {
        state.SkipWithError("the fingerprint does not match");
        break;
      }
      PlayState play = play_state_new(start, {}, false);
      play.commands.clear();
      play_replay_commands(play, loaded->commands);
      benchmark::DoNotOptimize(play.game.battle.units.data());
    }
    const auto t1 = Clock::now();
    {
      PlayState play = play_state_new(start, {}, false);
      play.commands.clear();
      play_replay_commands(play, save.commands);
      benchmark::DoNotOptimize(play.game.battle.units.data());
    }
    const auto t2 = Clock::now();
    loading += t1 - t0;
    replaying += t2 - t1;
  }
  std::filesystem::remove(path);
  state.counters["load_to_replay_ratio"] =
      replaying.count() > 0 ? static_cast<double>(loading.count()) / static_cast<double>(replaying.count()) : 0.0;
  state.counters["save_bytes"] = static_cast<double>(save_file_text(save).value_or("").size());
}
BENCHMARK(BM_LoadSavedBattle)->Unit(benchmark::kMillisecond);

}  // namespace
