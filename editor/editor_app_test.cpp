// The editor in the application: opened from the third game, driven by the
// window's events, the test battle it starts and leaving it.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <fmt/format.h>
#include <xxhash.h>

#include "formats/battle_fingerprint.h"
#include "formats/editor_scenario.h"
#include "formats/file_read.h"
#include "formats/file_replace.h"
#include "formats/folder.h"
#include "formats/map.h"
#include "formats/text.h"
#include "campaign/campaign_state.h"
#include "campaign/campaign_text.h"
#include "app/app_resumed.h"
#include "app/after_command.h"
#include "app/app_start.h"
#include "app/battle_start.h"
#include "app/game_files.h"
#include "app/saved_games.h"
#include "app/net_game.h"
#include "app/platform/net_sockets.h"
#include "app/recording_presenter_test.h"
#include "app/scheduler.h"
#include "app/screen.h"
#include "app/window_events.h"
#include "editor/editor_app.h"
#include "editor/editor_files.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "editor/scenario_editor.h"
#include "render/game_folder.h"
#include "testkit/app/net_links.h"
#include "testkit/data_folder_builder.h"
#include "testkit/data_folder_forms.h"
#include "testkit/game_folder_builder.h"

namespace tolvaran {
namespace {

// The games imported, switched to as the start screens' switch does it, and
// battles that can be refused.
struct LibraryServices : AppServices {
  std::vector<std::pair<GameKind, std::filesystem::path>> games;
  bool start_screens = false;  // the games have start screens
  bool refuse_battles = false;
  std::vector<BattleRequest> battles;
  std::vector<GameKind> switches;

  std::vector<GameKind> imported_games(std::span<const GameKind> wanted) override {
    std::vector<GameKind> out;
    for (GameKind g : wanted) {
      if (imported_data_dir(g)) out.push_back(g);
    }
    return out;
  }
  std::optional<std::filesystem::path> imported_data_dir(GameKind g) override {
    for (const auto& [game, dir] : games) {
      if (game == g) return dir;
    }
    return std::nullopt;
  }
  std::optional<StartScreens> build_start_screens(const std::filesystem::path&,
                                                  const GameExecutable&) override {
    return start_screens ? std::optional<StartScreens>(StartScreens{}) : std::nullopt;
  }
  bool switch_game(AppState& app, GameKind game) override {
    const auto dir = imported_data_dir(game);
    if (!dir) return false;
    switches.push_back(game);
    app.current_game = game;
    app.data_dir = *dir;
    if (auto palette = folder_palette(*dir)) app.palette = std::move(*palette);
    app.start_screens = build_start_screens(*dir, current_game_executable(app));
    apply_palette(app);
    return true;
  }
  tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                      const BattleRequest& request) override {
    battles.push_back(request);
    if (refuse_battles) return tl::unexpected(std::string("refused"));
    return AppServices::load_battle(folders, request);
  }
};
using Services = EditorServices<LibraryServices>;

class EditorApp : public ::testing::Test {
 protected:
  // The third game imported (with or without its palette), and the first
  // game too when asked; the program started with `args`, or with none as a
  // player usually starts it.
  AppState running(bool third_game, bool first_game = false, bool third_palette = true,
                   const std::vector<std::string>& args = {}) {
    auto services = std::make_unique<Services>();
    for (const GameKind game : {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret}) {
      const bool imported = game == GameKind::Talvorian  ? first_game
                            : game == GameKind::Vorsanth ? second_game_
                                                         : third_game;
      if (!imported) continue;
      testkit::GameFolderSpec spec;
      spec.game = game;
      spec.palette = game != GameKind::Ilvret || third_palette;
      const bool other_play = (game == GameKind::Ilvret && third_game_other_play_) ||
                              (game == GameKind::Vorsanth && second_game_other_play_);
      const std::filesystem::path folder = root_.path() / "user" / "games" / std::string(game_kind_key(game));
      // A folder written as asked already is used again: a test that runs
      // the program many times writes it once.
      const std::pair<bool, bool> written{spec.palette, other_play};
      if (const auto it = written_.find(game); it != written_.end() && it->second == written) {
        services->games.emplace_back(game, folder / "DATA");
        continue;
      }
      std::filesystem::remove_all(folder);
      const std::filesystem::path data = testkit::write_game_folder(folder, spec);
      if (other_play) {
        std::filesystem::copy_file(data / "PARAIT.SCN", data / "PLAY.SCN",
                                   std::filesystem::copy_options::overwrite_existing);
      }
      written_[game] = written;
      services->games.emplace_back(game, data);
    }
    services_ = services.get();
    const std::string saves = (root_.path() / "user" / "saves").string();
    EnvLookup env = [saves](std::string_view n) -> std::optional<std::string> {
      if (n == "YELT_SAVES") return saves;
      return std::nullopt;
    };
    auto app = app_start(StartInputs{args, env, Clock::time_point{}, std::move(services)});
    EXPECT_TRUE(app) << (app ? "" : app.error().message);
    EXPECT_TRUE(app_resumed(*app, [this]() -> tl::expected<std::unique_ptr<Presenter>, std::string> {
      return std::unique_ptr<Presenter>(std::make_unique<testing_presenter::FakePresenter>(&rec_));
    }));
    return std::move(*app);
  }

  static void click(AppState& app, std::int64_t x, std::int64_t y) {
    app_window_event(app, window_event::CursorMoved{{static_cast<double>(x), static_cast<double>(y)}});
    app_window_event(app, window_event::Button{MouseButton::Left, true});
    app_window_event(app, window_event::Button{MouseButton::Left, false});
  }
  static void click_control(AppState& app, PanelAction action, std::int64_t a = 0, std::int64_t b = 0) {
    const EditorPanel panel = editor_build_panel(*app.editor, 1280, 800);
    for (const PanelControl& c : panel.controls) {
      if (c.action == action && c.a == a && c.b == b) return click(app, c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2);
    }
    ADD_FAILURE() << "no control " << static_cast<int>(action);
  }

  static void control(AppState& app, const char* key) {
    app_window_event(app, window_event::ModifiersChanged{kModControl});
    app_window_event(app, window_event::Key{std::string(key), true});
    app_window_event(app, window_event::ModifiersChanged{0});
  }

  // A run of the program started as `tolvaran args…`, a data folder and a
  // battle of it, with the first and third games imported all the same.
  AppState started_with(const std::vector<std::string>& args) { return running(true, true, true, args); }

  // A run of the program on the first game's start screens, the game chosen
  // in the settings, with the third game imported too unless told.
  AppState on_the_first_game(bool third_game = true) { return on_the_game(GameKind::Talvorian, third_game); }

