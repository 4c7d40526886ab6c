#pragma once

// The game dialogs the battle view answers itself: the message box, the
// momentum question, the battle's result dialogs and questions and the group
// order's confirmation.

#include "app/app_state.h"

namespace tolvaran {

// The template of the elite-initiative question: "QWELITEINITDLG" in the
// third game, "VORELITEINITDLG" in the others.
std::string_view elite_initiative_dialog_name(GameKind game);

// A left click while a game dialog is open. The message box closes on its
// buttons 1 and 2; the elite-initiative question answers "take it" on
// button 1 and "leave it" on button 2; momentum tries on 1; the result
// dialogs close on 1 (their "do not show again" boxes taken); the group
// order's confirmation gives the order on 1. The next waiting result then
// shows. A dialog whose template cannot be
// found is not shown, and any click closes it. The load and save, the
// preferences and the network dialogs take their clicks through their own
// handlers, with what the hit test found.
void game_dialog_click(AppState& app);

// What the open dialog's hit test finds under the cursor: inside or not, the
// control, the list row and a pressed slider with the value it selects.
DialogPointer dialog_pointer_at(const AppState& app);

// A left press at the cursor while the PREFERENCES dialog is open over the
// battle view or the start screens: a press on one of its sliders sets the
// value and starts the drag at once, then composes and redraws. True when a
// slider took the press.
bool dialog_slider_pressed(AppState& app);

// The pointer moved while a slider is dragged: the slider takes the value
// under the cursor's x, wherever the pointer is.
void dialog_slider_moved(AppState& app);

}  // namespace tolvaran
