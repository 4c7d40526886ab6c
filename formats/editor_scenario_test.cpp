/*
 * Tests the version 2 editor scenario format through its reader, its writer and the MainUnits.unt
 * catalogue reader. Input files come from the testkit builders and are read with scenario_read or
 * scenario_read_editor, then checked field by field. editor_scenario() builds a value already in
 * the editor's own form, so writing it and reading it back must give an equal value. Other tests
 * push texts, lists, turn limits and legion values past what their fields hold and check how each
 * is cut or mapped. They also convert a game-layout scenario into editor records and check that
 * truncated or malformed input fails with the exact Eof or Invalid error and offset.
 */
#include "formats/editor_scenario.h"

#include <gtest/gtest.h>

#include "formats/unit_types.h"
#include "testkit/format_error_print.h"
#include "testkit/scenario_builder.h"

namespace tolvaran {
namespace {

using testkit::EditorScnBuilder;
using testkit::EditorUnitRecord;
using testkit::ScnBuilder;
using testkit::ScnLayout;
using testkit::ScnUnitRecord;

// Sets only kind and name; every other field keeps EditorUnitRecord's defaults, so a test changes
// just the fields it checks.
EditorUnitRecord editor_record(std::uint32_t kind, std::string name) {
  EditorUnitRecord r;
  r.kind = kind;
  r.name = std::move(name);
  return r;
}

TEST(EditorScenarioRead, AllItems) {
  EditorScnBuilder b;
  // Setting the first and last id bytes checks that the 16-byte id is copied in place, end to end.
  b.id[0] = 0xAB;
  b.id[15] = 0xCD;
  b.nation_pairs = {{9, 1}};
  b.home_plans = {"MYBATTLE_H1.AI"};
  b.visitor_plans = {"MYBATTLE_V1.AI", "SPARE.AI"};
  b.turn_limit_on = 7;
  // The stored 29 is expected back as a limit of 30, one above what is stored, while the separate
  // byte 5 comes back unchanged.
  b.turn_limit_stored = 29;
  b.turn_limit_byte = 5;
  // Each group gives its number, name, order slots and final order; the second group has no
  // orders, so all its slots must read as empty.
  b.groups = {{4, "Left wing", {{2, 3, 1207}, {3, 1, 0}}, 3}, {1, "Centre", {}, 0}};
  EditorUnitRecord l = editor_record(0, "General");
  l.facing = 0;  // stored 0 reads as facing 3
  l.leader_flag = 1;
  b.units.push_back(l);
  EditorUnitRecord cav = editor_record(2, "Horse");
  cav.extra = 1;
  // Only the low byte of facing is stored, so 0x107 reads as 7, and nation 0x10A likewise reads as
  // 10 for both nation and army_nation.
  cav.facing = 0x107;  // the low byte
  cav.nation = 0x10A;
  b.units.push_back(cav);
  EditorUnitRecord coh = editor_record(17, "Cohort");
  // A legion byte of 255 is expected back as legion value 256 in the Legion payload.
  coh.legion_byte = 255;
  coh.missile_weapon = 0x205;
  coh.unit_type_index = 119;
  coh.aux_value = 77;
  b.units.push_back(coh);
  auto bytes = b.build();
  bytes.push_back(0x99);  // ignored

  // Reading through the general scenario_read means the game_kind check also covers recognising an
  // editor file from its bytes.
  auto sc = scenario_read(bytes);
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Editor);
  EXPECT_EQ(sc->title, "Editor Battle");
  EXPECT_EQ(sc->map_name, "MYBATTLE.MAP");
  EXPECT_EQ(sc->third_text, "");
  EXPECT_EQ(sc->home, (ScenarioSide{100, 9, 1}));
  EXPECT_EQ(sc->visitor, (ScenarioSide{120, 10, 5}));
  EXPECT_EQ(sc->visitor_plans.size(), 2u);
  EXPECT_EQ(sc->texts, (std::vector<ScenarioText>{{4, "Left wing"}, {1, "Centre"}}));
  EXPECT_EQ(sc->group_count, 5);
  ASSERT_TRUE(sc->editor);
  const ScenarioEditorPart& ed = *sc->editor;
  EXPECT_EQ(ed.author, "Tester");
  EXPECT_EQ(ed.description, "A test.");
  EXPECT_EQ(ed.id[0], 0xAB);
  EXPECT_EQ(ed.id[15], 0xCD);
  EXPECT_TRUE(ed.turn_limit_on);
  EXPECT_EQ(ed.turn_limit, 30);
  EXPECT_EQ(ed.turn_limit_byte, 5);
  ASSERT_EQ(ed.groups.size(), 2u);
  EXPECT_EQ(ed.groups[0].orders[0], (EditorOrderSlot{2, 3, 1207}));
  EXPECT_EQ(ed.groups[0].orders[1], (EditorOrderSlot{3, 1, 0}));
  EXPECT_EQ(ed.groups[0].orders[19], EditorOrderSlot{});
  EXPECT_EQ(ed.groups[0].final_order, 3u);

