// The program's own screens: the clickable rectangles each drawing gives,
// and what a click on each of them does.
#include <map>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "app/click_dispatch.h"
#include "app/scheduler.h"
#include "app/window_events.h"
#include "app/recording_presenter_test.h"
#include "app/settings.h"
#include "start/shell_screens.h"
#include "start/start_services.h"

namespace tolvaran {
namespace {

using testing_presenter::FakePresenter;
using testing_presenter::Recording;

// Measures the label with shell_text_width(label, 13, true) and adds 24, which gives the button
// widths that the expected rectangles below are built from.
std::int32_t button_width(std::string_view label) { return shell_text_width(label, 13, true) + 24; }

// Gives a screen of the given kind with `rows` battle-list rows and the list scrolled to `first`.
// Row i is of game kind i % 3, and every fourth row (i % 4 == 0) has no scenario file, so the rows
// mix campaigns and battles.
ShellScreen screen_of(ShellScreenKind kind, std::size_t rows = 0, std::size_t first = 0) {
  ShellScreen s{kind, {}, first};
  for (std::size_t i = 0; i < rows; ++i) {
    // Row 4, for example, is kind 1 with no file, and row 597 is kind 0 with "B.SCN". The click
    // expectations below read kind 0 as talvorian and kind 1 as vorsanth.
    s.rows.push_back(BattleListRow{static_cast<GameKind>(i % 3), "Battle " + std::to_string(i),
                                   i % 4 == 0 ? std::nullopt : std::optional<std::string>("B.SCN"), std::nullopt});
  }
  return s;
}

// The first imported game becomes the selected one. With nothing imported, `selected` keeps its
// default.
ShellView view_of(std::vector<GameKind> imported, bool running = false) {
  ShellView v;
  v.imported = std::move(imported);
  v.import_running = running;
  if (!v.imported.empty()) v.selected = v.imported.front();
  return v;
}

// Keeps the ids in drawing order, so comparing the results checks both which buttons are drawn and
// their order.
std::vector<std::uint16_t> ids_of(const std::vector<ShellButton>& buttons) {
  std::vector<std::uint16_t> ids;
  for (const ShellButton& b : buttons) ids.push_back(b.id);
  return ids;
}

// The ids show what each state offers. Continue (1) appears only once a game is imported. A
// running import leaves only Quit (2). The settings screen gains one row per imported game (201
// upward) and Preferences (7) only when there is a game. The rules screen has rows 300 to 314, one
// per rule, then Back (3).
TEST(ShellScreens, ButtonsOfEachScreen) {
  using K = ShellScreenKind;
  const GameKind T = GameKind::Talvorian, V = GameKind::Vorsanth, I = GameKind::Ilvret;
  struct Case {
    const char* what;
    ShellScreen screen;
    ShellView view;
    std::int32_t w, h;
    std::vector<std::uint16_t> ids;
  } cases[] = {
      {"nothing imported", screen_of(K::ContentManager), view_of({}), 1280, 800, {100, 101, 102, 2}},
      {"an import running", screen_of(K::ContentManager), view_of({T}, true), 1280, 800, {2}},
      {"two imported", screen_of(K::ContentManager), view_of({T, I}), 1280, 800, {100, 101, 102, 1, 2}},
      {"settings, none imported", screen_of(K::Settings), view_of({}), 1280, 800, {3, 8, 4}},
      {"settings, one imported", screen_of(K::Settings), view_of({V}), 1280, 800, {201, 3, 7, 8, 4}},
      {"rules", screen_of(K::Rules), view_of({}), 1280, 800,
       {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 3}},
      {"small window", screen_of(K::ContentManager), view_of({}), 300, 200, {100, 101, 102, 2}},
  };
  // Every drawing must also be exactly the requested size, including the 300 x 200 window that is
  // smaller than the panel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShellPicture picture = shell_draw_screen(c.screen, c.view, c.w, c.h);
    EXPECT_EQ(picture.image.width, static_cast<std::uint64_t>(c.w));
    EXPECT_EQ(picture.image.height, static_cast<std::uint64_t>(c.h));
    EXPECT_EQ(ids_of(picture.buttons), c.ids);
  }

