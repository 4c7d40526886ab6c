// A document made by calls is saved, and the battle set-up starts a battle
// from the saved files whose computer side follows the generated plan.

#include <algorithm>
#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ai/ai_run.h"
#include "editor/editor_convert.h"
#include "editor/editor_files.h"
#include "formats/editor_scenario.h"
#include "formats/map.h"
#include "formats/scenario.h"
#include "play/battle_setup.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran {
namespace {

using testkit::TempFolder;

std::int32_t global(const AiRuntime& runtime, std::string_view name) {
  const auto id = runtime.plan.names.find(name);
  if (!id || *id >= runtime.globals.size() || !runtime.globals[*id]) return 0;
  return *runtime.globals[*id];
}

// The kit's first-game battle in a data folder with the editor's files, its
// four units in two groups named by texts, for a test to convert into the
// editor's document; the editor saves into a user folder of its own.
class EditorBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::SyntheticFolderSpec spec;
    spec.map_width = 12;
    spec.map_height = 8;
    folder = testkit::synthetic_data_folder(spec);
    testkit::add_synthetic_editor_files(folder);
    folder.write_to(data.path());
    editor.data_folder = data.path();
    editor.scenarios_folder = user.path() / "scenarios";

    auto read_scenario = scenario_read(*folder.find("PLAY.SCN"));
    auto read_map = map_read(*folder.find("TEST.MAP"));
    ASSERT_TRUE(read_scenario && read_map);
    ASSERT_EQ(read_scenario->units.size(), 4u);
    scenario = std::move(*read_scenario);
    map = std::move(*read_map);
    scenario.units[0].group = 0;
    scenario.units[1].group = 0;
    scenario.units[2].group = 1;
    scenario.units[3].group = 1;
    scenario.texts = {{0, "Home Wing"}, {1, "Left Wing"}};
    scenario.home.retreat_edge = 7;
    scenario.visitor.retreat_edge = 3;
  }

  testkit::DataFolderBuilder folder;
  TempFolder data, user;
  Scenario scenario;
  BattleMap map;
  ScenarioEditor editor;
};

