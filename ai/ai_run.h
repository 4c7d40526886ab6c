#pragma once

// Runs a computer side's plan for the active leader: pass after pass, each
// with a fresh host over the battle, until the plan stops giving orders, the
// leader's orders are spent, the plan finishes the leader, a pass changes
// nothing, or 40 passes have run.

#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "ai/ai_interpreter.h"
#include "game/game.h"

namespace tolvaran {

inline constexpr int kAiMaxPasses = 40;
// Lines of write and watch one run keeps; later ones are only counted.
inline constexpr std::size_t kAiLogLines = 1000;

struct AiRunLog {
  std::vector<std::string> lines;
  std::uint64_t dropped = 0;  // lines written beyond kAiLogLines
  friend bool operator==(const AiRunLog&, const AiRunLog&) = default;
};

// The run for the active leader: the lines the plan wrote, or the first
// error (what the plan already did to the battle stays done). An empty log
// when no leader is active.
tl::expected<AiRunLog, std::string> game_run_ai(Game& game, AiRuntime& runtime);

// Makes every leader's name a constant of the plan with the leader's group
// number: its runs of ASCII letters and digits, upper-cased, joined by "_"
// (a later leader of the same name wins).
void ai_define_leader_constants(AiRuntime& runtime, const std::vector<Unit>& units);

}  // namespace tolvaran
