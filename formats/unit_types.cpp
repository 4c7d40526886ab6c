/*
 * Holds the catalogue of 158 unit types as three consecutive blocks of rows, one per game, and
 * answers lookups by id: name, catalogue class byte, rules class, and membership in the phalanx,
 * chariot and cataphract sets. Ids below 45 index the first game's bare names. later_row turns ids
 * 45..157 into a pointer into the second or third game's Row table, and most lookups go through
 * it. Rules classes are computed at compile time into kClassOfType. Name search walks one game's
 * block only, and editor unit indices map to ids through a fixed 120-entry table.
 */
#include "formats/unit_types.h"

#include <array>

namespace tolvaran {

namespace {

// A row of the second or third game. The first game's rows are bare names and take their rules
// classes from kTalvorianClasses instead. class_byte indexes kClassOfByte, so it must stay within
// 0..15.
struct Row {
  std::string_view name;
  std::uint8_t class_byte;  // catalogue class byte; unused for first-game rows
};

// Ids 0..44.
constexpr std::array<std::string_view, 45> kTalvorianRows = {
    kNamedLeaders.talvorian_title,
    "Greek Heavy Infantry",
    "Macedonian Javelin",
    "Macedonian Heavy Infantry",
    "Macedonian Leader",
    "Persian Leader",
    "Greek Leader",
    kNamedLeaders.talvorian_enemy_king,
    "Macedonian Heavy Cavalry",
    "Macedonian Lancer",
    "Macedonian Archers",
    "Persian Medium Infantry",
    "Persian Heavy Cavalry",
    "Persian Javelin",
    "Persian Light Infantry",
    "Persian Archers",
    "Macedonian Light Cavalry (Archers)",
    "Phalanx",
    "Greek Hoplites",
    "Macedonian Light Cavalry (Javelin)",
    "Macedonian Light Infantry",
    "Greek Light Infantry",
    "Persian Chariots",
    "Indian Chariots",
    "Persian Elephants (javelin)",
    "Persian Light Cavalry (Javelin)",
    "Persian Light Cavalry (Archers)",
    "Persian Lancers",
    "Indian Lancer",
    "Macedonian Slingers",
    "Persian Slingers",
    "Greek Hoplites",
    "Tribal Light Infantry",
    "Tribal Medium Infantry",
    "Greek Cavalry",
    "Indian Leader",
    "Indian Light Infantry (Archers)",
    "Indian Light Infantry (Javelin)",
    "Oxybeles",
    "Indian Light Cavalry (Javelin)",
    "Indian Elephant (Javelin)",
    "Persian Cataphracted Cavalry",
    "Agrianian Javelinists",
    "Persian Light Infantry",
    "Macedonian Cataphracted Cavalry",
};

// Rules classes of ids 1..44.
constexpr std::array<std::uint8_t, 44> kTalvorianClasses = {
    2,  7,  2,  255, 255, 255, 255, 8, 11, 7, 3, 8,  7,   6, 7, 12, 0,  2,  12, 5, 5, 14,
    14, 13, 12, 12,  11,  11,  7,   7, 2,  6, 3, 12, 255, 6, 6, 15, 12, 13, 8,  7, 6, 8,
};

// Ids 45..98.
constexpr std::array<Row, 54> kVorsanthRows = {{
    {"Vorsanth", 0},
    {kNamedLeaders.vorsanth_roman, 0},
    {kNamedLeaders.vorsanth_persian, 0},
    {"Carthaginian Leader", 0},
    {"Greek Leader", 0},
    {"Roman Leader", 0},
    {"Persian Leader", 0},
    {"Triarii", 1},
    {"AS Triarii", 1},
    {"Hoplite", 1},
    {"Numidian Heavy Infantry", 1},
    {"Hypaspist", 1},
    {"Phalanx", 2},
    {"Celtic Medium Infantry (1)", 3},
    {"Celtic Medium Infantry (2)", 3},
    {"Celtic Medium Infantry (3)", 3},
    {"Numidian Medium Infantry", 3},
    {"Iberian Medium Infantry", 3},
    {"Gallic Medium Infantry", 3},
    {"Persian Medium Infantry", 3},
    {"Athamanian Medium Infantry", 3},
    {"Numidian Light Infantry", 5},
    {"Velites", 5},
    {"AS Velites", 5},
    {"Iberian Light Infantry", 4},
    {"Greek Light Infantry", 4},
    {"Macedonian Light Infantry", 4},
    {"Persian Light Infantry", 4},
    {"Balaeric Slinger", 6},
    {"Iberian Archers", 6},
    {"Persian Javelin", 6},
    {"Persian Archers", 6},
    {"Persian Slingers", 6},
    {"Macedonian Archers", 6},
    {"Macedonian Slingers", 6},
    {"Hastati", 7},
    {"Principe", 7},
    {"Cohort", 7},
    {"Numidian Light Cavalry", 8},
    {"Persian Light Cavalry (Archers)", 8},
    {"Greek Cavalry", 8},
    {"Celtic Lancer", 9},
    {"Gallic Lancer", 9},
    {"Roman Cavalry", 10},
    {"AS Roman Cavalry", 10},
    {"Iberian Lancer", 9},
    {"Carthaginian Heavy Cavalry", 10},
    {"Persian Heavy Cavalry", 10},
    {"Persian Cataphracted Cavalry", 10},
    {"Persian Lancers", 9},
    {"Macedonian Lancer", 9},
    {"African Elephant", 11},
    {"Indian Elephant (Javelin)", 11},
    {"Persian Chariots", 12},
}};

// Ids 99..157.
constexpr std::array<Row, 59> kIlvretRows = {{
    {kNamedLeaders.ilvret_title, 0},
    {kNamedLeaders.ilvret_varrenian, 0},
    {"Ilvretian Leader", 0},
    {"Varrenian Leader", 0},
    {kNamedLeaders.ilvret_tribal, 0},
    {"Pontine Leader", 0},
    {"Tribal Leader", 0},
    {"Pontine Heavy Infantry", 1},
    {"Phalanx", 2},
    {"Marines", 5},
    {"Numidian Light Infantry", 4},
    {"Pontine Light Infantry", 4},
    {"Tribal Light Infantry", 4},
    {"Tribal Light Infantry B", 4},
    {"Tribal Light Infantry C", 4},
    {"Tribal Archers", 5},
    {"Tribal Axemen", 5},
    {"Tribal Axemen B", 5},
    {"Tribal Axemen C", 5},
    {"Pontine Medium Infantry", 3},
    {"Tribal Barbarian Infantry", 13},
    {"Tribal Barbarian Infantry B", 13},
    {"Tribal Barbarian Infantry C", 13},
    {"Gallic Medium Infantry", 13},
    {"Celtic Medium Infantry", 13},
    {"Celtic Medium Infantry B", 13},
    {"Celtic Medium Infantry C", 13},
    {"Ilvretian Archers", 6},
    {"Varrenian Archers", 6},
    {"Ilvretian Slingers", 6},
    {"Varrenian Slingers", 6},
    {"Numidian Archers", 6},
    {"Numidian Slingers", 6},
    {"Pontine Archers", 6},
    {"Pontine Slingers", 6},
    {"Ilvretian Cohort Veteran", 7},
    {"Ilvretian Cohort Recruit", 7},
    {"Ilvretian Cohort Conscript", 7},
    {"Varrenian Cohort Veteran", 7},
    {"Varrenian Cohort Recruit", 7},
    {"Varrenian Cohort Conscript", 7},
    {"Numidian Light Cavalry", 8},
    {"Asian Light Cavalry (Archers)", 8},
    {"Greek Light Cavalry", 8},
    {"Ilvretian Roman Cavalry", 10},
    {"Varrenian Roman Cavalry", 10},
    {"Pontine Heavy Cavalry", 10},
    {"Pontine Cataphracted Cavalry", 10},
    {"German Barbarian Cavalry", 14},
    {"Tribal Barbarian Cavalry", 14},
    {"Gallic Lancer", 9},
    {"African Elephant", 11},
    {"Pontine Chariots", 12},
    {"Varrenian Scorpion", 15},
    {"Ilvretian Ballista", 15},
    {"Ilvretian Scorpion", 15},
    {"Scorpion", 15},
    {"Ballista", 15},
    {"Varrenian Ballista", 15},
}};

// Adding or removing a row without changing kUnitTypeCount stops the build here.
// kFirstVorsanthType and kFirstIlvretType are not checked, so they must be kept by hand at 45 and
// 45 + 54 = 99.
static_assert(kTalvorianRows.size() + kVorsanthRows.size() + kIlvretRows.size() == kUnitTypeCount);

// Catalogue class byte to rules class; byte 10 is refined by the row's name.
constexpr std::array<std::uint8_t, 16> kClassOfByte = {255, 2,  0, 3,  5,  6, 7,  1,
                                                       12,  11, 8, 13, 14, 4, 10, 15};

// The editor's unit index 0..119 to unit-type id.
constexpr std::array<UnitTypeId, 120> kEditorUnitTable = {
    0,   7,   45,  46,  47, 99, 100, 103, 4,   5,   6,   35,  48,  50,  101, 102, 104, 105, 156, 155,
    153, 154, 157, 152, 8,  44, 12,  41,  91,  145, 146, 142, 39,  19,  16,  25,  26,  83,  141, 23,
    22,  151, 40,  24,  96, 3,  56,  18,  18,  52,  53,  55,  56,  18,  106, 32,  114, 115, 32,  14,
    20,  37,  36,  21,  67, 68, 66,  69,  110, 108, 33,  11,  61,  62,  63,  123, 65,  118, 27,  9,
    28,  90,  87,  86,  30, 13, 15,  29,  2,   10,  42,  74,  73,  133, 132, 129, 127, 131, 130, 128,
    126, 38,  17,  17,  81, 80, 82,  88,  89,  143, 144, 119, 148, 147, 134, 135, 136, 137, 138, 139,
};

// Maps ids 45..98 to kVorsanthRows[id - 45] and ids 99..157 to kIlvretRows[id - 99]; for example,
// 107 gives kIlvretRows[8], the Phalanx row. First-game ids and ids of 158 or more give nullptr,
// which each caller below treats as no row.
constexpr const Row* later_row(UnitTypeId id) {
  if (id >= kFirstVorsanthType && id < kFirstIlvretType) return &kVorsanthRows[id - kFirstVorsanthType];
  if (id >= kFirstIlvretType && id < kUnitTypeCount) return &kIlvretRows[id - kFirstIlvretType];
  return nullptr;
}

// Only the kClassOfType initializer calls this. Id 0 is handled apart because kTalvorianClasses
// starts at id 1, so id 17 reads index 16, which holds 0, Phalanx.
constexpr UnitClass class_of_type(UnitTypeId id) {
  if (id == 0) return UnitClass::Leader;
  if (id < kFirstVorsanthType) return static_cast<UnitClass>(kTalvorianClasses[id - 1]);
  const Row* row = later_row(id);
  if (!row) return UnitClass::Leader;
  // Byte 10 holds both Roman and other heavy horse, so the name decides. 'AS Roman Cavalry' (89)
  // and 'Ilvretian Roman Cavalry' (143) become RomanCavalry, while 'Carthaginian Heavy Cavalry'
  // (91) and 'Pontine Cataphracted Cavalry' (146) become HeavyCavalry. Renaming such a row can
  // change its class.
  if (row->class_byte == 10) {
    return row->name.find("Roman Cavalry") != std::string_view::npos ? UnitClass::RomanCavalry
                                                                     : UnitClass::HeavyCavalry;
  }
  // Remaps the catalogue numbering to UnitClass; for example, byte 13 gives 4, BarbarianInfantry,
  // and byte 0 gives 255, Leader.
  return static_cast<UnitClass>(kClassOfByte[row->class_byte]);
}

// The class of every type, worked out when the program is built: the rules
// ask it on every step of every search.
constexpr auto kClassOfType = [] {
  std::array<UnitClass, kUnitTypeCount> classes{};
  for (UnitTypeId id = 0; id < kUnitTypeCount; ++id) classes[id] = class_of_type(id);
  return classes;
}();

}  // namespace

// class_byte is set exactly for ids 45..157, and extra is left empty for every row. Ids from 158
// up give nothing.
std::optional<UnitTypeEntry> unit_type_entry(UnitTypeId id) {
  if (id < kFirstVorsanthType) return UnitTypeEntry{kTalvorianRows[id], std::nullopt, std::nullopt};
  if (const Row* row = later_row(id)) return UnitTypeEntry{row->name, row->class_byte, std::nullopt};
  return std::nullopt;
}

// Delegates to unit_type_entry, so its valid range is the same, 0..157.
std::optional<std::string_view> unit_type_name(UnitTypeId id) {
  if (auto e = unit_type_entry(id)) return e->name;
  return std::nullopt;
}

// Out-of-range ids such as 0xFFFF answer Leader rather than nothing, so class alone cannot tell a
// real leader from a bad id.
UnitClass unit_type_class(UnitTypeId id) { return id < kUnitTypeCount ? kClassOfType[id] : UnitClass::Leader; }

// The first game's rows have no class byte, so its two phalanx types are listed by id. Later rows
// are matched by catalogue byte 2, which gives 57 and 107. Id 18 counts here even though its rules
// class is HeavyInfantry.
bool unit_type_is_phalanx(UnitTypeId id) {
  if (id == 17 || id == 18) return true;
  const Row* row = later_row(id);
  return row && row->class_byte == 2;
}

// Same pattern: ids 22 and 23 are listed by number, and later rows are matched by catalogue byte
// 12, which gives 98 and 151.
bool unit_type_is_chariot(UnitTypeId id) {
  if (id == 22 || id == 23) return true;
  const Row* row = later_row(id);
  return row && row->class_byte == 12;
}

// Byte 10 also holds horse that is not cataphract, so later rows are matched by exact name, giving
// 93 and 146. Renaming either row drops it from the set.
bool unit_type_is_cataphract(UnitTypeId id) {
  if (id == 41 || id == 44) return true;
  const Row* row = later_row(id);
  return row && (row->name == "Persian Cataphracted Cavalry" || row->name == "Pontine Cataphracted Cavalry");
}

// Linear search over one block that returns the lowest matching id, so a duplicated name resolves
// to its first row: 'Greek Hoplites' gives 18, never 31. Comparison is exact, with no trimming or
// case folding. The index is offset by the block's first id, so Vorsanth's 'Phalanx' at index 12
// gives 57.
std::optional<UnitTypeId> unit_type_find(GameKind game, std::string_view text) {
  switch (game) {
    case GameKind::Talvorian:
      for (std::size_t i = 0; i < kTalvorianRows.size(); ++i) {
        if (kTalvorianRows[i] == text) return static_cast<UnitTypeId>(i);
      }
      break;
    case GameKind::Vorsanth:
      for (std::size_t i = 0; i < kVorsanthRows.size(); ++i) {
        if (kVorsanthRows[i].name == text) return static_cast<UnitTypeId>(kFirstVorsanthType + i);
      }
      break;
    case GameKind::Ilvret:
      for (std::size_t i = 0; i < kIlvretRows.size(); ++i) {
        if (kIlvretRows[i].name == text) return static_cast<UnitTypeId>(kFirstIlvretType + i);
      }
      break;
    // The editor and any other game kind have no name block here and give nothing.
    default: break;
  }
  return std::nullopt;
}

// A direct table read. Some ids sit at several indices (18 at 47, 48 and 53) and many ids sit at
// none, so the mapping cannot be inverted.
std::optional<UnitTypeId> editor_unit_type(std::uint16_t index) {
  if (index >= kEditorUnitTable.size()) return std::nullopt;
  return kEditorUnitTable[index];
}

}  // namespace tolvaran
