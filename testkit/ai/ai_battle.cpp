/*
 * Builds the pieces of a computer-against-computer test battle: the fighting plan compiled into a
 * runtime, the scripted armies with some missile units, and leader orders that run each side's
 * runtime.
 */
#include "testkit/ai/ai_battle.h"

#include "ai/ai_run.h"
#include "testkit/ai_plan_text.h"
#include "testkit/ai/ai_files.h"

namespace tolvaran::testkit {

std::string_view ai_battle_plan_text() { return kFightingPlanText; }

AiRuntime ai_battle_runtime() {
  MemoryAiReader reader;
  reader.file("battle.ai", std::string(ai_battle_plan_text()));
  auto plan = ai_plan_compile("battle.ai", reader);
  // A plan that fails to compile gives a runtime of an empty plan instead.
  return ai_runtime_new(plan ? std::move(*plan) : ai_plan_new());
}

Game ai_battle_armies(std::int32_t size, int units_per_side, GameKind kind) {
  Game game = scripted_armies(size, units_per_side, kind);
  std::size_t i = 0;
  for (Unit& u : game.battle.units) {
    // Counts non-leaders only, from 0: the ones counted 4, 14, 24 and so on get four missiles of
    // type 1.
    if (!u.is_leader && i++ % 10 == 4) {
      u.missile_type = 1;
      u.missiles = 4;
    }
  }
  return game;
}

LeaderOrders ai_battle_orders(std::array<AiRuntime, 2>& runtimes, std::vector<std::string>& errors) {
  return [&runtimes, &errors](Game& game, UnitIndex leader) {
    const std::size_t side = game.battle.units[leader].army == game.sides[0].army_nation ? 0 : 1;
    const auto log = game_run_ai(game, runtimes[side]);
    if (!log) errors.push_back(log.error());
  };
}

}  // namespace tolvaran::testkit
