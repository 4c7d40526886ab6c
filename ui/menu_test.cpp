#include "ui/menu.h"

#include <gtest/gtest.h>

#include "testkit/game_folder_builder.h"

namespace tolvaran {
namespace {

constexpr std::uint8_t kInk = 50;

// Every character 8 pixels wide and 10 high, its top on the line's top.
BitmapFont wide_font() {
  BitmapFont font;
  for (int i = 0; i < 94; ++i) font.glyphs.push_back(Glyph{Canvas{std::vector<std::uint8_t>(80, kInk), 8, 10}, 10});
  return font;
}

Menu test_menu() {
  Menu menu;
  menu.font = wide_font();
  menu.colour = 9;
  menu.titles = {
      MenuItem{"&Game", {MenuItem{"&New", {}, 201}, MenuItem{"", {}, 0}, MenuItem{"E&xit\tAlt+X", {}, 101}}, 0},
      MenuItem{"&View", {MenuItem{"Zoom &In", {}, 218}, MenuItem{"Zoom &Out", {}, 216}}, 0},
      MenuItem{"&Empty", {}, 0}};
  return menu;
}

std::uint8_t pixel(const Canvas& c, std::int64_t x, std::int64_t y) {
  return c.pixels[static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x)];
}

TEST(MenuLabel, ParsesAmpersandsAndShortcuts) {
  struct Case {
    std::string text;
    ParsedLabel parsed;
  };
  const Case cases[] = {
      {"&File", {"File", "", 0}},
      {"Exit&", {"Exit", "", 4}},
      {"Save &As...\tCtrl+S", {"Save As...", "Ctrl+S", 5}},
      {"R&&D", {"R&D", "", std::nullopt}},
      {"&a&b", {"ab", "", 0}},
      {"a\tb\tc", {"a", "b\tc", std::nullopt}},
      {"", {"", "", std::nullopt}},
      {"&", {"", "", 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_parse_label(c.text), c.parsed) << c.text;
}

TEST(MenuLayout, TitlesDropDownsAndHits) {
  const Menu menu = test_menu();
  // &Game: 4 letters of 8 plus 12 from x 4; &View follows at 48.
  EXPECT_EQ(menu_bar_hit_test(menu, 3, 5), std::nullopt);
  EXPECT_EQ(menu_bar_hit_test(menu, 4, 0), 0u);
  EXPECT_EQ(menu_bar_hit_test(menu, 47, 18), 0u);
  EXPECT_EQ(menu_bar_hit_test(menu, 48, 18), 1u);
  EXPECT_EQ(menu_bar_hit_test(menu, 48, 19), std::nullopt);
  EXPECT_EQ(menu_bar_hit_test(menu, 48, -1), std::nullopt);
  EXPECT_EQ(menu_bar_hit_test(menu, 48 + 44 + 52, 5), std::nullopt);  // right of &Empty
  EXPECT_EQ(menu_bar_hit_test(menu, 48 + 44 + 51, 5), 2u);

  // Two items and a separator: 17 + 17 + 8 + 6 high; "Exit" + "Alt+X" + 16
  // is the widest.
  EXPECT_EQ(menu_dropdown_rect(menu, 0), (MenuRect{4, 19, 32 + 40 + 16 + 42, 48}));
  EXPECT_EQ(menu_dropdown_rect(menu, 1), (MenuRect{48, 19, 59 + 42, 40}));
  EXPECT_EQ(menu_dropdown_rect(menu, 2), (MenuRect{92, 19, 42, 6}));

  struct Hit {
    std::int32_t x, y;
    std::optional<std::size_t> item;
  };
  const Hit hits[] = {
      {10, 19, std::nullopt},  // top margin
      {10, 21, std::nullopt},  {10, 22, 0u}, {10, 38, 0u}, {10, 39, std::nullopt},  // separator
      {10, 46, std::nullopt},  {10, 47, 2u}, {10, 63, 2u}, {10, 64, std::nullopt},  // bottom margin
      {3, 30, std::nullopt},   {4, 30, 0u},  {133, 30, 0u}, {134, 30, std::nullopt},
  };
  for (const Hit& h : hits) EXPECT_EQ(menu_dropdown_hit_test(menu, 0, h.x, h.y), h.item) << h.x << "," << h.y;
  EXPECT_EQ(menu_dropdown_hit_test(menu, 2, 95, 21), std::nullopt);
  EXPECT_EQ(menu_dropdown_hit_test(menu, 7, 10, 30), std::nullopt);
  EXPECT_EQ(menu_widest_item(menu.titles[1].children, 100, menu.font), 100);
}

TEST(MenuLayout, InsertingAnItemTwiceAddsItOnce) {
  Menu menu = test_menu();
  menu_insert_item(menu.titles, 216, 260, "Group &Restore");
  menu_insert_item(menu.titles, 216, 260, "Group &Restore");
  menu_insert_item(menu.titles, 999, 261, "No anchor");
  ASSERT_EQ(menu.titles[1].children.size(), 3u);
  EXPECT_EQ(menu.titles[1].children[2], (MenuItem{"Group &Restore", {}, 260}));
  EXPECT_EQ(menu.titles[0].children.size(), 3u);
  menu_insert_item(menu.titles, 218, 262, "After the first");
  EXPECT_EQ(menu.titles[1].children[1].id, 262);
}

TEST(MenuDraw, BarLabelsAndUnderlines) {
  const Menu menu = test_menu();
  Canvas c = *canvas_new(200, 30, 0);
  menu_draw(menu, c, {}, {});
  EXPECT_EQ(pixel(c, 0, 0), kMenuFace);
  EXPECT_EQ(pixel(c, 199, 17), kMenuFace);
  EXPECT_EQ(pixel(c, 199, 18), kMenuShadow);
  EXPECT_EQ(pixel(c, 10, 3), 9);   // "Game" at (10, 3) in the menu colour
  EXPECT_EQ(pixel(c, 9, 3), kMenuFace);
  // The accelerator G: row 15, columns 10..16.
  EXPECT_EQ(pixel(c, 10, 15), 9);
  EXPECT_EQ(pixel(c, 16, 15), 9);
  EXPECT_EQ(pixel(c, 17, 15), kMenuFace);
  EXPECT_EQ(pixel(c, 0, 20), 0);  // nothing below the bar without an open menu

  // A trailing ampersand underlines one pixel right of the label.
  Canvas label = *canvas_new(60, 20, 0);
  menu_draw_label(menu, label, "Exit&", 2, 0, 7, false);
  EXPECT_EQ(pixel(label, 34, 12), 7);
  EXPECT_EQ(pixel(label, 33, 12), 0);
  EXPECT_EQ(pixel(label, 35, 12), 0);

  // A tiny destination is clipped, not overrun.
  Canvas tiny = *canvas_new(3, 2, 0);
  menu_draw(menu, tiny, {0, 0}, {});
  EXPECT_EQ(tiny.pixels, std::vector<std::uint8_t>(6, kMenuFace));
}

TEST(MenuDraw, OpenDropDownStatesAndCheckMarks) {
  const Menu menu = test_menu();
  Canvas c = *canvas_new(200, 80, 0);
  MenuItemStates states;
  states.enabled = [](std::uint16_t id) { return id != 101 && id != 216; };
  states.checked = [](std::uint16_t id) { return id == 218; };
  menu_draw(menu, c, {0, 2}, states);
  // The open title's band, its label in white.
  EXPECT_EQ(pixel(c, 4, 1), kMenuHighlight);
  EXPECT_EQ(pixel(c, 47, 17), kMenuHighlight);
  EXPECT_EQ(pixel(c, 4, 0), kMenuFace);
  EXPECT_EQ(pixel(c, 10, 3), kMenuWhite);
  // The frame: white inner top-left, the menu colour outside bottom-right.
  EXPECT_EQ(pixel(c, 5, 20), kMenuWhite);
  EXPECT_EQ(pixel(c, 133, 40), 9);
  EXPECT_EQ(pixel(c, 30, 66), 9);
  EXPECT_EQ(pixel(c, 30, 65), kMenuShadow);
  // The separator at L = 39: rows 42 (shadow) and 43 (white).
  EXPECT_EQ(pixel(c, 7, 42), kMenuShadow);
  EXPECT_EQ(pixel(c, 7, 43), kMenuWhite);
  // "New", enabled: at (25, 24) in the menu colour.
  EXPECT_EQ(pixel(c, 25, 24), 9);
  // "Exit", disabled and highlighted at L = 47: flat 248 on the blue band,
  // no white copy.
  EXPECT_EQ(pixel(c, 7, 47), kMenuHighlight);
  EXPECT_EQ(pixel(c, 25, 49), kMenuShadow);
  EXPECT_EQ(pixel(c, 25 + 8 * 4, 50), kMenuHighlight);

  Canvas view = *canvas_new(200, 80, 0);
  menu_draw(menu, view, {1, std::nullopt}, states);
  // "Zoom In" is checked: the tick's first column at x 48 + 8, rows 30..32.
  EXPECT_EQ(pixel(view, 56, 30), 9);
  EXPECT_EQ(pixel(view, 56, 32), 9);
  EXPECT_EQ(pixel(view, 62, 28), 9);  // x + 14, rows L + 6 ..
  // "Zoom Out", disabled and not highlighted: the white copy one pixel right
  // and down shows past the grey label's right edge.
  EXPECT_EQ(pixel(view, 69, 41), kMenuShadow);
  EXPECT_EQ(pixel(view, 69 + 59, 42), kMenuWhite);
}

TEST(MenuLoad, ReadsTheSyntheticGamesMenu) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "menu_load";
  std::filesystem::remove_all(dir);
  const auto data = testkit::write_game_folder(dir);
  const Menu menu = menu_load(data, "CHILDMENU");
  ASSERT_FALSE(menu.titles.empty());
  EXPECT_EQ(menu.titles[0].text, "&Game");
  EXPECT_FALSE(menu.font.glyphs.empty());
  const auto empty = std::filesystem::path(::testing::TempDir()) / "menu_none" / "DATA";
  std::filesystem::create_directories(empty);
  EXPECT_TRUE(menu_load(empty, "CHILDMENU").titles.empty());
  EXPECT_TRUE(menu_load(data, "NOMENU").titles.empty());
}

}  // namespace
}  // namespace tolvaran
