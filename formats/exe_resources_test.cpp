/*
 * Tests the resource reader against executables built with PeBuilder: the order of the flat list,
 * UTF-16 names, header and data errors, and the bounds on shared directories and copied bytes. It
 * then covers pe_string on built and malformed string blocks, look-ups through a whole executable,
 * and pe_string_at_address. Error cases compare exact kinds and offsets, which pins down which
 * field each stage reports.
 */
#include "formats/exe_resources.h"

#include "formats/cursor_resource.h"
#include "formats/dialog_template.h"
#include "formats/menu_resource.h"

#include <gtest/gtest.h>

#include "testkit/exe_resource_builders.h"
#include "testkit/pe_builder.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::PeBuilder;
using testkit::string_table_block;

// File offset of the new header in built files; expected error offsets are written relative to it.
constexpr std::uint64_t kPe = PeBuilder::kPeOffset;

ResourceName id(std::uint16_t n) { return ResourceName::id(n); }
ResourceName named(const char* s) { return ResourceName::named(s); }

// CUSTOM is a named type, so it comes first at the type level even though it was added third. The
// two languages of block 1 become two entries with the same type and name.
TEST(PeReadResources, FlatListInDirectoryOrder) {
  PeBuilder b;
  b.add(std::uint16_t{5}, u"LOADSAVEDLG", {1, 2});
  b.add(std::uint16_t{6}, std::uint16_t{1}, {3});
  b.add(u"CUSTOM", std::uint16_t{7}, {4, 5, 6});
  b.add(std::uint16_t{5}, u"ABOUT", {});
  b.add(std::uint16_t{6}, std::uint16_t{1}, {7}, 0x40C);  // a second language of the same block
  b.add(std::uint16_t{6}, std::uint16_t{3}, {8});
  auto res = pe_read_resources(b.build());
  ASSERT_TRUE(res) << res.error().text();
  // Named entries come before id entries in every directory; languages are
  // listed one by one.
  ExeResources expected = {
      {{4, 5, 6}, named("CUSTOM"), id(7)},
      {{1, 2}, id(5), named("LOADSAVEDLG")},
      {{}, id(5), named("ABOUT")},
      {{3}, id(6), id(1)},
      {{7}, id(6), id(1)},
      {{8}, id(6), id(3)},
  };
  EXPECT_EQ(*res, expected);
}

TEST(PeReadResources, NamesDecodeUtf16WithReplacementForUnpairedSurrogates) {
  PeBuilder b;
  // 0xD800 before 'B' has no low half, 0xD83D with 0xDE00 combines to U+1F600, and 0xDC00 and a
  // final 0xDBFF stand alone, so each lone half becomes U+FFFD.
  b.add(std::uint16_t{5}, std::u16string{u'A', 0xD800, u'B'}, {1});
  b.add(std::uint16_t{5}, std::u16string{0xD83D, 0xDE00, 0xDC00}, {2});  // a pair, then a lone low half
  b.add(std::uint16_t{5}, std::u16string{u'\u00E9', 0xDBFF}, {3});       // a high half at the end
  auto res = pe_read_resources(b.build());
  ASSERT_TRUE(res) << res.error().text();
  ASSERT_EQ(res->size(), 3u);
  EXPECT_EQ((*res)[0].name, named("A\uFFFDB"));
  EXPECT_EQ((*res)[1].name, named("\U0001F600\uFFFD"));
  EXPECT_EQ((*res)[2].name, named("\u00E9\uFFFD"));
}

TEST(PeReadResources, DataOutsideEverySectionIsSkipped) {
  PeBuilder b;
  b.add(std::uint16_t{6}, std::uint16_t{1}, {1});
  b.add(std::uint16_t{6}, std::uint16_t{2}, {2});
  // Moving the first leaf's data outside every section drops it without an error; the second leaf
  // is still read.
  b.resources[0].data_address = 0x00F00000;
  auto res = pe_read_resources(b.build());
  ASSERT_TRUE(res) << res.error().text();
  ASSERT_EQ(res->size(), 1u);
  EXPECT_EQ((*res)[0].name, id(2));
}

