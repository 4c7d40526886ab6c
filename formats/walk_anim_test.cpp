#include "formats/walk_anim.h"

#include <limits>

#include <gtest/gtest.h>

#include "testkit/walk_anim_builder.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::WalkAnimBuilder;

// A block whose record r holds value 1000 * r + i at index i.
WalkAnimBuilder::Block counting_block() {
  WalkAnimBuilder::Block b;
  b.name = "counting";
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t i = 0; i < 180; ++i) b.values[r][i] = static_cast<std::int32_t>(1000 * r + i);
    b.tails[r] = {static_cast<std::uint16_t>(r), 0xffff};
  }
  return b;
}

TEST(WalkAnimRead, GroupsBlocksAndRecords) {
  WalkAnimBuilder b;
  auto& foot = b.group("Foot");
  foot.blocks.push_back(counting_block());
  foot.blocks.emplace_back().walk(8, 10, 2, -1, std::numeric_limits<std::int32_t>::min(), 0x12345678);
  b.group("Mounted");
  b.group("foot").blocks.emplace_back();
  auto lib = walk_anim_read(b.build());
  ASSERT_TRUE(lib) << lib.error().text();
  ASSERT_EQ(lib->groups.size(), 3u);
  const WalkAnimGroup& g = lib->groups[0];
  EXPECT_EQ(g.name, "Foot");
  ASSERT_EQ(g.blocks.size(), 2u);
  ASSERT_EQ(lib->blocks.size(), 3u);
  const WalkAnimBlock* first = walk_anim_block(*lib, g, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "counting");
  EXPECT_EQ(first->records[3].values[179], 3179);
  EXPECT_EQ(first->records[3].tail_1, 3);
  EXPECT_EQ(first->records[3].tail_2, 0xffff);
  ASSERT_NE(walk_anim_block(*lib, g, 1), nullptr);
  EXPECT_EQ(walk_anim_block(*lib, g, 2), nullptr);
  EXPECT_EQ(walk_anim_block(*lib, lib->groups[1], 0), nullptr);
  const auto& last = walk_anim_block(*lib, g, 1)->records[7].values;
  EXPECT_EQ(last[9 * 18 + 2 * 6 + 3], -1);
  EXPECT_EQ(last[9 * 18 + 2 * 6 + 4], std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(last[9 * 18 + 2 * 6 + 5], 0x12345678);
  EXPECT_TRUE(lib->groups[1].blocks.empty());

  // Group look-up is exact and takes the first match.
  EXPECT_EQ(walk_anim_group(*lib, "Foot"), &lib->groups[0]);
  EXPECT_EQ(walk_anim_group(*lib, "foot"), &lib->groups[2]);
  EXPECT_EQ(walk_anim_group(*lib, "Foot "), nullptr);
  lib->groups[1].name = "Foot";
  EXPECT_EQ(walk_anim_group(*lib, "Foot"), &lib->groups[0]);
}

TEST(WalkAnimRead, GroupCountBoundsTheGroups) {
  for (std::int16_t count : {0, -1, -32768}) {
    WalkAnimBuilder b;
    b.group_count = count;
    b.group("Foot").blocks.emplace_back();
    ByteVec data = b.build();
    data.resize(data.size() - 1);  // whatever follows is not read
    auto lib = walk_anim_read(data);
    ASSERT_TRUE(lib) << count;
    EXPECT_TRUE(lib->groups.empty());
  }
  // Fewer groups than stored are read; the rest of the file is not checked.
  WalkAnimBuilder b;
  b.group_count = 1;
  b.group("Foot");
  b.group("Mounted").block_count = 5;
  auto lib = walk_anim_read(b.build());
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->groups.size(), 1u);
  // A negative block count means none.
  b.groups[0].block_count = -3;
  lib = walk_anim_read(b.build());
  ASSERT_TRUE(lib);
  EXPECT_TRUE(lib->groups[0].blocks.empty());
}

