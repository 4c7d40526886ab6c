/*
 * Converts between battle-map hexes, their positions on the picture (ViewHex) and pixels, for a
 * normal or 180-degree-turned view at three zoom levels. map_to_view and view_to_map swap map and
 * view positions. hex_to_pixel and hex_to_screen run locate, then cell_point, then narrow. locate
 * checks a hex and reads its terrain height, cell_point computes a 64-bit point, and narrow brings
 * it into 32 bits. pixel_to_hex inverts this by testing, column by column, only the few centres
 * near the pixel. The BattleMap overloads check the map size against the view before using its
 * terrain.
 */
#include "render/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "render/canvas.h"

namespace tolvaran {
namespace {

// One row per zoom level 0, 1, 2, in ZoomConstants field order. In each row half_width is half of
// cell_width and hit_radius_sq is half_width squared (65 x 65 = 4225). pixel_to_hex relies on
// both.
constexpr std::array<ZoomConstants, 3> kZoom = {{
    {130, 65, 48, 64, 32, 38, 212, 12, 1, 4225, 288},
    {66, 33, 24, 32, 16, 19, 106, 6, 2, 1089, 144},
    {34, 17, 12, 16, 8, 9, 53, 3, 4, 289, 72},
}};

// View positions beyond this cannot lie on a picture; keeping p and q below
// it keeps every product below in 64 bits.
constexpr std::uint64_t kMaxViewCoordinate = std::uint64_t{1} << 32;

struct WidePoint {
  std::int64_t x;
  std::int64_t y;
};

// Centre (or anchor, with `drop` = A2) of a hex known to lie on the map, in
// 64-bit arithmetic. `view_hex` has p and q below kMaxViewCoordinate.
WidePoint cell_point(const ZoomConstants& z, const BattlefieldView& view, ViewHex v, std::uint8_t height,
                     std::int32_t drop) {
  const auto p = static_cast<std::int64_t>(v.p);
  const auto q = static_cast<std::int64_t>(v.q);
  // The shift follows the shown map column's parity, not p's. So in the turned view of a 10-wide
  // map, view column 0 shows map column 9 and gets no shift.
  const std::int64_t shift = view_column_is_even(view, v.p) ? z.half_width : 0;
  // Example at zoom 0, normal 10 x 10 view, hex (0, 0): v = (0, 9) and shift is 65. So x = 9 x 130
  // + 65 + 65 = 1300 and y = 0 x 48 + 212 + 32 = 244. Each height level moves the point R pixels
  // up.
  return {q * z.cell_width + z.half_width + shift,
          p * z.column_step + z.top_margin + drop - std::int64_t{height} * z.rise};
}

// The checked entry of both projections: the hex's view position and height.
struct Located {
  ViewHex v;
  std::uint8_t height;
};

// Fails when the hex is off the view's map, when its view position exceeds cell_point's bound, or
// when terrain has no byte at row x width + col. Otherwise the height is that byte.
std::optional<Located> locate(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                              std::uint64_t col, std::uint64_t row) {
  auto v = map_to_view(view, col, row);
  if (!v || v->p >= kMaxViewCoordinate || v->q >= kMaxViewCoordinate) return std::nullopt;
  // col < width and row < height here; width <= 2^32 is implied by p's bound.
  std::uint64_t index = 0;
  // Overflow-checked, so a huge view width with short terrain fails instead of wrapping to an
  // in-range index.
  if (__builtin_mul_overflow(row, view.map_width, &index) || __builtin_add_overflow(index, col, &index) ||
      index >= terrain.size()) {
    return std::nullopt;
  }
  return Located{*v, terrain[index]};
}

std::optional<PixelPoint> narrow(WidePoint w) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  // A point outside the i32 range gives none rather than a truncated, wrapped pixel.
  if (w.x < lo || w.x > hi || w.y < lo || w.y > hi) return std::nullopt;
  return PixelPoint{static_cast<std::int32_t>(w.x), static_cast<std::int32_t>(w.y)};
}

}  // namespace

