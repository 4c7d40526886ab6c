/*
 * Builds a synthetic palette file: a 15-byte name, 256 four-byte colour entries, then each remap
 * table of 256 bytes in the order remap() added them.
 */
#include "testkit/palette_builder.h"

namespace tolvaran::testkit {

std::array<std::uint8_t, 768> PaletteBuilder::default_rgb() {
  std::array<std::uint8_t, 768> rgb{};
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(i);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  return rgb;
}

std::array<std::uint8_t, 256> PaletteBuilder::half_table() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i / 2);
  return t;
}

PaletteBuilder& PaletteBuilder::remap(std::array<std::uint8_t, 256> table) {
  remaps.push_back(table);
  return *this;
}

ByteVec PaletteBuilder::build() const {
  ByteWriter w;
  w.fixed(name, 15);
  // Entries are written blue, green, red, then a zero byte, so default colour 10, which is (10,
  // 245, 5), becomes the bytes 5, 245, 10, 0.
  for (int i = 0; i < 256; ++i) w.u8(rgb[3 * i + 2]).u8(rgb[3 * i + 1]).u8(rgb[3 * i]).u8(0);
  for (const auto& t : remaps) w.bytes(t);
  return w.take();
}

}  // namespace tolvaran::testkit
