/*
 * Carries out a unit's order actions in a battle: charging order points when a leader starts
 * ordering a unit, turning and about-facing, recovering cohesion, replenishing missiles, and
 * moving a unit along a searched path one hex at a time. order_step drives the per-hex flow. At
 * each hex it sets the remaining movement from the search's cost table and adds step cohesion
 * hits. It then gathers reaction firers with reaction_fire_check and resolves their fire, and
 * stops if the mover routs. Next it lets neighbouring enemies withdraw through unit_withdraw and
 * sends lone adjacent leaders through leader_overrun. All functions change the Battle's unit
 * vector in place and take every random draw from the GameRng passed in, so the order of calls
 * fixes which draw each roll gets.
 */
#include "game/orders.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <limits>
#include <span>

#include "formats/unit_types.h"
#include "game/cohesion.h"
#include "game/missile_fire.h"
#include "game/movement.h"
#include "game/step_hits.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

// The class the tables read: a leader (or a type outside the catalogue)
// counts as heavy infantry.
int table_class(const Unit& u) {
  const UnitClass c = unit_class_of(u);
  return c == UnitClass::Leader ? unit_class_index(UnitClass::HeavyInfantry) : unit_class_index(c);
}

// Class indices 8 through 12 inclusive count as mounted for the withdrawal table, the elephant
// check and the overrun odds.
bool mounted(int k) { return k >= 8 && k <= 12; }

bool two_hex(const Unit& u) {
  // The type is checked against kUnitTypeCount before the cast, so a type outside the catalogue is
  // never looked up and is treated as not two-hex.
  return u.unit_type < kUnitTypeCount && unit_type_is_phalanx(static_cast<UnitTypeId>(u.unit_type));
}

bool cataphract(const Unit& u) {
  return u.unit_type < kUnitTypeCount && unit_type_is_cataphract(static_cast<UnitTypeId>(u.unit_type));
}

bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The side index of `from` toward a neighbouring `to`; none when they are not
// neighbours.
std::optional<int> side_toward(Hex from, Hex to) {
  // Tries the six sides in order and returns the first whose neighbour equals `to`; any hex not
  // one step away gives none.
  for (int s = 0; s < 6; ++s) {
    if (hex_neighbour(from, s) == to) return s;
  }
  return std::nullopt;
}

// A short draw reduced mod 10, so the result is 0 to 9.
std::int32_t d10(GameRng& rng) { return static_cast<std::int32_t>(rng_draw_short(rng) % 10); }

// Is the hex covered by another unit whose status counts under `statuses`?
bool covered_by_other(const Battle& battle, UnitIndex except, Hex hex, CoverStatus statuses) {
  // The predicate skips `except`, so a unit's own footprint never blocks it.
  return find_unit_covering(battle, hex, statuses, [&](UnitIndex i) { return i != except; }).has_value();
}

// May this enemy unit withdraw before a mover of class `mover_class`, by its
// own class?
bool may_withdraw(int k, int mover_class, bool first_game) {
  const bool mover_mounted = mounted(mover_class);
  // Class 7 withdraws only before movers of class 0 or 2. Classes 8 and 12 withdraw from anything
  // in the first game, otherwise only from non-mounted movers. Classes 9 and 10 never withdraw in
  // the first game, otherwise only from non-mounted movers. Class 11 withdraws only from
  // non-mounted movers. Every other class never withdraws.
  switch (k) {
    case 7: return mover_class == 0 || mover_class == 2;
    case 8:
    case 12: return first_game || !mover_mounted;
    case 9:
    case 10: return !first_game && !mover_mounted;
    case 11: return !mover_mounted;
    default: return false;
  }
}

