#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "formats/map.h"
#include "render/render_error.h"

namespace tolvaran {

// What the geometry knows of one zoom level's picture.
struct BattlefieldView {
  std::uint64_t map_width = 0;   // map columns
  std::uint64_t map_height = 0;  // map rows
  std::uint8_t zoom = 0;         // 0 full, 1 half, 2 quarter size
  std::uint8_t turned = 0;       // 1: turned by 180 degrees

  bool operator==(const BattlefieldView&) const = default;
};

// Pixel constants of a zoom level.
struct ZoomConstants {
  std::int32_t cell_width;     // E: step between neighbouring hexes of a view column
  std::int32_t half_width;     // B: shift of even columns, centre offset, hit radius
  std::int32_t column_step;    // F: vertical step from one view column to the next
  std::int32_t cell_height;    // G
  std::int32_t centre_drop;    // A: hex centre below the top of its cell
  std::int32_t anchor_drop;    // A2: sprite anchor below the top of its cell
  std::int32_t top_margin;     // T: top of the cells of view column 0 at height 0
  std::int32_t rise;           // R: lift per height level
  std::int32_t scale_divisor;  // K: divisor of offsets given at full-size scale
  std::int32_t hit_radius_sq;  // B x B
  std::int32_t bottom_margin;  // HB: image height beyond the last view column
};

// The constants of zoom level 0, 1 or 2; a larger value is taken as 2.
const ZoomConstants& zoom_constants(std::uint8_t zoom);

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct MapHex {
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  bool operator==(const MapHex&) const = default;
};

// A position on the picture: p the view column (running down the image), q
// the position along it (growing to the right).
struct ViewHex {
  std::uint64_t p = 0;
  std::uint64_t q = 0;
  bool operator==(const ViewHex&) const = default;
};

// The view position of a map hex: normal view p = col, q = H - 1 - row;
// turned view p = W - 1 - col, q = row + (col mod 2). None off the map.
std::optional<ViewHex> map_to_view(const BattlefieldView& view, std::uint64_t col, std::uint64_t row);

// The map hex shown at a view position, none where no hex of the map lies
// (off the map, or the half-hex gap at the end of an odd column).
std::optional<MapHex> view_to_map(const BattlefieldView& view, std::uint64_t p, std::uint64_t q);

// Whether view column p shows an even map column. Every "even column" choice
// of the picture goes through here: even columns sit B pixels further right,
// and neighbours are stepped by the even-column table. In the turned view of
// a map with an even number of columns, view column p shows a map column of
// the opposite parity.
bool view_column_is_even(const BattlefieldView& view, std::uint64_t p);

// The centre of a hex on the image of the view's zoom level. `terrain` is the
// map's height byte per hex, row-major (index row x map width + col). None for
// a hex off the map, terrain too short for it, or a point beyond 32 bits.
std::optional<PixelPoint> hex_to_pixel(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                                       std::uint64_t col, std::uint64_t row);

// The sprite anchor of a hex plus (dx, dy) given at full-size scale (divided
// by K, truncating toward zero). None as for hex_to_pixel.
std::optional<PixelPoint> hex_to_screen(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                                        std::uint64_t col, std::uint64_t row, std::int32_t dx,
                                        std::int32_t dy);

// The hex whose centre is nearest to (px, py), the first such in column-major
// search order, when it lies within the hit radius (the boundary counts as
// inside); none otherwise.
std::optional<MapHex> pixel_to_hex(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                                   std::int32_t px, std::int32_t py);

// The projections above on a battle map: its terrain gives the heights. A
// map whose size is not the view's is refused (none), so that the heights
// read are those of the hexes the view places.
std::optional<PixelPoint> hex_to_pixel(const BattleMap& map, const BattlefieldView& view, std::uint64_t col,
                                       std::uint64_t row);
std::optional<PixelPoint> hex_to_screen(const BattleMap& map, const BattlefieldView& view, std::uint64_t col,
                                        std::uint64_t row, std::int32_t dx, std::int32_t dy);
std::optional<MapHex> pixel_to_hex(const BattleMap& map, const BattlefieldView& view, std::int32_t px,
                                   std::int32_t py);

// The neighbour of a view position in a screen direction code: 2 up-right,
// 3 right, 4 down-right, 6 down-left, 7 left, 8 up-left. None for any other
// code and when the neighbour lies outside 0 <= p < map width,
// 0 <= q < map height.
std::optional<ViewHex> hex_neighbour_bounded(const BattlefieldView& view, std::uint64_t p, std::uint64_t q,
                                             std::uint8_t direction);

// The screen direction n sixths of a turn clockwise from `direction` on the
// ring 2, 3, 4, 6, 7, 8 (codes outside the ring count as 2).
std::uint8_t rotate_hex_direction(std::uint8_t direction, std::int32_t n);

struct ImageSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool operator==(const ImageSize&) const = default;
};

// The size of the battlefield image of a view: (H + 1) x E + B wide and
// (W - 1) x F + HB high; 0 x 0 for a map without columns or rows. Sizes that
// overflow or exceed the canvas limit are refused.
RenderResult<ImageSize> battlefield_image_size(const BattlefieldView& view);

// A float truncated toward zero into i32: NaN gives 0, values beyond the
// range (infinities included) give the nearest limit. The one conversion of
// a float to an integer wherever a result must saturate.
std::int32_t saturating_i32(double value);
// The same into u64: NaN and values below zero give 0, values beyond the
// range the largest u64.
std::uint64_t saturating_u64(double value);

// The point a fraction of the way from a to b: per axis, a plus the integer
// part of (b - a) x fraction computed in single precision (saturating_i32),
// kept within 32 bits.
PixelPoint point_between(PixelPoint a, PixelPoint b, float fraction);

}  // namespace tolvaran
