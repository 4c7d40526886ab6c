/*
 * Checks the unit-type catalogue against fixed expectations, and the record rules against
 * hand-picked and generated records. The catalogue tests walk every id 0..157 for names, class
 * bytes, rules classes and the phalanx, chariot and cataphract sets, and pin the named-leader rows
 * to kNamedLeaders. The record tests build ScenarioUnit values through small helpers and compare
 * unit_type_of_record with expected ids case by case. A final sweep runs a grid of kinds, nations,
 * payloads and names for each game. It requires every chosen text to be a row of that game and
 * every answered id to lie in that game's block.
 */
#include "formats/unit_types.h"

#include <set>

#include <gtest/gtest.h>

#include "formats/scenario.h"

namespace tolvaran {
namespace {

TEST(UnitTypeCatalogue, RowsNamesAndClassBytes) {
  // Every id in range must have an entry, so the three tables leave no hole below kUnitTypeCount.
  for (UnitTypeId id = 0; id < kUnitTypeCount; ++id) {
    auto e = unit_type_entry(id);
    ASSERT_TRUE(e) << id;
    EXPECT_FALSE(e->name.empty()) << id;
    for (char c : e->name) {
      // Row names may use only ASCII letters, digits, space, dot and parentheses; a name with an
      // accent, hyphen or apostrophe fails here.
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == ' ' || c == '.' || c == '(' || c == ')';
      EXPECT_TRUE(ok) << id << " " << e->name;
    }
    // A class byte must be present for ids 45 and up and absent below, matching how
    // unit_type_entry builds first-game entries.
    EXPECT_EQ(e->class_byte.has_value(), id >= kFirstVorsanthType) << id;
    EXPECT_FALSE(e->extra) << id;
    EXPECT_EQ(unit_type_name(id), e->name);
  }
  // 158 is the first id past the catalogue, and both lookups must answer nothing for it.
  EXPECT_FALSE(unit_type_entry(158));
  EXPECT_FALSE(unit_type_name(158));
  EXPECT_EQ(unit_type_name(0), "Talvorian");
  EXPECT_EQ(unit_type_name(24), "Persian Elephants (javelin)");
  EXPECT_EQ(unit_type_name(98), "Persian Chariots");
  EXPECT_EQ(unit_type_name(157), "Varrenian Ballista");
  // Id 119 is the third game's 'Tribal Barbarian Infantry', index 20 of its block, whose catalogue
  // byte 13 maps to BarbarianInfantry.
  EXPECT_EQ(unit_type_entry(119)->class_byte, 13);
  // The rows of the second and third games by catalogue class byte.
  const std::set<UnitTypeId> by_byte[16] = {
      {45, 46, 47, 48, 49, 50, 51, 99, 100, 101, 102, 103, 104, 105},
      {52, 53, 54, 55, 56, 106},
      {57, 107},
      {58, 59, 60, 61, 62, 63, 64, 65, 118},
      {69, 70, 71, 72, 109, 110, 111, 112, 113},
      {66, 67, 68, 108, 114, 115, 116, 117},
      {73, 74, 75, 76, 77, 78, 79, 126, 127, 128, 129, 130, 131, 132, 133},
      {80, 81, 82, 134, 135, 136, 137, 138, 139},
      {83, 84, 85, 140, 141, 142},
      {86, 87, 90, 94, 95, 149},
      {88, 89, 91, 92, 93, 143, 144, 145, 146},
      {96, 97, 150},
      {98, 151},
      {119, 120, 121, 122, 123, 124, 125},
      {147, 148},
      {152, 153, 154, 155, 156, 157},
  };
  // For each byte 0..15, this gathers every later-game row carrying that byte and compares the
  // result with the expected set. A row moved to another byte therefore shows up as a mismatch in
  // two of the sixteen sets.
  for (std::uint8_t b = 0; b < 16; ++b) {
    std::set<UnitTypeId> ids;
    for (UnitTypeId id = kFirstVorsanthType; id < kUnitTypeCount; ++id) {
      if (unit_type_entry(id)->class_byte == b) ids.insert(id);
    }
    EXPECT_EQ(ids, by_byte[b]) << int(b);
  }
  // Named leaders come from the one table of their texts.
  EXPECT_EQ(unit_type_name(7), kNamedLeaders.talvorian_enemy_king);
  // The named-leader rows read their text from kNamedLeaders, so changing a text there renames the
  // row as well.
  EXPECT_EQ(unit_type_name(46), kNamedLeaders.vorsanth_roman);
  EXPECT_EQ(unit_type_name(47), kNamedLeaders.vorsanth_persian);
  EXPECT_EQ(unit_type_name(99), kNamedLeaders.ilvret_title);
  EXPECT_EQ(unit_type_name(100), kNamedLeaders.ilvret_varrenian);
  EXPECT_EQ(unit_type_name(103), kNamedLeaders.ilvret_tribal);
  // Each marker must be a part of its full leader text, because records are recognised by the
  // marker while the row carries the full text.
  EXPECT_NE(kNamedLeaders.vorsanth_roman.find(kNamedLeaders.vorsanth_roman_marker), std::string_view::npos);
  EXPECT_NE(kNamedLeaders.vorsanth_persian.find(kNamedLeaders.vorsanth_persian_marker),
            std::string_view::npos);
}

TEST(UnitTypeCatalogue, RulesClasses) {
  struct Case {
    UnitTypeId id;
    UnitClass cls;
  } cases[] = {
      {0, UnitClass::Leader},
      {7, UnitClass::Leader},
      {17, UnitClass::Phalanx},
      {18, UnitClass::HeavyInfantry},
      {31, UnitClass::HeavyInfantry},
      {14, UnitClass::LightInfantry2},
      {20, UnitClass::LightInfantry},
      {38, UnitClass::Artillery},
      {44, UnitClass::HeavyCavalry},
      {45, UnitClass::Leader},
      {57, UnitClass::Phalanx},
      {66, UnitClass::LightInfantry2},
      {69, UnitClass::LightInfantry},
      {80, UnitClass::Legion},
      {88, UnitClass::RomanCavalry},
      {89, UnitClass::RomanCavalry},
      {91, UnitClass::HeavyCavalry},
      {93, UnitClass::HeavyCavalry},
      {86, UnitClass::Lancer},
      {96, UnitClass::Elephant},
      {98, UnitClass::Chariot},
      {105, UnitClass::Leader},
      {108, UnitClass::LightInfantry2},
      {119, UnitClass::BarbarianInfantry},
      {122, UnitClass::BarbarianInfantry},
      {143, UnitClass::RomanCavalry},
      {144, UnitClass::RomanCavalry},
      {145, UnitClass::HeavyCavalry},
      {146, UnitClass::HeavyCavalry},
      {147, UnitClass::BarbarianCavalry},
      {152, UnitClass::Artillery},
      {158, UnitClass::Leader},
      {0xFFFF, UnitClass::Leader},
  };
  // Spot checks across all three blocks, including both outcomes of byte 10 and ids past the
  // catalogue.
  for (const auto& c : cases) EXPECT_EQ(unit_type_class(c.id), c.cls) << c.id;

  // The full set of Leader ids is 0, 4..7 and 35 in the first game, and 45..51 and 99..105 in the
  // later ones. A new leader row, or a row whose class slips to 255, changes this set.
  std::set<UnitTypeId> leaders;
  for (UnitTypeId id = 0; id < kUnitTypeCount; ++id) {
    if (unit_type_class(id) == UnitClass::Leader) leaders.insert(id);
  }
  EXPECT_EQ(leaders, (std::set<UnitTypeId>{0,  4,  5,  6,  7,   35,  45,  46,  47,  48,
                                           49, 50, 51, 99, 100, 101, 102, 103, 104, 105}));
}

TEST(UnitTypeCatalogue, PhalanxChariotAndCataphractSets) {
  std::set<UnitTypeId> phalanx, chariot, cataphract;
  // The loop runs to kUnitTypeCount inclusive, so id 158 is also checked and must belong to no
  // set.
  for (UnitTypeId id = 0; id <= kUnitTypeCount; ++id) {
    if (unit_type_is_phalanx(id)) phalanx.insert(id);
    if (unit_type_is_chariot(id)) chariot.insert(id);
    if (unit_type_is_cataphract(id)) cataphract.insert(id);
  }
  // 18 is the phalanx row of the two "Greek Hoplites"; 31 is not.
  EXPECT_EQ(phalanx, (std::set<UnitTypeId>{17, 18, 57, 107}));
  EXPECT_EQ(chariot, (std::set<UnitTypeId>{22, 23, 98, 151}));
  EXPECT_EQ(cataphract, (std::set<UnitTypeId>{41, 44, 93, 146}));
}

TEST(UnitTypeCatalogue, FindSearchesOneGame) {
  EXPECT_EQ(unit_type_find(GameKind::Talvorian, "Phalanx"), 17);
  EXPECT_EQ(unit_type_find(GameKind::Vorsanth, "Phalanx"), 57);
  EXPECT_EQ(unit_type_find(GameKind::Ilvret, "Phalanx"), 107);
  EXPECT_EQ(unit_type_find(GameKind::Talvorian, "Greek Hoplites"), 18);  // the first of two rows
  // A trailing space is enough to miss, since whole names are compared.
  EXPECT_EQ(unit_type_find(GameKind::Vorsanth, "Phalanx "), std::nullopt);
  // The editor kind has no name block of its own.
  EXPECT_EQ(unit_type_find(GameKind::Editor, "Phalanx"), std::nullopt);
}

// --- Unit types of stored records ---------------------------------------------

ScenarioUnit record(GameKind game, std::uint8_t kind, std::uint8_t nation, std::string name = "Unit",
                    UnitPayload payload = PlainPayload{}) {
  // Sets nation and army_nation alike. Third-game checks that need the two to differ overwrite
  // army_nation afterwards.
  ScenarioUnit u;
  u.game_kind = game;
  u.kind = kind;
  u.nation = nation;
  u.army_nation = nation;
  u.name = std::move(name);
  u.payload = payload;
  return u;
}

MissilePayload missile(std::uint8_t weapon, std::optional<std::uint8_t> extra = {}) {
  MissilePayload p;
  p.missile_weapon = weapon;
  p.extra = extra;
  return p;
}

// In the cases below, type_detail 1 versus 0 separates rows 18 and 31, and extra 1 versus 0
// separates 44 from 8.
PlainPayload plain(std::optional<std::uint8_t> extra, std::uint8_t type_detail = 0) {
  PlainPayload p;
  p.extra = extra;
  p.type_detail = type_detail;
  return p;
}

// legion_value is what the legion cases vary. In the second game, 1 and 3 give rows 80 and 82
// while 4 gives nothing; in the third game, 0 and 4 give nothing.
LegionPayload legion(std::uint16_t value) {
  LegionPayload p;
  p.legion_value = value;
  return p;
}

TEST(UnitTypeOfRecord, Cases) {
  // Short aliases keep each case of the table below on one line.
  const auto T = GameKind::Talvorian, V = GameKind::Vorsanth, I = GameKind::Ilvret;
  // Built from kNamedLeaders so that the cases follow any change to this leader's text.
  const std::string king(kNamedLeaders.talvorian_enemy_king);
  struct Case {
    ScenarioUnit unit;
    std::optional<UnitTypeId> id;
  } cases[] = {
      // First game: nation 2 is group 0, nation 0 group 3; nations above 5 give none.
      {record(T, 0, 2, "Talvorian the Great"), 0},
      {record(T, 0, 2, "Captain"), 4},
      {record(T, 0, 0, "Captain"), 6},
      {record(T, 0, 1, king), 7},
      {record(T, 0, 5, king + " II"), 5},  // compared whole
      {record(T, 0, 6, "Talvorian"), std::nullopt},
      {record(T, 2, 2, "Horse", plain(0)), 8},
      {record(T, 2, 2, "Horse", plain(1)), 44},
      {record(T, 2, 1, "Horse", plain(1)), 41},
      {record(T, 10, 2, "Agrianes", missile(3)), 42},
      {record(T, 10, 2, "Thracians", missile(3)), 2},
      {record(T, 10, 2, "Thracians", missile(4)), std::nullopt},
      {record(T, 7, 1, "Foot", missile(1)), 15},
      {record(T, 7, 1, "Foot", plain(std::nullopt, 1)), 43},
      {record(T, 6, 0, "Hoplites", plain(std::nullopt, 1)), 18},
      {record(T, 6, 0, "Hoplites", plain(std::nullopt, 0)), 31},
      {record(T, 19, 4, "Pikes"), 17},
      {record(T, 11, 2), std::nullopt},
      {record(T, 18, 2, "Foot", missile(3)), 20},
      {record(T, 18, 0, "Foot", missile(3)), 21},
      {record(T, 18, 0, "Foot", missile(1)), std::nullopt},
      {record(T, 5, 3, "Beasts", missile(0)), 40},
      {record(T, 3, 4, "Horse", missile(3)), std::nullopt},
      // Second game.
      {record(V, 6, 6, "Triarii AS"), 53},
      {record(V, 6, 6, "Triarii"), 52},
      {record(V, 6, 6, "Macedon Triarii"), 52},  // the Triarii test comes first
      {record(V, 6, 2, "Numid Macedon"), 56},    // Macedon before Numid
      {record(V, 6, 2, "Numid"), 55},
      {record(V, 6, 2, "Spartans"), 54},
      {record(V, 0, 7, "Vorsanth"), 45},
      {record(V, 0, 7, std::string(kNamedLeaders.vorsanth_greek_marker)), 49},
      {record(V, 0, 7, "Hanno"), 48},
      {record(V, 0, 6, "Lord " + std::string(kNamedLeaders.vorsanth_roman_marker)), 46},
      {record(V, 0, 8, std::string(kNamedLeaders.vorsanth_persian_marker) + " III"), 47},
      {record(V, 7, 6, "Somebody"), std::nullopt},
      {record(V, 21, 1, "Legion", legion(1)), 80},
      {record(V, 21, 1, "Legion", legion(3)), 82},
      {record(V, 21, 1, "Legion", legion(4)), std::nullopt},
      {record(V, 21, 1, "Legion", missile(1)), std::nullopt},  // legion payloads only
      {record(V, 22, 6, "AS Horse"), 89},
      {record(V, 10, 8, "Javelins", missile(3)), 75},
      {record(V, 0, 9, "Vorsanth"), std::nullopt},
      // The first test that matches decides.
      {record(V, 3, 6, "Aetolia Taren"), 85},
      {record(V, 3, 7, "Taren"), 95},
      {record(V, 3, 8, "Horse", missile(2)), std::nullopt},
      {record(V, 7, 6, "Iber Numid"), 69},
      {record(V, 7, 6, "AS Velite"), 68},
      {record(V, 7, 6, "Velite"), 67},
      {record(V, 7, 2, "Thra Macedon"), 70},
      {record(V, 7, 8, "Capp"), 72},
      {record(V, 8, 6, "Numid Athaman"), 61},
      {record(V, 8, 7, "Liguria"), 63},
      {record(V, 10, 6, "Crete", missile(1)), 78},
      {record(V, 10, 6, "Crete", missile(2)), 73},
      {record(V, 10, 6, "Trall", missile(3)), std::nullopt},
      {record(V, 10, 7, "Iber", missile(2)), 74},
      // Name-byte choice: "Celt" sums to 392, "Celta" to 489, "Celtb" to 490; "é"
      // adds its two UTF-8 bytes (364), so "Celté" sums to 756.
      {record(V, 8, 7, "Celt"), 60},
      {record(V, 8, 7, "Celta"), 58},
      {record(V, 8, 7, "Celtb"), 59},
      {record(V, 8, 7, "Celt\xC3\xA9"), 58},
      // Third game: the group comes from the army nation.
      {record(I, 10, 10, "Numidians", missile(2)), 131},
      {record(I, 10, 10, "Slingers", missile(2)), 129},
      {record(I, 10, 0, "Archers", missile(1)), 132},
      {record(I, 10, 9, "Archers", missile(3)), std::nullopt},
      {record(I, 25, 10, "Legio", legion(2)), 138},
      {record(I, 25, 9, "Legio", legion(1)), 134},
      {record(I, 25, 9, "Legio", legion(0)), std::nullopt},
      {record(I, 25, 9, "Legio", legion(4)), std::nullopt},
      {record(I, 0, 9, std::string(kNamedLeaders.ilvret_title)), 99},
      {record(I, 0, 9, std::string(kNamedLeaders.ilvret_title) + " Minor"), 101},
      {record(I, 0, 11, std::string(kNamedLeaders.ilvret_tribal)), 103},
      {record(I, 1, 9, "Scorpions"), 154},
      {record(I, 1, 6, "Anything"), 155},
      {record(I, 23, 11, "Helvetii"), 122},
      {record(I, 23, 11, "Warband", missile(1)), std::nullopt},
      {record(I, 0, 12, "Chief"), std::nullopt},
      {record(I, 3, 10, "Numid", missile(1)), 141},
      {record(I, 3, 10, "Numid", missile(0)), 140},
      {record(I, 3, 0, "Horse", missile(0)), 142},
      {record(I, 7, 6, "Marines"), 108},
      {record(I, 7, 9, "Marines"), 109},
      // "Unit" sums to 416 (third text), "Tul" to 309 (first text).
      {record(I, 7, 11, "Unit", missile(1)), 114},
      {record(I, 7, 11, "Unit", missile(2)), 111},
      {record(I, 7, 11, "Unit", missile(3)), 113},
      {record(I, 7, 11, "Unit", missile(5)), 117},
      {record(I, 23, 11, "Hel Tul"), 122},
      {record(I, 23, 11, "Tul"), 123},
      {record(I, 23, 11, "Unit"), 121},
      {record(I, 23, 11, "Hel", missile(5)), 117},
      {record(I, 10, 6, "Numid", missile(2)), 131},
      {record(I, 1, 10, "Scorpions"), 152},
      {record(I, 17, 10, "Bolts"), 157},
      {record(I, 24, 11, "Riders"), 148},
      {record(I, 22, 0, "Horse"), 143},
      // Other game kinds.
      {record(static_cast<GameKind>(4), 19, 1), std::nullopt},
      {record(GameKind::None, 19, 1), std::nullopt},
  };
  // The case table carries no index, so a failure prints the record's game, kind, nation and name
  // to identify it.
  for (const auto& c : cases) {
    EXPECT_EQ(unit_type_of_record(c.unit), c.id)
        << "game " << int(c.unit.game_kind) << " kind " << int(c.unit.kind) << " nation "
        << int(c.unit.nation) << " " << c.unit.name;
  }

  // The third game reads the army nation, not the nation.
  ScenarioUnit u = record(I, 22, 2, "Horse");
  // Nation 2 with army nation 10 gives 144, 'Varrenian Roman Cavalry', whereas kind 22 with army
  // nation 0 gives 143, so the answer follows army_nation.
  u.army_nation = 10;
  EXPECT_EQ(unit_type_of_record(u), 144);

  // Editor records: the unit index into the editor's table.
  ScenarioUnit e = record(GameKind::Editor, 6, 9);
  // The expected ids are the kEditorUnitTable entries at those indices; for example, index 47
  // holds 18. Indices 120 and 0xFFFF lie past its 120 entries.
  for (auto [index, id] : {std::pair<std::uint16_t, std::optional<UnitTypeId>>{0, 0},
                           {119, 139},
                           {47, 18},
                           {120, std::nullopt},
                           {0xFFFF, std::nullopt}}) {
    e.unit_type_index = index;
    EXPECT_EQ(unit_type_of_record(e), id) << index;
  }
}

// Runs every rule over a grid of records: every text a rule can produce must
// be a row of that game, and the rules must reach every row they are meant to.
TEST(UnitTypeOfRecord, EveryChosenTextIsARowOfItsGame) {
  // The names include the words the rules look for, the named-leader texts and markers, and an
  // empty name.
  std::vector<std::string> names = {"",
                                    "Unit",
                                    "Talvorian",
                                    "Aetolia",
                                    "Taren",
                                    "Iber",
                                    "Liby",
                                    "Africa",
                                    "Macedon",
                                    "Mazedon",
                                    "Numid",
                                    "Triarii",
                                    "Triarii AS",
                                    "Ach",
                                    "Pergamum",
                                    "Velite",
                                    "AS Velite",
                                    "Thra",
                                    "Illyr",
                                    "Capp",
                                    "Athaman",
                                    "Celt",
                                    "Gaul",
                                    "Liguria",
                                    "Crete",
                                    "Trall",
                                    "Vorsanth",
                                    "AS",
                                    "Agrianes",
                                    "Sco",
                                    "Mar",
                                    "Hel",
                                    "Tul",
                                    "Ver",
                                    std::string(kNamedLeaders.talvorian_enemy_king),
                                    std::string(kNamedLeaders.vorsanth_roman_marker),
                                    std::string(kNamedLeaders.vorsanth_persian_marker),
                                    std::string(kNamedLeaders.vorsanth_greek_marker),
                                    std::string(kNamedLeaders.ilvret_title),
                                    std::string(kNamedLeaders.ilvret_varrenian),
                                    std::string(kNamedLeaders.ilvret_tribal)};
  // Two more spellings of the names the name-byte choice sees, so that it takes all three values.
  for (std::string name : {"Unit", "Celt", "Tul", "Ver"}) {
    // Appending 'a' or 'b' adds 97 or 98 to the name's byte sum; for example, 'Tul' at 309 becomes
    // 406 and 407.
    names.push_back(name + "a");
    names.push_back(name + "b");
  }
  // Plain payloads with and without extra and type_detail, plus legion values 0..4, which lie on
  // both sides of the values the cases accept.
  std::vector<UnitPayload> payloads = {
      plain(std::nullopt, 0), plain(1, 1), legion(0), legion(1), legion(2), legion(3), legion(4)};
  // Missile weapons 0..6, each with no extra and with extra 1, give 14 payloads, or 21 in all with
  // the seven above.
  for (std::uint8_t w = 0; w <= 6; ++w) {
    payloads.push_back(missile(w));
    payloads.push_back(missile(w, 1));
  }

  // unreached lists the ids of a block that no record in the grid reaches. The sweep must reach
  // every other id of that block, and exactly these ids must stay unreached.
  const struct {
    GameKind game;
    UnitTypeId first, end;
    std::set<UnitTypeId> unreached;
  } games[] = {
      {GameKind::Talvorian, 0, 45, {1}},
      {GameKind::Vorsanth, 45, 99, {}},
      {GameKind::Ilvret, 99, 158, {156}},
  };
  // For each game the grid holds 27 kinds, 13 nations, 21 payloads and 49 names, which is 361,179
  // records.
  for (const auto& g : games) {
    std::set<UnitTypeId> reached;
    // Covers every kind and nation the cases above use, up to kind 25 and nation 12, plus kind 26.
    for (int kind = 0; kind <= 26; ++kind) {
      for (int nation = 0; nation <= 12; ++nation) {
        for (const auto& payload : payloads) {
          for (const auto& name : names) {
            ScenarioUnit u = record(g.game, static_cast<std::uint8_t>(kind),
                                    static_cast<std::uint8_t>(nation), name, payload);
            // Only the second and third games expose a text step. For the first game the text
            // stays empty and only the id checks below apply.
            std::optional<std::string> text;
            if (g.game == GameKind::Vorsanth) text = unit_type_text_vorsanth(u);
            if (g.game == GameKind::Ilvret) text = unit_type_text_ilvret(u);
            if (text) {
              // ASSERT stops at the first bad text instead of repeating the failure for every
              // record that produces it.
              ASSERT_TRUE(unit_type_find(g.game, *text)) << *text;
            }
            // Any answered id must lie in the record's own game's block, so a rule of one game
            // never returns another game's row.
            if (auto id = unit_type_of_record(u)) {
              ASSERT_GE(*id, g.first);
              ASSERT_LT(*id, g.end);
              reached.insert(*id);
            }
          }
        }
      }
    }
    // Collects the ids of the block that the sweep never produced, to compare them with the
    // expected list.
    std::set<UnitTypeId> unreached;
    for (UnitTypeId id = g.first; id < g.end; ++id) {
      if (!reached.count(id)) unreached.insert(id);
    }
    EXPECT_EQ(unreached, g.unreached) << int(g.game);
  }
}

}  // namespace
}  // namespace tolvaran
