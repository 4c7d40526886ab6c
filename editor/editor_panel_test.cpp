// The editor's panel: its controls in drawing order for each tab and window
// size, the colours it is drawn in, and the Units tab's list.

#include <functional>

#include <gtest/gtest.h>

#include "editor/editor_screen_test.h"
#include "editor/editor_test_units.h"

namespace tolvaran {
namespace {

using editor_test::kHeight;
using editor_test::kPx;
using editor_test::kWidth;
using A = PanelAction;

// The fixture shares its name with the panel struct, so inside these tests that struct has to be
// written tolvaran::EditorPanel.
class EditorPanel : public editor_test::ScreenFixture {
 protected:
  EditorPanel() {
    // Without glyphs every character is 3 pixels wide and draws nothing, so
    // the layout is exact and the pixels show only the panel's own drawing.
    editor_.font = BitmapFont{};
    // Four distinct small indexes let the pixel checks tell the colours apart: the tests below
    // read 1 on the bare panel, 2 on the edge and on button outlines, and 3 on highlights and the
    // status strip.
    editor_.colours = EditorColours{1, 2, 3, 4};
    // With no map or scenario files, the File tab draws no Open rows, which the first case's
    // expected list relies on.
    editor_.map_files.clear();
    editor_.scenario_files.clear();
  }
};

// Each of the five tabs is 56 wide on a 60-pixel pitch from px + 10, with its tab number as the
// first argument, so tab 4 spans px + 250 to px + 306.
std::vector<PanelControl> tabs(std::int32_t px) {
  std::vector<PanelControl> c;
  for (int i = 0; i < 5; ++i) c.push_back({A::SelectTab, i, 0, {px + 10 + 60 * i, 8, 56, 22}});
  return c;
}

TEST_F(EditorPanel, ControlsInDrawingOrder) {
  struct Case {
    const char* what;
    std::function<void(ScenarioEditor&)> setup;
    std::int64_t width, height;
    std::function<std::vector<PanelControl>(std::int32_t px)> expected;
  };
  // Each case builds the panel from the fixture's editor after its setup, with px being the
  // panel's left edge for that width.
  const Case cases[] = {
      {"the File tab without files", [](ScenarioEditor&) {}, kWidth, kHeight,
       [](std::int32_t px) {
         auto c = tabs(px);
         // The first two buttons change the width by -2 and +2, the last two change the height by
         // -1 and +1; they are 30 wide on a 32-pixel pitch at y 58.
         const int dw[4] = {-2, 2, 0, 0}, dh[4] = {0, 0, -1, 1};
         for (int i = 0; i < 4; ++i) c.push_back({A::StepNewMapSize, dw[i], dh[i], {px + 10 + 32 * i, 58, 30, 18}});
         c.push_back({A::NewMap, 0, 0, {px + 240, 58, 70, 18}});
         c.push_back({A::FocusField, 3, 0, {px + 10, 152, 240, 20}});
         c.push_back({A::Save, 0, 0, {px + 254, 152, 56, 20}});
         c.push_back({A::SavePackage, 0, 0, {px + 10, 176, 300, 20}});
         c.push_back({A::SaveAndPlay, 0, 0, {px + 10, 202, 146, 22}});
         c.push_back({A::LeaveEditor, 0, 0, {px + 160, 202, 146, 22}});
         return c;
       }},
      {"a window no wider than the panel: the panel covers the map",
       [](ScenarioEditor& e) { e.map_files = {"A.MAP", "B.MAP", "C.MAP", "D.MAP"}; }, 320, 300,
       [](std::int32_t px) {
         // A width of exactly 320 is not wider than the panel, so the panel starts at x 0.
         EXPECT_EQ(px, 0);
         auto c = tabs(0);
         const int dw[4] = {-2, 2, 0, 0}, dh[4] = {0, 0, -1, 1};
         for (int i = 0; i < 4; ++i) c.push_back({A::StepNewMapSize, dw[i], dh[i], {10 + 32 * i, 58, 30, 18}});
         c.push_back({A::NewMap, 0, 0, {240, 58, 70, 18}});
         // Three names at most in so low a window.
         for (int i = 0; i < 3; ++i) c.push_back({A::OpenMap, i, 0, {10, 102 + 18 * i, 300, 18}});
         // The name rows start at 102, three rows of 18 take 54, and a 24-pixel gap follows, so
         // the file field lands 26 lower, at y 206.
         const int y = 102 + 54 + 24;
         c.push_back({A::FocusField, 3, 0, {10, y + 26, 240, 20}});
         c.push_back({A::Save, 0, 0, {254, y + 26, 56, 20}});
         c.push_back({A::SavePackage, 0, 0, {10, y + 50, 300, 20}});
         c.push_back({A::SaveAndPlay, 0, 0, {10, y + 76, 146, 22}});
         c.push_back({A::LeaveEditor, 0, 0, {160, y + 76, 146, 22}});
         return c;
       }},
      {"the Scenario tab with a turn limit and a change to undo",
       [](ScenarioEditor& e) {
         e.tab = kTabScenario;
         editor_part(e.document).turn_limit_on = true;
       },
       kWidth, kHeight,
       [](std::int32_t px) {
         auto c = tabs(px);
         // The three text fields are 44 apart, at y 58, 102 and 146, carrying field numbers 0 to
         // 2.
         for (int i = 0; i < 3; ++i) c.push_back({A::FocusField, i, 0, {px + 10, 58 + 44 * i, 300, 20}});
         // Side 1, the home side, is drawn first with its heading at 172, and side 0 at 216; each
         // side's buttons sit 18 below its heading, at 190 and 234.
         for (int side : {1, 0}) {
           const int y = (side == 1 ? 172 : 216) + 18;
           c.push_back({A::StepNation, side, -1, {px + 10, y, 34, 18}});
           c.push_back({A::StepNation, side, 1, {px + 46, y, 34, 18}});
           c.push_back({A::StepRoutLevel, side, -5, {px + 82, y, 34, 18}});
           c.push_back({A::StepRoutLevel, side, 5, {px + 118, y, 34, 18}});
           // The retreat-edge buttons take the edge code as the first argument and the side as the
           // second, the reverse of the nation and rout-level buttons.
           const int edges[4] = {1, 3, 5, 7};
           for (int i = 0; i < 4; ++i) c.push_back({A::SetRetreatEdge, edges[i], side, {px + 160 + 24 * i, y, 22, 18}});
         }
         c.push_back({A::ToggleTurnLimit, 0, 0, {px + 10, 282, 120, 20}});
         c.push_back({A::StepTurnLimit, -1, 0, {px + 136, 282, 24, 20}});
         c.push_back({A::StepTurnLimit, 1, 0, {px + 162, 282, 24, 20}});
         c.push_back({A::ToggleMustWinSide, 0, 0, {px + 10, 306, 300, 20}});
         // Undo is clickable here because the setup changed the document; with no change made
         // after an undo, no Redo control is listed.
         c.push_back({A::Undo, 0, 0, {px + 10, kHeight - 50, 60, 20}});
         return c;
       }},
      {"the Units tab with the list's start past its end",
       [](ScenarioEditor& e) {
         e.tab = kTabUnits;
         // The fixture's catalogue has four entries, so a list start of 4 leaves no row to draw.
         e.list_first = 4;
       },
       kWidth, kHeight,
       [](std::int32_t px) {
         auto c = tabs(px);
         c.push_back({A::SelectSide, 1, 0, {px + 10, 40, 146, 20}});
         c.push_back({A::SelectSide, 0, 0, {px + 160, 40, 146, 20}});
         // The first filter button (a = 0) turns the filter off; the other 18 set it on with kinds
         // 0 to 17. They are laid out three to a line, 100 apart, over 7 lines from y 66 to 186.
         for (int i = 0; i < 19; ++i) {
           c.push_back({A::SetTypeFilter, i == 0 ? 0 : 1, i == 0 ? 0 : i - 1,
                        {px + 10 + 100 * (i % 3), 66 + 20 * (i / 3), 96, 18}});
         }
         c.push_back({A::FocusField, 4, 0, {px + 60, 212, 250, 20}});
         // The down button's place depends on how many rows fit the window: 140 + 18 × rows + 80.
         const int rows = (kHeight - 140 - 308) / 18;
         // No rows: the list frame stays empty.
         c.push_back({A::ListUp, 0, 0, {px + 290, 238, 20, 18}});
         c.push_back({A::ListDown, 0, 0, {px + 290, 140 + 18 * rows + 80, 20, 18}});
         return c;
       }},
  };
  // Drawn again over the previous case's screen (another size or tab), the
  // screen is the one drawn afresh; a click's controls are the drawn ones.
  tolvaran::EditorPanel redrawn;
  // The cases change the fixture's editor, so each one works on a copy that is restored at the end
  // of the pass.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ScenarioEditor saved = editor_;
    test.setup(editor_);
    const std::int32_t px = test.width > 320 ? static_cast<std::int32_t>(test.width - 320) : 0;
    const tolvaran::EditorPanel panel = editor_build_panel(editor_, test.width, test.height);
    EXPECT_EQ(panel.image.width, static_cast<std::uint64_t>(test.width));
    EXPECT_EQ(panel.image.height, static_cast<std::uint64_t>(test.height));
    EXPECT_EQ(panel.controls, test.expected(px));
    // Computing the controls without drawing must give exactly the list a click is matched
    // against.
    EXPECT_EQ(editor_panel_controls(editor_, test.width, test.height), panel.controls);
    // The redrawn panel is kept from one case to the next, so each case redraws over another size
    // or tab rather than starting from empty.
    editor_build_panel_into(redrawn, editor_, test.width, test.height);
    EXPECT_EQ(redrawn.image.width, panel.image.width);
    EXPECT_EQ(redrawn.image.pixels, panel.image.pixels);
    EXPECT_EQ(redrawn.controls, panel.controls);
    editor_ = std::move(saved);
  }
}

// Drawn again into the same panel, the map part is drawn only when the map
// image, the view or the ink changed; the screen is then the one drawn
// afresh.
TEST_F(EditorPanel, TheMapPartIsDrawnAgainOnlyWhenItChanged) {
  using Step = std::function<void(ScenarioEditor&)>;
  // The steps add up: each one is applied on top of the editor the previous steps left.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"first drawing", [](ScenarioEditor&) {}},
      {"a tab", [](ScenarioEditor& e) { e.tab = kTabMap; }},
      {"scrolled right", [](ScenarioEditor& e) { e.view_x += 40; }},
      {"scrolled down", [](ScenarioEditor& e) { e.view_y += 30; }},
      {"a hex painted",
       [](ScenarioEditor& e) {
         e.document.map.terrain.at(3) = 4;
         // The map image is rendered again so that the painted hex reaches the image the panel
         // compares against what it last drew.
         editor_render_map(e, true);
       }},
      {"the ink", [](ScenarioEditor& e) { e.colours.ink = static_cast<std::uint8_t>(e.colours.ink + 1); }},
      {"the map resized",
       [](ScenarioEditor& e) {
         // The resize succeeds when it returns std::nullopt; the map image is then rendered again
         // at the new size.
         ASSERT_EQ(editor_resize_map(e.document, 13, 12), std::nullopt);
         editor_render_map(e, true);
       }},
  };
  tolvaran::EditorPanel redrawn;
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step(editor_);
    editor_build_panel_into(redrawn, editor_, kWidth, kHeight);
    // Whether the map part was skipped or drawn again, the reused panel must match one built from
    // nothing.
    EXPECT_TRUE(redrawn.image == editor_build_panel(editor_, kWidth, kHeight).image);
  }
  // Nothing of the map changed: a mark left on its part stays.
  redrawn.image.pixels.at(5) = static_cast<std::uint8_t>(redrawn.image.pixels.at(5) + 1);
  // Pixel 5 of the top row lies left of the panel, in the map part.
  const std::uint8_t mark = redrawn.image.pixels.at(5);
  // Switching tabs touches neither the map image, the view nor the ink, so the map part is not
  // drawn again and the altered pixel should survive.
  editor_.tab = kTabUnits;
  editor_build_panel_into(redrawn, editor_, kWidth, kHeight);
  EXPECT_EQ(redrawn.image.pixels.at(5), mark);
}

