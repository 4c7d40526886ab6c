#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A resource type or name as the builder stores it: an id, or UTF-16 code
// units (which may hold unpaired surrogates).
using PeName = std::variant<std::uint16_t, std::u16string>;

struct PeResourceEntry {
  PeName type;
  PeName name;
  std::uint16_t language = 0x409;
  ByteVec data;
  // The data entry's address; default the address where the builder puts
  // the data inside the resource section.
  std::optional<std::uint32_t> data_address;
};

// Bytes placed in the data section at a virtual address (image base included).
struct PeDataBytes {
  std::uint32_t address = 0;
  ByteVec bytes;
};

// A synthetic 32-bit Windows executable: DOS header (PE header offset at 60),
// "PE" signature, file header, optional header with the image base and the
// resource data directory, and a section table with a data section at
// kDataAddress and a resource section after it, holding a three-level
// resource tree (type, name, language) in the order the resources were added,
// named entries before id entries in each directory.
struct PeBuilder {
  static constexpr std::uint32_t kPeOffset = 0x80;
  static constexpr std::uint32_t kDataAddress = 0x1000;  // relative to the image base
  static constexpr std::uint32_t kHeadersSize = 0x400;   // file offset of the data section

  std::uint32_t image_base = 0x400000;
  std::vector<PeResourceEntry> resources;
  std::vector<PeDataBytes> data;
  // Without a resource section, the resource directory's address is 0 and no
  // section holds it.
  bool resource_section = true;
  // Replaces the resource tree with these bytes (offsets relative to the
  // section's start, which lies at resource_address()).
  std::optional<ByteVec> raw_resource_section;

  PeBuilder& add(PeName type, PeName name, ByteVec bytes, std::uint16_t language = 0x409);
  // Zero-terminated 8-bit text at a virtual address (at or after image base +
  // kDataAddress).
  PeBuilder& text_at(std::uint32_t address, const std::string& text);

  ByteVec build() const;
  // Address of the resource section relative to the image base, and its file
  // offset, as build() lays them out.
  std::uint32_t resource_address() const;
  std::uint32_t resource_file_offset() const;

 private:
  std::uint32_t data_raw_size() const;
};

}  // namespace tolvaran::testkit
