/*
 * Writes a u16 version, the entry count minus one, a directory of names and sizes, then every data
 * block in entry order and the trailing bytes.
 */
#include "testkit/scenario_package_builder.h"

namespace tolvaran::testkit {

ScenarioPackageBuilder& ScenarioPackageBuilder::add(std::string_view name, ByteVec data) {
  entries.push_back(Entry{ByteVec(name.begin(), name.end()), std::move(data), std::nullopt});
  return *this;
}

ByteVec ScenarioPackageBuilder::build() const {
  ByteWriter w;
  // With no entries and no override, the count wraps to 0xFFFFFFFF.
  w.u16(version).u32(count_minus_one.value_or(static_cast<std::uint32_t>(entries.size() - 1)));
  for (const auto& e : entries) {
    w.u8(static_cast<std::uint8_t>(e.name_field.size())).bytes(e.name_field);
    w.u32(e.size.value_or(static_cast<std::uint32_t>(e.data.size())));
  }
  for (const auto& e : entries) w.bytes(e.data);
  w.bytes(trailing);
  return w.take();
}

}  // namespace tolvaran::testkit
