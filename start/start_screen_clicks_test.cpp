// The start screens' states and clicks, the variants, the battle list, and
// switching games: from a click to a battle and back to the start screen.
#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/data_folder_forms.h"
#include "testkit/game_folder_builder.h"
#include "testkit/interface_art_builder.h"
#include "testkit/scenario_builder.h"
#include "testkit/sparse_file.h"
#include "testkit/start_screen_builder.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/click_dispatch.h"
#include "app/recording_presenter_test.h"
#include "app/start_screen_flow.h"
#include "app/window_events.h"
#include "campaign/screen/campaign_screen.h"
#include "start/battle_list.h"
#include "start/start_screen_build.h"
#include "start/start_screen_clicks.h"
#include "start/start_services.h"
#include "start/switch_game.h"
#include "start/variant_dialogs.h"
#include "start/variant_files.h"

namespace tolvaran {
namespace {

using K = StartActionKind;
using testkit::TempFolder;

StartAction action(K kind) { return StartAction{kind, {}, 0, 0, {}, {}}; }

TEST(StartClicks, RoutLevelSteps) {
  const std::uint32_t pair = 300u << 16 | 400u;  // side 0: 400, side 1: 300
  struct Case {
    std::uint32_t rout;
    std::uint8_t choice;
    std::uint16_t computer;
    std::uint32_t result;
  } cases[] = {
      {pair, 0, 0x0100, 225u << 16 | 500u},  // the person plays side 0: easier for side 0
      {pair, 2, 0x0100, 375u << 16 | 300u},
      {pair, 1, 0x0100, pair},
      {pair, 0, 0x0001, 375u << 16 | 300u},  // the person plays side 1
      {pair, 0, 0x0000, 225u << 16 | 500u},  // two people: side 0 counts as the person's
      {pair, 0, 0x0101, 225u << 16 | 500u},
      // Past 52,428 a level would wrap in 16 bits: it saturates.
      {60000u << 16 | 60000u, 0, 0x0100, 45000u << 16 | 65535u},
      {65535u << 16 | 65535u, 2, 0x0100, 65535u << 16 | 49151u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rout_level_step(c.rout, c.choice, c.computer), c.result)
        << c.rout << " choice " << int{c.choice} << " word " << c.computer;
  }
}

class StartScreenClicks : public ::testing::Test {
 protected:
  TempFolder temp_;
  StartScreens s_;

