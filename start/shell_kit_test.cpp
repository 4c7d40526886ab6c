// The shell drawing kit: coverage to ramps, text, bevels, ticks, buttons, the
// header and the background texture.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "start/shell_kit.h"

namespace tolvaran {
namespace {

// A w by h canvas with every pixel set to `fill`, taken straight out of canvas_new's result.
Canvas blank(std::uint64_t w, std::uint64_t h, std::uint8_t fill = 0) { return *canvas_new(w, h, fill); }

// Pixels are stored row by row, so (x, y) sits at index y * width + x.
std::uint8_t at(const Canvas& c, std::uint64_t x, std::uint64_t y) { return c.pixels[y * c.width + x]; }

// Each pixel with coverage of at least 24 becomes 40 + coverage / 32: 24 gives 40, 32 gives 41,
// 100 gives 43, 200 gives 46, and 224 or 255 give 47, while 23 and 0 leave the fill of 9. At (-1,
// -1) only the bitmap's lower right 2 x 1 lands on the canvas; at (3, 1) only its top left pixel
// lands, at canvas index 7.
TEST(ShellKit, CoverageToRampWithClipping) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> coverage;  // w x h
    std::uint32_t w, h;
    std::int64_t left, top;
    std::vector<std::uint8_t> want;  // the 4 x 2 canvas afterwards
  } cases[] = {
      {"23 untouched, 24 entry 0, 255 entry 7", {23, 24, 255, 31, 32, 224, 0, 200}, 4, 2, 0, 0,
       {9, 40, 47, 40, 41, 47, 9, 46}},
      {"clipped at the left and top", {255, 255, 255, 255, 200, 100}, 3, 2, -1, -1, {46, 43, 9, 9, 9, 9, 9, 9}},
      {"clipped at the right and bottom", {255, 255, 255, 255}, 2, 2, 3, 1, {9, 9, 9, 9, 9, 9, 9, 47}},
      {"entirely outside", {255}, 1, 1, 4, 0, {9, 9, 9, 9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fill 9 lies outside the body ramp 40..47, so any untouched pixel can be told apart from
    // a written one.
    Canvas canvas = blank(4, 2, 9);
    shell_draw_coverage(canvas, Coverage{c.w, c.h, c.coverage}, c.left, c.top, kRampBody);
    EXPECT_EQ(canvas.pixels, c.want);
  }
}

TEST(ShellKit, TextWidthAndDrawing) {
  EXPECT_EQ(shell_text_width("", 13, false), 0);
  // U+10FFFD and U+10FFFC are private-use characters that the font lacks, so each measures as
  // glyph 0's advance.
  const std::int32_t lacking = shell_text_width("\U0010FFFD", 13, false);
  EXPECT_GT(lacking, 0);
  EXPECT_EQ(shell_text_width("\U0010FFFC", 13, false), lacking);  // both glyph 0
  // Two of them may differ from twice one by 1, since the advances are summed unrounded and only
  // the total is rounded.
  EXPECT_NEAR(shell_text_width("\U0010FFFD\U0010FFFD", 13, false), 2 * lacking, 1);
  EXPECT_GT(shell_text_width("Import...", 13, true), shell_text_width("Import...", 13, false));
  EXPECT_GT(shell_text_width("tolvaran", 26, true), shell_text_width("tolvaran", 13, true));
  // A NaN size measures as zero.
  EXPECT_EQ(shell_text_width("x", std::nanf(""), false), 0);

  // Only the ramp's entries are written; the text has no background, and its
  // ink lies between x and x + width, above the baseline.
  Canvas canvas = blank(120, 30, 1);
  // Background colour 1 shows where nothing was drawn, and ramp 64 means the ink must land in
  // 64..71.
  shell_draw_text(canvas, "Hello", 10, 20, 15, false, kRampImported);
  std::set<std::uint8_t> colours(canvas.pixels.begin(), canvas.pixels.end());
  for (std::uint8_t c : colours) EXPECT_TRUE(c == 1 || (c >= 64 && c < 72)) << int(c);
  // Entry 71 is full coverage, so at least one pixel of the glyphs must be fully covered.
  EXPECT_TRUE(colours.count(71));
  const std::int32_t width = shell_text_width("Hello", 15, false);
  for (std::uint64_t y = 0; y < canvas.height; ++y) {
    for (std::uint64_t x = 0; x < canvas.width; ++x) {
      if (at(canvas, x, y) == 1) continue;
      // The bounds allow a pixel of slack left of x = 10, two pixels right of x + width, and one
      // row below the baseline at row 20, for anti-aliased edges.
      EXPECT_GE(x, 9u);
      EXPECT_LE(x, static_cast<std::uint64_t>(10 + width + 2));
      EXPECT_LE(y, 21u);
    }
  }
}

// The 2 x 2 squares of a tick: the first leg from (x, y + s/2) down and
// right, the second from its end up and right.
TEST(ShellKit, TickSquares) {
  // Size 16 at (3, 2): the first leg starts s / 2 = 8 rows down and steps 5 squares down and right
  // to (4, 12). The second leg starts one step further, at (5, 13), and climbs 10 squares to (14,
  // 4). Size 14 starts at row 7, with legs of 4 and 9 squares.
  struct Case {
    std::uint8_t size;
    int down_x, down_y, down_count;  // first square of the first leg, relative
    int up_x, up_y, up_count;        // first square of the second leg
  } cases[] = {
      {16, 0, 8, 5, 5, 13, 10},  // ends at (4, 12) and (14, 4)
      {14, 0, 7, 4, 4, 11, 9},   // ends at (3, 10) and (12, 3)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.size));
    Canvas canvas = blank(24, 24);
    shell_draw_tick(canvas, 3, 2, c.size, kRampEnabled);
    Canvas want = blank(24, 24);
    auto square = [&](int x, int y) {
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) want.pixels[(y + dy) * 24 + x + dx] = kRampEnabled + 7;
    };
    // Squares one pixel apart overlap, so each leg is a diagonal two pixels thick; the coordinates
    // are offset by the tick's origin (3, 2).
    for (int k = 0; k < c.down_count; ++k) square(3 + c.down_x + k, 2 + c.down_y + k);
    for (int m = 0; m < c.up_count; ++m) square(3 + c.up_x + m, 2 + c.up_y - m);
    EXPECT_EQ(canvas, want);
  }
}

// The 6 x 5 rect at (2, 2) covers columns 2..7 and rows 2..6. The top right and bottom left
// corners take the dark colour, so the bottom and right edges own those corners. The interior and
// the pixel past the bottom right corner stay 0.
TEST(ShellKit, BevelCornersAndOutline) {
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed);
    Canvas c = blank(10, 10);
    shell_draw_frame(c, ShellRect{2, 2, 6, 5}, pressed);
    const std::uint8_t light = pressed ? kShellDark : kShellLight, dark = pressed ? kShellLight : kShellDark;
    EXPECT_EQ(at(c, 2, 2), light);
    EXPECT_EQ(at(c, 7, 2), dark);  // top right
    EXPECT_EQ(at(c, 2, 6), dark);  // bottom left
    EXPECT_EQ(at(c, 7, 6), dark);
    EXPECT_EQ(at(c, 4, 2), light);
    EXPECT_EQ(at(c, 4, 6), dark);
    EXPECT_EQ(at(c, 4, 4), 0);
    EXPECT_EQ(at(c, 8, 7), 0);
  }
  Canvas c = blank(6, 6);
  // The rect spans columns -1..3 and rows 1..4. Its left column falls off the canvas, leaving the
  // top and bottom rows from column 0 and the right column at 3.
  shell_draw_outline(c, ShellRect{-1, 1, 5, 4});
  const std::vector<std::uint8_t> want{0, 0, 0, 0, 0, 0,  //
                                       2, 2, 2, 2, 0, 0,  //
                                       0, 0, 0, 2, 0, 0,  //
                                       0, 0, 0, 2, 0, 0,  //
                                       2, 2, 2, 2, 0, 0,  //
                                       0, 0, 0, 0, 0, 0};
  EXPECT_EQ(c.pixels, want);
}

