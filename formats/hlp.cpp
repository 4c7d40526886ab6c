/*
 * Parses a help file held in memory into its title and a list of topics, each with a title and
 * trimmed plain-text paragraphs. hlp_read first walks the paged, levelled internal directory to
 * map internal file names to offsets, then reads |SYSTEM for the title and the compression flag,
 * the optional |Phrases table, and |TOPIC. The topic blocks are joined into one buffer, and the
 * chain of link records is followed from the first link: each record's text is expanded through
 * the phrase table and split at NUL bytes according to the command codes read from its first part.
 * kHelpMaxLinks and kHelpMaxText bound the walk, and a record that does not fit ends it.
 */
#include "formats/hlp.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

// Positions may be negative (a sign-extended field); a negative one lies
// outside the data, and is reported as offset 0.
bool fits(Bytes b, std::int64_t at, std::uint64_t n) {
  // Written as a subtraction so that at + n cannot overflow; with a size of 10, at 8 and n 2 fits,
  // while at 8 and n 3 does not.
  return at >= 0 && static_cast<std::uint64_t>(at) <= b.size() && n <= b.size() - static_cast<std::uint64_t>(at);
}
std::uint64_t where(std::int64_t at) { return at < 0 ? 0 : static_cast<std::uint64_t>(at); }
// Callers check fits first; these helpers only convert the position.
std::uint16_t u16_at(Bytes b, std::int64_t at) { return load_u16(b, static_cast<std::size_t>(at)); }
std::int32_t i32_at(Bytes b, std::int64_t at) {
  return static_cast<std::int32_t>(load_u32(b, static_cast<std::size_t>(at)));
}

// The text of a paragraph or title without white space at either end.
std::string trimmed(const std::string& text) {
  // The front is trimmed by decoding forward. The back is trimmed by stepping over UTF-8
  // continuation bytes (10xxxxxx) to the start of the last character. An undecodable character or
  // one that is not white space stops either side.
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    auto c = decode_utf8(text, begin);
    if (!c || !is_unicode_white_space(c->cp)) break;
    begin += c->len;
  }
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    auto c = decode_utf8(text, start);
    // The backward step must land on a character that ends exactly at end; otherwise the remaining
    // bytes are kept as they are.
    if (!c || start + c->len != end || !is_unicode_white_space(c->cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

struct SystemInfo {
  bool old = false;
  bool compressed = false;
  std::string title;
};

FormatResult<SystemInfo> read_system(Bytes s) {
  // Too short to hold the minor version at 2 or the flags at 10 gives an end-of-data error at that
  // field.
  if (s.size() <= 3) return fail_eof(2);
  if (s.size() <= 11) return fail_eof(10);
  SystemInfo info;
  const std::uint16_t minor = load_u16(s, 2);
  const std::uint16_t flags = load_u16(s, 10);
  // A minor version below 17 marks the old layout; only a newer file can have compressed topics,
  // and only when flag bit 2 or bit 3 is set.
  info.old = minor < 17;
  info.compressed = !info.old && (flags & 0x0C) != 0;
  std::uint64_t at = 12;
  // Records are a u16 type, a u16 size and then size bytes, starting at 12; the walk stops when
  // fewer than 4 bytes remain. A record claiming more than is left ends the walk, and if its type
  // is 1 it also clears any title read earlier.
  while (s.size() - at >= 4) {
    const std::uint16_t type = load_u16(s, static_cast<std::size_t>(at));
    const std::uint64_t size = load_u16(s, static_cast<std::size_t>(at + 2));
    at += 4;
    if (size > s.size() - at) {
      if (type == 1) info.title.clear();
      break;
    }
    if (type == 1) {
      Bytes rec = s.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
      // The title ends at the first NUL, or at the end of the record when it has none.
      auto nul = std::find(rec.begin(), rec.end(), 0);
      Bytes text = rec.first(static_cast<std::size_t>(nul - rec.begin()));
      // Newer files store the title in UTF-8, older ones in the Windows code page.
      const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
      info.title = is_valid_utf8(view) ? std::string(view) : cp1252_to_string(text);
    }
    at += size;
  }
  return info;
}

using Phrases = std::vector<std::vector<std::uint8_t>>;

FormatResult<Phrases> read_phrases(Bytes p, bool old) {
  if (p.size() < 2) return fail_eof(0);
  // count phrases need count + 1 u16 offsets, read after a 4-byte (old) or 8-byte (new) header;
  // phrase i runs from offset i to offset i + 1.
  const std::uint64_t count = load_u16(p, 0);
  const std::uint64_t header = old ? 4 : 8;
  std::vector<std::uint64_t> offsets;
  for (std::uint64_t i = 0; i <= count; ++i) {
    const std::uint64_t at = header + 2 * i;
    if (at + 2 > p.size()) return fail_eof(at);
    offsets.push_back(load_u16(p, static_cast<std::size_t>(at)));
  }
  // The phrase text begins where offsets[0] points, counted from the end of the header: header 8
  // and offsets[0] 0x20 put it at 0x28.
  const std::uint64_t start = header + offsets[0];
  if (start > p.size()) return fail_eof(start);
  std::vector<std::uint8_t> text;
  if (old) {
    text.assign(p.begin() + static_cast<std::ptrdiff_t>(start), p.end());
  } else {
    if (p.size() < 8) return fail_eof(4);
    // New files give the expanded size as a signed 32-bit value at 4; a negative one becomes 0,
    // and nothing is decompressed.
    const std::int32_t limit = static_cast<std::int32_t>(load_u32(p, 4));
    text = hlp_lz77_decompress(p.subspan(static_cast<std::size_t>(start)),
                               static_cast<std::uint64_t>(std::max(limit, 0)));
  }
  Phrases phrases;
  phrases.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    // Offsets are rebased on offsets[0]. A phrase whose offsets lie below it, run backwards or end
    // past the text becomes empty instead of failing, so later phrase numbers still point at their
    // own text.
    const std::uint64_t a = offsets[i] - std::min(offsets[i], offsets[0]);
    const std::uint64_t b = offsets[i + 1] - std::min(offsets[i + 1], offsets[0]);
    if (offsets[i] < offsets[0] || offsets[i + 1] < offsets[0] || b < a || b > text.size())
      phrases.emplace_back();
    else
      phrases.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(a), text.begin() + static_cast<std::ptrdiff_t>(b));
  }
  return phrases;
}

