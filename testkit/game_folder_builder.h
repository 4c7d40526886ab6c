#pragma once

// A whole synthetic game installation on disk: a data folder with the
// game's palette, a map, a scenario and EIF libraries, and beside it the game
// executable with its string table, menus, dialogs and cursors. For tests,
// fuzz seeds, benchmarks and trying the program by hand.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/game_kind.h"
#include "testkit/bytes.h"

namespace tolvaran::testkit {

struct GameFolderSpec {
  GameKind game = GameKind::Talvorian;  // decides the palette's and the executable's names
  bool lower_case_names = false;        // write every file name in lower case
  bool palette = true;
  bool executable = true;
  std::string title = "Synthetic Battles";  // string 1 of the executable
};

// Palette entry i of the folder's palette: a colour of its own for each index
// (index 0 black).
std::array<std::uint8_t, 3> game_folder_colour(std::uint8_t index);

// The game executable: string 1 the title, the CHILDMENU menu, the
// MESSAGEBOX and PREFERENCES dialogs and the thirteen cursor groups (cursor
// SWORD has its hotspot at (3, 5); every cursor is 32 x 32, opaque black in
// its top-left 8 x 8 square and transparent elsewhere).
ByteVec game_folder_executable(const GameFolderSpec& spec);

// An EIF library of `groups` groups of `cels` cels, each cel a 4 x 4 image of
// one colour: cel c of group g has colour 1 + g * cels + c.
ByteVec game_folder_eif(const std::string& title, int groups, int cels);

// Writes the installation under `root` (created when missing): `root`/DATA
// with the palette, TEST.MAP, TEST.SCN, UNITS.EIF and FONTS.EIF, and the
// executable in `root`. Gives the data folder.
std::filesystem::path write_game_folder(const std::filesystem::path& root, const GameFolderSpec& spec = {});

}  // namespace tolvaran::testkit
