// Starting battles while the program runs, re-rendering and turning the zoom
// levels, and the overview model, on a synthetic game folder with a
// recording presenter.
#include "app/battle_start.h"

#include <gtest/gtest.h>

#include <map>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/recording_presenter_test.h"
#include "app/zoom_levels.h"

namespace tolvaran {
namespace {

using testing_presenter::fake;
using testing_presenter::Recording;

struct MenuServices : AppServices {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> inserted;  // (after, id)
  int menu_loads = 0;
  std::vector<std::uint16_t> sounds;
  std::vector<bool> ambient;
  Menu menu_load(const std::filesystem::path&, const GameExecutable&) override {
    ++menu_loads;
    inserted.clear();
    return {};
  }
  void menu_insert_item(std::vector<MenuItem>&, std::uint16_t after, std::uint16_t id, const std::string&) override {
    inserted.emplace_back(after, id);
  }
  void sound_play_event(std::uint16_t event) override { sounds.push_back(event); }
  void sound_set_ambient(bool on) override { ambient.push_back(on); }
  // Games imported, which these services cannot make current.
  std::map<GameKind, std::filesystem::path> imported;
  std::optional<std::filesystem::path> imported_data_dir(GameKind game) override {
    const auto it = imported.find(game);
    return it == imported.end() ? std::nullopt : std::optional(it->second);
  }
};

class BattleStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = [this](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_SAVES") return (user_.path() / "saves").string();
      return std::nullopt;
    };
    data_ = testkit::write_game_folder(root_.path() / "game");
    auto services = std::make_unique<MenuServices>();
    services_ = services.get();
    auto started = app_start(StartInputs{{data_.string()}, env_, Clock::time_point{}, std::move(services)});
    ASSERT_TRUE(started) << started.error().message;
    app_ = std::make_unique<AppState>(std::move(*started));
    ASSERT_TRUE(app_resumed(*app_, fake(&rec_)));
  }

  testkit::TempFolder root_, user_;
  EnvLookup env_;
  std::filesystem::path data_;
  MenuServices* services_ = nullptr;
  Recording rec_;
  std::unique_ptr<AppState> app_;
};

TEST_F(BattleStartTest, ABattleStartsAtLevelOneCentredWithItsRulesAndMusic) {
  AppState& app = *app_;
  app.settings.options.group_orders = true;
  app.settings.options.backward = true;
  app.zoom_level = 0;
  app.overview_window = true;
  const std::size_t layer_sets = rec_.layer_counts.size();
  ASSERT_TRUE(start_battle(app, "test.scn", 0, 0x00320028));

  ASSERT_TRUE(app.play);
  EXPECT_EQ(app.play->game.sides[0].rout_level, 40);
  EXPECT_EQ(app.play->game.sides[1].rout_level, 50);
  EXPECT_TRUE(app.play->game.battle.rule_options.group_orders);
  EXPECT_EQ(app.battle_source, "test.scn");
  EXPECT_EQ(app.battlefields.size(), 3u);
  EXPECT_EQ(app.level_tiles.size(), 3u);
  EXPECT_FALSE(app.overview_window);
  EXPECT_EQ(app.zoom_level, 1);
  EXPECT_EQ(app.view_centre, (ViewCentre{static_cast<float>(app.canvases[1].width) / 2,
                                         static_cast<float>(app.canvases[1].height) / 2}));
  // The new pictures became the layers, and level 1 was rendered into its own.
  ASSERT_EQ(rec_.layer_counts.size(), layer_sets + 1);
  EXPECT_EQ(rec_.layer_counts.back(), 3u);
  ASSERT_FALSE(rec_.layer_updates.empty());
  EXPECT_EQ(rec_.layer_updates.back().first, 1u);
  EXPECT_EQ(rec_.layer_updates.back().second, app.canvases[1]);
  EXPECT_FALSE(app.rerender[1]);
  EXPECT_TRUE(app.rerender[0]);
  // The battle view draws the units standing as set-up composed them.
  BattleRequest request;
  request.file = "test.scn";
  auto setup = load_battle(battle_folders(app), request);
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(app.canvases, setup->canvases);
  // The start music played and left the queue.
  EXPECT_EQ(services_->sounds, (std::vector<std::uint16_t>{SoundEvent{SoundTag::StartMusic, 0}.value()}));
  EXPECT_TRUE(app.play->sounds.empty());
  // The first game's group orders go after item 212 to read 248, 259, 260,
  // and backward movement after 235.
  EXPECT_EQ(services_->inserted,
            (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{212, 260}, {212, 259}, {212, 248}, {235, 246}}));

  // Started again, the menu is reloaded, so the items come once.
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  EXPECT_EQ(services_->menu_loads, 3);  // start-up and two battles
  EXPECT_EQ(services_->inserted.size(), 4u);
}

