#pragma once

// Cohesion hits of a unit: the one place that adds and removes them, so that
// a unit routs whenever its hits reach its troop quality and the count never
// drops below 0.

#include <cstdint>

#include "game/game.h"

namespace tolvaran {

// A unit in play whose hits have reached its troop quality becomes routed;
// true when the unit is routed afterwards.
inline bool unit_rout_at_quality(Unit& unit) {
  if (unit.status == UnitStatus::InPlay && unit.cohesion_hits >= std::int32_t{unit.troop_quality}) {
    unit.status = UnitStatus::Routed;
  }
  return unit.status == UnitStatus::Routed;
}

// Adds hits (0 or more) and routs the unit at its troop quality; true when
// the unit is routed afterwards.
inline bool unit_add_cohesion_hits(Unit& unit, std::int32_t hits) {
  const std::int64_t total = std::int64_t{unit.cohesion_hits} + (hits > 0 ? hits : 0);
  unit.cohesion_hits = total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total);
  return unit_rout_at_quality(unit);
}

// Removes up to `hits` hits, never going below 0; returns how many were
// removed.
inline std::int32_t unit_remove_cohesion_hits(Unit& unit, std::int32_t hits) {
  std::int32_t removed = hits < unit.cohesion_hits ? hits : unit.cohesion_hits;
  if (removed < 0) removed = 0;
  unit.cohesion_hits -= removed;
  if (unit.cohesion_hits < 0) unit.cohesion_hits = 0;
  return removed;
}

// The one hit for acting under a moved marker, taken once per activation
// whatever the unit does first; true when the unit is routed afterwards.
inline bool unit_moved_marker_hit(Unit& unit) {
  if (unit.moved_marker != 0 && unit.marker_hit_taken == 0) {
    unit.marker_hit_taken = 1;
    unit_add_cohesion_hits(unit, 1);
  }
  return unit.status == UnitStatus::Routed;
}

}  // namespace tolvaran