// Returns a reference into the static table, so it stays valid for the whole program.
const ZoomConstants& zoom_constants(std::uint8_t zoom) { return kZoom[std::min<std::uint8_t>(zoom, 2)]; }

std::optional<ViewHex> map_to_view(const BattlefieldView& view, std::uint64_t col, std::uint64_t row) {
  if (col >= view.map_width || row >= view.map_height) return std::nullopt;
  // Turning reverses the column order but keeps rows in order. An odd map column also moves one
  // step along q, so its q runs from 1 to H. Example with W = 10: hex (1, 0) goes to p = 8, q = 1.
  if (view.turned) return ViewHex{view.map_width - 1 - col, row + (col & 1)};
  return ViewHex{col, view.map_height - 1 - row};
}

std::optional<MapHex> view_to_map(const BattlefieldView& view, std::uint64_t p, std::uint64_t q) {
  if (p >= view.map_width) return std::nullopt;
  if (view.turned) {
    const std::uint64_t col = view.map_width - 1 - p;
    const std::uint64_t odd = col & 1;
    // The test q < odd guards the unsigned subtraction. The test q - odd >= H rejects positions
    // past the column's last hex.
    if (q < odd || q - odd >= view.map_height) return std::nullopt;
    return MapHex{col, q - odd};
  }
  if (q >= view.map_height) return std::nullopt;
  return MapHex{p, view.map_height - 1 - q};
}

bool view_column_is_even(const BattlefieldView& view, std::uint64_t p) {
  // The map column shown is p (normal view) or W - 1 - p (turned view).
  const std::uint64_t col = view.turned ? (view.map_width - 1 - p) : p;
  return (col & 1) == 0;
}

std::optional<PixelPoint> hex_to_pixel(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                                       std::uint64_t col, std::uint64_t row) {
  const auto at = locate(terrain, view, col, row);
  if (!at) return std::nullopt;
  const ZoomConstants& z = zoom_constants(view.zoom);
  return narrow(cell_point(z, view, at->v, at->height, z.centre_drop));
}

std::optional<PixelPoint> hex_to_screen(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                                        std::uint64_t col, std::uint64_t row, std::int32_t dx,
                                        std::int32_t dy) {
  const auto at = locate(terrain, view, col, row);
  if (!at) return std::nullopt;
  const ZoomConstants& z = zoom_constants(view.zoom);
  WidePoint w = cell_point(z, view, at->v, at->height, z.anchor_drop);
  // Integer division truncates toward zero: -7 / 2 is -3.
  w.x += std::int64_t{dx} / z.scale_divisor;
  w.y += std::int64_t{dy} / z.scale_divisor;
  return narrow(w);
}