// Does a unit of the mover's army other than the mover hold the enemy unit
// in its zone of control from next to it?
bool engaged(const Battle& battle, const BattleMap& map, UnitIndex mover, UnitIndex enemy) {
  const Unit& m = battle.units[mover];
  const Hex hex = battle.units[enemy].hex();
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& u = battle.units[i];
    // Only in-play units of the mover's army count, and the mover itself is skipped.
    if (i == mover || u.army != m.army || u.status != UnitStatus::InPlay) continue;
    if (hex_distance(u.hex(), hex) != 1) continue;
    const auto zoc = unit_zoc_hexes(battle, map, i);
    if (std::find(zoc.begin(), zoc.end(), hex) != zoc.end()) return true;
  }
  return false;
}

}  // namespace

void order_state_begin_unit(OrderState& order_state, const Battle& battle, UnitIndex leader, UnitIndex unit) {
  const Unit* l = unit_at(battle, leader);
  const Unit* u = unit_at(battle, unit);
  if (!l || !u) return;
  // Selecting the unit that is already being ordered charges nothing again.
  if (order_state.phase == OrderPhase::UnitOrdered && order_state.unit == unit) return;
  order_state.phase = OrderPhase::UnitOrdered;
  order_state.unit = unit;
  // Ordering a unit of the leader's own group costs 1 point, and any other unit costs 2. In the
  // third game, or with staff leaders, the cost drops to 1 when the leader's army has no
  // non-leader unit in its group.
  std::uint32_t cost = u->group == l->group ? 1 : 2;
  if (battle_is_third_game(battle) || battle.rule_options.staff_leaders) {
    const bool own_troops = std::any_of(battle.units.begin(), battle.units.end(), [&](const Unit& x) {
      return !x.is_leader && x.army == l->army && x.group == l->group;
    });
    if (!own_troops) cost = 1;
  }
  // The sum is taken in 32 bits and clamped to points, so used never exceeds points. For example,
  // points 10, used 9 and cost 2 gives used 10.
  order_state.used =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(order_state.points, order_state.used + cost));
}

std::optional<MoveBlock> unit_about_face(Battle& battle, UnitIndex unit) {
  Unit* up = unit_at(battle, unit);
  if (!up) return MoveBlock::Unreachable;
  Unit& u = *up;
  if (u.status == UnitStatus::Routed) return MoveBlock::Routed;
  if (u.status != UnitStatus::InPlay) return MoveBlock::Unreachable;
  // An about-face costs 3 movement points, and the unit must be in play with at least that many
  // left.
  if (u.movement_left < 3) return MoveBlock::NoMovementPoints;
  // When unit_moved_marker_hit reports true the action is refused as Routed, before the unit is
  // changed.
  if (unit_moved_marker_hit(u)) return MoveBlock::Routed;
  // For a two-hex unit, the primary hex moves onto its second hex before the facing is reversed.
  if (const auto second = unit_second_hex(u)) {
    u.col = second->col;
    u.row = second->row;
  }
  u.facing = static_cast<std::uint8_t>(facing_about(u.facing));
  u.movement_left -= 3;
  return std::nullopt;
}

