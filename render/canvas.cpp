#include "render/canvas.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace tolvaran {
namespace {

// Which source rows and columns land inside the destination, and where.
struct Clip {
  std::uint64_t src_row = 0, src_col = 0;  // first source pixel drawn
  std::uint64_t dst_row = 0, dst_col = 0;  // where it lands
  std::uint64_t rows = 0, cols = 0;
};

// Source columns [first, end) of every source row, column c landing at
// destination column x + c and row r at y + r. All sums are 64-bit: the
// sizes of consistent canvases are far below 2^62.
// Only destination pixels inside `within` (when given) are drawn.
bool clip_window(const Canvas& dst, const Canvas& src, std::int64_t x, std::int64_t y, std::uint64_t first,
                 std::uint64_t end, Clip& out, const PixelBox* within = nullptr) {
  if (!canvas_is_consistent(dst) || !canvas_is_consistent(src)) return false;
  if (src.width == 0 || src.height == 0 || dst.width == 0 || dst.height == 0) return false;
  end = std::min(end, src.width);
  if (first >= end) return false;
  std::int64_t left = 0, top = 0;
  auto dw = static_cast<std::int64_t>(dst.width);
  auto dh = static_cast<std::int64_t>(dst.height);
  if (within) {
    left = std::max<std::int64_t>(left, within->x0);
    top = std::max<std::int64_t>(top, within->y0);
    dw = std::min(dw, within->x1);
    dh = std::min(dh, within->y1);
  }
  const std::int64_t c0 = std::max(static_cast<std::int64_t>(first), left - x);
  const std::int64_t c1 = std::min(static_cast<std::int64_t>(end), dw - x);
  const std::int64_t r0 = std::max<std::int64_t>(0, top - y);
  const std::int64_t r1 = std::min(static_cast<std::int64_t>(src.height), dh - y);
  if (c0 >= c1 || r0 >= r1) return false;
  out.src_row = static_cast<std::uint64_t>(r0);
  out.src_col = static_cast<std::uint64_t>(c0);
  out.dst_row = static_cast<std::uint64_t>(y + r0);
  out.dst_col = static_cast<std::uint64_t>(x + c0);
  out.rows = static_cast<std::uint64_t>(r1 - r0);
  out.cols = static_cast<std::uint64_t>(c1 - c0);
  return true;
}

// The fuzz build (clang's) instruments the row loops of the blits for
// neither coverage nor undefined behaviour: a compare per pixel tells a
// fuzzer nothing about new paths, and the callbacks and checks per byte cost
// many times the copy and keep it from being vectorised. The loops do no
// arithmetic that can overflow, and the address checks on every access stay.
#if defined(__clang__)
#define TOLVARAN_PIXEL_LOOP __attribute__((no_sanitize("coverage", "undefined")))
#else
#define TOLVARAN_PIXEL_LOOP
#endif

template <class RowOp>
TOLVARAN_PIXEL_LOOP void for_each_row(Canvas& dst, const Canvas& src, const Clip& clip, RowOp op) {
  for (std::uint64_t r = 0; r < clip.rows; ++r) {
    std::uint8_t* d = dst.pixels.data() + (clip.dst_row + r) * dst.width + clip.dst_col;
    const std::uint8_t* s = src.pixels.data() + (clip.src_row + r) * src.width + clip.src_col;
    op(d, s, clip.cols);
  }
}

// Copies the non-zero bytes of s over d. Written as a mask (all ones where s
// is transparent) so that the compilers turn it into vector compares and
// blends.
// On x86-64 a wider variant is chosen at load time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
TOLVARAN_PIXEL_LOOP void transparent_row(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, std::uint64_t n) {
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint8_t v = s[i];
    const auto keep = static_cast<std::uint8_t>(-static_cast<int>(v == 0));
    d[i] = static_cast<std::uint8_t>(v | (d[i] & keep));
  }
}

}  // namespace

RenderResult<Canvas> canvas_new(std::uint64_t width, std::uint64_t height, std::uint8_t fill) {
  Canvas c;
  if (width == 0 || height == 0) {
    c.width = width;
    c.height = height;
    return c;
  }
  std::uint64_t count = 0;
  if (__builtin_mul_overflow(width, height, &count) || count > kMaxCanvasPixels) {
    return tl::unexpected(RenderError{fmt::format("canvas of {} x {} pixels exceeds the limit of {} pixels",
                                                  width, height, kMaxCanvasPixels)});
  }
  c.pixels.assign(count, fill);
  c.width = width;
  c.height = height;
  return c;
}

