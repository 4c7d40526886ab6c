/*
 * Each command is only logged, the battle never changes, and no target may be picked.
 */
#include "viewer/unit_orders.h"

#include "viewer/play_state.h"

namespace tolvaran {

bool play_unit_order(PlayState& play, const Command& command) {
  play.commands.push_back(command);
  return false;
}

bool play_can_pick_target(const PlayState&) { return false; }

}  // namespace tolvaran
