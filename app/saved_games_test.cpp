// Saving and loading through a headless application state on the synthetic
// game folder: the round trip, failed loads, the load and save dialog, the
// preferences dialog and the keys of a dialog's edit fields.
#include "app/saved_games.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include <fmt/format.h>
#include <sys/stat.h>

#include "formats/file_read.h"
#include "formats/file_replace.h"
#include "formats/map.h"
#include "formats/text.h"
#include "campaign/campaign_text.h"
#include "game/command_range.h"
#include "testkit/data_folder_builder.h"
#include "testkit/data_folder_forms.h"
#include "testkit/game_folder_builder.h"
#include "testkit/map_builder.h"
#include "testkit/sparse_file.h"
#include "app/after_command.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/battle_start.h"
#include "app/dialog_keys.h"
#include "app/menu_commands.h"
#include "app/preferences_dialog.h"
#include "app/recording_presenter_test.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/window_events.h"
#include "play/battle_animations.h"
#include "play/unit_orders.h"

namespace tolvaran {
namespace {

using testing_presenter::fake;
using testing_presenter::Recording;

struct VolumeServices : AppServices {
  std::vector<std::array<float, 3>> volumes;
  void sound_set_volumes(float effects, float ambient, float music) override {
    volumes.push_back({effects, ambient, music});
  }
  std::vector<std::uint16_t> penalties;  // of every battle built
  tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                      const BattleRequest& request) override {
    penalties.push_back(request.rules.campaign_penalty);
    return AppServices::load_battle(folders, request);
  }
};

class SavedGamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = [this](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_SAVES") return saves().string();
      return std::nullopt;
    };
    data_ = testkit::write_game_folder(root_.path() / "game");
    auto services = std::make_unique<VolumeServices>();
    services_ = services.get();
    auto started = app_start(StartInputs{{data_.string()}, env_, Clock::time_point{}, std::move(services)});
    ASSERT_TRUE(started) << started.error().message;
    app_ = std::make_unique<AppState>(std::move(*started));
    ASSERT_TRUE(app_resumed(*app_, fake(&rec_)));
  }

  std::filesystem::path saves() const { return user_.path() / "saves"; }

  // A battle with the computer on side 1, with a few orders of the player:
  // each commanded unit clicked and sent to the far end of its reach, then
  // the activation finished; one order undone.
  AppState& battle_with_orders() {
    AppState& app = *app_;
    EXPECT_TRUE(start_battle(app, "PLAY.SCN", 0x0100, 0x00320028));
    play_orders(app);
    // New turns began: the after-command pass wrote the autosave.
    EXPECT_TRUE(std::filesystem::remove(saves() / "Autosave.sav"));
    return app;
  }

  // The application started anew with these arguments after the data folder.
  AppState& restart(const std::vector<std::string>& battle) {
    std::vector<std::string> args = {data_.string()};
    args.insert(args.end(), battle.begin(), battle.end());
    return run(args);
  }

  // The application started anew with these arguments.
  AppState& run(const std::vector<std::string>& args) {
    auto services = std::make_unique<VolumeServices>();
    services_ = services.get();
    auto started = app_start(StartInputs{args, env_, Clock::time_point{}, std::move(services)});
    EXPECT_TRUE(started) << started.error().message;
    if (!started) return *app_;
    app_ = std::make_unique<AppState>(std::move(*started));
    EXPECT_TRUE(app_resumed(*app_, fake(&rec_)));
    return *app_;
  }

  // A map other than the synthetic folder's, that the play scenario can be
  // played on.
  static testkit::ByteVec another_map() {
    testkit::MapBuilder changed;
    changed.name = "Changed";
    changed.size(8, 6);
    changed.terrain.assign(8 * 6, 2);
    return changed.build();
  }

  void play_orders(AppState& app) {
    PlayState& play = *app.play;
    for (int activation = 0; activation < 3 && !play.battle_over; ++activation) {
      for (UnitIndex u : game_commanded_units(play.game)) {
        const Unit& unit = play.game.battle.units[u];
        play_hex_click(play, unit.col, unit.row, 0);
        const std::vector<Hex> reach = play_highlight_hexes(play);
        if (!reach.empty()) play_hex_click(play, reach.back().col, reach.back().row, 0);
      }
      play_end_activation(play, true);
    }
    const auto units = game_commanded_units(play.game);
    if (!units.empty()) {
      const Unit& unit = play.game.battle.units[units.front()];
      play_hex_click(play, unit.col, unit.row, 0);
      const std::vector<Hex> reach = play_highlight_hexes(play);
      if (!reach.empty()) play_hex_click(play, reach.front().col, reach.front().row, 0);
      play_undo(play);
    }
    after_game_change(app);
  }

  // The save dialog by Control+S, answered by Enter.
  void control_s_and_enter() {
    AppState& app = *app_;
    app_window_event(app, window_event::ModifiersChanged{kModControl});
    app_window_event(app, window_event::Key{std::string("s"), true});
    app_window_event(app, window_event::ModifiersChanged{0});
    ASSERT_TRUE(app.open_dialog);
    app_window_event(app, window_event::Key{NamedKey::Enter, true});
  }

  // Saves or loads with what that prints captured and given back, for the
  // message of a check that fails.
  static std::string save_or_load_quietly(AppState& app, bool save, const std::string& name,
                                          std::string_view description) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    save_or_load_game(app, save, name, description);
    std::string printed = testing::internal::GetCapturedStdout();
    return printed + testing::internal::GetCapturedStderr();
  }

  void click(const DialogPointer& pointer) {
    ASSERT_TRUE(app_->open_dialog);
    if (dialog_is<dialog_purpose::LoadSave>(app_->open_dialog->purpose)) {
      load_save_dialog_event(*app_, pointer);
    } else {
      preferences_dialog_event(*app_, pointer);
    }
  }
  static DialogPointer on(std::uint16_t control, std::optional<std::size_t> row = std::nullopt) {
    return DialogPointer{true, control, row, std::nullopt};
  }

  testkit::TempFolder root_, user_;
  EnvLookup env_;
  std::filesystem::path data_;
  VolumeServices* services_ = nullptr;
  Recording rec_;
  std::unique_ptr<AppState> app_;
};

