#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A synthetic scenario package with raw control over each stored field.
struct ScenarioPackageBuilder {
  struct Entry {
    ByteVec name_field;  // stored as is, its length in the u8 before it
    ByteVec data;
    std::optional<std::uint32_t> size;  // stored size; default data.size()
  };

  std::uint16_t version = 1;
  std::optional<std::uint32_t> count_minus_one;  // default entries.size() - 1
  std::vector<Entry> entries;
  ByteVec trailing;  // bytes after the last data block

  // Adds an entry whose name field holds the bytes of `name`.
  ScenarioPackageBuilder& add(std::string_view name, ByteVec data);

  ByteVec build() const;
};

}  // namespace tolvaran::testkit