  ASSERT_EQ(sc->units.size(), 3u);
  const ScenarioUnit& u0 = sc->units[0];
  EXPECT_EQ(u0.facing, 3);
  EXPECT_EQ(*u0.leader(), (LeaderPayload{3, 2, 1, 0}));
  EXPECT_EQ(u0.leader_flag, 1);
  EXPECT_EQ(sc->units[1].facing, 7);
  EXPECT_EQ(sc->units[1].nation, 10);
  EXPECT_EQ(sc->units[1].army_nation, 10);
  EXPECT_EQ(sc->units[1].payload, UnitPayload(PlainPayload{1, 8, 6, 0}));
  EXPECT_EQ(sc->units[2].payload, UnitPayload(LegionPayload{256, 8, 6, 3, 0, 0, 5}));
  EXPECT_EQ(sc->units[2].aux_value, 77u);
  // Every editor unit reads with arrival turn 0 and superior group 0xFFFF, whatever its kind.
  for (const auto& u : sc->units) {
    EXPECT_EQ(u.game_kind, GameKind::Editor);
    EXPECT_EQ(u.arrival_turn, 0);
    EXPECT_EQ(u.superior_group, 0xFFFF);
  }
  EXPECT_EQ(unit_type_of_record(sc->units[2]), 139);
}

// A scenario in the form the editor's files hold, so that reading back what
// was written gives the same value.
Scenario editor_scenario() {
  Scenario sc;
  sc.game_kind = GameKind::Editor;
  // The title ends in a two-byte UTF-8 character, so the round trip covers text conversion in both
  // directions.
  sc.title = "Round trip \xC3\xA9";
  sc.map_name = "RT.MAP";
  sc.nation_pairs = {{9, 3}, {10, 6}};
  sc.home_plans = {"RT_H1.AI"};
  sc.visitor_plans = {"RT_V1.AI"};
  sc.home = {500, 9, 7};
  sc.visitor = {4000, 10, 3};
  ScenarioEditorPart& ed = sc.editor.emplace();
  ed.author = "Author";
  ed.description = "Line one\r\nLine two";
  ed.id = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ed.turn_limit_on = true;
  ed.turn_limit = 12;
  ed.turn_limit_byte = 3;
  EditorGroup g;
  g.number = 2;
  g.name = "Reserve";
  g.orders[0] = {2, 4, 1310};
  g.final_order = 3;
  ed.groups = {g};
  // The texts mirror the group's number and name, as the reader builds them from groups, so the
  // written scenario can equal what is read back.
  sc.texts = {{2, "Reserve"}};
  sc.group_count = 3;

  // The name, aux value and hex are derived from the kind, so units that were swapped or misread
  // would show as a mismatch.
  auto add = [&](std::uint8_t kind, UnitPayload payload) {
    ScenarioUnit u;
    u.game_kind = GameKind::Editor;
    u.kind = kind;
    u.name = "Unit " + std::to_string(kind);
    u.payload = payload;
    u.aux_value = kind * 1000u;
    u.movement_allowance = 5;
    u.group = 2;
    u.hex = static_cast<std::uint16_t>(1100 + kind);
    u.unit_type_index = kind;
    u.nation = 9;
    u.army_nation = 9;
    u.facing = 6;
    if (kind == 0) u.leader_flag = 1;
    sc.units.push_back(u);
  };
  // Each payload matches the form of its kind, as the round trip needs. Kind 6 has no extra byte
  // and leaves the first payload field empty, while kinds 2 and 16 set it.
  add(0, LeaderPayload{4, 6, 2, 0});
  add(1, MissilePayload{std::nullopt, 2, 5, 7, 1, 0, 4});
  add(2, PlainPayload{1, 10, 7, 1});
  add(6, PlainPayload{std::nullopt, 12, 6, 0});
  add(13, LegionPayload{3, 8, 7, 2, 0, 1, 2});
  add(16, PlainPayload{0, 9, 5, 0});
  return sc;
}

TEST(ScenarioWrite, ReadsBackTheSameScenario) {
  const Scenario sc = editor_scenario();
  auto back = scenario_read(scenario_write(sc));
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, sc);