TEST_F(SavedGamesTest, ALoadedSaveIsTheBattleThatWasSaved) {
  AppState& app = battle_with_orders();
  ASSERT_GT(app.play->commands.size(), 3u);
  const Game saved_game = app.play->game;
  const CommandLog saved_log = app.play->commands;
  const std::size_t undo_depth = app.play->undo.size();
  const bool triarii = app.play->game.triarii_rule;

  save_or_load_game(app, true, "  Mine  ", "a battle\nof two lines");
  ASSERT_TRUE(std::filesystem::exists(saves() / "Mine.sav"));
  // The save names the game of the data folder, which was never imported.
  const auto text = read_text_file(saves() / "Mine.sav", kSaveLimit);
  ASSERT_TRUE(text);
  const auto written = save_file_read(*text);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->game, GameKind::Talvorian);
  EXPECT_EQ(app.current_save, (SaveSlot{"Mine", "a battle\nof two lines"}));

  // Another battle, and a Triarii preference that changed meanwhile.
  app.preferences.triarii = triarii ? 0 : 1;
  ASSERT_TRUE(start_battle(app, "PLAY.SCN", 0, 0));
  EXPECT_FALSE(app.current_save);
  save_or_load_game(app, false, "Mine", "");

  ASSERT_TRUE(app.play);
  EXPECT_EQ(app.play->commands, saved_log);
  EXPECT_EQ(app.play->undo.size(), undo_depth);
  EXPECT_TRUE(app.play->game == saved_game);
  EXPECT_EQ(app.computer_sides, 0x0100);
  EXPECT_EQ(app.last_autosaved_turn, app.play->game.activation.turn);
  EXPECT_EQ(app.end_of_battle_announced, app.play->battle_over);
  EXPECT_EQ(app.current_save, (SaveSlot{"Mine", "a battle of two lines"}));
  EXPECT_FALSE(std::filesystem::exists(saves() / "Autosave.sav"));  // loading does not autosave at once
}

// A battle started from a path, on the command line as a shell's completion
// gives it or by a trusted caller such as the editor's test battle, is saved
// naming the file it was read from, wherever the search found it: the folder
// it was found in as that folder was given, links kept, made absolute and
// normal; the file as the system resolves it where that text names another
// place. So it loads back whatever the working folder, in the same run and
// in a new one, also once the folder it was started from is gone or the
// player's link leads to where the games were moved, and a save of the
// loaded battle loads too. Start and load read the same map.
TEST_F(SavedGamesTest, ABattleStartedFromAPathLoadsBack) {
  const std::filesystem::path root = root_.path();
  const std::filesystem::path elsewhere = root / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // A scenario only that folder holds.
  std::filesystem::copy_file(data_ / "PARAIT.SCN", elsewhere / "OTHER.SCN");
  std::filesystem::copy_file(data_ / "PARAIT.MAP", elsewhere / "PARAIT.MAP");
  // A folder without the battle file.
  std::filesystem::create_directories(root / "lacking");
  // Links to the data folder, whose ".." is the game folder: beside one
  // nothing is at the place "LINK/../DATA" names as text, beside the other
  // another battle is.
  const std::filesystem::path beside_nothing = root / "beside_nothing";
  const std::filesystem::path beside_other = root / "beside_other";
  for (const auto& folder : {beside_nothing, beside_other}) {
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(data_, folder / "LINK");
  }
  std::filesystem::create_directories(beside_other / "DATA");
  std::filesystem::copy_file(data_ / "PARAIT.SCN", beside_other / "DATA" / "PLAY.SCN");
  std::filesystem::copy_file(data_ / "PARAIT.MAP", beside_other / "DATA" / "PARAIT.MAP");
  // The player's link to games kept on a disk, pointed at another disk once
  // the games moved there: the battle behind it is the other one.
  const std::filesystem::path games = root / "games";
  std::filesystem::create_directories(root / "disk1" / "DATA");
  std::filesystem::copy_file(data_ / "PARAIT.SCN", root / "disk1" / "DATA" / "PLAY.SCN");
  std::filesystem::copy_file(data_ / "PARAIT.MAP", root / "disk1" / "DATA" / "PARAIT.MAP");
  std::filesystem::create_directory_symlink("disk1", games);
  const auto move_the_games = [&] {
    const bool on_first = std::filesystem::read_symlink(games) == "disk1";
    const char* from = on_first ? "disk1" : "disk2";
    const char* to = on_first ? "disk2" : "disk1";
    std::filesystem::rename(root / from, root / to);
    std::filesystem::remove(games);
    std::filesystem::create_directory_symlink(to, games);
  };
  // A folder with a map of the scenario's name that differs from the data
  // folder's, but not the scenario.
  const std::filesystem::path mod = root / "mod";
  std::filesystem::create_directories(mod);
  testkit::DataFolderBuilder mod_files;
  mod_files.file("TEST.MAP", another_map());
  mod_files.write_to(mod);
  const std::filesystem::path gone = root / "gone";
  const std::filesystem::path second_run = root / "second_run";
  std::filesystem::create_directories(second_run);
  struct Case {
    const char* way;
    std::filesystem::path start_in;  // the working folder at the start
    std::string file;
    bool command_line;
    std::filesystem::path load_in;  // and while loading
    bool start_folder_removed;
    std::filesystem::path saved;  // the path the saves name
    std::function<void()> after_each_save = [] {};
  };
  const std::filesystem::path play = data_ / "PLAY.SCN";
  const std::filesystem::path other = elsewhere / "OTHER.SCN";
  const std::vector<Case> cases = {
      {"the command line, a relative path", root, "game/DATA/PLAY.SCN", true, root, false, play},
      {"the command line, a relative path, loaded from elsewhere", root, "game/DATA/PLAY.SCN", true,
       elsewhere, false, play},
      {"the command line, an absolute path", root, play.string(), true, elsewhere, false, play},
      {"the command line, another folder", root, other.string(), true, root, false, other},
      {"the command line, up from a folder that is then removed", gone, "../elsewhere/OTHER.SCN", true, root,
       true, other},
      {"the command line, a folder that lacks the file", root, "lacking/PLAY.SCN", true, elsewhere, false,
       play},
      {"the command line, a folder that does not exist", root, "nowhere/PLAY.SCN", true, elsewhere, false,
       play},
      {"the command line, ./ from a folder without the file", elsewhere, "./PLAY.SCN", true, root, false,
       play},
      {"the command line, up from a link, nothing at the place its text names", beside_nothing,
       "LINK/../DATA/PLAY.SCN", true, root, false, play},
      {"the command line, up from a link, another battle at the place its text names", beside_other,
       "LINK/../DATA/PLAY.SCN", true, beside_other, false, play},
      {"the command line, through the player's link, retargeted after each save", root, "games/DATA/PLAY.SCN",
       true, elsewhere, false, games / "DATA" / "PLAY.SCN", move_the_games},
      {"the command line, a folder with another map but not the scenario", root, "mod/PLAY.SCN", true,
       elsewhere, false, play},
      {"a trusted caller", root, other.string(), false, data_, false, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    std::filesystem::create_directories(c.start_in);
    AppState* app = app_.get();
    {
      const testkit::WorkingFolder here(c.start_in);
      if (c.command_line) {
        app = &restart({c.file, "ai"});
        ASSERT_TRUE(app->play);
      } else {
        ASSERT_TRUE(start_battle(*app, c.file, 0x0100, 0x00320028, true));
      }
    }
    play_orders(*app);
    const Game saved_game = app->play->game;
    if (c.start_folder_removed) {
      ASSERT_TRUE(std::filesystem::remove(c.start_in));
    }
    {
      const testkit::WorkingFolder here(c.load_in);
      for (const char* name : {"Mine", "Again"}) {
        std::string printed = save_or_load_quietly(*app, true, name, "from a path");
        ASSERT_EQ(app->play->status, fmt::format("saved {}.sav", name)) << printed;
        const auto text = read_text_file(saves() / fmt::format("{}.sav", name), kSaveLimit);
        ASSERT_TRUE(text);
        const auto save = save_file_read(*text);
        ASSERT_TRUE(save) << save.error();
        EXPECT_EQ(save->scenario, c.saved.string());
        c.after_each_save();
        // Another battle, then the save: the saved battle again.
        ASSERT_TRUE(start_battle(*app, "PARAIT.SCN", 0, 0));
        printed = save_or_load_quietly(*app, false, name, "");
        ASSERT_TRUE(app->play) << printed;
        EXPECT_EQ(app->play->status.find("load "), std::string::npos) << app->play->status;
        EXPECT_TRUE(app->play->game == saved_game) << name << "\n" << printed;
        EXPECT_EQ(app->computer_sides, 0x0100);
      }
    }
    // A new run of the program from another folder loads it too.
    const testkit::WorkingFolder here(second_run);
    app = &restart({});
    const std::string printed = save_or_load_quietly(*app, false, "Again", "");
    ASSERT_TRUE(app->play) << printed;
    EXPECT_TRUE(app->play->game == saved_game) << printed;
  }
}

// A save whose scenario names a folder loads that file and no other: when it
// is gone, its folder is, or the path is relative and names nothing from the
// working folder, the load is refused naming it, and the battle goes on;
// never a battle of the same name from the battle folders.
TEST_F(SavedGamesTest, ASaveLoadsTheFileItNamesAndNoOther) {
  const std::filesystem::path other = root_.path() / "OTHER";
  std::filesystem::create_directories(other);
  // Another battle under the data folder's name.
  std::filesystem::copy_file(data_ / "PARAIT.SCN", other / "PLAY.SCN");
  AppState& app = restart({(other / "PLAY.SCN").string(), "ai"});
  ASSERT_TRUE(app.play);
  play_orders(app);
  std::string printed = save_or_load_quietly(app, true, "Other", "");
  ASSERT_EQ(app.play->status, "saved Other.sav") << printed;
  ASSERT_TRUE(std::filesystem::remove(other / "PLAY.SCN"));

  struct Case {
    const char* what;
    std::string scenario;  // none: the save made above
    std::string missing;   // the file the refusal names
  };
  const std::vector<Case> cases = {
      {"the file was deleted", "", (other / "PLAY.SCN").string()},
      {"a folder that does not exist", (root_.path() / "missing" / "PLAY.SCN").string(),
       (root_.path() / "missing" / "PLAY.SCN").string()},
      {"a relative path naming nothing", "../PLAY.SCN", "../PLAY.SCN"},
  };
  const testkit::WorkingFolder here(data_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "Other";
    if (!c.scenario.empty()) {
      SaveGame save;
      save.scenario = c.scenario;
      save.computer = 0x0100;
      name = "Named";
      ASSERT_TRUE(save_file_write(saves(), name, save));
    }
    const Game before = app.play->game;
    const CommandLog log = app.play->commands;
    const std::string source = app.battle_source;
    printed = save_or_load_quietly(app, false, name, "");
    const std::string error =
        fmt::format("load {}: {} not found", (saves() / (name + ".sav")).string(), c.missing);
    EXPECT_NE(printed.find(error), std::string::npos) << printed;
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.play->game == before);
    EXPECT_EQ(app.play->commands, log);
    EXPECT_EQ(app.battle_source, source);
  }
}

