/*
 * Carries out the active leader's commands to a whole group. A group move is a percentile roll
 * (`game_group_move_roll`), then a breadth-first search of lockstep paths
 * (`game_group_move_paths`), then the move itself (`game_group_move_to`). Retreat, attack and
 * restore cohesion all begin with `game_group_order_roll` through `group_order_begins`. Line
 * extension shifts legions sideways with no roll. Every command finds its units through
 * `game_active_leader` and `game_group_units`. A roll or a line extension spends all the
 * activation's orders, and `orders_given` then refuses further group commands. `group_tries`
 * counts failed order rolls per leader and makes the next roll easier. The file also provides
 * `reach_best_toward` and `hex_occupied`.
 */
#include "game/group_orders.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "game/command_range.h"
#include "game/movement.h"
#include "game/orders.h"
#include "game/shock_designation.h"
#include "game/turn_sequence.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"
#include "game/unit_moves.h"

namespace tolvaran {
namespace {

// True once an active leader has used any order, or once the leader has moved. Group commands
// require neither to have happened.
bool orders_given(const Game& game) {
  return (game.order_state.phase != OrderPhase::NoLeader && game.order_state.used != 0) || game.leader_moved;
}

// A group order or move, once rolled, leaves the leader no further orders.
void use_up_orders(Game& game) {
  // Setting `used` to `points` leaves no orders. With no active leader, the state is left as it
  // is.
  if (game.order_state.phase != OrderPhase::NoLeader) game.order_state.used = game.order_state.points;
}

void drop_from_command(Game& game, const std::vector<UnitIndex>& members) {
  for (const UnitIndex m : members) std::erase(game.command_list, m);
}

// A leader with no entry counts as 0 tries. Lookup by `find` keeps the const game unchanged.
std::uint8_t tries_of(const Game& game, UnitIndex leader) {
  const auto it = game.group_tries.find(leader);
  return it == game.group_tries.end() ? 0 : it->second;
}

// The leader's nation forces the roll to 0 in the later games.
bool nation_forces_success(const Game& game, const Unit& leader, bool manual_command_counts) {
  // In family 1 only nation 6 forces success. In family 2, nations 6, 9 and 10 force it, and so
  // does manual command when the caller counts it: the move roll counts it, the order roll does
  // not. Family 0 never forces success.
  if (game.game_kind == 1) return leader.nation == 6;
  if (game.game_kind == 2) {
    return (manual_command_counts && game.battle.rule_options.manual_command) || leader.nation == 6 ||
           leader.nation == 9 || leader.nation == 10;
  }
  return false;
}

// In the path search a leader crosses terrain as heavy infantry.
UnitClass crossing_class(const Unit& u) {
  const UnitClass c = unit_class_of(u);
  return c == UnitClass::Leader ? UnitClass::HeavyInfantry : c;
}

// Side codes toward the leader's line-extension direction and a legion's
// front, by facing.
int extension_direction(int facing) {
  // For example, facing 3 extends along side 2 and has side 4 ahead; any facing not listed uses
  // side 8 to extend and side 1 ahead.
  switch (facing) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    case 6: return 5;
    case 7: return 6;
    default: return 8;
  }
}

int ahead_direction(int facing) {
  switch (facing) {
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 6: return 6;
    case 7: return 8;
    default: return 1;
  }
}

// One state of the group-move search.
struct GroupState {
  std::vector<int> sides;
  std::vector<Hex> members;
  std::vector<std::int32_t> spent;
  Hex leader;
};

// Moves each member in play toward its own target, with the budget of its
// moves this turn.
template <class TargetOf>
void move_members_toward(Game& game, const std::vector<UnitIndex>& members, TargetOf&& target_of) {
  for (const UnitIndex m : members) {
    // A member that is routed or off the map is skipped. A member with no target, or with no hex
    // from `advance_hex`, stays put. A refused `game_move_unit` is ignored.
    const Unit& u = game.battle.units[m];
    if (u.status != UnitStatus::InPlay) continue;
    const auto target = target_of(m);
    if (!target) continue;
    if (const auto best = advance_hex(game, m, *target)) (void)game_move_unit(game, m, best->col, best->row);
  }
}

}  // namespace