  // A run of the program on a game's start screens, that game chosen in the
  // settings; the first game is imported, and the third unless told.
  AppState on_the_game(GameKind game, bool third_game = true) {
    AppState app = running(third_game, true);
    services_->start_screens = true;
    app.settings.game = game;
    EXPECT_TRUE(app.services->switch_game(app, game));
    return app;
  }

  // A battle of a game's own scenario, as the list of all battles starts it:
  // that game made current, then its battle.
  void all_battles(AppState& app, GameKind game, const std::string& file) {
    ASSERT_TRUE(app.services->switch_game(app, game));
    ASSERT_TRUE(start_battle(app, file, 0, 0x00320028));
  }

  // The running battle played a little and saved under `name` by the save
  // dialog's Enter; the battle as it was saved.
  std::optional<Game> play_and_save(AppState& app, const std::string& name) {
    if (!app.play) return std::nullopt;
    for (int i = 0; i < 2 && !app.play->battle_over; ++i) play_end_activation(*app.play, true);
    after_game_change(app);
    testing::internal::CaptureStdout();
    save_or_load_game(app, true, name, "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find(name), std::string::npos);
    return app.play->game;
  }

  // The editor opened and its test battle started: the third game current.
  static void in_the_test_battle(AppState& app) {
    app.services->open_scenario_editor(app);
    ready_to_play(*app.editor);
    click_control(app, PanelAction::SaveAndPlay);
    ASSERT_TRUE(app.play);
    ASSERT_EQ(app.current_game, GameKind::Ilvret);
  }

  // The save "Save1" of the test battle loaded: the third game current.
  static void after_the_test_battles_save(AppState& app) {
    save_or_load_game(app, false, "Save1", "");
    ASSERT_TRUE(app.play);
    ASSERT_EQ(app.current_game, GameKind::Ilvret);
  }

  std::filesystem::path save_path(const std::string& name) const {
    return root_.path() / "user" / "saves" / (name + ".sav");
  }

  // The save `name` as read back; none, the test failed, when it cannot be.
  std::optional<SaveGame> read_saved(const std::string& name) const {
    const auto text = read_text_file(save_path(name), kSaveLimit);
    if (!text) {
      ADD_FAILURE() << "no save " << save_path(name);
      return std::nullopt;
    }
    auto save = save_file_read(*text);
    if (!save) {
      ADD_FAILURE() << save.error();
      return std::nullopt;
    }
    return std::move(*save);
  }

  // A save as saves were written before they named their game.
  void drop_the_game_line(const std::string& name) {
    const std::filesystem::path path = save_path(name);
    auto text = read_text_file(path, kSaveLimit);
    ASSERT_TRUE(text);
    auto save = save_file_read(*text);
    ASSERT_TRUE(save) << save.error();
    ASSERT_TRUE(save->game);
    const std::string line = fmt::format("game {}\n", static_cast<int>(*save->game));
    const std::size_t at = text->find(line);
    ASSERT_NE(at, std::string::npos);
    text->erase(at, line.size());
    ASSERT_TRUE(write_file_replacing(path, *text));
    save = save_file_read(*text);
    ASSERT_TRUE(save) << save.error();
    ASSERT_FALSE(save->game);
  }

  // Loads `name`, which must give `game` with nothing said of the load,
  // played in `played_in`, which is current with its folder.
  void expect_loads(AppState& app, const std::string& name, const Game& game, GameKind played_in) {
    const std::string printed = load_quietly(app, name);
    ASSERT_TRUE(app.play) << printed;
    EXPECT_EQ(printed.find("load "), std::string::npos) << printed;
    EXPECT_TRUE(app.play->game == game);
    EXPECT_EQ(app.current_game, played_in);
    EXPECT_EQ(app.data_dir, *services_->imported_data_dir(played_in));
  }

  // Loads `name`, which must be refused because `file`, as the load found
  // it, is not what the battle was saved with: standard error and the status
  // line say so, and nothing changes: the battle or the start screens, the
  // current game and its folder, the battle's origin, and what the GPU holds.
  void expect_refused(AppState& app, const std::string& name, const std::filesystem::path& file) {
    const std::optional<Game> battle = app.play ? std::optional<Game>(app.play->game) : std::nullopt;
    const bool start_screens = app.start_screens.has_value();
    const GameKind current = app.current_game;
    const std::filesystem::path data_dir = app.data_dir;
    const std::string source = app.battle_source;
    const std::optional<GameKind> battle_game = app.battle_game;
    const std::optional<BattleFingerprint> fingerprint = app.battle_fingerprint;
    const std::vector<Canvas> canvases = app.canvases;
    const std::vector<TileDescriptor> tiles = app.level_tiles;
    const std::size_t switches = services_->switches.size();

    const std::string printed = load_quietly(app, name);
    const std::string line = fmt::format("load {}: {} is not the file this game was saved with",
                                         save_path(name).string(), file.string());
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    ASSERT_EQ(app.play.has_value(), battle.has_value()) << printed;
    EXPECT_EQ(app.start_screens.has_value(), start_screens);
    if (battle) {
      EXPECT_TRUE(app.play->game == *battle);
      EXPECT_EQ(app.play->status, line);
      EXPECT_TRUE(app.canvases == canvases) << "the battle's pictures changed";
    } else if (app.start_screens) {
      EXPECT_EQ(app.start_screens->status, line);
      EXPECT_EQ(app.canvases.size(), canvases.size());
    }
    EXPECT_EQ(app.current_game, current);
    EXPECT_EQ(app.data_dir, data_dir);
    EXPECT_EQ(services_->switches.size(), switches);
    EXPECT_EQ(app.battle_source, source);
    EXPECT_EQ(app.battle_game, battle_game);
    EXPECT_EQ(app.battle_fingerprint, fingerprint);
    EXPECT_TRUE(app.level_tiles == tiles) << "the battle's tiles changed";
    EXPECT_TRUE(rec_.layers == app.canvases) << "the GPU's layers are not the pictures shown";
    EXPECT_TRUE(rec_.tiles == app.level_tiles) << "the GPU's tiles are not the battle's";
  }

  // Loads `name` with what that prints on standard error given back.
  static std::string load_quietly(AppState& app, const std::string& name) {
    testing::internal::CaptureStderr();
    save_or_load_game(app, false, name, "");
    return testing::internal::GetCapturedStderr();
  }

  // "First", the first game's PLAY.SCN, and "Third", the third game's battle
  // of that name, which is another battle, each played a little and saved in
  // a run of its own on the first game's start screens.
  void save_first_and_third(std::optional<Game>& first, std::optional<Game>& third) {
    third_game_other_play_ = true;
    {
      AppState app = on_the_first_game();
      ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0x00320028));
      first = play_and_save(app, "First");
    }
    AppState app = on_the_first_game();
    all_battles(app, GameKind::Ilvret, "PLAY.SCN");
    third = play_and_save(app, "Third");
  }