TEST(PeReadResources, HeaderErrors) {
  PeBuilder b;
  b.add(std::uint16_t{6}, std::uint16_t{1}, {1});
  const ByteVec full = b.build();
  const std::uint64_t rsrc = b.resource_file_offset();
  // This assumes the builder writes a 224-byte optional header after the 24 bytes of signature and
  // file header.
  const std::uint64_t table = kPe + 24 + 224;

  struct Case {
    const char* what;
    ByteVec bytes;
    FormatError error;
  };
  auto cut = [&](std::uint64_t n) {
    return ByteVec(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
  };
  ByteVec short_pointer(64, 0);
  // 0x03E8 = 1000 as the header offset, far past this 64-byte file.
  short_pointer[60] = 0xE8, short_pointer[61] = 0x03;  // 1000
  ByteVec bad_signature = full;
  bad_signature[kPe + 2] = 'X';
  PeBuilder no_rsrc = b;
  no_rsrc.resource_section = false;

  // Each cut lands inside one field. "signature only" holds the four signature bytes but not the
  // section count at 6. "first section" needs the word at table + 8 through table + 12. "second
  // section" at table + 62 holds the words at 48 to 59 but not the one at 60. "root directory"
  // ends at the id count word, and "root entry" ends 4 bytes into the first entry at rsrc + 16.
  Case cases[] = {
      {"empty", {}, FormatError::eof(60)},
      {"63 bytes", cut(63), FormatError::eof(60)},
      {"header past the end", short_pointer, FormatError::invalid(1000, "not a PE file")},
      {"signature", bad_signature, FormatError::invalid(kPe, "not a PE file")},
      {"signature only", cut(kPe + 4), FormatError::eof(kPe + 6)},
      {"file header", cut(kPe + 21), FormatError::eof(kPe + 20)},
      {"data directory", cut(kPe + 139), FormatError::eof(kPe + 136)},
      {"first section", cut(table + 10), FormatError::eof(table + 8)},
      {"second section", cut(table + 40 + 22), FormatError::eof(table + 40 + 20)},
      {"no resources", no_rsrc.build(), FormatError::invalid(kPe, "no resources")},
      {"root directory", cut(rsrc + 14), FormatError::eof(rsrc + 14)},
      {"root entry", cut(rsrc + 20), FormatError::eof(rsrc + 16)},
  };
  for (const auto& c : cases) {
    auto r = pe_read_resources(c.bytes);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what << ": " << r.error().text();
  }
}

TEST(PeReadResources, DataPastTheEndOfTheFile) {
  PeBuilder b;
  b.add(std::uint16_t{6}, std::uint16_t{1}, ByteVec(10, 1));
  const auto size = b.build().size();
  // Two bytes before the end of the resource section, which ends the file.
  b.resources[0].data_address =
      b.resource_address() + static_cast<std::uint32_t>(size - b.resource_file_offset()) - 2;
  auto r = pe_read_resources(b.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::eof(size - 2));

  // A name string whose units run past the end.
  ByteVec raw = testkit::ByteWriter()
                    .u32(0)
                    .u32(0)
                    .u32(0)
                    .u16(1)
                    .u16(0)
                    .u32(0x80000000u | 24)
                    .u32(0x80000000u)  // named entry, name at 24
                    .u16(0x7FFF)
                    .take();
  // Root directory: twelve zero bytes, one named entry and no id entries; the name lies at 24 and
  // the offset word points back at the root. The name declares 0x7FFF units but the section ends
  // after its count, so decoding fails at the first unit, offset 26.
  b.raw_resource_section = raw;
  auto full = b.build();
  r = pe_read_resources(full);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::eof(b.resource_file_offset() + 26));
}

// A resource section of raw directories: `levels` directories of id entries,
// each entry of a level pointing at the next level's directory, and the last
// level's entries at one data entry for `data_size` bytes.
ByteVec shared_tree(std::uint32_t section_address, const std::vector<std::uint16_t>& levels,
                    std::uint32_t data_size, bool data_in_section = true) {
  testkit::ByteWriter w;
  std::uint32_t offset = 0;
  std::vector<std::uint32_t> dirs;
  for (auto count : levels) {
    dirs.push_back(offset);
    // Directories lie back to back, each 16 header bytes plus 8 per entry, followed by one 16-byte
    // data entry and then the data.
    offset += 16 + 8u * count;
  }
  std::uint32_t data_entry = offset;
  std::uint32_t data = data_entry + 16;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    bool last = level + 1 == levels.size();
    // Every entry of a level points at the same next directory, so the leaf count is the product
    // of the level counts.
    std::uint32_t target = last ? data_entry : (0x80000000u | dirs[level + 1]);
    w.u32(0).u32(0).u32(0).u16(0).u16(levels[level]);
    for (std::uint16_t i = 0; i < levels[level]; ++i) w.u32(i).u32(target);
  }
  w.u32(data_in_section ? section_address + data : 0x7F000000u).u32(data_size).u32(0).u32(0);
  w.fill(data_size, 0xAB);
  return w.take();
}

