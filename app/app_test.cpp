// Start-up, the first resumed notification, window events and screen
// composition, driven headless with a recording presenter and synthetic game
// folders.
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testkit/game_folder_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/sparse_file.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/camera.h"
#include "app/game_files.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/recording_presenter_test.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

using testing_presenter::fake;
using testing_presenter::Recording;

// Services with an imported game library and, optionally, a battle.
struct TestServices : AppServices {
  // Games the fake library reports as imported. imported_games keeps a requested game only if it
  // appears here, and the output follows the order of the request, not of this list.
  std::vector<GameKind> imported;
  // The folder for each imported game. A game missing from this map gets nullopt from
  // imported_data_dir, which is how CurrentGameWithoutArguments models a remembered game whose
  // folder is gone.
  std::map<GameKind, std::filesystem::path> dirs;
  // Used once: load_battle hands this setup over and then empties it, so any later load in the
  // same test falls back to the base AppServices::load_battle.
  std::optional<BattleSetup> battle;
  // Starts at 0xFFFF, which differs from every value the cases expect (0, 0x0100, 0x0101). A case
  // therefore passes only if load_battle actually ran and recorded the request's sides.
  std::uint16_t sides_seen = 0xFFFF;
  // One counter per mouse button. dispatch_click picks which one to raise by binding the
  // conditional expression as an lvalue.
  int clicks = 0, right_clicks = 0;
  // One triple is appended for each sound_set_volumes call, so the size counts the calls. The
  // resume test relies on this to show that a second resume sets no volumes.
  std::vector<std::array<float, 3>> volumes;

  std::vector<GameKind> imported_games(std::span<const GameKind> games) override {
    std::vector<GameKind> out;
    for (GameKind g : games) {
      // This is a linear search for each requested game. A game requested twice comes out twice.
      if (std::find(imported.begin(), imported.end(), g) != imported.end()) out.push_back(g);
    }
    return out;
  }
  std::optional<std::filesystem::path> imported_data_dir(GameKind g) override {
    auto it = dirs.find(g);
    return it == dirs.end() ? std::nullopt : std::optional(it->second);
  }
  tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                      const BattleRequest& request) override {
    // The computer sides are recorded before the fallback, so they are seen even when the base
    // class builds the battle.
    sides_seen = request.computer_sides;
    if (!battle) return AppServices::load_battle(folders, request);
    BattleSetup setup = std::move(*battle);
    // A moved-from optional still holds a value, so the reset is what makes the next call take the
    // fallback branch.
    battle.reset();
    return setup;
  }
  void sound_set_volumes(float e, float a, float m) override { volumes.push_back({e, a, m}); }
  void sound_set_ambient(bool on) override { ambient.push_back(on); }
  void sound_play_event(std::uint16_t event) override { sound_events.push_back(event); }
  bool dispatch_click(bool right) override {
    ++(right ? right_clicks : clicks);
    // Always reports the click as handled.
    return true;
  }

  // The ambient switches and the sound event codes, in the order they were called.
  std::vector<bool> ambient;
  std::vector<std::uint16_t> sound_events;
};

class AppTest : public ::testing::Test {
 protected:
  // Each test points YELT_SAVES into its own temporary root.
  void SetUp() override { vars_["YELT_SAVES"] = (root_ / "user" / "saves").string(); }

