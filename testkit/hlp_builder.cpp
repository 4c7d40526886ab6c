/*
 * Assembles a synthetic help file in memory for tests. The record helpers append HlpLink values to
 * links. topic_file serialises those links into a stream of links, each with a 21-byte header, and
 * cuts it into topic blocks, wrapped as literal-only LZ77 when compression applies. build packs
 * |SYSTEM, an optional |Phrases, |TOPIC and any extra files into one container. The directory page
 * tree goes in last, and its offset is patched into the container header at the very end.
 */
#include "testkit/hlp_builder.h"

#include <algorithm>

namespace tolvaran::testkit {

namespace {

// Prefixes the 9-byte internal-file header: the reserved size (which counts the header), the used
// size and a zero flag byte. For example, 100 data bytes give 109, 100, 0.
ByteVec internal_file(const ByteVec& data) {
  ByteWriter w;
  w.i32(static_cast<std::int32_t>(data.size() + 9)).i32(static_cast<std::int32_t>(data.size())).u8(0).bytes(data);
  return w.take();
}

// Writes an 8-byte header (zero, entry count, previous and next page), then each name with a NUL
// and its container offset, then zero padding to page_size. The entries must fit in one page.
void leaf_page(ByteWriter& w, const std::vector<std::pair<std::string, std::int32_t>>& entries, std::int16_t prev,
               std::int16_t next, std::uint16_t page_size) {
  const std::size_t start = w.size();
  w.u16(0).u16(static_cast<std::uint16_t>(entries.size())).i16(prev).i16(next);
  for (const auto& [name, offset] : entries) w.raw(name).u8(0).i32(offset);
  w.fill(start + page_size - w.size());
}

ByteVec as_bytes(const std::string& s) { return ByteVec(s.begin(), s.end()); }

}  // namespace

// Each run of up to eight bytes gets a zero flag byte, so every item is a literal. Ten bytes
// become 0, eight bytes, 0, two bytes (12 in all). Empty input stays empty.
ByteVec hlp_lz77_literals(const ByteVec& data) {
  ByteVec out;
  for (std::size_t at = 0; at < data.size(); at += 8) {
    out.push_back(0);
    for (std::size_t i = at; i < std::min(at + 8, data.size()); ++i) out.push_back(data[i]);
  }
  return out;
}

ByteVec hlp_text_first_data(const ByteVec& commands, std::uint16_t attribute_bits, const ByteVec& attributes) {
  ByteWriter w;
  w.u16(0).u8(0);                // compressed long and word, both in their short forms
  w.u32(0).u16(attribute_bits);  // paragraph: four skipped bytes, attribute bits
  w.bytes(attributes).bytes(commands);
  return w.take();
}

HlpBuilder& HlpBuilder::topic(const std::string& t) {
  ByteVec second = as_bytes(t);
  second.push_back(0);
  links.push_back({2, ByteVec(8, 0), second, std::nullopt, std::nullopt});
  return *this;
}

HlpBuilder& HlpBuilder::text(const std::vector<std::string>& pieces, const ByteVec& commands) {
  ByteVec second;
  for (const auto& p : pieces) {
    second.insert(second.end(), p.begin(), p.end());
    second.push_back(0);
  }
  links.push_back({32, hlp_text_first_data(commands), second, std::nullopt, std::nullopt});
  return *this;
}

HlpBuilder& HlpBuilder::table(const std::vector<std::string>& pieces, const std::vector<ByteVec>& cell_commands) {
  ByteWriter w;
  w.u16(0).u8(0).u8(1).u8(0).u16(0).u32(0);  // one column, table type 0
  for (const auto& cmds : cell_commands) w.u16(0).u32(0).u16(0).bytes(cmds);
  w.u16(0xFFFF);
  ByteVec second;
  for (const auto& p : pieces) {
    second.insert(second.end(), p.begin(), p.end());
    second.push_back(0);
  }
  links.push_back({35, w.take(), second, std::nullopt, std::nullopt});
  return *this;
}

ByteVec HlpBuilder::topic_file() const {
  // Flag bit 0x04 or 0x08 compresses the blocks, but only in files of minor 17 or later.
  const bool compressed = minor >= 17 && (flags & 0x0C) != 0;
  // Each block's stored content fills it exactly: 4084 bytes, or 453 groups
  // of eight literals and one of six when compressed.
  const std::size_t cap = compressed ? 3630 : 4084;
  // Block number goes in bits 14 and up; the offset inside the block skips its 12-byte header.
  // Uncompressed, position 5000 is block 1 at offset 916 + 12, so the address is (1 << 14) | 928 =
  // 17312.
  auto address = [&](std::size_t s) { return static_cast<std::uint32_t>((s / cap) << 14 | (s % cap + 12)); };
  std::vector<std::size_t> positions;
  std::size_t s = 0;
  // The first pass records each link's start so that every next field can point at the following
  // link.
  for (const auto& l : links) {
    positions.push_back(s);
    s += 21 + l.first.size() + l.second.size();
  }
  ByteWriter stream;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const auto& l = links[i];
    const auto first_len = static_cast<std::int32_t>(21 + l.first.size());
    // An explicit next wins. Otherwise the field holds the following link's address, or 0xFFFFFFFF
    // after the last link.
    const std::uint32_t next = l.next ? *l.next : i + 1 < links.size() ? address(positions[i + 1]) : 0xFFFFFFFF;
    stream.i32(first_len + static_cast<std::int32_t>(l.second.size()));
    stream.i32(l.second_len ? *l.second_len : static_cast<std::int32_t>(l.second.size()));
    stream.u32(0).u32(next).i32(first_len).u8(l.type).bytes(l.first).bytes(l.second);
  }
  const ByteVec content = stream.take();
  ByteWriter out;
  const std::uint32_t first_link = links.empty() ? 0xFFFFFFFF : address(0);
  // At least one block is written even for an empty stream. The stream is cut every cap bytes
  // regardless of link edges, so a link may straddle two blocks.
  for (std::size_t at = 0; at < std::max<std::size_t>(content.size(), 1); at += cap) {
    ByteVec part(content.begin() + static_cast<std::ptrdiff_t>(std::min(at, content.size())),
                 content.begin() + static_cast<std::ptrdiff_t>(std::min(at + cap, content.size())));
    out.i32(-1).u32(first_link).i32(-1);
    const ByteVec stored = compressed ? hlp_lz77_literals(part) : part;
    out.bytes(stored);
    // Blocks before the last are padded to 4096 bytes; the last is left short. A full compressed
    // block already stores 4084 bytes, so its padding is zero.
    if (at + cap < content.size()) out.fill(4096 - 12 - stored.size());
  }
  return out.take();
}

