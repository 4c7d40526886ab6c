#include "ui/hud_windows.h"

#include <gtest/gtest.h>

#include "ui/hud_fixture_test.h"

namespace tolvaran {
namespace {

using hud_fixture::block_font;
using hud_fixture::hud_with_fonts;
using hud_fixture::pixel;
using hud_fixture::resources;
using hud_fixture::solid;

constexpr std::uint8_t kInk = 61;  // the game font of the fixture

Canvas blank(std::uint64_t w, std::uint64_t h) { return solid(w, h, 0); }

// The columns of row y that hold the game font's ink, as [first, last].
std::pair<std::int64_t, std::int64_t> ink_extent(const Canvas& c, std::int64_t x_from, std::int64_t x_to,
                                                 std::int64_t y) {
  std::int64_t first = -1, last = -1;
  for (std::int64_t x = x_from; x < x_to; ++x) {
    if (pixel(c, x, y) != kInk) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST(HudWindowTables, ArmyNamesAndWords) {
  const std::vector<std::pair<std::uint8_t, std::optional<std::uint16_t>>> ids{
      {0, 31}, {1, 33}, {2, 32}, {3, 35}, {4, 34}, {5, 36}, {6, std::nullopt}, {255, std::nullopt}};
  for (const auto& [nation, id] : ids) EXPECT_EQ(army_name_string_id(nation), id) << int{nation};
  HudContext hud;
  hud.resources = resources({{32, u"Thracian"}, {33, u"Lydian"}});
  EXPECT_EQ(army_name(hud, 1), "Lydian");
  EXPECT_EQ(army_name(hud, 2), "Thracian");
  EXPECT_EQ(army_name(hud, 6), "");
  const std::vector<std::string_view> words{"Greek", "Persian", "Macedonian", "Indian", "Danubian", "Persian"};
  for (std::uint8_t i = 0; i < 6; ++i) EXPECT_EQ(end_of_game_army_word(i), words[i]);
  EXPECT_FALSE(end_of_game_army_word(6));

  hud.end_of_game_pictures = {{"Greek Victory", solid(10, 10, 1)}, {"Persian Defeat", solid(12, 10, 2)}};
  EXPECT_EQ(end_of_game_art(hud, 0, 1), solid(10, 10, 1));
  EXPECT_EQ(end_of_game_art(hud, 5, 0), solid(12, 10, 2));  // army 5 shares the word of army 1
  EXPECT_FALSE(end_of_game_art(hud, 0, 0));
  EXPECT_FALSE(end_of_game_art(hud, 6, 1));
}

// The built-in rectangles, seen through the hit tests of a 1280 x 800
// overlay without art or templates.
TEST(HudWindowHits, DefaultGeometry) {
  const HudContext hud;
  // VIEWUNIT 434 x 314 at (423, 243); its button at 67, 174, 50, 14 units.
  EXPECT_EQ(hud_window_origin(kViewUnitSize, 1280, 800), (HudOrigin{423, 243}));
  EXPECT_TRUE(view_unit_hit(hud, 1280, 800, 423 + 117, 243 + 282));
  EXPECT_TRUE(view_unit_hit(hud, 1280, 800, 423 + 117 + 86, 243 + 282 + 21));
  EXPECT_FALSE(view_unit_hit(hud, 1280, 800, 423 + 117 + 87, 243 + 282));
  EXPECT_FALSE(view_unit_hit(hud, 1280, 800, 423 + 116, 243 + 282));
  // A narrower overlay puts the window's corner left of the edge; the button
  // moves with it.
  EXPECT_TRUE(view_unit_hit(hud, 200, 800, 0, 243 + 282));
  EXPECT_FALSE(view_unit_hit(hud, 200, 800, 87, 243 + 282));

  // ARMYDETAILSDLG 346 x 470 at (467, 165); button 43, 269.
  EXPECT_TRUE(army_details_hit(hud, 1280, 800, 467 + 75, 165 + 437));
  EXPECT_FALSE(army_details_hit(hud, 1280, 800, 467 + 74, 165 + 437));

  // GAMEOVERVIEWDLG 539 x 254 at (370, 273): buttons 102, 1, 101 left to right.
  const std::int32_t gx = 370, gy = 273 + 216;
  EXPECT_EQ(game_overview_hit(hud, 1280, 800, gx + 21, gy), std::optional<std::uint16_t>(102));
  EXPECT_EQ(game_overview_hit(hud, 1280, 800, gx + 224, gy), std::optional<std::uint16_t>(1));
  EXPECT_EQ(game_overview_hit(hud, 1280, 800, gx + 358, gy), std::optional<std::uint16_t>(101));
  EXPECT_FALSE(game_overview_hit(hud, 1280, 800, gx + 200, gy));

  // ENDOFGAMEDLG without a picture (army 6): 474 x 470 at (403, 165); the
  // overlapping buttons answer the earlier id.
  const EndOfBattleOutcome outcome{6, 1};
  const std::int32_t ex = 403, ey = 165 + 432;
  EXPECT_EQ(end_of_game_hit(hud, outcome, 1280, 800, ex + 185, ey), std::optional<std::uint16_t>(101));
  EXPECT_EQ(end_of_game_hit(hud, outcome, 1280, 800, ex + 271, ey), std::optional<std::uint16_t>(102));
  EXPECT_EQ(end_of_game_hit(hud, outcome, 1280, 800, ex + 272, ey), std::optional<std::uint16_t>(1));
  EXPECT_FALSE(end_of_game_hit(hud, outcome, 1280, 800, ex + 102, ey));
  // A picture moves the window and its buttons.
  HudContext with_picture;
  with_picture.end_of_game_pictures = {{"Greek Victory", solid(100, 100, 9)}};
  EXPECT_FALSE(end_of_game_hit(with_picture, {0, 1}, 1280, 800, ex + 185, ey));
  EXPECT_EQ(end_of_game_hit(with_picture, {0, 1}, 1280, 800, 590 + 103, 350 + 432),
            std::optional<std::uint16_t>(101));
}

TEST(HudWindowHits, CombatResults) {
  const HudContext hud;
  using Kind = CombatResultsHit::Kind;
  // OVERALLCOMBATRESULTS 230 x 202 at (525, 299): list at (565, 334) 159 x 78,
  // Close at (596, 474) 87 x 22.
  CombatResultsView view;
  view.entry_count = 3;
  struct Case {
    std::int32_t x, y;
    CombatResultsHit expected;
  };
  const std::vector<Case> cases{
      {600, 334, {Kind::Row, 0}},       // the list's first two rows belong to row 0
      {600, 335, {Kind::Row, 0}},
      {600, 347, {Kind::Row, 1}},
      {600, 360, {Kind::Row, 2}},
      {600, 373, {}},                   // inside the list, below the last entry
      {565 + 159, 340, {}},             // right of the list
      {596, 474, {Kind::Close}},
      {596 + 86, 474 + 21, {Kind::Close}},
      {596 + 87, 474, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(combat_results_hit(hud, view, 1280, 800, c.x, c.y), c.expected) << c.y;
  // With the details open only the details window counts: SHOWCOMBATRESULTS
  // 551 x 220 at (364, 290), Close at (364 + 229, 290 + 191).
  view.attackers.emplace();
  EXPECT_EQ(combat_results_hit(hud, view, 1280, 800, 364 + 229, 290 + 191), (CombatResultsHit{Kind::DetailsClose}));
  EXPECT_EQ(combat_results_hit(hud, view, 1280, 800, 596, 474), CombatResultsHit{});
  EXPECT_EQ(combat_results_hit(hud, view, 1280, 800, 600, 334), CombatResultsHit{});
}

TEST(HudWindowHits, TemplateControlsReplaceDefaults) {
  testkit::DialogBuilder view_unit;
  view_unit.items = {hud_fixture::control(0, 0, 20, 8, 1, 0x80, u"&OK")};
  HudContext hud;
  hud.resources = resources({}, {{u"VIEWUNIT", view_unit}});
  hud.view_unit_template = pe_dialog_template(*hud.resources, "VIEWUNIT");
  ASSERT_TRUE(hud.view_unit_template);
  EXPECT_TRUE(view_unit_hit(hud, 1280, 800, 423, 243));
  EXPECT_TRUE(view_unit_hit(hud, 1280, 800, 423 + 34, 243 + 12));
  EXPECT_FALSE(view_unit_hit(hud, 1280, 800, 423 + 35, 243));
  EXPECT_FALSE(view_unit_hit(hud, 1280, 800, 423 + 117, 243 + 282));
  // A template without the id falls back to the built-in rectangle.
  EXPECT_EQ(hud_control_rect(hud.view_unit_template, 7, {0, 0}, {4, 8, 4, 8}), (HudRect{7, 13, 7, 13}));
}

TEST(HudWindowDrawing, OverallListShowsTheRowsThatFit) {
  HudContext hud = hud_with_fonts();
  Canvas canvas = blank(1280, 800);
  CombatResultsView view;
  view.entry_count = 9;
  view.has_selection = true;
  view.selected_row = 1;
  hud_draw_combat_results(hud, canvas, view);
  // The list box: frame rows and columns, white inside.
  EXPECT_EQ(pixel(canvas, 600, 334), 248);
  EXPECT_EQ(pixel(canvas, 600, 411), 248);
  EXPECT_EQ(pixel(canvas, 565, 340), 248);
  EXPECT_EQ(pixel(canvas, 723, 340), 248);
  EXPECT_EQ(pixel(canvas, 700, 340), 255);
  // Five rows fit 78 pixels: labels at tops +2 .. +54, drawn one row lower.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(pixel(canvas, 569, 334 + 3 + 13 * r), kInk) << r;
  EXPECT_NE(pixel(canvas, 569, 334 + 3 + 13 * 5), kInk);
  // The selected row is filled from the second column to the last but one.
  EXPECT_EQ(pixel(canvas, 566, 334 + 15), 252);
  EXPECT_EQ(pixel(canvas, 722, 334 + 27), 252);
  EXPECT_EQ(pixel(canvas, 566, 334 + 28), 255);
}

TEST(HudWindowDrawing, CombatResultDetails) {
  HudContext hud = hud_with_fonts();
  Canvas canvas = blank(1280, 800);
  CombatResultsView view;
  view.entry_count = 1;
  view.attackers = std::vector<CombatResultRow>{{"N", 2, 7, -3, true, true}};
  view.defenders = {{"D", 1, 1, 4, false, false}, {"E", 0, 0, 5, false, false}};
  hud_draw_combat_results(hud, canvas, view);
  const std::int64_t x0 = 364, y0 = 290 + 100;
  // "* ** N": 2 + 3 + 2 + 2 + 3 + 2 pixels, starting at x0 + 10.
  EXPECT_EQ(ink_extent(canvas, x0, x0 + 160, y0), (std::pair<std::int64_t, std::int64_t>{x0 + 10, x0 + 23}));
  // Troop quality below the cohesion hits shows 0, one glyph wide.
  EXPECT_EQ(ink_extent(canvas, x0 + 243, x0 + 280, y0), (std::pair<std::int64_t, std::int64_t>{x0 + 243, x0 + 244}));
  // The defenders' two rows, 16 pixels apart, in their own column.
  EXPECT_EQ(pixel(canvas, x0 + 290, y0), kInk);
  EXPECT_EQ(pixel(canvas, x0 + 290, y0 + 16), kInk);
  EXPECT_NE(pixel(canvas, x0 + 290, y0 + 32), kInk);
}

TEST(HudWindowDrawing, ArmyDetails) {
  HudContext hud = hud_with_fonts();
  hud.army_details_art = solid(346, 470, 77);
  SideReport report;
  report.rows = {{"Phalanx", 2, 5, false, 0}, {"Leader", std::nullopt, std::nullopt, true, 9}};
  Canvas canvas = blank(1280, 800);
  hud_draw_army_details(hud, canvas, report);
  const std::int64_t x0 = 467, y0 = 165;
  EXPECT_EQ(pixel(canvas, x0, y0), 77);
  EXPECT_EQ(pixel(canvas, x0 + 16, y0 + 300), 248);
  EXPECT_EQ(pixel(canvas, x0 + 324, y0 + 300), 248);
  EXPECT_EQ(pixel(canvas, x0 + 100, y0 + 276), 248);
  EXPECT_EQ(pixel(canvas, x0 + 100, y0 + 407), 248);
  EXPECT_EQ(pixel(canvas, x0 + 300, y0 + 300), 255);
  EXPECT_EQ(pixel(canvas, x0 + 19, y0 + 280), kInk);
  EXPECT_EQ(pixel(canvas, x0 + 259, y0 + 280 + 12), kInk);  // "X" of the eliminated leader
  EXPECT_NE(pixel(canvas, x0 + 259, y0 + 280), kInk);

  // A first row beyond the list: the box without rows.
  report.first_row = 5;
  Canvas empty = blank(1280, 800);
  hud_draw_army_details(hud, empty, report);
  EXPECT_EQ(pixel(empty, x0 + 19, y0 + 280), 255);
  EXPECT_EQ(pixel(empty, x0 + 16, y0 + 300), 248);
}

TEST(HudWindowDrawing, GameOverviewLettersTint) {
  HudContext hud = hud_with_fonts();
  hud.resources = resources({{31, u"ab"}});
  hud.end_of_game_art = solid(539, 254, 40);
  hud.letter_images = {solid(6, 4, 252), solid(5, 4, 9)};  // 'A' tints with table 0, 'B' with table 2
  for (std::size_t i = 0; i < 256; ++i) {
    hud.remap_tables[0][i] = static_cast<std::uint8_t>(i + 1);
    hud.remap_tables[2][i] = static_cast<std::uint8_t>(i + 2);
  }
  BattleEndSummary summary;
  summary.sides[1].army_nation = 7;  // no name
  Canvas canvas = blank(1280, 800);
  hud_draw_game_overview(hud, canvas, summary);
  // "AB" measures 11: drawn from 370 + 134 - 5 at row 273 + 30.
  const std::int64_t x = 370 + 134 - 5, y = 273 + 30;
  EXPECT_EQ(pixel(canvas, x - 1, y), 40);
  EXPECT_EQ(pixel(canvas, x, y), 41);
  EXPECT_EQ(pixel(canvas, x + 6, y + 3), 42);
  EXPECT_EQ(pixel(canvas, x + 11, y), 40);
}

TEST(HudWindowDrawing, WindowsCutAtTheEdges) {
  HudContext hud = hud_with_fonts();
  hud.unit_overview_art = solid(434, 314, 70);
  UnitDetails details;
  details.name = "Unit";
  Canvas small = blank(100, 50);
  hud_draw_unit_details(hud, small, details);  // x0 = -167, y0 = -132
  EXPECT_EQ(pixel(small, 0, 0), 70);
  EXPECT_EQ(pixel(small, 99, 49), 70);
  Canvas none = blank(0, 0);
  hud_draw_unit_details(hud, none, details);
  hud_draw_army_details(hud, none, SideReport{});
  CombatResultsView view;
  view.entry_count = 5;
  view.attackers.emplace(1);
  hud_draw_combat_results(hud, none, view);
}

}  // namespace
}  // namespace tolvaran
