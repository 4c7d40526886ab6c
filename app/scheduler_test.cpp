// The scheduler's pass with a fake clock and a loop that records what it is
// asked, the click script driving a battle through the click dispatcher, and
// the after-command pass, on the synthetic game folder's play scenario.
#include "app/scheduler.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "game/command_range.h"

#include "formats/file_read.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "app/after_command.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/battle_start.h"
#include "app/battle_toolbar.h"
#include "app/camera.h"
#include "app/click_dispatch.h"
#include "app/menu_commands.h"
#include "app/net_game.h"
#include "app/recording_presenter_test.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "play/unit_orders.h"
#include "ui/dialog.h"
#include "app/window_events.h"
#include "app/zoom_levels.h"

namespace tolvaran {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_presenter::fake;
using testing_presenter::Recording;

struct LoopFake : EventLoopControl {
  std::optional<Clock::time_point> wake;
  bool exited = false;
  void wait_until(Clock::time_point deadline) override { wake = deadline; }
  void exit() override { exited = true; }
};

struct SaveServices : AppServices {
  std::vector<std::uint16_t> sounds;
  void sound_play_event(std::uint16_t event) override { sounds.push_back(event); }
};

// Later than any machine's clock reads: a pass that took the real clock
// instead of its own instant would start its animations in the past.
const Clock::time_point kStart{std::chrono::hours(24 * 365 * 20)};

std::string message_of_status(const std::string& status) {
  const auto bar = status.rfind(" | ");
  return bar == std::string::npos ? status : status.substr(bar + 3);
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = [this](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_SAVES") return (user_.path() / "saves").string();
      return std::nullopt;
    };
    data_ = testkit::write_game_folder(root_.path() / "game");
  }

  AppState& start(const std::string& battle, std::string clicks = "") {
    auto services = std::make_unique<SaveServices>();
    services_ = services.get();
    EnvLookup env = [this, clicks](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_CLICKS" && !clicks.empty()) return clicks;
      return env_(name);
    };
    auto started = app_start(StartInputs{{data_.string(), battle}, env, kStart, std::move(services)});
    EXPECT_TRUE(started) << started.error().message;
    app_ = std::make_unique<AppState>(std::move(*started));
    EXPECT_TRUE(app_resumed(*app_, fake(&rec_)));
    return *app_;
  }

  // The window point over a hex of the current level.
  WindowPoint window_point(const AppState& app, Hex hex) const {
    const Battlefield& level = app.battlefields.at(app.zoom_level);
    const auto p = hex_to_pixel(level.map, level.view, static_cast<std::uint64_t>(hex.col),
                                static_cast<std::uint64_t>(hex.row));
    EXPECT_TRUE(p.has_value());
    const ImagePoint corner = battlefield_point(app, WindowPoint{0, 0});
    return WindowPoint{(p->x - corner.x) * app.display_scale, (p->y - corner.y) * app.display_scale};
  }

  testkit::TempFolder root_, user_;
  EnvLookup env_;
  std::filesystem::path data_;
  SaveServices* services_ = nullptr;
  Recording rec_;
  std::unique_ptr<AppState> app_;
};

