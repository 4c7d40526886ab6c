/*
 * Decides which enemies a unit may shock and records those choices as pending shocks.
 * unit_front_enemies gathers enemy troops standing in the front hexes of a unit, both hexes for a
 * two-hex unit. shock_front adds the attacker rules on top, and game_can_shock and
 * game_designate_shock both go through it. Designation joins the attacker to the pending shock
 * that already holds the target, or opens a new shock holding the target and the attacker's other
 * front enemies not yet defending anywhere.
 */
#include "game/shock_designation.h"

#include <algorithm>
#include <array>
#include <span>
#include <cstdlib>

#include "formats/unit_types.h"
#include "game/movement.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

// The type that may shock anything in its front although it is a
// skirmisher.
constexpr std::size_t kFreeSkirmisherType = 42;

bool contains(const std::vector<UnitIndex>& list, UnitIndex unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

bool defends_in(const std::vector<PendingShock>& shocks, UnitIndex unit) {
  return std::any_of(shocks.begin(), shocks.end(),
                     [&](const PendingShock& s) { return contains(s.defenders, unit); });
}

}  // namespace

std::vector<UnitIndex> unit_front_enemies(const Game& game, UnitIndex unit) {
  std::vector<UnitIndex> out;
  const Unit* u = unit_at(game.battle, unit);
  if (!u) return out;
  // A facing with no front sides gives no front enemies.
  const auto front = facing_front_sides(u->facing);
  if (!front) return out;
  // Front hexes go into a fixed array with a count instead of a vector; a neighbour that
  // hex_neighbour does not give is skipped.
  std::array<Hex, 4> front_at{};
  std::size_t count = 0;
  const auto add_front = [&](Hex h) {
    for (int side : *front) {
      if (const auto n = hex_neighbour(h, side)) front_at[count++] = *n;
    }
  };
  add_front(u->hex());
  if (const auto second = unit_second_hex(*u)) add_front(*second);
  const std::span<const Hex> front_hexes(front_at.data(), count);
  // A front hex lies within 2 hexes of the unit's hex, and a unit's second
  // hex next to its own: a unit further than 3 columns away covers none.
  const std::span<const Unit> units(game.battle.units);
  for (UnitIndex j = 0; j < units.size(); ++j) {
    // A cheap column test that skips units before the hex-by-hex check.
    if (std::abs(std::int64_t{units[j].col} - u->col) > 3) continue;
    if (enemy_troop_in_hexes(units, unit, front_hexes, j)) out.push_back(j);
  }
  return out;
}

namespace {

// game_can_shock, handing back the attacker's front enemies when it may.
std::optional<std::vector<UnitIndex>> shock_front(const Game& game, UnitIndex attacker, UnitIndex target) {
  const Unit* a = unit_at(game.battle, attacker);
  const Unit* t = unit_at(game.battle, target);
  if (!a || !t) return std::nullopt;
  // Leaders, routed attackers and attacks on friends are refused before any front search.
  if (a->is_leader || a->status == UnitStatus::Routed || a->army == t->army) return std::nullopt;
  std::vector<UnitIndex> front = unit_front_enemies(game, attacker);
  if (!contains(front, target)) return std::nullopt;
  // Any class but skirmisher may shock whatever enemy stands in its front.
  if (unit_class_of(*a) != UnitClass::Skirmisher) return front;
  const bool chariot =
      t->unit_type < kUnitTypeCount && unit_type_is_chariot(static_cast<UnitTypeId>(t->unit_type));
  // A skirmisher may shock only a chariot, a routed target, or anything when it is of the
  // free-skirmisher type.
  if (chariot || t->status == UnitStatus::Routed || a->unit_type == kFreeSkirmisherType) return front;
  return std::nullopt;
}

}  // namespace

bool game_can_shock(const Game& game, UnitIndex attacker, UnitIndex target) {
  return shock_front(game, attacker, target).has_value();
}

bool game_designate_shock(Game& game, UnitIndex attacker, UnitIndex target) {
  const auto front = shock_front(game, attacker, target);
  if (!front) return false;
  const Unit& a = game.battle.units[attacker];
  // The flag is true when the attacker has spent any of its movement, as when 4 of 6 points are
  // left.
  const ShockAttacker entry{attacker, a.movement_left < a.movement_allowance};
  for (PendingShock& shock : game.pending_shocks) {
    // The first pending shock that defends the target takes this attacker, and no new shock is
    // opened.
    if (contains(shock.defenders, target)) {
      // An attacker already in this shock is not counted twice.
      const bool listed = std::any_of(shock.attackers.begin(), shock.attackers.end(),
                                      [&](const ShockAttacker& x) { return x.unit == attacker; });
      if (!listed) shock.attackers.push_back(entry);
      return true;
    }
  }
  PendingShock shock;
  shock.attackers.push_back(entry);
  shock.defenders.push_back(target);
  for (UnitIndex e : *front) {
    // A front enemy already defending in another pending shock is left out, so it is not put in a
    // second one.
    if (e != target && !defends_in(game.pending_shocks, e)) shock.defenders.push_back(e);
  }
  game.pending_shocks.push_back(std::move(shock));
  return true;
}

}  // namespace tolvaran