  // Without an editor part the defaults are written.
  Scenario plain = sc;
  // Without an editor part the file must still read back, with an empty author, a zero id, no
  // groups, no turn limit, no texts and a group count of 0.
  plain.editor.reset();
  back = scenario_read(scenario_write(plain));
  ASSERT_TRUE(back) << back.error().text();
  ASSERT_TRUE(back->editor);
  EXPECT_EQ(back->editor->author, "");
  EXPECT_EQ(back->editor->id, (std::array<std::uint8_t, 16>{}));
  EXPECT_TRUE(back->editor->groups.empty());
  EXPECT_FALSE(back->editor->turn_limit_on);
  EXPECT_EQ(back->group_count, 0);
  EXPECT_TRUE(back->texts.empty());
}

TEST(ScenarioWrite, TextsAndListsAreCutToTheirFields) {
  Scenario sc = editor_scenario();
  sc.title = std::string(300, 't');
  sc.map_name = std::string(254, 'm') + "\xC3\xA9\xC3\xA9";  // 256 characters
  sc.home_plans.assign(300, "P.AI");
  sc.nation_pairs.assign(256, {1, 2});
  sc.editor->description = "caf\xC3\xA9";
  sc.editor->groups[0].name = std::string(70000, 'g');
  sc.units[0].name = std::string(256, 'n');
  const auto bytes = scenario_write(sc);

  // The description is stored as 8-bit characters: é is the one byte 0xE9.
  const std::size_t desc = 8 + 16 + 1 + 255 + 1 + 6;
  ASSERT_GT(bytes.size(), desc + 8);
  // "café" counts 4 stored bytes, so its last character sits at desc + 4 + 3.
  EXPECT_EQ(load_u32(bytes, desc), 4u);
  EXPECT_EQ(bytes[desc + 7], 0xE9);

  auto back = scenario_read(bytes);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(back->title, std::string(255, 't'));
  // The map name is cut by characters, not UTF-8 bytes: 254 + 2 becomes 255, keeping one é.
  EXPECT_EQ(back->map_name, std::string(254, 'm') + "\xC3\xA9");
  // Both lists are capped at 255 entries, and the group name at 65535 characters.
  EXPECT_EQ(back->home_plans.size(), 255u);
  EXPECT_EQ(back->nation_pairs.size(), 255u);
  EXPECT_EQ(back->editor->description, "caf\xC3\xA9");
  EXPECT_EQ(back->editor->groups[0].name, std::string(65535, 'g'));
  EXPECT_EQ(back->units[0].name, std::string(255, 'n'));
  EXPECT_EQ(back->units.size(), sc.units.size());
}

TEST(ScenarioWrite, TurnLimitAndLegionByte) {
  struct LimitCase {
    bool on;
    std::uint16_t limit;
    std::uint8_t byte;
    std::uint16_t stored;
    bool read_on;
    std::uint16_t read_limit;
    std::uint8_t read_byte;
  } limits[] = {
      {true, 30, 9, 29, true, 30, 9},
      {false, 30, 9, 0, false, 1, 0},
      {true, 0, 0, 0, true, 1, 0},
      {true, 5000, 1, 4999, true, 5000, 1},
  };
  // An enabled limit of 30 comes back as 30. A disabled limit comes back as limit 1 with byte 0,
  // and an enabled limit of 0 is raised to 1.
  for (const auto& c : limits) {
    Scenario sc = editor_scenario();
    sc.editor->turn_limit_on = c.on;
    sc.editor->turn_limit = c.limit;
    sc.editor->turn_limit_byte = c.byte;
    auto bytes = scenario_write(sc);
    auto back = scenario_read(bytes);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(back->editor->turn_limit_on, c.read_on) << c.limit;
    EXPECT_EQ(back->editor->turn_limit, c.read_limit) << c.limit;
    EXPECT_EQ(back->editor->turn_limit_byte, c.read_byte) << c.limit;
  }

  struct LegionCase {
    std::uint16_t value, read_back;
  } legions[] = {{1, 1}, {2, 2}, {256, 256}, {300, 44}, {0, 1}, {32768, 256}, {32769, 1}, {65535, 1}};
  // Through one stored byte, values 1 to 256 survive and 300 comes back as 44. The values 0, 32769
  // and 65535 come back as 1, while 32768 comes back as 256.
  for (const auto& c : legions) {
    Scenario sc = editor_scenario();
    // units[4] is the kind-13 unit, the only one with a LegionPayload.
    std::get<LegionPayload>(sc.units[4].payload).legion_value = c.value;
    auto back = scenario_read(scenario_write(sc));
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(back->units[4].legion_value(), c.read_back) << c.value;
  }
}