  void SetUp() override { s_ = build_start_screens(testkit::write_game_folder(temp_.path())); }
};

TEST_F(StartScreenClicks, TitleScreen) {
  // The program's buttons first, then the game's controls.
  EXPECT_EQ(start_screen_hit(s_, 440, 360), action(K::ContentManager));
  EXPECT_EQ(start_screen_hit(s_, 440, 386), action(K::Settings));
  EXPECT_EQ(start_screen_hit(s_, 440, 412), action(K::AllBattles));
  EXPECT_EQ(start_screen_hit(s_, 440, 438), action(K::ScenarioEditor));
  EXPECT_EQ(start_screen_hit(s_, 440, 318 + 2), action(K::Exit));
  EXPECT_EQ(start_screen_hit(s_, 440, 188 + 2), action(K::LoadGame));
  EXPECT_EQ(start_screen_hit(s_, 5, 5), action(K::None));
  EXPECT_EQ(s_.state, 0);
  EXPECT_EQ(start_screen_hit(s_, 440, 165), action(K::Redraw));
  EXPECT_EQ(s_.state, 1);
  EXPECT_EQ(s_.row, 0u);
  EXPECT_EQ(s_.selected, 0u);

  // A wide column puts the program's buttons in the corner, over the game's.
  DialogTemplate wide;
  DialogItem item;
  item.x = 0, item.y = 0, item.cx = 300, item.cy = 100, item.id = 101;
  item.class_name = ResourceName::id(0x80);
  wide.items = {item};
  s_.startgame_template = wide;
  s_.state = 0;
  EXPECT_EQ(start_screen_hit(s_, 10, 10), action(K::ContentManager));
  EXPECT_EQ(start_screen_hit(s_, 200, 10), action(K::LoadGame));
}

TEST_F(StartScreenClicks, ScenarioScreen) {
  s_.state = 1;
  const std::pair<std::int32_t, std::int32_t> ok{10, 370}, back{90, 370}, info{170, 370}, story{250, 370},
      more{330, 370};
  // Nothing chosen yet.
  EXPECT_EQ(start_screen_hit(s_, ok.first, ok.second), action(K::None));
  EXPECT_EQ(start_screen_hit(s_, info.first, info.second), action(K::None));
  EXPECT_EQ(start_screen_hit(s_, story.first, story.second), action(K::None));
  EXPECT_EQ(start_screen_hit(s_, more.first, more.second), action(K::VariantFolder));
  // A label chooses its battle, under a control or not.
  EXPECT_EQ(start_screen_hit(s_, 212, 136), action(K::Redraw));
  EXPECT_EQ(s_.selected, 1u);
  EXPECT_EQ(s_.row, 10u);
  StartAction texts = action(K::MessageIds);
  texts.ids = {81, 82};
  EXPECT_EQ(start_screen_hit(s_, story.first, story.second), texts);
  texts.ids = {83};
  EXPECT_EQ(start_screen_hit(s_, info.first, info.second), texts);
  EXPECT_EQ(start_screen_hit(s_, 65, 68), action(K::Redraw));  // GRANICUS
  EXPECT_EQ(s_.row, 3u);
  EXPECT_EQ(start_screen_hit(s_, story.first, story.second), texts);
  // A battle with variants asks which; one without goes to the sides.
  EXPECT_EQ(start_screen_hit(s_, 51, 39), action(K::Redraw));  // LYGINUS
  StartAction variants = action(K::VariantList);
  variants.variants = {{"VARIANT1.SCN", "Night Variant"}};
  EXPECT_EQ(start_screen_hit(s_, ok.first, ok.second), variants);
  EXPECT_EQ(s_.state, 1);
  EXPECT_EQ(start_screen_hit(s_, 39, 81), action(K::Redraw));  // CHAERONE
  s_.computer = {1, 1};
  EXPECT_EQ(start_screen_hit(s_, ok.first, ok.second), action(K::Redraw));
  EXPECT_EQ(s_.state, 2);
  EXPECT_EQ(s_.selected, 0u);
  EXPECT_EQ(s_.computer, (std::array<std::uint8_t, 2>{0, 1}));
  s_.state = 1;
  EXPECT_EQ(start_screen_hit(s_, back.first, back.second), action(K::Redraw));
  EXPECT_EQ(s_.state, 0);
}

TEST_F(StartScreenClicks, SidesAndRoutLevelsToTheBattle) {
  s_.state = 2;
  s_.selected = 1;  // LYGINUS: rout levels 200 and 150
  s_.computer = {0, 1};
  EXPECT_EQ(start_screen_hit(s_, 20, 50), action(K::Redraw));  // 103
  EXPECT_EQ(start_screen_hit(s_, 195, 75), action(K::Redraw));  // 106
  EXPECT_EQ(s_.computer, (std::array<std::uint8_t, 2>{1, 0}));
  EXPECT_EQ(start_screen_hit(s_, 20, 75), action(K::Redraw));  // 104
  EXPECT_EQ(s_.computer, (std::array<std::uint8_t, 2>{0, 0}));
  EXPECT_EQ(start_screen_hit(s_, 195, 50), action(K::Redraw));  // 105
  EXPECT_EQ(start_screen_hit(s_, 125, 132), action(K::Redraw));  // OK
  EXPECT_EQ(s_.state, 3);
  EXPECT_EQ(s_.row, 1u);
  EXPECT_EQ(s_.rout, (std::array<std::uint16_t, 2>{200, 150}));

  struct Click {
    std::int32_t x, y;
    std::array<std::uint16_t, 2> rout;
    std::size_t row;
    std::uint8_t check_14, check_other;
  } clicks[] = {
      {100, 49, {201, 150}, 3, 0, 1},  // side 0 up
      {115, 83, {200, 150}, 3, 0, 1},  // side 0 down
      {272, 65, {200, 151}, 3, 0, 1},  // side 1 up
      {257, 66, {200, 150}, 3, 0, 1},  // side 1 down
      {116, 60, {200, 150}, 3, 0, 1},  // beside the arrows
      {38, 116, {250, 112}, 0, 0, 1},  // 10: easier for the person (side 0)
      {38, 155, {150, 187}, 2, 0, 1},  // 12: harder
      {38, 175, {150, 187}, 3, 0, 1},  // 13: as it is
      {38, 136, {200, 150}, 1, 0, 1},  // 11: the scenario's levels
      {178, 116, {200, 150}, 1, 1, 1},  // check box 14
      {178, 136, {200, 150}, 1, 1, 0},  // check box 15
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    start_screen_hit(s_, c.x, c.y);
    EXPECT_EQ(s_.rout, c.rout);
    EXPECT_EQ(s_.row, c.row);
    EXPECT_EQ(s_.check_14, c.check_14);
    EXPECT_EQ(s_.check_other, c.check_other);
  }
  // The levels stop at 1 and 65535; 0 becomes 1.
  for (const auto& [start, y, result] : std::vector<std::array<std::uint16_t, 3>>{
           {1, 70, 1}, {0, 70, 1}, {2, 70, 1}, {65535, 50, 65535}, {65534, 50, 65535}}) {
    s_.rout[0] = start;
    start_screen_hit(s_, 105, y);
    EXPECT_EQ(s_.rout[0], result) << start;
  }
  s_.rout = {120, 130};
  StartAction battle = action(K::StartBattle);
  battle.file = "LYGINUS.SCN";
  battle.rout = 130u << 16 | 120u;
  battle.computer = 0x0100;
  EXPECT_EQ(start_screen_hit(s_, 110, 230), battle);
  // A scenario past the lists: nothing.
  s_.selected = 99;
  EXPECT_EQ(start_screen_hit(s_, 110, 230), action(K::None));
  s_.state = 2;
  EXPECT_EQ(start_screen_hit(s_, 125, 132), action(K::None));
  EXPECT_EQ(s_.state, 2);
}

TEST(VariantFiles, Reading) {
  const testkit::ByteVec good = testkit::variant_file_bytes(3, "ABC.SCN", "Title");
  ASSERT_EQ(good.size(), 12u + 7 + 5);
  auto read = variant_file_read(good);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (VariantEntry{"ABC.SCN", 3, "Title"}));
  EXPECT_FALSE(variant_file_read(std::span(good).first(good.size() - 1)));
  EXPECT_FALSE(variant_file_read(std::span(good).first(5)));
  EXPECT_FALSE(variant_file_read(std::span(good).first(12 + 6)));
  testkit::ByteVec latin{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0xE9, 0, 0, 0, 0, 0, 0};
  read = variant_file_read(latin);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->scenario, -1);
  EXPECT_EQ(read->file, "\xC3\xA9");
  EXPECT_EQ(read->title, "");
  for (const auto& [name, is] : std::vector<std::pair<std::string, bool>>{
           {"A.VAR", true}, {"a.var", true}, {"A.Var", true}, {"A.VARX", false}, {".var", false},
           {"x.y.var", true}, {"var", false}}) {
    EXPECT_EQ(is_variant_file_name(name), is) << name;
  }
}