TEST_F(SchedulerTest, ScriptedClicksSelectAUnitAndMoveIt) {
  // The script is read at start; its points are found from a first look at
  // the same battle.
  std::string script;
  Hex from, to;
  {
    AppState& probe = start("PLAY.SCN");
    ASSERT_TRUE(probe.play && probe.play->active_leader);
    const PlayState& play = *probe.play;
    const auto commanded = game_commanded_units(play.game);
    ASSERT_FALSE(commanded.empty());
    from = play.game.battle.units[commanded[0]].hex();
    probe.play->selection = commanded[0];
    const std::vector<Hex> reach = play_highlight_hexes(play);
    ASSERT_FALSE(reach.empty());
    to = reach.back();
    const WindowPoint a = window_point(probe, from), b = window_point(probe, to);
    script = fmt::format("{},{};{},{}", a.x, a.y, b.x, b.y);
  }
  AppState& app = start("PLAY.SCN", script);
  ASSERT_EQ(app.click_script.size(), 2u);
  LoopFake loop;
  app_about_to_wait(app, loop, kStart + seconds(1));
  // The first item is due 3 s after start; the commanded unit's blink wakes
  // the loop before.
  EXPECT_EQ(loop.wake, kStart + seconds(1) + milliseconds(100));
  EXPECT_EQ(app.click_script.size(), 2u);
  app.animation_on = false;  // without the blink and the water the script's own deadline shows
  app_about_to_wait(app, loop, kStart + milliseconds(2500));
  EXPECT_EQ(loop.wake, kStart + seconds(3));
  app.animation_on = true;

  app_about_to_wait(app, loop, kStart + seconds(3));
  EXPECT_EQ(app.click_script.size(), 1u);
  EXPECT_EQ(message_of_status(app.play->status), "selected");
  EXPECT_EQ(loop.wake, kStart + seconds(3) + milliseconds(100));  // the blink of the commanded unit

  app_about_to_wait(app, loop, kStart + seconds(4));
  EXPECT_EQ(app.click_script.size(), 1u);  // the next one waits for 5 s
  app_about_to_wait(app, loop, kStart + seconds(5));
  EXPECT_TRUE(app.click_script.empty());
  EXPECT_EQ(message_of_status(app.play->status), "moved");
  const auto& commands = app.play->commands;
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[commands.size() - 2], (Command{CommandKind::HexClick, 0, from.col, from.row}));
  EXPECT_EQ(commands.back(), (Command{CommandKind::HexClick, 0, to.col, to.row}));
  // The move animates: the pass wakes every 40 ms until it is over.
  ASSERT_TRUE(app.animation.has_value());
  EXPECT_TRUE(std::holds_alternative<animation::Move>(app.animation->item));
  const Clock::time_point started = app.animation->start;
  const float total = app.animation->total;
  EXPECT_GT(total, 0.0f);
  app_about_to_wait(app, loop, started + milliseconds(10));
  EXPECT_EQ(loop.wake, started + milliseconds(50));
  app_about_to_wait(app, loop, started + milliseconds(static_cast<int>(total * 1000) + 1));
  EXPECT_FALSE(app.animation.has_value());
}

// A battle on the command line shows its first frame with the level in view
// alone; the first pass after that frame builds the others, as a battle
// built whole has them, and gives them their GPU layers. The battle itself
// does not change.
TEST_F(SchedulerTest, LevelsNotShownFirstAreBuiltAfterTheFirstFrame) {
  AppState& app = start("PLAY.SCN");
  ASSERT_TRUE(app.deferred_levels);
  EXPECT_EQ(app.deferred_levels->zooms, (std::vector<std::uint8_t>{0, 2}));
  EXPECT_EQ(app.canvases[0], (Canvas{{0}, 1, 1}));
  ASSERT_TRUE(app.play);
  const Game game = app.play->game;
  LoopFake loop;
  app_about_to_wait(app, loop, kStart);
  EXPECT_TRUE(app.deferred_levels);  // no frame yet
  const std::size_t layer_sets = rec_.layer_counts.size();
  app_window_event(app, window_event::RedrawRequested{});
  EXPECT_EQ(rec_.draws.size(), 1u);
  app_about_to_wait(app, loop, kStart + milliseconds(10));
  EXPECT_FALSE(app.deferred_levels);
  EXPECT_EQ(rec_.layer_counts.size(), layer_sets + 1);

  BattleRequest whole;
  whole.file = "PLAY.SCN";
  whole.rules.options = app.settings.options;
  whole.rules.triarii = app.preferences.triarii != 0;
  auto setup = load_battle(battle_folders(app), whole);
  ASSERT_TRUE(setup) << setup.error();
  ASSERT_EQ(app.battlefields.size(), 3u);
  for (std::uint8_t z = 0; z < 3; ++z) {
    SCOPED_TRACE(int(z));
    EXPECT_EQ(app.battlefields[z].terrain, setup->battlefields[z].terrain);
    EXPECT_EQ(app.battlefields[z].view, setup->battlefields[z].view);
    ASSERT_TRUE(app.battlefields[z].unit_art && setup->battlefields[z].unit_art);
    EXPECT_EQ(*app.battlefields[z].unit_art, *setup->battlefields[z].unit_art);
    EXPECT_EQ(app.rerender[z], z != 1);  // the others are rendered from the battle when shown
  }
  EXPECT_EQ(app.canvases[0], setup->canvases[0]);
  EXPECT_EQ(app.canvases[2], setup->canvases[2]);
  EXPECT_EQ(app.play->game, game);
  EXPECT_EQ(app.play->game, setup->play->game);

  // Shown, a level is drawn from the battle at its full size.
  set_zoom_level(app, 0);
  EXPECT_EQ(app.canvases[0].width, setup->canvases[0].width);
  EXPECT_EQ(app.canvases[0].height, setup->canvases[0].height);
}