TEST_F(EditorPanel, CatalogueRowsAndTheirChoice) {
  editor_.tab = kTabUnits;
  // Catalogue index 1 is Phalanx, which sorts third by name, so the highlighted row is the third
  // one, at y 238 + 36.
  editor_.chosen_catalogue = 1;
  const tolvaran::EditorPanel panel = editor_build_panel(editor_, kWidth, kHeight);
  std::vector<PanelControl> rows;
  for (const PanelControl& c : panel.controls) {
    if (c.action == A::ChooseCatalogueUnit) rows.push_back(c);
  }
  // Nation 0 is nobody's here: every unit is of nation 0, in name order.
  ASSERT_EQ(rows.size(), 4u);
  // A row is 278 wide, ending at px + 288 and leaving px + 290 to px + 310 for the scroll buttons.
  EXPECT_EQ(rows[0], (PanelControl{A::ChooseCatalogueUnit, 3, 0, {kPx + 10, 238, 278, 18}}));  // Horse
  EXPECT_EQ(rows[1].a, 0);                                                                     // Legate
  EXPECT_EQ(rows[2].a, 1);                                                                     // Phalanx
  EXPECT_EQ(rows[3].a, 2);                                                                     // Wide Phalanx
  // The chosen row is highlighted up to the scroll buttons.
  const auto pixel = [&](std::int64_t x, std::int64_t y) { return panel.image.pixels[static_cast<std::size_t>(y * kWidth + x)]; };
  EXPECT_EQ(pixel(kPx + 10, 238 + 36 + 1), 3);
  EXPECT_EQ(pixel(kPx + 287, 238 + 36 + 1), 3);
  // The first row is not chosen, so it keeps the plain panel colour.
  EXPECT_EQ(pixel(kPx + 10, 238 + 1), 1);
}