TEST(VariantFiles, ScanningAFolder) {
  TempFolder temp;
  testkit::DataFolderBuilder f;
  f.file("b.scn", {1}).file("Zed.scn", {1}).file("a.scn", {1});
  f.file("one.var", testkit::variant_file_bytes(1, "b.scn", "Lower"));
  f.file("TWO.VAR", testkit::variant_file_bytes(1, "ZED.SCN", "Upper"));
  f.file("three.var", testkit::variant_file_bytes(2, "missing.scn", "Missing"));
  f.file("four.varx", testkit::variant_file_bytes(2, "a.scn", "Not a variant"));
  f.file("five.var", testkit::variant_file_bytes(2, "../a.scn", "Outside"));
  f.write_to(temp.path());
  const auto entries = scan_variant_files(temp.path());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "Upper");  // "ZED.SCN" sorts before "b.scn"
  EXPECT_EQ(entries[1].title, "Lower");
  EXPECT_TRUE(scan_variant_files(temp.path() / "none").empty());
}

TEST(VariantFiles, OnlyBattlesOfTheTableGetVariants) {
  TempFolder temp;
  const auto data = testkit::write_game_folder(temp.path(), {GameKind::Vorsanth});
  testkit::DataFolderBuilder f;
  f.file("BENE2.SCN", testkit::ByteVec{1}).file("BENE2.VAR", testkit::variant_file_bytes(8, "BENE2.SCN", "Bene"));
  f.file("FAR.VAR", testkit::variant_file_bytes(13, "BENE2.SCN", "Far"));
  f.write_to(data);
  const StartScreens s = build_start_screens(data);
  for (const auto& v : s.variants) {
    for (const auto& [file, title] : v) EXPECT_TRUE(title == "Night Variant") << title;
  }
  std::map<std::string, std::string> titles;
  variant_title_index(scan_variant_files(data), titles);
  EXPECT_EQ(titles["bene2.scn"], "Far");  // the later one of the same file wins
}

testkit::ByteVec scenario(const std::string& title, std::uint8_t home = 0, std::uint8_t visitor = 4) {
  testkit::ScnBuilder b;
  b.title = title;
  b.home_nation = home, b.visitor_nation = visitor;
  b.unit(testkit::ScnUnitRecord{});
  return b.build();
}

