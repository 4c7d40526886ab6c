/*
 * Converts between stored 8-bit text and UTF-8 and provides small byte-level string helpers.
 * decode_utf8 is the single decoder: string_to_latin1, utf8_lossy_to_string, is_valid_utf8,
 * utf8_length and split_unicode_words each walk the text with it and differ only in what they do
 * with a byte it rejects. append_utf8 is the single encoder, used by the 8-bit readers and by
 * quote_escaped. The ASCII case and trim helpers change only bytes below 0x80, so multi-byte UTF-8
 * sequences pass through them unchanged.
 */
#include "formats/text.h"

#include <algorithm>

namespace tolvaran {

// The code point's range picks 1 to 4 bytes: the lead byte carries the top bits behind 110, 1110
// or 11110, and each following byte carries six bits behind 10. For 0xE9: 0xC0|(0xE9>>6) = 0xC3,
// then 0x80|(0xE9&0x3F) = 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string latin1_to_string(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) append_utf8(out, b);
  return out;
}

std::string latin1_to_string_until_zero(std::span<const std::uint8_t> bytes) {
  // With no zero byte, find returns end(), so the whole span is converted.
  auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return latin1_to_string(bytes.first(static_cast<std::size_t>(zero - bytes.begin())));
}

FormatResult<std::string> fixed_name_read(ByteReader& reader, std::uint64_t size) {
  // The read takes all size bytes even when the name ends early, so the reader always moves past
  // the whole field.
  TOLVARAN_TRY(Bytes field, reader.bytes(size));
  return latin1_to_string_until_zero(field);
}

std::string cp1252_to_string(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) {
    // Bytes outside the cases keep their own code point, including the rest of 0x80..0x9F: 0x80
    // stays U+0080.
    char32_t cp = b;
    switch (b) {
      case 0x85: cp = 0x2026; break;
      case 0x91:
      case 0x92: cp = U'\''; break;
      case 0x93:
      case 0x94: cp = U'"'; break;
      case 0x96:
      case 0x97: cp = U'-'; break;
      default: break;
    }
    append_utf8(out, cp);
  }
  return out;
}

std::optional<Utf8Char> decode_utf8(std::string_view text, std::size_t at) {
  // At or past the end, nothing is returned instead of reading out of bounds.
  if (at >= text.size()) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(at);
  if (b0 < 0x80) return Utf8Char{b0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The lead byte sets the length, the payload bits and the smallest code point that needs this
  // length; a continuation byte 0x80..0xBF or 0xF8..0xFF as lead falls to the rejection.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // at is below size here, so the subtraction cannot wrap; a sequence cut short by the end is
  // rejected as a whole.
  if (text.size() - at < len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 gives 0, below min 0x80), values past U+10FFFF and UTF-16
  // surrogates. F0 9F 98 80 builds 0, 0x1F, 0x7D8, then 0x1F600.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Utf8Char{cp, len};
}

std::vector<std::uint8_t> string_to_latin1(std::string_view text, std::optional<std::size_t> limit) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  // The limit counts output bytes, which are characters: three é with limit 2 yield E9 E9 from
  // four input bytes.
  while (at < text.size() && (!limit || out.size() < *limit)) {
    if (auto c = decode_utf8(text, at)) {
      // Only the low 8 bits are kept, so U+20AC becomes 0xAC.
      out.push_back(static_cast<std::uint8_t>(c->cp & 0xFF));
      at += c->len;
    } else {
      // A rejected byte stands for itself, so stray 8-bit bytes and truncated sequences pass
      // through as their own values.
      out.push_back(static_cast<std::uint8_t>(text[at]));
      at += 1;
    }
  }
  return out;
}

std::string utf8_lossy_to_string(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (auto c = decode_utf8(text, at)) {
      out.append(text.substr(at, c->len));
      at += c->len;
    } else {
      // Each rejected byte gets its own U+FFFD and the scan resumes at the next byte, so a
      // truncated E2 82 becomes two replacement characters.
      append_utf8(out, 0xFFFD);
      at += 1;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto c = decode_utf8(text, at);
    if (!c) return false;
    at += c->len;
  }
  return true;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  // n grows once per step, and an invalid byte advances one byte, so it counts as one character.
  for (std::size_t at = 0; at < text.size(); ++n) {
    auto c = decode_utf8(text, at);
    at += c ? c->len : 1;
  }
  return n;
}

std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string_view trim_ascii_space(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::string ascii_uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

std::string file_name_key(std::string_view file_name) {
  // With no dot, find gives npos and substr(0, npos) keeps the whole name; a leading dot gives an
  // empty key.
  return ascii_uppered(file_name.substr(0, file_name.find('.')));
}

bool has_extension_ci(std::string_view extension, std::string_view name) {
  if (extension.size() > name.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // Only the name side is lowered, so an extension containing upper-case letters never matches.
    if (ascii_lower(tail[i]) != extension[i]) return false;
  }
  return true;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool is_unicode_white_space(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    // U+2000..U+200A are the fixed-width spaces; U+200B lies outside this range.
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::vector<std::string_view> split_unicode_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t word_start = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto ch = decode_utf8(text, at);
    // A rejected byte advances one byte and is never white space, so it stays inside the current
    // word.
    const std::size_t len = ch ? ch->len : 1;
    if (ch && is_unicode_white_space(ch->cp)) {
      // Inside a run of blanks nothing is pushed, because word_start has already moved up to at.
      if (at > word_start) words.push_back(text.substr(word_start, at - word_start));
      word_start = at + len;
    }
    at += len;
  }
  if (text.size() > word_start) words.push_back(text.substr(word_start));
  return words;
}

std::string quote_escaped(std::string_view bytes, char quote) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + 2);
  out.push_back(quote);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case 0: out += "\\0"; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (c == quote) {
      out.push_back('\\');
      out.push_back(c);
    } else if (b < 0x20 || (b >= 0x7F && b <= 0xA0) || b == 0xAD) {
      out += "\\u{";
      if (b >= 0x10) out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
      out.push_back('}');
    } else {
      // Remaining bytes are treated as code points, so 0xA1 is written as C2 A1.
      append_utf8(out, b);
    }
  }
  out.push_back(quote);
  return out;
}

}  // namespace tolvaran