// Non-leader units of the leader's army and group that stand on the map, routed ones included.
// Empty when there is no active leader or its index is out of range.
std::vector<UnitIndex> game_group_units(const Game& game) {
  std::vector<UnitIndex> out;
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader)) return out;
  const Unit& l = game.battle.units[*leader];
  for (UnitIndex i = 0; i < game.battle.units.size(); ++i) {
    const Unit& u = game.battle.units[i];
    if (!u.is_leader && u.army == l.army && u.group == l.group && status_on_map(u.status)) out.push_back(i);
  }
  return out;
}

// Returns the first reason that applies, or none when the group may move. It also returns none
// when there is no active leader, so callers check the leader themselves. The enemy distance limit
// is 2 in the first game and 1 otherwise, measured from every hex a member covers.
std::optional<std::string_view> game_group_move_refusal(const Game& game) {
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader)) return std::nullopt;
  if (game.leader_in_enemy_zone) return "the leader is in an enemy's zone";
  if (orders_given(game)) return "orders already given";
  const auto members = game_group_units(game);
  if (members.empty()) return "no group";
  const auto& units = game.battle.units;
  const bool first_game = game.game_kind == 0;
  const std::vector<UnitIndex> commanded = first_game ? game_commanded_units(game) : std::vector<UnitIndex>{};
  const std::int32_t near = first_game ? 2 : 1;
  for (const UnitIndex m : members) {
    const Unit& u = units[m];
    if (u.status != UnitStatus::InPlay) return "a unit is routed";
    // All members must face the way the first member faces, because the search moves them all
    // along one shared side.
    if (u.facing != units[members.front()].facing) return "units face different ways";
    if (first_game && std::find(commanded.begin(), commanded.end(), m) == commanded.end()) {
      return "a unit is out of command";
    }
    const auto hexes = unit_hexes(u);
    const bool enemy_near = std::any_of(units.begin(), units.end(), [&](const Unit& e) {
      return e.army != u.army && status_on_map(e.status) &&
             std::any_of(hexes.begin(), hexes.end(), [&](Hex h) { return hex_distance(e.hex(), h) <= near; });
    });
    if (enemy_near) return "a unit is near the enemy";
  }
  return std::nullopt;
}

std::optional<GroupMoveRoll> game_group_move_roll(Game& game) {
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader) || game.leader_in_enemy_zone ||
      game_group_move_refusal(game)) {
    return std::nullopt;
  }
  const Unit& l = game.battle.units[*leader];
  const bool manual = game.battle.rule_options.manual_command;
  // Gives 0..99, with the long draw everywhere except in the first game.
  std::int32_t d = static_cast<std::int32_t>(rng_draw(game.rng, game.game_kind != 0) % 100);
  const std::uint8_t tries = tries_of(game, *leader);
  // A second try lowers the draw by 20 under manual command, or by 30 otherwise, to no less than
  // 0. A third or later try forces 0, which always succeeds unless the leader's threshold is at or
  // below 0.
  if (tries == 1) d = std::max(0, d - (manual ? 20 : 30));
  if (tries >= 2) d = 0;
  if (nation_forces_success(game, l, true)) d = 0;
  game.group_move_rolled[*leader] = true;
  const std::int32_t cap = manual ? 90 : 100;
  // For example, charisma 3 gives r = 60: a draw below 50 is `Full`, below 70 is `OneHex`, and
  // anything else is `Failed`. Under manual command with charisma 5 both limits are capped at 90,
  // so `OneHex` never happens.
  const std::int32_t r = l.is_leader ? 20 * std::int32_t{l.charisma} : 0;
  GroupMoveRoll result = GroupMoveRoll::Failed;
  if (d < std::min(cap, r - 10)) {
    result = GroupMoveRoll::Full;
  } else if (d < std::min(cap, r + 10)) {
    result = GroupMoveRoll::OneHex;
  }
  // Orders are spent and the result is stored even on `Failed`, which leaves
  // `game_group_move_paths` empty.
  use_up_orders(game);
  game.group_move_roll = result;
  return result;
}