// A save names its scenario by a path that is read only as a regular file:
// one received from someone else cannot make the program read a device, a
// pipe or a folder, and the battle goes on.
TEST_F(SavedGamesTest, ASavedPathIsReadOnlyAsARegularFile) {
  AppState& app = battle_with_orders();
  const std::filesystem::path pipe = root_.path() / "PIPE.SCN";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directories(root_.path() / "FOLDER.SCN");
  const Game before = app.play->game;
  for (const std::string& scenario : {pipe.string(), (root_.path() / "FOLDER.SCN").string(),
                                     std::string("/dev/zero"), std::string("/dev/null")}) {
    SCOPED_TRACE(scenario);
    SaveGame save;
    save.scenario = scenario;
    ASSERT_TRUE(save_file_write(saves(), "Strange", save));
    testing::internal::CaptureStderr();
    save_or_load_game(app, false, "Strange", "");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("not found"), std::string::npos) << printed;
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.play->game == before);
  }
}

// A save received from someone else may name any file as its scenario: one
// of 200 GiB (taking no room on disk) is refused at once by its size, as a
// scenario or as a map, the status line names the file and the limit, and
// the running battle goes on unchanged. A huge save is refused the same way.
TEST_F(SavedGamesTest, ASaveNamingAHugeFileIsRefusedAtOnce) {
  AppState& app = battle_with_orders();
  save_or_load_game(app, true, "Mine", "mine");
  const auto text = read_text_file(saves() / "Mine.sav", kSaveLimit);
  ASSERT_TRUE(text);
  const std::string::size_type line = text->find("\nscenario ");
  ASSERT_NE(line, std::string::npos);
  const std::string::size_type end = text->find('\n', line + 1);
  const Game before = app.play->game;
  const CommandLog log = app.play->commands;
  const std::string big = " is larger than 16 MiB, the most a battle file may be";
  for (const char* name : {"BIG.SCN", "BIG.MAP"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path huge = root_.path() / name;
    testkit::write_sparse_file(huge);
    std::string edited = *text;
    edited.replace(line + 1, end - line - 1, "scenario " + huge.string());
    ASSERT_TRUE(write_file_replacing(saves() / "Edited.sav", edited));
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    save_or_load_game(app, false, "Edited", "");
    const auto took = std::chrono::steady_clock::now() - start;
    testing::internal::GetCapturedStderr();
    EXPECT_LT(took, std::chrono::seconds(30));
    ASSERT_TRUE(app.play);
    EXPECT_EQ(app.play->status, "load " + (saves() / "Edited.sav").string() + ": " + huge.string() + big);
    EXPECT_TRUE(app.play->game == before);
    EXPECT_EQ(app.play->commands, log);
    EXPECT_EQ(app.current_save, (SaveSlot{"Mine", "mine"}));
  }
  testkit::write_sparse_file(saves() / "Huge.sav");
  testing::internal::CaptureStderr();
  save_or_load_game(app, false, "Huge", "");
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(app.play);
  EXPECT_EQ(app.play->status, "load " + (saves() / "Huge.sav").string() +
                                  ": Huge.sav is larger than 16 MiB, the most a saved game may be");
  EXPECT_TRUE(app.play->game == before);
  // The saves list passes over it.
  open_load_save_dialog(app, false);
  ASSERT_TRUE(app.open_dialog);
  for (const std::string& item : app.open_dialog->list_items) EXPECT_FALSE(item.starts_with("Huge")) << item;
}

// Saves are UTF-8 text. A battle whose file name is not (a Latin-1 name) is
// not saved, on every way a save is made: the status line says why, nothing
// is written and the battle goes on.
TEST_F(SavedGamesTest, ABattleFileNameThatIsNotUtf8IsNotSaved) {
  const std::filesystem::path elsewhere = root_.path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  const std::filesystem::path latin = elsewhere / "PL\xC9Y.SCN";
  std::filesystem::copy_file(data_ / "PLAY.SCN", latin);
  AppState& app = restart({latin.string(), "ai"});
  ASSERT_TRUE(app.play);
  struct Way {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Way> ways = {
      {"Control+S and Enter",
       [&] { control_s_and_enter(); }},
      {"the dialog's OK button",
       [&] {
         open_load_save_dialog(app, true);
         click(on(kLoadSaveOk));
       }},
      {"the menu's save", [&] { menu_save_game(app); click(on(kLoadSaveOk)); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    app.play->status.clear();
    const CommandLog log = app.play->commands;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    way.act();
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.play->status.starts_with("save: the scenario path ")) << app.play->status;
    EXPECT_TRUE(app.play->status.ends_with("is not UTF-8 text")) << app.play->status;
    EXPECT_TRUE(is_valid_utf8(app.play->status));
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_FALSE(app.current_save);
    EXPECT_FALSE(app.open_dialog);
    EXPECT_EQ(app.play->commands, log);
    ASSERT_FALSE(rec_.titles.empty());
    EXPECT_TRUE(rec_.titles.back().ends_with(" | " + app.play->status)) << rec_.titles.back();
  }
  // The autosave the after-command pass writes at each new turn.
  testing::internal::CaptureStderr();
  write_autosave(app);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("autosave: the scenario path "), std::string::npos) << printed;
  EXPECT_TRUE(save_list_dir(saves()).empty());
  EXPECT_FALSE(std::filesystem::exists(saves() / "Autosave.sav"));
  EXPECT_FALSE(std::filesystem::exists(saves() / "Save1.sav"));
}

// A battle whose save would be over the size limit, which would never be
// listed nor loaded (its orders repeated to millions here), is not saved,
// neither from the save dialog nor as the autosave: the status line or the
// error output names the limit, and the older files of those names stay.
TEST_F(SavedGamesTest, ASaveOverTheSizeLimitKeepsTheOlderFiles) {
  AppState& app = battle_with_orders();
  testing::internal::CaptureStdout();
  save_or_load_game(app, true, "Mine", "mine");
  write_autosave(app);
  testing::internal::GetCapturedStdout();
  const std::string mine = read_text_file(saves() / "Mine.sav", kSaveLimit).value_or("");
  const std::string autosave = read_text_file(saves() / "Autosave.sav", kSaveLimit).value_or("");
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(autosave.empty());

  const CommandLog orders = app.play->commands;
  std::uint64_t order_bytes = 0;
  for (const Command& command : orders) order_bytes += command_to_text(command).size() + 1;
  ASSERT_GT(order_bytes, 0u);
  CommandLog& log = app.play->commands;
  while (log.size() / orders.size() * order_bytes <= kSaveLimit.bytes) {
    log.insert(log.end(), orders.begin(), orders.end());
  }

  const std::string too_large = "this battle's save is larger than 16 MiB, the most a saved game may be";
  open_load_save_dialog(app, true);
  ASSERT_TRUE(app.open_dialog);
  app.open_dialog->texts[kLoadSaveName] = "Mine";
  app.play->status.clear();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  click(on(kLoadSaveOk));
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(out.empty()) << out;
  EXPECT_EQ(app.play->status, "save: " + too_large);
  EXPECT_FALSE(app.open_dialog);
  EXPECT_EQ(app.current_save, (SaveSlot{"Mine", "mine"}));

  testing::internal::CaptureStderr();
  write_autosave(app);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "autosave: " + too_large + "\n");

  EXPECT_EQ(read_text_file(saves() / "Mine.sav", kSaveLimit).value_or(""), mine);
  EXPECT_EQ(read_text_file(saves() / "Autosave.sav", kSaveLimit).value_or(""), autosave);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(saves())) {
    files.push_back(entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Autosave.sav", "Mine.sav"}));
}

TEST_F(SavedGamesTest, AFailedLoadChangesNothing) {
  AppState& app = battle_with_orders();
  std::filesystem::create_directories(saves());
  write_file_replacing(saves() / "text.sav", "hello\n");
  SaveGame gone;
  gone.scenario = "GONE.SCN";
  ASSERT_TRUE(save_file_write(saves(), "gone", gone));
  // The running battle's own scenario, with a fingerprint of other bytes.
  SaveGame other = *build_save_record(app, "other files");
  ASSERT_TRUE(other.fingerprint);
  other.fingerprint->map ^= 1;
  ASSERT_TRUE(save_file_write(saves(), "other", other));
  std::string twice = *save_file_text(other);
  const std::size_t line = twice.find("fingerprint ");
  twice.insert(line, twice.substr(line, twice.find('\n', line) + 1 - line));
  write_file_replacing(saves() / "twice.sav", twice);

  app.campaign = campaign_state_new(7);
  RuleOptions peer;
  peer.pursuit = true;
  app.pending_peer_options = peer;
  app.pending_deployment = true;
  const Game before = app.play->game;
  const std::size_t log = app.play->commands.size();
  struct Case {
    std::string name;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"text",
            "load " + (saves() / "text.sav").string() + ": not an tolvaran save (or another version)"},
           {"missing", "load " + (saves() / "missing.sav").string() + ": "},
           {"gone", "load " + (saves() / "gone.sav").string() + ": GONE.SCN not found"},
           {"other", "load " + (saves() / "other.sav").string() + ": " + (data_ / "TEST.MAP").string() +
                         " is not the file this game was saved with"},
           {"twice", "load " + (saves() / "twice.sav").string() + ": bad fingerprint \"fingerprint "},
           {"../gone", "load: not a plain file name: \"../gone\""},
       }) {
    app.open_dialog = OpenDialog{};
    testing::internal::CaptureStderr();
    save_or_load_game(app, false, c.name, "");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(printed.starts_with(c.error)) << printed;
    EXPECT_FALSE(app.open_dialog) << c.name;
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.play->game == before) << c.name;
    EXPECT_EQ(app.play->commands.size(), log) << c.name;
    EXPECT_TRUE(app.campaign.has_value()) << c.name;
    EXPECT_EQ(app.pending_peer_options, peer) << c.name;
    EXPECT_EQ(app.pending_deployment, true) << c.name;
    EXPECT_FALSE(app.pending_save_options) << c.name;
  }
  EXPECT_EQ(app.play->status.substr(app.play->status.find("load")), "load: not a plain file name: \"../gone\"");
}

