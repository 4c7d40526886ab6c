#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvaran {

// The full path (folder joined with the entry's own spelling) of the entry of
// `folder` whose name equals `name` byte for byte after folding ASCII A..Z to
// a..z; other bytes must be identical and the lengths equal. Entries are
// taken in byte-wise order of their names, so that of two names differing
// only in case the same one is found on every machine. Files and folders are
// matched alike. None when nothing matches or the folder cannot be listed.
std::optional<std::filesystem::path> find_file_ignore_case(const std::filesystem::path& folder,
                                                           std::string_view name);

}  // namespace tolvaran