  EnvLookup env() const {
    // The variables are copied when env() is called. A later change to vars_ reaches only the
    // starts made after it, which is what StartStateWithoutBattle relies on when it rewrites
    // YELT_CLICKS between two starts.
    auto vars = vars_;
    return [vars](std::string_view n) -> std::optional<std::string> {
      auto it = vars.find(std::string(n));
      return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
  }

  tl::expected<AppState, StartError> start(std::vector<std::string> args,
                                           std::unique_ptr<AppServices> services = nullptr) {
    // Every start runs at the zero time point. Scheduled instants can therefore be checked
    // exactly, such as the first scripted click at zero plus three seconds.
    return app_start(StartInputs{std::move(args), env(), Clock::time_point{}, std::move(services)});
  }

  // A started and resumed application on a synthetic game folder, with the
  // arguments after the data folder.
  AppState running(std::vector<std::string> rest = {}, std::unique_ptr<AppServices> services = nullptr) {
    // Each call rewrites the synthetic folder at the same path, root_/game.
    auto data = testkit::write_game_folder(root_ / "game");
    // The data folder goes first, as the usage text orders the arguments: data folder, battle
    // file, then ai or demo.
    rest.insert(rest.begin(), data.string());
    auto app = start(rest, std::move(services));
    EXPECT_TRUE(app) << (app ? "" : app.error().message);
    // The fake presenter records into rec_, so tests read titles, draws and sizes from there.
    EXPECT_TRUE(app_resumed(*app, fake(&rec_)));
    return std::move(*app);
  }

  // A running battle of three levels (400 x 200, 200 x 100, 100 x 50) in a
  // window of the given size.
  AppState running_battle(WindowSize window) {
    auto s = std::make_unique<TestServices>();
    s->battle = three_levels();
    // The window size must be set before running, because the presenter reports it during the
    // resume.
    rec_.size = window;
    return running({"TEST.SCN"}, std::move(s));
  }

  static BattleSetup three_levels() {
    BattleSetup b;
    b.title = "Test Battle";
    b.play = play_state_new(Game{}, {}, false);
    b.play->status = "moved";
    // Each level is w by w/2 pixels, all colour index 5: 400 x 200, 200 x 100 and 100 x 50.
    for (std::uint64_t w : {400u, 200u, 100u}) b.canvases.push_back(Canvas{std::vector<std::uint8_t>(w * w / 2, 5), w, w / 2});
    return b;
  }

  testkit::TempFolder temp_;
  std::filesystem::path root_ = temp_.path();
  std::map<std::string, std::string> vars_;
  Recording rec_;
};

TEST_F(AppTest, UsageAndItsLookAlikes) {
  for (const char* arg : {"-h", "--help"}) {
    // A trailing argument does not change the outcome: the usage text is still the error.
    auto app = start({arg, "more"});
    ASSERT_FALSE(app);
    // start_error_text adds the "Error: " prefix and the closing newline; the no-AI-plan case at
    // the end of BattleArgumentsAndTheirComputerSides shows the same form.
    EXPECT_EQ(start_error_text(app.error()),
              "Error: usage: tolvaran  (the content manager, or the imported game's start screen)\n"
              "       tolvaran <DATA dir> [MAP or SCN file] [ai|demo]\n");
  }
  // Taken as data folders, which hold no palette here.
  for (const char* arg : {"-H", "-help", "--HELP"}) {
    auto app = start({arg});
    ASSERT_FALSE(app);
    // Each of these spellings is taken as the folder, so its name appears in the error.
    EXPECT_EQ(app.error().message, fmt::format("GAME.PAL not found in {}", arg));
  }
}

TEST_F(AppTest, PaletteFoundWhateverItsCaseAndMalformedOneRefused) {
  testkit::GameFolderSpec spec;
  spec.game = GameKind::Ilvret;
  spec.lower_case_names = true;
  auto data = testkit::write_game_folder(root_ / "third", spec);
  auto app = start({data.string()});
  ASSERT_TRUE(app) << app.error().message;
  // The palette stores three bytes per entry, so index 3 * 7 is the first component of entry 7.
  EXPECT_EQ(app->palette.rgb[3 * 7], testkit::game_folder_colour(7)[0]);
  // Naming a data folder on the command line leaves current_game at None, even when the folder
  // belongs to a known game.
  EXPECT_EQ(app->current_game, GameKind::None);

  // Truncates the lower-case palette file to five bytes, which is too short to parse.
  std::ofstream(data / "ilvret.pal", std::ios::trunc) << "short";
  app = start({data.string()});
  ASSERT_FALSE(app);
  // Only this fragment of the message is checked, not the whole text.
  EXPECT_NE(app.error().message.find("unexpected end of data"), std::string::npos) << app.error().message;
}

// Files of 200 GiB taking no room on disk: a battle file named on the
// command line and the palette stop the start with a message naming the
// file and the limit, at once; settings and preferences that large are
// passed over for the defaults.
TEST_F(AppTest, HugeFilesAreRefusedByTheirSize) {
  const auto data = testkit::write_game_folder(root_ / "game");
  std::filesystem::create_directories(root_ / "user");
  testkit::write_sparse_file(root_ / "user" / "settings.txt");
  testkit::write_sparse_file(root_ / "user" / "preferences.txt");
  auto app = start({data.string()});
  ASSERT_TRUE(app) << app.error().message;
  // Only the options part of the settings is compared with the defaults.
  EXPECT_EQ(app->settings.options, AppSettings{}.options);
  EXPECT_EQ(app->preferences, Preferences{});

  // The scenario and map extensions are refused in the same way, with the size check coming before
  // anything else.
  for (const char* name : {"BIG.SCN", "BIG.MAP"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path big = root_ / name;
    testkit::write_sparse_file(big);
    app = start({data.string(), big.string(), "ai"});
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().message, big.string() + " is larger than 16 MiB, the most a battle file may be");
  }

  // Finds the palette whatever case the builder used for its name.
  const auto palette = find_file_ignore_case(data, "GAME.PAL");
  ASSERT_TRUE(palette);
  testkit::write_sparse_file(*palette);
  app = start({data.string()});
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error().message, palette->string() + " is larger than 1 MiB, the most a palette may be");
}