TEST_F(SavedGamesTest, SavingRefusesFolderNamesAndKeepsTheBattleWithoutOne) {
  AppState& app = battle_with_orders();
  for (const char* name : {"../escape", "a/b", "C:x"}) {
    open_load_save_dialog(app, true);
    save_or_load_game(app, true, name, "d");
    EXPECT_FALSE(app.open_dialog) << name;
    EXPECT_NE(app.play->status.find("save: not a plain file name"), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(user_.path() / "escape.sav"));
  EXPECT_FALSE(app.current_save);

  app.play.reset();
  open_load_save_dialog(app, true);
  EXPECT_FALSE(app.open_dialog);  // no battle, no save dialog
}

TEST_F(SavedGamesTest, TheLoadAndSaveDialog) {
  AppState& app = battle_with_orders();
  open_load_save_dialog(app, true);
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->resource, "LOADSAVEDLG");
  EXPECT_EQ(app.open_dialog->texts.at(0), "Save Game");
  EXPECT_EQ(app.open_dialog->texts.at(10), default_save_description(app));
  EXPECT_EQ(app.open_dialog->texts.at(12), "Save1");
  EXPECT_EQ(app.open_dialog->focused_edit, 10);

  // A name of spaces does nothing, and the dialog stays.
  app.open_dialog->texts[12] = "   ";
  click(on(1));
  ASSERT_TRUE(app.open_dialog);
  EXPECT_TRUE(save_list_dir(saves()).empty());

  app.open_dialog->texts[12] = "Save1";
  click(on(1));
  EXPECT_FALSE(app.open_dialog);
  ASSERT_TRUE(save_file_write(saves(), "Other", *build_save_record(app, "other")));
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(saves() / "Save1.sav", old);
  // Saving again as Save1 overwrites it, and it comes to the top.
  open_load_save_dialog(app, true);
  click(on(1));
  open_load_save_dialog(app, false);
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->focused_edit, 12);
  EXPECT_EQ(app.open_dialog->texts.at(0), "Load Game");
  ASSERT_EQ(app.open_dialog->list_items.size(), 2u);
  EXPECT_EQ(app.open_dialog->list_items[0], "Save1.sav  " + default_save_description(app));
  EXPECT_EQ(app.open_dialog->list_items[1], "Other.sav  other");

  // A row click fills the fields; a click outside the rows or on no control
  // changes nothing.
  click(on(11, 1));
  click(on(11, 7));
  click(DialogPointer{true, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->list_selection, 1u);
  EXPECT_EQ(app.open_dialog->texts.at(10), "other");
  EXPECT_EQ(app.open_dialog->texts.at(12), "Other");
  click(on(12));
  EXPECT_EQ(app.open_dialog->focused_edit, 12);

  // Delete removes the selected save and lists the folder anew.
  click(on(13));
  ASSERT_TRUE(app.open_dialog);
  EXPECT_FALSE(std::filesystem::exists(saves() / "Other.sav"));
  EXPECT_EQ(app.open_dialog->list_items.size(), 1u);
  EXPECT_FALSE(app.open_dialog->list_selection);

  // In save mode a second click on a row only fills the fields; in load
  // mode it loads at once.
  app.open_dialog.reset();
  open_load_save_dialog(app, true);
  click(on(11, 0));
  click(on(11, 0));
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->texts.at(12), "Save1");
  app.open_dialog.reset();
  open_load_save_dialog(app, false);
  click(on(11, 0));
  ASSERT_TRUE(app.open_dialog);
  app.play->commands.clear();
  click(on(11, 0));
  EXPECT_FALSE(app.open_dialog);
  EXPECT_FALSE(app.play->commands.empty());  // the battle was loaded
  ASSERT_TRUE(app.current_save);
  EXPECT_EQ(app.current_save->name, "Save1.sav");

  // Cancel and a click outside close it.
  for (const DialogPointer& pointer : {on(2), DialogPointer{}}) {
    open_load_save_dialog(app, false);
    click(pointer);
    EXPECT_FALSE(app.open_dialog);
  }
}

