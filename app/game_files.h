#pragma once

// The game's files that every screen reaches (the executable's resources and
// EIF libraries) are read by the renderer's game-folder access, which the
// interface shares; this header keeps the application's callers unchanged.

#include "render/game_folder.h"
