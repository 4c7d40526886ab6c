#pragma once

// The games' own dialogs for the rules' results (momentum, rally, a volley
// against the player's unit, a leader almost finished, the elite
// initiative), the Next Phase step with its momentum question, and the
// battle's end music.

#include <optional>

#include "ui/open_dialog.h"
#include "app/app_state.h"

namespace tolvaran {

// The dialog of one waiting result, with its texts filled in from the
// battle's units; none for a code 4 question that the other machine of a
// network battle asks.
OpenDialog result_dialog(const PlayState& play, const DialogEvent& event, GameKind game);

// With no game dialog open and a battle running: takes waiting results from
// the front and opens the dialog of the first that is not skipped (a leader
// almost finished without the finish_leader_dialog preference or in an
// all-computer battle; missile results with quiet_missiles on). The elite
// initiative question keeps waiting while its template cannot be drawn, and
// on the machine that does not command the leader's side it is dropped.
void show_result_dialog(AppState& app);

// True when the active leader may try for momentum now.
bool momentum_possible(const PlayState& play);

// The Next Phase step: finish deployment; or ask MOMENTUMDLG when momentum
// is possible; or end the activation at once ("f 0") and let the computer
// leaders play. Nothing without a battle, once it is over, or on the other
// player's turn of a network battle.
void next_phase_or_momentum(AppState& app);

// The end of a campaign battle's film: the video, the open dialog and the
// voice stop; the victory or defeat music plays when the outcome differs
// from the last one played.
void battle_end_music(AppState& app);

}  // namespace tolvaran