// Breadth-first search over the leader's steps along the first member's front sides. Each step
// moves every member one hex along the same side. The result maps each reachable leader hex to the
// first side sequence found, which is a shortest one. Depth is 1 after `OneHex` and 99 after
// `Full`. The result is empty with no roll, a failed roll, or a leader that has already moved.
GroupMovePaths game_group_move_paths(const Game& game) {
  GroupMovePaths result;
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader) || !game.group_move_roll ||
      *game.group_move_roll == GroupMoveRoll::Failed || game.leader_moved) {
    return result;
  }
  const auto members = game_group_units(game);
  if (members.empty()) return result;
  const auto& units = game.battle.units;
  const auto front = facing_front_sides(units[members.front()].facing);
  if (!front) return result;
  const std::size_t depth = *game.group_move_roll == GroupMoveRoll::OneHex ? 1 : 99;
  const Hex start = units[*leader].hex();

  // Every hex a unit outside the group (the leader aside) covers.
  std::vector<Hex> others;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (i == *leader || !status_on_map(units[i].status)) continue;
    if (std::find(members.begin(), members.end(), i) != members.end()) continue;
    for (const Hex h : unit_hexes(units[i])) others.push_back(h);
  }
  std::sort(others.begin(), others.end());
  const auto covered = [&](Hex h) { return std::binary_search(others.begin(), others.end(), h); };

  GroupState first{{}, {}, std::vector<std::int32_t>(members.size(), 0), start};
  for (const UnitIndex m : members) first.members.push_back(units[m].hex());
  std::deque<GroupState> queue{std::move(first)};
  while (!queue.empty()) {
    const GroupState state = std::move(queue.front());
    queue.pop_front();
    if (state.sides.size() >= depth) continue;
    for (const int side : *front) {
      const auto leader_hex = hex_neighbour(state.leader, side);
      // A hex already in the result keeps its earlier, no longer path; the leader's start hex is
      // never a destination.
      if (!leader_hex || !hex_on_map(game.map, *leader_hex) || result.contains(*leader_hex) ||
          *leader_hex == start) {
        continue;
      }
      GroupState next{state.sides, state.members, state.spent, *leader_hex};
      next.sides.push_back(side);
      bool all_moved = true;
      // All or nothing: if any member cannot take the side, the leader's step is dropped too.
      for (std::size_t k = 0; k < members.size() && all_moved; ++k) {
        const Unit& u = units[members[k]];
        const StepCost step = step_cost(game.map, crossing_class(u), state.members[k], side);
        if (!step.allowed) {
          all_moved = false;
          break;
        }
        const Hex to = *hex_neighbour(state.members[k], side);
        Unit moved = u;
        moved.col = to.col;
        moved.row = to.row;
        // A unit covering several hexes must fit on the map and avoid other units with every one
        // of them.
        for (const Hex h : unit_hexes(moved)) {
          if (!hex_on_map(game.map, h) || covered(h)) all_moved = false;
        }
        // The sum is taken in 64 bits and clamped when stored, so a huge cost cannot wrap. The
        // limit is the full allowance, not `movement_left`.
        const std::int64_t spent = std::int64_t{state.spent[k]} + step.cost;
        if (spent > u.movement_allowance || in_enemy_zoc(game.battle, game.map, u.army, to))
          all_moved = false;
        next.members[k] = to;
        next.spent[k] = static_cast<std::int32_t>(std::min<std::int64_t>(spent, INT32_MAX));
      }
      if (!all_moved) continue;
      result[*leader_hex] = next.sides;
      queue.push_back(std::move(next));
    }
  }
  return result;
}

// In the key order of the path table.
std::vector<Hex> game_group_move_destinations(const Game& game) {
  std::vector<Hex> out;
  for (const auto& entry : game_group_move_paths(game)) out.push_back(entry.first);
  return out;
}

// Replays the stored sides one step at a time on every member. Members end with no movement left.
// The leader jumps straight to the destination, and the only event is the leader's two-hex
// `MoveEvent`. Setting `leader_moved` empties later path searches and blocks further group
// commands.
bool game_group_move_to(Game& game, std::int32_t col, std::int32_t row) {
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader)) return false;
  const auto paths = game_group_move_paths(game);
  const auto path = paths.find(Hex{col, row});
  if (path == paths.end()) return false;
  const auto members = game_group_units(game);
  for (const int side : path->second) {
    for (const UnitIndex m : members) {
      Unit& u = game.battle.units[m];
      const Hex to = *hex_neighbour(u.hex(), side);  // checked by the search
      u.col = to.col;
      u.row = to.row;
    }
  }
  for (const UnitIndex m : members) game.battle.units[m].movement_left = 0;
  Unit& l = game.battle.units[*leader];
  const Hex from = l.hex();
  l.col = col;
  l.row = row;
  game.leader_moved = true;
  game.events.push_back(MoveEvent{{from, Hex{col, row}}, *leader, false});
  return true;
}