  // Rectangles at 1280 x 800: the content manager's panel is 520 x 370 at
  // (380, 215), its content from x = 402, 476 wide.
  auto cm = shell_draw_screen(screen_of(K::ContentManager), view_of({T}), 1280, 800).buttons;
  // The right edge of the import buttons is 878, which is 402 + 476, the right end of the content,
  // so x is that edge minus the width.
  EXPECT_EQ(cm[0], (ShellButton{100, 878 - button_width("Re-import"), 335, button_width("Re-import"), 22, 0}));
  EXPECT_EQ(cm[2], (ShellButton{102, 878 - button_width("Import..."), 451, button_width("Import..."), 22, 0}));
  // Continue starts at the content's left edge, 402 = 380 + 22. Quit follows it after a 12-pixel
  // gap on the same line.
  EXPECT_EQ(cm[3], (ShellButton{1, 402, 511, button_width("Continue"), 22, 0}));
  EXPECT_EQ(cm[4], (ShellButton{2, 402 + button_width("Continue") + 12, 511, button_width("Quit"), 22, 0}));
  // A window narrower than the panel: 260 wide at x = 20, the content keeping
  // its offsets.
  auto narrow = shell_draw_screen(screen_of(K::ContentManager), view_of({}), 300, 200).buttons;
  // Quit sits 296 below the panel's top in both windows: 215 + 296 = 511 at full size and 16 + 296
  // = 312 here. The content starts at 42 = 20 + 22.
  EXPECT_EQ(narrow[3], (ShellButton{2, 42 + button_width("Continue") + 12, 16 + 296, button_width("Quit"), 22, 0}));
  auto settings = shell_draw_screen(screen_of(K::Settings), view_of({V}), 1280, 800).buttons;
  // The first game row spans the full content width of 476 and is 26 high, at y = 388.
  EXPECT_EQ(settings[0], (ShellButton{201, 402, 250 + 138, 476, 26, 0}));
  auto rules = shell_draw_screen(screen_of(K::Rules), view_of({}), 1280, 800).buttons;
  // Rule rows are 24 high and 28 apart, so row 14 (id 314) is at 105 + 108 + 392 = 605. Back comes
  // 540 below 105, at 645.
  EXPECT_EQ(rules[14], (ShellButton{314, 302, 105 + 108 + 28 * 14, 676, 24, 0}));
  EXPECT_EQ(rules[15], (ShellButton{3, 302, 105 + 540, button_width("Back"), 22, 0}));
}

// The scroll track always has 19 segments, one per visible row. Each segment jumps the list to a
// first row spread evenly between 0 and the last full page.
TEST(ShellScreens, BattleListRowsAndScrollSegments) {
  // At 1280 x 800 the panel is 520 x 560 at (380, 120): 19 rows, the list at
  // y = 204, the track at x = 866, 416 high.
  struct Case {
    const char* what;
    std::size_t rows, first;
    std::vector<std::size_t> segment_rows;  // the first row each segment jumps to
    std::vector<std::size_t> shown;         // the rows with a rectangle
  } cases[] = {
      {"no rows", 0, 0, std::vector<std::size_t>(19, 0), {}},
      {"fewer rows than fit", 5, 0, std::vector<std::size_t>(19, 0), {0, 1, 2, 3, 4}},
      {"600 rows at the top", 600, 0, {}, {}},
      {"600 rows near the end", 600, 590, {}, {590, 591, 592, 593, 594, 595, 596, 597, 598, 599}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto buttons = shell_draw_screen(screen_of(ShellScreenKind::BattleList, c.rows, c.first), view_of({}),
                                           1280, 800).buttons;
    std::vector<ShellButton> segments, rows;
    for (const ShellButton& b : buttons) {
      if (b.id == kShellScrollSegment) segments.push_back(b);
      if (b.id == kShellBattleRow) rows.push_back(b);
    }
    // The 19 segments are drawn even with no rows at all.
    ASSERT_EQ(segments.size(), 19u);
    // Segment k starts at 204 + 416 * k / 19 in integer arithmetic, so the first one is 21 high
    // and the last starts at 204 + 7488 / 19 = 598.
    EXPECT_EQ(segments.front(), (ShellButton{500, 866, 204, 12, 21, 0}));
    EXPECT_EQ(segments.back().y, 204 + 416 * 18 / 19);
    if (!c.segment_rows.empty()) {
      for (std::size_t k = 0; k < 19; ++k) EXPECT_EQ(segments[k].row, c.segment_rows[k]);
    } else {
      // With 600 rows the last full page starts at 581. The middle segment, 9, jumps to 9 * 581 /
      // 18 = 290 once the division drops the half.
      EXPECT_EQ(segments.back().row, c.rows - 19);  // the bottom one jumps to the end
      EXPECT_EQ(segments[9].row, 9 * (c.rows - 19) / 18);
    }
    // Scrolled to the top, a long list shows one rectangle per row that fits, 19. Scrolled to 590,
    // only the ten remaining rows, 590 to 599, are shown.
    if (c.rows == 600 && c.first == 0) {
      ASSERT_EQ(rows.size(), 19u);
    } else {
      ASSERT_EQ(rows.size(), c.shown.size());
      for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].row, c.shown[i]);
    }
    if (!rows.empty()) {
      // Row rectangles run from x = 402 and are 458 wide, ending at 860, six pixels short of the
      // track at 866. Each carries its own row index.
      EXPECT_EQ(rows[0], (ShellButton{1000, 402, 204, 458, 20, rows[0].row}));
    }
    // Back is always the last button, at 120 + 418 + 92 = 630, whatever the row count.
    EXPECT_EQ(buttons.back(), (ShellButton{3, 402, 120 + 22 * 19 + 92, button_width("Back"), 22, 0}));
  }
}

