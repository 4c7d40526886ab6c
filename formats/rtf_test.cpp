/*
 * Runs rtf_to_text over short RTF strings and compares the resulting lines. The cases cover
 * dropped tables and destinations, escapes that are bad or cut short, control-word parameters,
 * unbalanced braces and how each line is trimmed.
 */
#include "formats/rtf.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

std::vector<std::string> lines_of(std::string_view rtf) {
  // The text is viewed as bytes, with no copy and no terminator.
  return rtf_to_text(Bytes(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size())).lines;
}

TEST(RtfTest, Conversion) {
  using L = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string_view rtf;
    L want;
  };
  const Case cases[] = {
      {"font table dropped", "{\\rtf1{\\fonttbl{\\f0 Times;}}Hello\\par World}", {"Hello", "World"}},
      {"escaped bytes", "It\\'92s caf\\'e9 \\'85", {"It's caf\u00E9 \u2026"}},
      {"bad escape takes four characters", "a\\'zzb", {"ab"}},
      {"escape with a plus", "a\\'+9x", {"a\tx"}},
      {"escape cut at the end", "a\\'4", {"a"}},
      {"optional destination with nested groups", "A{\\*\\gen {inner {deeper}} text}B", {"AB"}},
      {"tab between words and at the start", "\\tab x\\tab y\\par\\tab z", {"x\ty", "z"}},
      {"line inside and at the end", "one\\line two\\line\\par", {"one\ntwo", ""}},
      {"raw byte is its own code point", "\x92", {"\u0092"}},
      {"parameter and its space", "\\fs24 a\\fs-24x", {"ax"}},
      {"capital word is unknown", "a\\PAR b", {"ab"}},
      {"surplus closing brace", "}}after{x}", {"afterx"}},
      {"final paragraph mark", "end\\par", {"end", ""}},
      {"literal braces and backslash", "\\{\\}\\\\", {"{}\\"}},
      {"quotes and dashes", "\\lquote a\\rquote \\ldblquote b\\rdblquote \\endash\\emdash", {"'a'\"b\"--"}},
      {"line ends ignored", "ab\r\ncd", {"abcd"}},
      {"backslash at the very end", "ab\\", {"ab"}},
      {"skipped group does not leak", "{\\info{\\title T}}{\\header H}{\\pict 0102}x", {"x"}},
  };
  // The case name is printed when its lines differ.
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.rtf), c.want) << c.name;
}

}  // namespace
}  // namespace tolvaran