bool game_group_order_roll(Game& game) {
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader) || orders_given(game)) return false;
  const Unit& l = game.battle.units[*leader];
  // Always the long draw, unlike the move roll.
  std::int32_t d = static_cast<std::int32_t>(rng_draw_long(game.rng) % 100);
  const std::uint8_t tries = tries_of(game, *leader);
  if (tries == 1) d = d > 30 ? d - 30 : 0;
  if (tries >= 2) d = 0;
  if (nation_forces_success(game, l, false)) d = 0;
  use_up_orders(game);
  // For example, charisma 3 gives min(60, 90) + 10 = 70. A unit that is not a leader gets 10.
  const std::int32_t threshold = l.is_leader ? std::min(20 * std::int32_t{l.charisma}, 90) + 10 : 10;
  // Orders are already spent. Success resets the leader's tries to 0; failure adds one, stopping
  // at 255.
  if (d < threshold) {
    game.group_tries[*leader] = 0;
    return true;
  }
  std::uint8_t& count = game.group_tries[*leader];
  if (count < 255) ++count;
  return false;
}

namespace {

// The start of a rolled group order: the active leader when it may order
// its group and the roll succeeds.
std::optional<UnitIndex> group_order_begins(Game& game) {
  // The zone check comes before the roll, so a held leader makes no draw and spends no orders.
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader) || game.leader_in_enemy_zone ||
      !game_group_order_roll(game)) {
    return std::nullopt;
  }
  return leader;
}

}  // namespace

bool game_group_retreat(Game& game) {
  const auto leader = group_order_begins(game);
  if (!leader) return false;
  const auto members = game_group_units(game);
  const std::uint8_t edge = game.battle.units[*leader].retreat_edge;
  // Last index of a map dimension; for example, height 10 gives row 9.
  const auto last = [](std::uint64_t size) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(size, INT32_MAX) - 1);
  };
  move_members_toward(game, members, [&](UnitIndex m) -> std::optional<Hex> {
    const Unit& u = game.battle.units[m];
    // Edge 5 aims at the last row, 3 at the last column and 1 at row 0; any other edge aims at
    // column 0. Each member keeps its own other coordinate.
    switch (edge) {
      case 5: return Hex{u.col, last(game.map.height)};
      case 3: return Hex{last(game.map.width), u.row};
      case 1: return Hex{u.col, 0};
      default: return Hex{0, u.row};
    }
  });
  drop_from_command(game, members);
  return true;
}

bool game_group_attack(Game& game) {
  if (!group_order_begins(game)) return false;
  const auto members = game_group_units(game);
  // Each member first moves toward its nearest enemy, then designates a shock against the first
  // enemy in its front, if any.
  move_members_toward(game, members, [&](UnitIndex m) { return nearest_enemy_hex(game.battle, m); });
  for (const UnitIndex m : members) {
    const auto enemies = unit_front_enemies(game, m);
    if (!enemies.empty()) (void)game_designate_shock(game, m, enemies.front());
    std::erase(game.command_list, m);
  }
  return true;
}

bool game_group_restore_cohesion(Game& game) {
  const auto leader = group_order_begins(game);
  if (!leader) return false;
  const Unit& l = game.battle.units[*leader];
  const std::uint16_t rating = l.is_leader ? l.charisma : 0;
  for (const UnitIndex m : game_group_units(game)) {
    Unit& u = game.battle.units[m];
    // Only members in play with at least one cohesion hit roll, using the leader's charisma. They
    // leave the command list and are marked finished.
    if (u.cohesion_hits < 1 || u.status != UnitStatus::InPlay) continue;
    (void)orders_recover_roll(game.battle, game.map, m, rating, game.rng);
    std::erase(game.command_list, m);
    game.battle.units[m].finished = 1;
  }
  return true;
}

bool game_line_extension_available(const Game& game) {
  const auto leader = game_active_leader(game);
  // Needs family 1 or 2, a leader of nation 6 (or nation 9 or 10 in family 2), no orders given
  // yet, and at least one legion-form unit in the group.
  if (!leader || !unit_at(game.battle, *leader) || game.game_kind == 0) return false;
  const std::uint8_t nation = game.battle.units[*leader].nation;
  if (!(nation == 6 || (game.game_kind == 2 && (nation == 9 || nation == 10)))) return false;
  if (orders_given(game)) return false;
  const auto members = game_group_units(game);
  return std::any_of(members.begin(), members.end(),
                     [&](UnitIndex m) { return game.battle.units[m].legion != 0; });
}

