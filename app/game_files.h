#pragma once

// The game's files that every screen reaches: the executable beside the
// data folder and its resources, and EIF libraries of a folder. Quiet: what
// is missing or malformed is nothing.

#include <filesystem>
#include <optional>
#include <string_view>

#include "formats/eif.h"
#include "formats/exe_resources.h"
#include "formats/game_kind.h"

namespace tolvaran {

// "TALV.EXE", "VORSANTH.EXE", "ILVRET.EXE" by game; a folder of no known game
// takes "TALV.EXE".
std::string_view game_exe_name(GameKind game);

// The resources of the executable of the data folder's game, found in the
// data folder's parent without regard to letter case. Nothing when the folder
// has no parent, or the executable is missing, unreadable, not a PE file or
// without resources.
std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir);

// The EIF library of that name in the folder (letter case ignored), or
// nothing when it is missing, unreadable or malformed.
std::optional<EifLibrary> load_eif(const std::filesystem::path& folder, std::string_view file_name);

}  // namespace tolvaran
