#pragma once

// Where a unit may move and what each step costs: the cost and legality of
// one step across a hex side in both terrain models, zones of control, the
// front arc of a facing, and the searches for reachable hexes. Nothing here
// changes the battle.
//
// Every search takes its entries in the order of game/hex_search.h, and every
// scan of units runs in index order, so equal-cost paths always resolve the
// same way.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "formats/map.h"
#include "formats/unit_types.h"
#include "game/game.h"
#include "game/hex_grid.h"
#include "game/unit_cover.h"

namespace tolvaran {

// The rules class of a unit; Leader for a type outside the catalogue.
UnitClass unit_class_of(const Unit& unit);

// Feature codes the movement rules read.
namespace feature {
inline constexpr std::uint16_t kWoods = 1;
inline constexpr std::uint16_t kRocky = 2;
inline constexpr std::uint16_t kStream = 6;  // side code
inline constexpr std::uint16_t kWall = 9;    // side code
inline constexpr std::uint16_t kRoad = 12;
inline constexpr std::uint16_t kSideClosed = 20;  // a side that nothing crosses
}  // namespace feature

struct StepCost {
  bool allowed = false;
  std::int32_t cost = 0;  // meaningful only when allowed
  friend bool operator==(const StepCost&, const StepCost&) = default;
};

// May a unit of this class step from `hex` across side index `side` (0..5),
// and for how many movement points. Reads the map's rule settings
// (`feature_costs`, `road_moves`, `elevation_mode`). A step from or to a hex
// off the map is never allowed.
StepCost step_cost(const BattleMap& map, UnitClass unit_class, Hex hex, int side);
// step_cost(...).allowed without working out the cost: what zones and
// flight ask.
bool step_allowed(const BattleMap& map, UnitClass unit_class, Hex hex, int side);

// The wedge of hexes ahead of a facing, nearest first, out to `distance`
// steps; empty for an invalid facing. Hexes off the map are not filtered.
std::vector<Hex> hexes_in_front_arc(std::int32_t col, std::int32_t row, int facing, std::int32_t distance);

// The hexes of a unit's zone of control; empty for leaders, units of class
// Leader, units not in play and units without a valid facing.
std::vector<Hex> unit_zoc_hexes(const Battle& battle, const BattleMap& map, UnitIndex unit);

// The hexes of unit_zoc_hexes for a unit, in the same order but with a hex
// that two of its hexes reach listed twice, without a list on the heap: what
// a search marks once per unit.
struct ZocReach {
  std::array<Hex, 8> hexes{};
  int count = 0;
  std::span<const Hex> view() const { return {hexes.data(), static_cast<std::size_t>(count)}; }
};
ZocReach unit_zoc_reach(const Battle& battle, const BattleMap& map, const Unit& unit);

// Is the hex in the zone of control of an in-play unit of an army other than
// `army`? A hex holding a skirmisher (in play or routed) is in no zone.
bool in_enemy_zoc(const Battle& battle, const BattleMap& map, std::uint8_t army, Hex hex);
// The same over a scope of units that holds every unit that can matter near
// the hex (those within two hexes of it).
bool in_enemy_zoc(const UnitScope& scope, const BattleMap& map, std::uint8_t army, Hex hex);

// False when some other unit that is not eliminated (units off the map count
// on their recorded hex) covers the hex and is not a leader of the unit's
// army.
bool hex_free_for_unit(const Battle& battle, UnitIndex unit, Hex hex);

// Result of a movement search: the least cost of every hex the unit can enter
// (its own hex excluded) and the hex each was entered from on its cheapest
// path.
struct MovementSearch {
  HexTable<std::int32_t> reached;
  HexTable<Hex> from;
  friend bool operator==(const MovementSearch&, const MovementSearch&) = default;
};

// The hexes a unit can reach moving forward within `budget` movement points.
MovementSearch movement_search(const Battle& battle, const BattleMap& map, UnitIndex unit,
                               std::int32_t budget);

// A budget after this turn's facing penalty: 1 less for a unit facing 6 or
// 7 that is not a leader while the battle's penalty holds.
std::int32_t penalised_budget(const Battle& battle, const Unit& u, std::int32_t budget);

// The search of movement_path and unit_reach_map: the battle's facing
// penalty of this turn lowers the budget by 1 for a unit facing 6 or 7 that
// is not a leader. Empty for an out-of-range index.
MovementSearch movement_search_penalised(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                         std::int32_t budget);

// The path to `target` of a search from `start`, as movement_path gives it.
std::optional<std::vector<Hex>> movement_search_path(const MovementSearch& search, Hex start, Hex target);

// The hexes of the cheapest move to `target`, first step first, target last;
// none when it cannot be reached. The battle's facing penalty of this turn
// lowers the budget by 1 for a unit facing 6 or 7 that is not a leader.
std::optional<std::vector<Hex>> movement_path(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                              std::int32_t budget, Hex target);

// The hexes a unit may be ordered to, ascending by column then row; for a
// two-hex unit also the second hexes its destinations would give it.
std::vector<Hex> unit_legal_destinations(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                         std::int32_t budget);

// Whether `hex` is one of unit_legal_destinations for the unit, from the
// search those are made of (movement_search_penalised with the same budget),
// without building the list.
bool movement_search_destination(const MovementSearch& search, const Unit& unit, Hex hex);

// The number of hexes of unit_legal_destinations.
std::size_t unit_valid_move_count(const Battle& battle, const BattleMap& map, UnitIndex unit, std::int32_t budget);

// The reached map of the search with the same budget as movement_path.
std::map<Hex, std::int32_t> unit_reach_map(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                           std::int32_t budget);

// The lone move of a leader, in all directions: the hexes it may end on,
// ascending by column then row, then its own hex last. It never comes next to
// an enemy on the map.
std::vector<Hex> movement_reach(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                std::int32_t budget);

}  // namespace tolvaran