TEST_F(SavedGamesTest, MenuSaveSavesAgainUnderTheRememberedName) {
  AppState& app = battle_with_orders();
  menu_save_game(app);
  ASSERT_TRUE(app.open_dialog);  // nothing remembered yet: the dialog
  app.open_dialog->texts[12] = "Kept";
  click(on(1));
  std::filesystem::remove(saves() / "Kept.sav");
  menu_save_game(app);
  EXPECT_FALSE(app.open_dialog);
  EXPECT_TRUE(std::filesystem::exists(saves() / "Kept.sav"));
}

// A status line set outside the after-command pass shows in the window
// title at once, as in the status bar: a save by Control+S and Enter, a
// refused name, a failed load, and the menu's backward movement.
TEST_F(SavedGamesTest, TheTitleShowsTheNewStatusLineAtOnce) {
  AppState& app = battle_with_orders();
  app.play->game.battle.rule_options.backward = true;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string status_part;
  };
  const std::vector<Step> steps = {
      {"Control+S and Enter",
       [&] { control_s_and_enter(); },
       "saved Save1.sav"},
      {"a refused name", [&] { save_or_load_game(app, true, "a/b", "d"); }, "save: "},
      {"a save that is not there", [&] { save_or_load_game(app, false, "Missing", ""); }, "load "},
      {"backward movement", [&] { run_menu_command(app, 246); }, "backward movement"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::string before = app.play->status;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    step.act();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app.play);
    EXPECT_NE(app.play->status.find(step.status_part), std::string::npos) << app.play->status;
    EXPECT_NE(app.play->status, before);
    ASSERT_FALSE(rec_.titles.empty());
    EXPECT_EQ(rec_.titles.back(), window_title(app));
    EXPECT_TRUE(rec_.titles.back().ends_with(" | " + app.play->status)) << rec_.titles.back();
  }
}

