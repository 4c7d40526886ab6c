#pragma once

// A leader's command: the hexes its command range reaches around terrain and
// enemies, the units it commands (its own range, plus the groups of other
// leaders of its army that stand within it, each within that leader's range),
// the preview of the first leader's command before a battle starts, and the
// units of the active command that may still be ordered.

#include <cstdint>
#include <map>
#include <vector>

#include "formats/map.h"
#include "formats/scenario.h"
#include "game/game.h"
#include "game/hex_grid.h"

namespace tolvaran {

// Every hex the leader's command reaches with its least range cost, the
// leader's own hex included with cost 0. A unit that is not a leader has
// range 0 and reaches only its own hex.
std::map<Hex, std::int32_t> command_range_search(const Battle& battle, const BattleMap& map,
                                                 UnitIndex leader);

// The units the leader commands, in index order: units of its army that are
// not leaders, in play or routed, with a hex in its range or, for another
// leader of its army on the map within its range, of that leader's group and
// with a hex in that leader's range. Empty for a unit that is not a leader.
std::vector<UnitIndex> leader_command_units(const Battle& battle, const BattleMap& map, UnitIndex leader);

// The scenario indices of the units the first leader of the first turn would
// command, for a battle built from the scenario with this seed; empty when no
// leader would be drawn. Nothing of a battle being played is touched.
std::vector<std::size_t> game_first_command_preview(const Scenario& scenario, const BattleMap& map,
                                                    std::uint32_t seed);

// Whether the second game's Triarii rule holds the unit back: a Triarii unit
// of nation 6 with a legion of its army in play within 6 hexes, and no enemy
// troops (leaders and elephants aside) on the map within 3.
bool triarii_held(const Game& game, UnitIndex unit);

// The units of the active command list, in list order, that the Triarii rule
// does not hold back: those the player and the computer may still order.
std::vector<UnitIndex> game_commanded_units(const Game& game);

}  // namespace tolvaran
