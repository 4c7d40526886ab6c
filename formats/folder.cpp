#include "formats/folder.h"

#include <string>
#include <system_error>
#include <utility>

#include "formats/text.h"

namespace tolvaran {

std::optional<std::filesystem::path> find_file_ignore_case(const std::filesystem::path& folder,
                                                           std::string_view name) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().native();
    if (!equal_ignoring_ascii_case(entry, name)) continue;
    if (!best || entry < *best) best = std::move(entry);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

}  // namespace tolvaran