TEST(BattleList, RowsOfFolders) {
  TempFolder temp;
  const auto first = temp.path() / "first", third = temp.path() / "third", user = temp.path() / "scenarios";
  testkit::DataFolderBuilder a;
  a.file("ONE.SCN", scenario("Same")).file("two.scn", scenario("Same")).file("blank.scn", scenario("   "));
  a.file("CANNAE2.SCN", scenario("Skipped")).file("bad.scn", {1, 2}).file("x.map", scenario("Not a battle"));
  a.file("Zeta.scn", scenario("Alpha"));
  a.file("Ñame\xff.scn", scenario("Not UTF-8"));
  testkit::DataFolderBuilder c;
  c.file("V.SCN", scenario("Pair")).file("S.SCN", scenario("Pair")).file("V.VAR",
                                                                          testkit::variant_file_bytes(0, "V.SCN", "Var"));
  c.file("DATA.SCN", scenario("Mine"));
  testkit::DataFolderBuilder u;
  u.file("MINE.SCN", scenario("Mine"));
  for (const auto& [folder, files] : {std::pair{first, &a}, std::pair{third, &c}, std::pair{user, &u}}) {
    std::filesystem::create_directories(folder);
    files->write_to(folder);
  }
  const auto lookup = [&](GameKind g) -> std::optional<std::filesystem::path> {
    if (g == GameKind::Talvorian) return first;
    if (g == GameKind::Ilvret) return third;
    return std::nullopt;
  };
  const std::vector<GameKind> games{GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret};
  const auto rows = build_battle_list(games, lookup, user);
  using R = BattleListRow;
  const GameKind T = GameKind::Talvorian, I = GameKind::Ilvret;
  const std::vector<R> expected{
      {T, "Campaign", std::nullopt, std::nullopt},
      {T, "Alpha", "Zeta.scn", std::nullopt},
      {T, "Same", "ONE.SCN", "ONE.SCN"},
      {T, "Same", "two.scn", "two.scn"},
      {T, "blank.scn", "blank.scn", std::nullopt},
      {I, "Campaign", std::nullopt, std::nullopt},
      {I, "Mine", "DATA.SCN", "DATA.SCN"},
      {I, "Mine", "MINE.SCN", "MINE.SCN"},
      {I, "Pair", "S.SCN", "standard"},
      {I, "Pair", "V.SCN", "Var"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(build_battle_list({}, lookup, user).empty());
}

TEST(BattleList, VariantFolderListing) {
  TempFolder temp;
  testkit::DataFolderBuilder f;
  f.file("ZAMA.SCN", scenario("Shipped")).file("zama2.scn", scenario("Mine")).file("b.scn", scenario("B"));
  f.file("bad.scn", {1}).file("B.SCN", scenario("Upper"));
  f.write_to(temp.path());
  EXPECT_EQ(read_variant_folder(temp.path()), (std::vector<std::string>{"B.SCN", "b.scn", "zama2.scn"}));
}

TEST(Variants, LoadingAScenarioIntoTheScreens) {
  TempFolder temp;
  const auto data = temp.path() / "DATA", user = temp.path() / "scenarios";
  testkit::DataFolderBuilder f;
  f.file("Home.scn", scenario("A", 255, 4)).file("bad.scn", {1});
  f.write_to((std::filesystem::create_directories(data), data));
  testkit::DataFolderBuilder g;
  g.file("USER.SCN", scenario("B", 1, 2));
  g.write_to((std::filesystem::create_directories(user), user));
  StartScreens s;
  s.nation_names = {"N0", "N1", "N2", "N3", "N4"};
  s.files = {"A.SCN"};
  EXPECT_TRUE(load_scenario_from_folder(s, data, user, "HOME.SCN"));
  EXPECT_EQ(s.state, 2);
  EXPECT_EQ(s.selected, 1u);
  EXPECT_EQ(s.files.back(), "HOME.SCN");
  EXPECT_EQ(s.side_names.back(), (std::pair<std::string, std::string>{"", "N4"}));
  EXPECT_TRUE(load_scenario_from_folder(s, data, user, "user.scn"));
  EXPECT_EQ(s.side_names.back(), (std::pair<std::string, std::string>{"N1", "N2"}));
  EXPECT_EQ(s.selected, 2u);
  for (const char* name : {"bad.scn", "none.scn", "../scenarios/USER.SCN"}) {
    StartScreens before = s;
    EXPECT_FALSE(load_scenario_from_folder(s, data, user, name)) << name;
    EXPECT_EQ(s.files, before.files);
  }
}

// Battle files of 200 GiB taking no room on disk are passed over by every
// list of the start screens, refused by their size before anything is
// allocated for them; a table's battle keeps the neutral side names.
TEST(BattleList, HugeFilesArePassedOver) {
  TempFolder temp;
  const auto data = testkit::write_game_folder(temp.path() / "game");
  const auto user = temp.path() / "scenarios";
  std::filesystem::create_directories(user);
  testkit::DataFolderBuilder f;
  f.file("GOOD.SCN", scenario("Good"))
      .file("GOOD.VAR", testkit::variant_file_bytes(1, "GOOD.SCN", "Variant"));
  f.write_to(user);
  for (const char* name : {"BIG.SCN", "BIG.VAR"}) testkit::write_sparse_file(user / name);

  const auto lookup = [&](GameKind g) -> std::optional<std::filesystem::path> {
    return g == GameKind::Ilvret ? std::optional(user) : std::nullopt;
  };
  const std::vector<GameKind> games{GameKind::Ilvret};
  const auto rows = build_battle_list(games, lookup, temp.path() / "none");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].title, "Good");
  EXPECT_EQ(read_variant_folder(user), std::vector<std::string>{"GOOD.SCN"});
  ASSERT_EQ(scan_variant_files(user).size(), 1u);
  StartScreens s;
  s.nation_names = {"N0", "N1", "N2", "N3", "N4"};
  EXPECT_FALSE(load_scenario_from_folder(s, user, user, "BIG.SCN"));
  EXPECT_TRUE(s.files.empty());

  const StartScreens before = build_start_screens(data);
  ASSERT_FALSE(before.files.empty());
  const auto first = find_file_ignore_case(data, before.files[0]);
  ASSERT_TRUE(first);
  ASSERT_NE(before.side_names[0], (std::pair<std::string, std::string>{"Home", "Visitor"}));
  testkit::write_sparse_file(*first);
  const StartScreens after = build_start_screens(data);
  ASSERT_EQ(after.files, before.files);
  EXPECT_EQ(after.side_names[0], (std::pair<std::string, std::string>{"Home", "Visitor"}));
}

