/*
 * Tests for the campaign map and result drawing, run against the small screens and states from the
 * campaign fixture. Most checks draw a frame, then read single pixels or fixture-font text back
 * out of it. Map positions go through on_map with the view's scroll before a pixel is read. The
 * result-screen test builds an executable image with the test kit and reads its resources, so the
 * drawn strings come from those resources.
 */
#include "campaign/screen/campaign_map_draw.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "formats/exe_resources.h"
#include "campaign/screen/campaign_fixture_test.h"
#include "testkit/pe_builder.h"

namespace tolvaran {
namespace {

using namespace campaign_fixture;
using Clock = std::chrono::steady_clock;

// One fixed clock reading, an hour past the epoch, is shared by every draw. Dissolve progress then
// depends only on how far changed_since is set back from it, and subtracting a few seconds never
// goes below the epoch.
const Clock::time_point kNow = Clock::time_point{} + std::chrono::hours(1);

// The map tests work in a 600 x 450 frame, and their expected frame coordinates hold only at that
// size.
Canvas draw(const CampaignScreen& s, const CampaignState& state, const CampaignView& view) {
  return campaign_map_draw(s, state, view, 600, 450, kNow);
}

// Reads a pixel given in map coordinates by first turning the point into frame coordinates with
// on_map at the given scroll.
std::uint8_t at_map(const Canvas& frame, const CampaignScreen& s, std::int32_t x, std::int32_t y,
                    std::int32_t scroll = 0) {
  const auto [fx, fy] = on_map(s, x, y, scroll);
  return pixel(frame, fx, fy);
}

// Province 1 is moved onto province 0's origin and given a blackout of colour 90. While both
// provinces are hidden, province 0's blackout covers province 1's. Once province 0 is shown,
// colour 90 from province 1 is what reads at the point.
TEST(CampaignMapDraw, ProvinceZeroLiesOverTheOthers) {
  CampaignScreen s = small_screen();
  s.area_origins[1] = s.area_origins[0];
  s.area_blackouts[1] = solid(40, 30, 90);
  CampaignState state = small_state();
  state.status[0] = state.status[1] = 0;
  EXPECT_EQ(at_map(draw(s, state, {}), s, 15, 25), cc::kBlackout);
  state.status[0] = 1;  // province 0 shown: province 1's blackout lies under its area
  EXPECT_EQ(at_map(draw(s, state, {}), s, 15, 25), 90);
}

// Each case sets province 2's status and level and reads one of its map pixels. Level 2 keeps
// colour 42, and each lower level halves it by integer division: 42, then 21, then 10. The third
// game leaves level 0 at 42, and only the second game shades a hidden province instead of blacking
// it out.
TEST(CampaignMapDraw, ShadingFollowsTheLevelAndTheGame) {
  struct Case {
    std::uint8_t game, status, level, expected;
  };
  // The map's colour 42 halves once per shading.
  const Case cases[] = {
      {0, 1, 0, 10}, {0, 1, 1, 21}, {0, 1, 2, 42}, {0, 2, 0, 10}, {0, 0, 0, cc::kBlackout},
      {1, 0, 0, 10},  // the second game shades hidden provinces
      {1, 1, 1, 21}, {2, 1, 0, 42}, {2, 0, 0, cc::kBlackout},
  };
  for (const Case& c : cases) {
    const CampaignScreen s = small_screen(c.game);
    CampaignState state = small_state(c.game);
    state.status[2] = c.status;
    state.subjugation[2] = c.level;
    EXPECT_EQ(at_map(draw(s, state, {}), s, 115, 25), c.expected)
        << int{c.game} << " " << int{c.status} << " " << int{c.level};
  }
}

// Province 6 holds 600 + 400 = 1000 men, which shows as three '9' numerals 5 pixels apart. For
// province 2, the icons in the frame sit at offsets 0, 12, 24 and 33 from x0: ones lie 9 apart,
// and the next group starts 3 further on. The layout gives dialog coordinates, which here are the
// map point plus (35, 17) at scroll 0. Cels run 0 for ones up to 3 for fifties.
TEST(CampaignMapDraw, TroopTotalsAndIcons) {
  const CampaignScreen s = small_screen();
  CampaignState state = small_state();
  state.units[6] = {600, 400};  // 1000 men show as 999
  state.units[2] = {57, 0};
  const Canvas frame = draw(s, state, {});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(at_map(frame, s, 310 + 5 * i, 82), cc::kNumeral + 9);
  EXPECT_EQ(at_map(frame, s, 325, 82), cc::kMap);
  // 57 infantry: a fifty, a five and two ones; 3 more pixels after each group.
  const std::int32_t x0 = 110;
  EXPECT_EQ(at_map(frame, s, x0, 102), cc::kInfantry + 3);
  EXPECT_EQ(at_map(frame, s, x0 + 10, 102), cc::kMap);
  EXPECT_EQ(at_map(frame, s, x0 + 12, 102), cc::kInfantry + 1);
  EXPECT_EQ(at_map(frame, s, x0 + 24, 102), cc::kInfantry);
  EXPECT_EQ(at_map(frame, s, x0 + 33, 102), cc::kInfantry);
  EXPECT_EQ(at_map(frame, s, x0 + 41, 102), cc::kMap);
  const auto icons = campaign_unit_icon_layout(s, state.units, 2, 0, {});
  ASSERT_EQ(icons.size(), 4u);
  EXPECT_EQ(icons[0], (CampaignIconPlacement{0, 3, 50, 35 + x0, 17 + 100}));
  EXPECT_EQ(icons[3], (CampaignIconPlacement{0, 0, 1, 35 + x0 + 33, 17 + 100}));
  // A split from the view replaces the default.
  CampaignIconSplits splits;
  // A split of eleven fives and two ones for province 2's infantry yields 11 + 2 = 13 icons,
  // whatever the default split is. Province 40 is outside every table, so it has no icons.
  splits[{2, 0}] = {0, 0, 11, 2};
  EXPECT_EQ(campaign_unit_icon_layout(s, state.units, 2, 0, splits).size(), 13u);
  EXPECT_TRUE(campaign_unit_icon_layout(s, state.units, 40, 0, {}).empty());
}

// The entry {2, 2} records province 2 as changed from level 2, while the state is now at level 0.
// The counted 40 x 30 area holds 1200 pixels, or 48 blocks of 25. The area is all old colour 42
// with no start time and at 500 ms, has 24 blocks of new colour 10 at 1000 ms, and is all new from
// 1500 ms on.
TEST(CampaignMapDraw, DissolveRunsFromTheOldLevelToTheNew) {
  const CampaignScreen s = small_screen();
  CampaignState state = small_state();
  state.subjugation[2] = 0;
  CampaignView view;
  view.changed_provinces = {{2, 2}};
  auto count = [&](std::uint8_t colour) {
    const Canvas frame = draw(s, state, view);
    int n = 0;
    for (int y = 20; y < 50; ++y) {
      for (int x = 110; x < 150; ++x) n += at_map(frame, s, x, y) == colour;
    }
    return n;
  };
  EXPECT_EQ(count(42), 1200);  // no start time: the previous level only
  view.changed_since = kNow - std::chrono::milliseconds(500);
  EXPECT_EQ(count(42), 1200);
  view.changed_since = kNow - std::chrono::milliseconds(1000);
  EXPECT_EQ(count(10), 24 * 25);  // half of the 48 blocks
  view.changed_since = kNow - std::chrono::milliseconds(1500);
  EXPECT_EQ(count(10), 1200);
  view.changed_since = kNow - std::chrono::seconds(10);
  EXPECT_EQ(count(10), 1200);

  // The block order is fixed: of four blocks, block 1 is marked first, then 0.
  const Canvas source = solid(10, 10, 7);
  // A 10 x 10 image with block 5 makes four blocks. A fraction of 0.25 marks floor(0.25 x 4) = 1
  // block, the top-right one; 0.5 marks two, adding the top-left. Keeping the unmarked blocks
  // instead clears exactly the other pixels.
  const Canvas quarter = campaign_dissolve_mask(source, 0.25f, true, 5);
  EXPECT_EQ(pixel(quarter, 5, 0), 7);
  EXPECT_EQ(pixel(quarter, 0, 0), 0);
  EXPECT_EQ(pixel(quarter, 0, 5), 0);
  const Canvas half = campaign_dissolve_mask(source, 0.5f, true, 5);
  EXPECT_EQ(pixel(half, 0, 0), 7);
  EXPECT_EQ(pixel(half, 9, 4), 7);
  EXPECT_EQ(pixel(half, 9, 9), 0);
  const Canvas rest = campaign_dissolve_mask(source, 0.5f, false, 5);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_NE(half.pixels[i] == 0, rest.pixels[i] == 0);
  EXPECT_EQ(campaign_dissolve_mask(source, 0.5f, true, 0).pixels.size(), 100u);  // block 0 counts as 1
}

// With no drag, the flag stands at province 5's flag point. While the flag is dragged, it follows
// the cursor but is held in a range: a cursor at (0, 0) puts its top-left at frame (45, 17), and a
// cursor at (1000, 1000) puts its far corner at (553, 367).
TEST(CampaignMapDraw, ArmyFlagAndDraggedImages) {
  CampaignScreen s = small_screen();
  CampaignState state = small_state();
  state.current = 5;
  CampaignView view;
  EXPECT_EQ(at_map(draw(s, state, view), s, 262, 142), cc::kFlag);
  view.drag_kind = kCampaignDragFlag;
  view.drag_cursor_x = 0;
  view.drag_cursor_y = 0;
  Canvas frame = draw(s, state, view);
  EXPECT_NE(at_map(frame, s, 262, 142), cc::kFlag);  // it follows the cursor instead
  EXPECT_EQ(pixel(frame, 45, 17), cc::kFlag);
  EXPECT_NE(pixel(frame, 44, 17), cc::kFlag);
  view.drag_cursor_x = 1000;
  view.drag_cursor_y = 1000;
  frame = draw(s, state, view);
  EXPECT_EQ(pixel(frame, 553, 367), cc::kFlag);
  EXPECT_NE(pixel(frame, 554, 367), cc::kFlag);
  EXPECT_NE(pixel(frame, 553, 368), cc::kFlag);
  // An image wider than the range sits at its left bound.
  s.army_flag = solid(520, 12, cc::kFlag);
  frame = draw(s, state, view);
  EXPECT_EQ(pixel(frame, 45, 357), cc::kFlag);
  EXPECT_NE(pixel(frame, 44, 357), cc::kFlag);
  // A dragged icon is the cel of its denomination.
  view.drag_kind = kCampaignDragIcon;
  view.drag_troop_kind = 1;
  view.drag_denomination = 10;
  view.drag_cursor_x = 300;
  view.drag_cursor_y = 200;
  // A cavalry ten is drawn with cel 2, matching the cel order of ones 0, fives 1, tens 2, fifties
  // 3.
  EXPECT_EQ(pixel(draw(s, state, view), 300, 200), cc::kCavalry + 2);
}

// The Battle and Subjugate buttons are each 105 wide at x 52 and 175, and 22 tall from y 422. An
// 11-row caption is centred in them one row lower: 422 + 5 + 1 = 428. The fixture font paints a
// character's code as its colour, which is why 'B' can be read as a pixel.
TEST(CampaignMapDraw, PushButtonsAndTheirCaptions) {
  const CampaignScreen s = small_screen();
  const CampaignState state = small_state();
  CampaignView view;
  view.battle_enabled = true;
  const std::int32_t ty = 422 + (22 - 11) / 2 + 1;  // the glyphs' top row
  const std::int32_t battle_x = 52 + (105 - bitmap_font_text_width(s.button_font, "Battle")) / 2;
  const std::int32_t subjugate_x = 175 + (105 - bitmap_font_text_width(s.button_font, "Subjugate")) / 2;
  Canvas frame = draw(s, state, view);
  EXPECT_EQ(pixel(frame, 74, 423), kButton);
  EXPECT_EQ(read_text(frame, 74, ty + 2, 60, kButton), "Battle");
  EXPECT_EQ(pixel(frame, battle_x, ty), 'B');
  // The disabled caption: 255 one pixel down and right, then 248.
  EXPECT_EQ(pixel(frame, subjugate_x, ty), 248);
  EXPECT_EQ(pixel(frame, subjugate_x + 2, ty + 1), 255);
  // Held over the buttons: the enabled one is pushed in, the disabled one
  // does not move.
  view.button_held = true;
  // The pointer at (60, 430) lies inside Battle. Pressing fills the button with the pressed colour
  // and moves its caption one pixel right and down.
  view.pointer_x = 60;
  view.pointer_y = 430;
  frame = draw(s, state, view);
  EXPECT_EQ(pixel(frame, 74, 423), kButtonPressed);
  EXPECT_EQ(pixel(frame, battle_x, ty), kButtonPressed);
  EXPECT_EQ(pixel(frame, battle_x + 1, ty + 1), 'B');
  view.pointer_x = 200;
  frame = draw(s, state, view);
  EXPECT_EQ(pixel(frame, 197, 423), kButton);
  EXPECT_EQ(pixel(frame, subjugate_x, ty), 248);
  EXPECT_EQ(pixel(frame, subjugate_x + 2, ty + 1), 255);
}

// The report box has a 248 outline from (47, 374) to (551, 416) and a 255 inside. Lines are 12
// pixels apart, starting at y 378. With five lines, only L3 to L5 are shown.
TEST(CampaignMapDraw, ReportBoxShowsTheLastThreeLines) {
  const CampaignScreen s = small_screen();
  const CampaignState state = small_state();
  CampaignView view;
  view.report_lines = {"One"};
  Canvas frame = draw(s, state, view);
  EXPECT_EQ(pixel(frame, 47, 374), 248);
  EXPECT_EQ(pixel(frame, 551, 416), 248);
  EXPECT_EQ(pixel(frame, 48, 375), 255);
  EXPECT_EQ(read_text(frame, 50, 378), "One");
  EXPECT_EQ(read_text(frame, 50, 390), "");
  view.report_lines = {"L1", "L2", "L3", "L4", "L5"};
  frame = draw(s, state, view);
  EXPECT_EQ(read_text(frame, 50, 378), "L3");
  EXPECT_EQ(read_text(frame, 50, 390), "L4");
  EXPECT_EQ(read_text(frame, 50, 402), "L5");
}

// A notice takes the report's first row, the report's last two lines
// follow; in a frame smaller than the dialog the notice moves into the
// frame, on a band of the report's colour.
TEST(CampaignMapDraw, ANoticeTakesTheReportsFirstRowInAnyFrame) {
  const CampaignScreen s = small_screen();
  const CampaignState state = small_state();
  CampaignView view;
  view.report_lines = {"L1", "L2", "L3", "L4", "L5"};
  view.notice = "Net";
  struct Case {
    std::int64_t width, height;
    std::int32_t x, y;  // where the notice's line begins
  };
  // At 1280 x 800 the notice starts at (390, 551), which is the 600 x 450 position (50, 376) moved
  // by half the extra size (340, 175). At 300 x 200 it is drawn at (0, 188) inside the frame. The
  // pixel above the line start is the band's colour.
  const Case cases[] = {{600, 450, 50, 376}, {1280, 800, 390, 551}, {300, 200, 0, 188}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const Canvas frame = campaign_map_draw(s, state, view, c.width, c.height, kNow);
    EXPECT_EQ(read_text(frame, c.x, c.y + 2, 11), "Net");
    EXPECT_EQ(pixel(frame, c.x + 2, c.y + 2), 255);  // a glyph's see-through column
    EXPECT_EQ(pixel(frame, c.x, c.y - 1), 255);
  }
  const Canvas frame = draw(s, state, view);
  EXPECT_EQ(read_text(frame, 50, 390), "L4");
  EXPECT_EQ(read_text(frame, 50, 402), "L5");
}

// Pending battle 4 draws label cel 4 in its box with a 255 outline around it, and navy[1] puts a
// navy image on province 1. The scroll-end image at frame (24, 2) uses cel 0 at scroll 0 and cel 1
// once the view has scrolled.
TEST(CampaignMapDraw, LabelsEnemiesNaviesAndScrollEnds) {
  const CampaignScreen s = small_screen();
  CampaignState state = small_state();
  state.pending = {4};
  state.navy[1] = true;
  CampaignView view;
  Canvas frame = draw(s, state, view);
  EXPECT_EQ(at_map(frame, s, 320, 185), cc::kLabel + 4);  // battle 4's label in its box
  EXPECT_EQ(at_map(frame, s, 318, 183), 255);             // and the pending battle's outline
  EXPECT_EQ(at_map(frame, s, 211, 170), cc::kNavy);
  EXPECT_EQ(pixel(frame, 24, 2), cc::kScrollEnd);
  view.scroll = 5;
  EXPECT_EQ(pixel(draw(s, state, view), 24, 2), cc::kScrollEnd + 1);

  // In the third game, armies 3 and 6 are drawn 12 pixels right of their flag points, one with the
  // enemy flag and one with the last-enemy image. Fleet 1 draws a navy image.
  const CampaignScreen third = small_screen(2);
  CampaignState ilvret = small_state(2);
  ilvret.armies[0] = 3;
  ilvret.armies[4] = 6;
  ilvret.fleets[1] = true;
  frame = draw(third, ilvret, {});
  // Enemy armies stand 12 pixels (the flag's width x 5 / 4) right of the flag point.
  EXPECT_EQ(at_map(frame, third, 160 + 12, 140), cc::kEnemyFlag);
  EXPECT_EQ(at_map(frame, third, 310 + 12, 140), cc::kLastEnemy);
  EXPECT_EQ(at_map(frame, third, 461, 142), cc::kNavy);
  EXPECT_NE(at_map(frame, third, 376, 190), cc::kNavy);
}

// Every index that points past the screen's tables or the state's lists is left out rather than
// read. This covers the current province, the hovered province, the changed province and the
// pending battle. The frame still comes out at full size, and a current province of 5 with a
// single units entry draws no flag.
TEST(CampaignMapDraw, ProvincesOutsideTheTablesAreLeftOut) {
  // A third-game campaign (13 provinces, from a shared save) on the first
  // game's screen, and a state whose lists are short.
  const CampaignScreen s = small_screen(0);
  CampaignState state = small_state(2);
  state.current = 12;
  for (auto& u : state.units) u = {57, 3};
  CampaignView view;
  view.hover_valid = true;
  view.hovered_province = 12;
  view.changed_provinces = {{12, 0}};
  Canvas frame = draw(s, state, view);
  EXPECT_EQ(frame.width, 600u);
  CampaignState short_lists = small_state(0);
  short_lists.status.resize(3);
  short_lists.subjugation.resize(2);
  short_lists.units.resize(1);
  short_lists.navy.clear();
  short_lists.current = 5;
  short_lists.pending = {9};
  frame = draw(s, short_lists, {});
  EXPECT_NE(at_map(frame, s, 262, 142), cc::kFlag);
}

// The result pictures and strings come from resources read out of a built executable, and the
// rating line joins string 41 with the number.
TEST(CampaignResultDraw, ResultScreens) {
  testkit::PeBuilder pe;
  pe.image_base = 0x620000;
  testkit::add_campaign_executable_parts(pe, GameKind::Vorsanth);
  const std::vector<std::uint8_t> exe = pe.build();
  auto resources = pe_read_resources(exe);
  ASSERT_TRUE(resources);

  CampaignScreen first = small_screen(0);
  first.resources = *resources;
  CampaignResult result;
  result.victory = true;
  result.round = 7;
  result.count = 5;
  result.rating = 3;
  Canvas frame = campaign_result_draw(first, result, 1000, 800);
  const std::int64_t left = 350, top = 300;
  EXPECT_EQ(pixel(frame, left, top), cc::kVictory);
  EXPECT_EQ(read_text(frame, left + 411, top + 186 + 2), "Round");
  EXPECT_EQ(read_text(frame, left + 411, top + 186 + 17), "7");
  EXPECT_EQ(read_text(frame, left + 411, top + 272 + 17), "5");
  EXPECT_EQ(read_text(frame, left + 411, top + 380 + 17), "Rating3");  // string 41

  CampaignScreen second = small_screen(1);
  second.resources = *resources;
  result.victory = false;
  // Without a message, the verdict line stays empty. Message 140 puts its resource string there.
  result.message.reset();
  result.subjugated = 2;
  frame = campaign_result_draw(second, result, 1000, 800);
  EXPECT_EQ(pixel(frame, left + 174, top + 89), cc::kDefeatInset);
  EXPECT_EQ(read_text(frame, left + 15, top + 269 + 2, 100, cc::kDefeat), "Subjugated");
  EXPECT_EQ(read_text(frame, left + 15, top + 269 + 17, 100, cc::kDefeat), "2");
  EXPECT_EQ(read_text(frame, left + 15, top + 335 + 2, 100, cc::kDefeat), "Verdict");
  EXPECT_EQ(read_text(frame, left + 15, top + 335 + 17, 100, cc::kDefeat), "");
  result.message = 140;
  frame = campaign_result_draw(second, result, 1000, 800);
  EXPECT_EQ(read_text(frame, left + 15, top + 335 + 17, 100, cc::kDefeat), "Atriumph");

  // Narrower than the picture: clipped at a negative x, not moved.
  frame = campaign_result_draw(second, result, 200, 800);
  EXPECT_EQ(pixel(frame, 0, top), cc::kDefeat);
  EXPECT_EQ(pixel(frame, 199, top), cc::kDefeat);
  // Without the picture and the texts only the numbers are placed as for
  // 600 x 469.
  CampaignScreen bare = small_screen(2);
  bare.defeat_picture.reset();
  bare.defeat_inset.reset();
  frame = campaign_result_draw(bare, result, 1000, 800);
  EXPECT_EQ(read_text(frame, 200 + 15, 165 + 141 + 17), "7");
  EXPECT_EQ(read_text(frame, 200 + 15, 165 + 141 + 2), "");
}

}  // namespace
}  // namespace tolvaran