std::optional<MapHex> pixel_to_hex(std::span<const std::uint8_t> terrain, const BattlefieldView& view,
                                   std::int32_t px, std::int32_t py) {
  // Terrain must hold at least width x height bytes; the product is overflow-checked.
  if (view.map_width == 0 || view.map_height == 0) return std::nullopt;
  std::uint64_t cells = 0;
  if (__builtin_mul_overflow(view.map_width, view.map_height, &cells) || cells > terrain.size()) {
    return std::nullopt;
  }
  const ZoomConstants& z = zoom_constants(view.zoom);
  // Differences are clamped so their squares cannot overflow; a clamped
  // distance is far beyond any hit radius.
  constexpr std::int64_t kClamp = std::int64_t{1} << 30;
  // Only a centre within the hit radius counts, so only one at most half a
  // cell away across: at most two positions of each view column. They are
  // searched in column-major order, so the nearest of them wins as it would
  // in a search of every hex.
  const std::int64_t b = z.half_width, e = z.cell_width;
  // Rounds toward negative infinity, unlike /: floor_div(-7, 2) is -4, not -3.
  const auto floor_div = [](std::int64_t a, std::int64_t d) { return a / d - (a % d < 0 ? 1 : 0); };
  std::optional<MapHex> best;
  std::int64_t best_distance = 0;
  for (std::uint64_t col = 0; col < view.map_width; ++col) {
    const std::uint64_t p = view.turned ? view.map_width - 1 - col : col;
    const std::int64_t shift = view_column_is_even(view, p) ? b : 0;
    // A centre lies at x = q E + B + shift; |x - px| <= B.
    const std::int64_t q_first = -floor_div(-(std::int64_t{px} - 2 * b - shift), e);
    const std::int64_t q_last = floor_div(std::int64_t{px} - shift, e);
    std::array<std::uint64_t, 4> rows{};
    std::size_t count = 0;
    // Negative q are skipped. Heights move centres only vertically, so a centre outside this x
    // window is more than B away and can never be a hit.
    for (std::int64_t q = std::max<std::int64_t>(q_first, 0); q <= q_last && count < rows.size(); ++q) {
      const auto hex = view_to_map(view, p, static_cast<std::uint64_t>(q));
      if (hex && hex->col == col) rows[count++] = hex->row;
    }
    // Rows are sorted ascending. With the strict comparison below, a tie then goes to the lower
    // column and, within it, the lower row, just as in a row-by-row search of every hex.
    std::sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t row = rows[i];
      const auto at = locate(terrain, view, col, row);
      if (!at) continue;
      const WidePoint c = cell_point(z, view, at->v, at->height, z.centre_drop);
      const std::int64_t dx = std::clamp(c.x - px, -kClamp, kClamp);
      const std::int64_t dy = std::clamp(c.y - py, -kClamp, kClamp);
      // With each difference at most 2^30, the sum is at most 2^61.
      const std::int64_t d = dx * dx + dy * dy;
      if (!best || d < best_distance) {
        best = MapHex{col, row};
        best_distance = d;
      }
    }
  }
  // A centre exactly B away still counts; e.g. at zoom 0 a distance of 65 gives 4225 <= 4225.
  if (best && best_distance <= z.hit_radius_sq) return best;
  return std::nullopt;
}

namespace {

bool map_matches_view(const BattleMap& map, const BattlefieldView& view) {
  return map.width == view.map_width && map.height == view.map_height;
}

}  // namespace

std::optional<PixelPoint> hex_to_pixel(const BattleMap& map, const BattlefieldView& view, std::uint64_t col,
                                       std::uint64_t row) {
  if (!map_matches_view(map, view)) return std::nullopt;
  return hex_to_pixel(std::span<const std::uint8_t>(map.terrain), view, col, row);
}

std::optional<PixelPoint> hex_to_screen(const BattleMap& map, const BattlefieldView& view, std::uint64_t col,
                                        std::uint64_t row, std::int32_t dx, std::int32_t dy) {
  if (!map_matches_view(map, view)) return std::nullopt;
  return hex_to_screen(std::span<const std::uint8_t>(map.terrain), view, col, row, dx, dy);
}

std::optional<MapHex> pixel_to_hex(const BattleMap& map, const BattlefieldView& view, std::int32_t px,
                                   std::int32_t py) {
  if (!map_matches_view(map, view)) return std::nullopt;
  return pixel_to_hex(std::span<const std::uint8_t>(map.terrain), view, px, py);
}

std::optional<ViewHex> hex_neighbour_bounded(const BattlefieldView& view, std::uint64_t p, std::uint64_t q,
                                             std::uint8_t direction) {
  const bool even = view_column_is_even(view, p);
  // Steps (dp, dq) by code, for even and odd columns.
  std::int64_t dp = 0, dq = 0;
  switch (direction) {
    // Each code moves one view column (dp = -1 or 1) or one step along q. Even columns sit B
    // further right, so from them the q step across is one higher. Example: from odd p = 1, q = 0,
    // code 6 needs q - 1 and is refused.
    case 2: dp = -1, dq = even ? 1 : 0; break;
    case 3: dp = 0, dq = 1; break;
    case 4: dp = 1, dq = even ? 1 : 0; break;
    case 6: dp = 1, dq = even ? 0 : -1; break;
    case 7: dp = 0, dq = -1; break;
    case 8: dp = -1, dq = even ? 0 : -1; break;
    default: return std::nullopt;
  }
  // Checked before the unsigned additions below, which rely on wraparound to subtract one.
  if ((dp < 0 && p == 0) || (dq < 0 && q == 0)) return std::nullopt;
  const std::uint64_t np = p + static_cast<std::uint64_t>(dp);
  const std::uint64_t nq = q + static_cast<std::uint64_t>(dq);
  if (np >= view.map_width || nq >= view.map_height) return std::nullopt;
  return ViewHex{np, nq};
}

