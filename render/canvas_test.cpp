/*
 * Checks the canvas operations with GoogleTest. Each test builds small canvases through make,
 * which fills every pixel from a function of row and column, and reads them back with at. Results
 * are compared either with hand-worked values or with reference_blit, a per-pixel model of the
 * blits. The randomised test runs the plain, shadow, run and column blits on the same inputs as
 * the model, so a change to the clipping or transparency rules of any one blit shows as a
 * mismatch. The helpers dereference canvas_new's result directly, so every size used here must
 * stay within the limit.
 */
#include "render/canvas.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

// A w x h canvas whose pixel (r, c) is f(r, c).
template <class F>
Canvas make(std::uint64_t w, std::uint64_t h, F f) {
  // Starts from zeros and then overwrites every pixel, so the fill value never shows. The result
  // of f is cut to a byte.
  Canvas c = *canvas_new(w, h, 0);
  for (std::uint64_t r = 0; r < h; ++r)
    for (std::uint64_t col = 0; col < w; ++col) c.pixels[r * w + col] = static_cast<std::uint8_t>(f(r, col));
  return c;
}

// Row-major lookup with no bounds check: callers keep r below the height and col below the width.
std::uint8_t at(const Canvas& c, std::uint64_t r, std::uint64_t col) { return c.pixels[r * c.width + col]; }

// The blits written out pixel by pixel, as the reference for the fast paths.
void reference_blit(Canvas& dst, const Canvas& src, std::int64_t x, std::int64_t y, std::uint64_t first,
                    std::uint64_t end, const ShadowTable* shadow) {
  // Clamps the end column as clip_window does. An end past the source width is cut back, and first
  // >= end simply runs no column.
  end = std::min(end, src.width);
  for (std::uint64_t r = 0; r < src.height; ++r) {
    // Every row and column is checked one pixel at a time in signed 64-bit arithmetic, so
    // positions near INT32_MIN or INT32_MAX never wrap. clip_window's window arithmetic must agree
    // with this.
    const std::int64_t dy = y + static_cast<std::int64_t>(r);
    if (dy < 0 || dy >= static_cast<std::int64_t>(dst.height)) continue;
    for (std::uint64_t c = first; c < end; ++c) {
      const std::int64_t dx = x + static_cast<std::int64_t>(c);
      if (dx < 0 || dx >= static_cast<std::int64_t>(dst.width)) continue;
      const std::uint8_t v = at(src, r, c);
      std::uint8_t& d =
          dst.pixels[static_cast<std::uint64_t>(dy) * dst.width + static_cast<std::uint64_t>(dx)];
      // Source byte 0 leaves d alone in every mode. A 255 becomes a shadow mark only when a table
      // is given; otherwise it is stored like any colour.
      if (v == 0) continue;
      if (shadow && v == 255) {
        d = (*shadow)[d];
      } else {
        d = v;
      }
    }
  }
}

TEST(CanvasNew, SizesAndLimits) {
  auto c = canvas_new(3, 2, 9);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->pixels, std::vector<std::uint8_t>(6, 9));

  auto empty = canvas_new(0, 5, 7);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->pixels.empty());
  EXPECT_EQ(empty->width, 0u);
  EXPECT_EQ(empty->height, 5u);
  Canvas dst = *canvas_new(4, 4, 1);
  const Canvas before = dst;
  canvas_blit(dst, *empty, 0, 0);
  // A source of height 0 and one of width 0 must both be rejected by clip_window before any row is
  // touched.
  canvas_blit(dst, *canvas_new(5, 0, 7), 0, 0);
  EXPECT_EQ(dst, before);

  // Sizes read from files can be anything: refuse instead of failing to allocate.
  for (auto [w, h] : {std::pair<std::uint64_t, std::uint64_t>{1u << 15, (1u << 15) + 1},
                      {~std::uint64_t{0}, 2},
                      {std::uint64_t{1} << 32, std::uint64_t{1} << 32}}) {
    // The first pair gives 2^30 + 2^15 pixels, just past kMaxCanvasPixels. The other two overflow
    // 64 bits (2^32 x 2^32 wraps to 0), so both the overflow check and the limit are exercised,
    // and each must report the limit message.
    auto big = canvas_new(w, h, 0);
    ASSERT_FALSE(big) << w << " x " << h;
    EXPECT_NE(big.error().text().find("exceeds the limit"), std::string::npos);
  }
}

