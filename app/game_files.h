#pragma once

// The game's files that every screen reaches (the executable's resources and
// EIF libraries) are read by the renderer's game-folder access, which the
// interface shares. The application keeps the current game's executable,
// found and read once, in its state.

#include "render/game_folder.h"
#include "app/app_state.h"

namespace tolvaran {

// The executable of the current game's data folder (app.data_dir): read by
// read_game_executable when the data folder is not the one it was last read
// for, else the one read then. Every lookup of the current game's title,
// interface, menus, cursors and texts takes it from here.
const GameExecutable& current_game_executable(AppState& app);

// Reads the executable of the data folder again, for a game made current:
// the files may have changed in the same folder (a game imported again).
const GameExecutable& reread_game_executable(AppState& app);

}  // namespace tolvaran
