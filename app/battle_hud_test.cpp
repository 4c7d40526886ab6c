// The battle view's HUD in the application: the toolbar's command codes, the
// pointer (hover, tooltip, edge scrolling, cursors), the composed overlay and
// the clicks on the HUD and its windows, on the synthetic game folder's
// PARAIT.SCN (the play scenario on a map with an overview window).
#include "app/battle_hud.h"

#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/command_range.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/interface_art_builder.h"
#include "ui/hud_draw.h"
#include "play/unit_orders.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/battle_toolbar.h"
#include "app/menu_commands.h"
#include "app/click_dispatch.h"
#include "app/recording_presenter_test.h"
#include "app/scheduler.h"
#include "app/screen.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

using std::chrono::milliseconds;
using testing_presenter::fake;
using testing_presenter::Recording;
namespace colour = testkit::ui_colour;

// A fixed start time, 24 × 365 × 20 hours after the clock's epoch, so that every hover and tooltip
// timing is measured from the same point.
const Clock::time_point kStart{std::chrono::hours(24 * 365 * 20)};

struct LoopFake : EventLoopControl {
  std::optional<Clock::time_point> wake;
  void wait_until(Clock::time_point deadline) override { wake = deadline; }
  void exit() override {}
};

class BattleHudTest : public ::testing::Test {
 protected:
  // Each test gets its own synthetic game folder under a fresh temporary root.
  void SetUp() override { data_ = testkit::write_game_folder(root_.path() / "game"); }

  // Replaces any app from an earlier call, so a loop can call it once per case and start each case
  // from a fresh battle.
  AppState& start(const std::string& battle = "PARAIT.SCN") {
    // Only YELT_SAVES resolves, to a saves folder inside the per-test user folder; every other
    // variable reads as unset.
    EnvLookup env = [this](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_SAVES") return (user_.path() / "saves").string();
      return std::nullopt;
    };
    auto started = app_start(StartInputs{{data_.string(), battle}, env, kStart, std::make_unique<AppServices>()});
    EXPECT_TRUE(started) << started.error().message;
    app_ = std::make_unique<AppState>(std::move(*started));
    // Resuming with the fake presenter sends each composed overlay to rec_, which overlay_at
    // reads.
    EXPECT_TRUE(app_resumed(*app_, fake(&rec_)));
    EXPECT_TRUE(app_->play && app_->hud);
    return *app_;
  }

  // The x centre of the toolbar button with a code.
  std::int32_t button_x(std::uint32_t code) const {
    for (const ToolbarButton& b : app_->hud->toolbar.buttons) {
      if (b.code == code) return static_cast<std::int32_t>(b.x_centre);
    }
    // An unknown code fails the test but returns 0, so the caller can go on and report further
    // failures.
    ADD_FAILURE() << "no button " << code;
    return 0;
  }

  // Goes through the window-event path, so hover, tooltip timing, edge scrolling and the cursor
  // all react as they would to a real move.
  void move_to(std::int32_t x, std::int32_t y) {
    app_window_event(*app_, window_event::CursorMoved{WindowPoint{static_cast<double>(x), static_cast<double>(y)}});
  }
  void click(std::int32_t x, std::int32_t y) {
    // Sets the cursor directly instead of sending a move, so the click leaves the hover and
    // edge-scroll state as they were.
    app_->cursor = WindowPoint{static_cast<double>(x), static_cast<double>(y)};
    dispatch_click(*app_, false);
  }
  std::uint8_t overlay_at(std::int64_t x, std::int64_t y) const {
    EXPECT_TRUE(rec_.overlay);
    // Row-major lookup of a palette index in the last recorded overlay. On a 1280-wide overlay,
    // (0, 19) reads index 19 × 1280.
    return rec_.overlay->pixels[static_cast<std::size_t>(y) * rec_.overlay->width + static_cast<std::size_t>(x)];
  }

  testkit::TempFolder root_, user_;
  std::filesystem::path data_;
  Recording rec_;
  std::unique_ptr<AppState> app_;
};

