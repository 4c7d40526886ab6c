#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvaran {

// The full path (folder joined with the entry's own spelling) of the regular
// file in `folder` whose name equals `name` byte for byte after folding ASCII
// A..Z to a..z; other bytes must be identical and the lengths equal. A link
// counts by what it points to. Entries are taken in byte-wise order of their
// names, so that of two names differing only in case the same one is found on
// every machine; an entry of another kind (a folder "game.pal" beside
// "GAME.PAL") is passed over and hides nothing. None when no regular file
// matches or the folder cannot be listed.
std::optional<std::filesystem::path> find_file_ignore_case(const std::filesystem::path& folder,
                                                           std::string_view name);

// The same look-up for a folder inside `folder` ("DATA", "MUSIC"): only
// folders match, and a file of that name hides nothing.
std::optional<std::filesystem::path> find_folder_ignore_case(const std::filesystem::path& folder,
                                                             std::string_view name);

}  // namespace tolvaran
