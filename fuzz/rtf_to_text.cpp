/*
 * Converts any bytes from RTF to text, discarding the result.
 */
#include <cstddef>
#include <cstdint>

#include "formats/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)tolvaran::rtf_to_text(tolvaran::Bytes(data, size));
  return 0;
}
