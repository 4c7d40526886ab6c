#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/exe_resources.h"

namespace tolvaran {

// A mouse cursor as a colour image: red, green, blue, alpha per pixel, rows
// from the top.
struct CursorImage {
  std::vector<std::uint8_t> rgba;
  std::uint16_t hotspot_x = 0, hotspot_y = 0;
  std::uint32_t width = 0, height = 0;

  bool operator==(const CursorImage&) const = default;
};

// The colour table of a cursor resource (hotspot, then a bitmap header) as
// red, green, blue triples: the entries a 1-bit image can use, at most two,
// an entry beyond the data reading as black. Empty for data shorter than the
// header.
std::vector<std::array<std::uint8_t, 3>> pe_cursor_palette(Bytes cursor);

// The largest cursor image read, in pixels per side.
inline constexpr std::int32_t kMaxCursorSide = 256;

// Turns a 1-bit cursor resource into an image: the colour mask picks a table
// entry where the transparency mask is clear; where it is set, a clear colour
// bit is transparent and a set one opaque black. Nothing for another bit
// count, a negative size, a side over kMaxCursorSide, or masks that do not lie inside the data.
std::optional<CursorImage> cursor_image_read(Bytes cursor);

// The cursor of the first cursor group named `name` (ASCII letter case
// ignored): the cursor resource that the group's first entry names.
std::optional<CursorImage> pe_cursor(const ExeResources& resources, std::string_view name);

}  // namespace tolvaran
