/*
 * Reads any bytes as a help file, formatting the error when reading fails.
 */
#include <cstddef>
#include <cstdint>

#include "formats/hlp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto help = tolvaran::hlp_read(tolvaran::Bytes(data, size));
  if (!help) (void)help.error().text();
  return 0;
}