// A cursor over formatting data that records running past the end.
struct Commands {
  Bytes d;
  std::uint64_t pos = 0;
  // Once false it stays false, because every read checks it first, so a chain of reads can be
  // tested once at its end.
  bool ok = true;

  bool skip(std::uint64_t n) {
    if (!ok || pos > d.size() || n > d.size() - pos) return ok = false;
    pos += n;
    return true;
  }
  std::optional<std::uint8_t> byte() {
    if (!ok || pos >= d.size()) {
      ok = false;
      return std::nullopt;
    }
    return d[pos++];
  }
  std::optional<std::uint16_t> word() {
    if (!ok || pos + 2 > d.size()) {
      ok = false;
      return std::nullopt;
    }
    const std::uint16_t v = load_u16(d, static_cast<std::size_t>(pos));
    pos += 2;
    return v;
  }
  // A compressed long: 4 bytes when the first byte's lowest bit is set, else 2.
  std::optional<std::uint32_t> compressed_long() {
    // The value is shifted right once to drop the flag bit, so a stored 4 in the two-byte form
    // reads as 2.
    if (!ok || pos >= d.size()) return ok = false, std::nullopt;
    if (d[pos] & 1) {
      if (pos + 4 > d.size()) return ok = false, std::nullopt;
      const std::uint32_t v = load_u32(d, static_cast<std::size_t>(pos));
      pos += 4;
      return v >> 1;
    }
    auto v = word();
    if (!v) return std::nullopt;
    return static_cast<std::uint32_t>(*v >> 1);
  }
  // A compressed word: 2 bytes when the first byte's lowest bit is set, else 1.
  // Gives the raw stored value and whether it took two bytes.
  std::optional<std::pair<std::uint16_t, bool>> compressed_word() {
    // Unlike compressed_long, this keeps the flag bit, and the caller shifts and biases the value
    // itself.
    if (!ok || pos >= d.size()) return ok = false, std::nullopt;
    if (d[pos] & 1) {
      auto v = word();
      if (!v) return std::nullopt;
      return std::pair{*v, true};
    }
    return std::pair{static_cast<std::uint16_t>(d[pos++]), false};
  }
};

