// The game dialogs in the running application: drawn into the overlay from
// the synthetic executable's templates and answered by clicks.
#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/interface_art_builder.h"
#include "ui/dialog.h"
#include "app/after_command.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/dialog_events.h"
#include "app/menu_commands.h"
#include "app/running_app_test.h"
#include "app/screen.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

// A battle without start screens or editor: clicks reach the battle view.
class DialogEventsTest : public testing_app::RunningAppTest {
 protected:
  AppState running_battle(PlayState play, const testkit::GameFolderSpec& spec = {}) {
    auto services = std::make_unique<testing_app::PreparedBattleServices>();
    services->battle = testing_app::prepared_battle(std::move(play));
    auto app = start_app({"TEST.SCN"}, std::move(services), spec);
    if (!app) throw std::runtime_error("the application did not start");
    return std::move(*app);
  }
};

// The synthetic MESSAGEBOX is 200 x 100 units: in 1280 x 800 its client
// area starts at (465, 328); its OK button (0, 60, 40 x 12 units) covers
// x 465..534, y 425..443.
TEST_F(DialogEventsTest, MessageBoxIsDrawnAndClickedAway) {
  AppState app = running_battle(play_state_new(Game{}, {}, false));
  ASSERT_TRUE(app.hud);
  show_message_lines(app, {"First", "Second", "Third", "Fourth"});
  ASSERT_TRUE(rec_.overlay);
  EXPECT_EQ(overlay_at(600, 400), testkit::ui_colour::kDialogFace);
  EXPECT_EQ(overlay_at(465, 400), 248);  // the frame
  EXPECT_EQ(overlay_at(464, 400), 0);    // see-through beside it
  // "First" in the game font's text colour at the first line's place.
  const std::uint8_t text = app.hud->game_font.text_colour;
  ASSERT_TRUE(app.hud->game_font.has_text_colour);
  EXPECT_EQ(overlay_at(465, 328 + 2), text);
  // The push button's art under the pointer is the pressed one while held.
  app_window_event(app, window_event::CursorMoved{{470, 430}});
  app_window_event(app, window_event::Button{MouseButton::Left, true});
  EXPECT_TRUE(app.hud->pointer_held);
  EXPECT_EQ(overlay_at(470, 434), testkit::ui_colour::kPushButton + 1);
  app_window_event(app, window_event::Button{MouseButton::Left, false});
  EXPECT_FALSE(app.open_dialog);
  EXPECT_EQ(overlay_at(600, 400), 0);

  // Clicks on the face, on a static text and outside leave it open.
  show_message_lines(app, {"Again"});
  for (auto [x, y] : {std::pair{600.0, 400.0}, {470.0, 330.0}, {10.0, 10.0}}) {
    click(app, x, y);
    EXPECT_TRUE(app.open_dialog);
  }
  click(app, 534, 443);
  EXPECT_FALSE(app.open_dialog);
}

// A dialog whose template is missing is not shown: any click closes it
// rather than leaving the battle behind an invisible dialog.
TEST_F(DialogEventsTest, AnUndrawableDialogClosesOnAClick) {
  AppState app = running_battle(play_state_new(Game{}, {}, false));
  OpenDialog dialog = message_box_dialog({"x"});
  dialog.resource = "NOSUCHDIALOG";
  app.open_dialog = dialog;
  compose_screen(app);
  EXPECT_EQ(overlay_at(600, 400), 0);
  click(app, 600, 400);
  EXPECT_FALSE(app.open_dialog);
}

// The elite-initiative question of a human side: its dialog opens after the
// battle changed, and its buttons answer it (1 takes the initiative).
TEST_F(DialogEventsTest, EliteInitiativeAnsweredThroughItsDialog) {
  for (GameKind game : {GameKind::Vorsanth, GameKind::Ilvret}) {
    for (std::uint16_t button : {1, 2}) {
      PlayState play = play_state_new(Game{}, {}, false);
      play.game.activation.choice_pending = true;
      play.dialog_events = {VolleyResult{}, EliteInitiativeChoice{0}};
      testkit::GameFolderSpec spec;
      spec.game = game;
      AppState app = running_battle(std::move(play), spec);
      // Quiet missiles: the volley's result before the question is dropped.
      app.preferences.quiet_missiles = 1;
      after_game_change(app);
      ASSERT_TRUE(app.open_dialog);
      EXPECT_EQ(app.open_dialog->resource, elite_initiative_dialog_name(game));
      EXPECT_EQ(app.open_dialog->resource, game == GameKind::Ilvret ? "QWELITEINITDLG" : "VORELITEINITDLG");
      EXPECT_TRUE(app.play->dialog_events.empty());
      ASSERT_TRUE(rec_.overlay);
      EXPECT_EQ(overlay_at(640, 400), testkit::ui_colour::kDialogFace);
      // 180 x 70 units: client origin (482, 352); "Yes" at (30, 44), "No"
      // at (110, 44), each 40 x 14 units.
      const double x = button == 1 ? 482 + 52 + 5 : 482 + 192 + 5;
      click(app, x, 352 + 71 + 5);
      EXPECT_FALSE(app.open_dialog);
      ASSERT_FALSE(app.play->commands.empty());
      EXPECT_EQ(app.play->commands.back(), (Command{CommandKind::EliteInitiative, static_cast<std::uint8_t>(button == 1 ? 1 : 0), 0, 0}));
      if (button == 1) {
        EXPECT_FALSE(app.play->game.activation.choice_pending);
      }
    }
  }
}

