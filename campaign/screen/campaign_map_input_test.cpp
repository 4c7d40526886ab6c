/*
 * Drives the campaign map's mouse input through the program's own window events, with a fixture
 * clock timing the presses, and checks the view and state left behind. Each case builds a
 * MapInput, edits its screen and state, and then installs the screen. install copies the screen
 * into the program, so edits to m.screen made after it never reach the input code. A press sets
 * the clock first, so its ms argument is its time since the start, and the double-click window is
 * measured against that. Some header functions are also called directly with the screen, state and
 * view, to check hit tests, controls and scroll offsets.
 */
#include "campaign/screen/campaign_map_input.h"

#include <functional>

#include <gtest/gtest.h>

#include "campaign/screen/campaign_app_fixture_test.h"
#include "campaign/screen/campaign_fixture_test.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

using namespace campaign_fixture;
using std::chrono::milliseconds;

// The program showing the small first-game screen (600 x 450, so frame and
// dialog coordinates agree) with a campaign of every province held.
struct MapInput {
  explicit MapInput(std::uint8_t game = 0) {
    AppState& a = *t.app;
    screen = small_screen(game);
    a.campaign = small_state(game);
    // Every status becomes 2, which the cases treat as held: a province with status 1 refuses a
    // drop, while a held one other than the source accepts it.
    for (auto& s : a.campaign->status) s = 2;
    a.campaign_view.emplace();
    a.campaign_view->battle_enabled = true;
  }
  AppState& app() { return *t.app; }
  CampaignView& view() { return *t.app->campaign_view; }
  CampaignState& state() { return *t.app->campaign; }
  // The screen is copied, so this must come after every edit of `screen` in a case.
  void install() { t.app->campaign_screen = std::make_shared<const CampaignScreen>(screen); }
  // Sets the fixture clock to start plus ms; press calls it first, so double clicks can be timed
  // to the millisecond.
  void at(std::int32_t ms) { t.clock->time = start + milliseconds(ms); }
  void move(double x, double y) { app_window_event(app(), window_event::CursorMoved{{x, y}}); }
  void button(bool pressed) { app_window_event(app(), window_event::Button{MouseButton::Left, pressed}); }
  // The cursor is moved before the button changes, so the press lands at (x, y); release does the
  // same.
  void press(double x, double y, std::int32_t ms = 0) {
    at(ms);
    move(x, y);
    button(true);
  }
  void release(double x, double y) {
    move(x, y);
    button(false);
  }

  CampaignApp t;
  CampaignScreen screen;
  std::chrono::steady_clock::time_point start = t.clock->time;
};

// Frame points on the small screen: province p's area, its first icon and
// the army's flag in province p, with the map unscrolled.
constexpr double area_x(int p) { return 45 + 50 * p + 5; }
constexpr double kAreaY = 45;
// Province shapes sit 50 pixels apart from x 45, so province 1's area point is x 100 and its first
// icon x 97. A second troop kind's icon is 17 pixels below kIconY, as the merge case uses.
constexpr double icon_x(int p) { return 45 + 50 * p + 2; }
constexpr double kIconY = 119;

