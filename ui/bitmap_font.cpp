#include "ui/bitmap_font.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/folder.h"
#include "formats/text.h"
#include "render/eif_images.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

constexpr std::uint8_t kInkTransparent = 252;

// Calls `each(code, end)` with the code of every character of a UTF-8 text
// and the offset just past the character, until it returns false.
template <class Each>
void for_each_code(std::string_view text, Each each) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::uint64_t code = byte;
    if (byte < 0x80) {
      ++at;
    } else if (auto ch = decode_utf8(text, at)) {
      code = ch->cp;
      at += ch->len;
    } else {
      ++at;
    }
    if (!each(code, at)) return;
  }
}

std::int32_t glyph_width(const Glyph& glyph) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(glyph.image.width, 0x7fffffff));
}

std::int32_t add_clamped(std::int32_t a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// How far a character moves the pen: its glyph's width, never negative.
std::int32_t advance_of(const BitmapFont& font, std::uint64_t code) {
  const Glyph* glyph = bitmap_font_glyph(font, code);
  return glyph ? glyph_width(*glyph) : kMissingGlyphAdvance;
}

static_assert(std::endian::native == std::endian::little, "glyph ink groups are little-endian words");

bool is_ink(std::uint8_t v) { return v != 0 && v != kInkTransparent; }

// Draws one glyph with its top-left at (x, y), clipped to the destination:
// 0 and 252 leave the destination, every other pixel is drawn in `colour`
// or, without one, in its own value. The same picture as mapping a copy of
// the glyph and blitting it, without the copy.
void draw_glyph_pixels(Canvas& destination, const Canvas& image, std::int64_t x, std::int64_t y,
                       std::optional<std::uint8_t> colour) {
  if (!canvas_is_consistent(image)) return;
  const std::int64_t dw = static_cast<std::int64_t>(destination.width);
  const std::int64_t dh = static_cast<std::int64_t>(destination.height);
  const std::int64_t w = static_cast<std::int64_t>(image.width), h = static_cast<std::int64_t>(image.height);
  const std::int64_t left = std::max<std::int64_t>(0, -x), right = std::min<std::int64_t>(w, dw - x);
  const std::int64_t top = std::max<std::int64_t>(0, -y), bottom = std::min<std::int64_t>(h, dh - y);
  if (left >= right) return;
  for (std::int64_t row = top; row < bottom; ++row) {
    const std::uint8_t* src = image.pixels.data() + row * w;
    std::uint8_t* dst = destination.pixels.data() + (y + row) * dw;
    for (std::int64_t col = left; col < right; ++col) {
      const std::uint8_t v = src[col];
      if (is_ink(v)) dst[x + col] = colour ? *colour : v;
    }
  }
}

bool ink_prepared(const Glyph& glyph) {
  const std::uint64_t groups = (glyph.image.width + 7) / 8;
  return glyph.ink.groups == groups && glyph.ink.mask.size() == groups * glyph.image.height &&
         glyph.ink.value.size() == glyph.ink.mask.size() && canvas_is_consistent(glyph.image);
}

// The same picture as draw_glyph_pixels. A glyph whose padded groups lie
// wholly inside the destination's row is drawn eight pixels at a time from
// its prepared ink; any other, pixel by pixel.
void draw_glyph(Canvas& destination, const Glyph& glyph, std::int64_t x, std::int64_t y,
                std::optional<std::uint8_t> colour) {
  const std::int64_t dw = static_cast<std::int64_t>(destination.width);
  const std::int64_t dh = static_cast<std::int64_t>(destination.height);
  const std::int64_t groups = static_cast<std::int64_t>(glyph.ink.groups);
  if (x < 0 || x + groups * 8 > dw || !ink_prepared(glyph)) {
    draw_glyph_pixels(destination, glyph.image, x, y, colour);
    return;
  }
  const std::int64_t h = static_cast<std::int64_t>(glyph.image.height);
  const std::int64_t top = std::max<std::int64_t>(0, -y), bottom = std::min<std::int64_t>(h, dh - y);
  if (top >= bottom) return;
  std::uint8_t* dst = destination.pixels.data() + (y + top) * dw + x;
  const std::uint64_t* mask = glyph.ink.mask.data() + top * groups;
  const std::uint64_t* value = glyph.ink.value.data() + top * groups;
  const std::int64_t words = (bottom - top) * groups;
  // One word of each row in turn: the destination steps a row after every
  // `groups` words.
  const auto blend = [&](auto word) {
    std::uint8_t* row = dst;
    for (std::int64_t i = 0, g = 0; i < words; ++i) {
      std::uint64_t d;
      std::memcpy(&d, row + g * 8, 8);
      d = (d & ~mask[i]) | word(i);
      std::memcpy(row + g * 8, &d, 8);
      if (++g == groups) {
        g = 0;
        row += dw;
      }
    }
  };
  if (colour) {
    const std::uint64_t broadcast = std::uint64_t{*colour} * 0x0101010101010101ULL;
    blend([&](std::int64_t i) { return broadcast & mask[i]; });
  } else {
    blend([&](std::int64_t i) { return value[i]; });
  }
}

// One group of eight columns per row: the glyphs of most fonts. Drawn with
// no clipping, the glyph and its padded group lying inside the destination.
bool single_group_inside(const Glyph& glyph, std::int64_t x, std::int64_t y, std::int64_t dw,
                         std::int64_t dh) {
  const std::uint64_t w = glyph.image.width, h = glyph.image.height;
  return glyph.ink.groups == 1 && w >= 1 && w <= 8 && glyph.ink.mask.size() == h &&
         glyph.ink.value.size() == h && glyph.image.pixels.size() == w * h && x >= 0 && x + 8 <= dw &&
         y >= 0 && y + static_cast<std::int64_t>(h) <= dh;
}

// Draws the text from the pen on and gives the pen after it. The pen only
// moves right: once it reaches the destination's right edge nothing more
// shows, and the rest of the text is not looked at (the pen given back is
// then at or past that edge, not the text's end).
// colour: none keeps the glyph's own colours.
std::int32_t draw_text(const BitmapFont& font, Canvas& destination, std::string_view text, std::int32_t x,
                       std::int32_t y, std::optional<std::uint8_t> colour) {
  if (!canvas_is_consistent(destination)) return x;
  const std::int64_t dw = static_cast<std::int64_t>(destination.width);
  const std::int64_t dh = static_cast<std::int64_t>(destination.height);
  const std::uint64_t broadcast = std::uint64_t{colour.value_or(0)} * 0x0101010101010101ULL;
  std::int32_t pen = x;
  for_each_code(text, [&](std::uint64_t code, std::size_t) {
    if (pen >= dw) return false;
    const Glyph* glyph = bitmap_font_glyph(font, code);
    if (!glyph) {
      pen = add_clamped(pen, kMissingGlyphAdvance);
      return true;
    }
    const std::int32_t top = add_clamped(y, std::int64_t{kFontBaseline} - glyph->vertical_anchor);
    if (single_group_inside(*glyph, pen, top, dw, dh)) {
      std::uint8_t* row = destination.pixels.data() + std::int64_t{top} * dw + pen;
      const std::uint64_t* mask = glyph->ink.mask.data();
      const std::uint64_t* value = glyph->ink.value.data();
      const std::size_t rows = glyph->image.height;
      std::uint64_t d;
      if (colour) {
        for (std::size_t r = 0; r < rows; ++r, row += dw) {
          std::memcpy(&d, row, 8);
          d = (d & ~mask[r]) | (broadcast & mask[r]);
          std::memcpy(row, &d, 8);
        }
      } else {
        for (std::size_t r = 0; r < rows; ++r, row += dw) {
          std::memcpy(&d, row, 8);
          d = (d & ~mask[r]) | value[r];
          std::memcpy(row, &d, 8);
        }
      }
    } else {
      draw_glyph(destination, *glyph, pen, top, colour);
    }
    pen = add_clamped(pen, glyph_width(*glyph));
    return true;
  });
  return pen;
}

std::optional<std::uint8_t> font_colour(const BitmapFont& font) {
  return font.has_text_colour ? std::optional<std::uint8_t>(font.text_colour) : std::nullopt;
}

Glyph glyph_of(const Canvas& image, std::uint64_t first, std::uint64_t end, std::int32_t anchor) {
  Glyph g;
  g.image.pixels = glyph_rows_crop(image, first, end);
  g.image.width = end > first ? std::min(end, image.width) - std::min(first, image.width) : 0;
  g.image.height = image.height;
  g.vertical_anchor = anchor;
  return g;
}

}  // namespace