std::optional<MoveBlock> unit_turn(Battle& battle, const BattleMap& map, UnitIndex unit, int direction) {
  Unit* up = unit_at(battle, unit);
  if (!up) return MoveBlock::Unreachable;
  Unit& u = *up;
  if (u.status == UnitStatus::Routed) return MoveBlock::Routed;
  if (u.status != UnitStatus::InPlay) return MoveBlock::Unreachable;
  const int k = table_class(u);
  // A class 7 unit that has already turned turns again at no cost and regardless of movement left.
  const bool free_turn = u.turned != 0 && k == 7;
  std::int32_t cost = 1;
  // A turn costs 2 for classes 13 and 14 under manual turning, for class 8 in the third game, and
  // for cataphracts in the first game. Every other turn costs 1.
  if ((battle.rule_options.manual_turning && (k == 13 || k == 14)) ||
      (k == 8 && battle_is_third_game(battle)) || (cataphract(u) && battle_is_first_game(battle))) {
    cost = 2;
  }
  if (!free_turn && u.movement_left < cost) return MoveBlock::NoMovementPoints;
  if (unit_moved_marker_hit(u)) return MoveBlock::Routed;

  const bool clockwise = direction == kTurnClockwise;
  const int facing = clockwise ? facing_clockwise(u.facing) : facing_counter_clockwise(u.facing);
  const Hex old_primary = u.hex();
  Hex primary = old_primary;
  const bool pivots = two_hex(u);
  if (pivots) {
    const auto old_second = unit_second_hex(u);
    std::optional<Hex> new_primary;
    std::optional<Hex> new_second;
    // Clockwise, the second hex stays put and the new primary is found from it with direction code
    // (facing + 6) % 8, where 0 becomes 8. For example, facing 2 gives 0, so code 8 is used, and
    // facing 3 gives code 1.
    if (clockwise) {
      if (old_second) {
        int code = (facing + 6) % 8;
        if (code == 0) code = 8;
        new_primary = hex_neighbour_in_direction(old_second->col, old_second->row, code);
      }
      new_second = old_second;
    } else {
      new_primary = old_primary;
      new_second = hex_neighbour_for_facing(old_primary.col, old_primary.row, facing);
    }
    // Both hexes must exist, lie on the map and not be covered by any other non-eliminated unit.
    // Otherwise the turn is Blocked before anything has changed.
    const auto fits = [&](const std::optional<Hex>& h) {
      return h && hex_on_map(map, *h) && !covered_by_other(battle, unit, *h, CoverStatus::NotEliminated);
    };
    if (!fits(new_primary) || !fits(new_second)) return MoveBlock::Blocked;
    primary = *new_primary;
  }
  if (!free_turn) u.movement_left -= cost;
  // Every class 14 turn, free or not, adds 2 cohesion hits.
  if (k == 14) unit_add_cohesion_hits(u, 2);
  u.turned = 1;
  u.facing = static_cast<std::uint8_t>(facing);
  u.col = primary.col;
  u.row = primary.row;
  if (pivots) {
    // Only pivoting units take step hits, for the primary's move from the old hex to the new one.
    // The count is clamped before the cast to signed.
    const std::uint32_t hits = step_cohesion_hits(battle, map, unit, old_primary, primary);
    unit_add_cohesion_hits(u, static_cast<std::int32_t>(std::min<std::uint32_t>(hits, INT32_MAX)));
  }
  // The rout result is ignored, so the turn still succeeds even if the unit routs here.
  unit_rout_at_quality(u);
  return std::nullopt;
}

bool reaction_fire_check(const Battle& battle, const BattleMap& map, UnitIndex mover, UnitIndex candidate) {
  const Unit* u = unit_at(battle, mover);
  const Unit* f = unit_at(battle, candidate);
  if (!u || !f) return false;
  // A firer must be an enemy in play with a missile type and at least one missile.
  if (f->army == u->army || f->status != UnitStatus::InPlay || f->missile_type == 0 || f->missiles == 0) {
    return false;
  }
  // Both ways of firing need the mover on a neighbouring hex.
  if (hex_distance(f->hex(), u->hex()) != 1) return false;
  // The mover's primary hex must lie in the firer's one-hex front arc. Outside the first game, a
  // firer standing on a hex with feature code 14 also fires.
  const auto front = hexes_in_front_arc(f->col, f->row, f->facing, 1);
  if (std::find(front.begin(), front.end(), u->hex()) != front.end()) return true;
  if (!battle_is_first_game(battle) && f->col >= 0 && f->row >= 0 &&
      has_code(map_features_at_hex(map, f->col, f->row), 14) && hex_distance(f->hex(), u->hex()) == 1) {
    return true;
  }
  return false;
}

