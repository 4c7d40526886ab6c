#pragma once

// The game's files that every screen reaches: the executable beside the
// data folder and its resources, and EIF libraries of a folder. Quiet: what
// is missing or malformed is nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "formats/eif.h"
#include "formats/exe_resources.h"
#include "formats/game_kind.h"

namespace tolvaran {

// "TALV.EXE", "VORSANTH.EXE", "ILVRET.EXE" by game; a folder of no known game
// takes "TALV.EXE".
std::string_view game_exe_name(GameKind game);

// An executable larger than this is not read: no game's is anywhere near.
inline constexpr std::uint64_t kMaxGameExeBytes = 64ull << 20;

// String 1 of an executable's string table: nothing when the file is not a
// regular file (or a link to one), is larger than kMaxGameExeBytes, cannot be
// read, is no executable with resources or has no string 1.
std::optional<std::string> exe_file_title(const std::filesystem::path& exe);

// Whether an executable's title names the game: its ASCII letters lower-cased,
// the title holds the game's key.
bool exe_title_names_game(std::string_view title, GameKind game);

// The game executable beside a data folder (in its parent): the file with the
// game's fixed name (letter case ignored), else the first ".exe" in byte order
// of names whose title names the data folder's game (an import keeps a
// renamed executable under its own name). Nothing when the folder has no
// parent or neither is there.
std::optional<std::filesystem::path> find_game_executable(const std::filesystem::path& data_dir);

// The resources of the data folder's game executable (find_game_executable).
// Nothing when there is none, or it is unreadable, larger than
// kMaxGameExeBytes, not a PE file or without resources.
std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir);

// The EIF library of that name in the folder (letter case ignored), or
// nothing when it is missing, unreadable or malformed.
std::optional<EifLibrary> load_eif(const std::filesystem::path& folder, std::string_view file_name);

}  // namespace tolvaran