// The program with the start services over a library of synthetic games.
// The program's start services, noting the sound calls a switch makes.
struct SoundNotingServices : StartServices {
  using StartServices::StartServices;
  std::vector<std::string> sound_calls;  // "new DIR" and "volumes"
  void sound_new(const std::filesystem::path& dir) override { sound_calls.push_back("new " + dir.string()); }
  void sound_set_volumes(float, float, float) override { sound_calls.push_back("volumes"); }
};

class StartFlow : public ::testing::Test {
 protected:
  TempFolder temp_;
  testing_presenter::Recording recording_;
  AppState app_;
  SoundNotingServices* services_ = nullptr;

  EnvLookup env() const {
    const std::string saves = (temp_.path() / "saves").string();
    return [saves](std::string_view n) -> std::optional<std::string> {
      if (n == "YELT_SAVES") return saves;
      return std::nullopt;
    };
  }

  void import(GameKind game, std::string title) {
    testkit::GameFolderSpec spec;
    spec.game = game;
    spec.title = std::move(title);
    testkit::write_game_folder(temp_.path() / "games" / std::string(game_kind_key(game)), spec);
  }

  void open(GameKind game) {
    app_.env = env();
    auto services = std::make_unique<SoundNotingServices>(env());
    services_ = services.get();
    app_.services = std::move(services);
    recording_.size = {1280, 800};
    app_.presenter = std::make_unique<testing_presenter::FakePresenter>(&recording_);
    ASSERT_TRUE(switch_game(app_, game));
  }

  void click(double x, double y) {
    app_.cursor = {x, y};
    dispatch_click(app_, false);
  }
};

TEST_F(StartFlow, FromTheTitleToABattleAndBack) {
  import(GameKind::Talvorian, "First Game");
  open(GameKind::Talvorian);
  ASSERT_TRUE(app_.start_screens);
  EXPECT_EQ(app_.title, "First Game");
  EXPECT_EQ(recording_.titles.back(), "tolvaran: First Game");
  EXPECT_EQ(app_.canvases.at(0).width, 768u);
  // Window points: picture point p is window (p + origin) * 5/3.
  auto at = [&](double x, double y) {
    click((x + app_.start_origin_x) * app_.display_scale, (y + app_.start_origin_y) * app_.display_scale);
  };
  at(440, 165);  // new battle
  EXPECT_EQ(app_.start_screens->state, 1);
  at(39, 81);    // CHAERONE
  at(12, 370);   // OK
  EXPECT_EQ(app_.start_screens->state, 2);
  at(125, 132);  // OK
  EXPECT_EQ(app_.start_screens->state, 3);
  at(178, 116);  // extra victory rules
  at(110, 230);  // OK: the battle
  ASSERT_TRUE(app_.play);
  EXPECT_FALSE(app_.start_screens);
  EXPECT_EQ(app_.battle_source, "CHAERONE.SCN");
  EXPECT_EQ(app_.computer_sides, 0x0100);
  EXPECT_TRUE(app_.play->game.extra_victory_rules);  // check box 14 ticked

  app_.settings.game = GameKind::Talvorian;
  leave_battle(app_);
  EXPECT_FALSE(app_.play);
  ASSERT_TRUE(app_.start_screens);
  EXPECT_EQ(app_.start_screens->state, 0);
  EXPECT_EQ(recording_.titles.back(), "tolvaran: First Game");
}

EnvLookup saves_in(const std::filesystem::path& folder) {
  const std::string saves = (folder / "saves").string();
  return [saves](std::string_view n) -> std::optional<std::string> {
    if (n == "YELT_SAVES") return saves;
    return std::nullopt;
  };
}