std::uint8_t rotate_hex_direction(std::uint8_t direction, std::int32_t n) {
  static constexpr std::array<std::uint8_t, 6> kRing = {2, 3, 4, 6, 7, 8};
  std::int64_t pos = 0;
  // A code not on the ring leaves pos at 0, so it rotates as code 2.
  for (std::int64_t i = 0; i < 6; ++i) {
    if (kRing[static_cast<std::size_t>(i)] == direction) pos = i;
  }
  // The sum is taken in 64 bits, so INT32_MIN cannot overflow. Adding 6 after % turns a negative
  // remainder non-negative. Example: code 3 (position 1) by -13 gives -12 % 6 = 0, which is code
  // 2.
  const std::int64_t k = ((pos + n) % 6 + 6) % 6;
  return kRing[static_cast<std::size_t>(k)];
}

RenderResult<ImageSize> battlefield_image_size(const BattlefieldView& view) {
  // Returning early here also keeps map_width - 1 below from wrapping.
  if (view.map_width == 0 || view.map_height == 0) return ImageSize{};
  const ZoomConstants& z = zoom_constants(view.zoom);
  std::uint64_t width = 0, height = 0, pixels = 0;
  // Example for a 10 x 8 map at zoom 0: width (8 + 1) x 130 + 65 = 1235, height (10 - 1) x 48 +
  // 288 = 720. A map height of 2^64 - 1 makes H + 1 wrap to 0, which the multiplication alone
  // would not report.
  const bool overflow =
      __builtin_mul_overflow(view.map_height + 1, static_cast<std::uint64_t>(z.cell_width), &width) ||
      view.map_height + 1 == 0 ||
      __builtin_add_overflow(width, static_cast<std::uint64_t>(z.half_width), &width) ||
      __builtin_mul_overflow(view.map_width - 1, static_cast<std::uint64_t>(z.column_step), &height) ||
      __builtin_add_overflow(height, static_cast<std::uint64_t>(z.bottom_margin), &height) ||
      __builtin_mul_overflow(width, height, &pixels);
  if (overflow || pixels > kMaxCanvasPixels) {
    return tl::unexpected(
        RenderError{fmt::format("battlefield image of a {} x {} map at zoom {} is too large", view.map_width,
                                view.map_height, view.zoom)});
  }
  return ImageSize{width, height};
}

std::int32_t saturating_i32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  // Both limits are exact in double. Comparing with <= and >= sends the infinities to the limits,
  // and any value in between truncates within range.
  if (value <= lo) return std::numeric_limits<std::int32_t>::min();
  if (value >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);  // truncates toward zero
}

std::uint64_t saturating_u64(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  // 2^64 is exactly representable; anything at or above it saturates.
  if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

PixelPoint point_between(PixelPoint a, PixelPoint b, float fraction) {
  const auto step = [fraction](std::int32_t from, std::int32_t to) {
    const auto d = static_cast<float>(std::int64_t{to} - from);
    // The step is truncated toward zero. So from 20 to 10 at fraction 0.25, the step -2.5 becomes
    // -2 and the result is 18.
    const std::int64_t v = std::int64_t{from} + saturating_i32(d * fraction);
    // from plus a step can pass 32 bits, e.g. INT32_MAX plus a positive step, so the 64-bit sum is
    // clamped.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  return PixelPoint{step(a.x, b.x), step(a.y, b.y)};
}

}  // namespace tolvaran
