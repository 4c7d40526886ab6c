/*
 * Reads the executable of the game detected in a data folder from the folder just above it, and
 * returns the resources of its PE image; any failed step returns nothing.
 */
#include "viewer/game_exe.h"

#include "formats/palette.h"
#include "viewer/game_folder.h"

namespace tolvaran {

// Any kind other than the two named gets the third name.
std::string_view game_exe_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.EXE";
    case GameKind::Ilvret: return "ILVRET.EXE";
    default: return "TALV.EXE";
  }
}

std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir) {
  const std::string_view name = game_exe_name(detect_game_folder(data_dir));
  // A trailing separator leaves an empty last component: its parent is the
  // folder itself.
  std::filesystem::path folder = data_dir;
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::filesystem::path parent = folder.parent_path();
  // A root is its own parent and a bare relative name has none; both give nothing.
  if (parent.empty() || parent == folder) return std::nullopt;
  auto path = find_file_ignore_case(parent, name);
  if (!path) return std::nullopt;
  auto bytes = read_regular_file(*path);
  if (!bytes) return std::nullopt;
  auto resources = pe_read_resources(*bytes);
  if (!resources) return std::nullopt;
  return std::move(*resources);
}

}  // namespace tolvaran
