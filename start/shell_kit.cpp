/*
 * Draws the program's own screens onto palette-indexed canvases. new_shell_palette fills the
 * colours, including a 16-step texture ramp and six 8-entry ramps that drawn text and ticks index
 * into. Text goes through the process-wide ShellFonts: FreeType rasterises each character from one
 * of the two built-in faces into an 8-bit coverage bitmap, the bitmap is cached under a key of
 * character, size and weight, and shell_draw_coverage maps its coverage onto a ramp. Rectangles,
 * frames, outlines, ticks, buttons and the header are all built from shell_fill_rect, which clips
 * to the canvas. The noise background is computed once at the largest size asked for and copied
 * out under its own mutex.
 */
#include "start/shell_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "formats/text.h"
#include "start/shell_font_files.h"

namespace tolvaran {

namespace {

// One rasterised glyph: its bitmap's offset (left of the pen, top above the
// baseline), the coverage bitmap and the unhinted advance.
struct Glyph {
  // Offset of the bitmap from the pen: left is added to the pen's x, top is subtracted from the
  // baseline.
  std::int32_t left = 0, top = 0;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> coverage;
  // Stays 0 when the glyph could not be loaded, so that character takes no space in measuring or
  // drawing.
  float advance = 0;
};

// The glyphs kept at most; the shell draws a few hundred.
constexpr std::size_t kMaxCachedGlyphs = 8192;
// Sizes the fonts are asked for: the shell uses 13, 15 and 26.
constexpr float kMaxFontSize = 512;

// The fonts are built into the program, so a failure here can only come from the rasteriser
// itself; without fonts no screen can be drawn, so the process stops.
[[noreturn]] void font_fault(const char* what, FT_Error error) {
  std::fprintf(stderr, "DejaVu Serif: %s (FreeType error %d)\n", what, static_cast<int>(error));
  std::abort();
}

// The process's two fonts and the glyphs rasterised so far: parsed once, on
// first use, and kept for the life of the process. The mutex guards the
// faces and the cache (only the main thread draws, but nothing depends on
// it).
class ShellFonts {
 public:
  // A function-local static, so the first call from any thread constructs it exactly once, and
  // later calls share the same faces and cache.
  static ShellFonts& get() {
    static ShellFonts fonts;
    return fonts;
  }

  std::mutex mutex;

  // The glyph of a character at a size; valid until the next call. Call with
  // the mutex held.
  const Glyph& glyph(char32_t cp, float size, bool bold) {
    // Bit 63 holds bold, bits 31 to 62 hold the 32 bits of the float size, and the low 31 bits
    // hold the character; e.g. bold 'A' at 13.0f is (1<<63) | (0x41500000<<31) | 0x41. The fields
    // never overlap, and every Unicode value fits in 31 bits.
    const std::uint64_t key = (std::uint64_t{bold} << 63) | (std::uint64_t{float_bits(size)} << 31) |
                              (static_cast<std::uint64_t>(cp) & 0x7FFFFFFF);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // The whole cache is dropped when full rather than evicting one entry; this invalidates every
    // reference handed out before, which is why a glyph is valid only until the next call.
    if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
    return cache_.emplace(key, rasterise(cp, size, bold)).first->second;
  }

  ShellFonts(const ShellFonts&) = delete;
  ShellFonts& operator=(const ShellFonts&) = delete;

 private:
  // Both faces are opened at construction, so every later glyph call can rely on faces_ holding
  // two parsed faces.
  ShellFonts() {
    if (FT_Error e = FT_Init_FreeType(&library_)) font_fault("no font rasteriser", e);
    open(0, kSerifRegular, kSerifRegular_size);
    open(1, kSerifBold, kSerifBold_size);
  }
  ~ShellFonts() {
    for (FT_Face face : faces_) FT_Done_Face(face);
    FT_Done_FreeType(library_);
  }