  // The editor opened from the first game's start screens, the test battle
  // played a little and saved by Control+S and Enter as "Save1", then left
  // by Control+Q. The battle as it was saved.
  std::optional<Game> saved_test_battle() {
    AppState app = running(true, true);
    services_->start_screens = true;
    app.settings.game = GameKind::Talvorian;
    app.services->open_scenario_editor(app);
    ready_to_play(*app.editor);
    click_control(app, PanelAction::SaveAndPlay);
    if (!app.play) return std::nullopt;
    for (int i = 0; i < 3 && !app.play->battle_over; ++i) play_end_activation(*app.play, true);
    after_game_change(app);
    const Game game = app.play->game;
    testing::internal::CaptureStdout();
    control(app, "s");
    app_window_event(app, window_event::Key{NamedKey::Enter, true});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Save1.sav"), std::string::npos) << printed;
    control(app, "q");
    EXPECT_FALSE(app.play);
    EXPECT_EQ(app.current_game, GameKind::Talvorian);
    return game;
  }

  // A document that saves and plays: both sides' nations and a unit each.
  static void ready_to_play(ScenarioEditor& editor) {
    editor.document.scenario.home.nation = 6;
    editor.document.scenario.visitor.nation = 7;
    editor.document.scenario.home.rout_level = 30;
    editor.document.scenario.visitor.rout_level = 40;
    ASSERT_TRUE(editor_place_unit(editor.document, editor.catalogue[0], 3, 20, true, false, 0));
    ASSERT_TRUE(editor_place_unit(editor.document, editor.catalogue[0], 20, 20, false, false, 0));
  }

  testkit::TempFolder root_;
  // The game folders written, and how: with a palette, with the other play.
  std::map<GameKind, std::pair<bool, bool>> written_;
  // The second game is imported too.
  bool second_game_ = false;
  // The third game's PLAY.SCN is another battle, its PARAIT.SCN; likewise
  // the second game's.
  bool third_game_other_play_ = false;
  bool second_game_other_play_ = false;
  testing_presenter::Recording rec_;
  Services* services_ = nullptr;
};

TEST_F(EditorApp, WithoutTheThirdGameAMessageShows) {
  AppState app = running(false);
  app.net.emplace();
  app.services->open_scenario_editor(app);
  EXPECT_FALSE(app.editor);
  ASSERT_TRUE(app.open_dialog);
  EXPECT_TRUE(app.net);  // nothing opened: a network game goes on
}

TEST_F(EditorApp, OpensAtTheBaseScaleAsTheWholeWindow) {
  AppState app = running(true);
  app.display_scale = 3;
  app.services->open_scenario_editor(app);
  ASSERT_TRUE(app.editor);
  EXPECT_EQ(app.display_scale, app.base_scale);
  ASSERT_EQ(app.canvases.size(), 1u);
  EXPECT_EQ(app.canvases[0].width, 1280u);
  EXPECT_EQ(app.canvases[0].height, 800u);
  EXPECT_EQ(rec_.titles.back(), "tolvaran: Scenario editor");
  EXPECT_EQ(rec_.palette, app.editor->palette);
  EXPECT_FALSE(rec_.overlay);
  EXPECT_EQ(app.editor->scenarios_folder, root_.path() / "user" / "scenarios");

  // A resize lays the screen out again.
  rec_.size = {900, 600};
  app_window_event(app, window_event::Resized{{900, 600}});
  EXPECT_EQ(app.canvases[0].width, 900u);
}

TEST_F(EditorApp, DragsPaintUntilTheReleaseMakesOneStep) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  ScenarioEditor& editor = *app.editor;
  click_control(app, PanelAction::SelectTab, kTabMap);
  click_control(app, PanelAction::SelectBrush, 5);
  const auto centre = [&](int col, int row) {
    return *hex_to_pixel(editor.battlefield->map, editor.battlefield->view, static_cast<std::uint64_t>(col),
                         static_cast<std::uint64_t>(row));
  };
  const auto level = [&](int col, int row) { return editor.document.map.terrain[static_cast<std::size_t>(col + row * 31)]; };
  app_window_event(app, window_event::CursorMoved{{static_cast<double>(centre(3, 20).x), static_cast<double>(centre(3, 20).y)}});
  app_window_event(app, window_event::Button{MouseButton::Left, true});
  for (int col = 4; col <= 8; ++col) {
    app_window_event(app, window_event::CursorMoved{{static_cast<double>(centre(col, 20).x), static_cast<double>(centre(col, 20).y)}});
  }
  EXPECT_TRUE(editor.rerender_request);
  app_window_event(app, window_event::Button{MouseButton::Left, false});
  for (int col = 3; col <= 8; ++col) EXPECT_EQ(level(col, 20), 5) << col;
  EXPECT_EQ(editor.undo.size(), 1u);

  // The scheduler's pass carries out the render.
  struct Loop : EventLoopControl {
    void wait_until(Clock::time_point) override {}
    void exit() override {}
  } loop;
  app_about_to_wait(app, loop, Clock::now());
  EXPECT_FALSE(editor.rerender_request);

  // A drag that starts over the panel paints nothing.
  app_window_event(app, window_event::CursorMoved{{1000, 400}});
  app_window_event(app, window_event::Button{MouseButton::Left, true});
  app_window_event(app, window_event::CursorMoved{{900, 400}});
  app_window_event(app, window_event::CursorMoved{{static_cast<double>(centre(3, 28).x), static_cast<double>(centre(3, 28).y)}});
  app_window_event(app, window_event::Button{MouseButton::Left, false});
  EXPECT_EQ(level(3, 28), 1);
  EXPECT_EQ(editor.undo.size(), 1u);

  // Ctrl+Z undoes the whole drag.
  app_window_event(app, window_event::ModifiersChanged{kModControl});
  app_window_event(app, window_event::Key{std::string("z"), true});
  EXPECT_EQ(level(5, 20), 1);
  EXPECT_EQ(editor.status, "Undone.");
}

TEST_F(EditorApp, SaveAndPlayStartsTheBattleAgainstTheComputer) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  ready_to_play(*app.editor);
  click_control(app, PanelAction::SaveAndPlay);
  EXPECT_FALSE(app.editor);
  ASSERT_EQ(services_->battles.size(), 1u);
  EXPECT_EQ(services_->battles[0].computer_sides, 0x0100);
  EXPECT_TRUE(services_->battles[0].trusted_path);
  EXPECT_TRUE(std::filesystem::exists(services_->battles[0].file));
  ASSERT_TRUE(app.play) << "no battle";
}