TEST(ScenarioWrite, GamesScenariosSaveAsReadableEditorFiles) {
  // Kinds of the games' files that are no editor kind, or whose editor kind
  // stores another payload, are written in the editor's layout of the kind
  // they are saved under.
  ScnBuilder b;
  // The Vorsanth layout with kind 24 reads as the third game's scenario, so these kinds go through
  // the game-to-editor mapping.
  b.layout = ScnLayout::Vorsanth;
  ScnUnitRecord l;
  l.kind = 0;
  l.name = "Leader";
  l.nation = 6;
  l.elite = 2;
  b.unit(l);
  for (std::uint8_t kind : {5, 14, 15, 17, 19, 21, 22, 24}) {
    ScnUnitRecord u;
    u.kind = kind;
    u.name = "Kind " + std::to_string(kind);
    u.nation = 6;
    u.extra = 1;
    b.unit(u);
  }
  auto game = scenario_read(b.build());
  ASSERT_TRUE(game) << game.error().text();
  ASSERT_EQ(game->game_kind, GameKind::Ilvret);  // kind 24 marks the third game

  auto back = scenario_read(scenario_write(*game));
  ASSERT_TRUE(back) << back.error().text();
  ASSERT_EQ(back->units.size(), game->units.size());
  for (std::size_t i = 0; i < back->units.size(); ++i) {
    const ScenarioUnit& u = back->units[i];
    EXPECT_EQ(u.name, game->units[i].name);
    // Every written kind must be an editor kind 0..17 holding that kind's payload form, while
    // name, troop quality and hex survive.
    EXPECT_LT(u.kind, kEditorUnitKindCount);
    EXPECT_EQ(u.form(), editor_unit_kind_form(u.kind)) << u.name;
    EXPECT_EQ(u.troop_quality(), game->units[i].troop_quality()) << u.name;
    EXPECT_EQ(u.hex, game->units[i].hex);
  }
  // The layout does not hold a leader's elite rating.
  EXPECT_EQ(back->units[0].leader()->elite, 0);
  EXPECT_EQ(back->units[0].leader()->charisma, 5);
  // Kind 14 is stored with its extra byte, 15 with missile fields.
  EXPECT_EQ(back->units[2].extra(), 0);
  EXPECT_EQ(back->units[3].form(), UnitForm::Missile);
}

