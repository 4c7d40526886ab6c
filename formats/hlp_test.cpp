/*
 * Tests of the help reader. Each test sets fields of a testkit HlpBuilder, builds the bytes and
 * reads them with hlp_read; read_ok and expect_sample check the result. The cases cover several
 * directory and compression layouts, phrase expansion and its length cap, the walk over topic
 * links, title text conversion, and malformed files with the exact FormatError each must give.
 * hlp_lz77_decompress is also tested on its own.
 */
#include "formats/hlp.h"

#include <gtest/gtest.h>

#include "testkit/hlp_builder.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::HlpBuilder;

// The first text comes before any topic, and kSample has no entry for it, so such text is dropped.
// As kSample shows, the record for "Introduction" gives two paragraphs, one joined with a line
// break and one with a tab, and its trailing blank piece is dropped.
HlpBuilder sample() {
  HlpBuilder b;
  b.text({"before any topic"}, {0xFF});
  b.topic("Introduction");
  b.text({"First line", "second line", "col1", "col2", "  "}, {0x81, 0x82, 0x83, 0xFF});
  b.text({"   "}, {0xFF});  // blanks only: no paragraph
  b.topic("Campaign rules");
  // The four zero bytes are the hotspot's operands. They are skipped, so "Link " and "end" join
  // into one paragraph.
  b.text({"Link ", "end", "Last"}, {0xE3, 0, 0, 0, 0, 0x89, 0xFF});  // a hotspot start with its operands
  return b;
}

// The links are 0 because expect_sample compares only titles and paragraphs.
const HelpFile kSample{
    "Test Help",
    {{"Introduction", {"First line\nsecond line", "col1\tcol2"}, 0},
     {"Campaign rules", {"Link end\nLast"}, 0}},
};

// On failure the error text is reported and an empty HelpFile is returned. The caller's size
// checks then fail instead of reading a missing value.
HelpFile read_ok(const ByteVec& bytes) {
  auto help = hlp_read(bytes);
  EXPECT_TRUE(help) << (help ? "" : help.error().text());
  return help ? *help : HelpFile{};
}

// ASSERT_EQ returns from this helper on a size mismatch, so the loop's indexes stay in range.
void expect_sample(const HelpFile& got, const char* name) {
  ASSERT_EQ(got.topics.size(), kSample.topics.size()) << name;
  EXPECT_EQ(got.title, kSample.title) << name;
  for (std::size_t i = 0; i < got.topics.size(); ++i) {
    EXPECT_EQ(got.topics[i].title, kSample.topics[i].title) << name;
    EXPECT_EQ(got.topics[i].paragraphs, kSample.topics[i].paragraphs) << name;
  }
}

TEST(HlpTest, TopicsAndParagraphsInEveryLayout) {
  struct Case {
    const char* name;
    std::uint16_t minor, flags;
    bool two_level;
  };
  // A 64-byte page size spreads the directory over several pages, and the extra files add entries
  // the reader must pass over. In the minor-16 case, flags 0x0C must not switch on compressed
  // blocks.
  const Case cases[] = {
      {"plain blocks", 33, 0, false},
      {"compressed blocks", 33, 0x04, false},
      {"old file ignores the compression flag", 16, 0x0C, false},
      {"two-level directory", 33, 0x08, true},
  };
  for (const auto& c : cases) {
    HlpBuilder b = sample();
    b.minor = c.minor;
    b.flags = c.flags;
    b.two_level = c.two_level;
    b.page_size = 64;
    b.extra_files = {{"|CONTEXT", ByteVec(10, 1)}, {"|FONT", ByteVec(3, 2)}};
    expect_sample(read_ok(b.build()), c.name);
  }
}

// Each topic holds 9000 bytes, so the second topic's header falls outside the first block. That
// shows in the bits of its link above bit 14.
TEST(HlpTest, LinksSpanningBlocksAndLinkPositions) {
  for (std::uint16_t flags : {0, 4}) {
    HlpBuilder b;
    b.flags = flags;
    const std::string long_text(9000, 'x');
    for (int t = 0; t < 3; ++t) b.topic("T" + std::to_string(t)).text({long_text}, {0xFF});
    auto help = read_ok(b.build());
    ASSERT_EQ(help.topics.size(), 3u) << flags;
    for (const auto& topic : help.topics) EXPECT_EQ(topic.paragraphs, std::vector<std::string>{long_text});
    EXPECT_EQ(help.topics[0].link, 12u);
    EXPECT_GT(help.topics[1].link >> 14, 0u);  // in a later block
  }
}

// Both minors must give the same text from the same stored bytes.
TEST(HlpTest, PhrasesOldAndCompressed) {
  for (std::uint16_t minor : {16, 33}) {
    HlpBuilder b;
    b.minor = minor;
    b.phrases = std::vector<std::string>{"the", "battle", "army"};
    b.topic("T");
    // 0x01 0x02: phrase 1; 0x01 0x03: phrase 1 and a space; 0x01 0x04: phrase 2; 0x10 copied.
    const ByteVec stored{'A', 0x01, 0x03, 'X', 0x01, 0x02, 0x01, 0x04, 0x10, 0};
    b.links.push_back({32, testkit::hlp_text_first_data({0xFF}), stored, 40, std::nullopt});
    auto help = read_ok(b.build());
    ASSERT_EQ(help.topics.size(), 1u);
    EXPECT_EQ(help.topics[0].paragraphs, std::vector<std::string>{"Abattle Xbattlearmy\x10"}) << minor;
  }
}

