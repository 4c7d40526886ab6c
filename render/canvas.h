#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/render_error.h"

namespace tolvaran {

// An owned 8-bit palette-indexed image. As a blit source, index 0 is
// transparent and (in a shadow blit) 255 marks a shadow; in a destination
// both are ordinary colours.
struct Canvas {
  std::vector<std::uint8_t> pixels;  // row-major, width x height entries
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  bool operator==(const Canvas&) const = default;
};

// A rectangle of image pixels, x0 <= x < x1 and y0 <= y < y1; empty when
// either range is.
struct PixelBox {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const PixelBox&) const = default;
};

// Entry i is the index that a pixel of index i takes under a shadow.
using ShadowTable = std::array<std::uint8_t, 256>;

// The largest canvas the renderer creates, in pixels (1 GiB).
inline constexpr std::uint64_t kMaxCanvasPixels = std::uint64_t{1} << 30;

// A canvas with every pixel set to `fill`. A width or height of 0 gives a
// canvas without pixels; sizes beyond kMaxCanvasPixels are refused.
RenderResult<Canvas> canvas_new(std::uint64_t width, std::uint64_t height, std::uint8_t fill);

// True when the pixel count matches width x height. The drawing operations
// leave a canvas that breaks this untouched (and read nothing from one).
bool canvas_is_consistent(const Canvas& canvas);

// Draws `source` with its top-left corner at (x, y), clipped to the
// destination; source bytes 0 are not drawn.
void canvas_blit(Canvas& destination, const Canvas& source, std::int32_t x, std::int32_t y);

// As canvas_blit, except that a source byte 255 replaces the destination
// pixel d by shadow[d] instead of being drawn.
void canvas_blit_shadow(Canvas& destination, const Canvas& source, std::int32_t x, std::int32_t y,
                        const ShadowTable& shadow);

// Draws only the source columns first_column .. end_column - 1 (end clamped to
// the source width), each where a full canvas_blit at (x, y) would put it.
void canvas_blit_columns(Canvas& destination, const Canvas& source, std::int32_t x, std::int32_t y,
                         std::uint64_t first_column, std::uint64_t end_column);

// As canvas_blit_columns and canvas_blit_shadow, changing only the
// destination pixels inside `within`.
void canvas_blit_within(Canvas& destination, const Canvas& source, std::int64_t x, std::int64_t y,
                        std::uint64_t first_column, std::uint64_t end_column, const PixelBox& within);
void canvas_blit_shadow_within(Canvas& destination, const Canvas& source, std::int64_t x, std::int64_t y,
                               const ShadowTable& shadow, const PixelBox& within);

// A run of non-zero bytes in one row of an image.
struct OpaqueRun {
  std::uint64_t row = 0;
  std::uint64_t column = 0;
  std::uint64_t length = 0;

  bool operator==(const OpaqueRun&) const = default;
};

// The runs of non-zero bytes of an image, row by row, left to right: for an
// image that is mostly transparent (an outline) and drawn many times.
std::vector<OpaqueRun> canvas_opaque_runs(const Canvas& source);

// Draws as canvas_blit, touching only the given runs of `source` (those of
// canvas_opaque_runs; runs outside the source are skipped).
void canvas_blit_runs(Canvas& destination, const Canvas& source, std::span<const OpaqueRun> runs,
                      std::int32_t x, std::int32_t y);

// Sets every pixel of the canvas inside `box` to `colour`; the box may reach
// beyond the canvas. An inconsistent canvas is left alone.
void canvas_fill_box(Canvas& canvas, const PixelBox& box, std::uint8_t colour);

// Overwrites every destination pixel with the tile pattern anchored at
// (origin_x, origin_y); tile byte 0 is copied too. An empty tile changes
// nothing.
void canvas_fill_tiled(Canvas& destination, const Canvas& tile, std::int32_t origin_x, std::int32_t origin_y);
// As canvas_fill_tiled, overwriting only the pixels inside `within`.
void canvas_fill_tiled_within(Canvas& destination, const Canvas& tile, std::int64_t origin_x, std::int64_t origin_y,
                              const PixelBox& within);

}  // namespace tolvaran
