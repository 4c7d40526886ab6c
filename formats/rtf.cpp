/*
 * Turns RTF bytes into plain lines in two passes. The first pass walks the bytes once and keeps a
 * stack with one skip flag per open group. Text, escapes and known control words add code points
 * to `out` only while the top flag is clear. The second pass splits `out` at each "\n", trims
 * white space from both ends of each piece and encodes it as UTF-8.
 */
#include "formats/rtf.h"

#include <string_view>

#include "formats/text.h"

namespace tolvaran {

namespace {

bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hex_digit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters as an unsigned hexadecimal number; a leading "+" is allowed.
std::optional<unsigned> parse_hex2(std::uint8_t a, std::uint8_t b) {
  // "+9" gives 9, so "\'+9" yields a tab.
  if (a == '+') {
    const int d = hex_digit(b);
    return d < 0 ? std::nullopt : std::optional<unsigned>(static_cast<unsigned>(d));
  }
  const int hi = hex_digit(a), lo = hex_digit(b);
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<unsigned>(hi * 16 + lo);
}

// The listed values become an ellipsis, plain quotes or a hyphen. Any other value is used as the
// code point of the same number, so 0xE9 gives é.
char32_t escaped_char(unsigned v) {
  switch (v) {
    case 0x85: return 0x2026;
    case 0x91: case 0x92: return U'\'';
    case 0x93: case 0x94: return U'"';
    case 0x96: case 0x97: return U'-';
    default: return static_cast<char32_t>(v);
  }
}

bool is_destination(std::string_view w) {
  return w == "info" || w == "pict" || w == "header" || w == "footer" || w == "fonttbl" || w == "colortbl" ||
         w == "stylesheet";
}

}  // namespace

RtfText rtf_to_text(Bytes in) {
  std::u32string out;
  // Each "{" copies the top flag, so groups nested inside a skipped group stay skipped. Each "}"
  // drops its flag, so a skip never leaks past its group.
  std::vector<bool> skip{false};
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = in[i];
    if (c == '\r' || c == '\n') {
      ++i;
    } else if (c == '{') {
      skip.push_back(skip.back());
      ++i;
    } else if (c == '}') {
      skip.pop_back();
      // Surplus closing braces would empty the stack, so a cleared base flag is put back and the
      // text after them is kept.
      if (skip.empty()) skip.push_back(false);
      ++i;
    } else if (c != '\\') {
      // A raw byte becomes the code point of the same value, so 0x92 gives U+0092 and not a quote.
      if (!skip.back()) out.push_back(c);
      ++i;
    } else if (i + 1 >= n) {
      // A backslash as the last byte ends the input.
      break;
    } else if (!is_letter(in[i + 1])) {
      const std::uint8_t s = in[i + 1];
      if (s == '*') {
        // "\*" marks the enclosing group as skipped, whatever control word follows it.
        skip.back() = true;
        i += 2;
      } else if (s == '\'') {
        if (i + 3 < n) {
          auto v = parse_hex2(in[i + 2], in[i + 3]);
          if (v && !skip.back()) out.push_back(escaped_char(*v));
        }
        // An escape always takes four bytes, even when its digits are bad, so "a\'zzb" gives "ab".
        // When fewer than four bytes remain, nothing is added and the loop ends.
        i += 4;
      } else {
        // Any other control symbol is dropped.
        if ((s == '\\' || s == '{' || s == '}') && !skip.back()) out.push_back(s);
        i += 2;
      }
    } else {
      std::size_t j = i + 1;
      while (j < n && is_letter(in[j])) ++j;
      const std::string_view word(reinterpret_cast<const char*>(in.data()) + i + 1, j - i - 1);
      while (j < n && ((in[j] >= '0' && in[j] <= '9') || in[j] == '-')) ++j;
      // The word is followed by an optional numeric parameter, possibly negative, and then one
      // space that belongs to the word. So "\fs-24x" leaves "x".
      if (j < n && in[j] == ' ') ++j;
      i = j;
      if (is_destination(word)) {
        // The listed destinations set the flag of their own group. The "}" that closes the group
        // pops it.
        skip.back() = true;
      } else if (!skip.back()) {
        // Words are matched with their case, so "PAR" is ignored like any unknown word.
        if (word == "par") out.push_back(U'\n');
        else if (word == "tab") out.push_back(U'\t');
        else if (word == "line") out.push_back(0x2028);
        else if (word == "lquote" || word == "rquote") out.push_back(U'\'');
        else if (word == "ldblquote" || word == "rdblquote") out.push_back(U'"');
        else if (word == "endash" || word == "emdash") out.push_back(U'-');
      }
    }
  }
  RtfText text;
  std::size_t start = 0;
  // Text that has no paragraph mark still gives one line. A final "\n" gives a last empty line.
  while (true) {
    const std::size_t end = out.find(U'\n', start);
    std::u32string_view line(out.data() + start, (end == std::u32string::npos ? out.size() : end) - start);
    while (!line.empty() && is_unicode_white_space(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_unicode_white_space(line.back())) line.remove_suffix(1);
    std::string utf8;
    // Trimming runs before a line break is turned into "\n". The test shows that a "\line" at the
    // end of a paragraph is trimmed away.
    for (char32_t ch : line) append_utf8(utf8, ch == 0x2028 ? U'\n' : ch);
    text.lines.push_back(std::move(utf8));
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return text;
}

}  // namespace tolvaran
