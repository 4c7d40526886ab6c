#pragma once

// The game dialogs the battle view answers itself: clicks on the message box
// and on the elite-initiative question, and opening that question when the
// rules ask a human side for it.

#include "app/app_state.h"

namespace tolvaran {

// The template of the elite-initiative question: "QWELITEINITDLG" in the
// third game, "VORELITEINITDLG" in the others.
std::string_view elite_initiative_dialog_name(GameKind game);

// With no game dialog open, opens the elite-initiative question of the
// oldest waiting request of the battle (taking it out of the battle's
// waiting dialog requests), when the game's template for it can be drawn;
// otherwise the request keeps waiting. Other requests are left waiting.
void show_elite_initiative_dialog(AppState& app);

// A left click while a game dialog is open. The message box closes on its
// buttons 1 and 2; the elite-initiative question answers "take it" on
// button 1 and "leave it" on button 2. A dialog whose template cannot be
// found is not shown, and any click closes it. The load and save, the
// preferences and the network dialogs take their clicks through their own
// handlers, with what the hit test found.
void game_dialog_click(AppState& app);

// What the open dialog's hit test finds under the cursor: inside or not, the
// control, the list row and a pressed slider with the value it selects.
DialogPointer dialog_pointer_at(const AppState& app);

}  // namespace tolvaran
