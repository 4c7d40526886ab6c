#include "formats/palette.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "formats/folder.h"
#include "formats/text.h"

namespace tolvaran {

namespace {
constexpr std::uint64_t kNameSize = 15;
}  // namespace

FormatResult<Palette> palette_read(Bytes data) {
  ByteReader r(data);
  Palette pal;
  TOLVARAN_TRY(Bytes name, r.bytes(kNameSize));
  pal.name = latin1_to_string(name);  // zero bytes are part of this name
  for (std::size_t i = 0; i < 256; ++i) {
    TOLVARAN_TRY(Bytes e, r.bytes(4));
    pal.rgb[3 * i] = e[2];
    pal.rgb[3 * i + 1] = e[1];
    pal.rgb[3 * i + 2] = e[0];
  }
  while (r.has(256)) {
    TOLVARAN_TRY(Bytes t, r.bytes(256));
    auto& table = pal.remaps.emplace_back();
    std::copy(t.begin(), t.end(), table.begin());
  }
  if (!r.at_end()) return fail_invalid(r.pos(), "trailing bytes after remap tables");
  return pal;
}

GameKind detect_game_folder(const std::filesystem::path& folder) {
  const std::pair<const char*, GameKind> files[] = {{"GAME.PAL", GameKind::Talvorian},
                                                    {"VORSANTH.PAL", GameKind::Vorsanth},
                                                    {"ILVRET.PAL", GameKind::Ilvret}};
  // Only a regular file counts (find_file_ignore_case passes over anything
  // else): a folder named GAME.PAL must not make another game's folder the
  // first's.
  for (const auto& [file, kind] : files) {
    if (find_file_ignore_case(folder, file)) return kind;
  }
  return GameKind::None;
}

}  // namespace tolvaran