// A save of the test battle loads back wherever a save can be loaded, with
// another game current: the battle is the third game's (its plan imports the
// third game's plan library, its art is that game's), which becomes current.
TEST_F(EditorApp, ASaveOfTheTestBattleLoadsFromAnyGame) {
  struct Way {
    const char* where;
    std::function<void(AppState&)> before;
  };
  const std::vector<Way> ways = {
      {"the first game's start screens", [](AppState&) {}},
      {"a battle of the first game",
       [](AppState& app) { ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0x0100, 0x00320028)); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.where);
    const std::optional<Game> saved = saved_test_battle();
    ASSERT_TRUE(saved);
    AppState app = on_the_first_game();
    way.before(app);
    testing::internal::CaptureStderr();
    save_or_load_game(app, false, "Save1", "");
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app.play) << printed;
    EXPECT_TRUE(app.play->game == *saved) << printed;
    EXPECT_EQ(app.current_game, GameKind::Ilvret);
    EXPECT_EQ(app.data_dir, *services_->imported_data_dir(GameKind::Ilvret));
    EXPECT_FALSE(app.start_screens);
    EXPECT_EQ(app.play->status.find("load"), std::string::npos) << app.play->status;
  }
}

// A load of the test battle's save that fails changes nothing: the first
// game stays current with its folder, palette and start screens or battle,
// whether the battle cannot be built (its map is gone, the third game is
// not imported) or the GPU refuses its pictures.
TEST_F(EditorApp, ASaveOfTheTestBattleThatCannotLoadChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(AppState&)> fault;  // on the new run, before loading
    bool third_game;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"its map is gone",
       [&](AppState&) {
         for (const auto& entry : std::filesystem::directory_iterator(root_.path() / "user" / "scenarios")) {
           if (has_extension_ci(".map", entry.path().filename().string()))
             std::filesystem::remove(entry.path());
         }
       },
       true, " not found"},
      {"the third game is not imported", [](AppState&) {}, false,
       "The Vandrelle of Ilvret must be imported to play this battle"},
      {"the GPU refuses its pictures", [&](AppState&) { rec_.refuse_layers = "no memory"; }, true,
       "no memory"},
  };
  for (const Case& c : cases) {
    for (const bool in_battle : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, {}", c.what, in_battle ? "in a battle" : "on the start screens"));
      ASSERT_TRUE(saved_test_battle());
      AppState app = on_the_first_game(c.third_game);
      if (in_battle) {
        ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0x0100, 0x00320028));
      }
      const std::optional<Game> before = app.play ? std::optional<Game>(app.play->game) : std::nullopt;
      const std::filesystem::path data_dir = app.data_dir;
      const Palette palette = app.palette;
      const bool start_screens = app.start_screens.has_value();
      const std::size_t switches = services_->switches.size();
      c.fault(app);
      testing::internal::CaptureStderr();
      save_or_load_game(app, false, "Save1", "");
      const std::string printed = testing::internal::GetCapturedStderr();
      rec_.refuse_layers.reset();
      EXPECT_NE(printed.find(c.error), std::string::npos) << printed;
      EXPECT_NE(printed.find("load "), std::string::npos) << printed;
      EXPECT_EQ(app.current_game, GameKind::Talvorian);
      EXPECT_EQ(app.data_dir, data_dir);
      EXPECT_EQ(app.palette, palette);
      EXPECT_EQ(services_->switches.size(), switches);
      EXPECT_EQ(app.start_screens.has_value(), start_screens);
      ASSERT_EQ(app.play.has_value(), before.has_value());
      if (before) {
        EXPECT_TRUE(app.play->game == *before);
      }
      EXPECT_EQ(rec_.layers.size(), app.canvases.size());
      std::filesystem::remove_all(root_.path() / "user" / "scenarios");
    }
  }
}

// The places a save is loaded from, each in a new run of the program on the
// first game's start screens, the game chosen in the settings.
struct LoadPlace {
  const char* where;
  std::function<void(AppState&)> before;
};

// A save names the game whose data folder its battle ran in, and is played
// there from wherever it is loaded: that game is made current when it is
// not. An editor's battle is the third game's. The GPU holds the loaded
// battle's pictures and tiles.
TEST_F(EditorApp, ASaveIsPlayedInTheGameItNames) {
  std::optional<Game> first, third;
  save_first_and_third(first, third);
  const std::optional<Game> test_battle = saved_test_battle();
  ASSERT_TRUE(first && third && test_battle);
  ASSERT_FALSE(*first == *third);

  const std::vector<LoadPlace> places = {
      {"a new run, on the first game's start screens", [](AppState&) {}},
      {"a battle of the first game", [](AppState& app) { ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0)); }},
      {"a battle of the third game",
       [&](AppState& app) { all_battles(app, GameKind::Ilvret, "PARAIT.SCN"); }},
      {"the first game's start screens, back from a battle of the third",
       [&](AppState& app) {
         all_battles(app, GameKind::Ilvret, "PARAIT.SCN");
         control(app, "q");
         ASSERT_FALSE(app.play);
         ASSERT_EQ(app.current_game, GameKind::Talvorian);
       }},
      {"the editor's test battle", in_the_test_battle},
      {"a loaded save of the editor's test battle", after_the_test_battles_save},
      {"the editor's scenario chosen from all battles",
       [&](AppState& app) {
         all_battles(app, GameKind::Ilvret, "MYBATTLE.scn");
         ASSERT_EQ(app.play->game.battle.raw_game_kind, GameKind::Editor);
       }},
  };
  struct Saved {
    const char* name;
    const Game& game;
    GameKind played_in;
  };
  const std::vector<Saved> saves = {
      {"First", *first, GameKind::Talvorian},
      {"Third", *third, GameKind::Ilvret},
      {"Save1", *test_battle, GameKind::Ilvret},
  };
  for (const Saved& saved : saves) {
    for (const LoadPlace& place : places) {
      SCOPED_TRACE(fmt::format("{} loaded from {}", saved.name, place.where));
      AppState app = on_the_first_game();
      place.before(app);
      expect_loads(app, saved.name, saved.game, saved.played_in);
      EXPECT_FALSE(app.start_screens);
      EXPECT_EQ(rec_.layers, app.canvases);
      EXPECT_EQ(rec_.tiles, app.level_tiles);
    }
  }

  // Once that game is no longer imported, its save is refused, naming it,
  // and nothing changes.
  for (const bool in_battle : {false, true}) {
    SCOPED_TRACE(in_battle ? "in a battle" : "on the start screens");
    AppState app = on_the_first_game(false);
    if (in_battle) {
      ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0));
    }
    const std::optional<Game> before = app.play ? std::optional<Game>(app.play->game) : std::nullopt;
    const std::filesystem::path data_dir = app.data_dir;
    const std::string printed = load_quietly(app, "Third");
    EXPECT_NE(printed.find("The Vandrelle of Ilvret must be imported to play this battle"), std::string::npos)
        << printed;
    EXPECT_EQ(app.current_game, GameKind::Talvorian);
    EXPECT_EQ(app.data_dir, data_dir);
    ASSERT_EQ(app.play.has_value(), before.has_value());
    if (before) {
      EXPECT_TRUE(app.play->game == *before);
    }
    EXPECT_EQ(app.start_screens.has_value(), !in_battle);
  }
}

