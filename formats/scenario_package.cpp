/*
 * Reads and writes a scenario package: a u16 version, a u32 entry count minus one, every entry
 * header, then every data block in header order. scenario_package_read reads all headers first,
 * then passes the same ByteReader to scenario_package_entries_read, so the blocks are cut from
 * where the last header ended. scenario_package_write applies the reader's limits of 1 to 64
 * entries and 32-bit sizes.
 */
#include "formats/scenario_package.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "formats/byte_writer.h"
#include "formats/text.h"

namespace tolvaran {

namespace {
constexpr std::uint16_t kPackageVersion = 1;
// Offset of the count, just after the two-byte version; errors about the count report it.
constexpr std::uint64_t kCountOffset = 2;

std::string files_message(std::uint32_t count_minus_one) {
  // The count is shown as stored plus one in 32 bits, so 0xFFFFFFFF shows 0.
  return fmt::format("{} files", static_cast<std::uint32_t>(count_minus_one + 1u));
}
}  // namespace

FormatResult<ScenarioPackage> scenario_package_read(Bytes data) {
  ByteReader r(data);
  TOLVARAN_TRY(std::uint16_t version, r.u16());
  if (version != kPackageVersion) return fail_invalid(0, "not a scenario package");
  TOLVARAN_TRY(std::uint32_t count_minus_one, r.u32());
  // Rejecting counts above 63 also keeps the loop finite: with 0xFFFFFFFF, i <= count_minus_one
  // would always hold.
  if (count_minus_one > kMaxPackageEntries - 1)
    return fail_invalid(kCountOffset, files_message(count_minus_one));

  std::vector<PackageEntryHeader> headers;
  for (std::uint32_t i = 0; i <= count_minus_one; ++i) {
    TOLVARAN_TRY(std::uint8_t length, r.u8());
    TOLVARAN_TRY(Bytes name, r.bytes(length));
    PackageEntryHeader header;
    header.name = latin1_to_string_until_zero(name);
    TOLVARAN_TRY(header.size, r.u32());
    headers.push_back(std::move(header));
  }
  TOLVARAN_TRY(auto entries, scenario_package_entries_read(r, headers));
  return ScenarioPackage{std::move(entries)};
}

FormatResult<std::vector<PackageEntry>> scenario_package_entries_read(
    ByteReader& reader, const std::vector<PackageEntryHeader>& headers) {
  std::vector<PackageEntry> entries;
  for (const auto& header : headers) {
    TOLVARAN_TRY(Bytes block, reader.bytes(header.size));
    entries.push_back(PackageEntry{header.name, std::vector<std::uint8_t>(block.begin(), block.end())});
  }
  return entries;
}

WriteResult<std::vector<std::uint8_t>> scenario_package_write(const std::vector<PackageEntry>& entries) {
  if (entries.empty() || entries.size() > kMaxPackageEntries) {
    return fail_write(fmt::format("{} files", entries.size()));
  }
  ByteWriter w;
  // Non-empty here, so size() - 1 cannot wrap; four entries store 3.
  w.u16(kPackageVersion).u32(static_cast<std::uint32_t>(entries.size() - 1));
  for (const auto& entry : entries) {
    if (entry.data.size() > std::numeric_limits<std::uint32_t>::max()) {
      return fail_write(fmt::format("file {} is too large", entry.name));
    }
    // Cut to 255 so the length fits the u8 before it.
    auto name = string_to_latin1(entry.name, 255);
    w.u8(static_cast<std::uint8_t>(name.size()))
        .bytes(name)
        .u32(static_cast<std::uint32_t>(entry.data.size()));
  }
  // All blocks follow all headers, in header order, as scenario_package_entries_read expects.
  for (const auto& entry : entries) w.bytes(entry.data);
  return w.take();
}

}  // namespace tolvaran
