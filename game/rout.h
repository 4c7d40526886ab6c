#pragma once

// Rout, rally and cohesion recovery. A routing unit flees toward its army's
// retreat edge, disrupting friends in its way, and is eliminated when it
// cannot flee or leaves the map; a routing elephant rampages instead and is
// then removed. A leader may rally a routed unit or let a unit in play
// recover cohesion.

#include <cstdint>
#include <vector>

#include "formats/map.h"
#include "game/game.h"

namespace tolvaran {

// Routs the unit and moves it up to `hexes` hexes (callers pass 0 or more).
// A unit already eliminated or off the map is left alone.
void game_rout_unit(Game& game, UnitIndex unit, std::int32_t hexes);

// The flight of a routing unit, without changing anything: the hexes it
// enters in order (the last may lie off the map) and whether it is
// eliminated.
struct RoutPath {
  bool eliminated = false;
  std::vector<Hex> path;
  friend bool operator==(const RoutPath&, const RoutPath&) = default;
};
RoutPath rout_move(const Battle& battle, const BattleMap& map, UnitIndex unit, std::int32_t hexes);

// The rampage of a routing elephant, and of every elephant it breaks in
// turn; the elephant is removed at the end. Returns the units this elephant
// itself hit.
std::vector<UnitIndex> elephant_rampage(Game& game, UnitIndex unit);

// The active leader tries to rally a routed unit; true when rallied. A failed
// rally eliminates the unit.
bool game_rally(Game& game, UnitIndex unit);

// May the active leader try to rally the unit, by distance?
bool game_rally_in_range(const Game& game, UnitIndex unit);

// The recovery order: the active leader's recovery roll for the unit, which
// is then finished; returns the hits removed (0 to 3).
std::int32_t game_recover_cohesion(Game& game, UnitIndex unit);

}  // namespace tolvaran
