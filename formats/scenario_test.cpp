/*
 * Tests scenario_read and scenario_read_game_layout on SCN images built by ScnBuilder. It covers a
 * first-game file, second-game files and the variant without the leader flag byte, and third-game
 * detection with the nation remap. It also covers an empty unit list, record and truncation
 * errors, and which error scenario_read reports when every layout fails. Last come the
 * kind-to-layout table and battle_index_by_file_name. Values a test does not set, such as the
 * title, map, hex 1005, facing 2 and sizes 8 and 6, come from ScnBuilder's defaults.
 */
#include "formats/scenario.h"

#include <gtest/gtest.h>

#include "testkit/format_error_print.h"
#include "testkit/scenario_builder.h"

namespace tolvaran {
namespace {

using testkit::ScnBuilder;
using testkit::ScnLayout;
using testkit::ScnUnitRecord;

// Kind 0 makes a leader record, read back as a LeaderPayload.
ScnUnitRecord leader(std::string name, std::uint8_t nation) {
  ScnUnitRecord u;
  u.kind = 0;
  u.name = std::move(name);
  u.nation = nation;
  return u;
}

ScnUnitRecord unit(std::uint8_t kind, std::string name, std::uint8_t nation) {
  ScnUnitRecord u;
  u.kind = kind;
  u.name = std::move(name);
  u.nation = nation;
  return u;
}

// The kinds used show the layouts: kind 2 gives a PlainPayload with extra, kind 3 a
// MissilePayload, kind 5 a MissilePayload with extra, and kind 19 a PlainPayload without extra.
TEST(ScenarioRead, FirstGameFile) {
  ScnBuilder b;
  b.texts = {{1, "Intro"}, {7, "Victory"}};
  b.group_count = 3;
  b.third_text = "extra";
  b.home_rout = 200;
  b.nation_pairs = {{1, 2}};
  b.home_plans = {"HOME1.AI", "HOME2.AI"};
  b.visitor_plans = {"AWAY.AI"};
  ScnUnitRecord l = leader("Talvorian", 2);
  l.elite = 2;
  b.unit(l);
  ScnUnitRecord cav = unit(2, "Companions", 2);
  cav.extra = 1;
  b.unit(cav);
  b.unit(unit(3, "Scouts", 2));
  ScnUnitRecord eleph = unit(5, "Elephants", 1);
  eleph.extra = 9;
  b.unit(eleph);
  // The stored byte 0xE9 comes back as its two-byte UTF-8 form, checked at the end.
  b.unit(unit(19, "Pikes \xE9", 2));

  auto sc = scenario_read(b.build());
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Talvorian);
  EXPECT_EQ(sc->texts, (std::vector<ScenarioText>{{1, "Intro"}, {7, "Victory"}}));
  EXPECT_EQ(sc->group_count, 3);
  EXPECT_EQ(sc->title, "Test Battle");
  EXPECT_EQ(sc->map_name, "TEST.MAP");
  EXPECT_EQ(sc->third_text, "extra");
  EXPECT_EQ(sc->home, (ScenarioSide{200, 1, 1}));
  EXPECT_EQ(sc->visitor, (ScenarioSide{50, 2, 5}));
  EXPECT_EQ(sc->nation_pairs.size(), 1u);
  EXPECT_EQ(sc->home_plans, (std::vector<std::string>{"HOME1.AI", "HOME2.AI"}));
  EXPECT_EQ(sc->visitor_plans, (std::vector<std::string>{"AWAY.AI"}));
  EXPECT_FALSE(sc->editor);
  ASSERT_EQ(sc->units.size(), 5u);