void glyph_prepare_ink(Glyph& glyph) {
  glyph.ink = {};
  const Canvas& image = glyph.image;
  if (!canvas_is_consistent(image)) return;
  const std::uint64_t groups = (image.width + 7) / 8;
  glyph.ink.groups = groups;
  glyph.ink.mask.assign(groups * image.height, 0);
  glyph.ink.value.assign(groups * image.height, 0);
  for (std::uint64_t row = 0; row < image.height; ++row) {
    for (std::uint64_t col = 0; col < image.width; ++col) {
      const std::uint8_t v = image.pixels[row * image.width + col];
      if (!is_ink(v)) continue;
      // Byte k of a group is the pixel at column 8 g + k: the little-endian
      // order of the 8-byte loads and stores.
      const std::uint64_t shift = (col % 8) * 8;
      glyph.ink.mask[row * groups + col / 8] |= std::uint64_t{0xFF} << shift;
      glyph.ink.value[row * groups + col / 8] |= std::uint64_t{v} << shift;
    }
  }
}

void bitmap_font_prepare_ink(BitmapFont& font) {
  for (Glyph& glyph : font.glyphs) glyph_prepare_ink(glyph);
  if (font.parenthesis_glyphs) {
    glyph_prepare_ink(font.parenthesis_glyphs->first);
    glyph_prepare_ink(font.parenthesis_glyphs->second);
  }
}

