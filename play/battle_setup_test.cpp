#include "play/battle_setup.h"

#include <fstream>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/map_builder.h"
#include "testkit/scenario_builder.h"
#include "testkit/sparse_file.h"

namespace tolvaran {
namespace {

using testkit::DataFolderBuilder;
using testkit::ScnBuilder;
using testkit::ScnUnitRecord;
using testkit::TempFolder;

constexpr const char* kPlan = "import \"Lib.AI\"; Plan { conditions { } orders for Leader { } }";

// A scenario on the synthetic TEST.MAP (12 x 8): a leader and a unit per
// side, nations 1 (home) and 2 (visitor), home plan "home.ai", visitor plan
// "visit.ai".
ScnBuilder battle_scenario() {
  ScnBuilder s;
  s.map_name = "TEST.MAP";
  s.home_plans = {"home.ai"};
  s.visitor_plans = {"visit.ai"};
  ScnUnitRecord leader;
  leader.kind = 0;
  leader.name = "Leader";
  leader.nation = 1;
  leader.hex = 1000 + 1 * 100 + 3;
  s.unit(leader);
  ScnUnitRecord unit;
  unit.name = "Cohort";
  unit.nation = 1;
  unit.hex = 1000 + 2 * 100 + 3;
  s.unit(unit);
  leader.nation = 2;
  leader.hex = 1000 + 10 * 100 + 3;
  s.unit(leader);
  unit.nation = 2;
  unit.hex = 1000 + 9 * 100 + 3;
  s.unit(unit);
  return s;
}

testkit::ByteVec text(std::string_view t) { return testkit::ByteVec(t.begin(), t.end()); }

class BattleSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::SyntheticFolderSpec spec;
    spec.map_width = 12;
    spec.map_height = 8;
    folder_ = testkit::synthetic_data_folder(spec);
    folder_.file("BATTLE.SCN", battle_scenario().build());
    folder_.file("home.ai", text(kPlan)).file("visit.ai", text(kPlan)).file("lib.ai", text("var shared;"));
  }

  BattleFolders folders() {
    folder_.write_to(data_.path());
    return BattleFolders{data_.path(), user_.path()};
  }

  tl::expected<BattleSetup, std::string> load(std::string file, std::uint16_t sides = 0, BattleRules rules = {}) {
    return load_battle(folders(),
                       BattleRequest{std::move(file), false, false, sides, false, std::move(rules), {}});
  }


  DataFolderBuilder folder_;
  TempFolder data_, user_;
};

TEST(BattleSetupNames, ScenarioNamesEndInScnInAnyCase) {
  for (const char* name : {"BATTLE.SCN", "x.Scn", ".scn", "a.sCN"}) EXPECT_TRUE(is_scenario_name(name)) << name;
  for (const char* name : {"scn", "x.scn.map", "BATTLE.MAP", "", "x.sc n"}) EXPECT_FALSE(is_scenario_name(name)) << name;
}

TEST(BattleSetupNames, UnitTypesByGameFolder) {
  struct Case {
    GameKind game;
    bool all;
    std::uint64_t first, end;
  };
  for (const Case& c : {Case{GameKind::Talvorian, false, 0, 45}, Case{GameKind::Vorsanth, false, 45, 99},
                        Case{GameKind::Ilvret, false, 99, 158}, Case{GameKind::None, false, 0, 45},
                        Case{GameKind::Vorsanth, true, 0, 158}}) {
    const auto types = battle_unit_types(c.game, c.all);
    ASSERT_EQ(types.size(), c.end - c.first);
    EXPECT_EQ(types.front(), c.first);
    EXPECT_EQ(types.back(), c.end - 1);
  }
}