TEST_F(SavedGamesTest, KeysOfAnEditField) {
  AppState& app = battle_with_orders();
  EXPECT_FALSE(dialog_key_event(app, std::nullopt, "x"));  // no dialog: not taken
  open_load_save_dialog(app, true);
  OpenDialog& dialog = *app.open_dialog;
  dialog.texts.erase(10);
  dialog.texts.erase(12);

  struct Step {
    std::optional<NamedKey> named;
    std::optional<std::string_view> text;
    std::uint16_t focus;
    std::string description, name;
  };
  const std::vector<Step> steps = {
      {std::nullopt, std::nullopt, 10, "", ""},      // a key without text: taken, nothing typed
      {std::nullopt, "a/b.c", 10, "a/b.c", ""},      // every character in the description
      {NamedKey::Backspace, std::nullopt, 10, "a/b.", ""},
      {NamedKey::Space, std::nullopt, 10, "a/b. ", ""},
      {NamedKey::ArrowLeft, std::nullopt, 10, "a/b. ", ""},
      {std::nullopt, "\xC3\xA9\t\x7F", 10, "a/b. \xC3\xA9", ""},  // control characters are skipped
      {NamedKey::Backspace, std::nullopt, 10, "a/b. ", ""},  // the whole character
      {NamedKey::Tab, std::nullopt, 12, "a/b. ", ""},
      {NamedKey::Backspace, std::nullopt, 12, "a/b. ", ""},  // no text yet: nothing
      {std::nullopt, "a/b.c", 12, "a/b. ", "abc"},           // the name takes file-name characters only
      {std::nullopt, "-_ 9\xC3\xA9Z", 12, "a/b. ", "abc-_ 9Z"},
      {NamedKey::Tab, std::nullopt, 10, "a/b. ", "abc-_ 9Z"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    EXPECT_TRUE(dialog_key_event(app, s.named, s.text)) << i;
    ASSERT_TRUE(app.open_dialog) << i;
    EXPECT_EQ(app.open_dialog->focused_edit, s.focus) << i;
    auto text = [&](std::uint16_t id) {
      const auto it = app.open_dialog->texts.find(id);
      return it == app.open_dialog->texts.end() ? std::string() : it->second;
    };
    EXPECT_EQ(text(10), s.description) << i;
    EXPECT_EQ(text(12), s.name) << i;
  }

  // Through the window's key events: arrows neither scroll nor type, Escape
  // closes the dialog and does not end the program.
  const ViewCentre centre = app.view_centre;
  EXPECT_EQ(app_window_event(app, window_event::Key{NamedKey::ArrowRight, true}), LoopControl::Continue);
  EXPECT_EQ(app.view_centre, centre);
  EXPECT_EQ(app_window_event(app, window_event::Key{NamedKey::Escape, true}), LoopControl::Continue);
  EXPECT_FALSE(app.open_dialog);

  // Enter confirms: the save is written under the typed name.
  open_load_save_dialog(app, true);
  app.open_dialog->texts[12] = "";
  app.open_dialog->focused_edit = 12;
  dialog_key_event(app, std::nullopt, "Typed");
  dialog_key_event(app, NamedKey::Enter, std::nullopt);
  EXPECT_FALSE(app.open_dialog);
  EXPECT_TRUE(std::filesystem::exists(saves() / "Typed.sav"));

  // A dialog without a template in the executable keeps its focus on Tab.
  app.open_dialog = OpenDialog{};
  app.open_dialog->resource = "NOSUCHDLG";
  app.open_dialog->focused_edit = 5;
  dialog_key_event(app, NamedKey::Tab, std::nullopt);
  EXPECT_EQ(app.open_dialog->focused_edit, 5);
  dialog_key_event(app, NamedKey::Enter, std::nullopt);
  EXPECT_FALSE(app.open_dialog);

  // While the intro plays, a key only ends it; Escape does not end the program.
  app.intro_playing = true;
  app.video = VideoPlayer{};
  EXPECT_EQ(app_window_event(app, window_event::Key{NamedKey::Escape, true}), LoopControl::Continue);
  EXPECT_FALSE(app.intro_playing);
  EXPECT_FALSE(app.video);
}

TEST_F(SavedGamesTest, ThePreferencesDialog) {
  AppState& app = battle_with_orders();
  const bool triarii = app.play->game.triarii_rule;
  auto open = [&] {
    app.open_dialog = open_preferences_dialog(app.preferences, GameKind::Talvorian);
    app.open_dialog->purpose = dialog_purpose::Preferences{};
  };
  auto ticked = [&](std::uint16_t id) {
    const auto& t = app.open_dialog->ticked;
    return std::find(t.begin(), t.end(), id) != t.end();
  };

  // Volumes only: applied and saved, nothing re-rendered.
  open();
  click(DialogPointer{true, std::nullopt, std::nullopt, std::pair<std::size_t, std::uint16_t>{1, 2500}});
  EXPECT_TRUE(app.slider_drag_active);
  EXPECT_EQ(app.slider_index, 1u);
  click(on(104));  // sounds off
  EXPECT_FALSE(ticked(104));
  click(on(21));  // the Triarii rule, for the next battle
  app.rerender = {};
  click(on(1));
  EXPECT_FALSE(app.open_dialog);
  EXPECT_EQ(app.preferences.music_volume, 2500);
  EXPECT_EQ(app.preferences.sounds, 0);
  EXPECT_EQ(app.rerender, (std::array<bool, 3>{}));
  ASSERT_FALSE(services_->volumes.empty());
  EXPECT_EQ(services_->volumes.back(), (std::array<float, 3>{0.0f, 0.5f, 0.25f}));
  EXPECT_EQ(preferences_load(preferences_path(app.env)), app.preferences);
  EXPECT_EQ(app.play->game.triarii_rule, triarii);  // the running battle keeps its rules

  // The radio pair: sparse trees on re-renders every level.
  open();
  click(on(255));
  click(on(254));
  click(on(255));
  EXPECT_TRUE(ticked(255));
  EXPECT_FALSE(ticked(254));
  click(on(2));  // cancel keeps the preferences
  EXPECT_EQ(app.preferences.sparse_trees, 0);
  open();
  click(on(255));
  click(on(1));
  EXPECT_EQ(app.preferences.sparse_trees, 1);
  for (const Battlefield& level : app.battlefields) EXPECT_EQ(level.sparse_trees, 1);
  EXPECT_TRUE(app.rerender[0] && app.rerender[2]);

  // Help opens the help contents; the dialog stays open and keeps what was
  // ticked.
  open();
  click(on(104));
  const std::vector<std::uint16_t> ticks = app.open_dialog->ticked;
  click(on(9));
  ASSERT_TRUE(app.help_reader);
  EXPECT_EQ(app.help_reader->title, "Synthetic Help");
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->ticked, ticks);
}