TEST_F(AppTest, CurrentGameWithoutArguments) {
  auto dir1 = testkit::write_game_folder(root_ / "g1", {GameKind::Vorsanth});
  auto dir2 = testkit::write_game_folder(root_ / "g2", {GameKind::Ilvret});
  std::filesystem::create_directories(root_ / "user");
  // The settings remember Talvorian, which the first block does not import.
  std::ofstream(root_ / "user" / "settings.txt") << "game talvorian\n";
  {
    auto s = std::make_unique<TestServices>();
    s->imported = {GameKind::Vorsanth, GameKind::Ilvret};
    s->dirs = {{GameKind::Vorsanth, dir1}, {GameKind::Ilvret, dir2}};
    auto app = start({}, std::move(s));
    ASSERT_TRUE(app) << app.error().message;
    // With the remembered game absent from the library, Vorsanth is chosen over Ilvret.
    EXPECT_EQ(app->current_game, GameKind::Vorsanth);
    EXPECT_EQ(app->data_dir, dir1);
    EXPECT_FALSE(app->shell_screen);
  }
  {
    auto s = std::make_unique<TestServices>();
    s->imported = {GameKind::Talvorian, GameKind::Ilvret};
    s->dirs = {{GameKind::Ilvret, dir2}};  // the remembered game's folder is gone
    auto app = start({}, std::move(s));
    ASSERT_TRUE(app);
    // The remembered game is kept because it is imported, even though it has no folder. The data
    // folder stays empty and the program's own palette is used.
    EXPECT_EQ(app->current_game, GameKind::Talvorian);
    EXPECT_TRUE(app->data_dir.empty());
    EXPECT_EQ(app->palette.name, "tolvaran");
  }
  // Nothing imported: the content manager with its own palette, whatever
  // settings name.
  auto app = start({});
  ASSERT_TRUE(app);
  EXPECT_EQ(app->current_game, GameKind::None);
  EXPECT_TRUE(app->shell_screen);
  EXPECT_EQ(app->palette.name, "tolvaran");
  // The game read from settings.txt stays in the settings, though nothing is imported to start it.
  EXPECT_EQ(app->settings.game, GameKind::Talvorian);
}

TEST_F(AppTest, BattleArgumentsAndTheirComputerSides) {
  auto data = testkit::write_game_folder(root_ / "game");
  struct Case {
    std::vector<std::string> rest;
    // Only lower-case "ai" and "demo" are recognised, giving 0x0100 and 0x0101. A word after demo
    // is ignored, and any other spelling gives 0.
    std::uint16_t sides;
  } cases[] = {
      {{"TEST.SCN"}, 0},           {{"TEST.SCN", "ai"}, 0x0100},        {{"TEST.SCN", "demo", "x"}, 0x0101},
      {{"TEST.SCN", "AI"}, 0},     {{"TEST.SCN", "Demo"}, 0},           {{"TEST.SCN", "other"}, 0},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<TestServices>();
    s->battle = three_levels();
    // A raw pointer is kept before ownership moves into start, so the fake can still be inspected
    // afterwards.
    auto* seen = s.get();
    std::vector<std::string> args{data.string()};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    auto app = start(args, std::move(s));
    ASSERT_TRUE(app);
    EXPECT_EQ(seen->sides_seen, c.sides);
    EXPECT_EQ(app->computer_sides, c.sides);
    EXPECT_EQ(app->battle_source, "TEST.SCN");
    // Half size, centred on that level's picture.
    EXPECT_EQ(app->zoom_level, 1);
    EXPECT_EQ(app->view_centre, (ViewCentre{100, 50}));
  }
  // The synthetic scenario has no AI plans: the computer cannot play it.
  auto app = start({data.string(), "TEST.SCN", "ai"});
  ASSERT_FALSE(app);
  EXPECT_EQ(start_error_text(app.error()), "Error: no AI plan\n");
}

TEST_F(AppTest, StartStateWithoutBattle) {
  // The four semicolon-separated parts yield two script items. The empty part and "bad" do not
  // each become an item.
  vars_["YELT_CLICKS"] = "10,10;;bad;20,20>30,30";
  std::filesystem::create_directories(root_ / "user");
  // A volume of 9000 is kept as written at start.
  std::ofstream(root_ / "user" / "preferences.txt") << "volume 9000\nmusic 0\n";
  auto data = testkit::write_game_folder(root_ / "game");
  auto app = start({data.string()});
  ASSERT_TRUE(app);
  EXPECT_EQ(app->zoom_level, 0);
  ASSERT_EQ(app->canvases.size(), 1u);
  // Without a battle there is one 1 x 1 canvas of index 0. Its centre (0.5, 0.5) is the middle of
  // that pixel.
  EXPECT_EQ(app->canvases[0], (Canvas{{0}, 1, 1}));
  EXPECT_EQ(app->view_centre, (ViewCentre{0.5f, 0.5f}));
  EXPECT_EQ(app->title, "tolvaran");
  EXPECT_EQ(app->click_script.size(), 2u);
  vars_["YELT_CLICKS"] = "10,10;\xff";  // not valid text: no script at all
  // This works because env() is read again for this fresh start.
  EXPECT_TRUE(start({data.string()})->click_script.empty());
  // Checks the first app, started at time zero.
  EXPECT_EQ(app->next_scripted_click, Clock::time_point{} + std::chrono::seconds(3));
  EXPECT_EQ(app->preferences.volume, 9000);
  EXPECT_EQ(app->preferences.music, 0);
  // The ampersand is the usual menu accelerator marker and is kept in the title text.
  EXPECT_EQ(app->menu_bar.titles.front().text, "&Game");
  EXPECT_FALSE(app->start_screens);
  EXPECT_FALSE(app->shell_screen);
}