  const ScenarioUnit& u0 = sc->units[0];
  ASSERT_TRUE(u0.leader());
  // Only elite is set here; 3, 4 and 5 are the builder's defaults.
  EXPECT_EQ(*u0.leader(), (LeaderPayload{3, 4, 5, 2}));
  EXPECT_EQ(u0.superior_group, 0xFFFF);
  EXPECT_EQ(u0.leader_flag, 0);
  for (const ScenarioUnit& u : sc->units) {
    EXPECT_EQ(u.game_kind, GameKind::Talvorian);
    EXPECT_EQ(u.aux_value, 0xFFFFFFFFu);
    EXPECT_EQ(u.unit_type_index, 0xFFFF);
    EXPECT_EQ(u.arrival_turn, 0);
    EXPECT_EQ(u.army_nation, u.nation);  // no remap outside the third game
    EXPECT_EQ(u.hex, 1005);
    EXPECT_EQ(u.facing, 2);
  }
  EXPECT_EQ(sc->units[1].payload, UnitPayload(PlainPayload{1, 8, 6, 0}));
  EXPECT_EQ(sc->units[2].payload, UnitPayload(MissilePayload{std::nullopt, 8, 6, 3, 0, 0, 1}));
  EXPECT_EQ(sc->units[3].extra(), 9);
  EXPECT_EQ(sc->units[3].form(), UnitForm::Missile);
  EXPECT_EQ(sc->units[4].payload, UnitPayload(PlainPayload{std::nullopt, 8, 6, 0}));
  EXPECT_EQ(sc->units[4].name, "Pikes \xC3\xA9");
}

TEST(ScenarioRead, SecondGameFileAndItsVariant) {
  ScnBuilder b;
  b.layout = ScnLayout::Vorsanth;
  b.home_rout = 1000;
  ScnUnitRecord l = leader("Roman Leader", 6);
  l.leader_flag = 1;
  l.superior_group = 4;
  l.arrival_turn = 3;
  b.unit(l);
  ScnUnitRecord leg = unit(21, "Hastati", 6);
  leg.legion_value = 2;
  b.unit(leg);
  // The first-game layout cannot read these bytes, so scenario_read must fall back to the second
  // game's layout.
  ASSERT_FALSE(scenario_read_game_layout(b.build(), GameKind::Talvorian, false));

  auto sc = scenario_read(b.build());
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Vorsanth);
  EXPECT_EQ(sc->home.rout_level, 1000);
  ASSERT_EQ(sc->units.size(), 2u);
  EXPECT_EQ(sc->units[0].leader_flag, 1);
  EXPECT_EQ(sc->units[0].superior_group, 4);
  EXPECT_EQ(sc->units[0].arrival_turn, 3);
  EXPECT_EQ(sc->units[0].game_kind, GameKind::Vorsanth);
  // Kind 21 gives a LegionPayload; legion_value 2 is set above, the rest are defaults.
  EXPECT_EQ(sc->units[1].payload, UnitPayload(LegionPayload{2, 8, 6, 3, 0, 0, 1}));

  // The variant lacks the leader flag byte; a file ending with such a leader
  // is too short for the second game's layout.
  b.layout = ScnLayout::VorsanthVariant;
  // With the leader last, the missing leader flag byte makes the file run short instead of
  // shifting records after it, so the second-game layout fails and the variant is tried.
  b.units = {leg, l};
  auto bytes = b.build();
  ASSERT_FALSE(scenario_read_game_layout(bytes, GameKind::Vorsanth, false));
  sc = scenario_read(bytes);
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Vorsanth);
  ASSERT_EQ(sc->units.size(), 2u);
  EXPECT_EQ(sc->units[1].leader_flag, 0);
  EXPECT_EQ(sc->units[1].superior_group, 4);
}

