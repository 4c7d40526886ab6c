/*
 * Checks that cycle_water_palette changes only its five entries. The palette is filled with a
 * known pattern, and any entry outside the set must come back unchanged.
 */
#include "render/water_palette.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

// Byte i is i*7 cut to eight bits, so a second call rebuilds exactly the bytes the palette started
// with.
std::array<std::uint8_t, 768> numbered() {
  std::array<std::uint8_t, 768> c;
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(i * 7);
  return c;
}

TEST(CycleWaterPalette, WritesOnlyTheWaterEntriesOfThePhase) {
  struct Case {
    std::uint32_t phase;
    std::uint8_t game;
    std::array<std::uint8_t, 5> entries;
    std::array<std::uint8_t, 3> first, last;  // colours 1 and 5 of the row
  } cases[] = {
      {6, 1, {41, 42, 43, 44, 45}, {140, 160, 195}, {85, 115, 145}},       // row 2
      {0, 0, {202, 205, 207, 208, 210}, {150, 190, 235}, {75, 105, 135}},  // row 0
      {7, 2, {41, 42, 43, 44, 45}, {145, 175, 215}, {70, 100, 130}},       // row 3
      {0xffffffffu, 200, {41, 42, 43, 44, 45}, {145, 175, 215}, {70, 100, 130}},
  };
  // The last case covers the wrap: 0xffffffff mod 4 is 3, and game 200 is not 0, so it uses
  // entries 41..45 with row 3.
  for (const auto& c : cases) {
    auto colours = numbered();
    cycle_water_palette(colours, c.phase, c.game);
    const auto before = numbered();
    // Only the first and last of the five entries are compared with the row; the three middle ones
    // are not checked.
    for (std::size_t entry = 0; entry < 256; ++entry) {
      const auto* it = std::find(c.entries.begin(), c.entries.end(), entry);
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint8_t got = colours[entry * 3 + k];
        if (it == c.entries.end()) {
          ASSERT_EQ(got, before[entry * 3 + k]) << "entry " << entry;
        } else if (it == c.entries.begin()) {
          EXPECT_EQ(got, c.first[k]) << "phase " << c.phase;
        } else if (it == c.entries.end() - 1) {
          EXPECT_EQ(got, c.last[k]) << "phase " << c.phase;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tolvaran