TEST(PeReadResources, SharedDirectoriesAndDataAreBounded) {
  PeBuilder b;
  const std::uint32_t at = b.resource_address();
  const std::uint64_t file = b.resource_file_offset();

  // 256 x 256 x 2 leaves of 1 byte: more than 65,536 resources.
  b.raw_resource_section = shared_tree(at, {256, 256, 2}, 1);
  // 256 × 256 × 2 = 131072 leaves; the 65,537th copied leaf fails.
  auto r = pe_read_resources(b.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().msg, "too many resources");

  // 65,536 leaves are still read.
  b.raw_resource_section = shared_tree(at, {256, 128, 2}, 1);
  // 256 × 128 × 2 = 65536 leaves, exactly kMaxResources.
  r = pe_read_resources(b.build());
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->size(), 65536u);

  // Leaves outside every section copy nothing, but walking them is bounded.
  b.raw_resource_section = shared_tree(at, {1, 65535, 4}, 1, false);
  r = pe_read_resources(b.build());
  ASSERT_FALSE(r);
  // With every leaf skipped, only the entry budget applies. Root 1 plus names 65535 is 65536, and
  // each visit of the shared language directory adds 4. The 49,153rd visit passes 262,144 and
  // fails at that directory, which sits after the root's 24 bytes and the name directory's 16 + 8
  // × 65535.
  EXPECT_EQ(r.error(), FormatError::invalid(file + 16 + 8 + 16 + 8 * 65535, "too many resources"));

  // 64 MiB of data in all is read; one byte more is refused at the data.
  const std::uint32_t mib = 1u << 20;
  // 64 leaves of 1 MiB reach kMaxResourceBytes exactly; id names add no text bytes.
  b.raw_resource_section = shared_tree(at, {1, 1, 64}, mib);
  r = pe_read_resources(b.build());
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->size(), 64u);
  b.raw_resource_section = shared_tree(at, {1, 1, 65}, mib);
  r = pe_read_resources(b.build());
  ASSERT_FALSE(r);
  // The 65th leaf fails at its data: three 16-byte directory headers with 1 + 1 + 65 = 67 entries,
  // then the 16-byte data entry.
  EXPECT_EQ(r.error(), FormatError::invalid(file + 3 * 16 + 8 * 67 + 16, "too many resources"));
}