TEST(ShellKit, ButtonStates) {
  // The button is the label width plus 24 wide and 22 high. At (10, 8) it spans columns 10..tw +
  // 33 and rows 8..29, and the return value is its right edge, x + tw + 24.
  const std::int32_t tw = shell_text_width("Import...", 13, true);
  const std::int32_t x = 10, y = 8;
  // A press counts only inside the half-open rectangle. The last pixel (x + tw + 23, y + 21)
  // presses the button; one column or row beyond does not, nor does the outline one pixel outside.
  // A disabled button never looks pressed.
  struct Case {
    const char* what;
    bool enabled, down;
    std::int32_t px, py;
    bool pressed;
  } cases[] = {
      {"up", true, false, x, y, false},
      {"down at the top left", true, true, x, y, true},
      {"down at the last pixel", true, true, x + tw + 23, y + 21, true},
      {"down one column past", true, true, x + tw + 24, y, false},
      {"down one row past", true, true, x, y + 22, false},
      {"down on the outline", true, true, x - 1, y - 1, false},
      {"disabled, down on it", false, true, x + 5, y + 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellView view;
    view.button_down = c.down;
    view.button_x = c.px;
    view.button_y = c.py;
    Canvas canvas = blank(200, 40);
    std::vector<ShellButton> buttons;
    EXPECT_EQ(shell_draw_button(view, canvas, buttons, 101, "Import...", x, y, c.enabled), x + tw + 24);
    if (c.enabled) {
      // An enabled button registers its rectangle with id 101 and row 0; a disabled one registers
      // nothing.
      EXPECT_EQ(buttons, (std::vector<ShellButton>{{101, x, y, tw + 24, 22, 0}}));
    } else {
      EXPECT_TRUE(buttons.empty());
    }
    EXPECT_EQ(at(canvas, x + 2, y + 2), c.pressed ? kShellPressedFace : kShellFace);
    EXPECT_EQ(at(canvas, x, y), c.pressed ? kShellDark : kShellLight);
    // The outline sits one pixel outside the button on every side, at (x - 1, y - 1) and at (x +
    // tw + 24, y + 22).
    EXPECT_EQ(at(canvas, x - 1, y - 1), kShellOutline);
    EXPECT_EQ(at(canvas, x + tw + 24, y + 22), kShellOutline);
    bool enabled_ink = false, disabled_ink = false;
    for (std::uint8_t p : canvas.pixels) {
      enabled_ink |= p >= kRampEnabled && p < kRampEnabled + 8;
      disabled_ink |= p >= kRampDisabled && p < kRampDisabled + 8;
    }
    // The label uses either the enabled ramp 72..79 or the disabled ramp 80..87, never both.
    EXPECT_EQ(enabled_ink, c.enabled);
    EXPECT_EQ(disabled_ink, !c.enabled);
  }
}

// For a panel at x 50 with width 300, the separator spans columns 72..327 and the centre column is
// 200.
TEST(ShellKit, HeaderIsCentred) {
  Canvas c = blank(400, 100);
  shell_draw_header(50, 0, 300, c, "Settings");
  // The separator spans px + 22 .. px + pw - 23 on row py + 72.
  EXPECT_NE(at(c, 71, 72), kShellSeparator);
  EXPECT_EQ(at(c, 72, 72), kShellSeparator);
  EXPECT_EQ(at(c, 327, 72), kShellSeparator);
  EXPECT_NE(at(c, 328, 72), kShellSeparator);
  // Each line's ink is centred on the panel within a few pixels.
  auto centre_of = [&](std::uint8_t ramp) {
    // Takes the midpoint of the leftmost and rightmost pixels in a ramp's eight entries; the title
    // uses the title ramp and the subtitle the muted one.
    std::uint64_t lo = c.width, hi = 0;
    for (std::uint64_t y = 0; y < c.height; ++y)
      for (std::uint64_t x = 0; x < c.width; ++x)
        if (at(c, x, y) >= ramp && at(c, x, y) < ramp + 8) lo = std::min(lo, x), hi = std::max(hi, x);
    return (static_cast<double>(lo) + static_cast<double>(hi)) / 2;
  };
  EXPECT_NEAR(centre_of(kRampTitle), 200, 4);
  EXPECT_NEAR(centre_of(kRampMuted), 200, 4);
}

// The texture worked out here on its own, as the palette index of a pixel.
std::uint8_t texture(std::uint32_t x, std::uint32_t y) {
  // Mixes two coordinates into one 32-bit value and keeps its top 16 bits, giving 0..65535.
  auto h = [](std::uint32_t a, std::uint32_t b) {
    std::uint32_t v = a * 0x165667B1u ^ b * 0x27D4EB2Fu;
    v = (v ^ (v >> 13)) * 0x4BF19F61u;
    return v >> 16;
  };
  // Value noise on an s-pixel grid: the four corner hashes of the pixel's cell, scaled to 0..1,
  // are blended bilinearly, with the fractions eased by 3t² - 2t³.
  auto noise = [&](float s) {
    const float fx = static_cast<float>(x) / s, fy = static_cast<float>(y) / s;
    const auto X = static_cast<std::uint32_t>(std::floor(fx)), Y = static_cast<std::uint32_t>(std::floor(fy));
    const float tx = fx - static_cast<float>(X), ty = fy - static_cast<float>(Y);
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto c = [&](std::uint32_t i, std::uint32_t j) { return static_cast<float>(h(X + i, Y + j)) / 65535.0f; };
    return (c(0, 0) + (c(1, 0) - c(0, 0)) * sx) * (1 - sy) + (c(0, 1) + (c(1, 1) - c(0, 1)) * sx) * sy;
  };
  // The weights 0.55, 0.30 and 0.15 sum to 1, so n stays within 0..1.
  const float n = 0.55f * noise(48) + 0.30f * noise(12) + 0.15f * static_cast<float>(h(x, y)) / 65535.0f;
  // 15 * n is floored, capped at 15 and offset by 16, which gives the sixteen texture shades
  // 16..31. For example, n = 0.5 gives 7.5, floored to 7, which is index 23.
  return static_cast<std::uint8_t>(16 + std::min(std::floor(std::clamp(15 * n, 0.0f, 255.0f)), 15.0f));
}

// Images of different sizes must agree pixel by pixel with the reference, so the texture depends
// only on (x, y) and not on the image's size.
TEST(ShellKit, BackgroundTexture) {
  Canvas small = blank(130, 90), large = blank(300, 70), tall = blank(60, 250);
  shell_fill_background(small);
  shell_fill_background(large);
  shell_fill_background(tall);
  std::set<std::uint8_t> shades;
  for (std::uint32_t y = 0; y < small.height; ++y) {
    for (std::uint32_t x = 0; x < small.width; ++x) {
      // ASSERT stops at the first mismatch rather than reporting every pixel.
      ASSERT_EQ(at(small, x, y), texture(x, y)) << x << "," << y;
      shades.insert(at(small, x, y));
    }
  }
  EXPECT_GT(shades.size(), 3u);  // a texture, not a flat fill
  for (std::uint32_t y = 0; y < 250; ++y) {
    for (std::uint32_t x = 0; x < 300; ++x) {
      // Where two images overlap they agree.
      if (x < 130 && y < 70) {
        ASSERT_EQ(at(large, x, y), at(small, x, y));
      }
      if (x < 60 && y < 90) {
        ASSERT_EQ(at(tall, x, y), at(small, x, y));
      }
      if (y < 70) {
        ASSERT_EQ(at(large, x, y), texture(x, y));
      }
      if (x < 60) {
        ASSERT_EQ(at(tall, x, y), texture(x, y));
      }
    }
  }
}

// Entry 0 and the entries past the last ramp (88 on) are black. Entries 16 and 31 are the
// texture's darkest and lightest shades, 40 is the body ramp's faintest entry, and 87 is the
// disabled ramp's full-coverage entry.
TEST(ShellKit, PaletteEntries) {
  const Palette p = new_shell_palette();
  EXPECT_EQ(p.name, "tolvaran");
  EXPECT_TRUE(p.remaps.empty());
  auto rgb = [&](int i) { return std::array<int, 3>{p.rgb[i * 3], p.rgb[i * 3 + 1], p.rgb[i * 3 + 2]}; };
  EXPECT_EQ(rgb(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rgb(1), (std::array<int, 3>{232, 216, 176}));
  EXPECT_EQ(rgb(7), (std::array<int, 3>{170, 140, 100}));
  EXPECT_EQ(rgb(16), (std::array<int, 3>{120, 114, 104}));
  EXPECT_EQ(rgb(31), (std::array<int, 3>{210, 204, 194}));
  EXPECT_EQ(rgb(40), (std::array<int, 3>{209, 192, 156}));
  EXPECT_EQ(rgb(63), (std::array<int, 3>{128, 28, 18}));
  EXPECT_EQ(rgb(87), (std::array<int, 3>{130, 120, 104}));
  EXPECT_EQ(rgb(88), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace tolvaran
