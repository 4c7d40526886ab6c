#include <cstddef>
#include <cstdint>

#include "formats/scenario_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pkg = tolvaran::scenario_package_read(tolvaran::Bytes(data, size));
  if (!pkg) {
    (void)pkg.error().text();
    return 0;
  }
  // Whatever reads must write again and read back the same (names aside, which
  // the writer may cut or which may hold characters beyond 8 bits: neither
  // happens for names that came from a package).
  auto bytes = tolvaran::scenario_package_write(pkg->entries);
  if (!bytes) __builtin_trap();
  auto again = tolvaran::scenario_package_read(*bytes);
  if (!again || *again != *pkg) __builtin_trap();
  return 0;
}
