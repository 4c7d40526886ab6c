#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// One link of the topic file.
struct HlpLink {
  std::uint8_t type = 32;
  ByteVec first;   // the first data after the 21-byte link header
  ByteVec second;  // the second data as stored
  std::optional<std::int32_t> second_len;  // declared length; default the stored size
  std::optional<std::uint32_t> next;       // next-link field; default the following link (or -1)
};

// A synthetic help file: the internal directory (one level, or an index page
// over chained leaf pages), |SYSTEM, an optional |Phrases and |TOPIC.
struct HlpBuilder {
  std::optional<std::string> title = "Test Help";  // raw bytes of the title record
  std::uint16_t minor = 33;                          // below 17: an old file
  std::uint16_t flags = 0;                           // 0x04 compresses the topic blocks
  std::optional<std::vector<std::string>> phrases;   // stored LZ77-compressed in newer files
  std::vector<HlpLink> links;
  bool two_level = false;  // an index page over two chained leaf pages
  std::uint16_t page_size = 1024;
  std::vector<std::pair<std::string, ByteVec>> extra_files;

  // A topic header with this title.
  HlpBuilder& topic(const std::string& title);
  // A text record: pieces separated by the command bytes (one command after
  // each piece; the list should end with 0xFF).
  HlpBuilder& text(const std::vector<std::string>& pieces, const ByteVec& commands);
  // A table record of one column whose cells hold the given paragraphs.
  HlpBuilder& table(const std::vector<std::string>& pieces, const std::vector<ByteVec>& cell_commands);

  ByteVec topic_file() const;
  ByteVec build() const;
};

// The first data of a plain text record with these command bytes.
ByteVec hlp_text_first_data(const ByteVec& commands, std::uint16_t attribute_bits = 0, const ByteVec& attributes = {});
// LZ77 of only literal runs (the decoder's input for `data`).
ByteVec hlp_lz77_literals(const ByteVec& data);

}  // namespace tolvaran::testkit
