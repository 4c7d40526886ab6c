/*
 * Plays two computer-run armies against each other through the scripted harness. It checks that
 * the battle plan compiles and that a battle reaches a winner with volleys, shocks and moves
 * counted. It also checks that replaying the same seed gives the same play, game state, event log
 * and counters, while a different seed changes the log.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ai/ai_interpreter.h"
#include "testkit/ai/ai_battle.h"
#include "testkit/ai/ai_files.h"
#include "testkit/game/event_print.h"
#include "testkit/game/scripted_battle.h"

namespace tolvaran {
namespace {

// The harness fills in play, log and errors; the two runtimes hold the plan globals that counted
// reads after the battle.
struct Played {
  Game game;
  testkit::ScriptedPlay play;
  std::vector<GameEvent> log;
  std::vector<std::string> errors;
  std::array<AiRuntime, 2> runtimes{testkit::ai_battle_runtime(), testkit::ai_battle_runtime()};
};

// The armies are rebuilt before the seed is written into the rng, so every call with the same seed
// starts from the same state.
void play_battle(Played& p, std::uint64_t seed) {
  p.game = testkit::ai_battle_armies(24, 30);
  p.game.rng.state = seed;
  testkit::scripted_play(p.game, p.play, p.log, 100000, testkit::ai_battle_orders(p.runtimes, p.errors));
}

// Sums one plan global over both runtimes; a global a runtime lacks counts as 0.
std::int32_t counted(const Played& p, std::string_view name) {
  return ai_global(p.runtimes[0], name).value_or(0) + ai_global(p.runtimes[1], name).value_or(0);
}

TEST(AiBattle, ThePlanCompiles) {
  testkit::MemoryAiReader reader;
  reader.file("battle.ai", std::string(testkit::ai_battle_plan_text()));
  const auto plan = ai_plan_compile("battle.ai", reader);
  ASSERT_TRUE(plan) << plan.error();
}

TEST(AiBattle, ComputerAgainstComputerPlaysToTheEndAlikeFromTheSameSeed) {
  Played first;
  play_battle(first, 77);
  // The streamed message is only built when the expectation fails, that is when errors is not
  // empty, so front() has an element.
  EXPECT_TRUE(first.errors.empty()) << first.errors.front();
  ASSERT_TRUE(first.play.winner);
  EXPECT_GT(first.play.activations, 10u);
  // The plan fired, shocked and moved.
  EXPECT_GT(counted(first, "Volleys"), 0);
  EXPECT_GT(counted(first, "Shocks"), 0);
  EXPECT_GT(counted(first, "Moves"), 0);

  Played second;
  play_battle(second, 77);
  // The same seed must reproduce the play record, the whole game and the event log, so any
  // nondeterminism in the plan or rules shows up here.
  EXPECT_EQ(second.play, first.play);
  EXPECT_EQ(second.game, first.game);
  EXPECT_EQ(second.log, first.log);
  for (const char* name : {"Volleys", "Shocks", "Moves"})
    EXPECT_EQ(counted(second, name), counted(first, name));

  // The seed matters: the comparison above is not of two idle battles.
  Played other;
  play_battle(other, 78);
  EXPECT_NE(other.log, first.log);
}

}  // namespace
}  // namespace tolvaran
