/*
 * Serves the host functions that battle AI scripts call by name, each taking the host and the
 * script's integer arguments and giving back one integer. ai_host_call binary-searches kFunctions,
 * a table sorted by name, and passes the arguments on as Args. unit_arg, hex_arg and list_arg
 * decode the arguments, and a function that gets no value from them returns its fallback at once.
 * The host holds the scripts' collections: numbered list slots, each with its own read cursor, and
 * the group list with group_cursor. ai_host_may_act is the step that spends the active leader's
 * order points.
 */
#include "ai/ai_battle_host.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "ai/ai_host_functions.h"
#include "game/command_range.h"
#include "game/group_orders.h"
#include "game/movement.h"
#include "game/shock_designation.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace ai_host {

// Accepts only an index inside the battle's unit vector. With two units, 0 and 1 pass, while a
// missing value, -3 or 99 give no unit.
std::optional<UnitIndex> unit_arg(const Game& game, std::optional<std::int32_t> value) {
  if (!value || *value < 0 || static_cast<std::size_t>(*value) >= game.battle.units.size())
    return std::nullopt;
  return static_cast<UnitIndex>(*value);
}

// Splits a hex code into column and row by hundreds, so 1108 becomes column 11, row 8. Only
// negatives are refused here. A hex off the map still decodes, and callers such as adjacent_hex
// check the map themselves.
std::optional<Hex> hex_arg(std::optional<std::int32_t> value) {
  if (!value || *value < 0) return std::nullopt;
  return Hex{*value / 100, *value % 100};
}

// The budget a path search may spend is the unit's movement left, one less when facing_penalised
// holds, so 4 left searches with 3.
std::int32_t search_budget(const Battle& battle, UnitIndex unit) {
  const Unit& u = battle.units[unit];
  return facing_penalised(battle, u) ? u.movement_left - 1 : u.movement_left;
}

// Orders strictly by distance to `to`, and Hex's own ordering breaks ties, so two hexes at equal
// distance always sort the same way.
bool nearer(Hex a, Hex b, Hex to) {
  const std::int32_t da = hex_distance(a, to);
  const std::int32_t db = hex_distance(b, to);
  if (da != db) return da < db;
  return a < b;
}

bool contains(const std::vector<UnitIndex>& units, UnitIndex unit) {
  return std::find(units.begin(), units.end(), unit) != units.end();
}

bool covers(const Battle& battle, UnitIndex unit, Hex hex) {
  const std::vector<Hex> hexes = unit_hexes(battle, unit);
  return std::find(hexes.begin(), hexes.end(), hex) != hexes.end();
}

namespace {

using Fn = std::int32_t (*)(AiBattleHost&, Args);

bool is_facing(int facing) { return std::find(kFacings.begin(), kFacings.end(), facing) != kFacings.end(); }

// Scripts see group numbers as unsigned 16-bit values, as the leaders' name
// constants hold them: a unit outside any group is in group 65535.
bool in_group(const Unit& unit, std::int32_t group) {
  // The group is cast to 16 bits before the compare, so an argument of -1 can never match any
  // unit.
  return static_cast<std::uint16_t>(unit.group) == group;
}

// ---------------------------------------------------------------------------
// Lists

AiList* list_arg(AiBattleHost& host, std::optional<std::int32_t> value) {
  // Gives null for a slot number outside the vector and for a released slot, whose items are
  // absent. A non-null result therefore always has items to dereference.
  if (!value || *value < 0 || static_cast<std::size_t>(*value) >= host.lists.size()) return nullptr;
  AiList& list = host.lists[static_cast<std::size_t>(*value)];
  return list.items ? &list : nullptr;
}

// Reads the item under the cursor, or -1 once past the end, then advances the cursor but never
// beyond size. If removals shrink a list below the cursor, the read still gives -1 and the cursor
// is pulled back to the new size.
std::int32_t next_item(const std::vector<std::int32_t>& items, std::uint64_t& cursor) {
  const std::int32_t item = cursor < items.size() ? items[cursor] : -1;
  cursor = std::min<std::uint64_t>(items.size(), cursor + 1);
  return item;
}

// Slot numbers only grow. Each call appends a fresh empty slot, and released slots stay in the
// vector, so a number is never handed out twice.
std::int32_t get_list(AiBattleHost& host, Args) {
  host.lists.emplace_back();
  return static_cast<std::int32_t>(host.lists.size() - 1);
}

// Reports 1 whether or not the slot was valid. Resetting items is what makes list_arg refuse this
// number afterwards.
std::int32_t release_list(AiBattleHost& host, Args args) {
  if (AiList* l = list_arg(host, args.at(0))) {
    l->items.reset();
    l->cursor = 0;
  }
  return 1;
}

std::int32_t clear_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  if (!l) return 0;
  l->items->clear();
  l->cursor = 0;
  return 1;
}