// "tolvaran DIR DIR/PARAIT.SCN ai" with the start services, its window (a
// fake presenter recording into `recording`) and Control+Q: the program on
// the start screens that follow the battle. None, and a failure, when it did
// not start.
std::optional<AppState> leave_command_line_battle(const std::filesystem::path& dir, const EnvLookup& env,
                                                  testing_presenter::Recording& recording) {
  auto app = app_start(StartInputs{{dir.string(), (dir / "PARAIT.SCN").string(), "ai"},
                                   env,
                                   Clock::time_point{},
                                   std::make_unique<StartServices>(env)});
  if (!app) {
    ADD_FAILURE() << app.error().message;
    return std::nullopt;
  }
  EXPECT_TRUE(app_resumed(*app, testing_presenter::fake(&recording)));
  EXPECT_TRUE(app->play);
  app_window_event(*app, window_event::ModifiersChanged{kModControl});
  app_window_event(*app, window_event::Key{std::string("q"), true});
  EXPECT_FALSE(app->play);
  if (!app->start_screens) {
    ADD_FAILURE() << "no start screens";
    return std::nullopt;
  }
  return std::move(*app);
}

// "tolvaran DATA DATA/PARAIT.SCN ai" and Control+Q: the start screens that
// follow the battle are the same whichever form of the data folder started
// it, a link to it too, and a data folder that is itself a link in the game
// folder, with the executable's controls and title.
TEST(StartFromTheCommandLine, EveryFormOfTheDataFolderLeavesToTheSameStartScreens) {
  TempFolder temp;
  testkit::GameFolderSpec spec;
  spec.title = "Command Line Game";
  const std::filesystem::path data = testkit::write_game_folder(temp.path() / "game", spec);
  const EnvLookup env = saves_in(temp.path());
  struct Left {
    std::string title;
    std::optional<DialogTemplate> startgame;
    StartAction new_battle;
    std::vector<Canvas> canvases;
  };
  const auto leave_battle_from = [&](const std::filesystem::path& dir) -> Left {
    testing_presenter::Recording recording;
    std::optional<AppState> app = leave_command_line_battle(dir, env, recording);
    if (!app) return {};
    return {app->title, app->start_screens->startgame_template,
            start_screen_hit(*app->start_screens, 440, 165), app->canvases};
  };

  const Left real = leave_battle_from(data);
  EXPECT_EQ(real.title, "Command Line Game");
  EXPECT_TRUE(real.startgame);
  EXPECT_EQ(real.new_battle, action(K::Redraw));  // New Battle
  ASSERT_EQ(real.canvases.size(), 1u);
  for (const testkit::DataFolderForm& form :
       testkit::data_folder_forms(data.parent_path(), temp.path() / "links")) {
    const testkit::WorkingFolder working(form.working);
    const Left left = leave_battle_from(form.path);
    EXPECT_EQ(left.title, real.title) << form.name;
    EXPECT_EQ(left.startgame, real.startgame) << form.name;
    EXPECT_EQ(left.new_battle, real.new_battle) << form.name;
    EXPECT_TRUE(left.canvases == real.canvases) << form.name;
  }
}

// A link to the data folder in a downloads folder beside large programs,
// and in the game folder a large program before the game's executable, kept
// under another name: the whole start of a battle from the command line and
// the start screens after it read the large program of the game folder once
// (its title is looked at to find the executable) and none beside the link.
TEST(StartFromTheCommandLine, ReadsEachProgramBesideTheDataFolderOnce) {
  constexpr std::uint64_t kProgram = std::uint64_t{32} << 20;  // under the executable limit: read if opened
  TempFolder temp;
  testkit::GameFolderSpec spec;
  spec.title = "The Vandrelle of Talvorian";
  const std::filesystem::path data = testkit::write_game_folder(temp.path() / "game", spec);
  const std::filesystem::path game = data.parent_path();
  std::filesystem::rename(game / "TALV.EXE", game / "Talv95.exe");
  testkit::write_sparse_file(game / "Patch.exe", kProgram);
  const std::filesystem::path downloads = temp.path() / "downloads";
  std::filesystem::create_directories(downloads);
  for (const char* name : {"Setup.exe", "Tools.exe"}) testkit::write_sparse_file(downloads / name, kProgram);
  std::filesystem::create_directory_symlink(data, downloads / "DATA");
  const EnvLookup env = saves_in(temp.path());

  testing_presenter::Recording recording;
  const std::uint64_t before = testkit::bytes_read_so_far();
  const std::optional<AppState> app = leave_command_line_battle(downloads / "DATA", env, recording);
  const std::uint64_t read = testkit::bytes_read_so_far() - before;
  ASSERT_TRUE(app);
  EXPECT_EQ(app->title, "The Vandrelle of Talvorian");  // the renamed executable's
  EXPECT_FALSE(app->menu_bar.titles.empty());
  EXPECT_GE(read, kProgram);
  EXPECT_LT(read, 2 * kProgram) << read;
}