TEST(CanvasBlit, ClipsOnEverySide) {
  const Canvas src = make(10, 10, [](auto r, auto c) { return 1 + r * 10 + c; });
  // Partly off the top-left corner: rows 2..6 and columns 3..7 land.
  Canvas dst = *canvas_new(5, 5, 0);
  canvas_blit(dst, src, -3, -2);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(at(dst, r, c), at(src, r + 2, c + 3)) << r << "," << c;

  // Partly off the bottom-right corner.
  dst = *canvas_new(5, 5, 0);
  // At (3, 2) only destination rows 2..4 and columns 3..4 are covered, by source rows 0..2 and
  // columns 0..1. Every other pixel keeps 0.
  canvas_blit(dst, src, 3, 2);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(at(dst, r, c), (r >= 2 && c >= 3) ? at(src, r - 2, c - 3) : 0) << r << "," << c;

  // Entirely outside on each side, including positions that would overflow
  // 32-bit sums.
  const Canvas blank = *canvas_new(5, 5, 0);
  // Each position puts the source wholly off the 5 x 5 destination. (5, 0) starts one past the
  // last column. INT32_MAX plus the source width would wrap in 32 bits, but it cannot here because
  // the position is widened to 64 bits on entering clip_window.
  const std::pair<std::int32_t, std::int32_t> outside[] = {
      {-10, 0}, {0, -10}, {5, 0}, {0, 5}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, {INT32_MAX, 0}};
  for (auto [x, y] : outside) {
    dst = blank;
    canvas_blit(dst, src, x, y);
    EXPECT_EQ(dst, blank) << x << "," << y;
  }
}

TEST(CanvasBlit, TransparencyAndShadowMarks) {
  // 0 keeps the destination; 255 is an ordinary colour in a plain blit.
  const Canvas src = make(11, 1, [](auto, auto c) { return c % 3 == 0 ? 0 : (c % 3 == 1 ? 255 : 40 + c); });
  Canvas dst = *canvas_new(11, 1, 7);
  canvas_blit(dst, src, 0, 0);
  for (std::uint64_t c = 0; c < 11; ++c) EXPECT_EQ(at(dst, 0, c), c % 3 == 0 ? 7 : at(src, 0, c)) << c;

  // plus_one maps i to i + 1 cut to a byte, so 255 goes to 0. A second shadow pass therefore shows
  // as a second increment.
  ShadowTable plus_one;
  for (int i = 0; i < 256; ++i) plus_one[i] = static_cast<std::uint8_t>(i + 1);
  const Canvas shadow = make(3, 1, [](auto, auto c) { return c == 2 ? 0 : 255; });
  dst = make(3, 1, [](auto, auto c) { return c == 0 ? 10 : (c == 1 ? 255 : 20); });
  canvas_blit_shadow(dst, shadow, 0, 0, plus_one);
  EXPECT_EQ(dst.pixels, (std::vector<std::uint8_t>{11, 0, 20}));  // 255 wraps to 0; byte 0 is skipped
  // The shadow reads the current destination each time: 11 becomes 12 and 0 becomes 1, while the
  // transparent column keeps 20.
  canvas_blit_shadow(dst, shadow, 0, 0, plus_one);
  EXPECT_EQ(dst.pixels, (std::vector<std::uint8_t>{12, 1, 20}));

  // Ordinary colours in a shadow blit are stored as they are.
  canvas_blit_shadow(dst, make(1, 1, [](auto, auto) { return 77; }), 2, 0, plus_one);
  EXPECT_EQ(dst.pixels[2], 77);
}

