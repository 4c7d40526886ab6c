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

// Number of characters of UTF-8 text, counting an invalid byte as one.
std::size_t utf8_length(std::string_view text);

}  // namespace tolvaran