TEST_F(EditorPanel, OrderRowsLeaveTheHexButtonToMoves) {
  editor_.tab = kTabGroups;
  // Placing the leader returns the index of the new unit; its group number is then selected so the
  // Groups tab lists that group's orders.
  auto placed = editor_place_unit(editor_.document, editor_test::leader_record("Lead"), 2, 2, true, false, 0);
  ASSERT_TRUE(placed);
  const std::uint16_t group = editor_.document.scenario.units[*placed].group;
  editor_.selected_group = group;
  // Of the three orders, only the second, whose first field is 2 and whose third field holds a hex
  // number built from the map's base, gets a Hex button in the expected list.
  auto& orders = editor_.document.scenario.editor->groups[0].orders;
  orders[0] = {1, 3, 0};
  orders[1] = {2, 4, static_cast<std::uint16_t>(editor_.document.map.hex_number_base + 305)};
  orders[2] = {3, 5, 0};
  // Slot 1 is the move waiting for a hex, so the second row's Hex button is the highlighted one.
  editor_.pending_move_slot = 1;
  const tolvaran::EditorPanel panel = editor_build_panel(editor_, kWidth, kHeight);
  std::vector<PanelControl> order_buttons;
  for (const PanelControl& c : panel.controls) {
    if (c.action == A::StepOrderTurns || c.action == A::PickOrderHex || c.action == A::DeleteOrder) {
      order_buttons.push_back(c);
    }
  }
  // Order rows start 86 pixels down and are 20 apart.
  const std::int32_t y = 40 + 20 + 26;
  // The buttons sit in columns at 174, 208, 242 and 276, each 32 wide; rows without a Hex button
  // leave column 242 empty.
  const std::vector<PanelControl> expected{
      {A::StepOrderTurns, 0, -1, {kPx + 174, y, 32, 18}},      {A::StepOrderTurns, 0, 1, {kPx + 208, y, 32, 18}},
      {A::DeleteOrder, 0, 0, {kPx + 276, y, 32, 18}},          {A::StepOrderTurns, 1, -1, {kPx + 174, y + 20, 32, 18}},
      {A::StepOrderTurns, 1, 1, {kPx + 208, y + 20, 32, 18}},  {A::PickOrderHex, 1, 0, {kPx + 242, y + 20, 32, 18}},
      {A::DeleteOrder, 1, 0, {kPx + 276, y + 20, 32, 18}},     {A::StepOrderTurns, 2, -1, {kPx + 174, y + 40, 32, 18}},
      {A::StepOrderTurns, 2, 1, {kPx + 208, y + 40, 32, 18}},  {A::DeleteOrder, 2, 0, {kPx + 276, y + 40, 32, 18}},
  };
  EXPECT_EQ(order_buttons, expected);
  // The pending move's Hex button is highlighted; a Defend row's place is bare paper.
  const auto pixel = [&](std::int64_t x, std::int64_t py) { return panel.image.pixels[static_cast<std::size_t>(py * kWidth + x)]; };
  // Pixel kPx + 250 lies inside the second row's Hex button, which spans kPx + 242 to kPx + 274.
  EXPECT_EQ(pixel(kPx + 250, y + 20 + 5), 3);
  EXPECT_EQ(pixel(kPx + 242, y + 5), 1);
}