TEST(ScenarioRead, ThirdGameUnitsRemapTheirArmyNation) {
  ScnBuilder b;
  b.layout = ScnLayout::Vorsanth;
  // Unit 0's nation 9 is above 8, which makes this a third-game file. The pair (4, 5) matches no
  // unit, and nation 3 has no pair, so it stays 3.
  b.nation_pairs = {{9, 1}, {1, 2}, {4, 5}};
  b.unit(unit(6, "Legion", 9)).unit(unit(6, "Allies", 1)).unit(unit(6, "Others", 3));
  auto sc = scenario_read(b.build());
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Ilvret);
  ASSERT_EQ(sc->units.size(), 3u);
  for (const auto& u : sc->units) EXPECT_EQ(u.game_kind, GameKind::Ilvret);
  // Pairs apply in turn: 9 becomes 1, which the next pair makes 2.
  EXPECT_EQ(sc->units[0].nation, 9);
  EXPECT_EQ(sc->units[0].army_nation, 2);
  EXPECT_EQ(sc->units[1].army_nation, 2);
  EXPECT_EQ(sc->units[2].army_nation, 3);

  // A kind above 22 marks a third-game file as well.
  b.units = {unit(23, "Warband", 1)};
  b.nation_pairs.clear();
  sc = scenario_read(b.build());
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Ilvret);

  // Nations up to 8 and kinds up to 22 stay second-game.
  b.units = {unit(22, "Horse", 8)};
  // Outside the third game no remap applies, so the pair (8, 1) leaves army_nation at 8.
  b.nation_pairs = {{8, 1}};
  sc = scenario_read(b.build());
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_EQ(sc->game_kind, GameKind::Vorsanth);
  EXPECT_EQ(sc->units[0].army_nation, 8);
}

TEST(ScenarioRead, NoUnitsIsAScenario) {
  ScnBuilder b;
  b.visitor_plans = {"AWAY.AI"};
  // With no units the first-game attempt succeeds, so the scenario stays Talvorian.
  auto sc = scenario_read(b.build());
  ASSERT_TRUE(sc) << sc.error().text();
  EXPECT_TRUE(sc->units.empty());
  EXPECT_EQ(sc->game_kind, GameKind::Talvorian);
}

TEST(ScenarioRead, RecordErrors) {
  struct Case {
    const char* what;
    ScnLayout layout;
    ScnUnitRecord bad;
    std::string msg;  // empty: Eof
  } cases[] = {
      {"empty name", ScnLayout::Talvorian, unit(6, "", 1), "not a unit record (Talvorian layout)"},
      {"empty name of an unknown kind", ScnLayout::Talvorian, unit(99, "", 1),
       "not a unit record (Talvorian layout)"},
      {"control byte", ScnLayout::Talvorian, unit(6, "A\x1F", 1), "not a unit record (Talvorian layout)"},
      {"nation 16", ScnLayout::Vorsanth, unit(6, "A", 16), "not a unit record (Vorsanth layout)"},
      {"kind 21 in the first game", ScnLayout::Talvorian, unit(21, "A", 1), "unknown unit kind 21"},
      {"kind 20", ScnLayout::Vorsanth, unit(20, "A", 1), "unknown unit kind 20"},
  };
  for (const auto& c : cases) {
    ScnBuilder b;
    b.layout = c.layout;
    b.unit(unit(6, "Good", 1)).unit(c.bad).unit(unit(6, "Good", 1));
    std::vector<std::size_t> offsets;
    auto bytes = b.build(&offsets);
    auto sc = scenario_read_game_layout(
        bytes, c.layout == ScnLayout::Talvorian ? GameKind::Talvorian : GameKind::Vorsanth, false);
    ASSERT_FALSE(sc) << c.what;
    EXPECT_EQ(sc.error(), FormatError::invalid(offsets[1], c.msg)) << c.what;
  }

  // Facing 9 is outside the vertex codes 0 to 8, so the record is rejected at its start.
  ScnUnitRecord facing = unit(6, "A", 1);
  facing.facing = 9;
  ScnBuilder b;
  b.unit(facing);
  std::vector<std::size_t> offsets;
  auto bytes = b.build(&offsets);
  EXPECT_EQ(scenario_read_game_layout(bytes, GameKind::Talvorian, false).error(),
            FormatError::invalid(offsets[0], "not a unit record (Talvorian layout)"));
}