TEST_F(BattleStartTest, PendingOptionsAreUsedUpAndAFailureChangesNothingElse) {
  AppState& app = *app_;
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  const Game before = app.play->game;
  const std::vector<Canvas> canvases = app.canvases;

  RuleOptions save;
  save.deployment = true;
  app.pending_save_options = save;
  app.pending_peer_options = RuleOptions{};
  app.pending_deployment = true;
  const auto failed = start_battle(app, "NOPE.SCN", 0, 0);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "NOPE.SCN not found");
  EXPECT_FALSE(app.pending_save_options);
  EXPECT_FALSE(app.pending_peer_options);
  EXPECT_FALSE(app.pending_deployment);
  EXPECT_EQ(app.play->game, before);
  EXPECT_EQ(app.canvases, canvases);

  // The peer's options when no save's are pending, not the settings'.
  RuleOptions peer;
  peer.roads = true;
  app.settings.options.manual_shock = true;
  app.pending_peer_options = peer;
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  EXPECT_EQ(app.play->game.battle.rule_options, peer);
}

TEST_F(BattleStartTest, ANewBattleDropsThePreviousOnesAnimationsAndAutosaveTurn) {
  AppState& app = *app_;
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  const AnimationItem rout = animation::Rout{{}, 1};
  app.animation_queue = {rout};
  app.animation = ActiveAnimation{rout, {}, 0.1f, 1.0f};
  app.launched_mounts = {LaunchedMount{{{1, 1, 2}}, 0, {}}};
  app.launched_pairs = {{0, 0}};
  app.last_autosaved_turn = 4;

  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  EXPECT_TRUE(app.animation_queue.empty());
  EXPECT_FALSE(app.animation);
  EXPECT_TRUE(app.launched_mounts.empty());
  EXPECT_TRUE(app.launched_pairs.empty());
  EXPECT_EQ(app.last_autosaved_turn, 0);
}

TEST_F(BattleStartTest, AmbientSoundOnlyForABattleWithWater) {
  AppState& app = *app_;
  // The synthetic map has water (terrain 0) in column 0; a bare map has no
  // battle and so no ambient sound.
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  ASSERT_EQ(app.play->game.map.terrain[0], 0);
  ASSERT_TRUE(start_battle(app, "TEST.MAP", 0, 0));
  ASSERT_FALSE(app.play);
  EXPECT_EQ(services_->ambient, (std::vector<bool>{true, false}));
}

TEST_F(BattleStartTest, ABattlefieldTooLargeForTheGpuFailsBeforeAnyTexture) {
  AppState& app = *app_;
  rec_.max_texture = 10;
  const std::size_t layer_sets = rec_.layer_counts.size();
  const auto failed = start_battle(app, "TEST.SCN", 0, 0);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().starts_with("battlefield is ")) << failed.error();
  EXPECT_TRUE(failed.error().ends_with("the GPU allows 10")) << failed.error();
  EXPECT_EQ(rec_.layer_counts.size(), layer_sets);
  EXPECT_FALSE(app.play);
  EXPECT_TRUE(app.battlefields.empty());
}

TEST_F(BattleStartTest, FlippingTwiceRestoresDebrisAndViewCentre) {
  AppState& app = *app_;
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  PlayState& play = *app.play;
  play.displays = {DebrisItem{1, 2, 17, 12, 5, 7, -3}, DebrisItem{2, 2, 17, 3, 6, 0, 4}};
  const std::vector<DebrisItem> debris = play.displays;
  app.view_centre = {40, 30};
  const Canvas before = app.canvases[1];

  flip_battlefield(app);
  EXPECT_EQ(app.battlefields[1].view.turned, 1);
  EXPECT_EQ(play.view.turned, 1);
  EXPECT_EQ(play.displays[0], (DebrisItem{1, 2, 17, 16, 5, -7, 3}));
  EXPECT_EQ(play.displays[1].kind, 3u);
  EXPECT_EQ(app.view_centre, (ViewCentre{static_cast<float>(before.width) - 40,
                                         static_cast<float>(before.height) - 30}));
  EXPECT_NE(app.canvases[1], before);
  EXPECT_TRUE(app.rerender[0]);
  EXPECT_FALSE(app.rerender[1]);

  flip_battlefield(app);
  EXPECT_EQ(app.battlefields[1].view.turned, 0);
  EXPECT_EQ(play.displays, debris);
  EXPECT_EQ(app.view_centre, (ViewCentre{40, 30}));
}

