/*
 * Holds the fixed table of the three game slots and derives from it each game's library folder and
 * whether an imported copy is present. It also builds the recursive file list that an import
 * copies. game_slot indexes the table directly by the enum's value, so the table order is tied to
 * GameKind.
 */
#include "start/game_library.h"

#include <algorithm>

#include "formats/folder.h"
#include "app/settings.h"

namespace tolvaran {

namespace {

// Rows must stay in GameKind value order, because game_slot uses the enum value as the index.
constexpr std::array<GameSlot, 3> kSlots{{
    {GameKind::Talvorian, "talvorian", game_kind_title(GameKind::Talvorian), "Talvorian", "TALV.EXE",
     "GAME.PAL"},
    {GameKind::Vorsanth, "vorsanth", game_kind_title(GameKind::Vorsanth), "Vorsanth", "VORSANTH.EXE",
     "VORSANTH.PAL"},
    {GameKind::Ilvret, "ilvret", game_kind_title(GameKind::Ilvret), "Ilvret", "ILVRET.EXE", "ILVRET.PAL"},
}};

void list_into(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files, int depth) {
  // Depth 0 is the folder passed in, so folders up to kMaxFolderDepth levels below it are still
  // listed.
  if (depth > kMaxFolderDepth) return;
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> entries;
  std::filesystem::directory_iterator it(folder, ec), end;
  // A listing error stops collecting, but the entries already gathered are still listed.
  for (; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  // Sorting by the raw name bytes gives the same order on every run, whatever order the file
  // system returns.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.path().filename().native() < b.path().filename().native();
  });
  for (const std::filesystem::directory_entry& entry : entries) {
    std::error_code status_ec;
    // symlink_status sees a link as a link, so a link to a folder never reaches the recursive
    // branch.
    const std::filesystem::file_status own = entry.symlink_status(status_ec);
    if (status_ec) continue;
    if (std::filesystem::is_directory(own)) {
      list_into(entry.path(), files, depth + 1);
      continue;
    }
    // A link counts by what it points to: a file is copied, a folder (or
    // anything else) is not entered.
    const std::filesystem::file_status target =
        std::filesystem::is_symlink(own) ? entry.status(status_ec) : own;
    if (status_ec) continue;
    if (std::filesystem::is_regular_file(target)) files.push_back(entry.path());
  }
}

}  // namespace

std::span<const GameSlot, 3> game_slots() { return kSlots; }

std::optional<GameSlot> game_slot(GameKind game) {
  const auto index = static_cast<std::size_t>(game);
  // Any enum value past the table's end gives nothing.
  if (index >= kSlots.size()) return std::nullopt;
  return kSlots[index];
}

std::filesystem::path game_library_root(const EnvLookup& env) { return user_data_dir(env) / "games"; }

std::filesystem::path game_library_dir(const EnvLookup& env, GameKind game) {
  const auto slot = game_slot(game);
  // A game without a slot still gets a path, built from game_kind_key.
  return game_library_root(env) / std::string(slot ? slot->key : game_kind_key(game));
}

bool holds_palette_file(const std::filesystem::path& folder) {
  return std::any_of(kPaletteFiles.begin(), kPaletteFiles.end(),
                     [&](std::string_view name) { return find_file_ignore_case(folder, name).has_value(); });
}

std::optional<std::filesystem::path> imported_data_dir(const EnvLookup& env, GameKind game) {
  if (!game_slot(game)) return std::nullopt;
  auto data = find_folder_ignore_case(game_library_dir(env, game), "DATA");
  // An existing DATA folder without a palette file does not count as imported.
  if (!data || !holds_palette_file(*data)) return std::nullopt;
  return data;
}

std::vector<GameKind> imported_games(const EnvLookup& env, std::span<const GameKind> games) {
  std::vector<GameKind> out;
  for (GameKind game : games) {
    if (imported_data_dir(env, game)) out.push_back(game);
  }
  return out;
}

void list_files_recursive(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files) {
  list_into(folder, files, 0);
}

}  // namespace tolvaran
