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

// The timings of one figure-art class ("Foot", "Mounted", ...).
struct WalkAnimGroup {
  std::string name;
  std::vector<WalkAnimBlock> blocks;

  bool operator==(const WalkAnimGroup&) const = default;
};

// The walk-animation library (WALKANIM.EIF; not an image library).
struct WalkAnimLibrary {
  std::vector<WalkAnimGroup> groups;

  bool operator==(const WalkAnimLibrary&) const = default;
};

// The most blocks a file may make the reader parse, counting groups that are
// read again through a next-group offset pointing back.
inline constexpr std::uint64_t kWalkAnimMaxBlocks = 65536;

// Parses WALKANIM.EIF. The group count of the header bounds the groups read;
// each group's next-group offset (0: right after its blocks) says where the
// next one starts. Bytes after the last group are not looked at. A file whose
// groups would parse more than `max_blocks` blocks in all is refused.
FormatResult<WalkAnimLibrary> walk_anim_read(Bytes data, std::uint64_t max_blocks = kWalkAnimMaxBlocks);

// The first group named exactly `name`, or null.
const WalkAnimGroup* walk_anim_group(const WalkAnimLibrary& library, std::string_view name);

// The walk length for facing `record` (1..8), step direction `slot` (1..10)
// and slope `variant` (0..2): over all blocks, the largest sum of values 3, 4
// and 5 that is above 0 (sums saturate to the 32-bit range). None when the
// arguments are out of range, the group has no blocks or no sum is above 0.
std::optional<std::int32_t> walk_anim_pick(const WalkAnimGroup& group, int record, int slot, int variant);

}  // namespace tolvaran
