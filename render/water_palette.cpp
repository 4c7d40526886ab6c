/*
 * Writes one of four colour rows into five fixed palette entries, picking the row by phase modulo
 * 4 and the entry set by game. The palette holds 256 entries of three bytes each. Every byte
 * outside those fifteen stays as it was.
 */
#include "render/water_palette.h"

#include <array>

namespace tolvaran {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr std::array<std::array<Rgb, 5>, 4> kWater = {{
    {{{150, 190, 235}, {85, 115, 145}, {70, 100, 130}, {80, 110, 140}, {75, 105, 135}}},
    {{{145, 175, 215}, {70, 100, 130}, {75, 105, 135}, {85, 115, 145}, {80, 110, 140}}},
    {{{140, 160, 195}, {75, 105, 135}, {80, 110, 140}, {70, 100, 130}, {85, 115, 145}}},
    {{{145, 175, 215}, {80, 110, 140}, {85, 115, 145}, {75, 105, 135}, {70, 100, 130}}},
}};

constexpr std::array<std::uint8_t, 5> kFirstGameEntries = {202, 205, 207, 208, 210};
constexpr std::array<std::uint8_t, 5> kLaterGameEntries = {41, 42, 43, 44, 45};

}  // namespace

void cycle_water_palette(std::span<std::uint8_t, 768> colours, std::uint32_t phase, std::uint8_t game) {
  // Phase 6 gives row 2 and phase 7 gives row 3, so any 32-bit phase wraps without a range check.
  const auto& row = kWater[phase % 4];
  // Only game 0 uses the first set; every other value, however large, takes entries 41..45.
  const auto& entries = game == 0 ? kFirstGameEntries : kLaterGameEntries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) colours[std::size_t{entries[i]} * 3 + k] = row[i][k];
  }
}

}  // namespace tolvaran
