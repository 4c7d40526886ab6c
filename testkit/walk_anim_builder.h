#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A synthetic walk-animation file.
struct WalkAnimBuilder {
  struct Block {
    std::string name = "block";
    std::array<std::array<std::int32_t, 180>, 8> values{};  // per record 1..8
    std::array<std::array<std::uint16_t, 2>, 8> tails{};

    // Sets values 3, 4 and 5 of one case (record 1..8, slot 1..10, variant 0..2).
    Block& walk(int record, int slot, int variant, std::int32_t v3, std::int32_t v4, std::int32_t v5);
  };
  struct Group {
    std::string name;
    std::vector<Block> blocks;
    std::optional<std::int16_t> block_count;  // stored count; default blocks.size()
    std::uint32_t next = 0;                   // next-group offset; 0: right after the blocks
  };

  std::string title = "WALKANIM";
  std::optional<std::int16_t> group_count;  // stored count; default groups.size()
  std::vector<Group> groups;

  static constexpr std::size_t kHeaderSize = 132;
  static constexpr std::size_t kGroupHeaderSize = 138;
  static constexpr std::size_t kBlockSize = 128 + 8 * 724;

  Group& group(std::string name);
  // File offset at which group i is written.
  std::uint32_t group_offset(std::size_t i) const;

  ByteVec build() const;
};

}  // namespace tolvaran::testkit