// A level asked for before the first frame is built at once.
TEST_F(SchedulerTest, ALevelAskedForEarlyIsBuiltAtOnce) {
  AppState& app = start("PLAY.SCN");
  ASSERT_TRUE(app.deferred_levels);
  app.battlefields[2].show_grid = 1;  // set meanwhile: kept
  set_zoom_level(app, 2);
  EXPECT_FALSE(app.deferred_levels);
  EXPECT_EQ(app.zoom_level, 2);
  EXPECT_EQ(app.battlefields[2].show_grid, 1);
  EXPECT_GT(app.battlefields[2].terrain.width, 0u);
  EXPECT_FALSE(app.rerender[2]);  // shown, so rendered
  EXPECT_NE(app.canvases[2], (Canvas{{0}, 1, 1}));
}

// A level too large for the GPU when it is built after the first frame is
// left out: standard error says which and why, the battle goes on at the
// levels that fit, and the zoom keys refuse the one left out.
TEST_F(SchedulerTest, ADeferredLevelTooLargeForTheGpuIsLeftOut) {
  AppState& app = start("PLAY.SCN");
  // Level 1 just fits; level 0 is larger, level 2 smaller.
  const std::uint32_t limit = static_cast<std::uint32_t>(std::max(app.canvases[1].width, app.canvases[1].height));
  rec_.max_texture = limit;
  app_window_event(app, window_event::RedrawRequested{});
  LoopFake loop;
  testing::internal::CaptureStderr();
  app_about_to_wait(app, loop, kStart);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(said.starts_with("zoom level 1: battlefield is ")) << said;
  EXPECT_TRUE(said.ends_with(fmt::format(" the GPU allows {}; the battle goes on without it\n", limit))) << said;
  app_about_to_wait(app, loop, kStart + milliseconds(10));
  EXPECT_FALSE(loop.exited);
  EXPECT_FALSE(app.exit_requested);
  EXPECT_EQ(app.levels_left_out, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(app.canvases[0], (Canvas{{0}, 1, 1}));
  EXPECT_EQ(rec_.layer_counts.back(), 3u);

  app_window_event(app, window_event::Key{std::string("1"), true});
  EXPECT_EQ(app.zoom_level, 1);
  app_window_event(app, window_event::Key{std::string("3"), true});
  EXPECT_EQ(app.zoom_level, 2);
  EXPECT_GT(app.canvases[2].width, 1u);
  app_window_event(app, window_event::Key{std::string("1"), true});
  EXPECT_EQ(app.zoom_level, 2);

  // Turned about, the battle is still without it.
  flip_battlefield(app);
  EXPECT_EQ(app.levels_left_out, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(app.battlefields[0].terrain.width, 0u);
  set_zoom_level(app, 0);
  EXPECT_EQ(app.zoom_level, 2);
}

// Levels that cannot be built later (their art gone) are all left out.
TEST_F(SchedulerTest, DeferredLevelsThatFailToBuildAreLeftOut) {
  AppState& app = start("PLAY.SCN");
  app.deferred_levels->data_folder = root_.path() / "gone";
  testing::internal::CaptureStderr();
  set_zoom_level(app, 0);
  EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("zoom levels: "));
  EXPECT_EQ(app.levels_left_out, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(app.zoom_level, 1);
  set_zoom_level(app, 2);
  EXPECT_EQ(app.zoom_level, 1);
}

TEST_F(SchedulerTest, WakeUpsAndExit) {
  AppState& app = start("PLAY.SCN");
  LoopFake loop;
  app.animation_on = false;
  app_about_to_wait(app, loop, kStart + seconds(7));
  EXPECT_EQ(loop.wake, kStart + seconds(8));  // idle: once a second
  app.animation_on = true;
  app_about_to_wait(app, loop, kStart + seconds(9));
  EXPECT_EQ(loop.wake, kStart + seconds(9) + milliseconds(100));
  EXPECT_EQ(app.water_phase, 1);
  app.exit_requested = true;
  LoopFake ending;
  app_about_to_wait(app, ending, kStart + seconds(10));
  EXPECT_TRUE(ending.exited);
  EXPECT_FALSE(ending.wake.has_value());
}

TEST_F(SchedulerTest, AnimationsPlayOneAfterTheOtherAndLeaveTheirEndState) {
  AppState& app = start("PLAY.SCN");
  PlayState& play = *app.play;
  const DebrisItem arrow{2, 3, 17, 30, 1, -30, -20};
  app.animation_queue = {animation::Move{{{2, 3}, {2, 2}}, 1, 0}, animation::Volley{arrow, 1, 3, {}, 0}};
  const std::size_t lying = play.displays.size();
  app.animation = play_next_game_event(app, kStart);
  ASSERT_TRUE(app.animation && std::holds_alternative<animation::Move>(app.animation->item));
  // Two items: the move starts at speed 1.5 with its walk length of 0.2 s.
  EXPECT_FLOAT_EQ(app.animation->step, 0.2f / 1.5f);
  LoopFake loop;
  app_about_to_wait(app, loop, kStart + milliseconds(100));
  EXPECT_TRUE(std::holds_alternative<animation::Move>(app.animation->item));
  EXPECT_EQ(loop.wake, kStart + milliseconds(140));
  app_about_to_wait(app, loop, kStart + milliseconds(200));
  ASSERT_TRUE(app.animation && std::holds_alternative<animation::Volley>(app.animation->item));
  EXPECT_EQ(play.displays.size(), lying);  // a volley's debris lies once it is over
  app_about_to_wait(app, loop, kStart + seconds(10));
  EXPECT_FALSE(app.animation.has_value());
  EXPECT_EQ(play.displays.size(), lying + 1);
}

TEST_F(SchedulerTest, RiderlessMountsLeaveWhenTheirRidersFall) {
  AppState& app = start("PLAY.SCN");
  FigureFall fall{{4, 5}, {}, {MountRun{1, 0, {{1, 1, 3}, {2, 1, 3}}}}, 1, 0, 0};
  app.animation = ActiveAnimation{animation::Shock{{}, {fall}, {}}, kStart, 0.001f, 7.6f};
  // The second of two figures falls at step 5400.
  animation_tick(app, kStart + milliseconds(5399));
  EXPECT_TRUE(app.launched_mounts.empty());
  animation_tick(app, kStart + milliseconds(5401));
  animation_tick(app, kStart + milliseconds(5500));
  ASSERT_EQ(app.launched_mounts.size(), 1u);  // once
  EXPECT_EQ(app.launched_mounts[0].launched, kStart + milliseconds(5401));
  // A two-step path runs 0.24 s.
  effects_retain_live(app.launched_mounts, kStart + milliseconds(5401 + 239));
  EXPECT_EQ(app.launched_mounts.size(), 1u);
  effects_retain_live(app.launched_mounts, kStart + milliseconds(5401 + 240));
  EXPECT_TRUE(app.launched_mounts.empty());
  // A mount not yet gone leaves at the end of the shock.
  app.launched_pairs.clear();
  fall.mounts[0].ordinal = 0;
  fall.figures = {1};
  app.animation = ActiveAnimation{animation::Shock{{}, {fall}, {}}, kStart, 1.0f, 0.5f};
  animation_tick(app, kStart + milliseconds(600));
  EXPECT_EQ(app.launched_mounts.size(), 1u);
}

TEST_F(SchedulerTest, TheAfterCommandPassQueuesOrAppliesAndAutosavesOncePerNewTurn) {
  AppState& app = start("PLAY.SCN");
  PlayState& play = *app.play;
  app.preferences.movement_animation = 0;
  app.preferences.combat_animation = 0;
  play.animations = {animation::Move{{{2, 3}, {2, 2}}, 1, 0},
                     FigureFall{{0}, {}, {}, 1, 0, 0},
                     animation::Volley{DebrisItem{2, 3, 17, 30, 1, 0, 0}, 1, 3, {}, 0}};
  const std::size_t lying = play.displays.size();
  after_game_change(app, kStart);
  EXPECT_TRUE(app.animation_queue.empty());
  EXPECT_FALSE(app.animation.has_value());
  EXPECT_EQ(play.displays.size(), lying + 1);
  EXPECT_EQ(play.shown_masks.at(1), 1u);

  struct Case {
    std::string source;
    std::uint16_t turn;
    bool over;
    bool written;
  };
  const std::filesystem::path autosave = user_.path() / "saves" / "Autosave.sav";
  for (const Case& c : std::vector<Case>{{"PLAY.SCN", 0, false, false},
                                         {"PLAY.SCN", 1, false, true},
                                         {"PLAY.SCN", 1, false, false},  // the same turn again
                                         {"play.scn", 2, true, false},   // a won battle
                                         {"TEST.MAP", 3, false, false},
                                         {"x.Scn", 3, false, true}}) {
    std::filesystem::remove(autosave);
    app.battle_source = c.source;
    play.game.activation.turn = c.turn;
    play.battle_over = c.over;
    after_game_change(app, kStart);
    EXPECT_EQ(std::filesystem::exists(autosave), c.written) << c.source << " turn " << c.turn;
  }
  const auto autosaved = save_file_read(read_text_file(autosave, kSaveLimit).value_or(""));
  ASSERT_TRUE(autosaved) << autosaved.error();
  EXPECT_EQ(autosaved->scenario, "x.Scn");
  EXPECT_EQ(autosaved->description, "Autosaved Game: " + default_save_description(app));
  EXPECT_FALSE(app.current_save.has_value());  // an autosave is no save of the player's
  std::filesystem::remove(autosave);
  app.preferences.auto_save = 0;
  play.battle_over = false;
  play.game.activation.turn = 9;
  after_game_change(app, kStart);
  EXPECT_FALSE(std::filesystem::exists(autosave));
}

TEST_F(SchedulerTest, ClicksOnTheToolbarAndStatusStripsAndUnderAMenuDoNotReachTheField) {
  AppState& app = start("PLAY.SCN");
  const std::size_t logged = app.play->commands.size();
  for (const double y : {20.0, 48.0, 799.0}) {
    app.cursor = WindowPoint{300, y};
    dispatch_click(app, false);
  }
  app.open_menu = 0;
  app.cursor = WindowPoint{640, 400};
  dispatch_click(app, false);
  EXPECT_FALSE(app.open_menu.has_value());
  EXPECT_EQ(app.play->commands.size(), logged);
  dispatch_click(app, true);
  EXPECT_EQ(app.play->commands.size(), logged + 1);
  EXPECT_EQ(app.play->commands.back().argument, 1);
}

TEST_F(SchedulerTest, OrderKeysGiveTheirOrdersAndFinishTheActivation) {
  AppState& app = start("PLAY.SCN");
  PlayState& play = *app.play;
  const auto commanded = game_commanded_units(play.game);
  ASSERT_FALSE(commanded.empty());
  play.selection = commanded[0];
  struct Case {
    const char* key;
    Command logged;
  };
  for (const Case& c : std::vector<Case>{{"Q", {CommandKind::Turn, 1, 0, 0}},
                                         {"e", {CommandKind::Turn, 0, 0, 0}},
                                         {"c", {CommandKind::RecoverCohesion, 0, 0, 0}},
                                         {"r", {CommandKind::Rally, 0, 0, 0}},
                                         {"g", {CommandKind::GroupMove, 0, 0, 0}},
                                         {"m", {CommandKind::FinishActivation, 1, 0, 0}}}) {
    app_window_event(app, window_event::Key{std::string(c.key), true});
    EXPECT_EQ(play.commands.back(), c.logged) << c.key;
  }
  const std::size_t logged = play.commands.size();
  app_window_event(app, window_event::Key{std::string("x"), true});
  EXPECT_EQ(play.commands.size(), logged);
}

// An order the rules refuse changes the status line alone. Right after the
// one event that gave it, the window title and the status bar show the
// refusal, whichever way the order came: a key, the game menu (a group order
// also through its confirmation), the toolbar, a left or right click on the
// map, or a scripted click.
TEST_F(SchedulerTest, ARefusedOrderShowsItsStatusLineAtOnce) {
  AppState& app = start("PLAY.SCN");
  ASSERT_TRUE(app.play && app.play->active_leader && app.hud);
  PlayState& play = *app.play;
  const auto commanded = game_commanded_units(play.game);
  ASSERT_FALSE(commanded.empty());
  play.game.battle.rule_options.group_orders = true;
  // A unit is selected, its leader has no command point left and began in
  // an enemy's zone: every order to the unit or the group is refused.
  const auto refusing = [&] {
    play.selection = commanded[0];
    play.game.order_state.used = play.game.order_state.points;
    play.game.leader_in_enemy_zone = true;
    app.preferences.confirm_group = 0;
  };
  refusing();
  const std::vector<Hex> reach = play_highlight_hexes(play);
  ASSERT_FALSE(reach.empty());
  const WindowPoint field = window_point(app, reach.back());
  ASSERT_TRUE(field.x >= 0 && field.x < 1280 && field.y >= 49 && field.y < 800 - 50);

  using namespace window_event;
  const auto key = [&app](const char* k) { return [&app, k] { app_window_event(app, Key{std::string(k), true}); }; };
  const auto menu = [&app](std::uint16_t id) { return [&app, id] { run_menu_command(app, id); }; };
  const auto toolbar = [&app](std::uint32_t code) { return [&app, code] { run_battle_command(app, code); }; };
  const auto press = [&app](WindowPoint at, MouseButton button) {
    app_window_event(app, CursorMoved{at});
    app_window_event(app, Button{button, true});
    app_window_event(app, Button{button, false});
  };
  Clock::time_point pass_time = kStart + seconds(10);
  const auto scripted = [&] {
    app.click_script = {ClickScriptItem{ScriptPoint{field.x, field.y}, std::nullopt}};
    app.next_scripted_click = pass_time;
    LoopFake loop;
    app_about_to_wait(app, loop, pass_time);
    pass_time += seconds(10);
  };
  const std::string shocks_only = "the leader began in an enemy's zone: shocks only";
  const std::string no_group_move = "no group move: the leader is in an enemy's zone";
  const std::string no_points = "no command points";
  namespace code = toolbar_code;
  struct Case {
    const char* way;
    std::function<void()> act;
    std::string message;
    std::function<void()> prepare = {};
  };
  const std::vector<Case> cases{
      {"key r", key("r"), shocks_only},
      {"key g", key("g"), no_group_move},
      {"key c", key("c"), shocks_only},
      {"key q", key("q"), shocks_only},
      {"key e", key("e"), shocks_only},
      {"menu: group move", menu(212), no_group_move},
      {"menu: rally", menu(213), shocks_only},
      {"menu: recover cohesion", menu(214), shocks_only},
      {"menu: turn left", menu(220), shocks_only},
      {"menu: turn right", menu(221), shocks_only},
      {"menu: about face", menu(235), shocks_only},
      {"menu: line extension", menu(247), shocks_only},
      {"menu: retreat", menu(248), shocks_only},
      {"menu: attack", menu(259), shocks_only},
      {"menu: restore cohesion", menu(260), shocks_only},
      {"a group order confirmed in its dialog",
       [&] {
         const auto origin = dialog_origin(*app.hud, *app.open_dialog, 1280, 800);
         ASSERT_TRUE(origin);
         press({static_cast<double>(origin->x) + 30 * 7 / 4 + 5, static_cast<double>(origin->y) + 58 * 13 / 8 + 5},
               MouseButton::Left);  // Yes
         EXPECT_FALSE(app.open_dialog);
       },
       shocks_only,
       [&] {
         app.preferences.confirm_group = 1;
         run_menu_command(app, 247);
         ASSERT_TRUE(app.open_dialog);
       }},
      {"toolbar: turn left", toolbar(code::kTurnLeft), shocks_only},
      {"toolbar: turn right", toolbar(code::kTurnRight), shocks_only},
      {"toolbar: about face", toolbar(code::kAboutFace), shocks_only},
      {"toolbar: recover cohesion", toolbar(code::kRecoverCohesion), shocks_only},
      {"toolbar: rally", toolbar(code::kRally), shocks_only},
      {"left click on the map", [&] { press(field, MouseButton::Left); }, no_points},
      {"right click on the map", [&] { press(field, MouseButton::Right); }, no_points},
      {"scripted click", scripted, no_points},
  };
  const auto status_bar = [](const Canvas& frame) {
    return std::vector<std::uint8_t>(frame.pixels.end() - static_cast<std::ptrdiff_t>(frame.width * 50),
                                     frame.pixels.end());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    refusing();
    if (c.prepare) c.prepare();
    // What the window shows before the order: another status line.
    play.status = "before the order";
    update_window_title(app);
    compose_screen(app);
    ASSERT_TRUE(rec_.overlay);
    const Canvas before = *rec_.overlay;
    const int redraws = rec_.redraws;
    const std::size_t logged = play.commands.size();

    c.act();
    EXPECT_EQ(message_of_status(play.status), c.message);
    EXPECT_EQ(play.commands.size(), logged + 1);  // given, logged and refused
    ASSERT_FALSE(rec_.titles.empty());
    EXPECT_EQ(rec_.titles.back(), window_title(app));
    EXPECT_TRUE(rec_.titles.back().ends_with(" | " + play.status)) << rec_.titles.back();
    ASSERT_TRUE(rec_.overlay);
    EXPECT_TRUE(status_bar(*rec_.overlay) != status_bar(before)) << "the status bar is drawn again";
    EXPECT_TRUE(*rec_.overlay == compose_overlay(app));
    EXPECT_GT(rec_.redraws, redraws);
  }
}

// A connection that records the lines written and hands over the messages
// a test puts in.
struct FakeConnection : NetConnection {
  std::shared_ptr<std::vector<std::string>> written = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<PeerMessage>> incoming = std::make_shared<std::vector<PeerMessage>>();
  tl::expected<void, std::string> write(std::string_view bytes) override {
    written->emplace_back(bytes);
    return {};
  }
  std::vector<PeerMessage> take_messages() override { return std::exchange(*incoming, {}); }
};

TEST_F(SchedulerTest, TheNetworkStepPollsEveryTenthOfASecondAndOrdersGoOutAfterEachChange) {
  AppState& app = start("PLAY.SCN");
  auto connection = std::make_unique<FakeConnection>();
  auto written = connection->written;
  auto incoming = connection->incoming;
  NetLink link;
  link.peer = std::move(connection);
  link.local_sides = {true, true};
  link.battle_started = true;
  link.sent = app.play->commands.size();
  app.net = std::move(link);

  // Two orders before a pass (one of them refused: nothing is selected) go
  // out together, in log order, with the next pass.
  const std::size_t before = app.play->commands.size();
  EXPECT_FALSE(play_rally(*app.play));
  EXPECT_TRUE(written->empty());
  app_window_event(app, window_event::Key{std::string("m"), true});
  ASSERT_EQ(app.play->commands.size(), before + 2);
  EXPECT_EQ(*written, (std::vector<std::string>{"o y\n", "o " + command_to_text(app.play->commands.back()) + "\n"}));
  EXPECT_EQ(app.net->sent, before + 2);

  // The pass polls the link and wakes within 100 ms while it exists.
  LoopFake loop;
  app.animation_on = false;
  incoming->push_back(peer::Chat{"hi"});
  app.net->peer_name = "Bo";
  app_about_to_wait(app, loop, kStart + seconds(7));
  EXPECT_EQ(loop.wake, kStart + seconds(7) + milliseconds(100));
  EXPECT_EQ(app.play->log.back(), "Bo: hi");
  // Before the peer's order is applied, an entry logged here but not yet
  // sent goes first, so the two logs stay in one order.
  app.net->local_sides = {false, false};
  written->clear();
  EXPECT_FALSE(play_rally(*app.play));  // logged without a pass
  const Command order{CommandKind::FinishActivation, 0, 0, 0};
  incoming->push_back(peer::Order{order});
  app_about_to_wait(app, loop, kStart + seconds(8) - milliseconds(500));
  EXPECT_EQ(*written, (std::vector<std::string>{"o y\n"}));
  EXPECT_EQ(app.play->commands.back(), order);
  EXPECT_EQ(app.net->sent, app.play->commands.size());

  incoming->push_back(peer::Disconnected{});
  app_about_to_wait(app, loop, kStart + seconds(8));
  EXPECT_FALSE(app.net);
  app_about_to_wait(app, loop, kStart + seconds(9));
  EXPECT_EQ(loop.wake, kStart + seconds(10));
}

}  // namespace
}  // namespace tolvaran