// A save made while a campaign runs carries its text; loading it brings the
// campaign back as it stood, and a third-game campaign's penalty reaches the
// battle's rules. A save without one leaves no campaign behind. The battle
// is played in its campaign's game: in another game's folder, with that
// game not imported, the load is refused and the battle goes on.
TEST_F(SavedGamesTest, TheCampaignTravelsWithTheSave) {
  const std::filesystem::path first_game = data_;
  testkit::GameFolderSpec third;
  third.game = GameKind::Ilvret;
  data_ = testkit::write_game_folder(root_.path() / "third", third);
  restart({});
  AppState& app = battle_with_orders();
  CampaignState campaign = campaign_state_new_ilvret(11);
  campaign.penalty = 3;
  app.campaign = campaign;
  app.campaign_battle = true;  // the battle is the campaign's own
  save_or_load_game(app, true, "Campaign", "");
  app.campaign.reset();
  save_or_load_game(app, true, "Plain", "");
  std::ifstream in(saves() / "Campaign.sav", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\ncampaign "), std::string::npos);

  app.campaign = campaign_state_new(5);
  save_or_load_game(app, false, "Campaign", "");
  ASSERT_TRUE(app.campaign);
  EXPECT_TRUE(app.campaign_battle);  // the loaded battle feeds its campaign
  EXPECT_EQ(campaign_save_write(*app.campaign), campaign_save_write(campaign));
  EXPECT_EQ(services_->penalties.back(), 3);  // the battle was built with it
  EXPECT_EQ(app.pending_campaign_penalty, 0);

  save_or_load_game(app, false, "Plain", "");
  EXPECT_FALSE(app.campaign);

  data_ = first_game;
  AppState& first = restart({});
  ASSERT_TRUE(start_battle(first, "PLAY.SCN", 0x0100, 0x00320028));
  play_orders(first);
  const Game before = first.play->game;
  const std::string printed = save_or_load_quietly(first, false, "Campaign", "");
  EXPECT_NE(printed.find(fmt::format("load {}: The Vandrelle of Ilvret must be imported to play this battle",
                                     (saves() / "Campaign.sav").string())),
            std::string::npos)
      << printed;
  ASSERT_TRUE(first.play);
  EXPECT_TRUE(first.play->game == before);
  EXPECT_FALSE(first.campaign);
  EXPECT_EQ(first.data_dir, first_game);
}

// A save records the fingerprint of the scenario and map its battle started
// from. When the files a load finds differ from them, whatever the way they
// came to differ, the load is refused, naming the file that differs as
// found, and nothing changes: in the same run, and in a new run from
// another folder. Equal bytes found anywhere load: a link retargeted to the
// games moved, to a copy, and back. A save without the line loads as saves
// always did.
TEST_F(SavedGamesTest, ALoadWhoseFilesChangedIsRefused) {
  const std::filesystem::path root = root_.path() / "fingerprints";
  const std::filesystem::path user_scenarios = user_.path() / "scenarios";
  // One byte of the file's text changed, the file still read as before.
  const auto change_text = [](const std::filesystem::path& file, std::string_view from, std::string_view to) {
    auto bytes = read_regular_file(file, kBattleFileLimit);
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    ASSERT_TRUE(write_file_replacing(file, text));
  };
  const auto copy_folder = [](const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  };
  const auto retarget = [](const std::filesystem::path& link, const std::filesystem::path& to) {
    std::filesystem::remove(link);
    std::filesystem::create_directory_symlink(to, link);
  };
  const auto drop_line = [this](const std::string& prefix) {
    const std::filesystem::path path = saves() / "Mine.sav";
    auto text = read_text_file(path, kSaveLimit);
    ASSERT_TRUE(text);
    const std::size_t at = text->find("\n" + prefix);
    ASSERT_NE(at, std::string::npos) << prefix;
    text->erase(at + 1, text->find('\n', at + 1) - at);
    ASSERT_TRUE(write_file_replacing(path, *text));
  };

  struct Case {
    const char* way;
    // Lays out the case's folders under `at`; gives the arguments of the
    // run that starts the battle (a data folder, optionally a battle file).
    std::function<std::vector<std::string>(const std::filesystem::path& at)> lay_out;
    std::string file;  // a battle started by name from the start screens; else the command line's
    std::function<void(const std::filesystem::path& at)> after_save;
    std::string refused;  // the file named, relative to `at`; empty: the saved battle loads
    std::string error = "is not the file this game was saved with";
    bool same_files = true;  // a battle that loads is the one saved
  };
  const auto a_game = [&](const std::filesystem::path& at) {
    copy_folder(data_, at / "DATA");
    return std::vector<std::string>{(at / "DATA").string()};
  };
  // The player's link to games kept on a disk; disk2 holds another battle of
  // the same name.
  const auto linked_disks = [&](const std::filesystem::path& at) {
    copy_folder(data_, at / "disk1" / "g" / "DATA");
    copy_folder(data_, at / "disk2" / "g" / "DATA");
    std::filesystem::copy_file(data_ / "PARAIT.SCN", at / "disk2" / "g" / "DATA" / "PLAY.SCN",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directory_symlink(at / "disk1", at / "games");
    return at / "games" / "g" / "DATA";
  };
  // The data folder and the battle both through the link.
  const auto linked = [&](const std::filesystem::path& at) {
    const std::filesystem::path data = linked_disks(at);
    return std::vector<std::string>{data.string(), (data / "PLAY.SCN").string(), "ai"};
  };
  // Only the battle through the link.
  const auto battle_linked = [&](const std::filesystem::path& at) {
    const std::filesystem::path data = linked_disks(at);
    copy_folder(data_, at / "DATA");
    return std::vector<std::string>{(at / "DATA").string(), (data / "PLAY.SCN").string(), "ai"};
  };
  const std::filesystem::path other_map = root / "other.map";
  {
    std::filesystem::create_directories(root);
    const testkit::ByteVec bytes = another_map();
    ASSERT_TRUE(write_file_replacing(other_map, std::string(bytes.begin(), bytes.end())));
  }
  const std::vector<Case> cases = {
      {"the scenario's bytes changed, the map not", a_game, "PLAY.SCN",
       [&](const auto& at) { change_text(at / "DATA" / "PLAY.SCN", "Play Battle", "Play Bottle"); },
       "DATA/PLAY.SCN"},
      {"the map's bytes changed, the scenario not", a_game, "PLAY.SCN",
       [&](const auto& at) {
         const auto map = map_read(*read_regular_file(at / "DATA" / "TEST.MAP", kBattleFileLimit));
         ASSERT_TRUE(map);
         std::string renamed = map->name;
         renamed.back() ^= 0x01;
         change_text(at / "DATA" / "TEST.MAP", map->name, renamed);
       },
       "DATA/TEST.MAP"},
      {"the scenario replaced by another battle", a_game, "PLAY.SCN",
       [&](const auto& at) {
         std::filesystem::copy_file(at / "DATA" / "PARAIT.SCN", at / "DATA" / "PLAY.SCN",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       "DATA/PLAY.SCN"},
      {"the player's link retargeted to another battle", linked, "",
       [&](const auto& at) { retarget(at / "games", at / "disk2"); }, "games/g/DATA/PLAY.SCN"},
      {"the player's link retargeted to the same battle moved", linked, "",
       [&](const auto& at) {
         std::filesystem::rename(at / "disk1", at / "disk3");
         retarget(at / "games", at / "disk3");
       },
       ""},
      {"the player's link retargeted to a copy", linked, "",
       [&](const auto& at) {
         copy_folder(at / "disk1", at / "copy");
         retarget(at / "games", at / "copy");
       },
       ""},
      {"the player's link retargeted to another battle and back", linked, "",
       [&](const auto& at) {
         retarget(at / "games", at / "disk2");
         retarget(at / "games", at / "disk1");
       },
       ""},
      {"the player's link left dangling", battle_linked, "",
       [&](const auto& at) { retarget(at / "games", at / "nowhere"); }, "games/g/DATA/PLAY.SCN", "not found"},
      // The scenario found in the data folder, which lacks its map; the map
      // read from the typed folder. The load looks beside the scenario, then
      // in the battle folders, where the user's folder has another.
      {"the map taken from the typed folder, another in the user's folder",
       [&](const std::filesystem::path& at) {
         copy_folder(data_, at / "DATA");
         std::filesystem::create_directories(at / "MOD");
         std::filesystem::rename(at / "DATA" / "TEST.MAP", at / "MOD" / "TEST.MAP");
         std::filesystem::create_directories(user_scenarios);
         std::filesystem::copy_file(other_map, user_scenarios / "TEST.MAP");
         return std::vector<std::string>{(at / "DATA").string(), (at / "MOD" / "PLAY.SCN").string(), "ai"};
       },
       "", [](const auto&) {}, "user/scenarios/TEST.MAP"},
      // The scenario found in the user's folder without its map; the typed
      // folder holds one of that name, the data folder another.
      {"the map taken from the typed folder, another in the data folder",
       [&](const std::filesystem::path& at) {
         copy_folder(data_, at / "DATA");
         std::filesystem::create_directories(at / "MOD");
         std::filesystem::copy_file(at / "DATA" / "TEST.MAP", at / "MOD" / "TEST.MAP");
         std::filesystem::copy_file(other_map, at / "DATA" / "TEST.MAP",
                                    std::filesystem::copy_options::overwrite_existing);
         std::filesystem::create_directories(user_scenarios);
         std::filesystem::copy_file(at / "DATA" / "PLAY.SCN", user_scenarios / "MINE.SCN");
         return std::vector<std::string>{(at / "DATA").string(), (at / "MOD" / "MINE.SCN").string(), "ai"};
       },
       "", [](const auto&) {}, "DATA/TEST.MAP"},
      // A battle in a folder of no known game writes no game line: its
      // fingerprint is compared all the same.
      {"a save without its game line, its scenario changed", a_game, "PLAY.SCN",
       [&](const auto& at) {
         drop_line("game ");
         change_text(at / "DATA" / "PLAY.SCN", "Play Battle", "Play Bottle");
       },
       "DATA/PLAY.SCN"},
      // Saves written before the line keep the rule they had: the files
      // found are played.
      {"a save without its fingerprint line, its scenario changed", a_game, "PLAY.SCN",
       [&](const auto& at) {
         drop_line("fingerprint ");
         change_text(at / "DATA" / "PLAY.SCN", "Play Battle", "Play Bottle");
       },
       "", "", false},
      {"a save without its fingerprint and game lines", a_game, "PLAY.SCN",
       [&](const auto&) {
         drop_line("fingerprint ");
         drop_line("game ");
       },
       ""},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    const std::filesystem::path at = root / std::to_string(++number);
    std::filesystem::remove_all(user_scenarios);
    const std::vector<std::string> args = c.lay_out(at);
    AppState* app = &run(args);
    if (!c.file.empty()) {
      ASSERT_TRUE(start_battle(*app, c.file, 0x0100, 0x00320028));
    }
    ASSERT_TRUE(app->play);
    play_orders(*app);
    const std::string printed = save_or_load_quietly(*app, true, "Mine", "");
    ASSERT_EQ(app->play->status, "saved Mine.sav") << printed;
    const auto text = read_text_file(saves() / "Mine.sav", kSaveLimit);
    ASSERT_TRUE(text);
    const auto save = save_file_read(*text);
    ASSERT_TRUE(save) << save.error();
    EXPECT_EQ(save->game, GameKind::Talvorian);  // also of a battle from the command line
    ASSERT_TRUE(save->fingerprint);
    EXPECT_EQ(save->fingerprint, app->battle_fingerprint);
    const Game saved_game = app->play->game;
    // The same run goes on in another battle; a new run from another folder
    // loads before any battle.
    ASSERT_TRUE(start_battle(*app, "PARAIT.SCN", 0, 0));
    play_orders(*app);
    c.after_save(at);
    for (const bool new_run : {false, true}) {
      SCOPED_TRACE(new_run ? "a new run" : "the same run");
      const testkit::WorkingFolder here(new_run ? root_.path() : at);
      // The case's own data folder, where a bare name is found; else the
      // game's (a link may dangle by now).
      if (new_run) {
        app = &run({std::filesystem::exists(at / "DATA") ? (at / "DATA").string() : data_.string()});
      }
      const std::optional<Game> before = app->play ? std::optional<Game>(app->play->game) : std::nullopt;
      const std::filesystem::path data_dir = app->data_dir;
      const std::string source = app->battle_source;
      const auto fingerprint = app->battle_fingerprint;
      const std::size_t canvases = app->canvases.size();
      const std::string loaded = save_or_load_quietly(*app, false, "Mine", "");
      if (c.refused.empty()) {
        ASSERT_TRUE(app->play) << loaded;
        EXPECT_EQ(loaded.find("load "), std::string::npos) << loaded;
        if (c.same_files) {
          EXPECT_TRUE(app->play->game == saved_game) << loaded;
          EXPECT_EQ(app->battle_fingerprint, save->fingerprint);
        }
        continue;
      }
      const std::filesystem::path named = std::string_view(c.refused).starts_with("user/")
                                              ? user_.path() / c.refused.substr(5)
                                              : at / c.refused;
      if (c.error == "not found") {
        EXPECT_NE(loaded.find(fmt::format("load {}: ", (saves() / "Mine.sav").string())), std::string::npos)
            << loaded;
        EXPECT_NE(loaded.find("not found"), std::string::npos) << loaded;
      } else {
        EXPECT_NE(loaded.find(fmt::format("load {}: {} {}", (saves() / "Mine.sav").string(), named.string(),
                                          c.error)),
                  std::string::npos)
            << loaded;
      }
      EXPECT_EQ(app->play.has_value(), before.has_value());
      if (before && app->play) {
        EXPECT_TRUE(app->play->game == *before);
      }
      EXPECT_EQ(app->data_dir, data_dir);
      EXPECT_EQ(app->battle_source, source);
      EXPECT_EQ(app->battle_fingerprint, fingerprint);
      EXPECT_EQ(app->canvases.size(), canvases);
    }
  }
}

// Every way a battle is saved records the fingerprint of the files the
// battle was started from: the save dialog's Enter, the menu's save under
// the remembered name and the autosave.
TEST_F(SavedGamesTest, EverySaveRecordsTheBattlesFingerprint) {
  AppState& app = battle_with_orders();
  ASSERT_TRUE(app.battle_fingerprint);
  const auto scenario = read_regular_file(data_ / "PLAY.SCN", kBattleFileLimit);
  const auto map = read_regular_file(data_ / "TEST.MAP", kBattleFileLimit);
  ASSERT_TRUE(scenario && map);
  const BattleFingerprint files{scenario_file_fingerprint(*scenario), map_file_fingerprint(*map)};
  EXPECT_EQ(app.battle_fingerprint, files);
  struct Way {
    const char* way;
    const char* file;
    std::function<void()> save;
  };
  const std::vector<Way> ways = {
      {"the save dialog", "Save1.sav", [&] { control_s_and_enter(); }},
      {"the menu's save again", "Save1.sav",
       [&] {
         std::filesystem::remove(saves() / "Save1.sav");
         ASSERT_TRUE(app.current_save);
         menu_save_game(app);
       }},
      {"the autosave", "Autosave.sav", [&] { write_autosave(app); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.way);
    testing::internal::CaptureStdout();
    w.save();
    testing::internal::GetCapturedStdout();
    const auto text = read_text_file(saves() / w.file, kSaveLimit);
    ASSERT_TRUE(text);
    const auto save = save_file_read(*text);
    ASSERT_TRUE(save) << save.error();
    EXPECT_EQ(save->fingerprint, files);
    EXPECT_NE(text->find(fmt::format("\ngame 0\nfingerprint {} {}\n", fingerprint_text(files.scenario),
                                     fingerprint_text(files.map))),
              std::string::npos)
        << *text;
  }
}

}  // namespace
}  // namespace tolvaran