// One paragraph's commands appended to `out`; false when it ends in failure.
bool paragraph_commands(Commands& c, std::vector<std::uint8_t>& out) {
  // Skips the paragraph header: 4 bytes, then a u16 of bits that say which optional fields follow.
  // Each field is read only to move past it.
  if (!c.skip(4)) return false;
  auto bits = c.word();
  if (!bits) return false;
  if ((*bits & 0x0001) && !c.compressed_long()) return false;
  for (std::uint16_t bit : {0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040})
    if ((*bits & bit) && !c.compressed_word()) return false;
  if ((*bits & 0x0100) && !c.skip(3)) return false;
  if (*bits & 0x0200) {
    auto count = c.compressed_word();
    if (!count) return false;
    // The count is stored biased: a one-byte value v gives (v >> 1) - 64, and a two-byte one gives
    // (v >> 1) - 0x4000. For example, one byte 0x84 gives 66 - 64 = 2 entries. A negative count
    // reads none.
    const std::int64_t n = count->second ? static_cast<std::int64_t>(count->first >> 1) - 0x4000
                                         : static_cast<std::int64_t>(count->first >> 1) - 64;
    for (std::int64_t i = 0; i < n; ++i) {
      auto stop = c.compressed_word();
      if (!stop) return false;
      // An entry stored in two bytes with its top bit set is followed by one more compressed word.
      if (stop->second && (stop->first & 0x8000) && !c.compressed_word()) return false;
    }
  }
  // Then come the command codes up to 0xFF. Each is appended to out before its operands are
  // skipped, so out holds one code per command, for the caller to pair with the text's NUL-ended
  // pieces.
  while (true) {
    // Running out before 0xFF counts as failure, but the codes already appended stay in out.
    if (c.pos >= c.d.size()) return false;
    const std::uint8_t cmd = c.d[c.pos];
    out.push_back(cmd);
    if (cmd == 0xFF) {
      c.pos += 1;
      return true;
    }
    auto skip_counted = [&](std::uint64_t head) {
      // The command, a u16 at +1 and then that many more bytes.
      if (c.pos + 3 > c.d.size()) return c.ok = false;
      // head covers the command byte and its u16, so 0xC8 with a u16 of 5 skips 3 + 5 bytes.
      const std::uint64_t n = load_u16(c.d, static_cast<std::size_t>(c.pos + 1));
      return c.skip(head + n);
    };
    bool ok = true;
    switch (cmd) {
      case 0x80: ok = c.skip(3); break;
      case 0x81: case 0x82: case 0x83: case 0x89: case 0x8B: case 0x8C: ok = c.skip(1); break;
      case 0x20: ok = c.skip(5); break;
      case 0x21: ok = c.skip(3); break;
      case 0x86: case 0x87: case 0x88: {
        // The byte after the command is skipped, then a type byte and a compressed size are read;
        // type 0x22 has one more compressed word before the size bytes are skipped.
        c.skip(1);
        auto type = c.byte();
        auto size = c.compressed_long();
        if (!type || !size) return false;
        if (*type == 0x22 && !c.compressed_word()) return false;
        ok = c.skip(*size);
        break;
      }
      case 0xC8: case 0xCC: ok = skip_counted(3); break;
      case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: case 0xE6: case 0xE7: ok = c.skip(5); break;
      case 0xEA: case 0xEB: case 0xEC: case 0xED: case 0xEE: case 0xEF: ok = skip_counted(3); break;
      // A code not listed here ends the scan as a failure, with that code already in out.
      default: return false;
    }
    if (!ok) return false;
  }
}

// Trims the gathered line and, unless nothing is left, adds it as a paragraph and counts its bytes
// toward the text cap; the line is cleared either way.
void end_paragraph(std::string& line, HelpTopic& topic, std::uint64_t& text_total) {
  std::string t = trimmed(line);
  line.clear();
  if (t.empty()) return;
  text_total += t.size();
  topic.paragraphs.push_back(std::move(t));
}

}  // namespace

