#pragma once

// A game's variant scenarios: the ".var" files of its data folder, each
// naming a scenario file of that folder, the battle it varies and a title.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/game_kind.h"

namespace tolvaran {

struct VariantEntry {
  std::string file;          // a scenario file of the same folder
  std::int32_t scenario = 0;  // the battle it varies, in the game's variant numbering
  std::string title;

  bool operator==(const VariantEntry&) const = default;
};

// Decodes a ".var" file: the battle number (i32), the file name and, after
// four unused bytes, the title, each a u16 length and Latin-1 text. None when
// a field runs past the end.
std::optional<VariantEntry> variant_file_read(std::span<const std::uint8_t> bytes);

// Whether a file name has the extension "var" in any letter case (the text
// after its last point; a name whose only point is its first character has
// none).
bool is_variant_file_name(std::string_view name);

// The folder's accepted ".var" files (their scenario file present in the
// folder, letter case ignored), sorted by file name in byte order.
std::vector<VariantEntry> scan_variant_files(const std::filesystem::path& folder);

// The scenario files by variant number of a game; an entry's number is an
// index into this list.
std::span<const std::string_view> variant_numbering(GameKind game);

}  // namespace tolvaran
