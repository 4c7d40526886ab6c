#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/editor_scenario.h"
#include "formats/scenario.h"
#include "formats/unit_types.h"

// Reads any bytes as a scenario; whatever reads must also save as an editor
// file that reads back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto sc = tolvaran::scenario_read(tolvaran::Bytes(data, size));
  if (!sc) {
    (void)sc.error().text();
    return 0;
  }
  for (const auto& u : sc->units) (void)tolvaran::unit_type_of_record(u);
  auto bytes = tolvaran::scenario_write(*sc);
  auto back = tolvaran::scenario_read(bytes);
  if (!back || back->units.size() != sc->units.size()) std::abort();
  return 0;
}
