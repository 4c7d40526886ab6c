#pragma once

// The host functions behind ai_host_call, shared by the queries
// (ai_battle_host.cpp) and the orders and target searches
// (ai_host_orders.cpp). Each takes the arguments as the script passed them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ai/ai_battle_host.h"

namespace tolvaran::ai_host {

// The arguments of one call, by position.
struct Args {
  std::span<const std::int32_t> values;

  std::optional<std::int32_t> at(std::size_t i) const {
    return i < values.size() ? std::optional<std::int32_t>(values[i]) : std::nullopt;
  }
};

// A usable unit: 0 <= u < number of units.
std::optional<UnitIndex> unit_arg(const Game& game, std::optional<std::int32_t> value);
// A usable hex: the code is >= 0.
std::optional<Hex> hex_arg(std::optional<std::int32_t> value);

// The movement budget of the searches: the points left, one less for a
// unit that is not a leader facing 6 or 7 while the battle's facing penalty
// holds.
std::int32_t search_budget(const Battle& battle, UnitIndex unit);

// Is the unit in the list? Does the unit cover the hex with one of its hexes?
bool contains(const std::vector<UnitIndex>& units, UnitIndex unit);
bool covers(const Battle& battle, UnitIndex unit, Hex hex);

// The nearest hex to `to` by distance, then smaller column, then smaller row.
bool nearer(Hex a, Hex b, Hex to);

std::int32_t fire(AiBattleHost& host, Args args);
std::int32_t attack(AiBattleHost& host, Args args);
std::int32_t move_toward(AiBattleHost& host, Args args);
std::int32_t rotate(AiBattleHost& host, Args args);
std::int32_t turn_to_attack(AiBattleHost& host, Args args);
std::int32_t recover(AiBattleHost& host, Args args);
std::int32_t attempt_to_rally(AiBattleHost& host, Args args);
std::int32_t group_move(AiBattleHost& host, Args args);
std::int32_t group_attack(AiBattleHost& host, Args args);
std::int32_t group_retreat(AiBattleHost& host, Args args);
std::int32_t group_restore_cohesion(AiBattleHost& host, Args args);
std::int32_t finish_leader(AiBattleHost& host, Args args);
std::int32_t anyone_to_combat(AiBattleHost& host, Args args);
std::int32_t closest_enemy_to_fire(AiBattleHost& host, Args args);
std::int32_t closest_enemy_to_attack(AiBattleHost& host, Args args);
std::int32_t hurting_unit(AiBattleHost& host, Args args);

}  // namespace tolvaran::ai_host