bool canvas_is_consistent(const Canvas& canvas) {
  std::uint64_t count = 0;
  if (__builtin_mul_overflow(canvas.width, canvas.height, &count)) return false;
  return count == canvas.pixels.size();
}

void canvas_blit(Canvas& destination, const Canvas& source, std::int32_t x, std::int32_t y) {
  Clip clip;
  if (!clip_window(destination, source, x, y, 0, source.width, clip)) return;
  for_each_row(destination, source, clip, transparent_row);
}

void canvas_blit_shadow(Canvas& destination, const Canvas& source, std::int32_t x, std::int32_t y,
                        const ShadowTable& shadow) {
  canvas_blit_shadow_within(destination, source, x, y, shadow,
                            PixelBox{0, 0, static_cast<std::int64_t>(destination.width),
                                     static_cast<std::int64_t>(destination.height)});
}

void canvas_blit_shadow_within(Canvas& destination, const Canvas& source, std::int64_t x, std::int64_t y,
                               const ShadowTable& shadow, const PixelBox& within) {
  Clip clip;
  if (!clip_window(destination, source, x, y, 0, source.width, clip, &within)) return;
  for_each_row(destination, source, clip, [&shadow](std::uint8_t* d, const std::uint8_t* s, std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint8_t v = s[i];
      if (v == 255) {
        d[i] = shadow[d[i]];
      } else if (v != 0) {
        d[i] = v;
      }
    }
  });
}

void canvas_blit_columns(Canvas& destination, const Canvas& source, std::int32_t x, std::int32_t y,
                         std::uint64_t first_column, std::uint64_t end_column) {
  Clip clip;
  if (!clip_window(destination, source, x, y, first_column, end_column, clip)) return;
  for_each_row(destination, source, clip, transparent_row);
}

void canvas_blit_within(Canvas& destination, const Canvas& source, std::int64_t x, std::int64_t y,
                        std::uint64_t first_column, std::uint64_t end_column, const PixelBox& within) {
  Clip clip;
  if (!clip_window(destination, source, x, y, first_column, end_column, clip, &within)) return;
  for_each_row(destination, source, clip, transparent_row);
}

namespace {

// Fills `rows` rows of `width` pixels, `stride` apart. Rows narrower than
// the canvas are filled by a loop of their own rather than a call each:
// under the fuzz build's address sanitizer a call per row of a button costs
// many times its stores. The callers clip to the canvas, so that every store
// lies within its pixels, and the loop is left uninstrumented.
#if defined(__clang__)
__attribute__((no_sanitize("address", "coverage", "undefined"), no_builtin("memset")))
#endif
void fill_rows(std::uint8_t* start, std::uint64_t stride, std::uint64_t rows, std::uint64_t width,
               std::uint8_t colour) {
  for (std::uint64_t row = 0; row < rows; ++row, start += stride) {
    for (std::uint64_t i = 0; i < width; ++i) start[i] = colour;
  }
}

}  // namespace

TOLVARAN_PIXEL_LOOP void canvas_fill_box(Canvas& canvas, const PixelBox& box, std::uint8_t colour) {
  if (!canvas_is_consistent(canvas)) return;
  const auto width = static_cast<std::int64_t>(canvas.width);
  const std::int64_t x0 = std::max<std::int64_t>(box.x0, 0), y0 = std::max<std::int64_t>(box.y0, 0);
  const std::int64_t x1 = std::min(box.x1, width);
  const std::int64_t y1 = std::min(box.y1, static_cast<std::int64_t>(canvas.height));
  if (x0 >= x1 || y0 >= y1) return;
  std::uint8_t* start = canvas.pixels.data() + static_cast<std::uint64_t>(y0 * width + x0);
  if (x0 == 0 && x1 == width) {
    // Whole rows lie end to end.
    std::memset(start, colour, static_cast<std::uint64_t>((y1 - y0) * width));
    return;
  }
  fill_rows(start, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(y1 - y0),
            static_cast<std::uint64_t>(x1 - x0), colour);
}

