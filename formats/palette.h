#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/game_kind.h"

namespace tolvaran {

// A game palette: 256 colours and its colour remap tables (the first is the
// shadow table: a shadowed pixel of index i takes remaps[0][i]).
struct Palette {
  std::string name;                     // the 15-byte name, zero bytes kept
  std::array<std::uint8_t, 768> rgb{};  // red, green, blue per index
  std::vector<std::array<std::uint8_t, 256>> remaps;

  bool operator==(const Palette&) const = default;
};

// Reads a .PAL file: a 15-byte name, 256 entries of blue, green, red, unused,
// then whole 256-byte remap tables to the end of the file.
FormatResult<Palette> palette_read(Bytes data);

// Which game a data folder holds, from the palette file in it (GAME.PAL,
// VORSANTH.PAL, ILVRET.PAL, letter case ignored); None when it holds none or
// cannot be listed.
GameKind detect_game_folder(const std::filesystem::path& folder);

}  // namespace tolvaran