// What a toolbar code changes, as seen from outside.
struct Seen {
  std::size_t commands = 0;
  std::size_t undo = 0;
  std::uint8_t zoom = 0;
  bool overview = false;
  std::uint8_t grid = 0;
  std::uint8_t turned = 0;
  bool details = false;
  std::string status;
  bool operator==(const Seen&) const = default;
};
// Snapshot of what a toolbar command can change: command and undo counts, zoom, the overview
// switch, level 0's grid and turn, open unit details, and status text 0.
Seen seen(const AppState& app) {
  return {app.play->commands.size(), app.play->undo.size(), app.zoom_level, app.overview_switch,
          app.battlefields.at(0).show_grid, app.battlefields.at(0).view.turned, app.unit_details.has_value(),
          battle_status_texts(app)[0]};
}

TEST_F(BattleHudTest, ToolbarCodes) {
  struct Case {
    std::uint32_t code;
    bool select;     // a commanded unit is selected first
    bool opponent;   // a network game on the other side's turn
    std::function<void(Seen&)> change;
    std::string status = {};  // what the status line says afterwards; empty: unchanged
  };
  const auto logged = [](Seen& s) { ++s.commands; };
  const auto nothing = [](Seen&) {};
  // Each case predicts the snapshot by applying its change to the one taken before the command.
  // For example, code 3 with a selection expects one more command, one more undo entry and a
  // status containing "turned".
  const std::vector<Case> cases{
      {0, false, false, nothing},
      {1, false, false, logged, "routed"},
      {3, true, false, [](Seen& s) { ++s.commands, ++s.undo; }, "turned"},
      {4, true, false, [](Seen& s) { ++s.commands, ++s.undo; }, "turned"},
      {3, false, false, logged},  // refused without a selection, but logged
      {6, false, false, logged},
      {7, false, false, logged},
      {8, false, false, logged},
      {9, false, false, nothing},
      {9, true, false, [](Seen& s) { s.details = true; }},
      {10, false, false, [](Seen& s) { s.overview = false; }},
      {11, false, false, [](Seen& s) { s.grid = s.grid ? 0 : 1; }},
      {12, false, false, [](Seen& s) { s.turned = 1; }},
      {13, false, false, [](Seen& s) { s.zoom = 0; }},
      {15, false, false, [](Seen& s) { s.zoom = 2; }},
      {16, false, false, nothing},
      {17, false, false, nothing},
      {18, false, false, nothing},
      {19, false, false, logged},
      {20, false, false, nothing},
      {23, false, false, logged, "no backward movement"},
      // The other side's turn: the orders are not even logged; the view's
      // own switches still work.
      {1, true, true, nothing},
      {4, true, true, nothing},
      {19, true, true, nothing},
      {23, true, true, nothing},
      {10, true, true, [](Seen& s) { s.overview = false; }},
      {13, true, true, [](Seen& s) { s.zoom = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("code {} select {} opponent {}", c.code, c.select, c.opponent));
    AppState& app = start();
    ASSERT_TRUE(app.play->active_leader);
    if (c.select) {
      const auto commanded = game_commanded_units(app.play->game);
      ASSERT_FALSE(commanded.empty());
      app.play->selection = commanded[0];
    }
    if (c.opponent) app.net.emplace();  // a link whose sides are all played elsewhere
    const Seen before = seen(app);
    Seen expected = before;
    c.change(expected);
    run_battle_command(app, c.code);
    Seen after = seen(app);
    // Status is checked on its own: unchanged when the case names no text, otherwise it must
    // contain the named text.
    if (c.status.empty()) {
      EXPECT_EQ(after.status, before.status);
    } else {
      EXPECT_NE(after.status.find(c.status), std::string::npos) << after.status;
    }
    // The expected status is copied over, so the full comparison covers only the other fields.
    after.status = expected.status;
    EXPECT_EQ(after, expected);
  }
}

TEST_F(BattleHudTest, TurnThenUndoAndZoomButtonsChangeStatusTexts) {
  AppState& app = start();
  const auto commanded = game_commanded_units(app.play->game);
  ASSERT_FALSE(commanded.empty());
  app.play->selection = commanded[0];
  const std::uint8_t facing = app.play->game.battle.units[commanded[0]].facing;
  run_battle_command(app, toolbar_code::kTurnRight);
  EXPECT_NE(app.play->game.battle.units[commanded[0]].facing, facing);
  EXPECT_EQ(battle_status_texts(app)[0], app.play->status);
  run_battle_command(app, toolbar_code::kUndo);
  EXPECT_EQ(app.play->game.battle.units[commanded[0]].facing, facing);
  EXPECT_TRUE(app.play->undo.empty());
  EXPECT_NE(app.play->status.find("undone"), std::string::npos);

  // The app starts at the level labelled "Normal". The zoom buttons set a level outright rather
  // than step, so Zoom Out then Zoom In ends on "Zoom In", not on "Normal".
  EXPECT_EQ(battle_status_texts(app)[2], "Normal");
  run_battle_command(app, toolbar_code::kZoomOut);
  EXPECT_EQ(battle_status_texts(app)[2], "Zoom Out");
  EXPECT_EQ(battle_status_texts(app)[1], fmt::format("Turn {}", app.play->game.activation.turn + 1));
  run_battle_command(app, toolbar_code::kZoomIn);
  EXPECT_EQ(battle_status_texts(app)[2], "Zoom In");
}

TEST_F(BattleHudTest, MenuItemStates) {
  AppState& app = start();
  // Enablement while the battle runs, with ids given as battle_menu_item_state takes them.
  for (std::uint16_t id : {104, 105, 106, 107, 254}) EXPECT_FALSE(battle_menu_item_state(app, id)) << id;
  for (std::uint16_t id : {101, 103, 108, 236, 237, 261}) EXPECT_TRUE(battle_menu_item_state(app, id)) << id;
  EXPECT_TRUE(battle_menu_item_state(app, 250));
  EXPECT_FALSE(battle_menu_item_state(app, 251));
  EXPECT_FALSE(battle_menu_item_state(app, 213));  // no selection
  EXPECT_FALSE(battle_menu_item_state(app, 255));  // nothing to undo
  EXPECT_FALSE(battle_menu_item_state(app, 241));  // no connection
  EXPECT_EQ(battle_menu_item_state(app, 209), app.play->active_leader.has_value());
  // Once the battle is over, 226 and 209 are disabled.
  app.play->battle_over = true;
  EXPECT_FALSE(battle_menu_item_state(app, 226));
  EXPECT_FALSE(battle_menu_item_state(app, 209));
  // With no battle loaded, the first group stays enabled and the second is disabled.
  app.play.reset();
  for (std::uint16_t id : {101, 102, 238}) EXPECT_TRUE(battle_menu_item_state(app, id)) << id;
  for (std::uint16_t id : {103, 209, 250}) EXPECT_FALSE(battle_menu_item_state(app, id)) << id;
}

TEST(BattlePointer, EdgeScrollThresholdsAndCursors) {
  // Scroll bands on a 1280 × 800 view, read from the cases: x below 25 scrolls west, x from 1255
  // east, y below 84 north and y from 715 south. A corner such as (0, 0) sets both axes.
  const ViewSize view{1280, 800};
  struct Case {
    std::int32_t x, y;
    EdgeScroll d;
  };
  const std::vector<Case> cases{
      {24, 400, {-1, 0}}, {25, 400, {0, 0}},   {640, 83, {0, -1}}, {640, 84, {0, 0}},
      {640, 714, {0, 0}}, {640, 715, {0, 1}},  {1254, 400, {0, 0}}, {1255, 400, {1, 0}},
      {0, 0, {-1, -1}},   {1279, 799, {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(edge_scroll_direction({c.x, c.y}, view), c.d) << c.x << "," << c.y;
  // Each of the eight directions has its cursor name, and no direction gives no cursor.
  const std::vector<std::pair<EdgeScroll, std::string_view>> names{
      {{-1, -1}, "MOVENORTHWEST"}, {{-1, 0}, "MOVEWEST"}, {{-1, 1}, "MOVESOUTHWEST"}, {{0, -1}, "MOVENORTH"},
      {{0, 1}, "MOVESOUTH"},       {{1, -1}, "MOVENORTHEAST"}, {{1, 0}, "MOVEEAST"}, {{1, 1}, "MOVESOUTHEAST"}};
  for (const auto& [d, name] : names) EXPECT_EQ(edge_scroll_cursor(d), name);
  EXPECT_FALSE(edge_scroll_cursor({0, 0}));
}

TEST_F(BattleHudTest, PointerScrollsAtEdgesAndHoversButtons) {
  AppState& app = start();
  // The corner of the battlefield area scrolls diagonally.
  move_to(10, 60);
  // (10, 60) lies in both the left and the top band, below the toolbar rows.
  EXPECT_TRUE(app.edge_scroll_active);
  EXPECT_EQ(app.cursor_shown, "MOVENORTHWEST");
  const ViewCentre before = app.view_centre;
  // A known centre makes the westward step visible; the old centre is restored afterwards.
  app.view_centre = {400, 300};
  EXPECT_TRUE(edge_scroll_step(app));
  EXPECT_LT(app.view_centre.x, 400);
  app.view_centre = before;
  // The toolbar rows never scroll, and the arrow comes back.
  move_to(10, 30);
  // y = 30 is in the toolbar rows, where no band applies, and the cursor name goes back to empty.
  EXPECT_FALSE(app.edge_scroll_active);
  EXPECT_EQ(app.cursor_shown, "");
  EXPECT_FALSE(edge_scroll_step(app));
  // An open window stops it too.
  app.unit_details.emplace();
  // The same corner again, but an open unit details window keeps scrolling off.
  move_to(10, 60);
  EXPECT_FALSE(app.edge_scroll_active);
  app.unit_details.reset();
  // The middle of the view is in no band.
  move_to(640, 400);
  EXPECT_FALSE(app.edge_scroll_active);

  // Hovering: the button under the pointer, restarted by the next button
  // but not by moving within one.
  const std::int32_t next = button_x(toolbar_code::kNextPhase);
  const std::int32_t zoom = button_x(toolbar_code::kZoomIn);
  // The hover's start time is taken from pass_time, which is set here so the start is known.
  app.pass_time = kStart;
  move_to(next, 30);
  ASSERT_TRUE(app.toolbar_hover);
  EXPECT_EQ(app.toolbar_hover->code, toolbar_code::kNextPhase);
  app.pass_time = kStart + milliseconds(300);
  // 11 pixels right at y = 44 is still the same button, so the start stays at kStart. 12 pixels
  // off misses, as a later test shows.
  move_to(next + 11, 44);
  EXPECT_EQ(app.toolbar_hover->start, kStart);
  // The status bar shows the button's hint at once: row 1's "H1".
  EXPECT_EQ(battle_status_texts(app)[0], "H1");
  // A different button restarts the hover at the current time, kStart + 300 ms.
  move_to(zoom, 30);
  EXPECT_EQ(app.toolbar_hover->code, toolbar_code::kZoomIn);
  EXPECT_EQ(app.toolbar_hover->start, kStart + milliseconds(300));
  // y = 45 is below the button row, so the hover ends and status text 0 falls back to the battle's
  // status.
  move_to(zoom, 45);
  EXPECT_FALSE(app.toolbar_hover);
  EXPECT_EQ(battle_status_texts(app)[0], app.play->status);
  app.pass_time.reset();
}

TEST_F(BattleHudTest, TooltipAfterHalfASecond) {
  AppState& app = start();
  const std::int32_t next = button_x(toolbar_code::kNextPhase);
  app.pass_time = kStart;
  move_to(next, 30);
  // The hover starts at kStart, and the times below are given to app_about_to_wait directly.
  app.pass_time.reset();
  LoopFake loop;
  // At 499 ms there is no tooltip yet, and the loop is asked to wake no later than the 500 ms
  // mark.
  app_about_to_wait(app, loop, kStart + milliseconds(499));
  EXPECT_FALSE(app.hud->tooltip.borrow()->text);
  ASSERT_TRUE(loop.wake);
  EXPECT_LE(*loop.wake, kStart + milliseconds(500));
  // At exactly 500 ms the tooltip shows the button's text.
  app_about_to_wait(app, loop, kStart + milliseconds(500));
  EXPECT_EQ(app.hud->tooltip.borrow()->text, std::optional<std::string>("T1"));
  EXPECT_TRUE(app.toolbar_hover->tooltip_shown);
  // The box is drawn below the pointer in the tooltip colour.
  EXPECT_EQ(overlay_at(next + 1, 51), app.hud->tooltip_colour);
  // A press takes it away; leaving the button clears the hover.
  pointer_button_changed(app, true);
  pointer_button_changed(app, false);
  EXPECT_FALSE(app.hud->tooltip.borrow()->text);
  // After a press and release, the tooltip does not return at 900 ms for the same hover.
  app_about_to_wait(app, loop, kStart + milliseconds(900));
  EXPECT_FALSE(app.hud->tooltip.borrow()->text);  // once per hover
}

TEST_F(BattleHudTest, OverlayShowsToolbarOverviewAndStatusBar) {
  AppState& app = start();
  compose_screen(app);
  ASSERT_TRUE(rec_.overlay);
  // Spot checks on the 1280-wide overlay: the toolbar strip, two button faces in different
  // colours, the overview at W − 124, the status bar's parts, and a 0 where the battlefield shows
  // through.
  const std::int64_t W = rec_.overlay->width, H = rec_.overlay->height;
  EXPECT_EQ(W, 1280);
  EXPECT_EQ(overlay_at(0, 19), colour::kDialogFace);  // the toolbar strip from the blocks tile
  EXPECT_EQ(overlay_at(button_x(toolbar_code::kZoomIn) - 12, 23), colour::kToolbarButton);
  EXPECT_EQ(overlay_at(button_x(toolbar_code::kUnitDetails) - 12, 23), colour::kToolbarButton + 2);
  EXPECT_EQ(overlay_at(W - 124, 53), colour::kOverview);
  EXPECT_EQ(overlay_at(0, H - 50), colour::kStatusBar);
  EXPECT_EQ(overlay_at(100, H - 1), colour::kStatusBarMiddle);
  EXPECT_EQ(overlay_at(W - 1, H - 1), colour::kStatusBarRight);
  EXPECT_EQ(overlay_at(W * 3 / 4, H - 1), colour::kStatusBarSeparator);
  EXPECT_EQ(overlay_at(640, 400), 0);  // the battlefield shows through

  // The overview switched off, the battle turned: cel 1, or nothing.
  run_battle_command(app, toolbar_code::kTurnAbout);
  EXPECT_EQ(overlay_at(W - 124, 53), colour::kOverviewTurned);
  // After the turn the overview draws its turned cel; with the overview switched off, that pixel
  // is 0.
  run_battle_command(app, toolbar_code::kOverview);
  EXPECT_EQ(overlay_at(W - 124, 53), 0);
}

TEST_F(BattleHudTest, ToolbarStatusBarAndOverviewClicks) {
  AppState& app = start();
  const std::size_t commands = app.play->commands.size();
  // Buttons answer from y = 30. At y = 20 the zoom stays at level 1, and at y = 30 Zoom In sets
  // level 0.
  click(button_x(toolbar_code::kZoomIn), 20);  // above the buttons: nothing
  EXPECT_EQ(app.zoom_level, 1);
  click(button_x(toolbar_code::kZoomIn), 30);
  EXPECT_EQ(app.zoom_level, 0);
  // 11 pixels left of the Next Phase centre at y = 44 hits and logs one command; 12 pixels right
  // misses.
  click(button_x(toolbar_code::kNextPhase) - 11, 44);
  EXPECT_EQ(app.play->commands.size(), commands + 1);
  click(button_x(toolbar_code::kNextPhase) + 12, 30);  // 12 pixels off: no button
  EXPECT_EQ(app.play->commands.size(), commands + 1);
  // y = 750 is in the status bar of the 800-high view, which takes the click without a command.
  click(640, 800 - 50);  // the status bar
  EXPECT_EQ(app.play->commands.size(), commands + 1);
  // The overview's map: 64 x 48 from x = W - 120 + 26, y = 79.
  click(1280 - 94 + 48, 79 + 12);
  const Canvas& level = app.canvases[app.zoom_level];
  EXPECT_FLOAT_EQ(app.view_centre.x, 0.75f * static_cast<float>(level.width));
  EXPECT_FLOAT_EQ(app.view_centre.y, 0.25f * static_cast<float>(level.height));
}

TEST_F(BattleHudTest, WindowsTakeTheirClicks) {
  AppState& app = start();
  const HudContext& hud = *app.hud;
  // The centre of a control's rectangle, so the click lands well inside a button.
  const auto centre = [](const HudRect& r) { return std::pair{static_cast<std::int32_t>(r.x + r.width / 2),
                                                              static_cast<std::int32_t>(r.y + r.height / 2)}; };
  // Unit details: a click beside the button does nothing, on it closes.
  app.unit_details.emplace();
  // This point misses the window's button, and the window stays open.
  click(500, 310);
  EXPECT_TRUE(app.unit_details);
  // Windows are centred on the 1280 × 800 view by the size of their art. hud_control_rect takes a
  // control's rectangle from the template, or the given one when the template lacks it.
  const HudOrigin unit_origin =
      hud_window_origin({static_cast<std::int64_t>(hud.unit_overview_art->width),
                         static_cast<std::int64_t>(hud.unit_overview_art->height)}, 1280, 800);
  auto [ux, uy] = centre(hud_control_rect(hud.view_unit_template, 1, unit_origin, {67, 174, 50, 14}));
  click(ux, uy);
  EXPECT_FALSE(app.unit_details);

  // The game overview's side buttons open the army details.
  app.overview_window = true;
  // Set so the test can see that the overview's Close clears it.
  app.play->new_turn = true;
  const HudOrigin overview_origin =
      hud_window_origin({static_cast<std::int64_t>(hud.end_of_game_art->width),
                         static_cast<std::int64_t>(hud.end_of_game_art->height)}, 1280, 800);
  auto [ox, oy] = centre(hud_control_rect(hud.game_overview_template, 102, overview_origin, {12, 133, 89, 14}));
  // The kit's GAMEOVERVIEWDLG has no control 102: the built-in rectangle.
  click(ox, oy);
  EXPECT_TRUE(app.army_details_open);
  EXPECT_EQ(app.army_details_side, 0);
  const HudOrigin army_origin =
      hud_window_origin({static_cast<std::int64_t>(hud.army_details_art->width),
                         static_cast<std::int64_t>(hud.army_details_art->height)}, 1280, 800);
  auto [ax, ay] = centre(hud_control_rect(hud.army_details_template, 1, army_origin, {43, 269, 50, 14}));
  // The army details' Close ends only that window; the overview's Close then ends the overview and
  // the new-turn flag.
  click(ax, ay);
  EXPECT_FALSE(app.army_details_open);
  auto [cx, cy] = centre(hud_control_rect(hud.game_overview_template, 1, overview_origin, {128, 133, 50, 14}));
  click(cx, cy);
  EXPECT_FALSE(app.overview_window);
  EXPECT_FALSE(app.play->new_turn);

  // The combat results: a row is selected, the same row again opens its
  // details, their Close keeps the selection, the list's Close empties it.
  app.play->combat_results = {CombatResultEntry{{{0, 1, 0, 0}}, {{1, 2, 0, 0}}, {2, 2}},
                              CombatResultEntry{{}, {}, {1, 1}}};
  app.combat_results_open = true;
  const HudOrigin list_origin =
      hud_window_origin({static_cast<std::int64_t>(hud.overall_combat_results_art->width),
                         static_cast<std::int64_t>(hud.overall_combat_results_art->height)}, 1280, 800);
  const HudRect list = hud_control_rect(hud.overall_combat_results_template, 101, list_origin, {23, 22, 91, 48});
  // (The kit's list box is its static text 101: one row high.)
  const std::int32_t lx = static_cast<std::int32_t>(list.x + 10), ly = static_cast<std::int32_t>(list.y + 5);
  // 13 pixels below the first row hits no row, so the window state stays at its default.
  click(lx, ly + 13);
  EXPECT_EQ(app.combat_results_window, CombatResultsWindow{});
  // The first click selects row 0 without details, and the second on the same row opens its
  // details.
  click(lx, ly);
  EXPECT_EQ(app.combat_results_window, (CombatResultsWindow{true, 0, std::nullopt}));
  click(lx, ly);
  EXPECT_EQ(app.combat_results_window, (CombatResultsWindow{true, 0, 0}));
  const HudOrigin details_origin =
      hud_window_origin({static_cast<std::int64_t>(hud.combat_results_art->width),
                         static_cast<std::int64_t>(hud.combat_results_art->height)}, 1280, 800);
  auto [dx, dy] = centre(hud_control_rect(hud.combat_results_template, 1, details_origin, {131, 118, 50, 14}));
  // The details' Close keeps the selection. The list's Close then closes the window and empties
  // the results.
  click(dx, dy);
  EXPECT_EQ(app.combat_results_window, (CombatResultsWindow{true, 0, std::nullopt}));
  auto [lcx, lcy] = centre(hud_control_rect(hud.overall_combat_results_template, 1, list_origin, {41, 108, 50, 14}));
  click(lcx, lcy);
  EXPECT_FALSE(app.combat_results_open);
  EXPECT_TRUE(app.play->combat_results.empty());
}

TEST_F(BattleHudTest, EndOfGameWindowButtons) {
  AppState& app = start();
  // A finished battle won by side 0 but not yet announced; the next app_about_to_wait opens the
  // window.
  app.play->battle_over = true;
  app.play->winner = 0;
  app.end_of_battle_announced = false;
  LoopFake loop;
  app_about_to_wait(app, loop, kStart + milliseconds(10));
  ASSERT_TRUE(app.end_of_game_window);
  const EndOfBattleOutcome outcome = battle_outcome_shown(app);
  EXPECT_NE(outcome.victory, 2);
  // The kit's pictures are named "Victory" and "Defeat" alone: the window
  // has the built-in size.
  const HudOrigin origin = hud_window_origin(kEndOfGameSize, 1280, 800);
  const HudRect overview = hud_control_rect(app.hud->end_of_game_template, 101, origin, {59, 266, 50, 14});
  // Clicks 2 pixels inside the Overview button's top-left corner; the Close click below is 2
  // pixels inside its top-right corner.
  click(static_cast<std::int32_t>(overview.x + 2), static_cast<std::int32_t>(overview.y + 2));
  EXPECT_TRUE(app.overview_window);
  app.overview_window = false;
  const HudRect close = hud_control_rect(app.hud->end_of_game_template, 102, origin, {106, 266, 50, 14});
  click(static_cast<std::int32_t>(close.x + close.width - 2), static_cast<std::int32_t>(close.y + 2));
  EXPECT_FALSE(app.end_of_game_window);
  // With the window closed, the shown outcome goes back to victory 2.
  EXPECT_EQ(battle_outcome_shown(app).victory, 2);
}

}  // namespace
}  // namespace tolvaran

namespace tolvaran {
namespace {

// PARAIT is the first game's battle with a seven-turn limit: ending every
// phase with the toolbar, and closing the game overview that each new turn
// opens, plays it to its end and opens the end-of-game window.
TEST_F(BattleHudTest, NextPhaseClicksPlayTheBattleToItsEnd) {
  AppState& app = start();
  const HudContext& hud = *app.hud;
  const HudOrigin overview_origin =
      hud_window_origin({static_cast<std::int64_t>(hud.end_of_game_art->width),
                         static_cast<std::int64_t>(hud.end_of_game_art->height)}, 1280, 800);
  const HudRect close = hud_control_rect(hud.game_overview_template, 1, overview_origin, {128, 133, 50, 14});
  LoopFake loop;
  Clock::time_point now = kStart;
  int clicks = 0;
  // At most 200 rounds. Each advances the clock 3 seconds and lets the app run, then either closes
  // a new turn's overview or ends the phase.
  for (; clicks < 200 && !app.end_of_game_window; ++clicks) {
    now += std::chrono::seconds(3);
    app_about_to_wait(app, loop, now);
    if (app.overview_window) {
      click(static_cast<std::int32_t>(close.x + close.width / 2), static_cast<std::int32_t>(close.y + close.height / 2));
      EXPECT_FALSE(app.overview_window);
    } else {
      click(button_x(toolbar_code::kNextPhase), 30);
    }
  }
  // On failure, the message reports the round count, the status, the announcement flag, the
  // animation and its queue, the combat results and the mounts.
  ASSERT_TRUE(app.end_of_game_window) << clicks << " clicks: " << app.play->status << " announced "
                                      << app.end_of_battle_announced << " animation " << app.animation.has_value()
                                      << " queue " << app.animation_queue.size() << " results "
                                      << app.play->combat_results.size() << " mounts " << app.launched_mounts.size();
  EXPECT_TRUE(app.play->battle_over);
  EXPECT_EQ(app.play->winner, std::optional<std::uint8_t>(1));
  const EndOfBattleOutcome outcome = battle_outcome_shown(app);
  // Side 1 wins, and the shown outcome pairs nation 4 with victory 1.
  EXPECT_EQ(outcome, (EndOfBattleOutcome{4, 1}));
  // The 474 × 470 victory picture is centred on 1280 × 800, so its top-left corner is at ((1280 −
  // 474) / 2, (800 − 470) / 2) = (403, 165).
  compose_screen(app);
  // The Danubian army's victory picture, 474 x 470 in the middle.
  EXPECT_EQ(overlay_at(403 + 2, 165 + 2), colour::kDanubianVictory);
}

}  // namespace
}  // namespace tolvaran