bool unit_withdraw(Battle& battle, const BattleMap& map, UnitIndex unit, UnitIndex mover, GameRng& rng) {
  Unit* wp = unit_at(battle, unit);
  const Unit* up = unit_at(battle, mover);
  if (!wp || !up || unit == mover) return false;
  Unit& w = *wp;
  const Unit& u = *up;
  const int k = table_class(w);
  const std::int32_t q = w.troop_quality;

  // A mounted-class unit faced by an elephant draws 0 to 9 and takes max(1, max(x - q, 0) - q)
  // hits. For example, q 3 and x 9 give 3 hits. If its hits reach quality, it routs (if in play)
  // and does not withdraw.
  if (mounted(k) && unit_class_of(u) == UnitClass::Elephant) {
    const std::int32_t x = d10(rng);
    unit_add_cohesion_hits(w, std::max(1, std::max(x - q, 0) - q));
    if (w.cohesion_hits >= q) {
      if (w.status == UnitStatus::InPlay) w.status = UnitStatus::Routed;
      return false;
    }
  }
  // With quality 5, a unit withdraws only with at most 2 hits and a roll of 0 to 5.
  if (w.cohesion_hits >= q - 2) return false;
  if (d10(rng) > q) return false;

  std::optional<int> c;
  // c is the side of the withdrawing unit facing the first of the mover's hexes that touches it.
  // If no mover hex is adjacent, there is no withdrawal.
  for (const Hex h : unit_hexes(u)) {
    if ((c = side_toward(w.hex(), h))) break;
  }
  if (!c) return false;
  // Negative mover coordinates are clamped to 0 for the lookup. Feature code 4 or 5 under the
  // mover prevents withdrawal.
  const auto mover_codes = map_features_at_hex(map, std::max(u.col, 0), std::max(u.row, 0));
  if (has_code(mover_codes, 4) || has_code(mover_codes, 5)) return false;

  // Hexes within two movement points, stepping only away from the mover.
  const std::array<int, 3> away = {(*c + 2) % 6, (*c + 3) % 6, (*c + 4) % 6};
  const UnitClass cls = static_cast<UnitClass>(k);
  std::vector<Hex> candidates;
  // Breadth-first search. Each hex is recorded once, in discovery order, while the summed step
  // cost stays at or below 2. The start hex and hexes covered by other on-map units are skipped.
  // The sum is taken in 64 bits.
  std::deque<std::pair<Hex, std::int32_t>> queue{{w.hex(), 0}};
  while (!queue.empty()) {
    const auto [hex, cost] = queue.front();
    queue.pop_front();
    for (const int side : away) {
      const StepCost step = step_cost(map, cls, hex, side);
      if (!step.allowed || std::int64_t{step.cost} + cost > 2) continue;
      const Hex n = *hex_neighbour(hex, side);
      if (n == w.hex() || std::find(candidates.begin(), candidates.end(), n) != candidates.end()) continue;
      if (covered_by_other(battle, unit, n, CoverStatus::OnMap)) continue;
      candidates.push_back(n);
      queue.emplace_back(n, step.cost + cost);
    }
  }
  if (candidates.empty()) return false;

  std::vector<UnitIndex> enemies;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& e = battle.units[i];
    if (e.army != w.army && status_on_map(e.status)) enemies.push_back(i);
  }
  // With no enemy on the map, the last hex found is used.
  Hex chosen = candidates.back();
  if (!enemies.empty()) {
    std::int32_t best_score = -1;
    bool best_flag = false;
    // The score is the distance to the nearest enemy, capped at 3, and ties go to later candidates
    // because of >=. The flag marks a leader at that nearest distance. Withdrawal is refused when
    // the chosen hex is next to an enemy and flagged.
    for (const Hex cand : candidates) {
      std::int32_t score = 3;
      for (UnitIndex i : enemies) score = std::min(score, hex_distance(cand, battle.units[i].hex()));
      bool flag = false;
      for (UnitIndex i : enemies) {
        if (battle.units[i].is_leader && hex_distance(cand, battle.units[i].hex()) == score) flag = true;
      }
      if (score >= best_score) {
        best_score = score;
        best_flag = flag;
        chosen = cand;
      }
    }
    if (best_score == 1 && best_flag) return false;
  }

  // One extra hit applies when the mover's primary hex is on a threatening side: for class 7
  // either rear side, for other classes any side outside the front two. A non-adjacent primary
  // adds nothing. A later roll above quality adds one more hit.
  std::int32_t extra = 0;
  const auto b = side_toward(w.hex(), u.hex());
  if (b && facing_is_valid(w.facing)) {
    const auto front = *facing_front_sides(w.facing);
    const auto rear = *facing_rear_sides(w.facing);
    if (k == 7) {
      extra = *b == rear[0] || *b == rear[1] ? 1 : 0;
    } else {
      extra = *b != front[0] && *b != front[1] ? 1 : 0;
    }
  }
  // The unit moves only after every check has passed.
  w.col = chosen.col;
  w.row = chosen.row;
  const std::int32_t z = d10(rng);
  unit_add_cohesion_hits(w, extra + (z > q ? 1 : 0));
  return true;
}

