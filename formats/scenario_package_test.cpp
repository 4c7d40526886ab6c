/*
 * Tests the package reader and writer, both through round trips and through byte images built by
 * ScenarioPackageBuilder. Those images cover names with zero bytes, count limits, truncation at
 * each field, trailing bytes, a wrong version and a huge declared size. Errors are compared whole,
 * so the offsets and lengths inside FormatError are part of what is checked.
 */
#include "formats/scenario_package.h"

#include <string>

#include <gtest/gtest.h>

#include "testkit/scenario_package_builder.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::ScenarioPackageBuilder;

// Includes an empty block and the bytes 0, 0xFF and 0x80, so the round trip covers empty data and
// high bytes.
std::vector<PackageEntry> battle_files() {
  return {{"MYBATTLE.MAP", {1, 2, 3, 4, 5}},
          {"MYBATTLE.scn", {9, 8, 7}},
          {"MYBATTLE.AI1", {}},
          {"MYBATTLE.AI2", {0, 0xFF, 0x80}}};
}

TEST(ScenarioPackage, WriteThenReadKeepsNamesContentsAndOrder) {
  // In the expected bytes below, 1,0 is version 1 little-endian, 3,0,0,0 stores four entries minus
  // one, and 12 is the length of MYBATTLE.MAP.
  auto bytes = scenario_package_write(battle_files());
  ASSERT_TRUE(bytes) << bytes.error().msg;
  // Header: version 1, count minus one, then the first entry's name length.
  EXPECT_EQ(ByteVec(bytes->begin(), bytes->begin() + 7), (ByteVec{1, 0, 3, 0, 0, 0, 12}));
  auto pkg = scenario_package_read(*bytes);
  ASSERT_TRUE(pkg) << pkg.error().text();
  EXPECT_EQ(pkg->entries, battle_files());

  // Names are 8-bit text: a character above U+007F survives the round trip.
  auto accented = scenario_package_write({{"Bataille é.scn", {1}}});
  ASSERT_TRUE(accented);
  EXPECT_EQ(scenario_package_read(*accented)->entries[0].name, "Bataille é.scn");
}

TEST(ScenarioPackage, NamesEndAtTheFirstZeroByte) {
  ScenarioPackageBuilder b;
  b.add("MYBATTLE.MAP", {1});
  // The length byte covers all 5 bytes, so the name ends at the zero while the data {2, 3} still
  // starts after CD.
  b.add(std::string_view("AB\0CD", 5), {2, 3});
  b.add("", {});
  auto pkg = scenario_package_read(b.build());
  ASSERT_TRUE(pkg) << pkg.error().text();
  ASSERT_EQ(pkg->entries.size(), 3u);
  EXPECT_EQ(pkg->entries[0].name, "MYBATTLE.MAP");
  EXPECT_EQ(pkg->entries[1].name, "AB");
  EXPECT_EQ(pkg->entries[1].data, (ByteVec{2, 3}));
  EXPECT_EQ(pkg->entries[2].name, "");
}

TEST(ScenarioPackage, LongNamesAreCutTo255Characters) {
  std::string name(300, 'x');
  auto bytes = scenario_package_write({{name, {1}}});
  ASSERT_TRUE(bytes);
  // Offset 6 is the first name length, after 2 version and 4 count bytes; 300 is cut to 255.
  EXPECT_EQ((*bytes)[6], 255);
  EXPECT_EQ(scenario_package_read(*bytes)->entries[0].name, std::string(255, 'x'));
}

TEST(ScenarioPackage, EntryCountLimits) {
  ScenarioPackageBuilder full;
  // 64 entries store count_minus_one 63, the largest accepted.
  for (int i = 0; i < 64; ++i) full.add("F" + std::to_string(i), {static_cast<std::uint8_t>(i)});
  auto pkg = scenario_package_read(full.build());
  ASSERT_TRUE(pkg) << pkg.error().text();
  EXPECT_EQ(pkg->entries.size(), 64u);
  EXPECT_EQ(pkg->entries[63].name, "F63");

  struct Case {
    std::uint32_t count_minus_one;
    const char* msg;
  } cases[] = {{64, "65 files"}, {0xFFFFFFFF, "0 files"}, {1000, "1001 files"}};
  for (const auto& c : cases) {
    ScenarioPackageBuilder b = full;
    b.count_minus_one = c.count_minus_one;
    auto r = scenario_package_read(b.build());
    ASSERT_FALSE(r) << c.msg;
    EXPECT_EQ(r.error(), FormatError::invalid(2, c.msg));
  }
}

TEST(ScenarioPackage, WriterRefusesWhatTheReaderWouldRefuse) {
  auto none = scenario_package_write({});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), WriteError{"0 files"});

  std::vector<PackageEntry> many(65, PackageEntry{"A", {1}});
  auto too_many = scenario_package_write(many);
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error(), WriteError{"65 files"});

  // Back to 64 entries, the most the writer accepts.
  many.pop_back();
  auto ok = scenario_package_write(many);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(scenario_package_read(*ok));
}

TEST(ScenarioPackage, TruncationAndTrailingBytes) {
  // Layout of this package: 0 version, 2 count, 6 name length, 7 name "A",
  // 8 size, 12 name length, 13 name "BC", 15 size, 19 first block (3 bytes),
  // 22 second block (4 bytes), 26 end.
  ScenarioPackageBuilder b;
  b.add("A", {1, 2, 3}).add("BC", {4, 5, 6, 7});
  ByteVec full = b.build();
  ASSERT_EQ(full.size(), 26u);

  struct Case {
    std::size_t size;
    FormatError error;
  } cases[] = {
      {0, FormatError::eof(0, 2)},   {1, FormatError::eof(0, 2)},   {5, FormatError::eof(2, 4)},
      {6, FormatError::eof(6, 1)},   {7, FormatError::eof(7, 1)},   {10, FormatError::eof(8, 4)},
      {14, FormatError::eof(13, 2)}, {18, FormatError::eof(15, 4)}, {21, FormatError::eof(19, 3)},
      {25, FormatError::eof(22, 4)},
  };
  // Each cut reports the field being read and its full length, e.g. at size 10 the size field at 8
  // still needs 4 bytes, giving eof(8, 4).
  for (const auto& c : cases) {
    ByteVec bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
    auto r = scenario_package_read(bytes);
    ASSERT_FALSE(r) << c.size;
    EXPECT_EQ(r.error(), c.error) << c.size;
  }

  // Bytes after the last block are ignored.
  b.trailing = {0xDE, 0xAD};
  auto pkg = scenario_package_read(b.build());
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->entries[1].data, (ByteVec{4, 5, 6, 7}));

  b.version = 2;
  EXPECT_EQ(scenario_package_read(b.build()).error(), FormatError::invalid(0, "not a scenario package"));
}

TEST(ScenarioPackage, HugeDeclaredSizeFailsWithoutAllocating) {
  ScenarioPackageBuilder b;
  b.add("A", {1, 2});
  // The first block starts at 12: 2 version, 4 count, 1 length, 1 name, 4 size.
  b.entries[0].size = 0xFFFFFFF0;
  auto r = scenario_package_read(b.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::eof(12, 0xFFFFFFF0));
}

}  // namespace
}  // namespace tolvaran
