#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A synthetic .PAL file. Colour i defaults to (i, 255 - i, i / 2).
struct PaletteBuilder {
  std::string name = "TESTPAL";  // padded with zeros to 15 bytes
  std::array<std::uint8_t, 768> rgb = default_rgb();
  std::vector<std::array<std::uint8_t, 256>> remaps;

  static std::array<std::uint8_t, 768> default_rgb();
  // Adds a remap table; the default maps index i to i / 2.
  PaletteBuilder& remap(std::array<std::uint8_t, 256> table = half_table());
  static std::array<std::uint8_t, 256> half_table();

  ByteVec build() const;
};

}  // namespace tolvaran::testkit
