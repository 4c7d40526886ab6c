#pragma once

// A whole battle played by a simple scripted policy, for the replay tests and
// the battle benchmark: two armies of infantry and cavalry in lines facing
// each other, each under leaders; every commanded unit, while its leader's
// command points last, advances toward the nearest enemy and shocks the
// first enemy before it; leaders always take the initiative and want
// momentum. The battle is played one activation at a time until a side wins.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "formats/game_kind.h"
#include "game/game.h"

namespace tolvaran::testkit {

// Two armies of `units_per_side` units (a leader to every ten) on a square
// map of `size` hexes, rout levels that a long fight reaches, and a turn
// limit so that every battle ends.
Game scripted_armies(std::int32_t size, int units_per_side, GameKind kind = GameKind::Vorsanth);

// Where a scripted battle stands between steps.
struct ScriptedPlay {
  bool started = false;
  std::optional<UnitIndex> leader;     // the active leader
  std::optional<std::uint8_t> winner;  // set when the battle is over
  std::uint64_t activations = 0;       // activations played
  friend bool operator==(const ScriptedPlay&, const ScriptedPlay&) = default;
};

// The orders the active leader gives in its activation.
using LeaderOrders = std::function<void(Game& game, UnitIndex leader)>;

// The scripted policy: each commanded unit in turn, while points last,
// advances toward the nearest enemy and shocks the first enemy before it.
void scripted_orders(Game& game, UnitIndex leader);

// Plays one step: the first turn's start, one leader's activation (its
// orders given by `orders`), or the end of a turn (with the next turn's
// start). The events of the step are moved to the end of `log`. False once
// the battle is over.
bool scripted_step(Game& game, ScriptedPlay& play, std::vector<GameEvent>& log,
                   const LeaderOrders& orders = scripted_orders);

// Plays to the end (at most `max_steps` steps); returns the winner.
std::optional<std::uint8_t> scripted_play(Game& game, ScriptedPlay& play, std::vector<GameEvent>& log,
                                          std::uint64_t max_steps = 100000,
                                          const LeaderOrders& orders = scripted_orders);

}  // namespace tolvaran::testkit
