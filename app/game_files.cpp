#include "app/game_files.h"

#include <algorithm>

#include "formats/palette.h"
#include "formats/text.h"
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

namespace {

// The bytes of a regular file no larger than kMaxGameExeBytes.
std::optional<std::vector<std::uint8_t>> read_exe_file(const std::filesystem::path& exe) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(exe, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(exe, ec);
  if (ec || size > kMaxGameExeBytes) return std::nullopt;
  return read_regular_file_head(exe, kMaxGameExeBytes);
}

}  // namespace

std::optional<std::string> exe_file_title(const std::filesystem::path& exe) {
  auto bytes = read_exe_file(exe);
  if (!bytes) return std::nullopt;
  auto resources = pe_read_resources(Bytes(*bytes));
  if (!resources) return std::nullopt;
  return pe_string(*resources, 1);
}

bool exe_title_names_game(std::string_view title, GameKind game) {
  const std::string_view key = game_kind_key(game);
  return !key.empty() && ascii_lowered(title).find(key) != std::string::npos;
}

std::optional<std::filesystem::path> find_game_executable(const std::filesystem::path& data_dir) {
  const GameKind game = detect_game_folder(data_dir);
  // A relative data folder ("DATA", ".") is taken from the working folder;
  // a root has no parent.
  if (data_dir.empty()) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(data_dir, ec).lexically_normal();
  if (ec) return std::nullopt;
  const std::optional<std::filesystem::path> parent = parent_folder(folder);
  if (!parent) return std::nullopt;
  if (auto fixed = find_file_ignore_case(*parent, game_exe_name(game))) return fixed;
  if (game_kind_key(game).empty()) return std::nullopt;
  std::vector<std::filesystem::path> candidates;
  std::filesystem::directory_iterator it(*parent, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (ascii_lowered(path.extension().string()) == ".exe") candidates.push_back(path);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  for (const std::filesystem::path& path : candidates) {
    auto title = exe_file_title(path);
    if (title && exe_title_names_game(*title, game)) return path;
  }
  return std::nullopt;
}

std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir) {
  const auto exe = find_game_executable(data_dir);
  if (!exe) return std::nullopt;
  auto bytes = read_exe_file(*exe);
  if (!bytes) return std::nullopt;
  auto resources = pe_read_resources(Bytes(*bytes));
  if (!resources) return std::nullopt;
  return std::move(*resources);
}

std::optional<EifLibrary> load_eif(const std::filesystem::path& folder, std::string_view file_name) {
  return read_game_file(folder, file_name, eif_read);
}

}  // namespace tolvaran