TEST(WalkAnimRead, NextGroupOffsets) {
  WalkAnimBuilder b;
  b.group("A").blocks.emplace_back().walk(1, 1, 0, 1, 1, 1);
  b.group("B");
  b.group("C");
  b.groups[1].next = b.group_offset(0);  // back to A: A, B, A, B
  b.group_count = 4;
  auto lib = walk_anim_read(b.build());
  ASSERT_TRUE(lib) << lib.error().text();
  ASSERT_EQ(lib->groups.size(), 4u);
  EXPECT_EQ(lib->groups[2].name, "A");
  EXPECT_EQ(lib->groups[2], lib->groups[0]);
  EXPECT_EQ(lib->groups[3].name, "B");
  EXPECT_EQ(lib->blocks.size(), 1u);  // the block read again is shared, not copied
  EXPECT_EQ(walk_anim_pick(*lib, lib->groups[2], 1, 1, 0), 3);

  // Forward past C to a fourth group.
  b.groups[1].next = b.group_offset(3);
  b.group("D");
  b.group_count = 3;
  lib = walk_anim_read(b.build());
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->groups[2].name, "D");

  // An offset past the end fails where the group would start.
  b.groups[1].next = 100000;
  auto r = walk_anim_read(b.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::eof(100000, 128));
}

TEST(WalkAnimRead, BlockTotalIsBounded) {
  // One group of 3 blocks read again and again through an offset to itself.
  WalkAnimBuilder b;
  auto& g = b.group("Loop");
  g.blocks.resize(3);
  g.next = WalkAnimBuilder::kHeaderSize;
  b.group_count = 4;
  auto lib = walk_anim_read(b.build(), 12);
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->groups.size(), 4u);
  b.group_count = 5;
  auto r = walk_anim_read(b.build(), 12);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::invalid(132 + 128, "walk animation has more than 12 blocks"));
  EXPECT_EQ(kWalkAnimMaxBlocks, 65536u);
}