TEST(CampaignMapInput, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void(MapInput&)> run;
  };
  const Case cases[] = {
      {"a press on the map starts a scroll drag; its release on a button does not click it",
       [](MapInput& m) {
         m.install();
         m.press(300, 300);
         EXPECT_EQ(m.view().drag_kind, kCampaignDragScroll);
         // The release lands on the Battle button, but the press began a scroll drag. The release
         // only ends the drag: the campaign view stays up and no battle starts.
         m.release(100, 430);  // on Battle
         EXPECT_EQ(m.view().drag_kind, kCampaignDragNone);
         EXPECT_TRUE(m.app().campaign_view);
         EXPECT_FALSE(m.app().play);
       }},
      {"two presses 399 ms and 4 pixels apart on a ten split it into two fives",
       [](MapInput& m) {
         m.state().units[0] = {10, 0};
         m.install();
         // Two presses within 399 ms and 4 pixels make a double click. The ten splits into two
         // fives (the third slot counts fives), the second press's drag is dropped, and the
         // remembered press is cleared so a third press can't pair with it.
         m.press(icon_x(0), kIconY, 0);
         m.release(icon_x(0), kIconY);
         m.press(icon_x(0) + 4, kIconY + 4, 399);
         const std::array<std::uint16_t, 4> split{0, 0, 2, 0};
         EXPECT_EQ(m.view().icon_splits.at({0, 0}), split);
         EXPECT_EQ(m.view().drag_kind, kCampaignDragNone);
         EXPECT_FALSE(m.app().campaign_last_press);
         m.release(icon_x(0) + 4, kIconY + 4);
         // A split only changes how the icons are shown; the province still holds ten men.
         EXPECT_EQ(m.state().units[0][0], 10);  // the men stay
       }},
      {"at 400 ms the second press starts a drag",
       [](MapInput& m) {
         m.state().units[0] = {10, 0};
         m.install();
         m.press(icon_x(0), kIconY, 0);
         m.release(icon_x(0), kIconY);
         // At 400 ms after the first press the window has closed, so the second press picks up the
         // whole ten instead.
         m.press(icon_x(0), kIconY, 400);
         EXPECT_TRUE(m.view().icon_splits.empty());
         EXPECT_EQ(m.view().drag_kind, kCampaignDragIcon);
         EXPECT_EQ(m.view().drag_denomination, 10);
       }},
      {"5 pixels apart the second press starts a drag",
       [](MapInput& m) {
         m.state().units[0] = {10, 0};
         m.install();
         m.press(icon_x(0), kIconY, 0);
         m.release(icon_x(0), kIconY);
         // A 5-pixel step in x alone is beyond the double click's reach, even at 100 ms.
         m.press(icon_x(0) + 5, kIconY, 100);
         EXPECT_TRUE(m.view().icon_splits.empty());
         EXPECT_EQ(m.view().drag_kind, kCampaignDragIcon);
       }},
      {"a fifty does not split while a ten is shown; six ones merge into a five and a one",
       [](MapInput& m) {
         // Troop kind 0 holds 60 and kind 1 holds 6, which is already split into six ones.
         m.state().units[0] = {60, 6};
         m.view().icon_splits[{0, 1}] = {0, 0, 0, 6};
         m.install();
         m.press(icon_x(0), kIconY, 0);
         m.release(icon_x(0), kIconY);
         // The double click here is on kind 0's front icon, the fifty; while a ten is also shown,
         // kind 0 gets no split entry.
         m.press(icon_x(0), kIconY, 100);
         m.release(icon_x(0), kIconY);
         EXPECT_EQ(m.view().icon_splits.count({0, 0}), 0u);
         // Kind 1's row is 17 pixels lower. Merging its six ones turns five of them into a five,
         // leaving {0, 0, 1, 1}: one five and one one.
         m.press(icon_x(0), kIconY + 17, 1000);
         m.release(icon_x(0), kIconY + 17);
         m.press(icon_x(0), kIconY + 17, 1100);
         const std::array<std::uint16_t, 4> merged{0, 0, 1, 1};
         EXPECT_EQ(m.view().icon_splits.at({0, 1}), merged);
       }},
      {"dropping a split five moves five men and resets both provinces' splits",
       [](MapInput& m) {
         m.state().units[0] = {10, 0};
         m.state().units[1] = {3, 0};
         m.view().icon_splits[{0, 0}] = {0, 0, 2, 0};
         m.view().icon_splits[{1, 0}] = {0, 0, 0, 3};
         m.install();
         // Province 0's ten is split in two, so the first icon picked up is a five.
         m.press(icon_x(0), kIconY);
         EXPECT_EQ(m.view().drag_denomination, 5);
         // Province 1 is held and isn't the source, so hovering over it marks a valid target.
         m.move(area_x(1), kAreaY);
         EXPECT_TRUE(m.view().hover_valid);
         EXPECT_EQ(m.view().hovered_province, 1u);
         // The drop moves only the dragged five: 10 - 5 = 5 stay and 3 + 5 = 8 arrive. The splits
         // of both provinces are cleared along with the hover.
         m.release(area_x(1), kAreaY);
         EXPECT_EQ(m.state().units[0][0], 5);
         EXPECT_EQ(m.state().units[1][0], 8);
         EXPECT_TRUE(m.view().icon_splits.empty());
         EXPECT_FALSE(m.view().hover_valid);
       }},
      {"dropping an icon on its own province or one not held moves nothing",
       [](MapInput& m) {
         m.state().units[0] = {10, 0};
         m.state().status[2] = 1;
         m.install();
         m.press(icon_x(0), kIconY);
         // Released on its own province, nothing moves. The next press comes 1000 ms later so it
         // isn't read as a double click.
         m.release(area_x(0), kAreaY);
         m.press(icon_x(0), kIconY, 1000);
         // Province 2 has status 1, so hovering over it isn't valid and a drop there moves
         // nothing.
         m.move(area_x(2), kAreaY);
         EXPECT_FALSE(m.view().hover_valid);
         m.release(area_x(2), kAreaY);
         EXPECT_EQ(m.state().units[0][0], 10);
         EXPECT_EQ(m.state().units[2][0], 0);
       }},
      {"the flag at x 40 scrolls 20 pixels left per move down to 0; at x 560 right up to the limit",
       [](MapInput& m) {
         // The army stands in province 2; with the scroll at 30, its flag is at x 45 + 100 - 30 +
         // 2 = 117.
         m.state().current = 2;
         m.view().scroll = 30;
         m.install();
         m.press(45 + 100 - 30 + 2, 159);
         ASSERT_EQ(m.view().drag_kind, kCampaignDragFlag);
         // While the flag is dragged near the left edge, each cursor move scrolls 20 pixels left:
         // 30 becomes 10, then 0, and it goes no lower.
         m.move(40, 200);
         EXPECT_EQ(m.view().scroll, 10);
         m.move(41, 200);
         EXPECT_EQ(m.view().scroll, 0);
         m.move(40, 200);
         EXPECT_EQ(m.view().scroll, 0);
         m.view().scroll = 460;
         // Near the right edge it scrolls right: 460 + 20 would be 480, which is clamped to the
         // 471 limit.
         m.move(560, 200);
         EXPECT_EQ(m.view().scroll, 471);  // 1000 - 529
         m.move(561, 200);
         EXPECT_EQ(m.view().scroll, 471);
         m.release(561, 200);
       }},
      {"a map drag from x 300 to x 250 raises the scroll by 50, within its range",
       [](MapInput& m) {
         m.view().scroll = 100;
         m.install();
         // The scroll follows the cursor's travel since the press, applied to the scroll at the
         // press: 100 + (300 - 250) = 150. 100 + (300 - 900) clamps to 0, and 100 + (300 + 900)
         // clamps to 471.
         m.press(300, 300);
         m.move(250, 300);
         EXPECT_EQ(m.view().scroll, 150);
         m.move(900, 300);
         EXPECT_EQ(m.view().scroll, 0);
         m.move(-900, 300);
         EXPECT_EQ(m.view().scroll, 471);
         m.release(-900, 300);
       }},
      {"overlapping shapes go to the lower index even when it takes nothing",
       [](MapInput& m) {
         // Province 1's shape is moved onto province 0's, and province 0 is no longer held. The
         // point then goes to province 0, which refuses the drop, and not to the held province 1.
         m.screen.area_origins[1] = m.screen.area_origins[0];
         m.state().status[0] = 1;
         m.state().units[2] = {10, 0};
         m.install();
         m.press(icon_x(2), kIconY);
         m.move(area_x(0), kAreaY);
         EXPECT_FALSE(m.view().hover_valid);
         EXPECT_EQ(m.view().hovered_province, 0u);
         EXPECT_EQ(campaign_province_at(m.screen, m.state(), m.view(), 50, 45), (std::pair<bool, std::uint64_t>{false, 0}));
       }},
      {"without a map nothing scrolls",
       [](MapInput& m) {
         // Without a map the scroll limit is 0, so a map drag leaves the scroll at 0.
         m.screen.map.reset();
         m.install();
         m.press(300, 300);
         m.move(100, 300);
         EXPECT_EQ(m.view().scroll, 0);
         EXPECT_EQ(campaign_scroll_limit(m.screen), 0);
       }},
      {"a campaign of another game hits no province outside the screen's tables",
       [](MapInput& m) {
         // A saved third-game campaign on the first game's screen.
         m.app().campaign = small_state(2);
         for (auto& s : m.state().status) s = 2;
         // The army stands in province 12, past the screen's eight, so no flag is hit and the
         // press counts as a scroll.
         m.state().current = 12;
         m.state().units[12] = {57, 0};
         m.install();
         const CampaignHit hit = campaign_hit_test(m.screen, m.state(), m.view(), 600, 450, 300, 300);
         EXPECT_EQ(hit.kind, CampaignHit::Kind::Scroll);
         m.view().drag_kind = kCampaignDragIcon;
         // With an icon from province 1 being dragged, province 7 takes it, and province 9 reports
         // no province.
         m.view().drag_source = 1;
         EXPECT_EQ(campaign_province_at(m.screen, m.state(), m.view(), area_x(7), kAreaY),
                   (std::pair<bool, std::uint64_t>{true, 7}));
         // Province 9 of the third game lies beyond the first game's eight.
         EXPECT_EQ(campaign_province_at(m.screen, m.state(), m.view(), area_x(9), kAreaY),
                   (std::pair<bool, std::uint64_t>{false, 0}));
         // Cutting the status list to two entries puts province 4 outside the state's lists, so it
         // takes no drop and has no icon to split.
         m.state().status.resize(2);
         EXPECT_EQ(campaign_province_at(m.screen, m.state(), m.view(), area_x(4), kAreaY).first, false);
         EXPECT_FALSE(campaign_unit_icon_at(m.screen, m.state(), m.view(), 600, 450, icon_x(4), kIconY));
       }},
  };
  // Each case runs on a fresh MapInput under SCOPED_TRACE, so a failure names its case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapInput m;
    c.run(m);
  }
}