TEST_F(StartFlow, AJoinedPlayersOwnBattleIsRefusedOnTheStatusLine) {
  import(GameKind::Talvorian, "First Game");
  open(GameKind::Talvorian);
  app_.net.emplace();  // joined: the host chooses the battle
  auto at = [&](double x, double y) {
    click((x + app_.start_origin_x) * app_.display_scale, (y + app_.start_origin_y) * app_.display_scale);
  };
  at(440, 165);  // new battle
  at(39, 81);    // a battle
  at(12, 370);   // OK
  at(125, 132);  // OK
  ASSERT_EQ(app_.start_screens->state, 3);
  const Canvas before = app_.canvases.at(0);
  at(110, 230);  // OK: the battle
  EXPECT_FALSE(app_.play);
  ASSERT_TRUE(app_.start_screens);
  EXPECT_EQ(app_.start_screens->status, "the host chooses the battle");
  // The line is drawn across the foot of the screen, and only there.
  const auto first_changed_row = [&] {
    const Canvas& shown = app_.canvases.at(0);
    EXPECT_EQ(shown.width, before.width);
    EXPECT_EQ(shown.pixels.size(), before.pixels.size());
    std::size_t row = before.height;
    for (std::size_t i = 0; i < std::min(shown.pixels.size(), before.pixels.size()); ++i) {
      if (shown.pixels[i] != before.pixels[i]) row = std::min<std::size_t>(row, i / before.width);
    }
    return row;
  };
  EXPECT_GE(first_changed_row(), before.height - 16);
  EXPECT_LT(first_changed_row(), before.height);
  // The next action clears it.
  at(116, 60);  // beside the rout level's arrows
  EXPECT_EQ(app_.start_screens->status, "");
  const Canvas& shown = app_.canvases.at(0);
  ASSERT_EQ(shown.pixels.size(), before.pixels.size());
  const auto foot = static_cast<std::ptrdiff_t>((before.height - 16) * before.width);
  EXPECT_TRUE(std::equal(shown.pixels.begin() + foot, shown.pixels.end(), before.pixels.begin() + foot));
}

TEST_F(StartFlow, AHeldButtonLooksPressed) {
  import(GameKind::Talvorian, "First Game");
  open(GameKind::Talvorian);
  auto shown = [&] { return app_.canvases.at(0).pixels.at(170 * app_.canvases[0].width + 440 + 64); };
  EXPECT_EQ(shown(), testkit::ui_colour::kBigPushButton);
  app_.cursor = {840, 284};
  pointer_button_changed(app_, true);
  EXPECT_TRUE(app_.start_screens->pressed);
  EXPECT_EQ(app_.start_screens->press_x, 440);
  EXPECT_EQ(shown(), testkit::ui_colour::kBigPushButton + 1);
  pointer_button_changed(app_, false);
  EXPECT_EQ(shown(), testkit::ui_colour::kBigPushButton);
}

TEST_F(StartFlow, TheProgramsButtons) {
  import(GameKind::Talvorian, "First Game");
  open(GameKind::Talvorian);
  auto at = [&](double x, double y) {
    click((x + app_.start_origin_x) * app_.display_scale, (y + app_.start_origin_y) * app_.display_scale);
  };
  at(440, 412);  // All Battles
  ASSERT_TRUE(app_.shell_screen);
  ASSERT_EQ(app_.shell_screen->kind, ShellScreenKind::BattleList);
  const auto& rows = app_.shell_screen->rows;
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (BattleListRow{GameKind::Talvorian, "Campaign", std::nullopt, std::nullopt}));
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      BattleListRow{GameKind::Talvorian, "Variant Battle", "VARIANT1.SCN", "Night Variant"}),
            rows.end());
  // Back from the list: the game's start screen again.
  app_.shell_screen.reset();
  ASSERT_TRUE(switch_game(app_, GameKind::Talvorian));
  at(440, 360);  // Content Manager
  ASSERT_TRUE(app_.shell_screen);
  EXPECT_EQ(app_.shell_screen->kind, ShellScreenKind::ContentManager);
}

