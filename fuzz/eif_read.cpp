/*
 * Decodes the input two ways: the bytes after the first four as run-length rows, sized by 16-bit
 * values at offsets 0 and 2, and the whole input as an EIF library with every cel decoded. check
 * traps when a decoded pixel or effect count differs from width times height.
 */
#include <cstddef>
#include <cstdint>

#include "formats/eif.h"

namespace {

void check(const tolvaran::FormatResult<tolvaran::DecodedCel>& decoded) {
  if (!decoded) {
    (void)decoded.error().text();
    return;
  }
  if (decoded->pixels.size() != decoded->width * decoded->height ||
      decoded->effect.size() != decoded->pixels.size()) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tolvaran::Bytes bytes(data, size);
  // The run-length decoder on its own: the size from the first 4 bytes, rows after them.
  if (size >= 4) {
    check(tolvaran::eif_decode_rle(bytes.subspan(4), tolvaran::load_u16(bytes, 0),
                                   tolvaran::load_u16(bytes, 2)));
  }
  auto lib = tolvaran::eif_read(bytes);
  if (!lib) {
    (void)lib.error().text();
    return 0;
  }
  for (const auto& group : lib->groups) {
    for (const auto& cel : group.cels) check(tolvaran::eif_decode_cel(cel));
  }
  return 0;
}