  // Copies the bits so that every distinct float size gets its own key, e.g. 13.0 and 13.5 never
  // share cached glyphs.
  static std::uint32_t float_bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }

  // FreeType reads the face from the built-in array in place; that array lasts for the life of the
  // process, as the face requires.
  void open(int which, const std::uint8_t* data, std::size_t size) {
    if (FT_Error e = FT_New_Memory_Face(library_, data, static_cast<FT_Long>(size), 0, &faces_[which])) {
      font_fault("the built-in font does not parse", e);
    }
  }

  // On any failure the glyph comes back partly or wholly empty rather than failing, so a missing
  // or bad character just draws nothing.
  Glyph rasterise(char32_t cp, float size, bool bold) {
    Glyph glyph;
    FT_Face face = faces_[bold ? 1 : 0];
    // The comparison is written as !(size > 0) so that NaN is rejected along with zero and
    // negative sizes.
    if (!(size > 0) || size > kMaxFontSize) return glyph;
    // Keeps the last size set on each face, so FT_Set_Char_Size runs only when the size changes;
    // the initial -1 forces it on first use.
    if (sizes_[bold ? 1 : 0] != size) {
      // Sizes are in 26.6 fixed point at 72 dpi, so a point is a pixel: 13 becomes 832. A tiny
      // size that rounds to 0 is raised to 1.
      const auto units = static_cast<FT_F26Dot6>(std::lround(size * 64));
      if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(units, 1), 72, 72) != 0) return glyph;
      sizes_[bold ? 1 : 0] = size;
    }
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
    // Unhinted outlines only, so the advance scales linearly with the size and embedded bitmaps
    // are never used.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return glyph;
    // linearHoriAdvance is 16.16 fixed point. It is taken before rendering, so a glyph with no
    // bitmap, such as a space, still keeps its width.
    glyph.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Only 8-bit grey coverage is copied; any other pixel mode keeps the advance but draws
    // nothing.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return glyph;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = bitmap.width;
    glyph.height = bitmap.rows;
    // The coverage is packed tightly at width bytes per row, whatever the bitmap's pitch is.
    glyph.coverage.resize(std::size_t{glyph.width} * glyph.height);
    const std::int64_t pitch = bitmap.pitch;
    for (std::uint32_t r = 0; r < glyph.height; ++r) {
      // A negative pitch stores the rows from the bottom up.
      const std::int64_t row = pitch >= 0 ? r : static_cast<std::int64_t>(glyph.height) - 1 - r;
      // The pitch's magnitude can exceed width because of row padding, so only width bytes are
      // taken from each row.
      std::memcpy(glyph.coverage.data() + std::size_t{r} * glyph.width, bitmap.buffer + row * std::abs(pitch),
                  glyph.width);
    }
    return glyph;
  }

  FT_Library library_ = nullptr;
  std::array<FT_Face, 2> faces_{};
  std::array<float, 2> sizes_{-1, -1};
  std::unordered_map<std::uint64_t, Glyph> cache_;
};

// The characters of UTF-8 text; an invalid byte stands for U+FFFD.
template <class Visit>
void for_each_char(std::string_view text, Visit visit) {
  // Each step moves forward by the decoded length or by one byte, so the loop always ends and
  // every byte is consumed.
  for (std::size_t at = 0; at < text.size();) {
    if (auto c = decode_utf8(text, at)) {
      visit(c->cp);
      at += c->len;
    } else {
      visit(U'\uFFFD');
      ++at;
    }
  }
}

// Rounds to the nearest integer and clamps to the int32 range, e.g. 3e9 gives INT32_MAX; NaN gives
// 0. The rounding is done in double so that the bound checks are exact.
std::int32_t round_saturating(float value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(static_cast<double>(value));
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(rounded);
}