TEST_F(StartFlow, SwitchingAndLeavingForTheChosenGame) {
  import(GameKind::Talvorian, "First Game");
  import(GameKind::Vorsanth, "Second Game");
  open(GameKind::Talvorian);
  const auto first_dir = app_.data_dir;
  // The first switch made the game's sound manager, then set its volumes.
  EXPECT_EQ(services_->sound_calls, (std::vector<std::string>{"new " + first_dir.string(), "volumes"}));
  app_.start_screens->state = 2;
  // The same game again: only the screens and the title are rebuilt; the
  // interface, menu, sound manager and campaign art stay.
  app_.menu_bar.titles = {MenuItem{}};
  app_.hud.reset();
  const auto campaign_art = std::make_shared<const CampaignScreen>();
  app_.campaign_screen = campaign_art;
  services_->sound_calls.clear();
  ASSERT_TRUE(switch_game(app_, GameKind::Talvorian));
  EXPECT_EQ(app_.start_screens->state, 0);
  EXPECT_EQ(app_.menu_bar.titles.size(), 1u);  // not loaded again
  EXPECT_FALSE(app_.hud);
  EXPECT_EQ(app_.campaign_screen, campaign_art);
  EXPECT_TRUE(services_->sound_calls.empty());
  EXPECT_EQ(app_.data_dir, first_dir);
  // Another game: its folder, palette, title and sound; the first game's
  // campaign art is dropped, a running campaign kept.
  app_.campaign = CampaignState{};
  ASSERT_TRUE(switch_game(app_, GameKind::Vorsanth));
  EXPECT_EQ(app_.current_game, GameKind::Vorsanth);
  EXPECT_NE(app_.data_dir, first_dir);
  EXPECT_EQ(app_.title, "Second Game");
  EXPECT_EQ(app_.start_screens->game, 1);
  EXPECT_EQ(services_->sound_calls, (std::vector<std::string>{"new " + app_.data_dir.string(), "volumes"}));
  EXPECT_FALSE(app_.campaign_screen);
  EXPECT_TRUE(app_.campaign);
  app_.campaign.reset();
  EXPECT_FALSE(switch_game(app_, GameKind::Ilvret));  // not imported
  EXPECT_EQ(app_.current_game, GameKind::Vorsanth);

  // Leaving a battle: the chosen game, else the first imported.
  struct Case {
    GameKind current, chosen, shown;
  } cases[] = {{GameKind::Vorsanth, GameKind::Vorsanth, GameKind::Vorsanth},
               {GameKind::Vorsanth, GameKind::Talvorian, GameKind::Talvorian},
               {GameKind::Vorsanth, GameKind::Ilvret, GameKind::Talvorian},
               {GameKind::Talvorian, GameKind::Ilvret, GameKind::Talvorian}};
  for (const Case& c : cases) {
    ASSERT_TRUE(switch_game(app_, c.current));
    app_.start_screens.reset();
    app_.settings.game = c.chosen;
    leave_battle(app_);
    EXPECT_EQ(app_.current_game, c.shown);
    ASSERT_TRUE(app_.start_screens);
    EXPECT_EQ(app_.title, c.shown == GameKind::Vorsanth ? "Second Game" : "First Game");
  }
}

TEST_F(StartFlow, SwitchingReadsTheGamesExecutableAgain) {
  import(GameKind::Talvorian, "First Game");
  import(GameKind::Vorsanth, "Second Game");
  open(GameKind::Talvorian);
  ASSERT_EQ(app_.title, "First Game");
  // The game imported again into its library folder: its executable is
  // replaced there, and the next switch shows the new one's title, whether
  // the game was current or another game was between.
  struct Case {
    const char* title;
    std::optional<GameKind> between;
  } cases[] = {{"Imported Again", std::nullopt}, {"Imported Once More", GameKind::Vorsanth}};
  for (const Case& c : cases) {
    const auto dir = app_.data_dir;
    import(GameKind::Talvorian, c.title);
    if (c.between) {
      ASSERT_TRUE(switch_game(app_, *c.between));
      EXPECT_EQ(app_.title, "Second Game");
    }
    ASSERT_TRUE(switch_game(app_, GameKind::Talvorian));
    EXPECT_EQ(app_.data_dir, dir);
    EXPECT_EQ(app_.title, c.title);
    EXPECT_EQ(recording_.titles.back(), std::string("tolvaran: ") + c.title);
  }
}

TEST_F(StartFlow, VariantListDialog) {
  import(GameKind::Talvorian, "First Game");
  open(GameKind::Talvorian);
  StartScreens& s = *app_.start_screens;
  s.state = 1;
  s.selected = 1;
  s.row = 1;
  open_variant_list_dialog(app_, s.variants[1]);
  ASSERT_TRUE(app_.open_dialog);
  EXPECT_EQ(app_.open_dialog->list_items, (std::vector<std::string>{"Standard", "Night Variant"}));
  EXPECT_EQ(app_.open_dialog->list_selection, std::optional<std::uint64_t>(0));
  DialogPointer row1;
  row1.inside = true;
  row1.control = 101;
  row1.list_row = 1;
  variant_dialog_click(app_, row1);  // a first click only moves the selection
  EXPECT_EQ(app_.open_dialog->list_selection, std::optional<std::uint64_t>(1));
  EXPECT_EQ(s.state, 1);
  variant_dialog_click(app_, row1);  // the second confirms it
  EXPECT_FALSE(app_.open_dialog);
  EXPECT_EQ(app_.start_screens->state, 2);
  EXPECT_EQ(app_.start_screens->files.back(), "VARIANT1.SCN");
  EXPECT_EQ(app_.start_screens->selected, app_.start_screens->files.size() - 1);

  // "Standard" goes on with the battle itself.
  app_.start_screens->state = 1;
  app_.start_screens->selected = 1;
  open_variant_list_dialog(app_, s.variants[1]);
  DialogPointer ok;
  ok.inside = true;
  ok.control = 1;
  variant_dialog_click(app_, ok);
  EXPECT_EQ(app_.start_screens->state, 2);
  EXPECT_EQ(app_.start_screens->selected, 1u);
}

}  // namespace
}  // namespace tolvaran