TEST_F(EditorPanel, InkEdgeStatusStripAndUndoRedoControls) {
  const tolvaran::EditorPanel panel = editor_build_panel(editor_, kWidth, kHeight);
  const auto pixel = [&](std::int64_t x, std::int64_t y) { return panel.image.pixels[static_cast<std::size_t>(y * kWidth + x)]; };
  // The panel's left edge is a two-pixel line in colour 2, at kPx and kPx + 1; the panel proper
  // starts at kPx + 2.
  EXPECT_EQ(pixel(kPx, 40), 2);
  EXPECT_EQ(pixel(kPx + 1, 40), 2);
  EXPECT_EQ(pixel(kPx + 2, 40), 1);
  EXPECT_EQ(pixel(kPx + 1, kHeight - 1), 2);
  // The status strip takes the bottom 24 rows, from kHeight - 24 down to the last row and across
  // to the window's right edge; the row above it is plain panel.
  EXPECT_EQ(pixel(kPx + 2, kHeight - 24), 3);
  EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), 3);
  EXPECT_EQ(pixel(kPx + 2, kHeight - 25), 1);
  // Undo and Redo are drawn but not clickable without a history.
  EXPECT_EQ(pixel(kPx + 10, kHeight - 50), 2);
  EXPECT_EQ(pixel(kPx + 11, kHeight - 49), 1);
  for (const PanelControl& c : panel.controls) {
    EXPECT_NE(c.action, A::Undo);
    EXPECT_NE(c.action, A::Redo);
  }
  // A short window: the status strip covers it all.
  const tolvaran::EditorPanel tiny = editor_build_panel(editor_, 400, 20);
  // A 400-wide window puts the panel at x 80, and the 24-row strip is taller than the 20-row
  // window, so x 82 on the top row is already strip.
  EXPECT_EQ(tiny.image.pixels[static_cast<std::size_t>(0 * 400 + 82)], 3);
}

