#include <cstddef>
#include <cstdint>

#include "formats/hlp.h"

// The first two bytes give the output limit; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint64_t limit = static_cast<std::uint64_t>(data[0] | (data[1] << 8)) * 4;
  auto out = tolvaran::hlp_lz77_decompress(tolvaran::Bytes(data + 2, size - 2), limit);
  if (out.size() > limit + 17) __builtin_trap();
  return 0;
}