std::int32_t reset_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  if (!l) return 0;
  l->cursor = 0;
  return 1;
}

std::int32_t add_to_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  if (!l) return 0;
  // A missing value is stored as -1, which is also how removefromlist and ismemberof read a
  // missing value.
  l->items->push_back(args.at(1).value_or(-1));
  return 1;
}

std::int32_t remove_from_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  if (!l) return 0;
  // std::erase drops every equal item. The cursor is left where it was, which next_item tolerates
  // when the cursor ends up beyond the list.
  std::erase(*l->items, args.at(1).value_or(-1));
  return 1;
}

std::int32_t is_member_of(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  if (!l) return 0;
  const std::int32_t v = args.at(1).value_or(-1);
  return std::find(l->items->begin(), l->items->end(), v) != l->items->end() ? 1 : 0;
}

std::int32_t size_of_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  return l ? static_cast<std::int32_t>(l->items->size()) : 0;
}

std::int32_t get_last(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  return l && !l->items->empty() ? l->items->back() : -1;
}

std::int32_t get_next_in_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  return l ? next_item(*l->items, l->cursor) : -1;
}

std::int32_t nothing(AiBattleHost&, Args) { return 0; }

// The arguments are the group, then the slot. The list is cleared and refilled with the on-map
// non-leader units of that group from both armies, in unit index order. A missing group reads as
// -1, matches nobody and leaves the list empty.
std::int32_t get_group(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(1));
  if (!l) return 0;
  const std::int32_t g = args.at(0).value_or(-1);
  l->items->clear();
  l->cursor = 0;
  const auto& units = host.game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (!units[i].is_leader && status_on_map(units[i].status) && in_group(units[i], g)) {
      l->items->push_back(static_cast<std::int32_t>(i));
    }
  }
  return 1;
}

