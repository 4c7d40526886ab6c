#pragma once

// A whole battle played computer against computer: both sides run one plan
// written in the games' AI language through the run driver, one leader's
// activation at a time, on the scripted battle's armies (with some missile
// troops among them).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/game_kind.h"
#include "ai/ai_interpreter.h"
#include "game/game.h"
#include "testkit/game/scripted_battle.h"

namespace tolvaran::testkit {

// The plan: every unit the active leader commands fires at the nearest enemy
// it can hit, else shocks an enemy before it, else moves toward the nearest
// enemy (and shocks when that brings one before it). Its orders block is
// that of the test kit's leaders ("Leader").
std::string_view ai_battle_plan_text();

// A computer side's runtime of that plan, as the battle set-up makes one per
// computer side.
AiRuntime ai_battle_runtime();

// The scripted armies with every fourth unit of each ten (not the leader)
// carrying missiles.
Game ai_battle_armies(std::int32_t size, int units_per_side, GameKind kind = GameKind::Vorsanth);

// Leader orders that run the plan of the leader's side (side 0 when its army
// is the first side's) with game_run_ai; a run's error is appended to
// `errors`, and the activation ends all the same.
LeaderOrders ai_battle_orders(std::array<AiRuntime, 2>& runtimes, std::vector<std::string>& errors);

}  // namespace tolvaran::testkit
