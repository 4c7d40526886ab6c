#include "ui/text_window.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

constexpr std::uint8_t kInk = 61;

// Every character 6 pixels wide and 10 high, its top on the line's top; a
// space (no glyph) is 3 wide.
HudContext text_hud() {
  HudContext hud;
  for (int i = 0; i < 94; ++i) {
    hud.game_font.glyphs.push_back(Glyph{Canvas{std::vector<std::uint8_t>(60, kInk), 6, 10}, 10});
    hud.text_font.glyphs.push_back(Glyph{Canvas{std::vector<std::uint8_t>(60, 62), 6, 10}, 10});
  }
  return hud;
}

std::uint8_t pixel(const Canvas& c, std::int64_t x, std::int64_t y) {
  return c.pixels[static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x)];
}

TEST(ModalWindowGeometry, LargeSmallAndFlatWindows) {
  const ModalGeometry large = modal_window_geometry(1280, 800);
  EXPECT_EQ(large, (ModalGeometry{560, 420, 360, 140, 27, 536}));
  EXPECT_EQ(large.y0 + 49, 189);  // box rows 189..608
  EXPECT_EQ(large.y0 + 48 + large.box_height, 608);
  EXPECT_EQ(modal_button_left(large, 1, 0), 596);
  EXPECT_EQ(modal_button_left(large, 2, 0), 648);
  EXPECT_EQ(modal_button_left(large, 2, 1), 544);
  EXPECT_EQ(modal_window_geometry(300, 300), (ModalGeometry{292, 193, 4, 4, 10, 268}));
  EXPECT_EQ(modal_window_geometry(300, 150).visible_lines, 1);
}

TEST(ModalWindowDraw, BoxTitleTextAreaAndButtons) {
  const HudContext hud = text_hud();
  ModalWindow window{"Help", {"plain", "linked"}, {std::nullopt, 7}, {"&Close"}, 0};
  const Canvas c = modal_window_render(hud, 1280, 800, window);
  ASSERT_EQ(c.width, 1280u);
  EXPECT_EQ(pixel(c, 359, 300), 0);          // outside: transparent
  EXPECT_EQ(pixel(c, 360, 300), 248);        // left frame column
  EXPECT_EQ(pixel(c, 361, 300), 247);        // the face without a tile
  EXPECT_EQ(pixel(c, 500, 189), 248);        // top rule
  EXPECT_EQ(pixel(c, 500, 207), 248);        // title separator
  EXPECT_EQ(pixel(c, 640 - 12, 192), 62);    // "Help" centred at y 192
  EXPECT_EQ(pixel(c, 368, 213), 248);        // text area outline
  EXPECT_EQ(pixel(c, 700, 300), 255);        // text area
  EXPECT_EQ(pixel(c, 372, 216), kInk);       // "plain" at (372, 216)
  EXPECT_EQ(pixel(c, 372, 216 + 26), 2);     // "linked" (line 2) in the link colour
  EXPECT_EQ(pixel(c, 372 + 35, 227 + 26), 2);  // its underline to x0 + 11 + 36
  EXPECT_EQ(pixel(c, 372 + 36, 227 + 26), 255);
  EXPECT_EQ(pixel(c, 372, 227), 255);        // no underline under plain text
}

TEST(ModalWindowDraw, FlatWindowShowsOneLineAndNoTextArea) {
  const HudContext hud = text_hud();
  const ModalWindow window{"T", {"hello"}, {}, {}, 0};
  const Canvas c = modal_window_render(hud, 300, 150, window);
  // wh = 43, y0 = 4: the line at (16, 80), no white anywhere.
  EXPECT_EQ(pixel(c, 16, 80), kInk);
  EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), std::uint8_t{255}), 0);
}

TEST(ModalWindowDraw, LongWordIsCutAtTheTextArea) {
  const HudContext hud = text_hud();
  const ModalWindow window{"", {std::string(100, 'w')}, {}, {}, 0};
  const Canvas c = modal_window_render(hud, 300, 300, window);
  // Text area from x 12 to 287 (its outline); the word's line at y 80.
  EXPECT_EQ(pixel(c, 286, 82), kInk);
  EXPECT_EQ(pixel(c, 287, 82), 248);  // the face edge beyond the text area: frame
  EXPECT_EQ(pixel(c, 288, 82), 247);
  EXPECT_EQ(pixel(c, 295, 82), 248);  // the box's right frame column
  EXPECT_EQ(pixel(c, 296, 82), 0);
}