TEST(CanvasBlit, MatchesPixelByPixelReference) {
  // Widths around the 8-byte steps of the fast path, at positions that clip.
  std::uint32_t seed = 12345;
  // A fixed-seed linear congruential generator: every run sees the same 200 cases, so a failing
  // round number can be replayed.
  auto next = [&seed] {
    seed = seed * 22695477u + 1;
    return (seed >> 16) & 0x7fff;
  };
  ShadowTable table;
  // 255 - i never equals i for a byte, so every shadowed pixel visibly changes.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
  for (int round = 0; round < 200; ++round) {
    // Sources 1..27 wide and 1..5 tall meet a 23 x 7 destination at x in -25..24 and y in -7..6.
    // This covers sources wider than the destination, lying inside it, straddling each edge and
    // lying wholly outside.
    const std::uint64_t sw = 1 + next() % 27, sh = 1 + next() % 5;
    const Canvas src = make(sw, sh, [&](auto, auto) {
      // A quarter of the draws give 0 and a quarter give 255; the rest give any byte, so both
      // special values occur in most rows.
      const auto v = next() % 4;
      return v == 0 ? 0 : (v == 1 ? 255 : next() % 256);
    });
    const Canvas base = make(23, 7, [&](auto, auto) { return next() % 256; });
    const std::int32_t x = static_cast<std::int32_t>(next() % 50) - 25;
    const std::int32_t y = static_cast<std::int32_t>(next() % 14) - 7;
    // first and end are drawn independently in 0..29, so empty ranges and ends beyond the source
    // width both occur.
    const std::uint64_t first = next() % 30, end = next() % 30;

    Canvas got = base, want = base;
    canvas_blit(got, src, x, y);
    reference_blit(want, src, x, y, 0, sw, nullptr);
    ASSERT_EQ(got, want) << "plain round " << round;

    got = base, want = base;
    canvas_blit_shadow(got, src, x, y, table);
    reference_blit(want, src, x, y, 0, sw, &table);
    ASSERT_EQ(got, want) << "shadow round " << round;

    got = base, want = base;
    // The runs blit stores 255 like any colour, so it is checked against the plain reference, not
    // the shadow one.
    canvas_blit_runs(got, src, canvas_opaque_runs(src), x, y);
    reference_blit(want, src, x, y, 0, sw, nullptr);
    ASSERT_EQ(got, want) << "runs round " << round;

    got = base, want = base;
    canvas_blit_columns(got, src, x, y, first, end);
    reference_blit(want, src, x, y, first, end, nullptr);
    ASSERT_EQ(got, want) << "columns round " << round;
  }
}

TEST(CanvasOpaqueRuns, RowByRowAndOnlyInsideTheSource) {
  Canvas src = *canvas_new(4, 2, 0);
  src.pixels = {0, 5, 6, 0,  //
                7, 0, 0, 8};
  // Row 0 holds one run of length 2 at column 1; in row 1 the zeros split the bytes into two runs
  // of length 1, at columns 0 and 3.
  EXPECT_EQ(canvas_opaque_runs(src), (std::vector<OpaqueRun>{{0, 1, 2}, {1, 0, 1}, {1, 3, 1}}));
  // Runs that do not lie in the source are skipped, not read.
  Canvas dst = *canvas_new(4, 2, 1);
  // Each run fails one check of canvas_blit_runs. Row 2 is past the height, column 4 is past the
  // width, and length 2 from column 3 ends past the row. The all-ones length is caught because the
  // code compares it with width - column instead of adding, which would wrap.
  const std::vector<OpaqueRun> bad = {{2, 0, 1}, {0, 4, 1}, {0, 3, 2}, {0, 1, ~std::uint64_t{0}}};
  canvas_blit_runs(dst, src, bad, 0, 0);
  EXPECT_EQ(dst, *canvas_new(4, 2, 1));
}

TEST(CanvasBlitColumns, WindowLandsWhereTheFullBlitPutsIt) {
  const Canvas src = make(10, 2, [](auto r, auto c) { return 1 + r * 10 + c; });
  Canvas dst = *canvas_new(20, 2, 0);
  // Columns 4..9 (end 100 clamped to 10) land at 7..12 for x = 3. Row 1 holds 11 + column, so
  // destination column c shows 11 + c - 3.
  canvas_blit_columns(dst, src, 3, 0, 4, 100);
  for (std::uint64_t c = 0; c < 20; ++c) EXPECT_EQ(at(dst, 1, c), (c >= 7 && c <= 12) ? 11 + c - 3 : 0) << c;

  const Canvas blank = *canvas_new(20, 2, 0);
  // 10 equals the source width, (5, 5) and (6, 2) are empty, and an all-ones first is rejected by
  // first >= end before any signed cast.
  for (auto [first, end] :
       {std::pair<std::uint64_t, std::uint64_t>{10, 100}, {5, 5}, {6, 2}, {~0ull, ~0ull}}) {
    dst = blank;
    canvas_blit_columns(dst, src, 3, 0, first, end);
    EXPECT_EQ(dst, blank) << first << ".." << end;
  }
}

