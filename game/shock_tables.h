#pragma once

// The column, superiority and results tables of shock combat, and the two
// pure functions that read them for one clash. The classes are the rules
// classes 0..15 of formats/unit_types.h as shock combat reads them (never a
// leader's 255). Nothing here draws random numbers or changes a battle.

#include <cstdint>

#include "formats/unit_types.h"

namespace tolvaran {

// The rules classes by name, as the shock tables index them.
namespace shock_class {
inline constexpr int kPhalanx = unit_class_index(UnitClass::Phalanx);
inline constexpr int kLegion = unit_class_index(UnitClass::Legion);
inline constexpr int kHeavyInfantry = unit_class_index(UnitClass::HeavyInfantry);
inline constexpr int kMediumInfantry = unit_class_index(UnitClass::MediumInfantry);
inline constexpr int kLightInfantry = unit_class_index(UnitClass::LightInfantry);
inline constexpr int kLightInfantry2 = unit_class_index(UnitClass::LightInfantry2);
inline constexpr int kSkirmisher = unit_class_index(UnitClass::Skirmisher);
inline constexpr int kHeavyCavalry = unit_class_index(UnitClass::HeavyCavalry);
inline constexpr int kRomanCavalry = unit_class_index(UnitClass::RomanCavalry);
inline constexpr int kBarbarianCavalry = unit_class_index(UnitClass::BarbarianCavalry);
inline constexpr int kLancer = unit_class_index(UnitClass::Lancer);
inline constexpr int kLightCavalry = unit_class_index(UnitClass::LightCavalry);
inline constexpr int kElephant = unit_class_index(UnitClass::Elephant);
inline constexpr int kChariot = unit_class_index(UnitClass::Chariot);
inline constexpr int kLeader = unit_class_index(UnitClass::Leader);

// Heavy, Roman and barbarian cavalry, lancers and light cavalry.
constexpr bool is_cavalry(int c) { return c >= kHeavyCavalry && c <= kLightCavalry; }
}  // namespace shock_class

// The nation whose elephants the second game treats apart: they earn no
// column bonus and make no elephant attack, and as defenders they suffer
// the extra point of an elephant attack.
inline constexpr std::uint8_t kShockElephantNation = 7;

// Where the attack comes from, seen from the first defender.
enum class ShockPosition : std::uint8_t { Front = 0, Flank = 1, Rear = 2 };

// The clash as shock resolution sees it, for the lead attacker and the
// defending side.
struct ShockContext {
  std::int32_t attacker_size = 0;  // skirmishers left out unless all are
  std::int32_t defender_size = 0;
  std::int32_t shift = 0;  // column shift from terrain and rally marks
  ShockPosition position = ShockPosition::Front;
  std::uint8_t attacker_nation = 0;
  std::uint8_t defender_nation = 0;
  std::uint8_t attacker_class = 0;  // 0..15
  std::uint8_t defender_class = 0;  // 0..15
  bool attacker_cataphract = false;
  bool defender_cataphract = false;
  bool defender_missiles = false;  // a defender of `defender_class` has missiles
  bool attacker_engaged = false;   // an attacker stands in another enemy's zone of control
  bool second_game = false;
  bool third_game = false;
  bool superiority_stacks = false;  // second game, stacked superiority allowed
  bool manual_shock = false;
  bool charge = false;       // an attacker that takes part had moved
  bool all_phalanx = false;  // every attacker taking part is a phalanx
  bool defender_cavalry = false;
  bool printed_clash = false;
  friend bool operator==(const ShockContext&, const ShockContext&) = default;
};

struct ShockSuperiority {
  bool attacker = false;  // the defender's hits are doubled
  bool defender = false;  // the attacker's hits are tripled
  friend bool operator==(const ShockSuperiority&, const ShockSuperiority&) = default;
};

inline constexpr int kShockClassCount = 16;
inline constexpr int kShockColumns = 13;  // columns 0..12

// Column base entry for a defender class, position and attacker class; 0 for
// a class outside 0..15.
std::int32_t shock_column_base(int defender_class, ShockPosition position, int attacker_class);

// Superiority table entry for a defender and an attacker class: 0 none, 1 the
// attacker is superior, 2 the defender may be; 0 outside 0..15.
std::uint8_t shock_superiority_entry(int defender_class, int attacker_class);

// Results for a d10 `roll` (0..9) and a column (0..12): the cohesion hits of
// the defending and of the attacking side before superiority; 0 outside the
// tables.
std::int32_t shock_defender_hits(int roll, int column);
std::int32_t shock_attacker_hits(int roll, int column);

// The results column of the clash, 0..12.
std::int32_t shock_column(const ShockContext& context);

// Who is superior in the clash; both flags may be set when superiority
// stacks.
ShockSuperiority shock_superiority(const ShockContext& context);

}  // namespace tolvaran