TEST(CampaignMapInput, TheThirdGamesMarchEnablesFinishOnly) {
  MapInput m(2);
  // A third-game campaign just after a won battle. The loop keeps the last province below 11,
  // other than the current one, that the army can march to.
  CampaignState state = campaign_state_new_ilvret(9);
  campaign_after_battle(state, true);
  m.app().campaign = state;
  m.install();
  const std::uint64_t from = state.current;
  std::optional<std::uint64_t> target;
  for (std::uint64_t p = 0; p < 11; ++p) {
    if (p != from && campaign_can_march_to(state, p)) target = p;
  }
  ASSERT_TRUE(target);
  ASSERT_LT(from, 11u);
  // Battle starts disabled and Subjugate enabled, so the march's effect on both buttons can be
  // seen.
  m.view().battle_enabled = false;
  m.view().subjugate_enabled = true;
  // Presses on the army's flag in its current province; the release on the target's area makes the
  // march.
  m.press(45 + 50 * static_cast<double>(from) + 2, 15 + 140 + 2);
  ASSERT_EQ(m.view().drag_kind, kCampaignDragFlag);
  m.release(area_x(static_cast<int>(*target)), 15 + 25);
  EXPECT_EQ(m.state().current, *target);
  EXPECT_TRUE(m.view().battle_enabled);
  EXPECT_FALSE(m.view().subjugate_enabled);
  ASSERT_FALSE(m.view().report_lines.empty());
  // rfind with position 0 checks that the last report line starts with the given text.
  EXPECT_EQ(m.view().report_lines.back().rfind("Press Finish to ", 0), 0u);
}

