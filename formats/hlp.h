#pragma once

// The games' manuals: help files of the old Windows help format, read as
// plain text. Only titles, text, line breaks, tabs and paragraph ends are
// kept; formatting, hotspots, pictures and macros are passed over.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

struct HelpTopic {
  std::string title;
  std::vector<std::string> paragraphs;  // trimmed, never empty; may hold "\n" and "\t"
  std::uint32_t link = 0;               // the topic header's position in the topic file
  bool operator==(const HelpTopic&) const = default;
};

struct HelpFile {
  std::string title;  // empty when the file has none
  std::vector<HelpTopic> topics;
  bool operator==(const HelpFile&) const = default;
};

// The internal directory: (file name, file offset) in leaf-page order.
using HelpDirectory = std::vector<std::pair<std::string, std::int64_t>>;

// Bounds on what a file may ask for.
inline constexpr std::uint64_t kHelpMaxText = 64u << 20;  // topic text in all
inline constexpr std::uint32_t kHelpMaxLinks = 200000;

FormatResult<HelpFile> hlp_read(Bytes file);
FormatResult<HelpDirectory> hlp_read_directory(Bytes file);
FormatResult<Bytes> hlp_find_internal_file(const HelpDirectory& directory, Bytes file, const std::string& name);
// Output grows while input remains and the output is below the limit; the
// last reference may carry it up to 17 bytes past.
std::vector<std::uint8_t> hlp_lz77_decompress(Bytes data, std::uint64_t limit);
// Phrase references replaced by their phrases; the output stops at `limit`.
std::vector<std::uint8_t> hlp_expand_phrases(const std::vector<std::vector<std::uint8_t>>& phrases, Bytes data,
                                             std::uint64_t limit = kHelpMaxText);
// The formatting command bytes of a text record's first data.
std::vector<std::uint8_t> hlp_link_commands(Bytes first_data, bool is_table);

}  // namespace tolvaran
