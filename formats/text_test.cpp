/*
 * Checks the text helpers against fixed byte inputs. It also covers FormatError's message text,
 * ByteReader's little-endian reads and failure positions, and the GameKind display names and key
 * lookup. Each case states the exact expected bytes, so any change in a helper's output shows up
 * as a mismatch.
 */
#include "formats/text.h"

#include <gtest/gtest.h>

#include "formats/byte_reader.h"
#include "formats/format_error.h"
#include "formats/game_kind.h"

namespace tolvaran {
namespace {

using V = std::vector<std::uint8_t>;

TEST(Text, Latin1KeepsZeroAndMapsHighBytes) {
  std::string s = latin1_to_string(V{0x41, 0xE9, 0x00});
  EXPECT_EQ(s, std::string("A\xC3\xA9\0", 4));
  // The zero byte survives and counts as a character: A, é and the zero make 3 characters from 4
  // bytes.
  EXPECT_EQ(utf8_length(s), 3u);
}

TEST(Text, Latin1UntilZeroCutsAtTheFirstZero) {
  EXPECT_EQ(latin1_to_string_until_zero(V{0x41, 0xE9, 0x00, 0x42}), "A\xC3\xA9");
  EXPECT_EQ(latin1_to_string_until_zero(V{0x41, 0x42}), "AB");
  // A leading zero gives an empty name.
  EXPECT_EQ(latin1_to_string_until_zero(V{0x00, 0x42}), "");
}

TEST(Text, Cp1252MapsOnlyThePunctuation) {
  EXPECT_EQ(cp1252_to_string(V{0x93, 0x48, 0x94, 0x85}), "\"H\"\xE2\x80\xA6");
  EXPECT_EQ(cp1252_to_string(V{0x91, 0x92, 0x96, 0x97}), "''--");
  // 0x80 is outside the mapped set, so it stays U+0080.
  EXPECT_EQ(cp1252_to_string(V{0x80}), "\xC2\x80");  // not the euro sign
}

TEST(Text, StringToLatin1TakesLowBitsAndHonoursTheLimit) {
  EXPECT_EQ(string_to_latin1("A\xC3\xA9"), (V{0x41, 0xE9}));
  // The low 8 bits of U+20AC are 0xAC.
  EXPECT_EQ(string_to_latin1("\xE2\x82\xAC"), (V{0xAC}));  // U+20AC
  EXPECT_EQ(string_to_latin1(std::string(300, 'x'), 255).size(), 255u);
  // Characters, not bytes, are limited.
  EXPECT_EQ(string_to_latin1("\xC3\xA9\xC3\xA9\xC3\xA9", 2), (V{0xE9, 0xE9}));
  // A stray byte stands for itself; a truncated sequence too.
  EXPECT_EQ(string_to_latin1("\xFF"
                             "a\xC3"),
            (V{0xFF, 'a', 0xC3}));
}

TEST(Text, Latin1RoundTripsEveryByte) {
  V all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  // Bytes 0x80..0xFF become two-byte sequences that decode back to the same code point, and
  // 0x00..0x7F pass unchanged, so all 256 values return.
  EXPECT_EQ(string_to_latin1(latin1_to_string(all)), all);
}

TEST(Text, DecodeUtf8RejectsBadSequences) {
  // C0 80 decodes to 0, which is below the two-byte minimum of 0x80.
  EXPECT_FALSE(decode_utf8("\xC0\x80", 0));      // overlong
  EXPECT_FALSE(decode_utf8("\xED\xA0\x80", 0));  // surrogate
  EXPECT_FALSE(decode_utf8("\xE2\x82", 0));      // truncated
  // An at equal to the size is past the end.
  EXPECT_FALSE(decode_utf8("a", 1));             // past the end
  auto c = decode_utf8("\xF0\x9F\x98\x80", 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cp, 0x1F600u);
  EXPECT_EQ(c->len, 4u);

  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("10,20;\xC3\xA9"));
  // 0xE9 alone opens a three-byte sequence that the text ends before completing.
  EXPECT_FALSE(is_valid_utf8("10,20;\xE9"));       // a Latin-1 byte
  EXPECT_FALSE(is_valid_utf8("\xF0\x9F\x98"));      // truncated at the end
}

TEST(Text, FileNameKeyIsTheUpperCaseStem) {
  const std::pair<const char*, const char*> cases[] = {
      {"trebbia.map", "TREBBIA"}, {"Zama", "ZAMA"}, {"a.b.c", "A"}, {"", ""}, {".map", ""}, {"\xe9t\xe9.scn", "\xe9T\xe9"}};
  // Only ASCII letters are upper-cased, so the 0xE9 bytes in the last case stay as they are.
  for (const auto& [name, key] : cases) EXPECT_EQ(file_name_key(name), key) << name;
}

TEST(FormatErrorText, ShowsOffsetInHex) {
  EXPECT_EQ(FormatError::eof(0, 2).text(), "unexpected end of data at offset 0x0");
  // 26 prints as 0x1a: offsets are lower-case hex behind 0x.
  EXPECT_EQ(FormatError::eof(26).text(), "unexpected end of data at offset 0x1a");
  EXPECT_EQ(FormatError::invalid(16, "zero map dimension").text(),
            "invalid data at offset 0x10: zero map dimension");
}

TEST(ByteReaderTest, ReadsLittleEndianAndReportsItemStart) {
  V data{0x34, 0x12, 0xFF, 0xFF, 0x01, 0x02, 0x03};
  ByteReader r(data);
  EXPECT_EQ(*r.u16(), 0x1234);
  EXPECT_EQ(*r.i16(), -1);
  auto e = r.u32();
  ASSERT_FALSE(e);
  // The u32 at offset 4 finds only three bytes left; the error carries the item's start 4 and the
  // 4 bytes asked for.
  EXPECT_EQ(e.error(), FormatError::eof(4, 4));
  EXPECT_EQ(r.pos(), 4u);  // a failed read takes nothing
  EXPECT_EQ(r.bytes(3)->size(), 3u);
  EXPECT_TRUE(r.at_end());
  // After seeking past the end, reads fail at offset 1000, and even a request for UINT64_MAX bytes
  // reports end of data.
  r.seek(1000);
  EXPECT_EQ(r.u8().error(), FormatError::eof(1000, 1));
  EXPECT_EQ(r.bytes(UINT64_MAX).error(), FormatError::eof(1000, UINT64_MAX));
}

TEST(GameKindTest, DisplayAndKeys) {
  EXPECT_EQ(game_kind_display(GameKind::Talvorian), "Talvorian");
  EXPECT_EQ(game_kind_display(GameKind::Vorsanth), "Vorsanth");
  EXPECT_EQ(game_kind_display(GameKind::Ilvret), "Ilvret");
  EXPECT_EQ(game_kind_display(GameKind::Editor), "Editor");
  EXPECT_EQ(game_kind_display(GameKind::None), "");
  EXPECT_EQ(game_kind_from_key("vorsanth"), GameKind::Vorsanth);
  // Editor has a display name but no key, so "editor" finds nothing.
  EXPECT_EQ(game_kind_from_key("editor"), std::nullopt);
}

TEST(Text, WordsSplitAtEveryUnicodeBlankRun) {
  using W = std::vector<std::string_view>;
  EXPECT_EQ(split_unicode_words(""), W{});
  EXPECT_EQ(split_unicode_words(" \t\r\n "), W{});
  // U+3000, the \v \f blank run, U+0085 with U+2028, and a trailing U+202F are all blanks, and
  // each run closes one word.
  EXPECT_EQ(split_unicode_words("\xE3\x80\x80" "a\v\f b\xC2\x85\xE2\x80\xA8" "c\xE2\x80\xAF"), (W{"a", "b", "c"}));
  // U+200B and U+FEFF are no blanks; a stray continuation byte is a word.
  EXPECT_EQ(split_unicode_words("a\xE2\x80\x8B" "b \xEF\xBB\xBF \x80"), (W{"a\xE2\x80\x8B" "b", "\xEF\xBB\xBF", "\x80"}));
}

TEST(Text, QuoteEscapedUsesOneFixedTable) {
  struct Case {
    std::string bytes;
    char quote;
    std::string want;
  };
  const Case cases[] = {
      {"", '"', "\"\""},
      {"a;", '"', "\"a;\""},
      {"\t\n\r\\", '\'', "'\\t\\n\\r\\\\'"},
      {std::string("\0", 1), '\'', "'\\0'"},
      {"'\"", '\'', "'\\'\"'"},
      {"'\"", '"', "\"'\\\"\""},
      {"\x0B\x1F\x7F\x80\xA0\xAD", '"', "\"\\u{b}\\u{1f}\\u{7f}\\u{80}\\u{a0}\\u{ad}\""},
      // Every other byte is the character of its own code point.
      {"\xA1\xC3\xFF~", '"', "\"\xC2\xA1\xC3\x83\xC3\xBF~\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_escaped(c.bytes, c.quote), c.want) << c.want;
}

}  // namespace
TEST(Text, HasExtensionFoldsOnlyTheNamesAsciiLetters) {
  struct Case {
    const char* extension;
    const char* name;
    bool want;
  };
  // ".SCN" never matches because only the name is lowered; C3 81 is not an ASCII letter, so
  // "m\xc3\x81p" differs from "map".
  const Case cases[] = {
      {".scn", "BATTLE.SCN", true},  {".scn", "battle.Scn", true}, {".scn", ".scn", true},
      {".scn", "scn", false},        {".scn", "BATTLE.SCNX", false}, {".scn", "", false},
      {".SCN", "BATTLE.SCN", false},  // the extension is compared as given
      {".map", "a.m\xc3\x81p", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_extension_ci(c.extension, c.name), c.want) << c.name;
}

}  // namespace tolvaran
