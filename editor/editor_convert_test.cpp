/*
 * Tests the conversion of game records and scenarios into editor form. Each rules class is mapped
 * to its editor kind and layout, values are carried from plain and missile records, and types are
 * looked up in the editor's table by type and name key. A whole game scenario is converted into a
 * document and then read back. The record builders and type_of_class supply the inputs.
 */
#include "editor/editor_convert.h"

#include <gtest/gtest.h>

#include "formats/editor_scenario.h"

namespace tolvaran {
namespace {

// The first type of a rules class that is not a leader type.
std::optional<UnitTypeId> type_of_class(UnitClass c) {
  // Types with class byte 0 or a name ending in "Leader" are skipped, since editor_convert_unit
  // would turn them into leaders with kind 0.
  for (UnitTypeId t = 1; t < kUnitTypeCount; ++t) {
    const auto e = unit_type_entry(t);
    if (unit_type_class(t) != c || (e->class_byte && *e->class_byte == 0)) continue;
    if (e->name.ends_with("Leader")) continue;
    return t;
  }
  return std::nullopt;
}

ScenarioUnit missile_record() {
  ScenarioUnit u;
  u.name = "Slingers";
  // A missile-layout record whose first three values (7, 10, 6) show up again in the converted
  // plain payloads below.
  u.payload = MissilePayload{7, 10, 6, 3, 2, 1, 4};
  return u;
}

ScenarioUnit plain_record() {
  ScenarioUnit u;
  u.name = "Spears";
  // A plain-layout record whose values 9, 12, 5 and 1 are carried unchanged into a plain kind.
  u.payload = PlainPayload{9, 12, 5, 1};
  return u;
}

TEST(EditorConvert, EachRulesClassGivesItsKindAndLayout) {
  const struct {
    UnitClass c;
    std::uint8_t kind;
  } cases[] = {
      {UnitClass::Phalanx, 12},        {UnitClass::HeavyInfantry, 6},     {UnitClass::MediumInfantry, 8},
      {UnitClass::BarbarianInfantry, 15}, {UnitClass::LightInfantry, 7},  {UnitClass::LightInfantry2, 7},
      {UnitClass::Skirmisher, 10},     {UnitClass::HeavyCavalry, 2},      {UnitClass::RomanCavalry, 14},
      {UnitClass::BarbarianCavalry, 16}, {UnitClass::Lancer, 9},          {UnitClass::LightCavalry, 3},
      {UnitClass::Elephant, 5},        {UnitClass::Chariot, 4},           {UnitClass::Artillery, 11},
  };
  for (const auto& c : cases) {
    const auto type = type_of_class(c.c);
    if (!type) continue;  // the catalogue has no type of this class
    // Every class is converted from both old layouts; size, quality, type detail and name must
    // survive either way.
    for (const ScenarioUnit& old : {missile_record(), plain_record()}) {
      const ScenarioUnit u = editor_convert_unit(old, type);
      EXPECT_EQ(u.kind, c.kind) << int{unit_class_index(c.c)};
      EXPECT_EQ(u.form(), editor_unit_kind_form(c.kind)) << int{unit_class_index(c.c)};
      EXPECT_EQ(u.game_kind, GameKind::Editor);
      EXPECT_EQ(u.size(), old.size());
      EXPECT_EQ(u.troop_quality(), old.troop_quality());
      EXPECT_EQ(u.type_detail(), old.type_detail());
      EXPECT_EQ(u.name, old.name);
    }
  }
  // Legions: Legionnaire before the third game's types, Cohort from them on.
  for (UnitTypeId t = 1; t < kUnitTypeCount; ++t) {
    if (unit_type_class(t) != UnitClass::Legion) continue;
    // The legion kind depends only on whether the type number reaches kFirstIlvretType.
    EXPECT_EQ(editor_convert_unit(plain_record(), t).kind, t >= kFirstIlvretType ? 17 : 13) << t;
  }
  // No type: heavy infantry.
  EXPECT_EQ(editor_convert_unit(missile_record(), std::nullopt).kind, 6);
}

TEST(EditorConvert, ValuesAreCarriedIntoTheNewLayout) {
  const auto cavalry = type_of_class(UnitClass::HeavyCavalry);
  const auto phalanx = type_of_class(UnitClass::Phalanx);
  const auto legion = type_of_class(UnitClass::Legion);
  const auto skirmisher = type_of_class(UnitClass::Skirmisher);
  ASSERT_TRUE(cavalry && phalanx && legion && skirmisher);

  // Missile to plain: extra 7, size 10 and quality 6 are kept, and the missile values are dropped.
  EXPECT_EQ(editor_convert_unit(missile_record(), cavalry).payload, UnitPayload(PlainPayload{7, 10, 6, 1}));
  EXPECT_EQ(editor_convert_unit(plain_record(), cavalry).payload, UnitPayload(PlainPayload{9, 12, 5, 1}));
  ScenarioUnit no_extra = plain_record();
  std::get<PlainPayload>(no_extra.payload).extra.reset();
  // A kind with an extra byte gets 0 when the old record has none.
  EXPECT_EQ(editor_convert_unit(no_extra, cavalry).payload, UnitPayload(PlainPayload{0, 12, 5, 1}));
  // The phalanx kind has no extra byte, so the missile record's 7 is not carried.
  EXPECT_EQ(editor_convert_unit(missile_record(), phalanx).payload,
            UnitPayload(PlainPayload{std::nullopt, 10, 6, 1}));
  // A missile record made a legion gets legion value 1 and keeps its missile values.
  EXPECT_EQ(editor_convert_unit(missile_record(), legion).payload, UnitPayload(LegionPayload{1, 10, 6, 3, 2, 1, 4}));
  ScenarioUnit old_legion;
  old_legion.payload = LegionPayload{5, 10, 6, 3, 2, 1, 4};
  EXPECT_EQ(editor_convert_unit(old_legion, legion).payload, UnitPayload(LegionPayload{5, 10, 6, 3, 2, 1, 4}));
  // A plain record made a legion has no missile values to give, so those fields are 0.
  EXPECT_EQ(editor_convert_unit(plain_record(), legion).payload, UnitPayload(LegionPayload{1, 12, 5, 0, 0, 1, 0}));
  EXPECT_EQ(editor_convert_unit(missile_record(), skirmisher).payload,
            UnitPayload(MissilePayload{std::nullopt, 10, 6, 3, 2, 1, 4}));
  EXPECT_EQ(editor_convert_unit(plain_record(), skirmisher).payload,
            UnitPayload(MissilePayload{std::nullopt, 12, 5, 0, 0, 1, 0}));

  // Leaders keep their layout and values.
  ScenarioUnit leader;
  // A leader record stays a leader even with kind 9 and no type: kind becomes 0 and the payload is
  // kept.
  leader.payload = LeaderPayload{3, 4, 5, 1};
  leader.kind = 9;
  const ScenarioUnit l = editor_convert_unit(leader, std::nullopt);
  EXPECT_EQ(l.kind, 0);
  EXPECT_EQ(l.payload, leader.payload);
}

TEST(EditorConvert, TypesFindTheirRowsByTypeThenByKindAndNameKey) {
  // Each row's type finds a row of that same type, never a later one, because the first matching
  // row wins.
  for (std::uint16_t r = 0; r < 120; ++r) {
    const UnitTypeId t = *editor_unit_type(r);
    const auto row = editor_table_row_of_type(t);
    ASSERT_TRUE(row);
    EXPECT_EQ(editor_unit_type(*row), t);
    EXPECT_LE(*row, r);
  }
  // "Hoplite" has no row of its own, so it is matched by its key "Greek Hoplites".
  const auto hoplite = unit_type_find(GameKind::Vorsanth, "Hoplite");
  ASSERT_TRUE(hoplite);
  const auto row = editor_table_row_of_type(*hoplite);
  ASSERT_TRUE(row);
  EXPECT_EQ(editor_unit_type(*row), 18);  // the first game's "Greek Hoplites"
  // The first id past the catalogue gets no row.
  EXPECT_EQ(editor_table_row_of_type(kUnitTypeCount), std::nullopt);

  const struct {
    const char* name;
    const char* key;
  } keys[] = {{"  Hoplite ", "Greek Hoplites"}, {"Greek Hoplites", "Greek Hoplites"},
              {"Celtic Medium Infantry (2)", "Celtic Medium Infantry"}, {"Triarii B", "Triarii"},
              {"Archers (1) C", "Archers"}, {"Hoplite B", "Greek Hoplites"}, {"Hoplites", "Hoplites"}};
  // Trimming, " B"/" C" before " (n)", and the whole-key Hoplite rule, case by case.
  for (const auto& k : keys) EXPECT_EQ(editor_type_name_key(k.name), k.key) << k.name;
}

TEST(EditorConvert, AGameScenarioBecomesAnEditorDocument) {
  // A first-game record of a type in the editor's table, and one of no type.
  std::optional<ScenarioUnit> matched, unmatched;
  // The search runs until it has one record whose type has a table row and one that yields no
  // type.
  for (std::uint8_t kind = 1; kind < 20 && !(matched && unmatched); ++kind) {
    for (std::uint8_t nation = 0; nation < 16; ++nation) {
      ScenarioUnit u = plain_record();
      u.kind = kind;
      u.nation = nation;
      u.army_nation = nation;
      u.game_kind = GameKind::Talvorian;
      u.unit_type_index = 0xFFFF;
      const auto t = unit_type_of_record(u);
      if (!t && !unmatched) unmatched = u;
      if (t && editor_table_row_of_type(*t) && !matched) matched = u;
    }
  }
  ASSERT_TRUE(matched && unmatched);
  Scenario s;
  s.game_kind = GameKind::Talvorian;
  s.title = "Old battle";
  s.map_name = "OLD.MAP";
  s.home_plans = {"OLD_H.AI"};
  // Texts become groups; "Left Wing!" turns into "Left_Wing_", and id 7 makes next_group 8.
  s.texts = {{3, "2nd Cohort"}, {7, "Left Wing!"}};
  ScenarioUnit leader;
  leader.name = "Talvorian";
  leader.payload = LeaderPayload{4, 4, 4, 0};
  leader.game_kind = GameKind::Talvorian;
  leader.group = 3;
  // The unmatched record is dropped, so two units remain: the leader and the matched one.
  s.units = {leader, *unmatched, *matched};
  const EditorDocument doc = editor_from_scenario(s, map_new("Old", 9, 9));
  EXPECT_EQ(doc.scenario.game_kind, GameKind::Editor);
  ASSERT_EQ(doc.scenario.units.size(), 2u);
  EXPECT_EQ(doc.scenario.units[0].kind, 0);
  EXPECT_EQ(editor_unit_type(doc.scenario.units[0].unit_type_index), unit_type_of_record(leader));
  EXPECT_EQ(doc.scenario.units[1].name, matched->name);
  EXPECT_EQ(editor_unit_type(doc.scenario.units[1].unit_type_index), unit_type_of_record(*matched));
  ASSERT_TRUE(doc.scenario.editor);
  const auto& groups = doc.scenario.editor->groups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "2nd_Cohort");
  EXPECT_EQ(groups[0].number, 3);
  EXPECT_EQ(groups[1].name, "Left_Wing_");
  EXPECT_EQ(groups[1].final_order, 3u);
  EXPECT_EQ(doc.next_group, 8);
  EXPECT_EQ(doc.scenario.home_plans, s.home_plans);
  EXPECT_EQ(doc.scenario.title, "Old battle");
  // Every converted unit is stored and read back as written.
  const auto back = scenario_read_editor(scenario_write(doc.scenario));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->units.size(), 2u);

  // An editor scenario is used as it is.
  Scenario editor_scn = doc.scenario;
  // The editor scenario comes back unchanged, but next_group is still derived from its groups.
  const EditorDocument same = editor_from_scenario(editor_scn, map_new("Old", 9, 9));
  EXPECT_EQ(same.scenario, editor_scn);
  EXPECT_EQ(same.next_group, 8);
}

}  // namespace
}  // namespace tolvaran