bool leader_overrun(Battle& battle, const BattleMap& map, UnitIndex leader, UnitIndex mover, GameRng& rng) {
  if (!unit_at(battle, leader) || !unit_at(battle, mover)) return false;
  const Hex from = battle.units[mover].hex();
  // The leader moves to the hex in its reach farthest from the mover's hex, with ties going to
  // later hexes and at least 1 movement point used. An empty reach leaves it in place.
  const auto reach =
      movement_reach(battle, map, leader, std::max(battle.units[leader].movement_allowance, 1));
  if (!reach.empty()) {
    Hex best = reach.front();
    std::int32_t best_distance = -1;
    for (const Hex h : reach) {
      const std::int32_t d = hex_distance(h, from);
      if (d >= best_distance) {
        best_distance = d;
        best = h;
      }
    }
    battle.units[leader].col = best.col;
    battle.units[leader].row = best.row;
  }
  const UnitClass mc = unit_class_of(battle.units[mover]);
  std::uint32_t threshold;
  // The overrun chance is 0 for artillery or leader movers and 5 in 100 under manual command.
  // Otherwise it is 90 for mounted movers and 60 for the rest, tested against a long draw mod 100.
  if (mc == UnitClass::Artillery || mc == UnitClass::Leader) {
    threshold = 0;
  } else if (battle.rule_options.manual_command) {
    threshold = 5;
  } else {
    threshold = mounted(unit_class_index(mc)) ? 90 : 60;
  }
  return rng_draw_long(rng) % 100 < threshold;
}

std::int32_t orders_recover_roll(Battle& battle, const BattleMap& map, UnitIndex unit, std::uint16_t rating,
                                 GameRng& rng) {
  Unit* up = unit_at(battle, unit);
  if (!up) return 0;
  Unit& u = *up;
  // The roll d runs from 0 to 99 and is lowered by 40 in the first game, or 60 otherwise, inside
  // an enemy zone of control, with a floor of 0.
  std::int32_t d = static_cast<std::int32_t>(rng_draw_short(rng) % 100);
  if (in_enemy_zoc(battle, map, u.army, u.hex())) {
    d = std::max(0, d - (battle_is_first_game(battle) ? 40 : 60));
  }
  const std::int32_t a = rating;
  std::int32_t r;
  // A higher rating lowers every threshold, so more hits come off. With rating 2, d below 13
  // removes 0, below 53 removes 1, and any other roll removes 2, since 103 exceeds 99.
  if (a < 6 && d < 21 - 4 * a) {
    r = 0;
  } else if (d < 61 - 4 * a) {
    r = 1;
  } else if (d < 111 - 4 * a) {
    r = 2;
  } else {
    r = 3;
  }
  // Returns the hits actually removed. Movement is zeroed whatever the roll.
  const std::int32_t removed = unit_remove_cohesion_hits(u, r);
  u.movement_left = 0;
  return removed;
}