const Glyph* bitmap_font_glyph(const BitmapFont& font, std::uint64_t code) {
  if (font.parenthesis_glyphs) {
    if (code == '(') return &font.parenthesis_glyphs->first;
    if (code == ')') return &font.parenthesis_glyphs->second;
  }
  const bool skipping = font.skipped_code != -1;
  if (skipping && font.skipped_code >= 0 && code == static_cast<std::uint64_t>(font.skipped_code)) return nullptr;
  std::uint64_t base = font.first_code;
  if (skipping && static_cast<std::int64_t>(code) > static_cast<std::int64_t>(font.skipped_code)) {
    if (base == UINT64_MAX) return nullptr;
    base += 1;
  }
  if (code < base || code - base >= font.glyphs.size()) return nullptr;
  return &font.glyphs[code - base];
}

std::int32_t bitmap_font_text_width(const BitmapFont& font, std::string_view text) {
  std::int32_t width = 0;
  for_each_code(text, [&](std::uint64_t code, std::size_t) {
    width = add_clamped(width, advance_of(font, code));
    return true;
  });
  return width;
}

std::string_view bitmap_font_fitting_text(const BitmapFont& font, std::string_view text, std::int64_t room) {
  if (room < 0) return text.substr(0, 0);
  // The width of a start only grows with its length: the longest start
  // within the room ends before the first character that overflows it.
  std::int32_t width = 0;
  std::size_t fits = 0;
  for_each_code(text, [&](std::uint64_t code, std::size_t end) {
    width = add_clamped(width, advance_of(font, code));
    if (width > room) return false;
    fits = end;
    return true;
  });
  return text.substr(0, fits);
}

void bitmap_font_draw_text(const BitmapFont& font, Canvas& destination, std::string_view text, std::int32_t x,
                           std::int32_t y) {
  draw_text(font, destination, text, x, y, font_colour(font));
}

void bitmap_font_draw_pieces(const BitmapFont& font, Canvas& destination,
                             std::initializer_list<std::string_view> pieces, std::int32_t x, std::int32_t y) {
  const std::optional<std::uint8_t> colour = font_colour(font);
  for (const std::string_view piece : pieces) x = draw_text(font, destination, piece, x, y, colour);
}

void bitmap_font_draw_text_colour(const BitmapFont& font, Canvas& destination, std::string_view text,
                                  std::int32_t x, std::int32_t y, std::uint8_t colour) {
  draw_text(font, destination, text, x, y, colour);
}

std::uint8_t palette_darkest_index(const Palette& palette) {
  std::uint8_t best = 1;
  int best_sum = INT32_MAX;
  for (int i = 1; i < 256; ++i) {
    const int sum = palette.rgb[i * 3] + palette.rgb[i * 3 + 1] + palette.rgb[i * 3 + 2];
    if (sum < best_sum) {
      best_sum = sum;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

std::vector<std::uint8_t> glyph_rows_crop(const Canvas& image, std::uint64_t first_column,
                                          std::uint64_t end_column) {
  std::vector<std::uint8_t> out;
  if (!canvas_is_consistent(image)) return out;
  const std::uint64_t end = std::min(end_column, image.width);
  if (first_column >= end) return out;
  out.reserve((end - first_column) * image.height);
  for (std::uint64_t row = 0; row < image.height; ++row) {
    const auto* line = image.pixels.data() + row * image.width;
    out.insert(out.end(), line + first_column, line + end);
  }
  return out;
}

BitmapFont load_eif_strip(const std::filesystem::path& folder, std::string_view file_name, std::string_view strip) {
  BitmapFont font;
  const auto library = load_eif(folder, file_name);
  if (!library) return font;
  const EifGroup* group = find_eif_group(*library, strip);
  if (!group) return font;
  auto images = decode_eif_group(*library, strip);
  if (!images) return font;
  const std::size_t n = std::min(images->size(), group->cels.size());
  font.glyphs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    font.glyphs.push_back(Glyph{std::move((*images)[i]), static_cast<std::int32_t>(group->cels[i].anchor_y)});
  }
  bitmap_font_prepare_ink(font);
  return font;
}

BitmapFont bitmap_font_load(const std::filesystem::path& data_dir) {
  BitmapFont font;
  std::optional<std::uint8_t> colour;
  if (const auto palette = folder_palette(data_dir)) colour = palette_darkest_index(*palette);
  if (find_file_ignore_case(data_dir, "MS8TEXT.EIF")) {
    font = load_eif_strip(data_dir, "MS8TEXT.EIF", "Strip #1");
    font.skipped_code = ')';
    // Frame 7 (the code of "(") holds both parentheses side by side.
    if (font.glyphs.size() > 7) {
      const Glyph& both = font.glyphs[7];
      const std::uint64_t half = both.image.width / 2;
      font.parenthesis_glyphs = std::pair{glyph_of(both.image, 0, half, both.vertical_anchor),
                                          glyph_of(both.image, half, both.image.width, both.vertical_anchor)};
    }
  } else {
    font = load_eif_strip(data_dir, "MSSANS2.EIF", "Alphanumeric");
  }
  if (colour) {
    font.has_text_colour = true;
    font.text_colour = *colour;
  }
  bitmap_font_prepare_ink(font);
  return font;
}

}  // namespace tolvaran