// A campaign's battle is played in its campaign's game, which is made
// current when another is, and its campaign comes back with it. Its save
// records the battle's files like any other.
TEST_F(EditorApp, ACampaignsSaveIsPlayedInItsGame) {
  std::optional<Game> battle;
  std::optional<BattleFingerprint> fingerprint;
  CampaignState campaign = campaign_state_new_ilvret(11);
  {
    AppState app = on_the_first_game();
    all_battles(app, GameKind::Ilvret, "PLAY.SCN");
    app.campaign = campaign;
    app.campaign_battle = true;
    battle = play_and_save(app, "Campaign");
    fingerprint = app.battle_fingerprint;
  }
  ASSERT_TRUE(battle);
  ASSERT_TRUE(fingerprint);
  {
    const std::optional<SaveGame> save = read_saved("Campaign");
    ASSERT_TRUE(save);
    ASSERT_TRUE(save->campaign);
    EXPECT_EQ(save->fingerprint, fingerprint);
  }
  drop_the_game_line("Campaign");  // the campaign's game decides, line or none
  for (const bool in_battle : {false, true}) {
    SCOPED_TRACE(in_battle ? "in a battle of the first game" : "on the first game's start screens");
    AppState app = on_the_first_game();
    if (in_battle) {
      ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0));
    }
    expect_loads(app, "Campaign", *battle, GameKind::Ilvret);
    EXPECT_EQ(app.battle_fingerprint, fingerprint);
    ASSERT_TRUE(app.campaign);
    EXPECT_EQ(campaign_save_write(*app.campaign), campaign_save_write(campaign));
    EXPECT_TRUE(app.campaign_battle);
  }
}

// A save written before saves named their game names its scenario alone.
// It is played in the current game, unless the third game is current only
// for a battle of the editor's (its test battle, a loaded save of that):
// then in the game the player chose, which leaving returns to, here the
// second game, not the first imported one.
TEST_F(EditorApp, ASaveThatNamesNoGameIsPlayedAsBefore) {
  second_game_ = true;
  second_game_other_play_ = true;
  third_game_other_play_ = true;
  std::optional<Game> first, second, third;
  {
    AppState app = on_the_first_game();
    ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0x00320028));
    first = play_and_save(app, "First");
    all_battles(app, GameKind::Vorsanth, "PLAY.SCN");
    second = play_and_save(app, "Second");
    all_battles(app, GameKind::Ilvret, "PLAY.SCN");
    third = play_and_save(app, "Third");
  }
  ASSERT_TRUE(first && second && third);
  ASSERT_FALSE(*first == *second);
  for (const char* name : {"First", "Second", "Third"}) drop_the_game_line(name);
  ASSERT_TRUE(saved_test_battle());

  struct Case {
    const char* what;
    GameKind on;  // the game chosen and shown at the start
    std::function<void(AppState&)> before;
    const char* name;
    const Game& game;
    GameKind played_in;
  };
  const std::vector<Case> cases = {
      {"in the test battle, the second game chosen", GameKind::Vorsanth, in_the_test_battle, "Second",
       *second, GameKind::Vorsanth},
      {"after a save of the test battle, the second game chosen", GameKind::Vorsanth,
       after_the_test_battles_save, "Second", *second, GameKind::Vorsanth},
      {"the first game's save on its start screens", GameKind::Talvorian, [](AppState&) {}, "First", *first,
       GameKind::Talvorian},
      {"the third game's save in a battle of the third game", GameKind::Talvorian,
       [&](AppState& app) { all_battles(app, GameKind::Ilvret, "PARAIT.SCN"); }, "Third", *third,
       GameKind::Ilvret},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState app = on_the_game(c.on);
    c.before(app);
    expect_loads(app, c.name, c.game, c.played_in);
  }
}

// A data folder given on the command line holds the first game's kind of
// folder, but not the imported first game's battle under the same name. Its
// save names the first game, which a load makes current where another game
// is: that game's own battle of the name is another battle, and the load is
// refused, naming the file it found, with nothing changed; in a new run too.
// In the folder it was played in, the save loads.
TEST_F(EditorApp, ASaveOfAFolderNeverImportedIsNotPlayedInTheImportedGame) {
  const std::filesystem::path elsewhere = root_.path() / "elsewhere";
  {
    const std::filesystem::path data = testkit::write_game_folder(elsewhere / "MOD", testkit::GameFolderSpec{});
    std::filesystem::copy_file(data / "PARAIT.SCN", data / "PLAY.SCN",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::path imported_play;
  {
    const testkit::WorkingFolder here(elsewhere);
    AppState app = started_with({"MOD/DATA", "PLAY.SCN", "ai"});
    ASSERT_TRUE(app.play);
    ASSERT_EQ(app.current_game, GameKind::None);
    imported_play = *services_->imported_data_dir(GameKind::Talvorian) / "PLAY.SCN";
    const std::optional<Game> saved = play_and_save(app, "Mod");
    ASSERT_TRUE(saved);
    const std::optional<SaveGame> save = read_saved("Mod");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->scenario, "PLAY.SCN");
    EXPECT_EQ(save->game, GameKind::Talvorian);
    ASSERT_TRUE(save->fingerprint);
    EXPECT_EQ(save->fingerprint, app.battle_fingerprint);

    const std::string printed = load_quietly(app, "Mod");
    ASSERT_TRUE(app.play) << printed;
    EXPECT_EQ(printed.find("load "), std::string::npos) << printed;
    EXPECT_TRUE(app.play->game == *saved);
    EXPECT_EQ(app.data_dir, std::filesystem::path("MOD/DATA"));

    const std::vector<LoadPlace> places = {
        {"the editor's test battle", in_the_test_battle},
        {"a battle of the third game from all battles",
         [&](AppState& a) { all_battles(a, GameKind::Ilvret, "PARAIT.SCN"); }},
    };
    for (const LoadPlace& place : places) {
      SCOPED_TRACE(fmt::format("the same run, {}", place.where));
      place.before(app);
      expect_refused(app, "Mod", imported_play);
    }
  }
  SCOPED_TRACE("a new run on the first game's start screens, from another folder");
  const testkit::WorkingFolder here(root_.path());
  AppState app = on_the_first_game();
  ASSERT_TRUE(app.start_screens);
  expect_refused(app, "Mod", imported_play);
}

// The editor writes a new save id into its scenario and map at every save:
// the test battle started again from the same document is the same battle,
// and its save loads in it. An edit saved and played since makes the
// editor's file another battle: the save is refused, naming that file, and
// nothing changes.
TEST_F(EditorApp, ASaveOfTheTestBattleLoadsUntilTheDocumentChanges) {
  enum class Differs { Nothing, Scenario, Map };
  struct Case {
    const char* edit;
    std::function<void(EditorDocument&)> change;
    Differs differs;
  };
  const std::vector<Case> cases = {
      {"no edit", [](EditorDocument&) {}, Differs::Nothing},
      {"a side's rout level changed", [](EditorDocument& doc) { doc.scenario.visitor.rout_level = 45; },
       Differs::Scenario},
      {"a unit moved", [](EditorDocument& doc) { EXPECT_FALSE(editor_move_unit(doc, 0, 4, 21)); },
       Differs::Scenario},
      {"a hex of the map raised", [](EditorDocument& doc) { EXPECT_FALSE(editor_paint_terrain(doc, 12, 10, 0, 3)); },
       Differs::Map},
  };
  const std::optional<Game> saved = saved_test_battle();
  ASSERT_TRUE(saved);
  const std::optional<SaveGame> save = read_saved("Save1");
  ASSERT_TRUE(save);
  ASSERT_TRUE(save->fingerprint);
  // Each case writes the editor's files anew from its own document.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    AppState app = on_the_first_game();
    app.services->open_scenario_editor(app);
    ASSERT_TRUE(app.editor);
    ready_to_play(*app.editor);
    c.change(app.editor->document);
    const std::string stem = app.editor->save_name;
    click_control(app, PanelAction::SaveAndPlay);
    ASSERT_TRUE(app.play);
    ASSERT_EQ(app.current_game, GameKind::Ilvret);
    const std::filesystem::path scenarios = root_.path() / "user" / "scenarios";
    switch (c.differs) {
      case Differs::Nothing:
        EXPECT_EQ(app.battle_fingerprint, save->fingerprint);
        expect_loads(app, "Save1", *saved, GameKind::Ilvret);
        EXPECT_TRUE(rec_.layers == app.canvases) << "the GPU's layers are not the loaded battle's";
        break;
      case Differs::Scenario:
        expect_refused(app, "Save1", scenarios / editor_scenario_file_name(stem));
        break;
      case Differs::Map:
        expect_refused(app, "Save1", scenarios / (stem + ".MAP"));
        break;
    }
  }
}

