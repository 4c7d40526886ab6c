#pragma once

// Cohesion hits that one step through difficult terrain costs a unit: by its
// class, the features of the hex it enters and of the side it crosses, the
// change of level, and for mounted units enemy elephants next to the hex
// entered. Whether the step is allowed is step_cost's question
// (game/movement.h); this never refuses a step.

#include <cstdint>

#include "formats/map.h"
#include "formats/unit_types.h"
#include "game/game.h"
#include "game/hex_grid.h"

namespace tolvaran {

// The groups of the hit tables.
enum class StepHitGroup : std::uint8_t { Foot, Skirmisher, Mounted, Elephant, Chariot, None };

StepHitGroup step_hit_group(UnitClass unit_class);

// Hits for a step of the unit from `from` into `to`. `from` and `to` may be
// the same hex (a two-hex unit turning on its primary hex): then only the
// hex's own features count. Hexes off the map give 0.
std::uint32_t step_cohesion_hits(const Battle& battle, const BattleMap& map, UnitIndex unit, Hex from,
                                 Hex to);

}  // namespace tolvaran
