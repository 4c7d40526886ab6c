/*
 * Serialises a walk animation file. It writes a 128-byte title, the group count and 0x5151, then
 * for each group a fixed name, block count, 0x61616161 and next value, followed by its blocks of
 * eight records. Optional counts override the stored ones.
 */
#include "testkit/walk_anim_builder.h"

namespace tolvaran::testkit {

WalkAnimBuilder::Block& WalkAnimBuilder::Block::walk(int record, int slot, int variant, std::int32_t v3,
                                                     std::int32_t v4, std::int32_t v5) {
  // record is 1-based, and at() throws on an index out of range. Example: slot 2, variant 1 gives
  // base 24, so values 27 to 29 are set.
  auto& v = values.at(static_cast<std::size_t>(record - 1));
  const auto base = static_cast<std::size_t>((slot - 1) * 18 + variant * 6);
  v.at(base + 3) = v3;
  v.at(base + 4) = v4;
  v.at(base + 5) = v5;
  return *this;
}

WalkAnimBuilder::Group& WalkAnimBuilder::group(std::string name) {
  groups.push_back(Group{std::move(name), {}, std::nullopt, 0});
  // The returned reference is invalidated when a later group() call reallocates the vector.
  return groups.back();
}

std::uint32_t WalkAnimBuilder::group_offset(std::size_t i) const {
  std::size_t at = kHeaderSize;
  for (std::size_t g = 0; g < i; ++g) at += kGroupHeaderSize + groups[g].blocks.size() * kBlockSize;
  return static_cast<std::uint32_t>(at);
}

ByteVec WalkAnimBuilder::build() const {
  ByteWriter w;
  w.fixed(title, 128);
  w.i16(group_count.value_or(static_cast<std::int16_t>(groups.size()))).u16(0x5151);
  for (const auto& g : groups) {
    w.fixed(g.name, 128);
    w.i16(g.block_count.value_or(static_cast<std::int16_t>(g.blocks.size())));
    w.u32(0x61616161).u32(g.next);
    for (const auto& b : g.blocks) {
      w.fixed(b.name, 128);
      for (std::size_t r = 0; r < 8; ++r) {
        for (std::int32_t v : b.values[r]) w.i32(v);
        w.u16(b.tails[r][0]).u16(b.tails[r][1]);
      }
    }
  }
  return w.take();
}

}  // namespace tolvaran::testkit
