/*
 * Reads arbitrary bytes as a walk-animation library and formats any error text. For up to eight
 * groups it tries every record 0..9, slot 0..11 and variant -1..3, trapping when a pick gives a
 * value that is not above zero.
 */
#include <cstddef>
#include <cstdint>

#include "formats/walk_anim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lib = tolvaran::walk_anim_read(tolvaran::Bytes(data, size));
  if (!lib) {
    (void)lib.error().text();
    return 0;
  }
  // Picks over the first groups (a file may repeat one group thousands of times).
  for (std::size_t g = 0; g < lib->groups.size() && g < 8; ++g) {
    const auto& group = lib->groups[g];
    for (int record = 0; record <= 9; ++record) {
      for (int slot = 0; slot <= 11; ++slot) {
        for (int variant = -1; variant <= 3; ++variant) {
          auto v = tolvaran::walk_anim_pick(*lib, group, record, slot, variant);
          if (v && *v <= 0) __builtin_trap();
        }
      }
    }
  }
  return 0;
}
