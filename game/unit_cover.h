#pragma once

// Which units stand on a hex. Every rule that asks this names the unit
// statuses it counts, and asks it here, so a routed or eliminated unit is
// counted or ignored in exactly the way each rule says.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/hex_grid.h"
#include "game/unit_geometry.h"

namespace tolvaran {

// The statuses a question about a hex counts.
enum class CoverStatus : std::uint8_t {
  InPlay,         // status 0
  OnMap,          // in play or routed
  NotEliminated,  // every status except eliminated: units that left the map
                  // or have not arrived yet still hold their recorded hex
};

constexpr bool cover_status_counts(CoverStatus filter, UnitStatus status) {
  switch (filter) {
    case CoverStatus::InPlay: return status == UnitStatus::InPlay;
    case CoverStatus::OnMap: return status_on_map(status);
    case CoverStatus::NotEliminated: return status != UnitStatus::Eliminated;
  }
  return false;
}

// True when one of the unit's hexes (its primary hex, and the second hex of a
// two-hex unit) is `hex`; the status is not looked at.
inline bool unit_covers_hex(const Unit& unit, Hex hex) {
  if (unit.col == hex.col && unit.row == hex.row) return true;
  // The second hex is a neighbour of the primary hex: skip the look-up for
  // units that are plainly elsewhere.
  const std::int64_t dc = std::int64_t{unit.col} - hex.col;
  const std::int64_t dr = std::int64_t{unit.row} - hex.row;
  if (dc < -1 || dc > 1 || dr < -1 || dr > 1) return false;
  const auto second = unit_second_hex(unit);
  return second && *second == hex;
}

// Indexes of the units whose primary hex lies within `reach` of `hex`, in
// index order: the subset a bounded search needs to look at.
inline std::vector<UnitIndex> units_within(const Battle& battle, Hex hex, std::int64_t reach) {
  const std::span<const Unit> units(battle.units);
  std::vector<UnitIndex> out;
  out.reserve(units.size());
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (hex_distance(hex, units[i].hex()) <= reach) out.push_back(i);
  }
  return out;
}

// The units a scan looks at, always in index order: every unit of the battle,
// or a subset that a search has picked because no other unit can matter to
// it (the subset must be in ascending index order).
class UnitScope {
 public:
  explicit UnitScope(const Battle& battle) : battle_(&battle) {}
  UnitScope(const Battle& battle, std::span<const UnitIndex> subset) : battle_(&battle), subset_(subset) {
    has_subset_ = true;
  }

  const Battle& battle() const { return *battle_; }

  // Calls `f` with each index in order until it returns true; returns
  // whether it did.
  template <class F>
  bool any_of(F&& f) const {
    if (has_subset_) {
      for (UnitIndex i : subset_) {
        if (f(i)) return true;
      }
      return false;
    }
    for (UnitIndex i = 0; i < battle_->units.size(); ++i) {
      if (f(i)) return true;
    }
    return false;
  }

 private:
  const Battle* battle_;
  std::span<const UnitIndex> subset_;
  bool has_subset_ = false;
};

// The first unit in index order whose status counts under `statuses`, that
// covers `hex` and for which `accept` (called with its index) holds.
template <class Accept>
std::optional<UnitIndex> find_unit_covering(const UnitScope& scope, Hex hex, CoverStatus statuses,
                                            Accept&& accept) {
  std::optional<UnitIndex> found;
  const auto& units = scope.battle().units;
  scope.any_of([&](UnitIndex i) {
    const Unit& u = units[i];
    if (!cover_status_counts(statuses, u.status) || !unit_covers_hex(u, hex) || !accept(i)) return false;
    found = i;
    return true;
  });
  return found;
}

template <class Accept>
std::optional<UnitIndex> find_unit_covering(const Battle& battle, Hex hex, CoverStatus statuses,
                                            Accept&& accept) {
  return find_unit_covering(UnitScope(battle), hex, statuses, std::forward<Accept>(accept));
}

inline std::optional<UnitIndex> find_unit_covering(const Battle& battle, Hex hex, CoverStatus statuses) {
  return find_unit_covering(UnitScope(battle), hex, statuses, [](UnitIndex) { return true; });
}

}  // namespace tolvaran