// Services whose game switching, campaigns and battle loading are recorded.
struct RecordingServices : StartServices {
  using StartServices::StartServices;
  // The games this fake reports as imported. imported_games keeps those of the asked games found
  // here, in the asked order.
  std::vector<GameKind> imported;
  // What switch_game returns, so a case can make switching fail and check that the shell stays on
  // its screen.
  bool switch_works = true;
  // Every call of interest, in order, written as "switch <key>", "campaign <key>", "load <path>"
  // or "poll".
  std::vector<std::string> calls;
  std::vector<GameKind> imported_games(std::span<const GameKind> games) override {
    std::vector<GameKind> out;
    for (GameKind g : games)
      if (std::find(imported.begin(), imported.end(), g) != imported.end()) out.push_back(g);
    return out;
  }
  std::optional<std::filesystem::path> imported_data_dir(GameKind g) override {
    // A data folder is reported for every game, whether imported or not.
    return "/games/" + std::string(game_kind_key(g)) + "/DATA";
  }
  bool switch_game(AppState&, GameKind g) override {
    calls.push_back("switch " + std::string(game_kind_key(g)));
    return switch_works;
  }
  void campaign_new(AppState&, GameKind g) override { calls.push_back("campaign " + std::string(game_kind_key(g))); }
  bool load_scenario_from_folder(AppState&, const std::filesystem::path& dir, const std::string& file) override {
    calls.push_back("load " + (dir / file).string());
    return true;
  }
  void import_poll(AppState&) override { calls.push_back("poll"); }
};

// Records each title it is asked with and always reports a cancelled pick, so the import path ends
// at once without touching the state.
struct CancellingPicker : FolderPicker {
  std::vector<std::string> titles;
  FolderPick pick(const std::string& title) override {
    titles.push_back(title);
    return FolderCancelled{};
  }
};

class ShellClicks : public ::testing::Test {
 protected:
  // Holds the saves folder that env() points to, so settings written by clicks land in a throwaway
  // place and can be read back.
  testkit::TempFolder temp_;
  Recording recording_;
  // Non-owning. The object is owned by app_.services and lives only until the next open() replaces
  // app_.
  RecordingServices* services_ = nullptr;
  // Non-owning as well. The picker is owned by the services held in app_.
  CancellingPicker* picker_ = nullptr;
  AppState app_;

  // Only YELT_SAVES is defined, and it points into temp_. Every other name looks unset.
  EnvLookup env() const {
    const std::string saves = (temp_.path() / "saves").string();
    return [saves](std::string_view n) -> std::optional<std::string> {
      if (n == "YELT_SAVES") return saves;
      return std::nullopt;
    };
  }

