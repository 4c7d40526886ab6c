#pragma once

// Orders to the active leader's whole group: the group move (a roll, then
// the group advances together through its two front sides, one hex or as
// far as every member can go) and the four group orders (retreat, attack,
// restore cohesion, line extension). Each needs a leader that has given no
// order and made no lone move in its activation, and each uses up its
// command points.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/game.h"

namespace tolvaran {

enum class GroupOrder : std::uint8_t { Retreat = 0, Attack = 1, RestoreCohesion = 2, LineExtension = 3 };

// The active leader's group, in index order: the units of its army with its
// group number that are not leaders and are in play or routed. Empty without
// an active leader.
std::vector<UnitIndex> game_group_units(const Game& game);

// Why the group may not try a group move: "the leader is in an enemy's zone",
// "orders already given", "no group", "a unit is routed", "units face
// different ways", "a unit is out of command" or "a unit is near the enemy";
// none when it may, or when no leader is active.
std::optional<std::string_view> game_group_move_refusal(const Game& game);

// The group-move roll of the activation; none when refused (nothing drawn).
std::optional<GroupMoveRoll> game_group_move_roll(Game& game);

// From each hex the leader may reach with its group to the sides (0..5) the
// group steps across to get there.
using GroupMovePaths = std::map<Hex, std::vector<int>>;

// The group moves the roll of this activation allows; empty when none. Every
// hex of every member must end on the map, on no hex of a unit outside the
// group (the leader aside), outside enemy zones and within the member's
// movement allowance.
GroupMovePaths game_group_move_paths(const Game& game);

// The hexes of game_group_move_paths, in no particular order.
std::vector<Hex> game_group_move_destinations(const Game& game);

// Moves the group so that the leader ends on (col, row); true when it moved.
bool game_group_move_to(Game& game, std::int32_t col, std::int32_t row);

// The roll of a group order; true when the order goes ahead.
bool game_group_order_roll(Game& game);

// Every member in play moves toward the leader's retreat edge.
bool game_group_retreat(Game& game);

// Every member in play moves toward its nearest enemy troops, then shocks the
// first enemy in its front.
bool game_group_attack(Game& game);

// Every shaken member in play makes a recovery roll with the leader's rating.
bool game_group_restore_cohesion(Game& game);

// May the leader order a line extension (legions of the second and third
// games)?
bool game_line_extension_available(const Game& game);

// Legions with a legion of their group directly ahead step aside in the
// leader's direction; returns how many moved.
std::uint32_t game_group_line_extension(Game& game);

// Among the reachable hexes strictly closer to the target than the unit's
// hex: the closest, then the cheapest, then the lower column, then the lower
// row; none when there is none.
std::optional<Hex> reach_best_toward(const std::map<Hex, std::int32_t>& reachable, Hex target, Hex unit_hex);
std::optional<Hex> reach_best_toward(const HexTable<std::int32_t>& reachable, Hex target, Hex unit_hex);

// Does a unit in play or routed cover the hex?
bool hex_occupied(std::span<const Unit> units, std::int32_t col, std::int32_t row);

}  // namespace tolvaran
