/*
 * Tests the pre-save checks, the save ids and the file set. Each validation case starts from a
 * valid document, applies one change and compares the whole message list, so both content and
 * order are pinned, and the document must come out unchanged. The save-id test uses a fixed clock
 * reading to fix the byte layout and the sequence number, then makes ids from four threads at
 * once. The file-set test reads the scenario and map bytes back to confirm that the stored plan
 * names and ids survive the round trip.
 */
#include "editor/editor_save_set.h"

#include <thread>

#include <gtest/gtest.h>

#include "editor/ai_plan_writer.h"
#include "formats/editor_scenario.h"
#include "formats/map.h"

namespace tolvaran {
namespace {

EditorDocument valid_doc() {
  // A new document fails both nation checks (the "new document" case), so two different valid
  // nations are set here.
  EditorDocument doc = editor_new_document(map_new("Field", 9, 7), "FIELD.MAP");
  doc.scenario.home.nation = 0;
  doc.scenario.visitor.nation = 6;
  return doc;
}

TEST(EditorValidate, MessagesInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(EditorDocument&)> change;
    std::vector<std::string> want;
  };
  // Each want is the full expected list in order; an empty list means the document may be saved.
  const Case cases[] = {
      {"valid", [](EditorDocument&) {}, {}},
      {"new document", [](EditorDocument& d) { d = editor_new_document(map_new("F", 9, 7), "F.MAP"); },
       {"the home side needs a nation", "the visitor side needs a nation"}},
      {"blank title", [](EditorDocument& d) { d.scenario.title = " \t "; }, {"the scenario needs a title"}},
      {"blank title first",
       [](EditorDocument& d) {
         d.scenario.title = "";
         // 12 is the first nation above the accepted range, so it fails after the title message.
         d.scenario.home.nation = 12;
       },
       {"the scenario needs a title", "the home side needs a nation"}},
      {"edge 2", [](EditorDocument& d) { d.scenario.home.retreat_edge = 2; }, {"the home side needs a retreat edge"}},
      {"visitor edge 0", [](EditorDocument& d) { d.scenario.visitor.retreat_edge = 0; },
       {"the visitor side needs a retreat edge"}},
      {"rout 5000", [](EditorDocument& d) { d.scenario.home.rout_level = 5000; }, {}},
      {"rout 5001", [](EditorDocument& d) { d.scenario.home.rout_level = 5001; },
       {"the home side's rout level must be 1 to 5000"}},
      {"rout 0", [](EditorDocument& d) { d.scenario.visitor.rout_level = 0; },
       {"the visitor side's rout level must be 1 to 5000"}},
      {"one side's checks in order",
       [](EditorDocument& d) { d.scenario.home = ScenarioSide{0, 255, 4}; },
       {"the home side needs a nation", "the home side needs a retreat edge",
        "the home side's rout level must be 1 to 5000"}},
      {"same nations", [](EditorDocument& d) { d.scenario.visitor.nation = 0; }, {"the two sides need different nations"}},
      {"turn limit 0",
       [](EditorDocument& d) {
         // The limit is only checked while switched on; the "turn limit off" case below keeps 0
         // and passes.
         d.scenario.editor->turn_limit_on = true;
         d.scenario.editor->turn_limit = 0;
       },
       {"the turn limit must be 1 to 5000"}},
      {"turn limit off", [](EditorDocument& d) { d.scenario.editor->turn_limit = 0; }, {}},
      {"turn limit 5000",
       [](EditorDocument& d) {
         d.scenario.editor->turn_limit_on = true;
         // 5000 is the inclusive upper bound, so no message.
         d.scenario.editor->turn_limit = 5000;
       },
       {}},
      {"no editor part", [](EditorDocument& d) { d.scenario.editor.reset(); }, {}},
  };
  for (const Case& c : cases) {
    EditorDocument doc = valid_doc();
    c.change(doc);
    // The copy lets the next check show that validation changes nothing in the document.
    const EditorDocument before = doc;
    EXPECT_EQ(editor_validate(doc), c.want) << c.what;
    EXPECT_EQ(doc, before);
  }
}

TEST(EditorSaveId, ClockAndSequence) {
  SaveIdCounter counter;
  // Every byte of this nanosecond count differs, so the expected arrays show the little-endian
  // order.
  const auto at = std::chrono::system_clock::time_point(std::chrono::nanoseconds(0x0102030405060708));
  const SaveId a = editor_save_id(counter, at);
  const SaveId b = editor_save_id(counter, at);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, (SaveId{8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  // b differs from a only at byte 12, where the sequence number is now 1.
  EXPECT_EQ(b, (SaveId{8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0}));
  // Five seconds before 1970 clamps the clock bytes to zero; this is the counter's third take, so
  // byte 12 is 2.
  const SaveId before_1970 = editor_save_id(counter, std::chrono::system_clock::time_point(std::chrono::seconds(-5)));
  EXPECT_EQ(before_1970, (SaveId{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));

  // Ids made at one reading from several threads are all different.
  SaveIdCounter shared;
  // Four threads of 200 ids each share one counter and one clock reading, so uniqueness rests on
  // the atomic take alone.
  std::vector<std::vector<SaveId>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made) {
    threads.emplace_back([&shared, &list, at] {
      for (int i = 0; i < 200; ++i) list.push_back(editor_save_id(shared, at));
    });
  }
  for (auto& t : threads) t.join();
  std::vector<SaveId> all;
  for (const auto& list : made) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  // After sorting, any duplicate would sit next to its twin; adjacent_find returns end when there
  // is none.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(EditorFileSet, FourEntriesWithThePlanNamesAndIdsStored) {
  EditorDocument doc = valid_doc();
  // Old plan names and a missing editor part are set up to show the build replaces the former and
  // creates the latter.
  doc.scenario.home_plans = {"OLD.AI", "OTHER.AI"};
  doc.scenario.visitor_plans.clear();
  doc.scenario.editor.reset();
  // The unnamed bytes of both ids are zero.
  const SaveId scn_id{1, 2, 3}, map_id{4, 5, 6};
  auto entries = editor_build_file_set(doc, "MYBATTLE", scn_id, map_id);
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "MYBATTLE.scn");
  EXPECT_EQ((*entries)[1].name, "FIELD.MAP");
  EXPECT_EQ((*entries)[2].name, "MYBATTLE_H1.AI");
  EXPECT_EQ((*entries)[3].name, "MYBATTLE_V1.AI");
  EXPECT_EQ(doc.scenario.home_plans, std::vector<std::string>{"MYBATTLE_H1.AI"});
  EXPECT_EQ(doc.scenario.visitor_plans, std::vector<std::string>{"MYBATTLE_V1.AI"});
  ASSERT_TRUE(doc.scenario.editor);
  EXPECT_EQ(doc.scenario.editor->id, scn_id);

  const auto scenario = scenario_read_editor((*entries)[0].data);
  ASSERT_TRUE(scenario);
  EXPECT_EQ(scenario->home_plans, doc.scenario.home_plans);
  EXPECT_EQ(scenario->visitor_plans, doc.scenario.visitor_plans);
  EXPECT_EQ(scenario->editor->id, scn_id);
  const auto& map_bytes = (*entries)[1].data;
  ASSERT_GE(map_bytes.size(), 20u);
  // The map id is expected at byte offset 4 of the map file, hence the 20-byte minimum (4 + 16).
  EXPECT_TRUE(std::equal(map_id.begin(), map_id.end(), map_bytes.begin() + 4));
  const auto map = map_read(map_bytes);
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, doc.map);
  const std::string home((*entries)[2].data.begin(), (*entries)[2].data.end());
  // The plan entry is the generated plan text byte for byte.
  EXPECT_EQ(home, ai_plan_write(doc, EditorSide::Home));
}

}  // namespace
}  // namespace tolvaran
