#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace tolvaran {

// Writes `contents` to a temporary file beside `path`, flushes it, then
// renames it over `path`, so a crash or a full disk never leaves a half
// written file in place of the old one. The error is the system's text.
tl::expected<void, std::string> write_file_replacing(const std::filesystem::path& path, std::string_view contents);

// The folder that holds `path`, a trailing separator ignored ("a/b/" is in
// "a"); nothing for a root or a single relative name.
std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& path);

}  // namespace tolvaran