std::vector<UnitIndex> missile_replenish(Battle& battle, const std::vector<UnitIndex>& units, GameRng& rng) {
  std::vector<UnitIndex> result;
  const bool manual = battle.rule_options.manual_missiles;
  const bool first_game = battle_is_first_game(battle);
  for (const UnitIndex i : units) {
    Unit* up = unit_at(battle, i);
    if (!up) continue;
    Unit& u = *up;
    // Eligible units are in play, not finished, unmoved (full movement), not Legion, armed with
    // missiles and out of them. Because the unit is marked finished, a repeated index is skipped.
    if (u.status != UnitStatus::InPlay || u.finished != 0 || u.movement_left < u.movement_allowance ||
        unit_class_of(u) == UnitClass::Legion || u.missile_type == 0 || u.missiles != 0) {
      continue;
    }
    std::uint32_t n;
    if (manual) {
      std::uint32_t full;
      switch (u.missile_type) {
        case 4: full = 3; break;
        case 5: full = 10; break;
        case 6: full = 10; break;
        case 7: full = 3; break;
        case 8: full = 99; break;
        case 9: full = 2; break;
        default: full = 10; break;
      }
      // Under manual missiles, n = (full + 1) / 2 + 1. For example, full 10 gives 6, for a draw of
      // 0 to 5, and full 3 gives 3, for 0 to 2.
      n = (full + 1) / 2 + 1;
    } else {
      // Otherwise types 4 and 7 draw 0 to 1 and the rest draw 0 to 4.
      n = u.missile_type == 4 || u.missile_type == 7 ? 2 : 5;
    }
    u.missiles = static_cast<std::uint16_t>(rng_draw_long(rng) % n);
    u.finished = 1;
    // The moved marker is set only in the first game.
    u.moved_marker = first_game ? 1 : 0;
    result.push_back(i);
  }
  return result;
}

OrderStepResult order_step(Battle& battle, const BattleMap& map, UnitIndex unit, Hex target, GameRng& rng) {
  const Unit* up = unit_at(battle, unit);
  // A missing unit, or one not in play, gets an empty search, so the inner overload reports its
  // block. Any other unit gets a search penalised from its current movement left.
  if (!up || up->status != UnitStatus::InPlay) return order_step(battle, map, unit, target, rng, MovementSearch{});
  return order_step(battle, map, unit, target, rng, movement_search_penalised(battle, map, unit, up->movement_left));
}

