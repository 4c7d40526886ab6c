#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// One file bundled in a scenario package: its file name and contents.
struct PackageEntry {
  std::string name;
  std::vector<std::uint8_t> data;

  bool operator==(const PackageEntry&) const = default;
};

// A scenario package (.psf): the files of one editor scenario in stored order
// (1 to 64 of them).
struct ScenarioPackage {
  std::vector<PackageEntry> entries;

  bool operator==(const ScenarioPackage&) const = default;
};

// An entry header as stored before the data blocks: the name and the size of
// the entry's data.
struct PackageEntryHeader {
  std::string name;
  std::uint32_t size = 0;
};

inline constexpr std::size_t kMaxPackageEntries = 64;

// Reads a package: u16 version 1, u32 entry count minus 1, the entry headers
// (u8 name length, name bytes cut at the first zero, u32 data size), then the
// data blocks in header order. Bytes after the last block are ignored.
FormatResult<ScenarioPackage> scenario_package_read(Bytes data);

// Cuts the data blocks of the given headers, one after another from the
// reader's position.
FormatResult<std::vector<PackageEntry>> scenario_package_entries_read(
    ByteReader& reader, const std::vector<PackageEntryHeader>& headers);

// Writes a package of the entries; names are stored as 8-bit text of at most
// 255 characters. Fewer than 1 or more than 64 entries, or an entry of 4 GiB
// or more, is refused, so every package written can be read back.
WriteResult<std::vector<std::uint8_t>> scenario_package_write(const std::vector<PackageEntry>& entries);

}  // namespace tolvaran
