#include "formats/walk_anim.h"

#include <algorithm>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

constexpr std::uint64_t kNameSize = 128;
constexpr std::uint64_t kBlockSize = kNameSize + 8 * 724;

FormatResult<std::string> read_name(ByteReader& r) { return fixed_name_read(r, kNameSize); }

FormatResult<WalkAnimRecord> read_record(ByteReader& r) {
  WalkAnimRecord rec;
  for (auto& v : rec.values) {
    // Two 16-bit halves, low first: each half is checked on its own.
    TOLVARAN_TRY(std::uint16_t low, r.u16());
    TOLVARAN_TRY(std::uint16_t high, r.u16());
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
  }
  TOLVARAN_TRY(rec.tail_1, r.u16());
  TOLVARAN_TRY(rec.tail_2, r.u16());
  return rec;
}

FormatResult<WalkAnimBlock> read_block(ByteReader& r) {
  WalkAnimBlock block;
  TOLVARAN_TRY(block.name, read_name(r));
  for (auto& rec : block.records) {
    TOLVARAN_TRY(rec, read_record(r));
  }
  return block;
}

}  // namespace

FormatResult<WalkAnimLibrary> walk_anim_read(Bytes data, std::uint64_t max_blocks) {
  ByteReader r(data, kNameSize);  // the title is not read
  TOLVARAN_TRY(std::int16_t group_count, r.i16());
  TOLVARAN_CHECK(r.skip(2));
  WalkAnimLibrary lib;
  std::map<std::uint64_t, std::uint64_t> block_at;  // file offset -> index in lib.blocks
  std::uint64_t blocks_read = 0;
  for (std::int32_t g = 0; g < group_count; ++g) {
    WalkAnimGroup group;
    TOLVARAN_TRY(group.name, read_name(r));
    const std::uint64_t count_at = r.pos();
    TOLVARAN_TRY(std::int16_t block_count, r.i16());
    TOLVARAN_CHECK(r.skip(4));
    TOLVARAN_TRY(std::uint32_t next, r.u32());
    // Groups may be read again through offsets that point back; bound the
    // total work so such a file cannot loop for long.
    const std::uint64_t blocks = block_count > 0 ? static_cast<std::uint64_t>(block_count) : 0;
    if (blocks_read + blocks > max_blocks) {
      return fail_invalid(count_at, fmt::format("walk animation has more than {} blocks", max_blocks));
    }
    blocks_read += blocks;
    for (std::uint64_t k = 0; k < blocks; ++k) {
      const std::uint64_t at = r.pos();
      if (auto seen = block_at.find(at); seen != block_at.end()) {
        // Read before: the same bytes give the same block.
        group.blocks.push_back(seen->second);
        r.seek(at + kBlockSize);
        continue;
      }
      TOLVARAN_TRY(WalkAnimBlock block, read_block(r));
      // Blocks that do not overlap fit in the file; more block bytes than the
      // file holds means offsets that point into the middle of blocks.
      if ((lib.blocks.size() + 1) * kBlockSize > data.size()) {
        return fail_invalid(at, "walk animation blocks overlap");
      }
      block_at.emplace(at, lib.blocks.size());
      group.blocks.push_back(lib.blocks.size());
      lib.blocks.push_back(std::move(block));
    }
    lib.groups.push_back(std::move(group));
    if (next != 0) r.seek(next);
  }
  return lib;
}

const WalkAnimGroup* walk_anim_group(const WalkAnimLibrary& library, std::string_view name) {
  for (const auto& g : library.groups) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

const WalkAnimBlock* walk_anim_block(const WalkAnimLibrary& library, const WalkAnimGroup& group,
                                     std::uint64_t i) {
  if (i >= group.blocks.size() || group.blocks[i] >= library.blocks.size()) return nullptr;
  return &library.blocks[group.blocks[i]];
}

std::optional<std::int32_t> walk_anim_pick(const WalkAnimLibrary& library, const WalkAnimGroup& group,
                                           int record, int slot, int variant) {
  if (group.blocks.empty() || record < 1 || slot < 1 || slot > 10 || variant < 0 || variant > 2)
    return std::nullopt;
  const auto r = static_cast<std::size_t>(record - 1);
  const auto base = static_cast<std::size_t>((slot - 1) * 18 + variant * 6);
  std::optional<std::int32_t> best;
  for (std::uint64_t i = 0; i < group.blocks.size(); ++i) {
    const WalkAnimBlock* block = walk_anim_block(library, group, i);
    if (!block || r >= block->records.size()) continue;
    const auto& v = block->records[r].values;
    const std::int64_t sum = std::int64_t{v[base + 3]} + v[base + 4] + v[base + 5];
    const auto s = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (s > 0 && (!best || s > *best)) best = s;
  }
  return best;
}

}  // namespace tolvaran