// 1000 references to a 4000-byte phrase would give 4,000,000 bytes. The declared length of 6000
// cuts the paragraph to exactly 6000 bytes.
TEST(HlpTest, PhraseExpansionIsCutAtTheDeclaredLength) {
  HlpBuilder b;
  b.phrases = std::vector<std::string>{std::string(4000, 'p')};
  b.topic("Bomb");
  ByteVec refs;
  for (int i = 0; i < 1000; ++i) refs.insert(refs.end(), {0x01, 0x00});  // four million bytes
  refs.push_back(0);
  b.links.push_back({32, testkit::hlp_text_first_data({0xFF}), refs, 6000, std::nullopt});
  auto help = read_ok(b.build());
  ASSERT_EQ(help.topics.size(), 1u);
  ASSERT_EQ(help.topics[0].paragraphs.size(), 1u);
  EXPECT_EQ(help.topics[0].paragraphs[0], std::string(6000, 'p'));
}

// The second topic's next link is set back to the first link at 12. The walk stops there, so
// "Never" is not read, and the table's two cells become two paragraphs.
TEST(HlpTest, WalkEndsAtABackwardLinkAndTablesGiveTheirCells) {
  HlpBuilder b;
  b.topic("One");
  b.table({"cell a", "cell b"}, {{0xFF}, {0xFF}});
  b.topic("Two");
  b.links.back().next = 12;  // points back at the first link
  b.topic("Never");
  auto help = read_ok(b.build());
  ASSERT_EQ(help.topics.size(), 2u);
  EXPECT_EQ(help.topics[0].paragraphs, (std::vector<std::string>{"cell a", "cell b"}));
  EXPECT_EQ(help.topics[1].title, "Two");
}

TEST(HlpTest, Titles) {
  struct Case {
    std::optional<std::string> stored;
    std::string want;
  };
  // Stored bytes that are not UTF-8 are converted, as the expectations show: 0xE9 becomes é, 0x92
  // an apostrophe, and 0x93 and 0x94 straight quotes. Text that is already UTF-8 stays as it is.
  const Case cases[] = {{std::nullopt, ""}, {"Caf\xE9", "Caf\u00E9"}, {"Caf\u00E9", "Caf\u00E9"}, {"It\x92s", "It's"}};
  for (const auto& c : cases) {
    HlpBuilder b;
    b.title = c.stored;
    b.topic("Caf\xE9 \x93quoted\x94");
    auto help = read_ok(b.build());
    EXPECT_EQ(help.title, c.want);
    EXPECT_EQ(help.topics[0].title, "Caf\u00E9 \"quoted\"");
  }
}

TEST(HlpTest, Errors) {
  ByteVec good = HlpBuilder{}.build();
  ByteVec bad_magic = good;
  bad_magic[0] = 0;
  ByteVec no_system = good;
  // Each "|SYSTEM" name becomes "|sYSTEM", so the lookup by exact name fails.
  for (std::size_t i = 0; i + 7 <= no_system.size(); ++i)
    if (std::string(no_system.begin() + static_cast<std::ptrdiff_t>(i),
                    no_system.begin() + static_cast<std::ptrdiff_t>(i + 7)) == "|SYSTEM")
      no_system[i + 1] = 's';
  // A two-level directory whose second leaf page points back at the first.
  HlpBuilder looped;
  looped.two_level = true;
  looped.page_size = 64;
  ByteVec loop = looped.build();
  const std::uint32_t dir = load_u32(loop, 4);
  const std::size_t second_leaf = dir + 47 + 2 * 64;
  // Bytes 6 and 7 of the page at dir + 47 + 2 * 64 are set to 1 and 0. The expected error sits at
  // dir + 47 + 64.
  loop[second_leaf + 6] = 1;
  loop[second_leaf + 7] = 0;

  ByteVec negative_dir = good;
  // The directory offset 0xFFFFFFF0 is negative as a signed 32-bit value, and it gives eof(0).
  negative_dir[4] = 0xF0, negative_dir[5] = 0xFF, negative_dir[6] = 0xFF, negative_dir[7] = 0xFF;

  struct Case {
    const char* name;
    ByteVec bytes;
    FormatError error;
  };
  const Case cases[] = {
      {"one byte", {0x3F}, FormatError::eof(0)},
      {"not a help file", bad_magic, FormatError::invalid(0, "not a WinHelp file")},
      {"header cut", ByteVec(good.begin(), good.begin() + 6), FormatError::eof(4)},
      {"no system file", no_system, FormatError::invalid(0, "no |SYSTEM")},
      {"leaf pages loop", loop, FormatError::eof(dir + 47 + 64)},
      {"negative directory", negative_dir, FormatError::eof(0)},
  };
  for (const auto& c : cases) {
    auto r = hlp_read(c.bytes);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name << ": " << r.error().text();
  }
}

TEST(HlpTest, Lz77) {
  // A reference before the output's start gives spaces; a reference with one
  // byte left ends the output.
  EXPECT_EQ(hlp_lz77_decompress(ByteVec{0x02, 'a', 0x01, 0x00}, 100), (ByteVec{'a', ' ', 'a', ' '}));
  // "ab" then a reference of length 3 at distance 2: "ababa"; the limit is
  // checked between items only.
  const ByteVec data{0x04, 'a', 'b', 0x01, 0x00, 'z'};
  EXPECT_EQ(hlp_lz77_decompress(data, 100), (ByteVec{'a', 'b', 'a', 'b', 'a', 'z'}));
  // With a limit of 3, the reference still runs to the end, giving five bytes, and "z" is never
  // added.
  EXPECT_EQ(hlp_lz77_decompress(data, 3), (ByteVec{'a', 'b', 'a', 'b', 'a'}));
  // A reference flag with only one byte after it ends the output before anything is written.
  EXPECT_EQ(hlp_lz77_decompress(ByteVec{0x01, 0x00}, 100), ByteVec{});
}

}  // namespace
}  // namespace tolvaran
