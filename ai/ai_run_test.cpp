#include "ai/ai_run.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/ai/ai_files.h"
#include "testkit/ai/ai_scene.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::make_leader;
using testkit::make_unit;

AiRuntime runtime_of(std::string plan_text) {
  testkit::MemoryAiReader reader;
  reader.file("plan.ai", std::move(plan_text));
  auto plan = ai_plan_compile("plan.ai", reader);
  EXPECT_TRUE(plan) << plan.error();
  return ai_runtime_new(plan ? std::move(*plan) : ai_plan_new());
}

// A plan that writes "pass" once per pass, sets Go unless `conditions` say
// otherwise, and gives `order` for the leader (named "Leader").
AiRuntime plan_with(const std::string& conditions, const std::string& order,
                    const std::string& globals = "") {
  return runtime_of(globals + " Plan { conditions { write \"pass\"; Go = 1; " + conditions +
                    " } orders for Leader { Go " + order + "; } }");
}

// The active leader with units 1, 2 and 3 of its group in command, each with
// plenty of movement points for turning.
Game scene(std::uint16_t points = 3) {
  testkit::AiScene s;
  s.points = points;
  for (std::int32_t i = 0; i < 3; ++i) {
    Unit u = make_unit(1, Hex{3 + 2 * i, 8}, 2, 0);
    u.group = 1;
    u.movement_allowance = u.movement_left = 200;
    s.add(u);
  }
  s.add(make_unit(1, Hex{10, 2}, 6, 1));
  return s.build();
}

TEST(AiRun, PassesStopByTheDriversRules) {
  struct Case {
    std::string what;
    std::string conditions;
    std::string order;
    std::uint16_t points;
    std::size_t passes;
  };
  const Case cases[] = {
      {"no order line runs", "Go = 0", "rotate(1, 3)", 3, 1},
      {"finishleader with points left", "", "finishleader()", 3, 1},
      {"only queries: nothing changed", "", "query(1, getleader())", 3, 1},
      {"a move that changes nothing: no order spent", "", "movetoward(311, 1)", 3, 1},
      // The same unit turns back and forth, under orders and free.
      {"changes forever", "flip = 1 - flip", "rotate(1, 3 + flip)", 3, kAiMaxPasses},
      // A new unit each pass until the points are spent.
      {"points spent", "n = n + 1", "rotate(n, 4)", 2, 2},
  };
  for (const auto& c : cases) {
    Game game = scene(c.points);
    AiRuntime rt = plan_with(c.conditions, c.order, "var flip, n;");
    const auto log = game_run_ai(game, rt);
    ASSERT_TRUE(log) << c.what << ": " << log.error();
    EXPECT_EQ(log->lines, std::vector<std::string>(c.passes, "pass")) << c.what;
    EXPECT_EQ(log->dropped, 0u);
  }
}

TEST(AiRun, AnErrorEndsTheRunAndWhatWasDoneStays) {
  Game game = scene();
  AiRuntime rt = plan_with("rotate(1, 4)", "nope(1)");
  const auto log = game_run_ai(game, rt);
  ASSERT_FALSE(log);
  EXPECT_EQ(log.error(), "unknown procedure nope");
  EXPECT_EQ(game.battle.units[1].facing, 4);
  EXPECT_EQ(game.order_state.used, 1);
}

TEST(AiRun, NoActiveLeaderRunsNothing) {
  Game game = scene();
  game.activation.active.reset();
  AiRuntime rt = plan_with("rotate(1, 4)", "finishleader()");
  const Game before = game;
  const auto log = game_run_ai(game, rt);
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->lines.empty());
  EXPECT_EQ(game, before);
}

TEST(AiRun, LeadersAreConstantsOfTheirGroups) {
  testkit::BattleBuilder b(12, 12);
  Unit first = make_leader(4, Hex{1, 1}, 2, 0, 3);
  first.name = "L. Vel-Antor";
  first.group = 4;
  b.add(first);
  Unit other = make_leader(4, Hex{5, 5}, 2, 1, 3);
  other.name = "Zo\xc3\xab the 2nd";  // the non-ASCII letter splits the name
  other.group = 7;
  b.add(other);
  Unit again = make_leader(4, Hex{6, 5}, 2, 1, 3);
  again.name = "l vel antor";  // the same constant: the later leader wins
  again.group = 9;
  b.add(again);
  Unit blank = make_leader(4, Hex{7, 5}, 2, 1, 3);
  blank.name = "--";
  b.add(blank);
  Game game = b.build();
  game.activation.active = 0;
  game.order_state = OrderState{OrderPhase::LeaderActive, 0, 3, 0};
  AiRuntime rt = runtime_of(
      "Plan { conditions { write \"c\", L_VEL_ANTOR, ZO_THE_2ND, NORTH; } orders for LVelAntor { } }");
  const auto log = game_run_ai(game, rt);
  ASSERT_TRUE(log) << log.error();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"c 9 7 1"}));
  // A leader's name may replace a predefined constant.
  game.battle.units[0].name = "North";
  game.battle.units[0].group = 12;
  const auto again_log = game_run_ai(game, rt);
  ASSERT_TRUE(again_log);
  EXPECT_TRUE(again_log->lines.empty());  // "North" has no orders block
  AiLocals locals;
  EXPECT_EQ(ai_lookup_variable(rt, locals, "NORTH"), 12);
}

TEST(AiRun, TheLogKeepsItsFirstThousandLines) {
  Game game = scene();
  AiRuntime rt = runtime_of(
      "var n; Plan { conditions { for i = 1 to 700 write \"x\", i; n = n + 1; Go = 1 } "
      "orders for Leader { Go rotate(1, 3 + n - n / 2 * 2); } }");
  const auto log = game_run_ai(game, rt);
  ASSERT_TRUE(log) << log.error();
  ASSERT_EQ(log->lines.size(), kAiLogLines);
  EXPECT_EQ(log->lines.front(), "x 1");
  EXPECT_EQ(log->lines[700], "x 1");
  EXPECT_EQ(log->lines.back(), "x 300");
  // 40 passes of 700 lines.
  EXPECT_EQ(log->dropped, 40u * 700u - kAiLogLines);
}

}  // namespace
}  // namespace tolvaran
