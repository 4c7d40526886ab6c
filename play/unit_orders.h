#pragma once

// The unit orders that a hex click and the order commands give: selection,
// deployment, moves, the leader's lone move, group moves and group orders,
// volleys, shocks, turns, about face, rallies and cohesion recovery. Each
// logs its command first, then checks, charges the active leader's command
// points, keeps or drops undo steps and ends with a status message. Each
// returns whether the after-command pass is to run.

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/game.h"
#include "play/command.h"

namespace tolvaran {

struct PlayState;

bool play_hex_click(PlayState& play, std::int32_t col, std::int32_t row, std::uint8_t right);
bool play_pick_target(PlayState& play);
bool play_toggle_backward(PlayState& play);
bool play_group_move(PlayState& play);
bool play_rally(PlayState& play);
bool play_recover_cohesion(PlayState& play);
bool play_about_face(PlayState& play);
bool play_turn(PlayState& play, std::uint8_t left);
bool play_group_order(PlayState& play, std::uint8_t order);

// Carries out a command of kind HexClick, FireMode, BackwardMovement,
// GroupMove, Rally, RecoverCohesion, Turn, AboutFace or IssueGroupOrder
// through the operation above; false for any other kind (not logged).
bool play_unit_order(PlayState& play, const Command& command);

// The first unit in unit order that is not a leader, stands on the map and
// covers the hex.
std::optional<UnitIndex> play_unit_at_hex(const PlayState& play, std::int32_t col, std::int32_t row);
bool play_can_about_face(const PlayState& play);
bool play_can_pick_target(const PlayState& play);
bool play_can_move_backward(const PlayState& play);
// The cursor to show over a hex for the selection: a missile's in target
// mode, "SWORD" for a shock; none otherwise.
std::optional<std::string_view> play_hover_cursor(const PlayState& play, std::int32_t col, std::int32_t row);

// Charges the active leader's command point for the unit; false when there is
// no active leader or its points are used up.
bool play_spend_command(PlayState& play, UnitIndex unit);

}  // namespace tolvaran
