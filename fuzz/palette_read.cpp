/*
 * Reads any bytes as a palette, formatting the error when reading fails.
 */
#include <cstddef>
#include <cstdint>

#include "formats/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pal = tolvaran::palette_read(tolvaran::Bytes(data, size));
  if (!pal) (void)pal.error().text();
  return 0;
}