// Every character from "!" up a one-pixel mark of colour 9: the ink in a
// text's line counts its characters (spaces leave none).
BitmapFont mark_font() {
  BitmapFont font;
  font.first_code = 33;
  // Each glyph is a 1×1 image holding colour 9, so every drawn character leaves exactly one marked
  // pixel.
  for (int code = 33; code < 256; ++code) font.glyphs.push_back(Glyph{Canvas{{9}, 1, 1}, 0});
  return font;
}

// Counts the pixels of colour 9 in the half-open box from (x0, y0) up to, but not including, (x1,
// y1).
int marks(const Canvas& c, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  int n = 0;
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) n += c.pixels[static_cast<std::size_t>(y * static_cast<std::int64_t>(c.width) + x)] == 9;
  }
  return n;
}

TEST_F(EditorPanel, TextsOfUnsetNationsAndLongTitles) {
  editor_.font = mark_font();
  // Nation 255 has no name, since names end at 11, so both sides count as unset.
  editor_.document.scenario.home.nation = 255;
  editor_.document.scenario.visitor.nation = 255;
  editor_.catalogue[0].nation = 255;  // the Legate: of the home side's (unset) nation, so first
  editor_.tab = kTabUnits;
  Canvas c = editor_build_panel(editor_, kWidth, kHeight).image;
  // Only non-space characters leave marks: "Home:" has 5 and "(none)" has 6, which makes 11.
  EXPECT_EQ(marks(c, kPx + 10, 40, kPx + 156, 60), 11);   // "Home: (none)"
  EXPECT_EQ(marks(c, kPx + 160, 40, kPx + 306, 60), 14);  // "Visitor: (none)"
  EXPECT_EQ(marks(c, kPx + 10, 238, kPx + 288, 256), 9);  // "Legate (?)"

  editor_.tab = kTabScenario;
  c = editor_build_panel(editor_, kWidth, kHeight).image;
  EXPECT_EQ(marks(c, kPx + 10, 172, kPx + 310, 190), 26);  // "Home: (choose), rout level 100"

  // The title box shows the last 48 characters, whole ones.
  const auto title_marks = [&](std::string title) {
    editor_.document.scenario.title = std::move(title);
    const Canvas image = editor_build_panel(editor_, kWidth, kHeight).image;
    return marks(image, kPx + 10, 58, kPx + 310, 78);
  };
  EXPECT_EQ(title_marks(std::string(30, 'a')), 30);
  // Sixty characters are cut to the last 48.
  EXPECT_EQ(title_marks(std::string(60, 'a')), 48);
  std::string accents;
  // Each "é" is two bytes, so 50 of them make 100 bytes; 48 marks show that the cut counts
  // characters, not bytes.
  for (int i = 0; i < 50; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(title_marks(accents), 48);
}

TEST(EditorPanelColours, NearestColourTakesTheLowestIndexOfATie) {
  Palette palette;
  // With every palette entry black, all indexes are equally near, and index 1, the lowest one
  // allowed, wins.
  EXPECT_EQ(editor_nearest_colour(palette, 226, 210, 170), 1);  // all black: every index ties
  palette.rgb[3 * 7] = 200, palette.rgb[3 * 7 + 1] = 200, palette.rgb[3 * 7 + 2] = 200;
  palette.rgb[3 * 9] = 200, palette.rgb[3 * 9 + 1] = 200, palette.rgb[3 * 9 + 2] = 200;
  // Indexes 7 and 9 are equally near 210, and the lower one, 7, is taken.
  EXPECT_EQ(editor_nearest_colour(palette, 210, 210, 210), 7);
  palette.rgb[3 * 0] = 210, palette.rgb[3 * 0 + 1] = 210, palette.rgb[3 * 0 + 2] = 210;
  // Index 0 matches the colour exactly but lies outside 1..255, so 7 still wins.
  EXPECT_EQ(editor_nearest_colour(palette, 210, 210, 210), 7);  // index 0 is never chosen
}

TEST(EditorPanelLabels, BarbarianIsShortenedOnTheFilterButtons) {
  EXPECT_EQ(type_filter_label("Barbarian Infantry"), "Barb. Infantry");
  EXPECT_EQ(type_filter_label("Heavy Cavalry"), "Heavy Cavalry");
  // There are 18 kinds, 0 to 17, so 18 gets the "?" label.
  EXPECT_EQ(editor_kind_label(18), "?");
  EXPECT_EQ(editor_nation_name(11), "Barbarian");
  EXPECT_FALSE(editor_nation_name(255));
}

TEST_F(EditorPanel, CatalogueListPutsTheSidesNationFirstAndFilters) {
  editor_.catalogue = {editor_test::unit_record("Bravo"), editor_test::unit_record("Alpha"),
                       editor_test::unit_record("Charlie"), editor_test::leader_record("Delta")};
  editor_.catalogue[0].nation = 6;
  editor_.catalogue[1].nation = 2;
  editor_.catalogue[2].nation = 6;
  editor_.catalogue[3].nation = 1;
  editor_.document.scenario.home.nation = 6;
  editor_.units_side = 1;
  // The home side's nation 6 comes first: Bravo (0), then Charlie (2) by name. Then the others
  // follow by nation number: Delta (3) of nation 1, then Alpha (1) of nation 2.
  EXPECT_EQ(editor_catalogue_list(editor_), (std::vector<std::size_t>{0, 2, 3, 1}));
  editor_.units_side = 0;  // the visitor has no nation
  // Without a side nation the order is by nation number alone: 1, then 2, then 6 with Bravo before
  // Charlie.
  EXPECT_EQ(editor_catalogue_list(editor_), (std::vector<std::size_t>{3, 1, 0, 2}));
  editor_.search = "  ROMAN ";  // nation 6's name
  // The spaces around the search and its case do not stop it from matching nation 6's name.
  EXPECT_EQ(editor_catalogue_list(editor_), (std::vector<std::size_t>{0, 2}));
  editor_.search = "";
  editor_.type_filter_on = 1;
  editor_.type_filter = 0;
  // With the filter on and kind 0 chosen, only Delta, the one leader record, stays in the list.
  EXPECT_EQ(editor_catalogue_list(editor_), (std::vector<std::size_t>{3}));
}

}  // namespace
}  // namespace tolvaran
