// The battle's result dialogs, the Next Phase step and the end music in the
// running application.
#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/interface_art_builder.h"
#include "ui/dialog.h"
#include "app/after_command.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/running_app_test.h"
#include "app/result_dialogs.h"
#include "app/screen.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

// Services that hand over a chosen campaign result and record each music state and each voice
// stop.
struct ResultServices : testing_app::PreparedBattleServices {
  std::optional<bool> campaign_result;
  std::vector<std::uint8_t> music;
  int voice_stops = 0;
  std::optional<bool> campaign_battle_result(AppState&) override { return campaign_result; }
  void sound_set_music_state(std::uint8_t state) override { music.push_back(state); }
  void sound_stop_voice() override { ++voice_stops; }
};

// Two named units: 0 "Hannibal" and 1 "Velites".
PlayState named_play() {
  Game game;
  game.battle.units.resize(2);
  game.battle.units[0].name = "Hannibal";
  game.battle.units[1].name = "Velites";
  return play_state_new(std::move(game), {}, false);
}

class ResultDialogsTest : public testing_app::RunningAppTest {
 protected:
  // Starts the full application on "TEST.SCN" with the prepared battle. It throws when the start
  // fails, so each test gets a running app.
  AppState running_battle(PlayState play) {
    auto services = std::make_unique<ResultServices>();
    services_ = services.get();
    services->battle = testing_app::prepared_battle(std::move(play));
    auto app = start_app({"TEST.SCN"}, std::move(services));
    if (!app) throw std::runtime_error("the application did not start");
    return std::move(*app);
  }

  ResultServices* services_ = nullptr;
};

// Checks, for each result, the template, the exact texts, that the purpose wraps the same event,
// and that no box starts ticked.
TEST(ResultDialogTexts, Table) {
  const PlayState play = named_play();
  struct Case {
    DialogEvent event;
    std::string resource;
    std::map<std::uint16_t, std::string> texts;
  };
  const Case cases[] = {
      {MomentumResult{true, 0}, "INITIATIVERESULTS", {{101, "Hannibal tried for momentum and goes again!"}, {102, ""}}},
      {MomentumResult{false, 0}, "INITIATIVERESULTS", {{101, "Hannibal tried for momentum and failed."}, {102, ""}}},
      {RallyResult{1, std::nullopt}, "RALLYDLG",
       {{101, "Velites tries to rally."}, {102, "It fails and leaves the battle."}, {103, ""}}},
      {RallyResult{1, 1}, "RALLYDLG",
       {{101, "Velites tries to rally."}, {102, "It rallies with 1 cohesion hit."}, {103, ""}}},
      {RallyResult{1, 0}, "RALLYDLG",
       {{101, "Velites tries to rally."}, {102, "It rallies with 0 cohesion hits."}, {103, ""}}},
      {VolleyResult{false, 1, 1}, "MISSILERESULTS", {{101, "Velites suffers 1 cohesion hit"}, {102, "from the volley."}}},
      {VolleyResult{true, 3, 1}, "MISSILERESULTS", {{101, "Velites suffers 3 cohesion hits"}, {102, "and is routing!"}}},
      {LeaderAlmostFinished{}, "LEADERALMOSTFINISHED", {}},
      {EliteInitiativeChoice{0}, "VORELITEINITDLG", {}},
  };
  for (const Case& c : cases) {
    const OpenDialog d = result_dialog(play, c.event, GameKind::Talvorian);
    EXPECT_EQ(d.resource, c.resource);
    EXPECT_EQ(d.texts, c.texts) << c.resource;
    EXPECT_EQ(d.purpose, DialogPurpose{dialog_purpose::BattleResult{c.event}});
    EXPECT_TRUE(d.ticked.empty());
  }
  // The same elite initiative choice in another game uses another template.
  EXPECT_EQ(result_dialog(play, EliteInitiativeChoice{0}, GameKind::Ilvret).resource, "QWELITEINITDLG");
}