ByteVec HlpBuilder::build() const {
  std::vector<std::pair<std::string, ByteVec>> files;
  ByteWriter sys;
  sys.u16(0x036C).u16(minor).u16(1).u32(0).u16(flags);
  if (title) sys.u16(1).u16(static_cast<std::uint16_t>(title->size() + 1)).raw(*title).u8(0);
  files.emplace_back("|SYSTEM", sys.take());
  if (phrases) {
    const bool old = minor < 17;
    ByteVec text;
    // Offsets count from the start of the offset table, which holds count + 1 words. For the
    // phrases "ab" and "cde" they are 6, 8 and 11; the last marks the end of the text.
    std::vector<std::uint16_t> offsets{static_cast<std::uint16_t>(2 * (phrases->size() + 1))};
    for (const auto& p : *phrases) {
      text.insert(text.end(), p.begin(), p.end());
      offsets.push_back(static_cast<std::uint16_t>(offsets[0] + text.size()));
    }
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(phrases->size())).u16(0x0100);
    // Newer files declare the uncompressed size and compress the text, yet the offsets still index
    // the uncompressed text.
    if (!old) w.u32(static_cast<std::uint32_t>(text.size()));
    for (auto o : offsets) w.u16(o);
    w.bytes(old ? text : hlp_lz77_literals(text));
    files.emplace_back("|Phrases", w.take());
  }
  files.emplace_back("|TOPIC", topic_file());
  for (const auto& f : extra_files) files.push_back(f);

  ByteWriter w;
  w.u16(0x5F3F).u16(3).i32(0).i32(-1).i32(0);
  std::vector<std::pair<std::string, std::int32_t>> entries;
  for (const auto& [name, data] : files) {
    // Each offset is where the file's internal header starts, after the 16-byte container header.
    entries.emplace_back(name, static_cast<std::int32_t>(w.size()));
    w.bytes(internal_file(data));
  }
  const auto dir_at = static_cast<std::uint32_t>(w.size());
  ByteWriter tree;
  const std::uint16_t pages = two_level ? 3 : 1;
  tree.u16(0x293B).u16(0x0402).u16(page_size).fixed("z4", 16).u16(0).u16(0).u16(0).i16(-1).u16(pages);
  tree.u16(two_level ? 2 : 1).u32(static_cast<std::uint32_t>(entries.size()));
  if (two_level) {
    // |SYSTEM and |TOPIC are always present, so half is at least 1 and both leaves hold entries.
    // With only those two files, the index key is |TOPIC.
    const std::size_t half = entries.size() / 2;
    const std::size_t start = tree.size();
    // Page 0 is the index: names before its key lie on page 1, and the key and the names after it
    // lie on page 2.
    tree.u16(0).u16(1).u16(1).raw(entries[half].first).u8(0).u16(2);  // index page: first child page 1
    tree.fill(start + page_size - tree.size());
    leaf_page(tree, {entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(half)}, -1, 2, page_size);
    leaf_page(tree, {entries.begin() + static_cast<std::ptrdiff_t>(half), entries.end()}, 1, -1, page_size);
  } else {
    leaf_page(tree, entries, -1, -1, page_size);
  }
  w.bytes(internal_file(tree.take()));
  ByteVec out = w.take();
  ByteWriter patch;
  patch.u32(dir_at);
  // Overwrites the zero placeholder at byte 4 with the directory's offset.
  std::copy(patch.data().begin(), patch.data().end(), out.begin() + 4);
  return out;
}

}  // namespace tolvaran::testkit