// The result is a 32-bit product shifted right by 16, so it always lies in 0..65535.
constexpr std::uint32_t mix(std::uint32_t v) { return ((v ^ (v >> 13)) * 0x4BF19F61u) >> 16; }
constexpr std::uint32_t lattice_hash(std::uint32_t a, std::uint32_t b) {
  return mix((a * 0x165667B1u) ^ (b * 0x27D4EB2Fu));
}

// Smoothly interpolated noise: the four cell corners get hashed values in 0..1, blended with
// smoothstep weights. E.g. x=18, cell 12 gives cx=1, fx=0.5, sx=0.5, halfway between the corners.
float value_noise(std::uint32_t x, std::uint32_t y, std::uint32_t cell) {
  const std::uint32_t cx = x / cell, cy = y / cell;
  const float fx = static_cast<float>(x) / static_cast<float>(cell) - static_cast<float>(cx);
  const float fy = static_cast<float>(y) / static_cast<float>(cell) - static_cast<float>(cy);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto c = [&](std::uint32_t i, std::uint32_t j) {
    return static_cast<float>(lattice_hash(cx + i, cy + j)) / 65535.0f;
  };
  const float c00 = c(0, 0), c10 = c(1, 0), c01 = c(0, 1), c11 = c(1, 1);
  return (c00 + (c10 - c00) * sx) * (1 - sy) + (c01 + (c11 - c01) * sx) * sy;
}

// The texture is the same on every drawing, so it is worked out once for
// the largest image asked for (up to a bound) and copied from there.
constexpr std::uint64_t kMaxCachedBackgroundSide = 4096;

// Process-wide cache of the background. Its image only ever grows and is read and replaced under
// the mutex.
struct BackgroundCache {
  std::mutex mutex;
  Canvas image;

  static BackgroundCache& get() {
    static BackgroundCache cache;
    return cache;
  }
};

