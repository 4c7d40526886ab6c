#pragma once

// The game library: the three games the engine plays, and where the copies
// the user imported lie. games/<key>/DATA is a copy of an installation's data
// folder, with the game's executable beside it under the name it had there.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/game_kind.h"
#include "app/environment.h"

namespace tolvaran {

struct GameSlot {
  GameKind game;
  std::string_view key;         // the library folder's name, searched for in executable titles
  std::string_view title;       // shown in every message about the game
  std::string_view short_name;  // the battle list's rows
  std::string_view executable;  // the file name tried first
  std::string_view palette;     // the palette that identifies its data folder
};

// The three games in index order.
std::span<const GameSlot, 3> game_slots();
// The slot of game 0..2; nothing for any other.
std::optional<GameSlot> game_slot(GameKind game);

// The palette files that mark a data folder, in the order they are tried.
inline constexpr std::array<std::string_view, 3> kPaletteFiles{"GAME.PAL", "VORSANTH.PAL", "ILVRET.PAL"};

// The game library: the folder "games" of the user data folder.
std::filesystem::path game_library_root(const EnvLookup& env);
// The game's folder in it (existence not checked).
std::filesystem::path game_library_dir(const EnvLookup& env, GameKind game);

// Whether a folder holds any of the three palette files (letter case
// ignored).
bool holds_palette_file(const std::filesystem::path& folder);

// The imported game's data folder: the entry "DATA" of its library folder
// (letter case ignored) when it holds a palette file; else nothing. A game is
// imported exactly when this gives a path.
std::optional<std::filesystem::path> imported_data_dir(const EnvLookup& env, GameKind game);

// Of the given games, those imported, in the given order.
std::vector<GameKind> imported_games(const EnvLookup& env, std::span<const GameKind> games);

// Deepest folder nesting an import copies.
inline constexpr int kMaxFolderDepth = 64;

// Appends the path of every file under `folder`, depth first, each folder's
// entries in byte order of their names (a subfolder's files where the
// subfolder is met). Only regular files and links to regular files are
// listed; a link to a folder is never entered (so a link cycle or a link to
// the root copies nothing), and devices, pipes and sockets are left out.
// Entries that cannot be read and folders that cannot be listed add nothing;
// folders nested deeper than kMaxFolderDepth are not entered.
void list_files_recursive(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files);

}  // namespace tolvaran