TEST_F(AppTest, ResumedOnceAppliesPreferencesAndLoadsCursors) {
  auto s = std::make_unique<TestServices>();
  auto* services = s.get();
  auto data = testkit::write_game_folder(root_ / "game");
  std::filesystem::create_directories(root_ / "user");
  std::ofstream(root_ / "user" / "preferences.txt") << "volume 2500\nambient_sounds 0\n";
  auto app = start({data.string()}, std::move(s));
  ASSERT_TRUE(app);
  // A display factor of 1.5 rounds to a base scale of 2 (see the Scale test), and the display
  // scale starts at the base.
  rec_.factor = 1.5;
  ASSERT_TRUE(app_resumed(*app, fake(&rec_)));
  EXPECT_EQ(app->base_scale, 2);
  EXPECT_EQ(app->display_scale, 2);
  ASSERT_EQ(services->volumes.size(), 1u);
  // The preference volume 2500 reaches the first component as 0.25, and ambient_sounds 0 zeroes
  // the second.
  EXPECT_EQ(services->volumes[0], (std::array<float, 3>{0.25f, 0, 0.5f}));
  // Thirteen cursors are handed to the presenter, SWORD first.
  EXPECT_EQ(rec_.cursors.size(), 13u);
  EXPECT_EQ(rec_.cursors.front(), "SWORD");
  // The title has the form "tolvaran: <title> (<zoom name>, <scale>x)". Without a battle, level 0
  // is named Zoom In.
  EXPECT_EQ(rec_.titles.back(), "tolvaran: tolvaran (Zoom In, 2x)");
  EXPECT_EQ(rec_.palette->rgb[3 * 9], testkit::game_folder_colour(9)[0]);
  EXPECT_EQ(rec_.layer_counts, std::vector<std::size_t>{1});
  EXPECT_GE(rec_.redraws, 1);

  // A second resumed notification changes nothing.
  Recording other;
  // A fresh recording makes any repeated work visible: no title is set and no volume is sent
  // again.
  ASSERT_TRUE(app_resumed(*app, fake(&other)));
  EXPECT_TRUE(other.titles.empty());
  EXPECT_EQ(services->volumes.size(), 1u);
}

// A battle from the command line is heard from its first frame: the river
// ambience where the map has water, and the sounds the battle has queued.
TEST_F(AppTest, ResumedStartsTheBattlesSounds) {
  struct Case {
    std::vector<std::uint8_t> terrain;
    bool ambient;
  } cases[] = {{{1, 0, 2}, true}, {{1, 2, 3}, false}};
  for (const auto& c : cases) {
    auto s = std::make_unique<TestServices>();
    auto* services = s.get();
    s->battle = three_levels();
    s->battle->play->game.map.terrain = c.terrain;
    s->battle->play->sounds.push_back(SoundEvent{SoundTag::Select, 0});
    AppState app = running({"TEST.SCN"}, std::move(s));
    EXPECT_EQ(services->ambient, std::vector<bool>{c.ambient});
    // The two codes must arrive in this order, and the battle's queue is empty once they have been
    // played.
    EXPECT_EQ(services->sound_events, (std::vector<std::uint16_t>{0x0600, 0x0200}));
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.play->sounds.empty());
  }
}

TEST_F(AppTest, ResumedFailuresLeaveNoPresenter) {
  auto data = testkit::write_game_folder(root_ / "game");
  auto app = start({data.string()});
  ASSERT_TRUE(app);
  // A presenter factory that fails. Its message comes back from app_resumed unchanged.
  auto r = app_resumed(*app, []() -> tl::expected<std::unique_ptr<Presenter>, std::string> {
    return tl::unexpected(std::string("create window: no display"));
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "create window: no display");
  EXPECT_FALSE(app->presenter);

  // The canvas check runs against the presenter's limit, and on failure no presenter is kept.
  rec_.max_texture = 0;  // even the 1 x 1 picture is too large
  r = app_resumed(*app, fake(&rec_));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "battlefield is 1 px wide, the GPU allows 0");
  EXPECT_FALSE(app->presenter);
}