  // Starts from a fresh AppState each time, so nothing from an earlier case carries over.
  void open(ShellScreen screen, std::vector<GameKind> imported) {
    app_ = AppState{};
    app_.env = env();
    auto picker = std::make_unique<CancellingPicker>();
    // The pointer is taken before the picker is moved into the services.
    picker_ = picker.get();
    auto services = std::make_unique<RecordingServices>(env(), std::move(picker));
    services->imported = std::move(imported);
    services_ = services.get();
    app_.services = std::move(services);
    app_.presenter = std::make_unique<FakePresenter>(&recording_);
    app_.shell_screen = std::move(screen);
    // A known status line lets each case see whether the click cleared it, as replacing the shell
    // screen does, or left it.
    app_.shell.status = "status";
    // Showing fills app_.shell.buttons, which click() searches.
    show_shell_screen(app_);
  }

  // A click in the middle of the first button with that id (and row).
  void click(std::uint16_t id, std::size_t row = 0, bool right = false) {
    // Only the buttons collected at the last showing are searched. The cursor goes to the centre
    // of the match, and the same dispatch path as a real click is used.
    for (const ShellButton& b : app_.shell.buttons) {
      if (b.id != id || b.row != row) continue;
      app_.cursor = WindowPoint{b.x + b.width / 2.0, b.y + b.height / 2.0};
      dispatch_click(app_, right);
      return;
    }
    // No match fails the test rather than clicking nothing.
    ADD_FAILURE() << "no button " << id << " row " << row;
  }

  // nullopt means the shell screen was cleared and the program has left the shell.
  std::optional<ShellScreenKind> kind() const {
    return app_.shell_screen ? std::optional(app_.shell_screen->kind) : std::nullopt;
  }
};