// A save made after a load that made another game current names the game
// the loaded battle is played in, and the same files: it loads there again
// from where another game is current.
TEST_F(EditorApp, ASaveAfterALoadThatSwitchedGameNamesTheLoadedGame) {
  std::optional<Game> first, third;
  save_first_and_third(first, third);
  ASSERT_TRUE(first && third);
  ASSERT_FALSE(*first == *third);

  struct Case {
    const char* what;
    const char* name;
    const Game& game;
    GameKind played_in;
    std::function<void(AppState&)> before;  // in a new run on the first game's start screens
  };
  const std::vector<Case> cases = {
      {"the third game's save loaded on the first game's start screens", "Third", *third, GameKind::Ilvret,
       [](AppState&) {}},
      {"the first game's save loaded in a battle of the third game", "First", *first, GameKind::Talvorian,
       [&](AppState& app) { all_battles(app, GameKind::Ilvret, "PARAIT.SCN"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<SaveGame> loaded = read_saved(c.name);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->fingerprint);
    std::optional<Game> again;
    {
      AppState app = on_the_first_game();
      c.before(app);
      ASSERT_NE(app.current_game, c.played_in);
      expect_loads(app, c.name, c.game, c.played_in);
      again = play_and_save(app, "Again");
    }
    ASSERT_TRUE(again);
    const std::optional<SaveGame> save = read_saved("Again");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->game, c.played_in);
    EXPECT_EQ(save->scenario, loaded->scenario);
    EXPECT_EQ(save->fingerprint, loaded->fingerprint);

    AppState app = on_the_first_game();
    c.before(app);
    expect_loads(app, "Again", *again, c.played_in);
  }
}

// A battle of the first game named like an editor's scenario in the user's
// folder, of which the third game has no battle: its save names the first
// game and is played there with that game's file, from every game's start
// screens and from a battle of every game, plain and as a campaign's battle.
// The editor's file of the name would be another battle.
TEST_F(EditorApp, ASaveThatNamesItsGameIsPlayedThereWhateverTheEditorsFileOfItsName) {
  second_game_ = true;
  {
    AppState app = on_the_first_game();
    app.services->open_scenario_editor(app);
    ASSERT_TRUE(app.editor);
    ready_to_play(*app.editor);
    app.editor->save_name = "ONLYONE";
    click_control(app, PanelAction::SaveAndPlay);
    ASSERT_TRUE(app.play);
    const std::filesystem::path scenarios = root_.path() / "user" / "scenarios";
    ASSERT_TRUE(std::filesystem::is_regular_file(scenarios / editor_scenario_file_name("ONLYONE")));
    const std::filesystem::path first_data = *services_->imported_data_dir(GameKind::Talvorian);
    std::filesystem::copy_file(first_data / "PLAY.SCN", first_data / "ONLYONE.SCN");
    for (const GameKind game : {GameKind::Vorsanth, GameKind::Ilvret}) {
      ASSERT_FALSE(find_file_ignore_case(*services_->imported_data_dir(game), "ONLYONE.SCN"));
    }
  }

  const CampaignState campaign = campaign_state_new(5);
  struct Saved {
    const char* name;
    bool campaign;
    std::optional<Game> game;
    std::optional<BattleFingerprint> fingerprint;
  };
  std::vector<Saved> saves = {{"Only", false, {}, {}}, {"OnlyCampaign", true, {}, {}}};
  for (Saved& saved : saves) {
    AppState app = on_the_first_game();
    ASSERT_TRUE(start_battle(app, "ONLYONE.SCN", 0, 0x00320028));
    ASSERT_NE(app.play->game.battle.raw_game_kind, GameKind::Editor);
    if (saved.campaign) {
      app.campaign = campaign;
      app.campaign_battle = true;
    }
    saved.game = play_and_save(app, saved.name);
    saved.fingerprint = app.battle_fingerprint;
    ASSERT_TRUE(saved.game && saved.fingerprint);
    const std::optional<SaveGame> save = read_saved(saved.name);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->game, GameKind::Talvorian);
    EXPECT_EQ(save->campaign.has_value(), saved.campaign);
  }

  const std::vector<LoadPlace> places = {
      {"the start screens", [](AppState&) {}},
      {"a battle", [](AppState& app) { ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0)); }},
  };
  for (const GameKind game : {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret}) {
    for (const LoadPlace& place : places) {
      for (const Saved& saved : saves) {
        SCOPED_TRACE(fmt::format("{} loaded from {} of {}", saved.name, place.where, game_kind_title(game)));
        AppState app = on_the_game(game);
        place.before(app);
        ASSERT_EQ(app.current_game, game);
        expect_loads(app, saved.name, *saved.game, GameKind::Talvorian);
        EXPECT_EQ(app.battle_source, "ONLYONE.SCN");
        EXPECT_EQ(app.battle_fingerprint, saved.fingerprint);
        EXPECT_EQ(app.campaign_battle, saved.campaign);
        EXPECT_EQ(app.campaign.has_value(), saved.campaign);
        if (saved.campaign && app.campaign) {
          EXPECT_EQ(campaign_save_write(*app.campaign), campaign_save_write(campaign));
        }
      }
    }
  }
}

