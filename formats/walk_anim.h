#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// Walk timings of one facing direction: 10 step slots of 3 slope variants
// (0 level, 1 down, 2 up) of 6 values; values 3, 4 and 5 of a variant sum to
// its walk length.
struct WalkAnimRecord {
  std::array<std::int32_t, 180> values{};  // index (slot - 1) * 18 + variant * 6 + j
  std::uint16_t tail_1 = 0;
  std::uint16_t tail_2 = 0;

  bool operator==(const WalkAnimRecord&) const = default;
};

struct WalkAnimBlock {
  std::string name;
  std::array<WalkAnimRecord, 8> records{};  // facing directions 1..8

  bool operator==(const WalkAnimBlock&) const = default;
};

// The timings of one figure-art class ("Foot", "Mounted", ...). Its blocks
// are indexes into the library's block list, in file order.
struct WalkAnimGroup {
  std::string name;
  std::vector<std::uint64_t> blocks;

  bool operator==(const WalkAnimGroup&) const = default;
};

// The walk-animation library (WALKANIM.EIF; not an image library). A block is
// stored once however many groups read it: a group whose next-group offset
// points back to an earlier group refers to the blocks already read.
struct WalkAnimLibrary {
  std::vector<WalkAnimGroup> groups;
  std::vector<WalkAnimBlock> blocks;  // distinct blocks in the order first read

  bool operator==(const WalkAnimLibrary&) const = default;
};

// The most blocks a file may make the reader parse, counting groups that are
// read again through a next-group offset pointing back.
inline constexpr std::uint64_t kWalkAnimMaxBlocks = 65536;

// Parses WALKANIM.EIF. The group count of the header bounds the groups read;
// each group's next-group offset (0: right after its blocks) says where the
// next one starts. Bytes after the last group are not looked at. A file whose
// groups would refer to more than `max_blocks` blocks in all is refused, and
// so is one whose distinct blocks overlap in the file (they would take more
// bytes than the file has): the library never holds more block bytes than
// the file.
FormatResult<WalkAnimLibrary> walk_anim_read(Bytes data, std::uint64_t max_blocks = kWalkAnimMaxBlocks);

// The first group named exactly `name`, or null.
const WalkAnimGroup* walk_anim_group(const WalkAnimLibrary& library, std::string_view name);

// Block i (0-based, in group order) of a group of the library, or null when
// the group has fewer blocks or the index is not one of the library's.
const WalkAnimBlock* walk_anim_block(const WalkAnimLibrary& library, const WalkAnimGroup& group,
                                     std::uint64_t i);

// The walk length for facing `record` (1..8), step direction `slot` (1..10)
// and slope `variant` (0..2): over all blocks, the largest sum of values 3, 4
// and 5 that is above 0 (sums saturate to the 32-bit range). None when the
// arguments are out of range, the group has no blocks or no sum is above 0.
std::optional<std::int32_t> walk_anim_pick(const WalkAnimLibrary& library, const WalkAnimGroup& group,
                                           int record, int slot, int variant);

}  // namespace tolvaran