TEST(EditorScenarioRead, Errors) {
  EditorScnBuilder b;
  b.units = {editor_record(6, "Foot"), editor_record(18, "Bad")};
  auto bytes = b.build();
  b.units.pop_back();
  const std::size_t second = b.build().size();  // where the second record begins
  auto sc = scenario_read(bytes);
  ASSERT_FALSE(sc);
  // The error offset is where the bad record begins, found by building the file without it.
  EXPECT_EQ(sc.error(), FormatError::invalid(second, "unknown editor unit kind 18"));

  EditorScnBuilder v3;
  v3.version = 3;
  // A version other than 2 is refused at offset 0. Empty input fails because it is short of the
  // first eight bytes.
  EXPECT_EQ(scenario_read_editor(v3.build()).error(),
            FormatError::invalid(0, "not an editor scenario (version 2)"));
  EXPECT_EQ(scenario_read_editor({}).error(), FormatError::eof(0, 8));

  // A description length past the end reports its text and length.
  EditorScnBuilder d;
  auto head = d.build();
  const std::size_t desc = 8 + 16 + 1 + d.title.size() + 1 + d.author.size();
  head.resize(desc + 4);
  head[desc] = 0xFF, head[desc + 1] = 0xFF, head[desc + 2] = 0xFF, head[desc + 3] = 0xFF;
  // The Eof points past the length field and asks for the full length read. A huge length
  // therefore fails before anything is allocated for it.
  EXPECT_EQ(scenario_read(head).error(), FormatError::eof(desc + 4, 0xFFFFFFFF));

  // The sides' nations and retreat edges are taken as one four-byte item.
  head = d.build();
  const std::size_t sides = desc + 4 + d.description.size() + 1 + d.map_name.size();
  for (std::size_t cut = 0; cut < 4; ++cut) {
    // Because the four bytes are read together, any cut of 0 to 3 bytes into them reports the
    // item's start. With all four present, the next two-byte read fails instead.
    EXPECT_EQ(scenario_read(std::span(head.data(), sides + cut)).error(), FormatError::eof(sides, 4)) << cut;
  }
  EXPECT_EQ(scenario_read(std::span(head.data(), sides + 4)).error(), FormatError::eof(sides + 4, 2));

  // A huge unit count with few records runs out instead of allocating.
  EditorScnBuilder many;
  many.units = {editor_record(6, "Foot")};
  auto m = many.build();
  // The kind-6 record is 36 bytes, so the u32 unit count sits just before it at the end of the
  // file.
  const std::size_t count_at = m.size() - 36 - 4;
  m[count_at] = 0xFF, m[count_at + 1] = 0xFF, m[count_at + 2] = 0xFF, m[count_at + 3] = 0xFF;
  // The reader parses records until the data runs out rather than reserving space for the count.
  // It therefore fails at the end of the file, wanting four bytes.
  EXPECT_EQ(scenario_read(m).error(), FormatError::eof(m.size(), 4));

  // Every shorter prefix of a valid file fails with Eof.
  EditorScnBuilder full;
  full.groups = {{1, "G", {{2, 1, 1001}}, 0}};
  full.units = {editor_record(0, "L"), editor_record(13, "Leg"), editor_record(2, "Cav")};
  auto f = full.build();
  ASSERT_TRUE(scenario_read(f));
  // Prefixes start at 8, the first item's size. Each shorter file must fail with Eof at an offset
  // no later than its own length.
  for (std::size_t n = 8; n < f.size(); ++n) {
    auto r = scenario_read_editor(std::span(f.data(), n));
    ASSERT_FALSE(r) << n;
    EXPECT_EQ(r.error().kind, FormatError::Kind::Eof) << n;
    EXPECT_LE(r.error().offset, n) << n;
  }
}

TEST(EditorUnitRecords, Catalogue) {
  auto units = editor_unit_records_read(testkit::main_units_file(
      {editor_record(0, "Leader"), editor_record(12, "Pikes"), editor_record(11, "Bolt thrower")}));
  ASSERT_TRUE(units) << units.error().text();
  ASSERT_EQ(units->size(), 3u);
  EXPECT_EQ((*units)[1].name, "Pikes");
  EXPECT_EQ((*units)[1].form(), UnitForm::Plain);
  EXPECT_EQ((*units)[2].form(), UnitForm::Missile);

  // Three bytes cannot hold the u32 count. A count of 0 reads as an empty list and ignores the
  // bytes after it.
  EXPECT_EQ(editor_unit_records_read(std::vector<std::uint8_t>{0, 0, 0}).error(), FormatError::eof(0, 4));
  auto empty = editor_unit_records_read(std::vector<std::uint8_t>{0, 0, 0, 0, 7, 7, 7});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // A count larger than the records present runs out at the end.
  auto bytes = testkit::main_units_file({editor_record(6, "Foot")}, 0xFFFFFFFF);
  EXPECT_EQ(editor_unit_records_read(bytes).error(), FormatError::eof(bytes.size(), 4));

  auto bad = testkit::main_units_file({editor_record(6, "Foot"), editor_record(40, "X")});
  // The bad record starts at 4 + 36: after the count and the 36-byte kind-6 record.
  EXPECT_EQ(editor_unit_records_read(bad).error(),
            FormatError::invalid(4 + 36, "unknown editor unit kind 40"));
}

TEST(EditorUnitKinds, NamesAndForms) {
  EXPECT_EQ(editor_unit_kind_name(0), "Leader");
  EXPECT_EQ(editor_unit_kind_name(17), "Cohort");
  EXPECT_EQ(editor_unit_kind_name(18), "");
  int extras = 0;
  // Exactly three kinds carry the extra byte: 2, 14 and 16. Kind 18 already has an empty name.
  for (std::uint8_t k = 0; k < kEditorUnitKindCount; ++k) extras += editor_unit_kind_has_extra(k);
  EXPECT_EQ(extras, 3);
  EXPECT_EQ(editor_unit_kind_form(13), UnitForm::Legion);
  EXPECT_EQ(editor_unit_kind_form(11), UnitForm::Missile);
}

}  // namespace
}  // namespace tolvaran
