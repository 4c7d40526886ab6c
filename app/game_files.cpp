#include "app/game_files.h"

#include "formats/palette.h"
#include "formats/file_replace.h"
#include "render/game_folder.h"

namespace tolvaran {

std::string_view game_exe_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.EXE";
    case GameKind::Ilvret: return "ILVRET.EXE";
    default: return "TALV.EXE";
  }
}

namespace {

// The file of that name in the folder (letter case ignored) parsed by the
// reader; nothing for a missing or unreadable file or a reader's error.
template <class Read>
auto read_game_file(const std::filesystem::path& folder, std::string_view name, Read read)
    -> std::optional<typename decltype(read(Bytes{}))::value_type> {
  auto path = find_file_ignore_case(folder, name);
  if (!path) return std::nullopt;
  auto bytes = read_regular_file(*path);
  if (!bytes) return std::nullopt;
  auto value = read(Bytes(*bytes));
  if (!value) return std::nullopt;
  return std::move(*value);
}

}  // namespace

std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir) {
  const std::string_view name = game_exe_name(detect_game_folder(data_dir));
  // A relative data folder ("DATA", ".") is taken from the working folder;
  // a root has no parent.
  if (data_dir.empty()) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(data_dir, ec).lexically_normal();
  if (ec) return std::nullopt;
  const std::optional<std::filesystem::path> parent = parent_folder(folder);
  if (!parent) return std::nullopt;
  return read_game_file(*parent, name, pe_read_resources);
}

std::optional<EifLibrary> load_eif(const std::filesystem::path& folder, std::string_view file_name) {
  return read_game_file(folder, file_name, eif_read);
}

}  // namespace tolvaran