TEST_F(BattleStartTest, FlippingTurnsEveryWaitingAndRunningItemAndTheRunningMounts) {
  AppState& app = *app_;
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  PlayState& play = *app.play;
  const AnimationItem rout = animation::Rout{{DebrisItem{0, 0, 0, 11, 0, 5, -3}}, 0};
  AnimationItem turned_rout = rout;
  animation_item_flip(turned_rout);
  play.animations = {rout};
  app.animation_queue = {rout, rout};
  app.animation = ActiveAnimation{rout, {}, 0.1f, 1.0f};
  app.launched_mounts = {LaunchedMount{{{1, 1, 2}, {2, 1, 7}}, 0, {}}};

  flip_battlefield(app);
  EXPECT_EQ(play.animations, std::vector<AnimationItem>{turned_rout});
  EXPECT_EQ(app.animation_queue, (std::deque<AnimationItem>{turned_rout, turned_rout}));
  ASSERT_TRUE(app.animation);
  EXPECT_EQ(app.animation->item, turned_rout);
  ASSERT_EQ(app.launched_mounts.size(), 1u);
  EXPECT_EQ(app.launched_mounts[0].path, (std::vector<PathStep>{{1, 1, 6}, {2, 1, 3}}));

  // The battle's own list follows the battle's view flag; what the battle
  // view shows follows the view, even when the battle's flag already agrees.
  play.view.turned = 0;
  flip_battlefield(app);
  EXPECT_EQ(play.animations, std::vector<AnimationItem>{turned_rout});
  EXPECT_EQ(app.animation_queue, (std::deque<AnimationItem>{rout, rout}));
  EXPECT_EQ(app.animation->item, rout);
  EXPECT_EQ(app.launched_mounts[0].path, (std::vector<PathStep>{{1, 1, 2}, {2, 1, 7}}));
}

TEST_F(BattleStartTest, OverviewModelOnlyForTheFirstGamesBattles) {
  AppState& app = *app_;
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  EXPECT_FALSE(overview_model(app));  // TEST.MAP is none of them

  app.play->game.first_game_battle = 10;
  Unit& gone = app.play->game.battle.units[1];
  auto model = overview_model(app);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->battle_name, "Custom");
  ASSERT_EQ(model->markers.size(), 2u);
  EXPECT_EQ(model->markers[0].colour, 249);
  EXPECT_EQ(model->markers[1].colour, 252);
  for (const OverviewMarker& m : model->markers) {
    EXPECT_GT(m.x, 0);
    EXPECT_LT(m.x, 1);
    EXPECT_GT(m.y, 0);
    EXPECT_LT(m.y, 1);
  }
  EXPECT_LT(model->left, model->right);
  EXPECT_LT(model->top, model->bottom);

  // Units off the map or out of play have no marker.
  gone.status = UnitStatus::Eliminated;
  EXPECT_EQ(overview_model(app)->markers.size(), 1u);
  gone.status = UnitStatus::InPlay;
  gone.col = -1;
  EXPECT_EQ(overview_model(app)->markers.size(), 1u);

  app.overview_switch = false;
  EXPECT_FALSE(overview_model(app));
}

// A battle of another game is built in that game's folder, which then has
// to become current; should that be refused, the battle is not installed:
// the running battle, the game and its folder stay, and the GPU shows the
// pictures and tiles it showed before.
TEST_F(BattleStartTest, ABattleWhoseGameCannotBeMadeCurrentChangesNothing) {
  AppState& app = *app_;
  testkit::GameFolderSpec third;
  third.game = GameKind::Ilvret;
  services_->imported[GameKind::Ilvret] = testkit::write_game_folder(root_.path() / "third", third);
  ASSERT_TRUE(start_battle(app, "TEST.SCN", 0, 0));
  const Game before = app.play->game;
  const std::string source = app.battle_source;
  const std::size_t layer_sets = rec_.layer_counts.size();
  BattleStart start{"PARAIT.SCN", 0, 0, false, false, GameKind::Ilvret, std::nullopt};
  const auto failed = start_battle(app, start);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "The Vandrelle of Ilvret could not be made current");
  EXPECT_EQ(app.data_dir, data_);
  EXPECT_EQ(app.play->game, before);
  EXPECT_EQ(app.battle_source, source);
  // The battle's pictures went to the GPU, then the old ones came back.
  EXPECT_EQ(rec_.layer_counts.size(), layer_sets + 2);
  EXPECT_EQ(rec_.layers, app.canvases);
  EXPECT_EQ(rec_.tiles, app.level_tiles);
}

}  // namespace
}  // namespace tolvaran