// Without the game's template the question is not opened; it keeps waiting.
TEST_F(DialogEventsTest, EliteInitiativeWaitsWithoutItsTemplate) {
  PlayState play = play_state_new(Game{}, {}, false);
  play.game.activation.choice_pending = true;
  play.dialog_events = {EliteInitiativeChoice{0}};
  testkit::GameFolderSpec spec;
  spec.executable = false;
  AppState app = running_battle(std::move(play), spec);
  after_game_change(app);
  EXPECT_FALSE(app.open_dialog);
  EXPECT_EQ(app.play->dialog_events.size(), 1u);
}

// In a network battle the question is asked only where the leader's side is
// commanded; the other machine drops the request and waits for the order.
TEST_F(DialogEventsTest, EliteInitiativeAskedOnlyWhereTheLeadersSideIsPlayed) {
  for (bool local : {false, true}) {
    PlayState play = play_state_new(Game{}, {}, false);
    play.game.battle.units.resize(1);
    play.game.battle.units[0].army = 3;
    play.game.sides[0].army_nation = 3;
    play.game.activation.choice_pending = true;
    play.dialog_events = {EliteInitiativeChoice{0}};
    testkit::GameFolderSpec spec;
    spec.game = GameKind::Vorsanth;
    AppState app = running_battle(std::move(play), spec);
    app.net.emplace();
    app.net->battle_started = true;
    app.net->local_sides = {local, !local};
    after_game_change(app);
    EXPECT_EQ(app.open_dialog.has_value(), local);
    EXPECT_TRUE(app.play->dialog_events.empty());
  }
}

// The PREFERENCES sliders follow the pointer through the window's events:
// a press on a track sets the value at once, moves with the button held drag
// the thumb (also beyond the track's ends), and the release ends the drag.
// The slider art is 10 (thumb), 20, 100 and 20 pixels wide: a 140-pixel
// track whose value is (x - left - 5) * 10000 / 130.
TEST_F(DialogEventsTest, PreferenceSlidersFollowTheDrag) {
  using namespace window_event;
  AppState app = running_battle(play_state_new(Game{}, {}, false));
  run_menu_command(app, 230);
  ASSERT_TRUE(app.open_dialog);
  ASSERT_EQ(app.open_dialog->sliders.size(), 2u);
  const auto origin = dialog_origin(*app.hud, *app.open_dialog, 1280, 800);
  ASSERT_TRUE(origin);
  const double left = static_cast<double>(origin->x + 13 * 7 / 4);
  const double volume_top = static_cast<double>(origin->y + 72 * 13 / 8);
  const double music_top = static_cast<double>(origin->y + 115 * 13 / 8);
  const std::uint16_t music = app.open_dialog->sliders[1].value;
  auto value = [&](std::size_t slider) { return app.open_dialog->sliders.at(slider).value; };
  auto move = [&](double x, double y) { app_window_event(app, CursorMoved{{x, y}}); };

  move(left + 57, volume_top + 5);
  app_window_event(app, Button{MouseButton::Left, true});
  EXPECT_EQ(value(0), 4000);
  EXPECT_TRUE(app.slider_drag_active);
  const struct {
    double x, y;
    std::uint16_t value;
  } drags[] = {
      {left + 31, volume_top + 5, 2000},
      {left + 135, volume_top + 40, 10000},  // off the track, below it
      {left - 50, volume_top - 30, 0},
      {left + 109, volume_top + 5, 8000},
  };
  for (const auto& d : drags) {
    move(d.x, d.y);
    EXPECT_EQ(value(0), d.value) << d.x - left;
  }
  // The thumb is drawn where the value puts it (130 * 8000 / 10000 = 104),
  // no longer where the press put it (52).
  ASSERT_TRUE(rec_.overlay);
  const auto track_at = [&](std::uint64_t dx) {
    return overlay_at(static_cast<std::uint64_t>(left) + dx, static_cast<std::uint64_t>(volume_top) + 2);
  };
  EXPECT_EQ(track_at(104 + 2), testkit::ui_colour::kSlider);
  EXPECT_EQ(track_at(52 + 2), testkit::ui_colour::kSlider + 2);
  EXPECT_EQ(value(1), music);

  // The release ends the drag and is no click: the dialog stays, and later
  // moves leave the value alone.
  app_window_event(app, Button{MouseButton::Left, false});
  EXPECT_FALSE(app.slider_drag_active);
  ASSERT_TRUE(app.open_dialog);
  move(left + 40, volume_top + 5);
  EXPECT_EQ(value(0), 8000);

  // A plain click on the music slider sets it and leaves no drag behind.
  click(app, left + 5 + 13, music_top + 3);
  EXPECT_EQ(value(1), 1000);
  EXPECT_FALSE(app.slider_drag_active);
  move(left + 120, music_top + 3);
  EXPECT_EQ(value(1), 1000);
  EXPECT_EQ(value(0), 8000);

  // Pressed just above the track and released on it: a click that sets the
  // value, and again no drag stays behind.
  move(left + 5 + 26, music_top - 2);
  app_window_event(app, Button{MouseButton::Left, true});
  move(left + 5 + 26, music_top + 2);
  app_window_event(app, Button{MouseButton::Left, false});
  EXPECT_EQ(value(1), 2000);
  EXPECT_FALSE(app.slider_drag_active);
  move(left + 120, music_top + 2);
  EXPECT_EQ(value(1), 2000);
}

}  // namespace
}  // namespace tolvaran