// Each pixel depends only on its own coordinates, so the top-left part of a larger image is
// exactly the smaller one; the cached copy relies on this.
void compute_background(Canvas& canvas) {
  for (std::uint64_t y = 0; y < canvas.height; ++y) {
    std::uint8_t* row = canvas.pixels.data() + y * canvas.width;
    for (std::uint64_t x = 0; x < canvas.width; ++x) {
      row[x] = shell_background_index(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
  }
}

}  // namespace

// Sets entries 1 to 7, a 16-step ramp at 16 to 31 where each step adds 6 to every channel (16 is
// 120,114,104; 31 is 210,204,194), and six 8-entry ramps from kRampBody on. Other entries keep the
// Palette's defaults.
Palette new_shell_palette() {
  Palette palette;
  palette.name = "tolvaran";
  auto set = [&](std::size_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    palette.rgb[index * 3] = r;
    palette.rgb[index * 3 + 1] = g;
    palette.rgb[index * 3 + 2] = b;
  };
  set(1, 232, 216, 176);
  set(2, 76, 50, 30);
  set(3, 240, 234, 216);
  set(4, 92, 82, 70);
  set(5, 196, 186, 164);
  set(6, 176, 166, 144);
  set(7, 170, 140, 100);
  for (std::uint8_t i = 0; i < 16; ++i) {
    const auto v = static_cast<std::uint8_t>(6 * i);
    set(16 + i, static_cast<std::uint8_t>(120 + v), static_cast<std::uint8_t>(114 + v),
        static_cast<std::uint8_t>(104 + v));
  }
  using Rgb = std::array<std::uint8_t, 3>;
  static constexpr std::array<std::array<Rgb, 8>, 6> kRamps{{
      {{{209, 192, 156}, {186, 169, 136}, {163, 146, 116}, {140, 123, 97}, {117, 99, 77}, {94, 76, 57},
        {71, 53, 37}, {48, 30, 18}}},
      {{{219, 202, 164}, {206, 188, 152}, {193, 174, 140}, {180, 161, 128}, {167, 147, 116}, {154, 133, 104},
        {141, 119, 92}, {128, 106, 80}}},
      {{{219, 192, 156}, {206, 169, 136}, {193, 145, 116}, {180, 122, 97}, {167, 98, 77}, {154, 75, 57},
        {141, 51, 37}, {128, 28, 18}}},
      {{{207, 201, 159}, {183, 186, 142}, {158, 171, 125}, {134, 156, 108}, {109, 141, 91}, {85, 126, 74},
        {60, 111, 57}, {36, 96, 40}}},
      {{{176, 166, 145}, {157, 146, 127}, {137, 126, 109}, {118, 107, 91}, {98, 87, 72}, {79, 67, 54},
        {59, 47, 36}, {40, 28, 18}}},
      {{{187, 177, 156}, {179, 169, 149}, {171, 161, 141}, {163, 153, 134}, {154, 144, 126}, {146, 136, 119},
        {138, 128, 111}, {130, 120, 104}}},
  }};
  // Ramp r entry e lands at kRampBody + 8r + e, so each ramp is a base index that drawing adds 0
  // to 7 to.
  for (std::size_t r = 0; r < kRamps.size(); ++r) {
    for (std::size_t e = 0; e < 8; ++e) {
      const Rgb& c = kRamps[r][e];
      set(kRampBody + 8 * r + e, c[0], c[1], c[2]);
    }
  }
  return palette;
}

// Coverage under 24 is left as background. Coverage v becomes ramp + v/32: 24..31 gives offset 0
// and 255 gives 7. Pixels outside the canvas are skipped one by one, so any offset is allowed.
void shell_draw_coverage(Canvas& canvas, const Coverage& coverage, std::int64_t left, std::int64_t top,
                         std::uint8_t ramp) {
  if (!canvas_is_consistent(canvas)) return;
  // Coverage that holds fewer values than width times height is not drawn at all.
  if (coverage.values.size() < std::uint64_t{coverage.width} * coverage.height) return;
  const auto w = static_cast<std::int64_t>(canvas.width), h = static_cast<std::int64_t>(canvas.height);
  for (std::uint32_t r = 0; r < coverage.height; ++r) {
    const std::int64_t y = top + r;
    if (y < 0 || y >= h) continue;
    const std::uint8_t* src = coverage.values.data() + std::size_t{r} * coverage.width;
    std::uint8_t* dst = canvas.pixels.data() + static_cast<std::uint64_t>(y) * canvas.width;
    for (std::uint32_t c = 0; c < coverage.width; ++c) {
      const std::uint8_t v = src[c];
      const std::int64_t x = left + c;
      if (v < 24 || x < 0 || x >= w) continue;
      dst[x] = static_cast<std::uint8_t>(ramp + v / 32);
    }
  }
}

// Sums the unhinted float advances and rounds only once at the end, so rounding errors do not
// build up. The result matches the pen movement of shell_draw_text for the same text, size and
// weight.
std::int32_t shell_text_width(std::string_view text, float size, bool bold) {
  ShellFonts& fonts = ShellFonts::get();
  const std::lock_guard lock(fonts.mutex);
  float sum = 0;
  for_each_char(text, [&](char32_t cp) { sum += fonts.glyph(cp, size, bold).advance; });
  return round_saturating(sum);
}

// The lock is held for the whole string because each glyph reference is valid only until the next
// glyph call.
void shell_draw_text(Canvas& canvas, std::string_view text, std::int32_t x, std::int32_t baseline, float size,
                     bool bold, std::uint8_t ramp) {
  ShellFonts& fonts = ShellFonts::get();
  const std::lock_guard lock(fonts.mutex);
  float pen = static_cast<float>(x);
  for_each_char(text, [&](char32_t cp) {
    const Glyph& g = fonts.glyph(cp, size, bold);
    // Only the glyph's position is rounded; the pen itself stays fractional, as in
    // shell_text_width.
    const std::int64_t left = std::int64_t{round_saturating(pen)} + g.left;
    const std::int64_t top = std::int64_t{baseline} - g.top;
    shell_draw_coverage(canvas, Coverage{g.width, g.height, g.coverage}, left, top, ramp);
    pen += g.advance;
  });
}

// Clips to the canvas; empty or negative sizes draw nothing. The sums are taken in int64, so x +
// width cannot overflow for int32 callers.
void shell_fill_rect(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                     std::uint8_t colour) {
  if (!canvas_is_consistent(canvas) || width <= 0 || height <= 0) return;
  const auto w = static_cast<std::int64_t>(canvas.width), h = static_cast<std::int64_t>(canvas.height);
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(x + width, w), y1 = std::min<std::int64_t>(y + height, h);
  if (x0 >= x1 || y0 >= y1) return;
  for (std::int64_t row = y0; row < y1; ++row) {
    std::uint8_t* dst = canvas.pixels.data() + static_cast<std::uint64_t>(row) * canvas.width;
    std::fill(dst + x0, dst + x1, colour);
  }
}

// Light top and left edges with dark bottom and right edges; pressed swaps them, so the face looks
// pushed in.
void shell_draw_frame(Canvas& canvas, ShellRect r, bool pressed) {
  const std::uint8_t light = pressed ? kShellDark : kShellLight;
  const std::uint8_t dark = pressed ? kShellLight : kShellDark;
  shell_fill_rect(canvas, r.x, r.y, r.width, 1, light);
  shell_fill_rect(canvas, r.x, r.y, 1, r.height, light);
  shell_fill_rect(canvas, r.x, std::int64_t{r.y} + r.height - 1, r.width, 1, dark);
  shell_fill_rect(canvas, std::int64_t{r.x} + r.width - 1, r.y, 1, r.height, dark);
}

void shell_draw_outline(Canvas& canvas, ShellRect r) {
  shell_fill_rect(canvas, r.x, r.y, r.width, 1, kShellOutline);
  shell_fill_rect(canvas, r.x, std::int64_t{r.y} + r.height - 1, r.width, 1, kShellOutline);
  shell_fill_rect(canvas, r.x, r.y, 1, r.height, kShellOutline);
  shell_fill_rect(canvas, std::int64_t{r.x} + r.width - 1, r.y, 1, r.height, kShellOutline);
}

// A check mark of 2x2 squares: a short stroke going down-right for s/3 steps from the middle, then
// a long stroke going up-right for 2s/3 steps. For size 12 it goes from (x,y+6) to (x+3,y+9), then
// from (x+4,y+10) up to (x+11,y+3).
void shell_draw_tick(Canvas& canvas, std::int32_t x, std::int32_t y, std::uint8_t size, std::uint8_t ramp) {
  const auto colour = static_cast<std::uint8_t>(ramp + 7);
  const std::int64_t s = size, mid = std::int64_t{y} + s / 2;
  for (std::int64_t k = 0; k < s / 3; ++k) shell_fill_rect(canvas, x + k, mid + k, 2, 2, colour);
  for (std::int64_t m = 0; m < 2 * s / 3; ++m) shell_fill_rect(canvas, x + s / 3 + m, mid + s / 3 - m, 2, 2, colour);
}

// The face is the label's width plus 12 pixels on each side, and 22 high. It counts as pressed
// only while enabled and the button is held inside the face. Only enabled buttons are added to
// buttons for hit testing. Gives the right edge of the face, so the caller can place the next
// button.
std::int32_t shell_draw_button(const ShellView& view, Canvas& canvas, std::vector<ShellButton>& buttons,
                               std::uint16_t id, std::string_view label, std::int32_t x, std::int32_t y,
                               bool enabled) {
  const std::int64_t tw = shell_text_width(label, 13, true);
  const std::int64_t face_width = tw + 24;
  const bool pressed = enabled && view.button_down && x <= view.button_x && view.button_x < x + face_width &&
                       y <= view.button_y && view.button_y < std::int64_t{y} + 22;
  const auto width32 = static_cast<std::int32_t>(std::clamp<std::int64_t>(face_width, INT32_MIN, INT32_MAX));
  shell_fill_rect(canvas, x, y, face_width, 22, pressed ? kShellPressedFace : kShellFace);
  // The outline sits one pixel outside the face on all sides: it is 2 wider and 2 higher.
  shell_draw_outline(canvas, ShellRect{x - 1, y - 1, static_cast<std::int32_t>(std::min<std::int64_t>(tw + 26, INT32_MAX)), 24});
  shell_draw_frame(canvas, ShellRect{x, y, width32, 22}, pressed);
  const std::int32_t shift = pressed ? 1 : 0;
  shell_draw_text(canvas, label, x + 12 + shift, y + 16 + shift, 13, true, enabled ? kRampEnabled : kRampDisabled);
  if (enabled) buttons.push_back(ShellButton{id, x, y, width32, 22, 0});
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(x + face_width, INT32_MIN, INT32_MAX));
}