TEST(CampaignMapInput, ButtonsAndScrollOffsets) {
  const CampaignScreen s = small_screen();
  // Control 10 covers at least (52, 422) to (156, 443), and x 157 is already past its right edge.
  EXPECT_EQ(campaign_dialog_control_at(s, 600, 450, 52, 422), std::optional<std::uint16_t>(10));
  EXPECT_EQ(campaign_dialog_control_at(s, 600, 450, 156, 443), std::optional<std::uint16_t>(10));
  EXPECT_EQ(campaign_dialog_control_at(s, 600, 450, 157, 443), std::nullopt);
  EXPECT_EQ(campaign_dialog_control_at(s, 600, 450, 175, 430), std::optional<std::uint16_t>(11));
  // An 800-wide frame centres the 600-wide dialog 100 pixels in, so the same control appears 100
  // pixels further right.
  EXPECT_EQ(campaign_dialog_control_at(s, 800, 450, 175 + 100, 430), std::optional<std::uint16_t>(11));
  CampaignScreen bare = s;
  bare.dialog.reset();
  EXPECT_EQ(campaign_dialog_control_at(bare, 600, 450, 100, 430), std::nullopt);
  // A named province centres on its name point; others on their area.
  EXPECT_EQ(campaign_scroll_offset(s, 7), 360 - 264);
  // Centring subtracts 264 from the point's x, so a point left of x 264, like province 0's, clamps
  // to 0.
  EXPECT_EQ(campaign_scroll_offset(s, 0), 0);  // clamped at 0
  const CampaignScreen second = small_screen(1);
  EXPECT_EQ(campaign_scroll_offset(second, 9), 460 + 20 - 264);  // the shading's middle
  // Province 40 is past the second screen's table and gives 0.
  EXPECT_EQ(campaign_scroll_offset(second, 40), 0);
}

