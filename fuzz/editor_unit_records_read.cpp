/*
 * Reads the input as editor unit records; on failure it only formats the error text, and otherwise
 * looks up each record's unit type.
 */
#include <cstddef>
#include <cstdint>

#include "formats/editor_scenario.h"
#include "formats/unit_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto units = tolvaran::editor_unit_records_read(tolvaran::Bytes(data, size));
  if (!units) {
    (void)units.error().text();
    return 0;
  }
  for (const auto& u : *units) (void)tolvaran::unit_type_of_record(u);
  return 0;
}
