/*
 * Writes a file through a sibling temporary file that is renamed over the target only after its
 * contents are flushed, and finds the folder holding a path. Each failure gives a message that
 * names the path; a failed rename adds the system's text.
 */
#include "formats/file_replace.h"

#include <fstream>

#include <fmt/format.h>

namespace tolvaran {

tl::expected<void, std::string> write_file_replacing(const std::filesystem::path& path, std::string_view contents) {
  // The temporary name is the whole path with ".tmp" appended, so "a/MAP.SCN" is written as
  // "a/MAP.SCN.tmp" in the same folder, and any file already of that name is truncated.
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return tl::unexpected(fmt::format("cannot create {}", temp.string()));
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return tl::unexpected(fmt::format("cannot write {}", temp.string()));
    }
  }
  std::error_code ec;
  // The stream was closed at the end of the block above, so the rename sees the complete file; if
  // it fails, the temporary file is removed and the old file stays in place.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return tl::unexpected(fmt::format("cannot replace {}: {}", path.string(), ec.message()));
  }
  return {};
}

std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& path) {
  std::filesystem::path folder = path;
  // For "a/b/" the filename is empty, so the path is first cut to "a/b" and "a" is returned; "/"
  // is its own parent and "x" has an empty one, so both give none.
  if (!folder.has_filename()) folder = folder.parent_path();
  std::filesystem::path parent = folder.parent_path();
  if (parent.empty() || parent == folder) return std::nullopt;
  return parent;
}

}  // namespace tolvaran
