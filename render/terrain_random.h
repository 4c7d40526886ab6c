#pragma once

#include <cstdint>

namespace tolvaran {

// The drawing generators of the terrain painters and decorations. The
// renderer keeps none between calls: each drawing starts one from its seed,
// and the order of its draws is part of the picture.

// 32-bit generator of the first game's terrain and decorations.
struct ShortRandom {
  std::uint32_t state = 0;

  void step() { state = state * 22695477u + 1u; }
  // The top half of the state (the draw without its 15-bit mask).
  std::uint32_t high() const { return state >> 16; }
  std::uint32_t draw() const { return high() & 0x7fff; }
  std::uint32_t next() {
    step();
    return draw();
  }
};

// 64-bit generator of the second and third games' terrain and decorations.
struct LongRandom {
  std::uint64_t state = 0;

  void step() { state = state * 0x15A400004E35ull + 1u; }
  // The top half of the state (the draw without its 31-bit mask).
  std::uint64_t high() const { return state >> 32; }
  std::uint64_t draw() const { return high() & 0x7fffffff; }
  std::uint64_t next() {
    step();
    return draw();
  }
};

}  // namespace tolvaran
