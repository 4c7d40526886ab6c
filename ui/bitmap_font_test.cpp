#include "ui/bitmap_font.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "formats/text.h"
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
            Canvas pieces = got;
            bitmap_font_draw_text(*drawn, got, text, x, y);
            reference_draw(font, want, text, x, y, coloured ? std::optional<std::uint8_t>(201) : std::nullopt);
            ASSERT_EQ(got.pixels, want.pixels)
                << canvas_width << " at " << x << "," << y << " " << coloured << " " << (drawn == &prepared);
            bitmap_font_draw_pieces(
                *drawn, pieces, {std::string_view(text).substr(0, 7), "", std::string_view(text).substr(7)},
                x, y);
            ASSERT_EQ(pieces.pixels, want.pixels) << "pieces " << canvas_width << " at " << x << "," << y;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 600);
}

// Glyphs for the codes 33 to 255, 4 pixels wide but for a few: "." has no
// width, "W" is 9, the code of "\u00e9" (233) 6 and 169 (a stray byte 0xA9)
// 7; the parentheses are a pair 2 and 3 wide. A space and "\u20ac" have no
// glyph and move the pen 3.
BitmapFont fitting_font() {
  BitmapFont font;
  for (std::uint64_t code = 33; code <= 255; ++code) {
    std::uint64_t width = 4;
    if (code == '.') width = 0;
    if (code == 'W') width = 9;
    if (code == 233) width = 6;
    if (code == 169) width = 7;
    font.glyphs.push_back(solid_glyph(width));
  }
  font.parenthesis_glyphs = std::pair{solid_glyph(2), solid_glyph(3)};
  return font;
}

// The reference: the last character (a whole UTF-8 sequence, or one stray
// byte) dropped, the whole rest measured again, until the rest fits.
std::string cut_by_dropping(const BitmapFont& font, std::string text, std::int64_t room) {
  while (!text.empty() && bitmap_font_text_width(font, text) > room) {
    std::size_t at = text.size() - 1;
    std::size_t start = at;
    while (start > 0 && at - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (start != at) {
      const auto ch = decode_utf8(text, start);
      if (ch && start + ch->len == text.size()) at = start;
    }
    text.resize(at);
  }
  return text;
}

TEST(BitmapFont, FittingTextIsWhatDroppingTheLastCharacterLeaves) {
  const BitmapFont font = fitting_font();
  struct Case {
    std::string text;
    std::int64_t room;
    std::string fits;
  };
  const Case cases[] = {
      {"", 10, ""},
      {"", -1, ""},
      {"ABC", 12, "ABC"},   // exactly as wide as the room
      {"ABCD", 12, "ABC"},  // one glyph over
      {"ABC", 11, "AB"},
      {"ABC", 3, ""},  // the room narrower than one glyph
      {"ABC", 0, ""},
      {"ABC", -7, ""},
      {"AWA", 12, "A"},
      {"A..B", 4, "A.."},  // glyphs of no width after the last that fits stay
      {"..", 0, ".."},
      {"..", -1, ""},
      {"x y", 7, "x "},  // a character without a glyph
      {"A&B", 8, "A&"},  // an ampersand is a glyph like any other
      {"(A)", 6, "(A"},
      {"(A)", 9, "(A)"},
      {"A\xC3\xA9", 9, "A"},  // a two-byte character is never split
      {"A\xC3\xA9", 10, "A\xC3\xA9"},
      {"A\xE2\x82\xACx", 7, "A\xE2\x82\xAC"},  // three bytes, no glyph
      {"A\xE2\x82\xACx", 6, "A"},
      {"A\xF0\x9F\x98\x80x", 7, "A\xF0\x9F\x98\x80"},  // four bytes
      {"A\xA9x", 11, "A\xA9"},                         // a stray byte is a character of its value
      {"A\xA9x", 10, "A"},
      {"A\xE2\x82", 8, "A\xE2"},         // a sequence cut short: two stray bytes
      {"\xC3\xA9\xA9", 12, "\xC3\xA9"},  // a character and a stray continuation
      {"\xC3\xA9\xA9", 13, "\xC3\xA9\xA9"},
      {"\xED\xA0\x80x", 8, "\xED\xA0"},  // an encoded surrogate: three stray bytes
      {"\xC0\x80", 4, "\xC0"},           // an overlong form: two stray bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bitmap_font_fitting_text(font, c.text, c.room), c.fits) << c.text << " in " << c.room;
    EXPECT_EQ(cut_by_dropping(font, c.text, c.room), c.fits) << c.text << " in " << c.room;
  }

  // Texts of characters, stray bytes and broken sequences mixed at random,
  // in rooms from negative to wider than the text.
  const unsigned char pool[] = {'A',  'W',  '.',  ' ',  '&',  '(',  ')',  0xC3, 0xA9, 0xE2,
                                0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0xED, 0xA0, 0xC0, 0xFF};
  std::uint32_t seed = 11;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (std::uint32_t k = next() % 14; k > 0; --k)
      text.push_back(static_cast<char>(pool[next() % sizeof pool]));
    const std::int64_t room = static_cast<std::int64_t>(next() % 60) - 3;
    ASSERT_EQ(bitmap_font_fitting_text(font, text, room), cut_by_dropping(font, text, room))
        << quote_escaped(text, '"') << " in " << room;
  }
}

// Cutting and drawing look at the characters they keep and the one after:
// a text whose rest lies in unreadable memory is cut and drawn all the same,
// so the work does not grow with what is not shown (a save's description
// of 16 MiB in a list row or an edit field).
TEST(BitmapFont, CuttingAndDrawingReadNoFurtherThanTheyShow) {
  const BitmapFont font = fitting_font();
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* map = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* readable_end = static_cast<char*>(map) + page;
  ASSERT_EQ(::mprotect(readable_end, page, PROT_NONE), 0);
  // What can be read: the part that fits 12 pixels, then the next character
  // whole.
  struct Case {
    std::string_view readable, shown;
  };
  const Case cases[] = {
      {"ABCD", "ABC"}, {"ABC\xC3\xA9", "ABC"}, {"AB.C\xE2\x82\xAC", "AB.C"}, {"ABC\xA9", "ABC"}};
  for (const Case& c : cases) {
    char* start = readable_end - c.readable.size();
    std::copy(c.readable.begin(), c.readable.end(), start);
    const std::string_view text(start, c.readable.size() + 16 * page);  // runs on into unreadable memory
    EXPECT_EQ(bitmap_font_fitting_text(font, text, 12), c.shown) << quote_escaped(c.shown, '"');
    Canvas drawn{std::vector<std::uint8_t>(12 * 14, 1), 12, 14};
    Canvas want = drawn;
    bitmap_font_draw_text(font, drawn, text, 0, 0);
    bitmap_font_draw_pieces(font, drawn, {text, "|"}, 0, 0);
    bitmap_font_draw_text(font, want, c.shown, 0, 0);
    EXPECT_EQ(drawn, want) << quote_escaped(c.shown, '"');
  }
  ::munmap(map, 2 * page);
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
