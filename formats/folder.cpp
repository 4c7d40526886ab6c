/*
 * Finds a file or a folder by name regardless of ASCII case, listing the folder once. Both
 * look-ups share one search, which keeps the byte-wise smallest matching name whose entry is of
 * the wanted kind, so the result does not depend on the order the system lists entries in.
 */
#include "formats/folder.h"

#include <string>
#include <system_error>
#include <utility>

#include "formats/text.h"

namespace tolvaran {

namespace {

enum class EntryKind { RegularFile, Folder };

std::optional<std::filesystem::path> find_entry_ignore_case(const std::filesystem::path& folder,
                                                            std::string_view name, EntryKind kind) {
  std::error_code ec;
  // A folder that cannot be opened gives none; an error while advancing ends the listing but keeps
  // any match already found.
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().native();
    if (!equal_ignoring_ascii_case(entry, name)) continue;
    // A name not smaller than the best so far is skipped before its kind is queried; of "Game.pal"
    // and "GAME.PAL" the second wins, since 'A' sorts before 'a'.
    if (best && !(entry < *best)) continue;
    std::error_code status_ec;
    // Both tests follow symbolic links, and an entry whose status cannot be read is passed over.
    const bool wanted = kind == EntryKind::RegularFile ? it->is_regular_file(status_ec) : it->is_directory(status_ec);
    if (wanted && !status_ec) best = std::move(entry);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

}  // namespace

std::optional<std::filesystem::path> find_file_ignore_case(const std::filesystem::path& folder,
                                                           std::string_view name) {
  return find_entry_ignore_case(folder, name, EntryKind::RegularFile);
}

std::optional<std::filesystem::path> find_folder_ignore_case(const std::filesystem::path& folder,
                                                             std::string_view name) {
  return find_entry_ignore_case(folder, name, EntryKind::Folder);
}

}  // namespace tolvaran