TEST(Scale, SaturatingAndBase) {
  struct Case {
    double in;
    std::int32_t out;
  } cases[] = {{0.0 / 0.0, 0}, {1e300, 2147483647}, {-1e300, -2147483647 - 1}, {-2.9, -2}, {2.9, 2},
               {1.0 / 0.0, 2147483647}, {-1.0 / 0.0, -2147483647 - 1}, {2147483647.5, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(saturating_i32(c.in), c.out) << c.in;
  // Rounding halves away from zero with a floor of 1: 1.5 gives 2, 2.5 gives 3, 1.25 gives 1 and
  // 0.4 gives 1.
  EXPECT_EQ(base_scale_from_factor(1.5), 2);
  EXPECT_EQ(base_scale_from_factor(1.25), 1);
  EXPECT_EQ(base_scale_from_factor(0.4), 1);
  EXPECT_EQ(base_scale_from_factor(2.5), 3);
  EXPECT_EQ(view_size_for({1280, 800}, 2), (ViewSize{640, 400}));
  // Odd sizes round up: 1281 / 2 gives 641 and 801 / 2 gives 401.
  EXPECT_EQ(view_size_for({1281, 801}, 2), (ViewSize{641, 401}));
}

TEST_F(AppTest, EscapeCloseAndScaleKeys) {
  AppState app = running();
  using namespace window_event;
  EXPECT_EQ(app_window_event(app, Key{std::string("+")}), LoopControl::Continue);
  EXPECT_EQ(app.display_scale, 2);
  EXPECT_EQ(rec_.titles.back(), "tolvaran: tolvaran (Zoom In, 2x)");
  // Both "+" and "=" raise the scale, which stops at 8. "-" lowers it and stops at 1.
  for (int i = 0; i < 10; ++i) app_window_event(app, Key{std::string("=")});
  EXPECT_EQ(app.display_scale, 8);
  for (int i = 0; i < 10; ++i) app_window_event(app, Key{std::string("-")});
  EXPECT_EQ(app.display_scale, 1);
  // Space switches the battlefield animation.
  app_window_event(app, Key{NamedKey::Space});
  EXPECT_FALSE(app.animation_on);
  app_window_event(app, Key{NamedKey::Space});
  EXPECT_TRUE(app.animation_on);
  // Zoom keys without the levels do nothing.
  app_window_event(app, Key{std::string("2")});
  EXPECT_EQ(app.zoom_level, 0);

  // Escape closes an open menu first; a release or Escape with Control does nothing.
  app.open_menu = 0;
  EXPECT_EQ(app_window_event(app, Key{NamedKey::Escape}), LoopControl::Continue);
  EXPECT_FALSE(app.open_menu);
  // A release (the false) is ignored.
  EXPECT_EQ(app_window_event(app, Key{NamedKey::Escape, false}), LoopControl::Continue);
  app_window_event(app, ModifiersChanged{kModControl});
  EXPECT_EQ(app_window_event(app, Key{NamedKey::Escape}), LoopControl::Continue);
  app_window_event(app, ModifiersChanged{0});
  // Escape alone ends the loop once no menu is open and Control is up.
  EXPECT_EQ(app_window_event(app, Key{NamedKey::Escape}), LoopControl::Exit);
  EXPECT_EQ(app_window_event(app, CloseRequested{}), LoopControl::Exit);

  // On the start screens Escape ends the program even with the help reader open.
  app.start_screens = StartScreens{};
  app.help_reader = HelpReader{};
  EXPECT_EQ(app_window_event(app, Key{NamedKey::Escape}), LoopControl::Exit);
}

TEST_F(AppTest, ClicksNeedARecordedPressWithinSixPixels) {
  auto s = std::make_unique<TestServices>();
  auto* services = s.get();
  AppState app = running({}, std::move(s));
  using namespace window_event;
  // Moves to the press point, presses, moves, then releases, so the press and release positions
  // differ by to minus from.
  auto click = [&](WindowPoint from, WindowPoint to) {
    app_window_event(app, CursorMoved{from});
    app_window_event(app, Button{MouseButton::Left, true});
    app_window_event(app, CursorMoved{to});
    app_window_event(app, Button{MouseButton::Left, false});
  };
  // A 5 px horizontal move still counts as a click.
  click({100, 100}, {105, 100});
  EXPECT_EQ(services->clicks, 1);
  // A move of (3, 3) does not count, so the click count stays at 1.
  click({100, 100}, {103, 103});
  EXPECT_EQ(services->clicks, 1);
  // A release without a press is no click.
  app_window_event(app, Button{MouseButton::Left, false});
  EXPECT_EQ(services->clicks, 1);
  // With a dialog open the press starts no drag, but still clicks.
  app.open_dialog = OpenDialog{};
  app_window_event(app, Button{MouseButton::Left, true});
  EXPECT_FALSE(app.drag_active);
  app_window_event(app, Button{MouseButton::Left, false});
  EXPECT_EQ(services->clicks, 2);
  // A right press clicks at once; its release does nothing.
  app_window_event(app, Button{MouseButton::Right, true});
  app_window_event(app, Button{MouseButton::Right, false});
  EXPECT_EQ(services->right_clicks, 1);
}

TEST_F(AppTest, CameraKeepsSmallPicturesCentredAndScrollsLargeOnes) {
  AppState app = running_battle({100, 60});
  // The status "moved" is appended after a bar. The battle opens on level 1, named Normal.
  EXPECT_EQ(rec_.titles.back(), "tolvaran: Test Battle (Normal, 1x) | moved");
  using namespace window_event;
  // Level 1 is 200 x 100: scrolling stops at the edges.
  for (int i = 0; i < 5; ++i) app_window_event(app, Key{std::string("D")});
  EXPECT_EQ(app.view_centre, (ViewCentre{150, 50}));
  app_window_event(app, Wheel{0, 1, true});
  // With a 60-px-high window, y is clamped to 30..70, and this wheel step ends at the top limit of
  // 30.
  EXPECT_EQ(app.view_centre, (ViewCentre{150, 30}));
  app_window_event(app, Wheel{10, -4, false});
  // Pixel deltas are subtracted from the centre: x 150 - 10 = 140, and y 30 - (-4) = 34.
  EXPECT_EQ(app.view_centre, (ViewCentre{140, 34}));
  app_window_event(app, Wheel{0.0 / 0.0, 4, false});  // not a number counts as 0
  // NaN counts as 0 for x, and y goes 34 - 4 = 30.
  EXPECT_EQ(app.view_centre, (ViewCentre{140, 30}));
  // Returns x to 140 + 10 = 150 before the drag.
  app_window_event(app, Wheel{-10, 0, false});
  // A drag moves the picture with the pointer.
  app_window_event(app, CursorMoved{{50, 30}});
  app_window_event(app, Button{MouseButton::Left, true});
  app_window_event(app, CursorMoved{{70, 35}});
  // The drag moves the pointer by (20, 5): x goes 150 - 20 = 130, and y 30 - 5 = 25 clamps back to
  // 30.
  EXPECT_EQ(app.view_centre, (ViewCentre{130, 30}));
  app_window_event(app, Button{MouseButton::Left, false});
  // Zooming in to level 0 (400 x 200) keeps the battlefield point.
  app_window_event(app, Key{std::string("1")});
  EXPECT_EQ(app.zoom_level, 0);
  EXPECT_FLOAT_EQ(app.view_centre.x, 130 * 130.0f / 66);
  // y doubles from 30 to 60 on the level twice as large.
  EXPECT_FLOAT_EQ(app.view_centre.y, 60);
  EXPECT_EQ(rec_.titles.back(), "tolvaran: Test Battle (Zoom In, 1x) | moved");
  // Level 2 is 100 x 50 and narrower than the window: centred whatever is asked.
  app_window_event(app, Key{std::string("3")});
  app_window_event(app, Key{NamedKey::ArrowLeft});
  app_window_event(app, Key{NamedKey::ArrowUp});
  // The level is as wide as the window and 10 px shorter, so both axes are pinned to its centre.
  EXPECT_EQ(app.view_centre, (ViewCentre{50, 25}));
  app_window_event(app, RedrawRequested{});
  ASSERT_FALSE(rec_.draws.empty());
  // Fields are origin x and y, size, scale, overlay flag and tiling start. The origin y of -5 is
  // half the 10 px gap between the 50 px picture and the 60 px window.
  EXPECT_EQ(rec_.draws.back().first, (ViewUniform{0, -5, 100, 50, 1, 0, 0, 0}));
}

TEST_F(AppTest, OverlayOfTheBattleViewAndTitles) {
  AppState app = running_battle({1281, 801});
  app.display_scale = 2;
  compose_screen(app);
  ASSERT_TRUE(rec_.overlay);
  EXPECT_EQ(rec_.overlay->width, 641u);
  // The overlay is the window divided by the scale, rounded up: 1281 x 801 at scale 2 gives 641 x
  // 401.
  EXPECT_EQ(rec_.overlay->height, 401u);
  // The overlay view has scale 2 and the overlay flag 1.
  EXPECT_EQ(overlay_view(app), (ViewUniform{0, 0, 641, 401, 2, 1, 0, 0}));
  // A resize reaches the presenter and composes anew.
  app_window_event(app, window_event::Resized{{1280, 800}});
  EXPECT_EQ(rec_.size, (WindowSize{1280, 800}));
  EXPECT_EQ(rec_.overlay->width, 640u);
  EXPECT_EQ(rec_.overlay->height, 400u);
  app_window_event(app, window_event::Resized{{0, 0}});
  // A zero size reaches the presenter as 1 x 1.
  EXPECT_EQ(rec_.size, (WindowSize{1, 1}));

  app.display_scale = 2.5f;
  // A fractional scale is shown as written: 2.5x.
  EXPECT_EQ(window_title(app), "tolvaran: Test Battle (Normal, 2.5x) | moved");
  app.start_screens = StartScreens{};
  app.title = "Game Title";
  // On the start screens the title drops the zoom, the scale and the status.
  EXPECT_EQ(window_title(app), "tolvaran: Game Title");
  compose_screen(app);
  EXPECT_FALSE(rec_.overlay);  // the start screen alone is the base layer
  app.shell_screen = ShellScreen{};
  // The shell screen shows the bare program name.
  EXPECT_EQ(window_title(app), "tolvaran");
}

TEST_F(AppTest, GameTitleAndMessages) {
  testkit::GameFolderSpec spec;
  spec.game = GameKind::Vorsanth;
  spec.lower_case_names = true;
  spec.title = "A Game";
  auto data = testkit::write_game_folder(root_ / "game", spec);
  EXPECT_EQ(game_exe_title(data), "A Game");
  // The executable name follows from the detected game.
  EXPECT_EQ(game_exe_name(detect_game_folder(data)), "VORSANTH.EXE");
  // With both palettes the first game's executable is read, and it is missing.
  testkit::PaletteBuilder pal;
  auto bytes = pal.build();
  std::ofstream(data / "GAME.PAL", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
  EXPECT_FALSE(load_game_exe_resources(data));
  EXPECT_EQ(game_exe_title(data), "tolvaran");
  // A relative "DATA" is looked up from the working folder, where no executable lies here.
  EXPECT_FALSE(load_game_exe_resources("DATA"));  // no executable in the working folder
  EXPECT_FALSE(load_game_exe_resources("/"));
  // An executable whose string 1 is empty.
  spec.title.clear();
  spec.lower_case_names = false;
  auto untitled = testkit::write_game_folder(root_ / "untitled", spec);
  // The executable still loads, but its empty title falls back to the program name.
  ASSERT_TRUE(load_game_exe_resources(untitled));
  EXPECT_EQ(game_exe_title(untitled), "tolvaran");

  AppState app = running();
  // Four ids give three texts, numbered from 101: the unknown 999 gives an empty text, and the
  // repeated 2 adds no fourth.
  show_message_ids(app, {2, 999, 1, 2});
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->resource, "MESSAGEBOX");
  EXPECT_TRUE(dialog_is<dialog_purpose::MessageBox>(app.open_dialog->purpose));
  EXPECT_EQ(app.open_dialog->texts,
            (std::map<std::uint16_t, std::string>{{101, "Synthetic message"}, {102, ""}, {103, "Synthetic Battles"}}));
  show_message_lines(app, {"only"});
  // The line texts replace the earlier ones wholly, again starting at 101.
  EXPECT_EQ(app.open_dialog->texts, (std::map<std::uint16_t, std::string>{{101, "only"}}));
}

// "tolvaran DATA" started in the game's folder: the executable lies in the
// working folder, however the data folder is written.
TEST_F(AppTest, ExecutableBesideARelativeDataFolder) {
  testkit::GameFolderSpec spec;
  spec.title = "Relative";
  testkit::write_game_folder(root_ / "game", spec);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(root_ / "game");
  std::vector<std::string> titles;
  for (const char* data : {"DATA", "DATA/", "./DATA"}) titles.push_back(game_exe_title(data));
  std::filesystem::current_path(root_ / "game" / "DATA");
  titles.push_back(game_exe_title("."));
  // The working folder is restored before the check, so a failure leaves the other tests
  // unaffected.
  std::filesystem::current_path(old);
  EXPECT_EQ(titles, (std::vector<std::string>{"Relative", "Relative", "Relative", "Relative"}));
}

TEST_F(AppTest, EifLibrariesWhateverTheirCase) {
  testkit::GameFolderSpec spec;
  spec.lower_case_names = true;
  auto data = testkit::write_game_folder(root_ / "game", spec);
  auto library = load_eif(data, "LAND.EIF");
  ASSERT_TRUE(library);
  EXPECT_FALSE(library->groups.empty());
  // The name must match apart from case; a shortened extension is not found.
  EXPECT_FALSE(load_eif(data, "LAND.EI"));
  EXPECT_FALSE(load_eif(root_ / "missing", "LAND.EIF"));
  std::ofstream(data / "land.eif", std::ios::trunc) << "not a library";
  // A file that parses as no library is refused.
  EXPECT_FALSE(load_eif(data, "LAND.EIF"));
}

// The water colours cycle in a copy of the game palette: entries 202, 205,
// 207, 208 and 210 of the first game, 41 to 45 of the others.
TEST_F(AppTest, PaletteUploadedWithTheWaterPhase) {
  for (GameKind game : {GameKind::Talvorian, GameKind::Vorsanth}) {
    testkit::GameFolderSpec spec;
    spec.game = game;
    auto data = testkit::write_game_folder(root_ / game_kind_key(game), spec);
    auto app = start({data.string()});
    ASSERT_TRUE(app);
    ASSERT_TRUE(app_resumed(*app, fake(&rec_)));
    // The two games swap roles: 202 is water for the first and land for the other, and 41 the
    // reverse.
    const int water = game == GameKind::Talvorian ? 202 : 41;
    const int land = game == GameKind::Talvorian ? 41 : 202;
    app->water_phase = 1;
    apply_palette(*app);
    const Palette one = *rec_.palette;
    app->water_phase = 2;
    apply_palette(*app);
    const Palette two = *rec_.palette;
    auto colour = [](const Palette& p, int i) { return std::array{p.rgb[i * 3u], p.rgb[i * 3u + 1], p.rgb[i * 3u + 2]}; };
    EXPECT_NE(colour(one, water), colour(two, water)) << game_kind_key(game);
    EXPECT_EQ(colour(one, land), colour(two, land));
    // The cycled copy goes to the presenter only, and app->palette keeps the folder's colours.
    EXPECT_EQ(colour(app->palette, land), testkit::game_folder_colour(static_cast<std::uint8_t>(land)));
    EXPECT_EQ(colour(app->palette, water), testkit::game_folder_colour(static_cast<std::uint8_t>(water)));
  }
}

TEST(Fragment, ReferenceMapping) {
  // A 3 x 2 picture with a 2 x 2 tile whose tiling starts at (-3, 1).
  const Canvas image{{1, 2, 3, 4, 5, 6}, 3, 2};
  const Canvas tile{{10, 11, 12, 13}, 2, 2};
  ViewUniform v{-2, -2, 3, 2, 1, 0, -3, 1};
  // With scale 1, window (2.5, 2.5) less the origin 2 is image pixel (0, 0), value 1. (4.5, 3.5)
  // maps to pixel (2, 1), value 6.
  EXPECT_EQ(fragment_index(v, image, &tile, 2.5, 2.5), 1);
  EXPECT_EQ(fragment_index(v, image, &tile, 4.5, 3.5), 6);
  // Image pixel (-2, -2): q = (1, -3), wrapped to (1, 1).
  EXPECT_EQ(fragment_index(v, image, &tile, 0.5, 0.5), 13);
  // (-1, -2): q = (2, -3) -> (0, 1).
  EXPECT_EQ(fragment_index(v, image, &tile, 1.5, 0.5), 12);
  // With no tile, the outside of the picture is index 0.
  EXPECT_EQ(fragment_index(v, image, nullptr, 0.5, 0.5), 0);
  for (float scale = 1; scale <= 8; ++scale) {
    v.scale = scale;
    // Window pixels scale up the picture: image pixel (0, 0) covers window
    // pixels 2 x scale .. 3 x scale - 1 once the origin is -2.
    EXPECT_EQ(fragment_index(v, image, &tile, 2 * scale + 0.5, 2 * scale + 0.5), 1) << scale;
    EXPECT_EQ(fragment_index(v, image, &tile, 3 * scale - 0.5, 2 * scale + 0.5), 1) << scale;
    EXPECT_EQ(fragment_index(v, image, &tile, 3 * scale + 0.5, 2 * scale + 0.5), 2) << scale;
  }
  // The overlay: index 0 and the outside are see-through.
  ViewUniform o{0, 0, 3, 2, 1, 1, 0, 0};
  const Canvas over{{0, 7, 0, 8, 0, 9}, 3, 2};
  // Index 0 inside the overlay and any point outside it, such as x 5.5 past a 3-px width, give
  // nullopt.
  EXPECT_EQ(fragment_index(o, over, nullptr, 0.5, 0.5), std::nullopt);
  EXPECT_EQ(fragment_index(o, over, nullptr, 1.5, 0.5), 7);
  EXPECT_EQ(fragment_index(o, over, nullptr, 5.5, 0.5), std::nullopt);
}

TEST(Cursors, UsableImages) {
  // RGBA bytes, hotspot x and y, width, height: 3 x 2 pixels need 24 bytes, and the hotspot must
  // lie inside.
  CursorImage ok{std::vector<std::uint8_t>(4 * 3 * 2), 2, 1, 3, 2};
  EXPECT_TRUE(cursor_image_usable(ok));
  CursorImage c = ok;
  c.rgba.pop_back();
  EXPECT_FALSE(cursor_image_usable(c));
  c = ok;
  c.hotspot_x = 3;
  EXPECT_FALSE(cursor_image_usable(c));
  c = ok;
  c.hotspot_y = 2;
  EXPECT_FALSE(cursor_image_usable(c));
  // A width of 257 is refused even with the full byte count.
  c = CursorImage{std::vector<std::uint8_t>(257 * 4), 0, 0, 257, 1};
  EXPECT_FALSE(cursor_image_usable(c));
  // An empty image is refused.
  EXPECT_FALSE(cursor_image_usable(CursorImage{}));
}

}  // namespace
}  // namespace tolvaran
