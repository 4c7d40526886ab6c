#pragma once

// Fighting one designated shock: the pre-shock cohesion checks, the melee on
// the results tables (game/shock_tables.h), the spreading of each side's
// hits over its units, and the leader casualty roll. `shock_resolve` changes
// only the cohesion hits of the units involved and the random state; the
// caller turns the outcome into events, eliminations, routs and casualties.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/map.h"
#include "game/game.h"
#include "game/shock_tables.h"

namespace tolvaran {

struct ShockHitEntry {
  UnitIndex unit = 0;
  std::int32_t hits = 0;  // as applied; may be 0, rarely -1
  friend bool operator==(const ShockHitEntry&, const ShockHitEntry&) = default;
};

inline constexpr std::uint8_t kNoCasualty = 255;

// What one shock did.
struct ShockOutcome {
  // One entry per pre-shock check and one per unit in the melee, in the order
  // they happened.
  std::vector<ShockHitEntry> hit_entries;
  // Units whose cohesion hits reached their troop quality in this shock.
  std::vector<UnitIndex> routed_units;
  // Defenders already at or above their troop quality when the shock began.
  std::vector<UnitIndex> eliminated_units;
  // The leader hit by the casualty roll, with 0 finished, 1 wounded, 2
  // killed; `casualty_severity` is kNoCasualty when no leader was hit.
  UnitIndex casualty_leader = 0;
  std::uint8_t casualty_severity = kNoCasualty;
  friend bool operator==(const ShockOutcome&, const ShockOutcome&) = default;
};

// The d10s of a shock. `d10` serves the checks, the results and the casualty
// roll; `d10_last_point` the roll of a unit one hit short of its troop
// quality when hits are spread.
class DiceRoller {
 public:
  virtual ~DiceRoller() = default;
  virtual std::uint32_t d10() = 0;
  virtual std::uint32_t d10_last_point() = 0;
};

// One short draw modulo 10.
std::uint32_t shock_roll_d10(GameRng& rng);

// The battle's dice: both operations are shock_roll_d10 of its state.
class GameDice final : public DiceRoller {
 public:
  explicit GameDice(GameRng& rng) : rng_(&rng) {}
  std::uint32_t d10() override { return shock_roll_d10(*rng_); }
  std::uint32_t d10_last_point() override { return shock_roll_d10(*rng_); }

 private:
  GameRng* rng_;
};

// The class shock combat reads: a third-game legion record's by its legion
// value (1 legion, 2 heavy infantry, else 6), else the unit type's rules
// class with a leader's 255 read as 2.
std::uint8_t shock_unit_class(const Unit& unit);

// Where `attacker` stands against `defender`'s own hex and facing: the best
// position any of its hexes gives (a hex that is not a neighbour gives
// front).
ShockPosition shock_attack_position(const Unit& attacker, const Unit& defender);

struct ShockLead {
  std::size_t index = 0;  // place in the attacker list
  ShockPosition position = ShockPosition::Front;
  friend bool operator==(const ShockLead&, const ShockLead&) = default;
};

// The attack's position is the best of any attacker against `defender`; the
// lead is, among the attackers in that position, the one with the highest
// front column base against the defender's class (the later one on equal
// entries). Index 0 and front for an empty list; an index outside the battle
// never leads.
ShockLead shock_lead_attacker(const Battle& battle, std::span<const UnitIndex> attackers, UnitIndex defender);

// A unit's state when hits are spread, taken before the melee hits.
struct ShockHitState {
  std::int32_t cohesion_hits = 0;
  std::int32_t troop_quality = 0;
  bool roll = true;  // one hit short of its troop quality, it rolls
};

// Spreads a side's `total` over its units: the lead unit also takes the
// remainder, a share of three times the other side's hits per unit earns 2
// more, and a unit one hit short of its troop quality gains or loses one on
// a d10 (`d10_last_point`) against its troop quality.
std::vector<std::int32_t> shock_distribute_hits(std::int32_t total, std::span<const ShockHitState> states,
                                                std::size_t lead, std::int32_t other_total,
                                                std::size_t other_count, DiceRoller& dice);

// The leader of a side in the casualty roll: among the leaders on the map
// (index order) standing on a hex of the side's units, the one with the
// highest initiative, the later one on equal ratings.
std::optional<UnitIndex> shock_side_leader(const Battle& battle, std::span<const UnitIndex> units);

// Fights one shock. Attackers that are not in play and defenders that are
// eliminated take no part, nor do indices outside the battle or repeated
// entries. `map` is the battle's map copy, or null when there is none.
// Cohesion hits never go below 0.
ShockOutcome shock_resolve(Battle& battle, std::span<const ShockAttacker> attackers,
                           std::span<const UnitIndex> defenders, const BattleMap* map, GameRng& rng);

}  // namespace tolvaran