TEST(TextWrap, Table) {
  const HudContext hud = text_hud();
  const std::int64_t width = 32 + 60;  // wrap width 60: ten letters
  struct Case {
    std::vector<std::string> paragraphs;
    std::vector<WrappedLine> lines;
  };
  const std::optional<std::size_t> none;
  const Case cases[] = {
      {{"a\tb"}, {{"a    b", 0}, {"", none}}},
      {{"\t  indented"}, {{"indented", 0}, {"", none}}},
      {{"line\n\n"}, {{"line", 0}, {"", 0}, {"", 0}, {"", none}}},
      {{"aaaa bbbb cccc"}, {{"aaaa bbbb", 0}, {"cccc", 0}, {"", none}}},
      {{"hi " + std::string(15, 'x') + " yo"}, {{"hi", 0}, {std::string(15, 'x'), 0}, {"yo", 0}, {"", none}}},
      {{"one", "two"}, {{"one", 0}, {"", none}, {"two", 1}, {"", none}}},
      {{"a\x01\rb\x7f"}, {{"ab", 0}, {"", none}}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(text_wrap_lines(hud, c.paragraphs, width), c.lines) << c.paragraphs.size();
  const ModalWindow window{"", {"aaaa bbbb cccc", "x"}, {}, {}, 0};
  EXPECT_EQ(text_wrap_line_count(hud, window, width), 5u);
}

TEST(ModalWindowHit, ButtonsFirstThenLinks) {
  const HudContext hud = text_hud();
  // Paragraph 0 a link over two lines at 300 x 300 (wrap width 268), 1 plain
  // text, 2 beyond the links list.
  ModalWindow window{"", {std::string(40, 'a') + " " + std::string(40, 'b'), "plain", "late"}, {5, std::nullopt},
                     {"&Close", "Contents"}, 0};
  // y0 = 4: text line k spans rows 79 + 13k .. 91 + 13k.
  struct Case {
    std::int64_t x, y;
    ModalHit hit;
  };
  const ModalGeometry g = modal_window_geometry(300, 300);
  const std::int64_t buttons_top = g.y0 + g.box_height + 19;
  const Case cases[] = {
      {50, 79, modal_hit::Link{5}},     {50, 92, modal_hit::Link{5}},  // both lines of the link
      {50, 105, std::monostate{}},      // the blank line after it
      {50, 118, std::monostate{}},      // plain text
      {50, 144, std::monostate{}},      // beyond the links list
      {11, 79, std::monostate{}},       {288, 79, std::monostate{}}, {287, 79, modal_hit::Link{5}},
      {modal_button_left(g, 2, 0), buttons_top, modal_hit::Button{0}},
      {modal_button_left(g, 2, 1) + 87, buttons_top + 23, modal_hit::Button{1}},
      {modal_button_left(g, 2, 1) + 88, buttons_top, std::monostate{}},
      {modal_button_left(g, 2, 0), buttons_top + 24, std::monostate{}},
  };
  for (const Case& c : cases) EXPECT_EQ(modal_window_hit(hud, window, 300, 300, c.x, c.y), c.hit) << c.x << "," << c.y;
  // Scrolled to the line count: nothing in the text, and nothing drawn.
  window.scroll = text_wrap_line_count(hud, window, 300);
  EXPECT_EQ(modal_window_hit(hud, window, 300, 300, 50, 79), ModalHit{});
  window.scroll = UINT64_MAX;
  EXPECT_EQ(modal_window_hit(hud, window, 300, 300, 50, 300 - 200), ModalHit{});
  const Canvas c = modal_window_render(hud, 300, 300, window);
  EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), kInk), 0);
  window.scroll = 1;  // the second line of the link now on top
  EXPECT_EQ(modal_window_hit(hud, window, 300, 300, 50, 79), ModalHit{modal_hit::Link{5}});
  EXPECT_EQ(modal_window_hit(hud, window, 300, 300, 50, 92), ModalHit{});
}

}  // namespace
}  // namespace tolvaran