TEST_F(EditorBattle, TheComputerGivesEveryGroupItsGeneratedOrders) {
  // The visitor leader renamed, converted into an editor document.
  scenario.units[2].name = "Marcus Varo";
  editor_install_document(editor, editor_from_scenario(scenario, map));
  EditorDocument& doc = editor.document;
  ASSERT_EQ(doc.scenario.units.size(), 4u);

  // A group of the editor's own beside the converted one, from the catalogue.
  const auto catalogue = editor_unit_records_read(*folder.find("Scenario Editor/MainUnits.unt"));
  ASSERT_TRUE(catalogue);
  ScenarioUnit leader = (*catalogue)[0];
  leader.name = "2nd Legate";
  const ScenarioUnit& phalanx = (*catalogue)[1];
  auto placed = editor_place_unit(doc, leader, 9, 5, false, false, 0);
  ASSERT_TRUE(placed) << placed.error();
  const std::uint16_t own_group = doc.scenario.units[*placed].group;
  placed = editor_place_unit(doc, phalanx, 9, 6, false, true, own_group);
  ASSERT_TRUE(placed) << placed.error();

  const std::uint16_t base = doc.map.hex_number_base;
  auto& groups = doc.scenario.editor->groups;
  ASSERT_EQ(groups.size(), 3u);
  ASSERT_EQ(groups[1].name, "Left_Wing");
  groups[1].orders[0] = EditorOrderSlot{2, 30, static_cast<std::uint16_t>(base + 405)};
  groups[2].orders[0] = EditorOrderSlot{2, 30, static_cast<std::uint16_t>(base + 705)};

  const auto saved = editor_save_and_play(editor);
  ASSERT_TRUE(saved) << saved.error();

  auto setup = load_battle(BattleFolders{data.path(), editor.scenarios_folder},
                           BattleRequest{saved->filename().string(), false, false, 0x0100, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  PlayState& play = *setup->play;
  ASSERT_EQ(play.computer_sides.size(), 1u);
  const AiRuntime& visitor = play.computer_sides[0].runtime;

  for (int step = 0; step < 60 && !play.battle_over && global(visitor, "MoveOrders") < 4; ++step) {
    const bool computer = play.active_leader &&
                          play.game.battle.units[*play.active_leader].army == play.computer_sides[0].nation;
    play_apply_command(play, Command{computer ? CommandKind::ComputerStep : CommandKind::FinishActivation, 0, 0, 0});
  }
  // Each group's move names its own target: the sum tells how many of each.
  const std::int32_t n = global(visitor, "MoveOrders");
  const std::int32_t sum = global(visitor, "MoveTargetSum");
  ASSERT_GE(n, 2);
  const std::int32_t to_705 = (sum - 405 * n) / 300;
  EXPECT_EQ(405 * (n - to_705) + 705 * to_705, sum);
  EXPECT_GE(to_705, 1) << "the editor's group got no orders";
  EXPECT_GE(n - to_705, 1) << "the converted group got no orders";
}

// Leaders whose names a look-up by name alone mixes up: "Marcus Varo"
// reaches a block named "Marcus" by its first word, and letter case does not
// tell "Legate" from "LEGATE". Each leads one phalanx with a move of its own;
// in the battle each leader must be ordered by its own block, to its own
// target.
TEST_F(EditorBattle, EachComputerLeaderFollowsItsOwnGroupsOrders) {
  scenario.home.rout_level = 5000;  // no side breaks before every leader has acted
  scenario.visitor.rout_level = 5000;
  editor_install_document(editor, editor_from_scenario(scenario, map));
  EditorDocument& doc = editor.document;

  const auto catalogue = editor_unit_records_read(*folder.find("Scenario Editor/MainUnits.unt"));
  ASSERT_TRUE(catalogue);
  struct Leader {
    const char* name;
    std::int32_t col, row;
    std::int32_t target;  // hex of the group's move, column x 100 + row
  };
  const Leader leaders[] = {
      {"Marcus", 8, 1, 901}, {"Marcus Varo", 8, 4, 904}, {"Legate", 10, 1, 1101}, {"LEGATE", 10, 4, 1104}};
  std::map<std::uint16_t, std::int32_t> target_of_group;
  for (const Leader& l : leaders) {
    ScenarioUnit record = (*catalogue)[0];
    record.name = l.name;
    auto placed = editor_place_unit(doc, record, l.col, l.row, false, false, 0);
    ASSERT_TRUE(placed) << placed.error();
    const std::uint16_t group = doc.scenario.units[*placed].group;
    ScenarioUnit phalanx = (*catalogue)[1];
    phalanx.name = fmt::format("Phalanx of {}", l.name);
    placed = editor_place_unit(doc, phalanx, l.col, l.row + 1, false, true, group);
    ASSERT_TRUE(placed) << placed.error();
    auto& groups = doc.scenario.editor->groups;
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const EditorGroup& e) { return e.number == group; });
    ASSERT_NE(g, groups.end());
    g->orders[0] = EditorOrderSlot{2, 30, static_cast<std::uint16_t>(doc.map.hex_number_base + l.target)};
    target_of_group[group] = l.target;
  }

  const auto saved = editor_save_and_play(editor);
  ASSERT_TRUE(saved) << saved.error();
  auto setup = load_battle(BattleFolders{data.path(), editor.scenarios_folder},
                           BattleRequest{saved->filename().string(), false, false, 0x0100, false, {}, {}});
  ASSERT_TRUE(setup) << setup.error();
  PlayState& play = *setup->play;
  ASSERT_EQ(play.computer_sides.size(), 1u);
  // Within one command the play controller runs every computer leader that
  // comes up next; here the AI driver runs each visitor activation alone, so
  // that every move is seen with the leader it was given to.
  ComputerSide computer = std::move(play.computer_sides[0]);
  play.computer_sides.clear();

  std::map<std::uint16_t, std::vector<std::int32_t>> moves;  // by the leader's group
  for (int step = 0; step < 300 && !play.battle_over && moves.size() < target_of_group.size(); ++step) {
    if (play.active_leader && play.game.battle.units[*play.active_leader].army == computer.nation) {
      const auto group = static_cast<std::uint16_t>(play.game.battle.units[*play.active_leader].group);
      const std::int32_t before = global(computer.runtime, "MoveOrders");
      const auto run = game_run_ai(play.game, computer.runtime);
      ASSERT_TRUE(run) << run.error();
      if (global(computer.runtime, "MoveOrders") != before) {
        EXPECT_EQ(global(computer.runtime, "MoveLeader"), static_cast<std::int32_t>(*play.active_leader));
        moves[group].push_back(global(computer.runtime, "MoveTarget"));
      }
    }
    play_apply_command(play, Command{CommandKind::FinishActivation, 1, 0, 0});
  }
  for (const auto& [group, target] : target_of_group) {
    SCOPED_TRACE(group);
    ASSERT_TRUE(moves.contains(group)) << "the leader of this group was never ordered";
    for (const std::int32_t got : moves[group]) EXPECT_EQ(got, target);
  }
}

}  // namespace
}  // namespace tolvaran
