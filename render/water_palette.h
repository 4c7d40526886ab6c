#pragma once

#include <cstdint>
#include <span>

namespace tolvaran {

// Writes the five water colours of phase (phase mod 4) into the palette
// entries that carry water: 202, 205, 207, 208, 210 in the first game
// (game 0, also for an unknown game), 41..45 in the others. `colours` holds
// red, green, blue per entry; nothing else changes.
void cycle_water_palette(std::span<std::uint8_t, 768> colours, std::uint32_t phase, std::uint8_t game);

}  // namespace tolvaran