OrderStepResult order_step(Battle& battle, const BattleMap& map, UnitIndex unit, Hex target, GameRng& rng,
                           const MovementSearch& search) {
  Unit* up = unit_at(battle, unit);
  if (!up) return tl::unexpected(MoveBlock::Unreachable);
  if (up->status == UnitStatus::Routed) return tl::unexpected(MoveBlock::Routed);
  if (up->status != UnitStatus::InPlay) return tl::unexpected(MoveBlock::Unreachable);
  // The moved marker's hit changes nothing the search looks at, so the path's
  // search gives the costs of its steps too.
  const auto path = movement_search_path(search, up->hex(), target);
  if (!path) return tl::unexpected(MoveBlock::Unreachable);

  OrderStepReport report;
  // A moved-marker hit returns an empty report before any step, which counts as success.
  if (unit_moved_marker_hit(*up)) return report;
  const std::int32_t left0 = up->movement_left;
  // The reached map holds the cumulative cost to each hex. Movement left is set from the start
  // value, not decremented, and a hex missing from the map leaves it at the start value.
  const auto& costs = search.reached;
  const bool first_game = battle_is_first_game(battle);

  for (const Hex h : *path) {
    {
      Unit& u = battle.units[unit];
      const auto cost = costs.find(h);
      u.movement_left = left0 - (cost != costs.end() ? cost->second : 0);
      const Hex old = u.hex();
      u.col = h.col;
      u.row = h.row;
      const std::uint32_t hits = step_cohesion_hits(battle, map, unit, old, h);
      unit_add_cohesion_hits(u, static_cast<std::int32_t>(std::min<std::uint32_t>(hits, INT32_MAX)));
    }

    // Reaction fire: every firer is chosen before any of them fires.
    // A firer stands next to the mover, so within a column of it.
    std::vector<UnitIndex> firers;
    const std::int64_t mover_col = battle.units[unit].col;
    const std::span<const Unit> all(battle.units);
    for (UnitIndex i = 0; i < all.size(); ++i) {
      if (std::abs(all[i].col - mover_col) > 1) continue;
      if (reaction_fire_check(battle, map, unit, i)) firers.push_back(i);
    }
    for (const UnitIndex f : firers) {
      Unit& firer = battle.units[f];
      Unit& u = battle.units[unit];
      // Each firer spends one missile. Outside the first game the draw mode changes, and missile
      // type 9 always hits on 7 or less.
      firer.missiles = static_cast<std::uint16_t>(firer.missiles - 1);
      const std::int32_t roll = static_cast<std::int32_t>(rng_draw(rng, !first_game) % 10);
      const std::int32_t hit_number = firer.missile_type == 9 ? 7 : missile_hit_number(firer.missile_type, 1);
      const int k = table_class(u);
      // Classes 0 and 2 add 1 to the roll, and cataphracts add a per-type amount. A hit gives 2
      // hits against classes 13 and 14 and 1 against the rest.
      std::int32_t modifier = k == 0 || k == 2 ? 1 : 0;
      if (cataphract(u)) modifier += missile_cataphract_addition(firer.missile_type);
      std::int32_t hits = 0;
      if (roll + modifier <= hit_number) hits = k == 13 || k == 14 ? 2 : 1;
      unit_add_cohesion_hits(u, hits);
      report.reaction_fire.push_back(ReactionFire{f, hits});
    }
    // A rout after fire ends the order, and later path hexes are not entered.
    if (unit_rout_at_quality(battle.units[unit])) return report;

    // Enemies next to the mover: those that may withdraw, and lone leaders.
    std::vector<UnitIndex> withdrawing;
    std::vector<UnitIndex> leaders;
    const Unit& mover = battle.units[unit];
    const int mover_class = table_class(mover);
    // Only enemies in play within two hexes of the mover's hex can stand
    // next to one of its hexes; they are looked at in index order as before.
    std::vector<UnitIndex> near;
    for (UnitIndex i = 0; i < all.size(); ++i) {
      const Unit& e = all[i];
      if (e.army != mover.army && e.status == UnitStatus::InPlay && hex_distance(e.hex(), mover.hex()) <= 2) {
        near.push_back(i);
      }
    }
    // Every neighbour of each mover hex is scanned, and each enemy is taken once. A leader sharing
    // its hex with no other on-map unit goes to the leader list. Leaders with company are ignored.
    for (const Hex own : unit_hexes(mover)) {
      for (const auto& n : hex_neighbours(own)) {
        if (!n) continue;
        for (const UnitIndex i : near) {
          const Unit& e = battle.units[i];
          if (e.hex() != *n) continue;
          if (std::find(withdrawing.begin(), withdrawing.end(), i) != withdrawing.end() ||
              std::find(leaders.begin(), leaders.end(), i) != leaders.end()) {
            continue;
          }
          if (e.is_leader) {
            const bool alone = std::none_of(battle.units.begin(), battle.units.end(), [&](const Unit& o) {
              return &o != &e && status_on_map(o.status) && o.hex() == e.hex();
            });
            if (alone) leaders.push_back(i);
          } else if (may_withdraw(table_class(e), mover_class, first_game) &&
                     !engaged(battle, map, unit, i)) {
            withdrawing.push_back(i);
          }
        }
      }
    }
    // Withdrawals are resolved before leaders flee, each in the order found, which fixes the
    // sequence of random draws.
    for (const UnitIndex w : withdrawing) {
      if (unit_withdraw(battle, map, w, unit, rng)) report.withdrawn.push_back(w);
    }
    for (const UnitIndex l : leaders) {
      // Every lone leader is reported as fled, and an overrun adds a second entry.
      report.fled.push_back(l);
      if (leader_overrun(battle, map, l, unit, rng)) report.overrun.push_back(l);
    }
  }
  return report;
}

}  // namespace tolvaran