// Slot, kind and unit must all be valid, even for kind 6, which ignores the unit and copies
// game_commanded_units. Kinds 0, 1, 2, 3 and 5 come from ai_host_adjacent_list. Any other kind
// empties the list and still reports 1.
std::int32_t assign_list(AiBattleHost& host, Args args) {
  AiList* l = list_arg(host, args.at(0));
  const auto kind = args.at(1);
  const auto u = unit_arg(host.game, args.at(2));
  if (!l || !kind || !u) return 0;
  l->cursor = 0;
  if (*kind == 6) {
    l->items->clear();
    for (UnitIndex c : game_commanded_units(host.game)) l->items->push_back(static_cast<std::int32_t>(c));
  } else if (*kind == 0 || *kind == 1 || *kind == 2 || *kind == 3 || *kind == 5) {
    *l->items = ai_host_adjacent_list(host, *u, *kind);
  } else {
    l->items->clear();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The group list

std::int32_t group_item(const AiBattleHost& host, std::uint64_t index) {
  return index < host.group.size() ? static_cast<std::int32_t>(host.group[index]) : -1;
}

std::int32_t group_list_reset(AiBattleHost& host, Args) {
  host.group = game_group_units(host.game);
  host.group_cursor = 0;
  return 1;
}

// Returns the item at cursor - 1, which is what the last grouplistgetnext gave, or the first item
// while the cursor is 0. After two getnext calls it reads item 1. Past the end it keeps reading
// the last item.
std::int32_t group_list_get(AiBattleHost& host, Args) {
  return group_item(host, host.group_cursor == 0 ? 0 : host.group_cursor - 1);
}

// The cursor is clamped at size, so a call past the end returns -1 without moving further, and one
// grouplistgetprevious then lands on the last item.
std::int32_t group_list_get_next(AiBattleHost& host, Args) {
  const std::int32_t item = group_item(host, host.group_cursor);
  host.group_cursor = std::min<std::uint64_t>(host.group.size(), host.group_cursor + 1);
  return item;
}

// Steps back before reading, so at cursor 0 it stays put and returns the first item.
std::int32_t group_list_get_previous(AiBattleHost& host, Args) {
  if (host.group_cursor > 0) --host.group_cursor;
  return group_item(host, host.group_cursor);
}

std::int32_t group_list_get_size(AiBattleHost& host, Args) {
  return static_cast<std::int32_t>(host.group.size());
}

// ---------------------------------------------------------------------------
// Unit queries

std::int32_t nation_code(std::uint8_t nation) {
  // Nations 0 to 3 are reordered through kFirst (0 gives 4, 2 gives 1). Nations 4 to 11 shift up
  // by one (5 gives 6), and anything above 11 gives 0.
  static constexpr std::array<std::int32_t, 4> kFirst = {4, 2, 1, 3};
  if (nation < 4) return kFirst[nation];
  return nation <= 11 ? nation + 1 : 0;
}

// Counts orders used only for the active leader and only while the phase is not NoLeader. Any
// other case reads 0.
std::int32_t leader_orders_used(const Game& game, UnitIndex unit) {
  if (game.order_state.phase == OrderPhase::NoLeader || game_active_leader(game) != unit) return 0;
  return game.order_state.used;
}

// The arguments are the query code, then the unit. A missing argument, an unknown unit or an
// unknown code gives -1.
std::int32_t query(AiBattleHost& host, Args args) {
  const auto code = args.at(0);
  const auto unit = unit_arg(host.game, args.at(1));
  if (!code || !unit) return -1;
  const Game& game = host.game;
  const Unit& u = game.battle.units[*unit];
  // Codes 14 to 19 describe leaders only.
  if (*code >= 14 && *code <= 19 && !u.is_leader) return -1;
  switch (*code) {
    case 1: return u.troop_quality;
    case 2: return u.cohesion_hits;
    case 3: return u.size;
    case 4: return u.movement_allowance;
    case 5: return u.movement_left;
    case 6: return u.missile_type;
    // Range and missile count read 0 for a unit without a missile type, whatever its missiles
    // field holds.
    case 7: return u.missile_type == 0 ? 0 : missile_range(u.missile_type);
    case 8: return u.missile_type == 0 ? 0 : u.missiles;
    case 9: {
      const UnitClass k = unit_class_of(u);
      return k == UnitClass::Leader ? -1 : unit_class_index(k);
    }
    case 10: return ai_hex_code(u.hex());
    case 11: {
      const auto second = unit_second_hex(u);
      return second ? ai_hex_code(*second) : -1;
    }
    case 12: return u.facing;
    case 13: return nation_code(u.nation);
    case 14: return u.command_range;
    case 15: return u.charisma;
    case 16: return u.initiative;
    case 17: return u.elite;
    case 18: return leader_orders_used(game, *unit);
    // Gives the orders the leader has left: charisma 3 with 2 used gives 1. With no active leader
    // it is the full charisma.
    case 19: return std::int32_t{u.charisma} - leader_orders_used(game, *unit);
    case 20: return u.missile_type != 0 ? 1 : 0;
    case 21: return u.status == UnitStatus::Routed ? 1 : 0;
    default: return -1;
  }
}

// Compares armies only, without checking status.
std::int32_t is_enemy(AiBattleHost& host, Args args) {
  const auto a = unit_arg(host.game, args.at(0));
  const auto b = unit_arg(host.game, args.at(1));
  if (!a || !b) return 0;
  return host.game.battle.units[*a].army != host.game.battle.units[*b].army ? 1 : 0;
}

std::int32_t is_leader(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  return u && host.game.battle.units[*u].is_leader ? 1 : 0;
}

std::int32_t get_leader(AiBattleHost& host, Args) {
  const auto leader = game_active_leader(host.game);
  return leader ? static_cast<std::int32_t>(*leader) : -1;
}

// Gives the first on-map leader of the group in unit index order, or -1.
std::int32_t get_group_leader(AiBattleHost& host, Args args) {
  const auto g = args.at(0);
  if (!g) return -1;
  const auto& units = host.game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (units[i].is_leader && status_on_map(units[i].status) && in_group(units[i], *g)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// The stored turn counts from 0 and scripts count from 1, so a stored 4 reads 5.
std::int32_t get_turn_num(AiBattleHost& host, Args) { return std::int32_t{host.game.activation.turn} + 1; }

std::int32_t in_momentum_phase(AiBattleHost& host, Args) {
  return host.game.activation.momentum_count != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Geometry

std::int32_t distance(AiBattleHost&, Args args) {
  const auto a = hex_arg(args.at(0));
  const auto b = hex_arg(args.at(1));
  return a && b ? hex_distance(*a, *b) : 0;
}

std::int32_t direction(AiBattleHost&, Args args) {
  const auto a = hex_arg(args.at(0));
  const auto b = hex_arg(args.at(1));
  return a && b ? hex_direction(a->col, a->row, b->col, b->row) : 0;
}

std::int32_t adjacent_hex(AiBattleHost& host, Args args) {
  const auto h = hex_arg(args.at(0));
  if (!h) return -1;
  // A missing or negative direction is read as 0. A direction with no neighbour, or a neighbour
  // off the map, gives -1.
  const std::int32_t d = std::max(args.at(1).value_or(0), 0);
  const auto n = hex_neighbour_in_direction(h->col, h->row, d);
  return n && hex_on_map(host.game.map, *n) ? ai_hex_code(*n) : -1;
}

std::int32_t is_in_general_dir(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  const auto h = hex_arg(args.at(1));
  if (!u || !h) return 0;
  const Unit& unit = host.game.battle.units[*u];
  // True as soon as any of the unit's hexes sees the target inside its facing wedge.
  for (const Hex& own : unit_hexes(unit)) {
    if (ai_host_direction_ok(own.col, own.row, h->col, h->row, unit.facing)) return 1;
  }
  return 0;
}

// Scans on-map units in index order. The first non-leader covering the hex wins outright; failing
// that, the first leader found; failing that, -1.
std::int32_t hex_occupancy(AiBattleHost& host, Args args) {
  const auto h = hex_arg(args.at(0));
  if (!h) return -1;
  const Battle& battle = host.game.battle;
  std::optional<UnitIndex> leader;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    if (!status_on_map(battle.units[i].status) || !covers(battle, i, *h)) continue;
    if (!battle.units[i].is_leader) return static_cast<std::int32_t>(i);
    if (!leader) leader = i;
  }
  return leader ? static_cast<std::int32_t>(*leader) : -1;
}

// ---------------------------------------------------------------------------
// What a unit could do

std::int32_t can_move(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  if (!u) return 0;
  const Battle& battle = host.game.battle;
  return movement_search(battle, host.game.map, *u, search_budget(battle, *u)).reached.empty() ? 0 : 1;
}

std::int32_t can_rotate(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  if (!u) return 0;
  // Checks membership in host.group as last fetched, not the leader's command, plus any movement
  // left.
  return contains(host.group, *u) && host.game.battle.units[*u].movement_left > 0 ? 1 : 0;
}

std::int32_t can_attack(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  const auto h = hex_arg(args.at(1));
  if (!u || !h) return 0;
  // Only enemies listed by unit_front_enemies count. The hex may be any hex such an enemy covers.
  for (UnitIndex e : unit_front_enemies(host.game, *u)) {
    if (covers(host.game.battle, e, *h)) return 1;
  }
  return 0;
}

std::int32_t can_be_ordered(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  // Unlike most functions here, an unknown unit gives -1 rather than 0.
  if (!u) return -1;
  return ai_host_may_be_ordered(host.game, *u) ? 1 : 0;
}

// Compares only main hexes, via hex(), against enemies still on the map. Without a range argument
// the result is 0.
std::int32_t enemy_within_range(AiBattleHost& host, Args args) {
  const auto u = unit_arg(host.game, args.at(0));
  const auto r = args.at(1);
  if (!u || !r) return 0;
  const auto& units = host.game.battle.units;
  const Unit& unit = units[*u];
  for (const Unit& other : units) {
    if (other.army != unit.army && status_on_map(other.status) &&
        hex_distance(other.hex(), unit.hex()) <= *r) {
      return 1;
    }
  }
  return 0;
}

// Reads the unit from the last argument and ignores any before it. It then counts the reach map
// built with the full movement left, not the search_budget that canmove uses.
std::int32_t valid_movement(AiBattleHost& host, Args args) {
  if (args.values.empty()) return 0;
  const auto u = unit_arg(host.game, args.values.back());
  if (!u) return 0;
  const Game& game = host.game;
  const auto reach = unit_reach_map(game.battle, game.map, *u, game.battle.units[*u].movement_left);
  return static_cast<std::int32_t>(reach.size());
}

// An n of 0 or less returns 0 without touching the generator. Any positive n spends one short
// draw, even n = 1, whose result is always 0.
std::int32_t random(AiBattleHost& host, Args args) {
  const std::int32_t n = args.at(0).value_or(0);
  if (n <= 0) return 0;
  return static_cast<std::int32_t>(rng_draw_short(host.game.rng) % static_cast<std::uint32_t>(n));
}

// ---------------------------------------------------------------------------
// The dispatch table, sorted by name.

struct Entry {
  std::string_view name;
  Fn fn;
};

// ai_host_call binary-searches this table, so entries must stay in byte order of their names, and
// the static_asserts reject a miscounted or unsorted table at compile time. Some names share one
// function, such as moveto and movetoward.
constexpr auto kFunctions = std::to_array<Entry>({
    {"addtolist", add_to_list},
    {"adjacenthex", adjacent_hex},
    {"anyonetocombat", anyone_to_combat},
    {"assignlist", assign_list},
    {"attack", attack},
    {"attempttorally", attempt_to_rally},
    {"breakpoint", nothing},
    {"canattack", can_attack},
    {"canbeordered", can_be_ordered},
    {"canmove", can_move},
    {"canrotate", can_rotate},
    {"clearlist", clear_list},
    {"direction", direction},
    {"distance", distance},
    {"dogroupberserk", group_attack},
    {"dogroupretreat", group_retreat},
    {"dumplist", nothing},
    {"enemywithinrange", enemy_within_range},
    {"findclosestenemytoattack", closest_enemy_to_attack},
    {"findclosestenemytofire", closest_enemy_to_fire},
    {"findhurtingunit", hurting_unit},
    {"finishleader", finish_leader},
    {"fire", fire},
    {"getgroup", get_group},
    {"getgroupleader", get_group_leader},
    {"getlast", get_last},
    {"getleader", get_leader},
    {"getlist", get_list},
    {"getnextinlist", get_next_in_list},
    {"getturnnum", get_turn_num},
    {"getunitpaths", valid_movement},
    {"getvalidmovement", valid_movement},
    {"grouplistget", group_list_get},
    {"grouplistgetnext", group_list_get_next},
    {"grouplistgetprevious", group_list_get_previous},
    {"grouplistgetsize", group_list_get_size},
    {"grouplistreset", group_list_reset},
    {"groupmove", group_move},
    {"grouprestorecohesion", group_restore_cohesion},
    {"hexoccupancy", hex_occupancy},
    {"incommandrange", can_be_ordered},
    {"inmomentumphase", in_momentum_phase},
    {"isenemy", is_enemy},
    {"isingeneraldir", is_in_general_dir},
    {"isleader", is_leader},
    {"ismemberof", is_member_of},
    {"moveto", move_toward},
    {"movetoward", move_toward},
    {"query", query},
    {"random", random},
    {"recover", recover},
    {"releaselist", release_list},
    {"removefromlist", remove_from_list},
    {"resetlist", reset_list},
    {"rotate", rotate},
    {"sizeoflist", size_of_list},
    {"turntoattack", turn_to_attack},
});

static_assert(kFunctions.size() == 57);
static_assert(std::ranges::is_sorted(kFunctions, {}, &Entry::name));

}  // namespace
}  // namespace ai_host

// Seeds the group list with the game's group units before any script call, with group_cursor at 0.
AiBattleHost::AiBattleHost(Game& g) : group(game_group_units(g)), game(g) {}

std::optional<std::int32_t> AiBattleHost::call(std::string_view name,
                                               std::span<const std::int32_t> arguments) {
  return ai_host_call(*this, name, arguments);
}

void AiBattleHost::print(std::string_view label, std::span<const std::int32_t> values) {
  ai_host_print(*this, label, values);
}

// Runs a function only on an exact, case-sensitive match at the lower_bound position. An unknown
// name gives no value, which no function result can be confused with.
std::optional<std::int32_t> ai_host_call(AiBattleHost& host, std::string_view name,
                                         std::span<const std::int32_t> arguments) {
  const auto& table = ai_host::kFunctions;
  const auto it = std::ranges::lower_bound(table, name, {}, &ai_host::Entry::name);
  if (it == table.end() || it->name != name) return std::nullopt;
  return it->fn(host, ai_host::Args{arguments});
}

std::vector<std::string_view> ai_host_function_names() {
  std::vector<std::string_view> out;
  for (const auto& entry : ai_host::kFunctions) out.push_back(entry.name);
  return out;
}

// Once log holds log_room lines, later lines are only counted. A line is the label, a space, then
// the values joined by spaces, with trailing white space then cut. A label with no values
// therefore keeps no space, and an empty label with no values gives an empty line.
void ai_host_print(AiBattleHost& host, std::string_view label, std::span<const std::int32_t> values) {
  if (host.log.size() >= host.log_room) {
    ++host.log_dropped;
    return;
  }
  std::string line(label);
  line += ' ';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ' ';
    line += fmt::format("{}", values[i]);
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\n' ||
                           line.back() == '\r' || line.back() == '\f' || line.back() == '\v')) {
    line.pop_back();
  }
  host.log.push_back(std::move(line));
}