TEST(CampaignMapInput, CentringHoldsEachChangedProvinceTwoSeconds) {
  MapInput m;
  // A 2000-pixel map leaves room to centre both name points, x 1000 and x 1500, without clamping.
  m.screen.map = solid(2000, 357, cc::kMap);
  m.screen.name_points[5] = CampaignPoint{1000, 60};
  m.screen.name_points[6] = CampaignPoint{1500, 60};
  m.install();
  m.view().changed_provinces = {{5, 1}, {6, 0}};
  auto start = m.start;
  // The first pass starts the two-second hold on the front province, 5, and asks to run again 40
  // ms later.
  auto due = campaign_centring_tick(m.app(), start);
  EXPECT_EQ(due, start + milliseconds(40));
  EXPECT_EQ(m.view().changed_since, start);
  EXPECT_EQ(m.view().scroll, 1000 - 264);
  m.view().scroll = 0;  // a drag lasts until the next pass
  // Until 2000 ms have passed, each pass puts the scroll back on province 5.
  campaign_centring_tick(m.app(), start + milliseconds(1999));
  EXPECT_EQ(m.view().scroll, 1000 - 264);
  // At 2000 ms province 5 is dropped and province 6 is centred. At 4000 ms the list is empty and
  // the hold's start is cleared.
  campaign_centring_tick(m.app(), start + milliseconds(2000));
  EXPECT_EQ(m.view().changed_provinces.size(), 1u);
  EXPECT_EQ(m.view().scroll, 1500 - 264);
  campaign_centring_tick(m.app(), start + milliseconds(4000));
  EXPECT_TRUE(m.view().changed_provinces.empty());
  EXPECT_FALSE(m.view().changed_since);
  // With nothing left to centre, no further pass is due.
  EXPECT_EQ(campaign_centring_tick(m.app(), start + milliseconds(4040)), std::nullopt);
}

}  // namespace
}  // namespace tolvaran
