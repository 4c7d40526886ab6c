#pragma once

// Making an imported game the current one: its data folder, interface,
// menu, palette, sound and start screens, with its title and the start tune.

#include "formats/game_kind.h"
#include "app/app_state.h"

namespace tolvaran {

// Switches to game n and shows its start screen in state 0; false (nothing
// changed) when the game's data folder is unknown. Switching to the current
// game in the same folder only rebuilds the start screens, the title, the
// palette upload and the start tune.
bool switch_game(AppState& app, GameKind game);

}  // namespace tolvaran