// A facing at index k of kFacings owns sectors 4k to 4k + 3 plus (4k + 4) mod 24. For index 5 that
// is 20 to 23 and, wrapping, 0. No sector means false.
bool ai_host_direction_ok(std::int32_t col, std::int32_t row, std::int32_t target_col,
                          std::int32_t target_row, int facing) {
  const auto k = std::find(kFacings.begin(), kFacings.end(), facing);
  if (k == kFacings.end()) return false;
  const auto sector = hex_direction_sector(col, row, target_col, target_row);
  if (!sector) return false;
  const int first = 4 * static_cast<int>(k - kFacings.begin());
  return (*sector >= first && *sector <= first + 3) || *sector == (first + 4) % 24;
}

// Gives an empty list for an unknown unit or a facing outside kFacings. Kind 3 lists the unit's
// own hexes. Otherwise each side of each own hex is classed front (0), rear (2) or flank (1) by
// the facing's side pairs, and kind 5 takes all sides. Own hexes and codes already listed are
// skipped, so each code appears once, in the order first met.
std::vector<std::int32_t> ai_host_adjacent_list(const AiBattleHost& host, UnitIndex unit, int kind) {
  std::vector<std::int32_t> out;
  const Unit* u = unit_at(host.game.battle, unit);
  if (!u || !ai_host::is_facing(u->facing)) return out;
  const std::vector<Hex> own = unit_hexes(*u);
  if (kind == 3) {
    for (const Hex& h : own) out.push_back(ai_hex_code(h));
    return out;
  }
  if (kind != 0 && kind != 1 && kind != 2 && kind != 5) return out;
  const auto front = *facing_front_sides(u->facing);
  const auto rear = *facing_rear_sides(u->facing);
  const auto side_kind = [&](int side) {
    if (side == front[0] || side == front[1]) return 0;
    if (side == rear[0] || side == rear[1]) return 2;
    return 1;
  };
  for (const Hex& h : own) {
    for (int side = 0; side < kSideCount; ++side) {
      if (kind != 5 && side_kind(side) != kind) continue;
      const auto n = hex_neighbour(h, side);
      if (!n || std::find(own.begin(), own.end(), *n) != own.end()) continue;
      const std::int32_t code = ai_hex_code(*n);
      if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    }
  }
  return out;
}

// Column times 100 plus row, worked in 64 bits and wrapped to 32: {4, 5} gives 405.
std::int32_t ai_hex_code(Hex hex) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::int64_t>(hex.col) * 100 + hex.row));
}

// The active leader may order itself only until leader_moved is set. Any other unit may be ordered
// only while game_commanded_units lists it.
bool ai_host_may_be_ordered(const Game& game, UnitIndex unit) {
  if (game_active_leader(game) == unit) return !game.leader_moved;
  return ai_host::contains(game_commanded_units(game), unit);
}

// The may_be_ordered check comes first, so a refused unit spends nothing. Further orders to the
// unit already under orders are free. With points 2 and used 2, a new unit is refused while the
// current one still acts.
bool ai_host_may_act(Game& game, UnitIndex unit) {
  if (!ai_host_may_be_ordered(game, unit)) return false;
  OrderState& o = game.order_state;
  if (o.phase == OrderPhase::NoLeader) return false;
  if (o.phase == OrderPhase::UnitOrdered && o.unit == unit) return true;
  if (o.used >= o.points) return false;
  ++o.used;
  o.phase = OrderPhase::UnitOrdered;
  o.unit = unit;
  return true;
}

}  // namespace tolvaran
