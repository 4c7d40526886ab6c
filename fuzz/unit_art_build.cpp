// An EIF library of arbitrary bytes turned into unit, rout-debris and flag art.
#include <cstddef>
#include <cstdint>

#include "formats/eif.h"
#include "render/unit_art.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvaran;
  auto lib = eif_read(Bytes(data, size));
  if (!lib) return 0;
  if (auto art = build_unit_art(*lib)) {
    // A standing_alt set of fewer than eight frames passes only when it equals standing.
    if (art->standing_alt.size() < 8 && art->standing_alt != art->standing) __builtin_trap();
    for (std::uint64_t n = 0; n <= 9; ++n) {
      (void)unit_art_cycle_length(*art, n);
      // The input size serves as the third argument; a frame may come back only for n in 1..8, so
      // n = 0 and n = 9 must give none.
      if (const SpriteFrame* f = art_frame_at(*art, n, size); f && (n < 1 || n > 8)) __builtin_trap();
    }
  }
  (void)rout_debris_art(*lib);
  if (auto flags = flag_art(*lib)) {
    for (const auto& list : flags->flags) {
      // Every flag list built from the library must hold at least one frame.
      if (list.empty()) __builtin_trap();
    }
  }
  return 0;
}