// Each flag byte governs up to eight items, lowest bit first. A clear bit copies one literal byte.
// A set bit reads two bytes, giving a length of the second byte's high nibble + 3 and a distance
// of (its low nibble << 8 | the first byte) + 1. For example, b0 0x05 with b1 0x20 copies 5 bytes
// from 6 back.
std::vector<std::uint8_t> hlp_lz77_decompress(Bytes data, std::uint64_t limit) {
  std::vector<std::uint8_t> out;
  std::size_t in = 0;
  while (in < data.size() && out.size() < limit) {
    const std::uint8_t flags = data[in++];
    for (int bit = 0; bit < 8 && in < data.size() && out.size() < limit; ++bit) {
      if (!(flags & (1 << bit))) {
        out.push_back(data[in++]);
        continue;
      }
      // A pair cut off by the end of the input ends decompression with what has been produced so
      // far.
      if (in + 1 >= data.size()) return out;
      const std::uint8_t b0 = data[in], b1 = data[in + 1];
      in += 2;
      const std::size_t length = static_cast<std::size_t>(b1 >> 4) + 3;
      const std::size_t distance = (static_cast<std::size_t>(b1 & 0x0F) << 8 | b0) + 1;
      // A copy may overlap what it writes (distance 1 repeats the last byte), and bytes before the
      // start of out read as spaces. The limit is checked only before each item, so the result can
      // run up to 17 bytes past it.
      for (std::size_t i = 0; i < length; ++i)
        out.push_back(out.size() >= distance ? out[out.size() - distance] : std::uint8_t{0x20});
    }
  }
  return out;
}

// A byte b from 1 to 15 followed by a byte c names phrase ((b - 1) * 256 + c) >> 1, and an odd c
// adds a space after it: 0x01 0x05 gives phrase 2 and then a space. Other bytes are copied as they
// are, an unknown phrase number yields nothing, and a lone final byte from 1 to 15 is copied.
std::vector<std::uint8_t> hlp_expand_phrases(const Phrases& phrases, Bytes data, std::uint64_t limit) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < data.size() && out.size() < limit; ++i) {
    const std::uint8_t b = data[i];
    if (b >= 1 && b <= 15 && i + 1 < data.size()) {
      const std::uint8_t c = data[++i];
      const std::size_t n = ((static_cast<std::size_t>(b) - 1) * 256 + c) >> 1;
      if (n < phrases.size()) {
        const auto& p = phrases[n];
        // The phrase is cut so that out never passes limit.
        out.insert(out.end(), p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(
                                                       p.size(), limit - out.size())));
        if ((c & 1) && out.size() < limit) out.push_back(' ');
      }
    } else {
      out.push_back(b);
    }
  }
  return out;
}

// Gives the command codes of a record's first part, which follow two leading compressed values. A
// table instead holds a column count, a type byte, 2 more bytes for types 0 and 2, and 4 bytes per
// column, then paragraphs each led by a u16 until 0xFFFF. On failure, the codes gathered so far
// are returned.
std::vector<std::uint8_t> hlp_link_commands(Bytes first, bool is_table) {
  std::vector<std::uint8_t> out;
  Commands c{first};
  if (!c.compressed_long() || !c.compressed_word()) return out;
  if (!is_table) {
    paragraph_commands(c, out);
    return out;
  }
  auto columns = c.byte();
  auto type = c.byte();
  if (!columns || !type) return out;
  if ((*type == 0 || *type == 2) && !c.skip(2)) return out;
  if (!c.skip(4u * *columns)) return out;
  while (true) {
    auto column = c.word();
    if (!column || *column == 0xFFFF) return out;
    if (!paragraph_commands(c, out)) return out;
  }
}

// Follows the signed offset at 4 to the directory header, which gives the page size at +13, the
// root page at +35 and the level count at +41; pages start at +47. Each level above the leaves
// descends through the u16 at +4 of the current page. The leaf pages are then read in turn through
// their next links.
FormatResult<HelpDirectory> hlp_read_directory(Bytes f) {
  if (f.size() < 2) return fail_eof(0);
  if (load_u16(f, 0) != 0x5F3F) return fail_invalid(0, "not a WinHelp file");
  if (f.size() < 8) return fail_eof(4);
  const std::int64_t d = i32_at(f, 4);
  if (!fits(f, d, 15)) return fail_eof(where(d + 13));
  if (!fits(f, d, 43)) return fail_eof(where(d + 41));
  const std::int64_t page_size = u16_at(f, d + 13);
  std::int64_t page = u16_at(f, d + 35);
  const std::uint32_t levels = u16_at(f, d + 41);
  auto page_at = [&](std::int64_t k) { return d + 47 + k * page_size; };
  for (std::uint32_t l = 1; l < levels; ++l) {
    const std::int64_t field = page_at(page) + 4;
    if (!fits(f, field, 2)) return fail_eof(where(field));
    page = u16_at(f, field);
  }
  HelpDirectory dir;
  std::set<std::int64_t> seen;
  while (page >= 0) {
    const std::int64_t start = page_at(page);
    // Meeting a page twice is an error, so a cycle of next links cannot loop forever.
    if (!seen.insert(page).second) return fail_eof(where(start));
    if (!fits(f, start, static_cast<std::uint64_t>(page_size))) return fail_eof(where(start));
    if (page_size < 4) return fail_eof(2);
    if (page_size < 8) return fail_eof(6);
    const std::uint32_t count = u16_at(f, start + 2);
    // The next link is read as signed, so 0xFFFF becomes -1, and any negative link ends the walk.
    const auto next = static_cast<std::int16_t>(u16_at(f, start + 6));
    const std::int64_t end = start + page_size;
    std::int64_t at = start + 8;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::int64_t nul = at;
      while (nul < end && f[static_cast<std::size_t>(nul)] != 0) ++nul;
      if (nul >= end) return fail_eof(where(at));
      if (nul + 5 > end) return fail_eof(where(nul + 1));
      std::string name(reinterpret_cast<const char*>(f.data()) + at, static_cast<std::size_t>(nul - at));
      dir.emplace_back(std::move(name), i32_at(f, nul + 1));
      at = nul + 5;
    }
    page = next;
  }
  return dir;
}