// The title is centred on baseline py+40, the subtitle on py+62, and a one-pixel separator is
// drawn at py+72, inset 22 pixels on each side.
void shell_draw_header(std::int32_t px, std::int32_t py, std::int32_t pw, Canvas& canvas, std::string_view subtitle) {
  const std::int32_t title_width = shell_text_width("tolvaran", 26, true);
  shell_draw_text(canvas, "tolvaran", px + (pw - title_width) / 2, py + 40, 26, true, kRampTitle);
  const std::int32_t sub_width = shell_text_width(subtitle, 15, false);
  shell_draw_text(canvas, subtitle, px + (pw - sub_width) / 2, py + 62, 15, false, kRampMuted);
  shell_fill_rect(canvas, std::int64_t{px} + 22, std::int64_t{py} + 72, std::int64_t{pw} - 44, 1, kShellSeparator);
}

// The weights add up to 1, so n stays in 0..1 and the level in 0..15; e.g. n=0.5 gives 7.5,
// floored to 7. The min keeps n=1 at kShellTexture+15.
std::uint8_t shell_background_index(std::uint32_t x, std::uint32_t y) {
  const float n = 0.55f * value_noise(x, y, 48) + 0.30f * value_noise(x, y, 12) +
                  0.15f * static_cast<float>(lattice_hash(x, y)) / 65535.0f;
  const float level = std::floor(std::clamp(15 * n, 0.0f, 255.0f));
  return static_cast<std::uint8_t>(kShellTexture + std::min(level, 15.0f));
}