// When all three attempts fail, scenario_read returns the error of the first-game attempt, which
// is tried first.
TEST(ScenarioRead, FailingEverywhereReportsTheFirstGameAttempt) {
  ScnBuilder b;
  b.unit(unit(6, "", 1));
  std::vector<std::size_t> offsets;
  auto bytes = b.build(&offsets);
  auto first = scenario_read_game_layout(bytes, GameKind::Talvorian, false);
  ASSERT_FALSE(first);
  ASSERT_FALSE(scenario_read_game_layout(bytes, GameKind::Vorsanth, false));
  ASSERT_FALSE(scenario_read_game_layout(bytes, GameKind::Vorsanth, true));
  auto sc = scenario_read(bytes);
  ASSERT_FALSE(sc);
  EXPECT_EQ(sc.error(), first.error());
  EXPECT_EQ(sc.error(), FormatError::invalid(offsets[0], "not a unit record (Talvorian layout)"));
}

TEST(ScenarioRead, TruncationReportsTheItemThatRanOut) {
  ScnBuilder b;
  b.texts = {{1, "Hello"}};
  b.unit(unit(3, "Scouts", 2));
  auto full = b.build();
  // Layout: 2 text count, 2 id, 2 length, 5 text (at 6), 2 groups (11), title at 13.
  struct Case {
    std::size_t size;
    FormatError error;
  } cases[] = {
      {0, FormatError::eof(0, 2)},
      {1, FormatError::eof(0, 2)},
      {7, FormatError::eof(6, 5)},
      {12, FormatError::eof(11, 2)},
      {13, FormatError::eof(13, 1)},
      {15, FormatError::eof(14, 11)},                           // the title's text after its length
      {full.size() - 1, FormatError::eof(full.size() - 2, 2)},  // the missile_aux of the last record
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
    auto sc = scenario_read_game_layout(bytes, GameKind::Talvorian, false);
    ASSERT_FALSE(sc) << c.size;
    EXPECT_EQ(sc.error(), c.error) << c.size;
  }
  // An empty input fails on the two-byte text count at offset 0.
  EXPECT_EQ(scenario_read({}).error(), FormatError::eof(0, 2));
}

TEST(ScenarioRead, UnitLayouts) {
  // Indexed by kind 0 to 26 for the second game; the first game agrees below 21 and has 255 from
  // 21 up, so kind 21 is layout 4 in one and unknown in the other.
  const std::uint8_t expected[] = {255, 2, 1,   2, 2, 3, 0,   2, 2, 0, 2, 255, 255, 255,
                                   0,   0, 255, 2, 2, 0, 255, 4, 1, 2, 0, 4,   255};
  for (std::uint8_t kind = 0; kind < std::size(expected); ++kind) {
    EXPECT_EQ(scenario_unit_layout(GameKind::Vorsanth, kind), expected[kind]) << int(kind);
    const std::uint8_t first = kind >= 21 ? 255 : expected[kind];
    EXPECT_EQ(scenario_unit_layout(GameKind::Talvorian, kind), first) << int(kind);
  }
  EXPECT_EQ(scenario_unit_layout(GameKind::Vorsanth, 255), 255);
}

TEST(BattleIndexByFileName, Names) {
  struct Case {
    const char* name;
    std::optional<std::uint8_t> index;
  } cases[] = {
      {"issus.scn", 4},
      {"Issus", 4},
      {"GAUGAMEL.MAP", 5},
      {"GAUGAMELA.SCN", std::nullopt},
      {"ISSUS2.SCN", std::nullopt},
      {"chaerone.x.y", 0},
      {"Parait.scn", 10},
      {"", std::nullopt},
      {".ISSUS", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(battle_index_by_file_name(c.name), c.index) << c.name;
}

}  // namespace
}  // namespace tolvaran