// An internal file's used size is the signed value at +4 of its header, and its contents are that
// many bytes from +9. The first entry with the name decides: if it does not fit, later entries of
// the same name are not tried.
FormatResult<Bytes> hlp_find_internal_file(const HelpDirectory& dir, Bytes f, const std::string& name) {
  for (const auto& [n, offset] : dir) {
    if (n != name) continue;
    if (!fits(f, offset, 8)) return fail_eof(where(offset + 4));
    const std::int64_t used = i32_at(f, offset + 4);
    if (used < 0 || !fits(f, offset + 9, static_cast<std::uint64_t>(used))) return fail_eof(where(offset));
    return f.subspan(static_cast<std::size_t>(offset + 9), static_cast<std::size_t>(used));
  }
  return fail_invalid(0, fmt::format("no {}", name));
}

FormatResult<HelpFile> hlp_read(Bytes f) {
  TOLVARAN_TRY(auto dir, hlp_read_directory(f));
  TOLVARAN_TRY(Bytes system_bytes, hlp_find_internal_file(dir, f, "|SYSTEM"));
  TOLVARAN_TRY(auto system, read_system(system_bytes));
  Phrases phrases;
  // |Phrases is optional; without it every phrase reference expands to nothing, but a |Phrases
  // that is present and bad fails the read.
  if (auto p = hlp_find_internal_file(dir, f, "|Phrases")) {
    TOLVARAN_TRY(phrases, read_phrases(*p, system.old));
  }
  TOLVARAN_TRY(Bytes topic_file, hlp_find_internal_file(dir, f, "|TOPIC"));

  // The topic buffer: each block's content after its 12-byte header.
  std::vector<std::uint8_t> buffer;
  std::vector<std::uint64_t> block_starts;
  // |TOPIC is cut into 4096-byte blocks, and each block's 12-byte header is dropped; compressed
  // blocks expand to at most 16372 bytes each. block_starts records where each block begins in
  // buffer, so a link's block number can find its bytes.
  for (std::size_t at = 0; at < topic_file.size() && buffer.size() < kHelpMaxText; at += 4096) {
    block_starts.push_back(buffer.size());
    const std::size_t n = std::min<std::size_t>(4096, topic_file.size() - at);
    // A block of 12 bytes or less still gets a start recorded, keeping later block numbers
    // aligned.
    if (n <= 12) continue;
    Bytes content = topic_file.subspan(at + 12, n - 12);
    if (system.compressed) {
      auto block = hlp_lz77_decompress(content, 16372);
      buffer.insert(buffer.end(), block.begin(), block.end());
    } else {
      buffer.insert(buffer.end(), content.begin(), content.end());
    }
  }
  if (topic_file.size() <= 7) return fail_eof(4);

  HelpFile help;
  help.title = std::move(system.title);
  const Bytes buf = buffer;
  // The first link is the u32 at offset 4 of |TOPIC.
  std::uint32_t link = load_u32(topic_file, 4);
  std::uint64_t text_total = 0;
  // The walk stops after kHelpMaxLinks records, or once kHelpMaxText bytes of titles and
  // paragraphs have been kept.
  for (std::uint32_t walked = 0; walked < kHelpMaxLinks && text_total < kHelpMaxText; ++walked) {
    // A link packs the block number above its lowest 14 bits and, in those bits, a position
    // counted from the block's start including its header: 0x4020 is block 1, offset 0x20, which
    // is buffer position block_starts[1] + 0x14.
    const std::uint64_t block = link >> 14;
    const std::uint64_t offset = link & 0x3FFF;
    if (block >= block_starts.size() || offset < 12) break;
    const std::uint64_t at = block_starts[block] + offset - 12;
    // A record's 21-byte header holds the block size at 0, the second part's expanded length at 4,
    // the next link at 12, the first part's length (header included) at 16 and the type at 20.
    if (at + 21 > buf.size()) break;
    const std::int64_t block_size = static_cast<std::int32_t>(load_u32(buf, static_cast<std::size_t>(at)));
    const std::int64_t second_len = static_cast<std::int32_t>(load_u32(buf, static_cast<std::size_t>(at + 4)));
    const std::uint32_t next = load_u32(buf, static_cast<std::size_t>(at + 12));
    const std::int64_t first_len = static_cast<std::int32_t>(load_u32(buf, static_cast<std::size_t>(at + 16)));
    const std::uint8_t type = buf[static_cast<std::size_t>(at + 20)];
    Bytes first;
    // The first part follows the header; a length not above 21, or one running past the buffer,
    // leaves it empty.
    if (first_len > 21 && fits(buf, static_cast<std::int64_t>(at) + 21, static_cast<std::uint64_t>(first_len - 21)))
      first = buf.subspan(static_cast<std::size_t>(at + 21), static_cast<std::size_t>(first_len - 21));
    std::vector<std::uint8_t> second;
    // The second part begins first_len bytes into the record and stores block_size - first_len
    // bytes; fewer bytes than second_len means they are phrase-compressed.
    const std::int64_t stored = block_size - first_len;
    const std::int64_t second_at = static_cast<std::int64_t>(at) + first_len;
    if (stored >= 0 && fits(buf, second_at, static_cast<std::uint64_t>(stored))) {
      Bytes raw = buf.subspan(static_cast<std::size_t>(second_at), static_cast<std::size_t>(stored));
      if (stored < second_len) {
        // Phrase-compressed: expanded, but never past the declared length.
        second = hlp_expand_phrases(phrases, raw,
                                    std::min<std::uint64_t>(static_cast<std::uint64_t>(second_len),
                                                            kHelpMaxText - text_total));
        if (second.size() > static_cast<std::uint64_t>(second_len))
          second.resize(static_cast<std::size_t>(second_len));
      } else {
        second.assign(raw.begin(), raw.end());
      }
    }
    // Type 2 starts a topic whose title is the second part up to its first NUL. Types 32 and 35
    // (35 being a table) add paragraphs to the latest topic, and such records before any topic are
    // dropped.
    if (type == 2) {
      auto nul = std::find(second.begin(), second.end(), 0);
      HelpTopic topic;
      topic.title = cp1252_to_string(Bytes(second.data(), static_cast<std::size_t>(nul - second.begin())));
      topic.link = link;
      text_total += topic.title.size();
      help.topics.push_back(std::move(topic));
    } else if ((type == 32 || type == 35) && !help.topics.empty()) {
      HelpTopic& topic = help.topics.back();
      const auto commands = hlp_link_commands(first, type == 35);
      std::string line;
      std::size_t k = 0;
      std::size_t piece_start = 0;
      // The k-th NUL-separated piece is paired with the k-th command code, which may add a line
      // break, add a tab or end the paragraph. Pieces beyond the codes run on without separators.
      // For example, "Hi" and "there" with codes 0x82 and 0xFF make two paragraphs.
      for (std::size_t i = 0; i <= second.size(); ++i) {
        if (i < second.size() && second[i] != 0) continue;
        line += cp1252_to_string(Bytes(second.data() + piece_start, i - piece_start));
        piece_start = i + 1;
        if (k < commands.size()) {
          switch (commands[k]) {
            case 0x81: case 0x89: line += '\n'; break;
            case 0x83: line += '\t'; break;
            case 0x82: case 0xFF: end_paragraph(line, topic, text_total); break;
            default: break;
          }
        }
        ++k;
      }
      // Text left after the last command still becomes a paragraph.
      end_paragraph(line, topic, text_total);
    }
    // Only forward links are followed: a next of all ones, or one not above the current link when
    // both are read as signed values, ends the walk, so the chain cannot loop.
    if (next == 0xFFFFFFFF || static_cast<std::int32_t>(next) <= static_cast<std::int32_t>(link)) break;
    link = next;
  }
  return help;
}

}  // namespace tolvaran