TEST(CanvasFillTiled, AnchoredModuloPattern) {
  const Canvas tile = make(4, 4, [](auto r, auto c) { return r * 4 + c; });  // byte 0 included
  Canvas dst = *canvas_new(9, 6, 99);
  // With origin (1, 1), destination (0, 0) takes tile (3, 3), since -1 mod 4 is 3.
  canvas_fill_tiled(dst, tile, 1, 1);
  EXPECT_EQ(at(dst, 0, 0), at(tile, 3, 3));
  EXPECT_EQ(at(dst, 1, 1), 0);  // tile byte 0 is copied, not transparent
  for (std::uint64_t r = 0; r < 6; ++r)
    for (std::uint64_t c = 0; c < 9; ++c) EXPECT_EQ(at(dst, r, c), at(tile, (r + 3) % 4, (c + 3) % 4));

  // Far negative and positive origins take the mathematical remainder.
  for (auto [ox, oy] : {std::pair<std::int32_t, std::int32_t>{-1, -6}, {INT32_MIN, INT32_MAX}}) {
    canvas_fill_tiled(dst, tile, ox, oy);
    // mx and my restate col0 of canvas_fill_tiled. For ox = -1 the offset is 1; for INT32_MIN it
    // is 0, because 2^31 is a multiple of 4. oy = -6 gives 2 and INT32_MAX gives 1, the negation
    // fitting in 64 bits.
    const std::int64_t mx = ((-std::int64_t{ox}) % 4 + 4) % 4, my = ((-std::int64_t{oy}) % 4 + 4) % 4;
    for (std::uint64_t r = 0; r < 6; ++r)
      for (std::uint64_t c = 0; c < 9; ++c)
        ASSERT_EQ(at(dst, r, c), at(tile, (r + my) % 4, (c + mx) % 4)) << ox << "," << oy;
  }

  const Canvas before = dst;
  // A zero-width tile must return before the remainder, which would divide by zero.
  canvas_fill_tiled(dst, *canvas_new(0, 4, 1), 0, 0);
  EXPECT_EQ(dst, before);
}

TEST(CanvasFillBox, ClipsToTheCanvasOnEverySide) {
  // Boxes inside, across each edge, over whole rows, beyond the canvas and
  // empty, against the pixels written one by one.
  const PixelBox boxes[] = {
      {2, 1, 5, 3},   {-3, -2, 2, 2},  {6, 4, 20, 9},      {0, 2, 9, 4},  {-5, 1, 30, 3},
      {-9, -9, 40, 40}, {3, 3, 3, 5},  {4, 2, 2, 4},       {9, 0, 12, 6}, {INT64_MIN / 2, 0, INT64_MAX / 2, 1},
      {0, 0, 1, 6},   {8, -1, 9, 4},   {4, 2, 5, 3},
  };
  for (const PixelBox& box : boxes) {
    SCOPED_TRACE(testing::Message() << box.x0 << "," << box.y0 << " " << box.x1 << "," << box.y1);
    // Pixel values 1..54 differ from each other and from 200, so any stray or missing store shows.
    Canvas dst = make(9, 6, [](auto r, auto c) { return 1 + r * 9 + c; });
    Canvas want = dst;
    // The expectation uses the same half-open test as PixelBox. Empty boxes such as {3, 3, 3, 5}
    // and {4, 2, 2, 4} therefore expect no change. Boxes spanning columns 0..9, such as {0, 2, 9,
    // 4} or {-5, 1, 30, 3} after clipping, take the memset path.
    for (std::int64_t r = 0; r < 6; ++r)
      for (std::int64_t c = 0; c < 9; ++c)
        if (c >= box.x0 && c < box.x1 && r >= box.y0 && r < box.y1) want.pixels[static_cast<std::uint64_t>(r * 9 + c)] = 200;
    canvas_fill_box(dst, box, 200);
    EXPECT_EQ(dst, want);
  }
}

TEST(Canvas, InconsistentCanvasesAreLeftAlone) {
  Canvas broken;
  broken.width = 4;
  broken.height = 4;
  // Three pixels for a 4 x 4 size fail canvas_is_consistent, so the operations below must neither
  // read nor write it.
  broken.pixels.assign(3, 5);
  Canvas dst = *canvas_new(4, 4, 1);
  const Canvas before = dst;
  canvas_blit(dst, broken, 0, 0);
  canvas_fill_tiled(dst, broken, 0, 0);
  EXPECT_EQ(dst, before);
  const Canvas broken_before = broken;
  // Here the inconsistent canvas is the destination, checked by clip_window and canvas_fill_box
  // alike.
  canvas_blit(broken, dst, 0, 0);
  canvas_fill_box(broken, PixelBox{0, 0, 4, 4}, 9);
  EXPECT_EQ(broken, broken_before);
}

}  // namespace
}  // namespace tolvaran