// The fingerprint the test battle records is of the editor's files as they
// stand in the user's folder, their save ids taken as zeros: the map's bytes
// as read, with the editor's prefix, not the map as parsed.
TEST_F(EditorApp, TheTestBattlesFingerprintIsOfTheEditorsFilesAsWritten) {
  AppState app = on_the_first_game();
  app.services->open_scenario_editor(app);
  ASSERT_TRUE(app.editor);
  ready_to_play(*app.editor);
  const std::string stem = editor_save_file_stem(app.editor->save_name);
  click_control(app, PanelAction::SaveAndPlay);
  ASSERT_TRUE(app.play);
  ASSERT_TRUE(app.battle_fingerprint);
  const std::filesystem::path scenarios = root_.path() / "user" / "scenarios";
  // The file's bytes with the 16 at `id` set to zeros.
  const auto with_zero_id = [](const std::filesystem::path& file, std::size_t id) {
    auto bytes = read_regular_file(file, kBattleFileLimit);
    EXPECT_TRUE(bytes) << file;
    if (!bytes || bytes->size() < id + 16) return std::vector<std::uint8_t>{};
    std::fill_n(bytes->begin() + static_cast<std::ptrdiff_t>(id), 16, std::uint8_t{0});
    return std::move(*bytes);
  };
  const std::vector<std::uint8_t> scenario = with_zero_id(scenarios / editor_scenario_file_name(stem), 8);
  const std::vector<std::uint8_t> map = with_zero_id(scenarios / (stem + ".MAP"), 4);
  ASSERT_FALSE(scenario.empty() || map.empty());
  ASSERT_EQ(editor_scenario_id_offset(scenario), 8u) << "the scenario is not the editor's";
  ASSERT_EQ(map_identifier_offset(map), 4u) << "the map has no editor's prefix";
  EXPECT_EQ(app.battle_fingerprint->scenario, XXH3_64bits(scenario.data(), scenario.size()));
  EXPECT_EQ(app.battle_fingerprint->map, XXH3_64bits(map.data(), map.size()));
}

// The GPU is given the battlefields' background tiles with a battle's
// pictures when the battle takes the start screens' place, and none while a
// program screen or the editor is still the picture shown.
TEST_F(EditorApp, ABattleStartGivesTheGpuItsTilesUnlessAScreenStaysShown) {
  struct Case {
    const char* shown;
    std::function<void(AppState&)> show;
    bool tiles;
  };
  const std::vector<Case> cases = {
      {"the start screens", [](AppState& app) { ASSERT_TRUE(app.start_screens); }, true},
      {"a battle", [](AppState& app) { ASSERT_TRUE(start_battle(app, "PARAIT.SCN", 0, 0)); }, true},
      {"a program screen", [](AppState& app) { app.shell_screen = ShellScreen{}; }, false},
      {"the editor", [](AppState& app) { app.services->open_scenario_editor(app); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    AppState app = on_the_game(GameKind::Ilvret);
    c.show(app);
    ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0x00320028));
    ASSERT_EQ(app.level_tiles.size(), 3u);
    EXPECT_EQ(rec_.layers, app.canvases);
    EXPECT_EQ(rec_.tiles, c.tiles ? app.level_tiles : std::vector<TileDescriptor>{});
  }
}

// A save of a game's own battle loaded by Control+L is played in its game
// while the third game is current for the editor: loaded after a save of the
// test battle, or in the test battle itself, it is the first game's battle,
// though the third game holds another battle under the same name; and a
// battle of the third game chosen from the list of all battles loads its
// save in the third game.
TEST_F(EditorApp, AGamesOwnSaveIsPlayedInItsGameAfterTheEditor) {
  const auto first_game_save = [&](const char* name, GameKind game) -> std::optional<Game> {
    AppState app = on_the_first_game();
    EXPECT_TRUE(app.services->switch_game(app, game));
    EXPECT_TRUE(start_battle(app, "PLAY.SCN", 0, 0x00320028));
    return play_and_save(app, name);
  };
  // Control+L, the name typed, Enter.
  const auto control_l = [&](AppState& app, const std::string& name) {
    control(app, "l");
    ASSERT_TRUE(app.open_dialog);
    for (char ch : name) app_window_event(app, window_event::Key{std::string(1, ch), true});
    testing::internal::CaptureStderr();
    app_window_event(app, window_event::Key{NamedKey::Enter, true});
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("load "), std::string::npos) << printed;
  };
  // Another battle under the same name in the third game.
  third_game_other_play_ = true;
  const std::optional<Game> first = first_game_save("First", GameKind::Talvorian);
  ASSERT_TRUE(first);
  const std::optional<Game> third_own = first_game_save("Third", GameKind::Ilvret);
  ASSERT_TRUE(third_own);
  ASSERT_FALSE(*third_own == *first);

  struct Way {
    const char* where;
    std::function<void(AppState&)> before;
  };
  const std::vector<Way> ways = {
      {"after loading a save of the test battle", after_the_test_battles_save},
      {"in the test battle", in_the_test_battle},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.where);
    ASSERT_TRUE(saved_test_battle());
    AppState app = on_the_first_game();
    way.before(app);
    control_l(app, "First");
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.play->game == *first);
    EXPECT_EQ(app.current_game, GameKind::Talvorian);
    EXPECT_EQ(app.data_dir, *services_->imported_data_dir(GameKind::Talvorian));
    EXPECT_FALSE(app.start_screens);
  }

  // A battle of the third game chosen while the first is the settings' game:
  // its save is played where it was.
  AppState app = on_the_first_game();
  ASSERT_TRUE(app.services->switch_game(app, GameKind::Ilvret));
  ASSERT_TRUE(start_battle(app, "PARAIT.SCN", 0, 0));
  control_l(app, "Third");
  ASSERT_TRUE(app.play);
  EXPECT_TRUE(app.play->game == *third_own);
  EXPECT_EQ(app.current_game, GameKind::Ilvret);
}

