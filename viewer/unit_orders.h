#pragma once

// The unit orders that a hex click and the order commands give: selection,
// deployment, moves, turns, volleys, shocks, rallies and group orders. The
// play controller hands every such command here; the orders themselves are
// still to come, and until then each command is only logged.

#include "viewer/command.h"

namespace tolvaran {

struct PlayState;

// Carries out a command of kind HexClick, BackwardMovement, GroupMove,
// Rally, RecoverCohesion, Turn, AboutFace or IssueGroupOrder: appends it to
// the command log, then acts. Returns whether the battle changed.
bool play_unit_order(PlayState& play, const Command& command);

// Whether the selected unit may pick a missile target now.
bool play_can_pick_target(const PlayState& play);

}  // namespace tolvaran