TEST(WalkAnimRead, MemoryStaysProportionalToTheFile) {
  // A group of 2 blocks that names itself as the next group, 32767 times:
  // 65534 block references, but only the two blocks of the file are stored.
  WalkAnimBuilder b;
  auto& g = b.group("Loop");
  g.blocks.emplace_back().walk(1, 1, 0, 4, 0, 0);
  g.blocks.emplace_back().walk(1, 1, 0, 6, 0, 0);
  g.next = WalkAnimBuilder::kHeaderSize;
  b.group_count = 32767;
  const ByteVec data = b.build();
  auto lib = walk_anim_read(data);
  ASSERT_TRUE(lib) << lib.error().text();
  ASSERT_EQ(lib->groups.size(), 32767u);
  EXPECT_EQ(lib->blocks.size(), 2u);
  EXPECT_EQ(lib->groups.back().blocks, (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(walk_anim_pick(*lib, lib->groups.back(), 1, 1, 0), 6);

  // Groups that start inside a block read blocks overlapping the ones already
  // stored: refused once the distinct blocks would need more bytes than the
  // file has.
  WalkAnimBuilder o;
  auto& a = o.group("A");
  a.blocks.resize(2);
  a.next = WalkAnimBuilder::kHeaderSize + 2;  // two bytes into itself
  o.group_count = 3;
  const ByteVec shifted = o.build();
  ASSERT_EQ(shifted.size(), 132 + 138 + 2 * WalkAnimBuilder::kBlockSize);
  // The second reading starts 2 bytes on: its first block overlaps, and a
  // third distinct block no longer fits in the file's bytes.
  auto r = walk_anim_read(shifted);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::invalid(132 + 2 + 138, "walk animation blocks overlap"));
}

TEST(WalkAnimRead, EndOfDataAtEachField) {
  WalkAnimBuilder b;
  b.group("Foot").blocks.push_back(counting_block());
  const ByteVec full = b.build();
  constexpr std::size_t k = 270;            // block
  constexpr std::size_t rec0 = k + 128;     // first record
  constexpr std::size_t rec1 = rec0 + 724;  // second record
  ASSERT_EQ(full.size(), k + WalkAnimBuilder::kBlockSize);
  struct Case {
    std::size_t size;
    FormatError error;
  } cases[] = {
      {0, FormatError::eof(128, 2)},
      {129, FormatError::eof(128, 2)},
      {131, FormatError::eof(130, 2)},
      {132, FormatError::eof(132, 128)},
      {261, FormatError::eof(260, 2)},
      {265, FormatError::eof(262, 4)},
      {269, FormatError::eof(266, 4)},
      {k + 127, FormatError::eof(k, 128)},
      {rec0 + 1, FormatError::eof(rec0, 2)},          // low half of the first value
      {rec0 + 3, FormatError::eof(rec0 + 2, 2)},      // its high half
      {rec0 + 721, FormatError::eof(rec0 + 720, 2)},  // first tail word
      {rec0 + 723, FormatError::eof(rec0 + 722, 2)},  // second tail word
      {rec1, FormatError::eof(rec1, 2)},              // second record
      {full.size() - 1, FormatError::eof(full.size() - 2, 2)},
  };
  for (const auto& c : cases) {
    ByteVec data = full;
    data.resize(c.size);
    auto r = walk_anim_read(data);
    ASSERT_FALSE(r) << c.size;
    EXPECT_EQ(r.error(), c.error) << c.size << ": " << r.error().text();
  }
  EXPECT_TRUE(walk_anim_read(full));
}

TEST(WalkAnimPick, Cases) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  using Block = WalkAnimBuilder::Block;
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    int record, slot, variant;
    std::optional<std::int32_t> want;
  } cases[] = {
      {"values 3, 4, 5 are summed", {counting_block()}, 3, 4, 1, 3 * 2000 + 3 * (3 * 18 + 6) + 3 + 4 + 5},
      {"largest over the blocks",
       {Block{}.walk(1, 1, 0, 3, 3, 1), Block{}.walk(1, 1, 0, 9, 0, 0)},
       1,
       1,
       0,
       9},
      {"whichever comes first", {Block{}.walk(1, 1, 0, 9, 0, 0), Block{}.walk(1, 1, 0, 3, 3, 1)}, 1, 1, 0, 9},
      {"negative sum passed over",
       {Block{}.walk(2, 2, 2, 2, -5, 1), Block{}.walk(2, 2, 2, 1, 0, 0)},
       2,
       2,
       2,
       1},
      {"no sum above 0", {Block{}.walk(2, 2, 2, 2, -5, 1), Block{}}, 2, 2, 2, std::nullopt},
      {"slot 10 and record 8", {Block{}.walk(8, 10, 2, 0, 0, 4)}, 8, 10, 2, 4},
      {"sums saturate high", {Block{}.walk(1, 1, 0, kMax, kMax, 1)}, 1, 1, 0, kMax},
      {"sums saturate low", {Block{}.walk(1, 1, 0, kMin, kMin, kMax)}, 1, 1, 0, std::nullopt},
      {"no blocks", {}, 1, 1, 0, std::nullopt},
      {"record 0", {counting_block()}, 0, 1, 0, std::nullopt},
      {"record 9", {counting_block()}, 9, 1, 0, std::nullopt},
      {"slot 0", {counting_block()}, 1, 0, 0, std::nullopt},
      {"slot 11", {counting_block()}, 1, 11, 0, std::nullopt},
      {"variant -1", {counting_block()}, 1, 1, -1, std::nullopt},
      {"variant 3", {counting_block()}, 1, 1, 3, std::nullopt},
  };
  for (const auto& c : cases) {
    // Through the file, so the pick sees values exactly where the reader put them.
    WalkAnimBuilder b;
    b.group("G").blocks = c.blocks;
    auto lib = walk_anim_read(b.build());
    ASSERT_TRUE(lib) << c.what;
    EXPECT_EQ(walk_anim_pick(*lib, lib->groups[0], c.record, c.slot, c.variant), c.want) << c.what;
  }
}

}  // namespace
}  // namespace tolvaran