TEST(PeString, BlocksAndIndexes) {
  // Ids 0 to 15 read block 1 and 16 to 31 block 2. The second resource named 2 is never read
  // because the first match wins, and the type-5 resource named 3 is no string block, so id 32
  // gives nothing.
  ExeResources res = {
      {string_table_block({u"zero", u"Talvorian", {}, u"three"}), id(6), id(1)},
      {string_table_block({u"sixteen", u"\u00E9t\u00E9"}), id(6), id(2)},
      {string_table_block({u"other language"}), id(6), id(2)},
      {string_table_block({u"not a string table"}), id(5), id(3)},
  };
  struct Case {
    std::uint16_t id;
    std::optional<std::string> text;
  } cases[] = {
      {0, "zero"},           {1, "Talvorian"},   {2, ""},
      {3, "three"},          {15, ""},           {16, "sixteen"},
      {17, "\u00E9t\u00E9"}, {32, std::nullopt}, {0xFFFF, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pe_string(res, c.id), c.text) << c.id;
}

TEST(PeString, MalformedBlocks) {
  ByteVec block = string_table_block({u"a", u"bcdef"});
  // String 1 is declared 5 units long, but the block ends after 3 of them.
  ByteVec cut_in_string(block.begin(), block.begin() + 4 + 2 + 6);
  // The block ends inside string 1's length word.
  ByteVec cut_in_length(block.begin(), block.begin() + 5);
  // String 0 claims more units than the block holds, hiding string 1's length.
  ByteVec overlong = block;
  // String 0 now claims 200 units, so id 0 returns every unit left, with string 1's count decoding
  // as U+0005. No later string can be reached.
  overlong[0] = 200;

  struct Case {
    ByteVec block;
    std::uint16_t id;
    std::optional<std::string> text;
  } cases[] = {
      {cut_in_string, 1, "bcd"},
      {cut_in_string, 2, std::nullopt},
      {cut_in_length, 0, "a"},
      {cut_in_length, 1, std::nullopt},
      {overlong, 0,
       std::string("a\x05"
                   "bcdef") +
           std::string(14, '\0')},  // all units left
      {overlong, 1, std::nullopt},
      {{}, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    // The well-formed second block with the same type and name is never consulted, so a malformed
    // first block yields nothing rather than falling back.
    ExeResources res = {{c.block, id(6), id(1)}, {string_table_block({u"x", u"y", u"z"}), id(6), id(1)}};
    EXPECT_EQ(pe_string(res, c.id), c.text) << c.id << " of a block of " << c.block.size();
  }
}

TEST(PeString, ThroughAnExecutable) {
  PeBuilder b;
  b.add(std::uint16_t{6}, std::uint16_t{1}, string_table_block({{}, u"Window title"}));
  auto res = pe_read_resources(b.build());
  ASSERT_TRUE(res) << res.error().text();
  EXPECT_EQ(pe_string(*res, 1), "Window title");
}

// Resources of several kinds plus text in the data section; every look-up reads the one flat list
// that pe_read_resources returns.
TEST(PeReadResources, LookUpsOnAGameExecutable) {
  testkit::DialogBuilder dialog;
  dialog.title = u"Message";
  dialog.items.push_back(testkit::DialogItemFields{});
  testkit::MenuBuilder menu;
  menu.items = {{u"&Game", 0, {{u"E&xit", 102, {}, 0}}, 0}};
  testkit::CursorBuilder cursor;
  cursor.hotspot_y = 5;

  PeBuilder b;
  b.add(std::uint16_t{12}, u"ARROW", testkit::cursor_group(3));
  b.add(std::uint16_t{5}, u"MESSAGEBOX", dialog.build());
  b.add(std::uint16_t{4}, u"CHILDMENU", menu.build());
  b.add(std::uint16_t{1}, std::uint16_t{3}, cursor.build());
  b.add(std::uint16_t{6}, std::uint16_t{1}, string_table_block({{}, u"Talvorian"}));
  b.text_at(b.image_base + PeBuilder::kDataAddress + 0x10, "Battle of the Ford");
  const ByteVec exe = b.build();
  auto res = pe_read_resources(exe);
  ASSERT_TRUE(res) << res.error().text();

  EXPECT_EQ(pe_string(*res, 1), "Talvorian");
  EXPECT_EQ(pe_string_at_address(exe, b.image_base + PeBuilder::kDataAddress + 0x10), "Battle of the Ford");
  auto dlg = pe_dialog_template(*res, "MESSAGEBOX");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->title, "Message");
  ASSERT_EQ(dlg->items.size(), 1u);
  EXPECT_EQ(dlg->items[0].title, "OK");
  auto items = pe_menu(*res, "CHILDMENU");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].children, (std::vector<MenuItem>{{"E&xit", {}, 102}}));
  auto arrow = pe_cursor(*res, "Arrow");
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->hotspot_y, 5);
  EXPECT_EQ(arrow->width, 32u);
}

TEST(PeStringAtAddress, TextInTheDataSection) {
  PeBuilder b;
  const std::uint32_t first = b.image_base + PeBuilder::kDataAddress;
  // The empty text at 0x40 gives an empty string, not nothing.
  b.text_at(first, "First").text_at(first + 0x20, "Caf\xE9").text_at(first + 0x40, "");
  const ByteVec exe = b.build();
  struct Case {
    std::uint32_t address;
    std::optional<std::string> text;
  } cases[] = {
      {first, "First"},
      {first + 2, "rst"},
      {first + 0x20, "Caf\u00E9"},
      {first + 0x40, ""},
      {b.image_base - 1, std::nullopt},                               // below the image base
      {b.image_base, std::nullopt},                                   // in no section
      {b.image_base + b.resource_address() + 0x10000, std::nullopt},  // past the last section
  };
  for (const auto& c : cases)
    EXPECT_EQ(pe_string_at_address(exe, c.address), c.text) << std::hex << c.address;

  // Text that runs to the end of the file without a zero byte.
  ByteVec cut(exe.begin(), exe.begin() + PeBuilder::kHeadersSize + 3);
  EXPECT_EQ(pe_string_at_address(cut, first), std::nullopt);
  // 63 bytes cannot hold the header offset at 60 to 63.
  EXPECT_EQ(pe_string_at_address(ByteVec(63, 0), first), std::nullopt);
  // Section entries that run past the end of the file are skipped, where the
  // resource reader fails on them.
  ByteVec many_sections = exe;
  // A section count of 0xFFFF puts most entries past the end of the file.
  many_sections[kPe + 6] = 0xFF, many_sections[kPe + 7] = 0xFF;
  EXPECT_EQ(pe_string_at_address(many_sections, first + 0x20), "Caf\u00E9");
  EXPECT_EQ(pe_read_resources(many_sections).error().kind, FormatError::Kind::Eof);
  ByteVec far_header(64, 0);
  far_header[60] = 0x10;  // the header would lie at 16..72
  EXPECT_EQ(pe_string_at_address(far_header, 0), std::nullopt);
}

}  // namespace
}  // namespace tolvaran