TEST_F(ResultDialogsTest, SkipRules) {
  struct Case {
    std::vector<DialogEvent> waiting;
    std::uint8_t finish_leader, quiet;
    bool all_computer;
    std::optional<std::string> shown;
    std::size_t left;
  };
  // Case by case: both volleys are skipped and the queue empties. The warning is skipped at
  // preference 0, the rally shows and the volley stays. All-computer skips the warning even at
  // preference 1. The warning shows alone. The volley shows and the rally stays. An empty queue
  // shows nothing.
  const Case cases[] = {
      {{VolleyResult{}, VolleyResult{}}, 1, 1, false, std::nullopt, 0},
      {{LeaderAlmostFinished{}, RallyResult{1, 2}, VolleyResult{}}, 0, 0, false, "RALLYDLG", 1},
      {{LeaderAlmostFinished{}, MomentumResult{}}, 1, 0, true, "INITIATIVERESULTS", 0},
      {{LeaderAlmostFinished{}}, 1, 0, false, "LEADERALMOSTFINISHED", 0},
      {{VolleyResult{}, RallyResult{}}, 1, 0, false, "MISSILERESULTS", 1},
      {{}, 1, 0, false, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    AppState app = running_battle(named_play());
    app.preferences.finish_leader_dialog = c.finish_leader;
    app.preferences.quiet_missiles = c.quiet;
    app.play->all_computer = c.all_computer;
    app.play->dialog_events = c.waiting;
    show_result_dialog(app);
    EXPECT_EQ(app.open_dialog ? std::optional(app.open_dialog->resource) : std::nullopt, c.shown);
    EXPECT_EQ(app.play->dialog_events.size(), c.left);
    // Nothing more while a dialog is open.
    if (app.open_dialog) {
      // A second call while a dialog is open consumes nothing.
      show_result_dialog(app);
      EXPECT_EQ(app.play->dialog_events.size(), c.left);
    }
  }
}

// A failed rally's dialog is drawn from the game's template and its OK closes
// it; the next waiting result then shows.
TEST_F(ResultDialogsTest, FailedRallyShownAndClickedAway) {
  AppState app = running_battle(named_play());
  app.play->dialog_events = {RallyResult{1, std::nullopt}, MomentumResult{true, 0}};
  // after_game_change shows the first waiting result, the rally.
  after_game_change(app);
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->resource, "RALLYDLG");
  ASSERT_TRUE(rec_.overlay);
  // The screen centre falls on the dialog's face.
  EXPECT_EQ(rec_.overlay->pixels[400 * 1280 + 640], testkit::ui_colour::kDialogFace);
  // 180 x 80 units: client origin (482, 335) in 1280 x 800 (title band
  // included); OK at (70, 58), 40 x 14 units.
  const auto origin = dialog_origin(*app.hud, *app.open_dialog, 1280, 800);
  ASSERT_TRUE(origin);
  // Dialog units scale by 7/4 across and 13/8 down with integer division, so OK at (70, 58)
  // becomes an offset of (122, 94), plus a few pixels to land inside the button.
  click(app, static_cast<double>(origin->x) + 70 * 7 / 4 + 5, static_cast<double>(origin->y) + 58 * 13 / 8 + 5);
  ASSERT_TRUE(app.open_dialog);
  // Closing the rally dialog shows the next waiting result, and that empties the queue.
  EXPECT_EQ(app.open_dialog->resource, "INITIATIVERESULTS");
  EXPECT_TRUE(app.play->dialog_events.empty());
}

TEST_F(ResultDialogsTest, QuietMissilesBoxSwitchesThePreferenceOn) {
  AppState app = running_battle(named_play());
  app.play->dialog_events = {VolleyResult{false, 2, 1}};
  show_result_dialog(app);
  ASSERT_TRUE(app.open_dialog);
  const auto origin = dialog_origin(*app.hud, *app.open_dialog, 1280, 800);
  ASSERT_TRUE(origin);
  // Box 201 at (10, 44), then OK.
  click(app, static_cast<double>(origin->x) + 10 * 7 / 4 + 3, static_cast<double>(origin->y) + 44 * 13 / 8 + 4);
  ASSERT_TRUE(app.open_dialog);
  // The tick only marks the box. The dialog stays open until OK is clicked.
  EXPECT_EQ(app.open_dialog->ticked, std::vector<std::uint16_t>{201});
  click(app, static_cast<double>(origin->x) + 70 * 7 / 4 + 5, static_cast<double>(origin->y) + 58 * 13 / 8 + 5);
  EXPECT_FALSE(app.open_dialog);
  // OK applies the ticked box, so quiet_missiles becomes 1.
  EXPECT_EQ(app.preferences.quiet_missiles, 1);
}