// Should a joined player's link reach the editor (opening it ends any
// network game), its test battle is refused: the host chooses the battle.
// The editor stays open with its document and says so on its status line;
// the link stays.
TEST_F(EditorApp, AJoinedPlayersTestBattleIsRefused) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  app.net.emplace();  // joined
  ready_to_play(*app.editor);
  click_control(app, PanelAction::SaveAndPlay);
  EXPECT_TRUE(services_->battles.empty());
  EXPECT_FALSE(app.play);
  EXPECT_TRUE(app.net);
  ASSERT_TRUE(app.editor);
  EXPECT_EQ(app.editor->status, kNetHostChoosesTheBattle);
}

TEST_F(EditorApp, LeavingReturnsToTheStart) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  click_control(app, PanelAction::LeaveEditor);
  EXPECT_FALSE(app.editor);
  // Without the game's start screens, the program's own screen shows.
  EXPECT_TRUE(app.shell_screen);
}

// Leaving the editor, and a test battle that cannot start, show the start
// screen of the game chosen in the settings, not of the third game the
// editor made current.
TEST_F(EditorApp, LeavingAndAFailedTestBattleGoBackToTheChosenGame) {
  for (const bool play : {false, true}) {
    SCOPED_TRACE(play ? "test battle" : "leave");
    AppState app = running(true, true);
    services_->start_screens = true;
    services_->refuse_battles = true;
    app.settings.game = GameKind::Talvorian;
    app.services->open_scenario_editor(app);
    ASSERT_TRUE(app.editor);
    EXPECT_EQ(app.current_game, GameKind::Ilvret);
    if (play) {
      ready_to_play(*app.editor);
      testing::internal::CaptureStderr();
      click_control(app, PanelAction::SaveAndPlay);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "editor: refused\n");
      EXPECT_EQ(services_->battles.size(), 1u);
    } else {
      click_control(app, PanelAction::LeaveEditor);
    }
    EXPECT_FALSE(app.editor);
    EXPECT_FALSE(app.play);
    EXPECT_EQ(services_->switches, (std::vector<GameKind>{GameKind::Ilvret, GameKind::Talvorian}));
    EXPECT_EQ(app.current_game, GameKind::Talvorian);
    EXPECT_TRUE(app.start_screens);
    EXPECT_FALSE(app.shell_screen);
  }
}

// Opening the editor ends a network game in every state of its link, the
// host's and the joining player's alike, before anything else: the other
// player sees the connection close (a waiting host's port is free again),
// and standard error and the editor's status line say so. The editor's test
// battle then plays against the computer on this machine alone, and leaving
// says nothing more of the network.
TEST_F(EditorApp, OpeningEndsANetworkGameAndSaysSo) {
  const std::string line = "network: the scenario editor was opened: the network game ends";
  const std::shared_ptr<NetTransport> transport = make_tcp_transport();
  for (const testkit::NetLinkState state : testkit::kNetLinkStates) {
    for (const bool play : {false, true}) {
      SCOPED_TRACE(std::string(testkit::net_link_state_name(state)) + (play ? ", test battle" : ", leave"));
      AppState app = running(true);
      services_->start_screens = true;
      auto peer = testkit::make_net_link(app, *transport, state);
      ASSERT_TRUE(peer) << peer.error();

      testing::internal::CaptureStderr();
      app.services->open_scenario_editor(app);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n");
      ASSERT_TRUE(app.editor);
      EXPECT_FALSE(app.net);
      EXPECT_EQ(app.editor->status, line);
      EXPECT_TRUE(testkit::net_link_seen_ended(*transport, *peer));

      if (play) ready_to_play(*app.editor);
      testing::internal::CaptureStderr();
      click_control(app, play ? PanelAction::SaveAndPlay : PanelAction::LeaveEditor);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_FALSE(app.editor);
      EXPECT_FALSE(app.net);
      if (play) {
        ASSERT_EQ(services_->battles.size(), 1u);
        EXPECT_EQ(services_->battles[0].computer_sides, 0x0100);
        EXPECT_TRUE(app.play);
      } else {
        ASSERT_TRUE(app.start_screens);
        EXPECT_EQ(app.start_screens->status, "");
      }
    }
  }
}

// Should a host's link reach the editor (opening it ends any network game),
// leaving the editor, and a test battle that cannot start, end it: the peer
// sees the connection close (a waiting host's port is free again), and the
// player is told on standard error and on the start screens' status line.
TEST_F(EditorApp, LeavingEndsANetworkGameAndSaysSo) {
  const std::string line = "network: the scenario editor was left: the network game ends";
  const std::shared_ptr<NetTransport> transport = make_tcp_transport();
  for (const bool play : {false, true}) {
    for (const auto state : {testkit::NetLinkState::HostWaiting, testkit::NetLinkState::HostConnected}) {
      SCOPED_TRACE(std::string(play ? "test battle, " : "leave, ") + std::string(testkit::net_link_state_name(state)));
      AppState app = running(true);
      services_->start_screens = true;
      services_->refuse_battles = true;
      app.services->open_scenario_editor(app);
      ASSERT_TRUE(app.editor);
      auto peer = testkit::make_net_link(app, *transport, state);
      ASSERT_TRUE(peer) << peer.error();

      if (play) ready_to_play(*app.editor);
      testing::internal::CaptureStderr();
      click_control(app, play ? PanelAction::SaveAndPlay : PanelAction::LeaveEditor);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), (play ? "editor: refused\n" : "") + line + "\n");
      EXPECT_FALSE(app.editor);
      EXPECT_FALSE(app.net);
      ASSERT_TRUE(app.start_screens);
      EXPECT_EQ(app.start_screens->status, line);
      EXPECT_TRUE(testkit::net_link_seen_ended(*transport, *peer));
    }
  }
}

// An installation whose palette is missing shows the editor in black; the
// game's palette keeps its value, so the start screen shown on leaving has
// its colours.
TEST_F(EditorApp, AMissingPaletteDarkensTheEditorAlone) {
  AppState app = running(true, true, false);
  services_->start_screens = true;
  app.settings.game = GameKind::Ilvret;
  const Palette game = app.palette;
  ASSERT_NE(game.rgb, Palette{}.rgb);
  app.services->open_scenario_editor(app);
  ASSERT_TRUE(app.editor);
  EXPECT_EQ(rec_.palette, Palette{});
  EXPECT_EQ(app.palette, game);

  click_control(app, PanelAction::LeaveEditor);
  EXPECT_FALSE(app.editor);
  EXPECT_EQ(app.current_game, GameKind::Ilvret);
  EXPECT_TRUE(app.start_screens);
  EXPECT_EQ(app.palette, game);
  EXPECT_EQ(rec_.palette, current_palette(app));
}

}  // namespace
}  // namespace tolvaran