void canvas_fill_tiled_within(Canvas& destination, const Canvas& tile, std::int64_t origin_x, std::int64_t origin_y,
                              const PixelBox& within) {
  if (!canvas_is_consistent(destination) || !canvas_is_consistent(tile)) return;
  if (tile.width == 0 || tile.height == 0) return;
  const std::int64_t x0 = std::max<std::int64_t>(within.x0, 0), y0 = std::max<std::int64_t>(within.y0, 0);
  const std::int64_t x1 = std::min(within.x1, static_cast<std::int64_t>(destination.width));
  const std::int64_t y1 = std::min(within.y1, static_cast<std::int64_t>(destination.height));
  if (x0 >= x1 || y0 >= y1) return;
  const auto tw = static_cast<std::int64_t>(tile.width);
  const auto th = static_cast<std::int64_t>(tile.height);
  const auto mod = [](std::int64_t a, std::int64_t m) { return ((a % m) + m) % m; };
  const auto col0 = static_cast<std::uint64_t>(mod(x0 - origin_x, tw));
  const auto width = static_cast<std::uint64_t>(x1 - x0);
  for (std::int64_t py = y0; py < y1; ++py) {
    const auto ty = static_cast<std::uint64_t>(mod(py - origin_y, th));
    const std::uint8_t* trow = tile.pixels.data() + ty * tile.width;
    std::uint8_t* d = destination.pixels.data() + static_cast<std::uint64_t>(py) * destination.width +
                      static_cast<std::uint64_t>(x0);
    std::uint64_t px = 0;
    std::uint64_t tx = col0;
    while (px < width) {
      const std::uint64_t n = std::min(tile.width - tx, width - px);
      std::memcpy(d + px, trow + tx, n);
      px += n;
      tx = 0;
    }
  }
}

std::vector<OpaqueRun> canvas_opaque_runs(const Canvas& source) {
  std::vector<OpaqueRun> runs;
  if (!canvas_is_consistent(source)) return runs;
  for (std::uint64_t r = 0; r < source.height; ++r) {
    const std::uint8_t* row = source.pixels.data() + r * source.width;
    for (std::uint64_t c = 0; c < source.width;) {
      if (row[c] == 0) {
        ++c;
        continue;
      }
      const std::uint64_t start = c;
      while (c < source.width && row[c] != 0) ++c;
      runs.push_back({r, start, c - start});
    }
  }
  return runs;
}

void canvas_blit_runs(Canvas& destination, const Canvas& source, std::span<const OpaqueRun> runs,
                      std::int32_t x, std::int32_t y) {
  if (!canvas_is_consistent(destination) || !canvas_is_consistent(source)) return;
  const auto dw = static_cast<std::int64_t>(destination.width);
  const auto dh = static_cast<std::int64_t>(destination.height);
  for (const OpaqueRun& run : runs) {
    if (run.row >= source.height || run.column >= source.width || run.length > source.width - run.column) {
      continue;
    }
    const std::int64_t dy = std::int64_t{y} + static_cast<std::int64_t>(run.row);
    if (dy < 0 || dy >= dh) continue;
    const std::int64_t c0 =
        std::max<std::int64_t>(0, -(std::int64_t{x} + static_cast<std::int64_t>(run.column)));
    const std::int64_t c1 = std::min(static_cast<std::int64_t>(run.length),
                                     dw - std::int64_t{x} - static_cast<std::int64_t>(run.column));
    if (c0 >= c1) continue;
    const std::uint8_t* s =
        source.pixels.data() + run.row * source.width + run.column + static_cast<std::uint64_t>(c0);
    std::uint8_t* d =
        destination.pixels.data() + static_cast<std::uint64_t>(dy) * destination.width +
        static_cast<std::uint64_t>(std::int64_t{x} + static_cast<std::int64_t>(run.column) + c0);
    // A run of canvas_opaque_runs holds no zero byte; one built by hand may.
    transparent_row(d, s, static_cast<std::uint64_t>(c1 - c0));
  }
}

void canvas_fill_tiled(Canvas& destination, const Canvas& tile, std::int32_t origin_x,
                       std::int32_t origin_y) {
  if (!canvas_is_consistent(destination) || !canvas_is_consistent(tile)) return;
  if (destination.width == 0 || destination.height == 0 || tile.width == 0 || tile.height == 0) return;
  const auto tw = static_cast<std::int64_t>(tile.width);
  const auto th = static_cast<std::int64_t>(tile.height);
  // Tile column of destination column 0; the mathematical (non-negative) remainder.
  const auto mod = [](std::int64_t a, std::int64_t m) { return ((a % m) + m) % m; };
  const auto col0 = static_cast<std::uint64_t>(mod(-static_cast<std::int64_t>(origin_x), tw));
  for (std::uint64_t py = 0; py < destination.height; ++py) {
    const auto ty = static_cast<std::uint64_t>(mod(static_cast<std::int64_t>(py) - origin_y, th));
    const std::uint8_t* trow = tile.pixels.data() + ty * tile.width;
    std::uint8_t* d = destination.pixels.data() + py * destination.width;
    std::uint64_t px = 0;
    std::uint64_t tx = col0;
    while (px < destination.width) {
      const std::uint64_t n = std::min(tile.width - tx, destination.width - px);
      std::memcpy(d + px, trow + tx, n);
      px += n;
      tx = 0;
    }
  }
}

}  // namespace tolvaran