TEST_F(ResultDialogsTest, NextPhase) {
  // During deployment: deployment ends.
  {
    PlayState play = named_play();
    play.deploying = true;
    AppState app = running_battle(std::move(play));
    next_phase_or_momentum(app);
    // During deployment the step adds an EndDeployment command.
    EXPECT_EQ(app.play->commands.back().kind, CommandKind::EndDeployment);
  }
  // Momentum possible: the question; answering yes tries for it.
  {
    PlayState play = named_play();
    play.game.order_state = OrderState{OrderPhase::UnitOrdered, 1, 3, 1};
    play.game.activation.active = 0;
    play.game.activation.leaders = {0};
    play.game.activation.finished = {0};
    AppState app = running_battle(std::move(play));
    EXPECT_TRUE(momentum_possible(*app.play));
    const std::size_t commands = app.play->commands.size();
    // Enter runs the Next Phase step: it asks MOMENTUMDLG and adds no command yet.
    app_window_event(app, window_event::Key{NamedKey::Enter, true});
    ASSERT_TRUE(app.open_dialog);
    EXPECT_EQ(app.open_dialog->resource, "MOMENTUMDLG");
    EXPECT_EQ(app.play->commands.size(), commands);
    const auto origin = dialog_origin(*app.hud, *app.open_dialog, 1280, 800);
    ASSERT_TRUE(origin);
    // The yes button at (30, 58) scales to an offset of (52, 94).
    click(app, static_cast<double>(origin->x) + 30 * 7 / 4 + 5, static_cast<double>(origin->y) + 58 * 13 / 8 + 5);
    // Trying for momentum adds a FinishActivation command whose second field is 1, where finishing
    // without momentum gives 0.
    EXPECT_NE(std::find(app.play->commands.begin(), app.play->commands.end(),
                        Command{CommandKind::FinishActivation, 1, 0, 0}),
              app.play->commands.end());
    // Two momentum rolls used: no question, the finish at once.
    app.open_dialog.reset();
    app.play->game.order_state = OrderState{OrderPhase::UnitOrdered, 1, 3, 1};
    app.play->game.activation.active = 0;
    // Two rolls reach the limit, so momentum is no longer possible.
    app.play->game.activation.momentum_count = 2;
    app.play->battle_over = false;
    EXPECT_FALSE(momentum_possible(*app.play));
  }
  // No order given: the activation ends at once with "f 0".
  {
    PlayState play = named_play();
    // A leader that is active but has given no order cannot try for momentum.
    play.game.order_state = OrderState{OrderPhase::LeaderActive, 0, 3, 0};
    play.game.activation.active = 0;
    AppState app = running_battle(std::move(play));
    EXPECT_FALSE(momentum_possible(*app.play));
    next_phase_or_momentum(app);
    EXPECT_FALSE(app.open_dialog);
    // The finish without momentum is the first command issued.
    EXPECT_EQ(app.play->commands.front(), (Command{CommandKind::FinishActivation, 0, 0, 0}));
  }
  // Over, or the other player's turn of a network game: nothing.
  {
    AppState app = running_battle(named_play());
    app.play->battle_over = true;
    next_phase_or_momentum(app);
    EXPECT_TRUE(app.play->commands.empty());
    app.play->battle_over = false;
    app.play->active_leader = 0;
    // Unit 0, the active leader, now belongs to side 0.
    app.play->game.sides[0].army_nation = app.play->game.battle.units[0].army;
    app.net.emplace();
    app.net->battle_started = true;
    // This machine does not play side 0, so no command is added. After the swap below, it does.
    app.net->local_sides = {false, true};
    next_phase_or_momentum(app);
    EXPECT_TRUE(app.play->commands.empty());
    app.net->local_sides = {true, false};
    next_phase_or_momentum(app);
    EXPECT_FALSE(app.play->commands.empty());
  }
}

// The warning that the leader has nearly finished: its box switches the
// warning off, and Finish ends the activation through Next Phase.
TEST_F(ResultDialogsTest, LeaderAlmostFinishedBoxAndFinish) {
  AppState app = running_battle(named_play());
  app.play->dialog_events = {LeaderAlmostFinished{}};
  show_result_dialog(app);
  ASSERT_TRUE(app.open_dialog);
  const auto origin = dialog_origin(*app.hud, *app.open_dialog, 1280, 800);
  ASSERT_TRUE(origin);
  const auto x0 = static_cast<double>(origin->x), y0 = static_cast<double>(origin->y);
  click(app, x0 + 10 * 7 / 4 + 3, y0 + 44 * 13 / 8 + 4);  // box 17
  click(app, x0 + 20 * 7 / 4 + 5, y0 + 58 * 13 / 8 + 5);  // Finish (101)
  EXPECT_FALSE(app.open_dialog);
  // The ticked box switched the warning preference off.
  EXPECT_EQ(app.preferences.finish_leader_dialog, 0);
  ASSERT_FALSE(app.play->commands.empty());
  // Finish ends the activation without momentum, the same command as Next Phase gives.
  EXPECT_EQ(app.play->commands.front(), (Command{CommandKind::FinishActivation, 0, 0, 0}));
}

TEST_F(ResultDialogsTest, EndMusicPlaysOnlyAChangedOutcome) {
  AppState app = running_battle(named_play());
  battle_end_music(app);  // no campaign result: nothing plays
  EXPECT_TRUE(services_->music.empty());
  // The voice stops even when no campaign result exists.
  EXPECT_EQ(services_->voice_stops, 1);
  services_->campaign_result = true;
  app.open_dialog = message_box_dialog({"x"});
  battle_end_music(app);
  // The dialog opened before the call is closed by it.
  EXPECT_FALSE(app.open_dialog);
  // The same outcome again plays nothing.
  battle_end_music(app);
  services_->campaign_result = false;
  battle_end_music(app);
  // 1 is victory and 0 is defeat. The repeated victory was not played.
  EXPECT_EQ(services_->music, (std::vector<std::uint8_t>{1, 0}));
}

}  // namespace
}  // namespace tolvaran