TEST_F(BattleSetupTest, AScenarioGivesThreeLevelsAPlayStateAndItsRules) {
  BattleRules rules;
  rules.options.roads = true;
  rules.options.manual_movement = true;
  rules.rout_levels = 0x00070003;
  rules.triarii = false;
  auto setup = load("battle.scn", 0, rules);
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->map_file, "TEST.MAP");
  EXPECT_EQ(setup->title, "TEST.MAP");  // the map's internal name
  ASSERT_EQ(setup->battlefields.size(), 3u);
  ASSERT_EQ(setup->canvases.size(), 3u);
  for (std::uint8_t z = 0; z < 3; ++z) {
    EXPECT_EQ(setup->battlefields[z].view.zoom, z);
    EXPECT_EQ(setup->canvases[z].width, setup->battlefields[z].terrain.width);
  }
  // The first picture is the terrain with the units drawn over it.
  const auto& canvas = setup->canvases[1];
  EXPECT_NE(std::find(canvas.pixels.begin(), canvas.pixels.end(), testkit::art_colour::kLand),
            canvas.pixels.end());
  EXPECT_NE(canvas, setup->battlefields[1].terrain);

  ASSERT_TRUE(setup->play);
  const Game& game = setup->play->game;
  EXPECT_EQ(game.battle.units.size(), 4u);
  EXPECT_EQ(game.battle.rule_options, rules.options);
  EXPECT_EQ(game.map.road_moves, 1);
  EXPECT_EQ(game.map.elevation_mode, 0);  // manual movement in the first game
  EXPECT_EQ(game.sides[0].rout_level, 3);
  EXPECT_EQ(game.sides[1].rout_level, 7);
  EXPECT_FALSE(game.triarii_rule);
  EXPECT_TRUE(setup->play->computer_sides.empty());
  EXPECT_EQ(game.activation.human_armies, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(BattleSetupTest, ComputerSidesAreListedSideOneFirst) {
  auto setup = load("BATTLE.SCN", 0x0101);
  ASSERT_TRUE(setup) << setup.error();
  const PlayState& play = *setup->play;
  ASSERT_EQ(play.computer_sides.size(), 2u);
  EXPECT_EQ(play.computer_sides[0].nation, 2);
  EXPECT_EQ(play.computer_sides[1].nation, 1);
  EXPECT_TRUE(play.all_computer);
  EXPECT_TRUE(play.game.activation.human_armies.empty());
  // The import was compiled into the plan.
  EXPECT_EQ(play.computer_sides[0].runtime.plan.included_files, (std::vector<std::string>{"visit.ai", "lib.ai"}));

  setup = load("BATTLE.SCN", 0x0100);
  ASSERT_TRUE(setup) << setup.error();
  ASSERT_EQ(setup->play->computer_sides.size(), 1u);
  EXPECT_EQ(setup->play->computer_sides[0].nation, 2);
  EXPECT_FALSE(setup->play->all_computer);
}

// The test kit's play battle given to the computer on both sides must reach a
// winner: once a side's only fighting unit is lost, the leader left alone is
// no target for the plan, so only the rout levels can end the battle.
TEST(BattleSetupPlay, TheKitsPlayBattleComputerAgainstComputerEndsWithAWinner) {
  for (const auto& [width, height] : {std::pair{8, 6}, std::pair{12, 8}}) {
    testkit::SyntheticFolderSpec spec;
    spec.map_width = static_cast<std::uint8_t>(width);
    spec.map_height = static_cast<std::uint8_t>(height);
    TempFolder data, user;
    testkit::synthetic_data_folder(spec).write_to(data.path());
    auto setup = load_battle(BattleFolders{data.path(), user.path()},
                             BattleRequest{"PLAY.SCN", false, false, 0x0101, false, {}, {}});
    ASSERT_TRUE(setup) << setup.error();
    PlayState& play = *setup->play;
    for (int step = 0; step < 200 && !play.battle_over; ++step) {
      play_apply_command(play, Command{CommandKind::ComputerStep, 0, 0, 0});
    }
    EXPECT_TRUE(play.battle_over) << width << " x " << height << ", turn " << play.game.activation.turn;
    EXPECT_TRUE(play.winner.has_value());
  }
}

TEST_F(BattleSetupTest, ABareMapHasNoPlayAndItsTitleFallsBackToTheFileName) {
  testkit::MapBuilder map;
  map.size(6, 5);
  map.name = "";
  folder_.file("Plain.map", map.build());
  auto setup = load("PLAIN.MAP");
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_FALSE(setup->play);
  EXPECT_EQ(setup->title, "PLAIN.MAP");
  EXPECT_EQ(setup->map_file, "PLAIN.MAP");
  EXPECT_EQ(setup->canvases.size(), 3u);
}

TEST_F(BattleSetupTest, ErrorsComeInTheOrderOfTheBuild) {
  struct Case {
    const char* what;
    std::function<void(DataFolderBuilder&)> change;
    std::string file;
    std::uint16_t sides;
    std::string want;
  };
  ScnBuilder same = battle_scenario();
  same.visitor_nation = same.home_nation;
  ScnBuilder no_visitor_plan = battle_scenario();
  no_visitor_plan.visitor_plans.clear();
  const Case cases[] = {
      {"no scenario", [](auto&) {}, "NOPE.SCN", 0, "NOPE.SCN not found"},
      {"folder part", [](auto&) {}, "sub/BATTLE.SCN", 0, "sub/BATTLE.SCN not found"},
      {"no map", [](auto& f) { f.remove("TEST.MAP"); }, "BATTLE.SCN", 0, "TEST.MAP not found"},
      {"malformed scenario", [](auto& f) { f.file("BATTLE.SCN", text("x")); }, "BATTLE.SCN", 0, ""},
      {"same nation", [&](auto& f) { f.file("BATTLE.SCN", same.build()); }, "BATTLE.SCN", 0,
       "BATTLE.SCN: both sides are nation 1"},
      {"palette before plan",
       [&](auto& f) {
         f.remove("GAME.PAL");
         f.file("BATTLE.SCN", no_visitor_plan.build());
       },
       "BATTLE.SCN", 0x0100, "GAME.PAL not found"},
      {"no plan for side 1", [&](auto& f) { f.file("BATTLE.SCN", no_visitor_plan.build()); }, "BATTLE.SCN", 0x0100,
       "no AI plan"},
      {"side 1 before side 0",
       [](auto& f) {
         f.remove("home.ai");
         f.remove("visit.ai");
       },
       "BATTLE.SCN", 0x0101, "visit.ai not found"},
      {"an import missing", [](auto& f) { f.remove("lib.ai"); }, "BATTLE.SCN", 0x0001, "Lib.AI not found"},
      {"art missing", [](auto& f) { f.remove("LAND2.EIF"); }, "BATTLE.SCN", 0, "LAND2.EIF not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolderBuilder saved = folder_;
    c.change(folder_);
    TempFolder data;
    folder_.write_to(data.path());
    folder_ = saved;
    auto setup = load_battle(BattleFolders{data.path(), user_.path()},
                             BattleRequest{c.file, false, false, c.sides, false, {}, {}});
    ASSERT_FALSE(setup);
    if (c.want.empty()) {
      EXPECT_FALSE(setup.error().empty());
    } else {
      EXPECT_EQ(setup.error(), c.want);
    }
  }
  // The same scenario without computer sides needs no plan.
  folder_.file("BATTLE.SCN", no_visitor_plan.build());
  EXPECT_TRUE(load("BATTLE.SCN", 0));
}

TEST_F(BattleSetupTest, FilesAreSearchedInTheTrustedFolderThenTheDataThenTheUserFolder) {
  // A scenario, its map and its plans kept only in the user's scenarios.
  ScnBuilder own = battle_scenario();
  own.map_name = "OWN.MAP";
  testkit::MapBuilder map;
  map.size(12, 8);
  map.name = "Own map";
  DataFolderBuilder user;
  user.file("own.scn", own.build()).file("OWN.MAP", map.build()).file("Extra.ai", text(kPlan));
  user.write_to(user_.path());
  own.visitor_plans = {"extra.ai"};
  auto setup = load("OWN.SCN", 0x0100);
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->title, "Own map");

  // The data folder comes before the user's folder.
  map.name = "Data map";
  folder_.file("own.map", map.build());
  setup = load("OWN.SCN");
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->title, "Data map");

  // A trusted path's own folder comes first, for the scenario and its map.
  TempFolder elsewhere;
  map.name = "Elsewhere map";
  DataFolderBuilder there;
  there.file("Own.Scn", own.build()).file("OWN.MAP", map.build());
  there.write_to(elsewhere.path());
  const std::string path = (elsewhere.path() / "OWN.SCN").string();
  setup = load_battle(folders(), BattleRequest{path, true, false, 0, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->title, "Elsewhere map");
  // The file read is the entry found, by its own name.
  EXPECT_EQ(setup->file_read, elsewhere.path() / "Own.Scn");
  // The same path from an untrusted source names no folder entry.
  setup = load_battle(folders(), BattleRequest{path, false, false, 0, false, {}, {}});
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error(), path + " not found");

  // Read exactly, as a save's scenario is, the path finds its file in its
  // own folder (letter case ignored) and the map as before; once the file
  // is gone, nothing else of that name, though the data folder has one.
  setup = load_battle(folders(), BattleRequest{path, true, true, 0, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->title, "Elsewhere map");
  EXPECT_EQ(battle_scenario_game(folders(), BattleRequest{path, true, true, 0, false, {}, {}}),
            GameKind::Talvorian);
  std::filesystem::remove(elsewhere.path() / "Own.Scn");
  // Searched, the user's scenario of that name is found instead, and its
  // map beside it, the folder a save of the battle names, before the path's
  // own folder: a save's load reads the same map.
  setup = load_battle(folders(), BattleRequest{path, true, false, 0, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->file_read, user_.path() / "own.scn");
  EXPECT_EQ(setup->title, "Own map");
  setup = load_battle(folders(),
                      BattleRequest{(user_.path() / "own.scn").string(), true, true, 0, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->title, "Own map");
  // Without a map beside the scenario, the search goes on as before: the
  // path's own folder, then the data folder.
  std::filesystem::remove(user_.path() / "OWN.MAP");
  setup = load_battle(folders(), BattleRequest{path, true, false, 0, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  EXPECT_EQ(setup->title, "Elsewhere map");
  setup = load_battle(folders(), BattleRequest{path, true, true, 0, false, {}, {}});
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error(), path + " not found");
  EXPECT_EQ(battle_scenario_game(folders(), BattleRequest{path, true, true, 0, false, {}, {}}), std::nullopt);
}

// Every file a battle reads has a limit: a 200 GiB file with nothing on disk
// is refused by its size, before anything is allocated for it, and the
// message names the file and the limit. Art is read quietly: too large is
// not there.
TEST_F(BattleSetupTest, EachFileLargerThanItsLimitIsRefusedByName) {
  ScnBuilder huge_map = battle_scenario();
  huge_map.map_name = "HUGE.MAP";
  folder_.file("HUGEMAP.SCN", huge_map.build());
  const std::string big = " is larger than 16 MiB, the most a battle file may be";
  struct Case {
    const char* what;
    const char* sparse;  // the data folder's file made huge
    const char* file;
    std::uint16_t sides;
    std::string want;
  };
  const Case cases[] = {
      {"scenario", "BATTLE.SCN", "BATTLE.SCN", 0, "BATTLE.SCN" + big},
      {"scenario by another case", "BATTLE.SCN", "battle.scn", 0, "battle.scn" + big},
      {"its map", "HUGE.MAP", "HUGEMAP.SCN", 0, "HUGE.MAP" + big},
      {"a map alone", "HUGE.MAP", "HUGE.MAP", 0, "HUGE.MAP" + big},
      {"a plan", "visit.ai", "BATTLE.SCN", 0x0100,
       "visit.ai is larger than 16 MiB, the most an AI plan may be"},
      {"an import", "lib.ai", "BATTLE.SCN", 0x0100,
       "Lib.AI is larger than 16 MiB, the most an AI plan may be"},
      {"the palette", "GAME.PAL", "BATTLE.SCN", 0,
       "GAME.PAL is larger than 1 MiB, the most a palette may be"},
      {"art", "LAND2.EIF", "BATTLE.SCN", 0, "LAND2.EIF not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder data;
    folder_.write_to(data.path());
    testkit::write_sparse_file(data.path() / c.sparse);
    auto setup = load_battle(BattleFolders{data.path(), user_.path()},
                             BattleRequest{c.file, false, false, c.sides, false, {}, {}});
    ASSERT_FALSE(setup);
    EXPECT_EQ(setup.error(), c.want);
  }
}

// A trusted path (the command line's, a save's) may name any file: a huge one
// is refused by its path, and the search stops at the first file found, so
// a huge one there does not give way to one of the same name elsewhere.
TEST_F(BattleSetupTest, AHugeFileAtATrustedPathIsRefusedByItsPath) {
  TempFolder elsewhere;
  const BattleFolders f = folders();
  const std::string big = " is larger than 16 MiB, the most a battle file may be";
  for (const char* name : {"BIG.SCN", "BIG.MAP"}) {
    SCOPED_TRACE(name);
    const std::string path = (elsewhere.path() / name).string();
    testkit::write_sparse_file(path);
    const auto setup = load_battle(f, BattleRequest{path, true, false, 0, false, {}, {}});
    ASSERT_FALSE(setup);
    EXPECT_EQ(setup.error(), path + big);
  }
  testkit::write_sparse_file(elsewhere.path() / "BATTLE.SCN");
  const std::filesystem::path first = elsewhere.path();
  const auto found = find_battle_file(f, "BATTLE.SCN", &first);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().failure, FileReadFailure::TooLarge);
  EXPECT_TRUE(find_battle_file(f, "BATTLE.SCN"));
}

TEST_F(BattleSetupTest, PlanReaderMatchesOnlyFolderEntries) {
  folder_.file("bad.ai", testkit::ByteVec{'a', 0xFF, 'b'});
  const BattleFolders f = folders();
  std::filesystem::create_directories(f.data / "sub");
  std::ofstream(f.data / "sub" / "x.ai") << "var x;";
  std::ofstream(f.user_scenarios / "user.ai") << "var u;";
  BattleAiReader reader(f);
  EXPECT_EQ(reader.read("LIB.AI"), "var shared;");
  EXPECT_EQ(reader.read("user.ai"), "var u;");
  EXPECT_EQ(reader.read("bad.ai"), "a\uFFFDb");
  const std::string names[] = {"sub/x.ai", "sub\\x.ai", "c:x.ai", std::string("lib.ai\0", 7), "../" + f.data.filename().string() + "/lib.ai", ""};
  for (const std::string& name : names) EXPECT_EQ(reader.read(name).error(), name + " not found");
}

// The third game's campaign lowers the troop quality of the hero's units
// (nation 9) that are not leaders, never below 1.
TEST(BattleSetupRules, TheCampaignPenaltyLowersTheHerosTroopQuality) {
  struct Case {
    std::uint8_t game_kind;
    std::uint8_t nation;
    bool leader;
    std::uint16_t quality;
    std::uint16_t penalty;
    std::uint16_t after;
  };
  const Case cases[] = {
      {2, 9, false, 6, 2, 4}, {2, 9, false, 3, 5, 1}, {2, 9, false, 6, 0, 6}, {2, 9, false, 1, 65535, 1},
      {2, 9, true, 6, 2, 6},  {2, 4, false, 6, 2, 6}, {1, 9, false, 6, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.game_kind} << " " << int{c.nation} << " " << c.leader << " "
                                    << c.quality << " " << c.penalty);
    Game game;
    game.game_kind = c.game_kind;
    Unit unit;
    unit.nation = c.nation;
    unit.is_leader = c.leader;
    unit.troop_quality = c.quality;
    game.battle.units.push_back(unit);
    BattleRules rules;
    rules.campaign_penalty = c.penalty;
    apply_battle_rules(game, rules);
    EXPECT_EQ(game.battle.units[0].troop_quality, c.after);
  }
}

}  // namespace
}  // namespace tolvaran