void shell_fill_background(Canvas& canvas) {
  if (!canvas_is_consistent(canvas) || canvas.pixels.empty()) return;
  // Canvases bigger than the bound on either side are computed directly and never cached.
  if (canvas.width > kMaxCachedBackgroundSide || canvas.height > kMaxCachedBackgroundSide) {
    compute_background(canvas);
    return;
  }
  BackgroundCache& cache = BackgroundCache::get();
  const std::lock_guard lock(cache.mutex);
  // The cache grows to the larger size on each side; e.g. a cache of 800x600 and a canvas of
  // 1024x500 give a new cache of 1024x600. A smaller canvas never shrinks it.
  if (cache.image.width < canvas.width || cache.image.height < canvas.height) {
    const std::uint64_t w = std::max(cache.image.width, canvas.width);
    const std::uint64_t h = std::max(cache.image.height, canvas.height);
    cache.image = Canvas{std::vector<std::uint8_t>(w * h), w, h};
    compute_background(cache.image);
  }
  // Copies row by row because the cache's row width can be larger than the canvas's.
  for (std::uint64_t y = 0; y < canvas.height; ++y) {
    std::memcpy(canvas.pixels.data() + y * canvas.width, cache.image.pixels.data() + y * cache.image.width,
                canvas.width);
  }
}

}  // namespace tolvaran