// Each case opens a screen, clicks one button and checks the screen afterwards, the service calls
// and the status line.
TEST_F(ShellClicks, EffectsOfEachButton) {
  using K = ShellScreenKind;
  const GameKind T = GameKind::Talvorian, V = GameKind::Vorsanth;
  struct Case {
    const char* what;
    ShellScreen screen;
    std::vector<GameKind> imported;
    bool switch_works;
    std::uint16_t id;
    std::size_t row;
    // nullopt: the shell was left. A kind: the screen shown after the click.
    std::optional<K> then;
    std::vector<std::string> calls;
    // An empty status means the click replaced the screen. "status" means it was kept.
    const char* status;  // the status line afterwards
  } cases[] = {
      {"continue", screen_of(K::ContentManager), {V}, true, 1, 0, std::nullopt, {"switch vorsanth"}, "status"},
      {"continue, no switching yet", screen_of(K::ContentManager), {V}, false, 1, 0, K::ContentManager,
       {"switch vorsanth"}, "status"},
      {"back from settings", screen_of(K::Settings), {T, V}, true, 3, 0, std::nullopt, {"switch talvorian"}, "status"},
      {"back from the rules", screen_of(K::Rules), {}, true, 3, 0, K::Settings, {}, ""},
      {"back from the list", screen_of(K::BattleList, 3), {V}, true, 3, 0, std::nullopt, {"switch vorsanth"},
       "status"},
      {"rules", screen_of(K::Settings), {}, true, 8, 0, K::Rules, {}, ""},
      {"content manager", screen_of(K::Settings), {}, true, 4, 0, K::ContentManager, {}, ""},
      {"a campaign row", screen_of(K::BattleList, 600), {}, true, 1000, 0, std::nullopt,
       {"switch talvorian", "campaign talvorian"}, "status"},
      {"a battle row without start screens", screen_of(K::BattleList, 600), {}, true, 1000, 1, std::nullopt,
       {"switch vorsanth"}, "status"},
      {"a row far down", screen_of(K::BattleList, 600, 590), {}, true, 1000, 597, std::nullopt,
       {"switch talvorian"}, "status"},
      {"a row, no switching yet", screen_of(K::BattleList, 6), {}, false, 1000, 4, K::BattleList,
       {"switch vorsanth"}, "status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.screen, c.imported);
    services_->switch_works = c.switch_works;
    click(c.id, c.row);
    EXPECT_EQ(kind(), c.then);
    EXPECT_EQ(services_->calls, c.calls);
    EXPECT_EQ(app_.shell.status, c.status);
    // None of these buttons asks the program to exit.
    EXPECT_FALSE(app_.exit_requested);
  }
}

// With nothing imported, Back on both screens makes no switch call and keeps the screen.
TEST_F(ShellClicks, ContinueAndBackWithoutAGameDoNothing) {
  open(screen_of(ShellScreenKind::Settings), {});
  click(3);
  EXPECT_EQ(kind(), ShellScreenKind::Settings);
  EXPECT_TRUE(services_->calls.empty());
  open(screen_of(ShellScreenKind::BattleList), {});
  click(3);
  EXPECT_EQ(kind(), ShellScreenKind::BattleList);
}

TEST_F(ShellClicks, QuitImportAndPreferences) {
  open(screen_of(ShellScreenKind::ContentManager), {});
  // Import for one game asks the picker with that game's title. The cancelled pick leaves the
  // status line unchanged.
  click(101, 0, true);  // a right click acts like a left one
  EXPECT_EQ(picker_->titles, std::vector<std::string>{"Choose the folder where The Vandrelle of Vorsanth is installed"});
  EXPECT_EQ(app_.shell.status, "status");
  click(2);
  EXPECT_TRUE(app_.exit_requested);

  open(screen_of(ShellScreenKind::Settings), {GameKind::Ilvret});
  // Preferences first switches to the only imported game, then leaves the shell and opens the
  // preferences dialog.
  click(7);
  EXPECT_FALSE(app_.shell_screen);
  EXPECT_EQ(services_->calls, std::vector<std::string>{"switch ilvret"});
  ASSERT_TRUE(app_.open_dialog);
  EXPECT_TRUE(dialog_is<dialog_purpose::Preferences>(app_.open_dialog->purpose));
}

TEST_F(ShellClicks, ChoosingAGameAndSwitchingRulesAreWrittenAtOnce) {
  open(screen_of(ShellScreenKind::Settings), {GameKind::Talvorian, GameKind::Ilvret});
  // 202 is the second game row, Ilvret. The choice goes to both app_.settings and the saved
  // settings, without changing the screen or the status.
  click(202);
  EXPECT_EQ(app_.settings.game, GameKind::Ilvret);
  EXPECT_EQ(settings_load(env()).game, GameKind::Ilvret);
  EXPECT_EQ(app_.shell.status, "status");
  EXPECT_EQ(kind(), ShellScreenKind::Settings);

  open(screen_of(ShellScreenKind::Rules), {});
  // The two clicks on 300 leave it where it began. The expectations read 314 as
  // no_stacked_superiority and 300 as manual_turning, and the saved options must match the ones in
  // memory.
  click(314);
  click(300);
  click(300);
  EXPECT_TRUE(app_.settings.options.no_stacked_superiority);
  EXPECT_FALSE(app_.settings.options.manual_turning);
  EXPECT_EQ(settings_load(env()).options, app_.settings.options);
  EXPECT_EQ(app_.shell.status, "status");
}

TEST_F(ShellClicks, ScrollingTheBattleList) {
  open(screen_of(ShellScreenKind::BattleList, 600), {});
  // The bottom segment of a 600-row list jumps to 581 = 600 - 19.
  click(500, 581);  // the bottom segment
  EXPECT_EQ(app_.shell_screen->first_row, 581u);
  // The wheel: toward the user moves down, one row past the last segment.
  shell_wheel(app_, -5, true);
  EXPECT_EQ(app_.shell_screen->first_row, 582u);
  // 87 pixels is 3.95 rows of 22 pixels. Only whole rows count, so the list moves up 3, from 582
  // to 579.
  shell_wheel(app_, 22 * 3 + 21, false);
  EXPECT_EQ(app_.shell_screen->first_row, 579u);
  // Scrolling far past the top stops at row 0.
  shell_wheel(app_, 1000, true);
  EXPECT_EQ(app_.shell_screen->first_row, 0u);

  open(screen_of(ShellScreenKind::BattleList, 0), {});
  // In an empty list the segment leaves first_row at 0.
  click(500, 0);
  EXPECT_EQ(app_.shell_screen->first_row, 0u);
}

TEST_F(ShellClicks, ShowingResetsTheScaleAndShowsOnePicture) {
  open(screen_of(ShellScreenKind::ContentManager), {});
  // The display scale of 3 must return to the base scale of 2. The 1001 x 600 window then gives a
  // 501 x 300 picture, rounding the odd width up.
  app_.base_scale = 2;
  app_.display_scale = 3;
  recording_.size = WindowSize{1001, 600};
  show_shell_screen(app_);
  EXPECT_EQ(app_.display_scale, 2);
  ASSERT_EQ(app_.canvases.size(), 1u);
  EXPECT_EQ(app_.canvases[0].width, 501u);
  EXPECT_EQ(app_.canvases[0].height, 300u);
  // The centre is half the picture, 250.5 by 150.
  EXPECT_EQ(app_.view_centre, (ViewCentre{250.5f, 150}));
  ASSERT_TRUE(recording_.palette);
  EXPECT_EQ(recording_.palette->name, "tolvaran");
  EXPECT_FALSE(recording_.overlay);
}

// The application's window events and scheduler reach the shell screens.
TEST_F(ShellClicks, WindowEventsAndTheSchedulerPass) {
  open(screen_of(ShellScreenKind::BattleList, 40), {GameKind::Talvorian});
  // Pixels are stored row by row, so a point is at y * width + x.
  const std::uint64_t width = app_.canvases.at(0).width;
  ShellButton back = app_.shell.buttons.back();
  ASSERT_EQ(back.id, kShellBack);
  // Pressing shows the button pushed in; releasing on it clicks.
  app_window_event(app_, window_event::CursorMoved{{back.x + 3.0, back.y + 3.0}});
  app_window_event(app_, window_event::Button{MouseButton::Left, true});
  EXPECT_TRUE(app_.shell.button_down);
  EXPECT_EQ(app_.shell.button_x, back.x + 3);
  // A point inside the pressed button is drawn in the pressed face colour.
  EXPECT_EQ(app_.canvases.at(0).pixels.at(static_cast<std::size_t>(back.y + 2) * width + back.x + 2), kShellPressedFace);
  app_window_event(app_, window_event::Button{MouseButton::Left, false});
  EXPECT_FALSE(app_.shell.button_down);
  // Releasing over Back with talvorian imported switches to it and leaves the shell.
  EXPECT_EQ(services_->calls, std::vector<std::string>{"switch talvorian"});
  EXPECT_FALSE(app_.shell_screen);

  // The wheel scrolls the list; keys are not taken; a resize draws anew.
  open(screen_of(ShellScreenKind::BattleList, 40), {});
  // Two lines toward the user move the list down two rows.
  app_window_event(app_, window_event::Wheel{0, -2, true});
  EXPECT_EQ(app_.shell_screen->first_row, 2u);
  // Keys are left alone, and the loop carries on.
  EXPECT_EQ(app_window_event(app_, window_event::Key{NamedKey::Escape, true}), LoopControl::Continue);
  app_window_event(app_, window_event::Resized{{900, 700}});
  EXPECT_EQ(app_.canvases.at(0).width, 900u);

  // While an import runs a pass only polls it, 200 ms apart.
  struct Loop : EventLoopControl {
    std::optional<Clock::time_point> wake;
    bool exited = false;
    void wait_until(Clock::time_point t) override { wake = t; }
    void exit() override { exited = true; }
  } loop;
  // A running import makes a pass only poll it and schedule the next wake 200 ms later.
  app_.shell.importing = GameKind::Vorsanth;
  const Clock::time_point now{std::chrono::seconds(100)};
  app_about_to_wait(app_, loop, now);
  EXPECT_EQ(services_->calls, std::vector<std::string>{"poll"});
  EXPECT_EQ(loop.wake, now + std::chrono::milliseconds(200));
  app_.exit_requested = true;
  // A requested exit is passed on to the loop.
  app_about_to_wait(app_, loop, now);
  EXPECT_TRUE(loop.exited);
}

}  // namespace
}  // namespace tolvaran
