#pragma once

// Text in the games' own letters: glyph images cut from a strip of an EIF
// library, measured and drawn into 8-bit canvases.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/palette.h"
#include "render/canvas.h"

namespace tolvaran {

// A glyph's ink prepared for drawing eight columns at a time: for every row
// and every group of eight columns (the last one padded), a mask with 0xFF
// in the bytes that are ink, and the image's bytes there (0 elsewhere).
struct GlyphInk {
  std::uint64_t groups = 0;  // groups of eight columns in a row
  std::vector<std::uint64_t> mask;
  std::vector<std::uint64_t> value;
};

// One character image. Pixels 0 and 252 are transparent, all others ink.
struct Glyph {
  Canvas image;
  // How far above the text baseline the glyph's top edge lies.
  std::int32_t vertical_anchor = 0;
  // Derived from the image by glyph_prepare_ink; a glyph without it is
  // drawn pixel by pixel, to the same picture.
  GlyphInk ink{};

  // The prepared ink is derived data: two glyphs are equal by their images.
  bool operator==(const Glyph& other) const {
    return image == other.image && vertical_anchor == other.vertical_anchor;
  }
};

// Prepares the glyph's ink from its image.
void glyph_prepare_ink(Glyph& glyph);


// A bitmap font; immutable once built, so one font serves every caller.
struct BitmapFont {
  std::vector<Glyph> glyphs;  // glyph 0 is the character of first_code
  // When present, drawn for "(" and ")" instead of any glyph of the list.
  std::optional<std::pair<Glyph, Glyph>> parenthesis_glyphs;
  std::uint64_t first_code = 33;
  // A code inside the list's range that has no glyph; the codes above it sit
  // one place lower in the list. -1: none.
  std::int32_t skipped_code = -1;
  bool has_text_colour = false;
  std::uint8_t text_colour = 0;  // meaningful only with has_text_colour

  bool operator==(const BitmapFont&) const = default;
};

// Prepares every glyph of the font (the parentheses too). The loaders do;
// a font built by hand draws the same picture without.
void bitmap_font_prepare_ink(BitmapFont& font);

// A character without a glyph (a space among them) moves the pen this far.
inline constexpr std::int32_t kMissingGlyphAdvance = 3;
// The baseline lies this far below the top of a text line.
inline constexpr std::int32_t kFontBaseline = 10;

// The glyph drawn for a character code, or none.
const Glyph* bitmap_font_glyph(const BitmapFont& font, std::uint64_t code);

// The width in pixels of a UTF-8 text (an invalid byte is one character of
// its own value).
std::int32_t bitmap_font_text_width(const BitmapFont& font, std::string_view text);

// The longest start of the text, cut between characters as the width counts
// them, that is at most `room` pixels wide: the whole text when it fits,
// empty when not even that fits (a negative room). The same text as
// dropping the last character until the rest fits, in one pass over the
// part kept and the character after it.
std::string_view bitmap_font_fitting_text(const BitmapFont& font, std::string_view text, std::int64_t room);

// Draws the text with its left edge at x and the top of its line at y, in
// the font's text colour when it has one, else in the glyphs' own colours.
// Only the characters up to the destination's right edge are looked at.
void bitmap_font_draw_text(const BitmapFont& font, Canvas& destination, std::string_view text, std::int32_t x,
                           std::int32_t y);

// Draws the pieces one after the other, the picture of their concatenation
// without making it.
void bitmap_font_draw_pieces(const BitmapFont& font, Canvas& destination,
                             std::initializer_list<std::string_view> pieces, std::int32_t x, std::int32_t y);

// As bitmap_font_draw_text, every ink pixel in `colour`.
void bitmap_font_draw_text_colour(const BitmapFont& font, Canvas& destination, std::string_view text,
                                  std::int32_t x, std::int32_t y, std::uint8_t colour);

// The darkest colour (smallest red + green + blue) among indexes 1..255;
// the lowest index wins a tie.
std::uint8_t palette_darkest_index(const Palette& palette);

// The columns first..end-1 of every row of an image, row by row (end clamped
// to the image's width; empty when first is not below it).
std::vector<std::uint8_t> glyph_rows_crop(const Canvas& image, std::uint64_t first_column,
                                          std::uint64_t end_column);

// The frames of the group `strip` (exact name) of an EIF file of the folder
// as a font: each frame's anchor its cel's vertical anchor, first code 33, no
// skipped code, no parentheses, no text colour. Anything missing or
// malformed gives that font without glyphs.
BitmapFont load_eif_strip(const std::filesystem::path& folder, std::string_view file_name, std::string_view strip);

// The game's standard text font of a data folder: MS8TEXT.EIF "Strip #1" with
// its parentheses cut from frame 7, else MSSANS2.EIF "Alphanumeric"; its text
// colour the darkest colour of the folder's first palette file when that one
// reads. Never fails: what is missing leaves the font without it.
BitmapFont bitmap_font_load(const std::filesystem::path& data_dir);

}  // namespace tolvaran
