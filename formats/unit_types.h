#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/game_kind.h"

namespace tolvaran {

struct ScenarioUnit;

// A unit type of the built-in catalogue: ids 0..44 are the first game's types,
// 45..98 the second game's and 99..157 the third game's.
using UnitTypeId = std::uint16_t;

inline constexpr UnitTypeId kUnitTypeCount = 158;
inline constexpr UnitTypeId kFirstVorsanthType = 45;
inline constexpr UnitTypeId kFirstIlvretType = 99;

// The rules class of a unit type; the rules' class tables are indexed by it
// (use unit_class_index). Not the same numbering as a row's catalogue class
// byte.
enum class UnitClass : std::uint8_t {
  Phalanx = 0,
  Legion = 1,
  HeavyInfantry = 2,
  MediumInfantry = 3,
  BarbarianInfantry = 4,
  LightInfantry = 5,
  LightInfantry2 = 6,  // light infantry of the second kind
  Skirmisher = 7,
  HeavyCavalry = 8,
  RomanCavalry = 9,
  BarbarianCavalry = 10,
  Lancer = 11,
  LightCavalry = 12,
  Elephant = 13,
  Chariot = 14,
  Artillery = 15,
  Leader = 255,  // leaders, and ids outside the catalogue
};

constexpr std::uint8_t unit_class_index(UnitClass c) { return static_cast<std::uint8_t>(c); }

// The texts of the catalogue's named leaders and the markers by which stored
// records are recognised as them. Every user of these texts reads them here,
// so a change is made in one place; each marker is a part of the row text it
// stands for.
struct NamedLeaderTexts {
  // Row 0: the first game's title leader, whom its turn and victory rules name.
  std::string_view talvorian_title;
  // Row 7: a first-game record whose name equals it is this leader, and the
  // first game's victory rules look for it in the names of fallen leaders.
  std::string_view talvorian_enemy_king;
  // The first game's second named Macedonian leader (no row of its own): the
  // leader forced to act first on the first turn at ISSUS.
  std::string_view talvorian_second_macedonian;
  std::string_view vorsanth_roman;  // row 46
  std::string_view vorsanth_roman_marker;
  std::string_view vorsanth_persian;  // row 47
  std::string_view vorsanth_persian_marker;
  std::string_view vorsanth_greek_marker;  // a named Greek leader (no row of its own)
  std::string_view ilvret_title;           // row 99; records equal it whole
  std::string_view ilvret_varrenian;       // row 100
  std::string_view ilvret_tribal;          // row 103
};

inline constexpr NamedLeaderTexts kNamedLeaders{
    .talvorian_title = "Talvorian",
    .talvorian_enemy_king = "Arshaven",
    .talvorian_second_macedonian = "Kerastos",
    .vorsanth_roman = "Decimus Corvallo",
    .vorsanth_roman_marker = "Corvallo",
    .vorsanth_persian = "Tiravash",
    .vorsanth_persian_marker = "Tiravash",
    .vorsanth_greek_marker = "Pelandros",
    .ilvret_title = "Ilvret",
    .ilvret_varrenian = "Marcan Severo",
    .ilvret_tribal = "Brannoch",
};

// One row of the catalogue. `class_byte` is the catalogue's own class numbering
// (rows of the second and third games only); `extra` is an optional byte that
// no row sets at present.
struct UnitTypeEntry {
  std::string_view name;
  std::optional<std::uint8_t> class_byte;
  std::optional<std::uint8_t> extra;
};

// The row of an id, or nothing for an id above 157.
std::optional<UnitTypeEntry> unit_type_entry(UnitTypeId id);

// The row's name, or nothing for an id above 157. The name is also the key of
// the type's art.
std::optional<std::string_view> unit_type_name(UnitTypeId id);

// The rules class; Leader for leaders and ids outside the catalogue.
UnitClass unit_type_class(UnitTypeId id);

// Types that occupy two hexes: 17, 18, 57, 107.
bool unit_type_is_phalanx(UnitTypeId id);
// 22, 23, 98, 151.
bool unit_type_is_chariot(UnitTypeId id);
// 41, 44, 93, 146.
bool unit_type_is_cataphract(UnitTypeId id);

// The unit type of a stored unit record, from its game kind, kind, nation
// (army nation in the third game), payload bytes and name, or the editor's
// unit index; nothing when the record matches no type.
std::optional<UnitTypeId> unit_type_of_record(const ScenarioUnit& unit);

// The second game's rules, answering an id 45..98 or nothing.
std::optional<UnitTypeId> unit_type_by_name_vorsanth(const ScenarioUnit& unit);

// The third game's rules, answering an id 99..157 or nothing.
std::optional<UnitTypeId> unit_type_by_name_ilvret(const ScenarioUnit& unit);

// The row text the second and third games' rules choose for a record, before
// it is looked up; nothing when no rule matches. Exposed for tests.
std::optional<std::string> unit_type_text_vorsanth(const ScenarioUnit& unit);
std::optional<std::string> unit_type_text_ilvret(const ScenarioUnit& unit);

// The first id among one game's rows (Talvorian, Vorsanth or Ilvret) whose
// name equals `text` exactly; nothing for other games or no match.
std::optional<UnitTypeId> unit_type_find(GameKind game, std::string_view text);

// The unit type of the editor's unit index 0..119; nothing for 120 and above.
std::optional<UnitTypeId> editor_unit_type(std::uint16_t index);

}  // namespace tolvaran