// Each legion-class member in play is checked against the unit in the hex ahead of it along its
// own facing. That unit must be a non-leader legion of the same nation and group. If it is legion
// form, the member must be legion form with the same `legion_value`; if not, the member must not
// be legion form. The member then shifts one hex toward the leader's extension side, if that hex
// is on the map, free and outside enemy zones. Members move in list order, so later checks see
// earlier shifts. Returns the count moved; orders are spent even when it is 0.
std::uint32_t game_group_line_extension(Game& game) {
  const auto leader = game_active_leader(game);
  if (game.leader_in_enemy_zone || !leader || !game_line_extension_available(game)) return 0;
  const Unit l = game.battle.units[*leader];
  const int direction = extension_direction(l.facing);
  const auto members = game_group_units(game);
  std::uint32_t count = 0;
  for (const UnitIndex m : members) {
    Unit& u = game.battle.units[m];
    if (unit_class_of(u) != UnitClass::Legion || u.status != UnitStatus::InPlay) continue;
    const auto ahead = hex_neighbour_in_direction(u.col, u.row, ahead_direction(u.facing));
    if (!ahead) continue;
    const Unit* next = nullptr;
    for (const Unit& o : game.battle.units) {
      if (status_on_map(o.status) && o.hex() == *ahead) {
        next = &o;
        break;
      }
    }
    if (!next || next->is_leader || next->nation != l.nation || unit_class_of(*next) != UnitClass::Legion ||
        next->group != u.group) {
      continue;
    }
    const bool legion_rule =
        next->legion == 1 ? u.legion != 0 && u.legion_value == next->legion_value : u.legion == 0;
    if (!legion_rule) continue;
    const auto to = hex_neighbour_in_direction(u.col, u.row, direction);
    if (!to || !hex_on_map(game.map, *to) || hex_occupied(game.battle.units, to->col, to->row) ||
        in_enemy_zoc(game.battle, game.map, u.army, *to)) {
      continue;
    }
    game.events.push_back(MoveEvent{{u.hex(), *to}, m, false});
    u.col = to->col;
    u.row = to->row;
    ++count;
  }
  use_up_orders(game);
  drop_from_command(game, members);
  return count;
}

namespace {

// Picks among reachable hexes strictly closer to `target` than `unit_hex`: the nearest first, then
// the lowest cost, then the lowest `Hex` by its ordering. For example, with the unit 3 from the
// target and reachable hexes at distance 2 (cost 3) and distance 1 (cost 6), it picks the
// distance-1 hex. Returns none when no reachable hex gets closer.
template <class Reach>
std::optional<Hex> best_toward(const Reach& reachable, Hex target, Hex unit_hex) {
  const std::int32_t limit = hex_distance(unit_hex, target);
  std::optional<Hex> best;
  std::int32_t best_distance = 0;
  std::int32_t best_cost = 0;
  for (const auto& [hex, cost] : reachable) {
    const std::int32_t d = hex_distance(hex, target);
    if (d >= limit) continue;
    if (!best || d < best_distance ||
        (d == best_distance && (cost < best_cost || (cost == best_cost && hex < *best)))) {
      best = hex;
      best_distance = d;
      best_cost = cost;
    }
  }
  return best;
}

}  // namespace

std::optional<Hex> reach_best_toward(const std::map<Hex, std::int32_t>& reachable, Hex target, Hex unit_hex) {
  return best_toward(reachable, target, unit_hex);
}

std::optional<Hex> reach_best_toward(const HexTable<std::int32_t>& reachable, Hex target, Hex unit_hex) {
  return best_toward(reachable, target, unit_hex);
}

// True when any unit whose status counts for `CoverStatus::OnMap` covers the hex, counting every
// hex of a unit that covers several.
bool hex_occupied(std::span<const Unit> units, std::int32_t col, std::int32_t row) {
  return std::any_of(units.begin(), units.end(), [&](const Unit& u) {
    return cover_status_counts(CoverStatus::OnMap, u.status) && unit_covers_hex(u, Hex{col, row});
  });
}

}  // namespace tolvaran
