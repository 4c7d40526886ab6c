#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// Stored 8-bit text to UTF-8: each byte is the character of the same code
// point. Zero bytes are kept.
std::string latin1_to_string(std::span<const std::uint8_t> bytes);

// latin1_to_string of the bytes up to the first zero byte (all of them when
// there is none): the stored fixed-size, zero-terminated names.
std::string latin1_to_string_until_zero(std::span<const std::uint8_t> bytes);

// Reads a fixed-size name field of `size` bytes as one item and keeps the
// characters up to its first zero byte.
FormatResult<std::string> fixed_name_read(ByteReader& reader, std::uint64_t size);

// As latin1_to_string, but 0x85 is an ellipsis, 0x91/0x92 "'", 0x93/0x94 '"'
// and 0x96/0x97 "-" (the help files' typographic punctuation).
std::string cp1252_to_string(std::span<const std::uint8_t> bytes);

// UTF-8 to stored 8-bit text: each character becomes the low 8 bits of its
// code point; with a limit, at most that many characters are taken. A byte
// that is not part of a valid UTF-8 sequence counts as one character of its
// own value.
std::vector<std::uint8_t> string_to_latin1(std::string_view text,
                                           std::optional<std::size_t> limit = std::nullopt);

// Appends the UTF-8 form of one code point (U+0000..U+10FFFF).
void append_utf8(std::string& out, char32_t cp);

// Decodes one UTF-8 character at `at`, bounds-checked: returns the code point
// and its length in bytes, or nothing for an invalid or truncated sequence
// (the caller decides what that byte stands for).
struct Utf8Char {
  char32_t cp;
  std::size_t len;
};
std::optional<Utf8Char> decode_utf8(std::string_view text, std::size_t at);

// Stored UTF-8 text with each byte that does not begin a valid sequence
// replaced by U+FFFD.
std::string utf8_lossy_to_string(std::span<const std::uint8_t> bytes);

// True when the whole text is valid UTF-8.
bool is_valid_utf8(std::string_view text);

// Number of characters of UTF-8 text, counting an invalid byte as one.
std::size_t utf8_length(std::string_view text);

// ASCII letter case: only A-Z and a-z change.
inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// An ASCII letter or digit; every byte of a longer UTF-8 sequence is neither.
inline bool is_ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
std::string ascii_lowered(std::string_view text);
std::string ascii_uppered(std::string_view text);
// The part of a file name before its first "." (all of it without one), in
// ASCII upper case: the key by which a battle is known from its file names.
std::string file_name_key(std::string_view file_name);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
// Whether the name, with its ASCII letters lower-cased, ends with the
// extension compared byte for byte as given (callers pass ".scn", ".map").
bool has_extension_ci(std::string_view extension, std::string_view name);

// The text without the ASCII white space (blank, tab, line feed, vertical
// tab, form feed, carriage return) at either end.
std::string_view trim_ascii_space(std::string_view text);

// Code points with the Unicode White_Space property: tab, line feed, vertical
// tab, form feed, carriage return, space, next line, no-break space and the
// other Unicode spaces and separators (not U+200B or U+FEFF).
bool is_unicode_white_space(char32_t cp);

// The words of UTF-8 text split at runs of Unicode white space. No word is
// empty; leading and trailing white space give none. A byte that is not part
// of a valid UTF-8 sequence belongs to a word, never to a blank.
std::vector<std::string_view> split_unicode_words(std::string_view text);

// Text for messages, between `quote` (' or "): tab, line feed, carriage
// return, zero and the backslash as \t \n \r \0 \\, the quote itself as
// \' or \"; every other byte 0x00-0x1F, 0x7F-0xA0 and 0xAD as \u{hex}
// (lower-case hex without leading zeros); every other byte as the character
// of that code point, UTF-8 encoded.
std::string quote_escaped(std::string_view bytes, char quote);

}  // namespace tolvaran
