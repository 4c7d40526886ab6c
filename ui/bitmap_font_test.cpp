#include "ui/bitmap_font.h"

#include <gtest/gtest.h>

#include <optional>

#include "testkit/data_folder_builder.h"
#include "testkit/eif_builder.h"
#include "testkit/palette_builder.h"

namespace tolvaran {
namespace {

using testkit::DataFolderBuilder;
using testkit::EifBuilder;
using testkit::PaletteBuilder;
using testkit::TempFolder;

Glyph solid_glyph(std::uint64_t width, std::uint8_t colour = 9, std::int32_t anchor = 10) {
  return Glyph{Canvas{std::vector<std::uint8_t>(width * 2, colour), width, 2}, anchor};
}

// Glyph i is 10 + i pixels wide, so a width names the glyph that was used.
BitmapFont numbered_font(std::size_t count) {
  BitmapFont font;
  for (std::size_t i = 0; i < count; ++i) font.glyphs.push_back(solid_glyph(10 + i));
  return font;
}

TEST(BitmapFont, GlyphLookUp) {
  BitmapFont with_pair = numbered_font(20);
  with_pair.skipped_code = ')';
  with_pair.parenthesis_glyphs = std::pair{solid_glyph(3), solid_glyph(4)};
  BitmapFont plain_skip = numbered_font(20);
  plain_skip.skipped_code = ')';
  const BitmapFont plain = numbered_font(20);
  struct Case {
    const BitmapFont* font;
    std::string text;
    std::int32_t width;
  };
  const Case cases[] = {
      {&with_pair, "(", 3},          // the opening half
      {&with_pair, ")", 4},          // the closing half, never a glyph of the list
      {&with_pair, "'", 16},         // 39: frame 6
      {&with_pair, "*", 18},         // 42: frame 8, shifted over the skipped code
      {&plain_skip, "(", 17},        // without the pair "(" is frame 7
      {&plain_skip, ")", 3},         // the skipped code has no glyph
      {&plain_skip, "*", 18},
      {&plain, "*", 19},             // no skipped code: frame 9
      {&plain, " ", 3},              // below the first code
      {&plain, "4", 29},             // 52: the last of the 20 glyphs
      {&plain, "5", 3},              // 53 lies beyond them
      {&plain, "\xc3\xa9", 3},       // one character (U+00E9), without a glyph
      {&plain, "!\"", 21},
      {&plain, "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(bitmap_font_text_width(*c.font, c.text), c.width) << c.text;
}

// A 3 x 2 glyph: ink 7, a transparent 252 and a transparent 0.
Glyph mixed_glyph(std::int32_t anchor) { return Glyph{Canvas{{7, 252, 0, 8, 8, 8}, 3, 2}, anchor}; }

TEST(BitmapFont, DrawsGlyphsAtTheirAnchors) {
  BitmapFont font;
  font.glyphs = {mixed_glyph(10), mixed_glyph(0)};  // "!" top on y, '"' ten rows lower
  Canvas canvas{std::vector<std::uint8_t>(10 * 14, 1), 10, 14};

  bitmap_font_draw_text(font, canvas, "! \"", 1, 0);
  auto at = [&](int x, int y) { return canvas.pixels[static_cast<std::size_t>(y * 10 + x)]; };
  // Own colours: "!" at x 1..3, rows 0..1; the space advances 3; '"' at x 7,
  // rows 10..11. 252 and 0 leave the background.
  const std::vector<std::uint8_t> row0 = {1, 7, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::vector<std::uint8_t> row1 = {1, 8, 8, 8, 1, 1, 1, 1, 1, 1};
  const std::vector<std::uint8_t> row10 = {1, 1, 1, 1, 1, 1, 1, 7, 1, 1};
  const std::vector<std::uint8_t> row11 = {1, 1, 1, 1, 1, 1, 1, 8, 8, 8};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(at(x, 0), row0[x]) << x;
    EXPECT_EQ(at(x, 1), row1[x]) << x;
    EXPECT_EQ(at(x, 10), row10[x]) << x;
    EXPECT_EQ(at(x, 11), row11[x]) << x;
  }

  // With a text colour every ink pixel takes it; 252 still never shows. An
  // explicit colour overrides the font's.
  font.has_text_colour = true;
  font.text_colour = 40;
  Canvas coloured{std::vector<std::uint8_t>(10 * 14, 1), 10, 14};
  bitmap_font_draw_text(font, coloured, "!", 0, 0);
  EXPECT_EQ((std::vector<std::uint8_t>(coloured.pixels.begin(), coloured.pixels.begin() + 3)),
            (std::vector<std::uint8_t>{40, 1, 1}));
  EXPECT_EQ((std::vector<std::uint8_t>(coloured.pixels.begin() + 10, coloured.pixels.begin() + 13)),
            (std::vector<std::uint8_t>{40, 40, 40}));
  bitmap_font_draw_text_colour(font, coloured, "!", 0, 0, 55);
  EXPECT_EQ(coloured.pixels[0], 55);
  EXPECT_EQ(coloured.pixels[1], 1);

  // Clipped at every edge; the empty text draws nothing.
  Canvas clipped{std::vector<std::uint8_t>(10 * 14, 1), 10, 14};
  bitmap_font_draw_text(font, clipped, "", 0, 0);
  bitmap_font_draw_text(font, clipped, "!!!!", -2, -12);
  bitmap_font_draw_text(font, clipped, "!!!!", INT32_MAX - 2, INT32_MAX);
  EXPECT_EQ(clipped, (Canvas{std::vector<std::uint8_t>(10 * 14, 1), 10, 14}));
  bitmap_font_draw_text(font, clipped, "!", -2, 0);  // only its last column shows
  EXPECT_EQ(clipped.pixels[0], 1);
  EXPECT_EQ(clipped.pixels[10], 40);
  EXPECT_EQ(clipped.pixels[11], 1);
}

// The straightforward drawing: every glyph pixel inside the canvas that is
// neither 0 nor 252 is set, in the colour when there is one.
void reference_draw(const BitmapFont& font, Canvas& canvas, std::string_view text, std::int64_t x, std::int64_t y,
                    std::optional<std::uint8_t> colour) {
  std::int64_t pen = x;
  for (const char c : text) {
    const Glyph* glyph = bitmap_font_glyph(font, static_cast<unsigned char>(c));
    if (!glyph) {
      pen += kMissingGlyphAdvance;
      continue;
    }
    const Canvas& image = glyph->image;
    const std::int64_t top = y + kFontBaseline - glyph->vertical_anchor;
    for (std::uint64_t r = 0; r < image.height; ++r) {
      for (std::uint64_t k = 0; k < image.width; ++k) {
        const std::int64_t px = pen + static_cast<std::int64_t>(k), py = top + static_cast<std::int64_t>(r);
        if (px < 0 || py < 0 || px >= static_cast<std::int64_t>(canvas.width) ||
            py >= static_cast<std::int64_t>(canvas.height)) {
          continue;
        }
        const std::uint8_t v = image.pixels[r * image.width + k];
        if (v == 0 || v == 252) continue;
        canvas.pixels[static_cast<std::size_t>(py) * canvas.width + static_cast<std::size_t>(px)] = colour ? *colour : v;
      }
    }
    pen += static_cast<std::int64_t>(image.width);
  }
}

// Glyphs 1 to 20 pixels wide with ink, 0 and 252 mixed, drawn whole and cut
// at every edge of canvases of several widths, with and without a colour,
// with and without prepared ink (eight pixels at a time where the glyph's
// padded groups fit the row): the same pixels as the straightforward
// drawing.
TEST(BitmapFont, DrawnTextEqualsTheStraightforwardDrawing) {
  std::uint32_t seed = 3;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  BitmapFont font;
  font.first_code = 'a';
  for (std::uint64_t width = 1; width <= 20; ++width) {
    const std::uint64_t height = 1 + next() % 12;
    std::vector<std::uint8_t> pixels(width * height);
    for (auto& p : pixels) {
      const std::uint32_t pick = next() % 4;
      p = pick == 0 ? 0 : pick == 1 ? 252 : static_cast<std::uint8_t>(next() % 256);
    }
    font.glyphs.push_back(Glyph{Canvas{pixels, width, height}, static_cast<std::int32_t>(next() % 14)});
  }
  const std::string text = "atbqcjdmkesfgnholpir";
  int compared = 0;
  BitmapFont prepared = font;
  bitmap_font_prepare_ink(prepared);
  ASSERT_EQ(prepared.glyphs[12].ink.groups, 2u);  // 13 pixels wide
  for (const std::uint64_t canvas_width : {7u, 16u, 61u, 200u}) {
    for (std::int32_t x = -40; x < static_cast<std::int32_t>(canvas_width) + 2; x += 3) {
      for (const std::int32_t y : {-12, -3, 0, 4, 9}) {
        for (const bool coloured : {false, true}) {
          for (BitmapFont* drawn : {&font, &prepared}) {
            drawn->has_text_colour = coloured;
            drawn->text_colour = 201;
            Canvas got{std::vector<std::uint8_t>(canvas_width * 20), canvas_width, 20};
            for (auto& p : got.pixels) p = static_cast<std::uint8_t>(next());
            Canvas want = got;
            bitmap_font_draw_text(*drawn, got, text, x, y);
            reference_draw(font, want, text, x, y, coloured ? std::optional<std::uint8_t>(201) : std::nullopt);
            ASSERT_EQ(got.pixels, want.pixels)
                << canvas_width << " at " << x << "," << y << " " << coloured << " " << (drawn == &prepared);
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 600);
}

TEST(BitmapFont, DarkestIndexAndCrop) {
  Palette palette;
  palette.rgb.fill(200);
  palette.rgb[5 * 3] = palette.rgb[5 * 3 + 1] = palette.rgb[5 * 3 + 2] = 0;
  palette.rgb[9 * 3] = palette.rgb[9 * 3 + 1] = palette.rgb[9 * 3 + 2] = 0;
  palette.rgb[0] = palette.rgb[1] = palette.rgb[2] = 0;
  EXPECT_EQ(palette_darkest_index(palette), 5);
  Palette white;
  white.rgb.fill(255);
  EXPECT_EQ(palette_darkest_index(white), 1);

  const Canvas image{{1, 2, 3, 4, 5, 6, 7, 8}, 4, 2};
  EXPECT_EQ(glyph_rows_crop(image, 1, 3), (std::vector<std::uint8_t>{2, 3, 6, 7}));
  EXPECT_EQ(glyph_rows_crop(image, 2, 99), (std::vector<std::uint8_t>{3, 4, 7, 8}));
  EXPECT_TRUE(glyph_rows_crop(image, 3, 3).empty());
}

// A strip whose frame i is (i + 1) pixels wide with vertical anchor 20 + i.
EifBuilder strip(std::string group, int frames, std::uint16_t frame7_width = 7) {
  EifBuilder b;
  b.group(std::move(group));
  for (int i = 0; i < frames; ++i) {
    const std::uint16_t w = i == 7 ? frame7_width : static_cast<std::uint16_t>(i + 1);
    b.solid_cel("g", w, 3, 9, 0, static_cast<std::uint16_t>(20 + i));
  }
  return b;
}

PaletteBuilder dark_at(std::uint8_t index) {
  PaletteBuilder p;
  p.rgb.fill(250);
  p.rgb[index * 3] = p.rgb[index * 3 + 1] = p.rgb[index * 3 + 2] = 1;
  return p;
}

BitmapFont load(const DataFolderBuilder& files) {
  TempFolder folder;
  files.write_to(folder.path());
  return bitmap_font_load(folder.path());
}

TEST(BitmapFontLoad, ChoosesTheStripAndItsParentheses) {
  DataFolderBuilder folder;
  folder.file("ms8text.eif", strip("Strip #1", 9).build());  // any letter case
  folder.file("MSSANS2.EIF", strip("Alphanumeric", 3).build());
  folder.file("GAME.PAL", dark_at(17).build());
  BitmapFont font = load(folder);
  ASSERT_EQ(font.glyphs.size(), 9u);
  EXPECT_EQ(font.glyphs[2].vertical_anchor, 22);
  EXPECT_EQ(font.skipped_code, ')');
  ASSERT_TRUE(font.parenthesis_glyphs);
  EXPECT_EQ(font.parenthesis_glyphs->first.image.width, 3u);
  EXPECT_EQ(font.parenthesis_glyphs->second.image.width, 4u);
  EXPECT_EQ(font.parenthesis_glyphs->second.image.height, 3u);
  EXPECT_EQ(font.parenthesis_glyphs->second.vertical_anchor, 27);
  EXPECT_EQ(bitmap_font_text_width(font, "()*'"), 3 + 4 + 9 + 7);
  EXPECT_TRUE(font.has_text_colour);
  EXPECT_EQ(font.text_colour, 17);

  // Seven frames: no pair; "(" and ")" advance 3 each.
  folder.file("ms8text.eif", strip("Strip #1", 7).build());
  font = load(folder);
  EXPECT_FALSE(font.parenthesis_glyphs);
  EXPECT_EQ(bitmap_font_text_width(font, "()"), 6);

  // The library without the strip: no glyphs and no fallback; the strip's
  // name is matched exactly.
  folder.file("ms8text.eif", strip("STRIP #1", 9).build());
  EXPECT_TRUE(load(folder).glyphs.empty());

  // Without MS8TEXT.EIF the sans strip, with its own settings.
  folder.remove("ms8text.eif");
  font = load(folder);
  EXPECT_EQ(font.glyphs.size(), 3u);
  EXPECT_EQ(font.skipped_code, -1);
  EXPECT_FALSE(font.parenthesis_glyphs);
}

TEST(BitmapFontLoad, OnlyTheFirstPaletteGivesTheColour) {
  DataFolderBuilder folder;
  folder.file("MSSANS2.EIF", strip("Alphanumeric", 3).build());
  folder.file("VORSANTH.PAL", dark_at(30).build());
  BitmapFont font = load(folder);
  EXPECT_TRUE(font.has_text_colour);
  EXPECT_EQ(font.text_colour, 30);
  // A malformed GAME.PAL comes first: no colour, VORSANTH.PAL is not tried.
  folder.file("GAME.PAL", {1, 2, 3});
  EXPECT_FALSE(load(folder).has_text_colour);

  // Nothing at all: no glyphs, no colour; every character measures 3.
  font = load(DataFolderBuilder{});
  EXPECT_TRUE(font.glyphs.empty());
  EXPECT_FALSE(font.has_text_colour);
  EXPECT_EQ(bitmap_font_text_width(font, "abc"), 9);
}

TEST(LoadEifStrip, GivesTheDefaultsAndNothingForMissingParts) {
  TempFolder folder;
  DataFolderBuilder files;
  EifBuilder lib = strip("Letters", 2);
  lib.group("Broken").cel(testkit::EifCelSpec{"bad", 2, 2, 0, 0, 9, {1, 2}});
  files.file("FONT.EIF", lib.build());
  files.write_to(folder.path());
  const BitmapFont font = load_eif_strip(folder.path(), "font.eif", "Letters");
  ASSERT_EQ(font.glyphs.size(), 2u);
  EXPECT_EQ(font.first_code, 33u);
  EXPECT_EQ(font.skipped_code, -1);
  EXPECT_FALSE(font.has_text_colour);
  EXPECT_EQ(font.glyphs[1].vertical_anchor, 21);
  EXPECT_TRUE(load_eif_strip(folder.path(), "FONT.EIF", "letters").glyphs.empty());
  EXPECT_TRUE(load_eif_strip(folder.path(), "FONT.EIF", "Broken").glyphs.empty());
  EXPECT_TRUE(load_eif_strip(folder.path(), "NONE.EIF", "Letters").glyphs.empty());
}

}  // namespace
}  // namespace tolvaran
