#pragma once

// The state of one battle. `Game` is a plain value: undo copies it whole and
// a command log replayed on a fresh copy gives the same battle, so it holds
// no pointers, no references to outside objects and no container whose
// iteration order could reach a result. All randomness comes from its own
// `GameRng`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/game_kind.h"
#include "formats/map.h"
#include "formats/scenario.h"
#include "game/hex_grid.h"
#include "game/rule_options.h"

namespace tolvaran {

// Position of a unit in `Battle::units`; valid for the whole battle.
using UnitIndex = std::size_t;

// ---------------------------------------------------------------------------
// Random draws

// The battle's random state: one 64-bit value with two draws. Each rule uses
// a fixed one of the two.
struct GameRng {
  std::uint64_t state = 0;
  friend bool operator==(const GameRng&, const GameRng&) = default;
};

// Steps only the low 32 bits (low = low * 22695477 + 1) and returns
// (low >> 16) & 0x7FFF; the upper 32 bits are left as they are.
std::uint32_t rng_draw_short(GameRng& rng);

// Steps the whole state (s = s * 0x15A400004E35 + 1) and returns
// (s >> 32) & 0x7FFFFFFF.
std::uint32_t rng_draw_long(GameRng& rng);

// The long draw when `long_draw` is set, else the short one.
inline std::uint32_t rng_draw(GameRng& rng, bool long_draw) {
  return long_draw ? rng_draw_long(rng) : rng_draw_short(rng);
}

// ---------------------------------------------------------------------------
// Units

enum class UnitStatus : std::uint8_t {
  InPlay = 0,
  Routed = 1,
  Eliminated = 2,
  LeftMap = 3,     // left by an exit rule
  NotArrived = 4,  // a reinforcement still off the map
  Pursuing = 5,    // a pursuer off the map that may return
};

// In play or routed: the unit stands on the map.
constexpr bool status_on_map(UnitStatus s) { return static_cast<std::uint8_t>(s) < 2; }

struct Unit {
  std::optional<UnitIndex> superior;  // a leader's superior leader
  std::string name;
  std::size_t scenario_index = 0;  // position of the record in the scenario (dropped ones counted)
  std::size_t unit_type = 0;       // catalogue unit-type id 0..157
  std::int32_t col = 0;
  std::int32_t row = 0;
  std::uint16_t legion = 0;  // 1 for a record of the legion form
  std::int16_t legion_value = 0;
  std::uint8_t missile_type = 0;  // 0 none, else 1..9
  std::uint16_t missiles = 0;
  std::int32_t movement_allowance = 0;
  std::int32_t movement_left = 0;
  std::int32_t cohesion_hits = 0;
  // The unit is a leader. This, not `leader_flag`, is what "a leader" means
  // in every rating condition of the rules (rallies, recovery, group rolls).
  bool is_leader = false;
  // Leader ratings; 0 for units that are not leaders.
  std::uint16_t initiative = 0;
  std::uint16_t command_range = 0;
  std::uint16_t charisma = 0;  // weight of the activation draw, momentum, command points
  std::uint16_t elite = 0;
  std::int16_t group = -1;  // command group; -1 none
  std::uint16_t size = 0;
  std::uint16_t troop_quality = 0;
  std::uint16_t arrival_turn = 0;    // 0: present from the start
  std::int16_t superior_group = -1;  // a leader's superior's group; -1 none
  // Per-activation and state flags (0 or 1).
  std::uint8_t turned = 0;
  // Only the elite-initiative candidacy byte of the record; it does not make
  // the unit a leader (see `is_leader`).
  std::uint8_t leader_flag = 0;
  std::uint8_t fired = 0;
  std::uint8_t wounded = 0;
  std::uint8_t moved_marker = 0;
  std::uint8_t marker_hit_taken = 0;
  std::uint8_t rally_mark = 0;
  std::uint8_t finished = 0;
  UnitStatus status = UnitStatus::InPlay;
  std::uint8_t nation = 0;
  std::uint8_t army = 0;          // nation after the scenario's nation pairs
  std::uint8_t facing = 2;        // vertex code 2, 3, 4, 6, 7 or 8
  std::uint8_t retreat_edge = 1;  // 1, 3, 5 or 7

  Hex hex() const { return Hex{col, row}; }
  friend bool operator==(const Unit&, const Unit&) = default;
};

// ---------------------------------------------------------------------------
// Small shared records

struct SideInfo {
  std::uint8_t army_nation = 0;
  std::uint16_t rout_level = 0;
  friend bool operator==(const SideInfo&, const SideInfo&) = default;
};

// Rout points booked against an army for a unit that left play without
// being eliminated.
struct Loss {
  std::uint8_t nation = 0;
  std::uint16_t points = 0;
  friend bool operator==(const Loss&, const Loss&) = default;
};

// Why a single-unit action is refused; shown to the user by name.
enum class MoveBlock : std::uint8_t {
  NoMovementPoints = 0,
  Unreachable = 1,
  Blocked = 2,
  Routed = 3,
  Held = 4,  // the active leader began its activation in an enemy zone of control
};

// "NoMovementPoints", "Unreachable", "Blocked", "Routed", "Held".
std::string_view move_block_name(MoveBlock block);

// What rules operations report to the play controller, in the order they
// happen.
struct MoveEvent {
  std::vector<Hex> path;  // the first hex is the start
  UnitIndex unit = 0;
  bool quiet = false;  // the flight of a routing unit
  friend bool operator==(const MoveEvent&, const MoveEvent&) = default;
};

struct VolleyEvent {
  UnitIndex shooter = 0;
  UnitIndex target = 0;
  std::uint8_t missile_type = 0;
  bool hit = false;
  friend bool operator==(const VolleyEvent&, const VolleyEvent&) = default;
};

enum class HitCause : std::uint8_t { Shock = 0, Missile = 1, Rampage = 2 };

struct CohesionHitsEvent {
  UnitIndex unit = 0;
  Hex hex;
  std::int32_t hits = 0;   // this time
  std::int32_t total = 0;  // the unit's cohesion hits after them
  std::uint8_t facing = 0;
  HitCause cause = HitCause::Shock;
  friend bool operator==(const CohesionHitsEvent&, const CohesionHitsEvent&) = default;
};

struct EliminatedEvent {
  UnitIndex unit = 0;
  Hex hex;
  std::uint8_t facing = 0;
  friend bool operator==(const EliminatedEvent&, const EliminatedEvent&) = default;
};

struct RoutingEvent {
  UnitIndex unit = 0;
  Hex hex;
  std::uint8_t facing = 0;
  friend bool operator==(const RoutingEvent&, const RoutingEvent&) = default;
};

struct ShockEvent {
  std::vector<UnitIndex> attackers;
  std::vector<UnitIndex> defenders;
  friend bool operator==(const ShockEvent&, const ShockEvent&) = default;
};

using GameEvent =
    std::variant<MoveEvent, VolleyEvent, CohesionHitsEvent, EliminatedEvent, RoutingEvent, ShockEvent>;

// Command state of the active leader.
enum class OrderPhase : std::uint8_t {
  LeaderActive = 0,  // a leader is active and no unit has been ordered yet
  UnitOrdered = 1,   // `unit` is under orders
  NoLeader = 2,      // no active leader
};

struct OrderState {
  OrderPhase phase = OrderPhase::NoLeader;
  UnitIndex unit = 0;
  std::uint16_t points = 0;  // command points of the activation
  std::uint16_t used = 0;    // orders used; never above `points`
  friend bool operator==(const OrderState&, const OrderState&) = default;
};

// One designated shock, resolved at the end of the activation.
struct ShockAttacker {
  UnitIndex unit = 0;
  bool moved = false;  // had spent movement points when designated
  friend bool operator==(const ShockAttacker&, const ShockAttacker&) = default;
};

struct PendingShock {
  std::vector<ShockAttacker> attackers;  // in joining order
  std::vector<UnitIndex> defenders;      // the target first
  friend bool operator==(const PendingShock&, const PendingShock&) = default;
};

enum class GroupMoveRoll : std::uint8_t { Full = 0, OneHex = 1, Failed = 2 };

// The deployment boundary: a column (axis 0, the armies face west and east)
// or a row (axis 1, north and south).
struct DeploymentLimit {
  std::uint8_t axis = 0;
  std::int32_t line = 0;
  friend bool operator==(const DeploymentLimit&, const DeploymentLimit&) = default;
};

// ---------------------------------------------------------------------------
// Leader activation state (operations in game/activation.h)

struct Activation {
  std::optional<std::size_t> first_game_battle;  // for the forced first activation
  std::optional<std::size_t> active;             // position in `leaders`
  std::vector<UnitIndex> leaders;                // leaders on the map when the battle was built
  std::vector<std::uint8_t> finished;            // one per entry of `leaders`
  std::vector<std::uint8_t> human_armies;        // army nations without an AI player
  std::uint16_t turn = 0;                        // the player sees turn + 1
  std::uint16_t special_activations = 0;         // forced or elite first activations given
  bool long_draws = false;                       // second and third games
  bool trasimen_flag = false;
  bool sabis_flag = false;
  bool choice_pending = false;  // the drawn elite leader's side must answer
  bool extra_slot = false;
  bool extra_slot_used = false;
  bool extra_slot_pending = false;
  std::uint8_t momentum_count = 0;  // 0..2
  friend bool operator==(const Activation&, const Activation&) = default;
};

// ---------------------------------------------------------------------------
// The battle

// The part of the game most rules receive.
struct Battle {
  std::vector<Unit> units;  // in scenario order; never removed
  std::int32_t turn_shock_modifier = 0;
  RuleOptions rule_options;
  bool cannae_penalty = false;
  GameKind raw_game_kind = GameKind::Talvorian;  // as the scenario stores it
  friend bool operator==(const Battle&, const Battle&) = default;
};

struct Game {
  Activation activation;
  std::optional<std::size_t> first_game_battle;   // 0..10
  std::optional<std::size_t> second_game_battle;  // 0..12
  std::optional<std::size_t> third_game_battle;   // 0..9, scenarios of the third game only
  OrderState order_state;
  Battle battle;
  BattleMap map;  // the battle's own copy, with its rule settings
  std::vector<UnitIndex> resupplied_units;
  std::vector<UnitIndex> command_list;
  std::vector<GameEvent> events;
  std::vector<UnitIndex> contact_cleared;
  std::vector<PendingShock> pending_shocks;
  std::vector<Loss> losses;
  std::optional<DeploymentLimit> deployment_limit;
  // Per leader, looked up by key only.
  std::map<UnitIndex, bool> group_move_rolled;
  std::map<UnitIndex, std::uint8_t> group_tries;
  GameRng rng;
  std::array<SideInfo, 2> sides{};  // 0 home, 1 visitor
  bool turn_limit_on = false;
  std::uint16_t turn_limit = 0;
  std::uint8_t turn_limit_side = 0;  // 0: the home side must win by the limit
  std::uint16_t exit_points = 0;
  bool leader_in_enemy_zone = false;
  bool leader_moved = false;
  bool extra_victory_rules = false;
  bool triarii_rule = true;
  std::uint8_t game_kind = 0;  // rules family 0, 1 or 2
  std::optional<GroupMoveRoll> group_move_roll;
  friend bool operator==(const Game&, const Game&) = default;
};

// ---------------------------------------------------------------------------
// Set-up

// Builds a battle from a scenario, its map and a seed (the battle start
// passes 1). Records that cannot become units (hex off the map, unknown type,
// a missile-bearing record without a rules class) are left out; the battle
// start then fills the rule options, the map's rule settings, rout levels and
// human armies. Never fails.
Game game_new(const Scenario& scenario, const BattleMap& map, std::uint32_t seed);

// The unit a scenario record makes, or none when it makes none; `index` is
// the record's position in the scenario.
std::optional<Unit> unit_from_record(const ScenarioUnit& record, std::size_t index, const BattleMap& map,
                                     const Scenario& scenario);

// The second game's battle 0..12 recognised from a map's file name, and the
// third game's battle 0..9: the name before its first ".", upper-cased,
// compared whole.
std::optional<std::size_t> second_game_battle_index(std::string_view file_name);
std::optional<std::size_t> third_game_battle_index(std::string_view file_name);

// ---------------------------------------------------------------------------
// Battle predicates

// A first-game battle: stored kind 0 and a first unit of a first-game type
// (below 45), or no units at all.
bool battle_is_first_game(const Battle& battle);

// A third-game battle: stored kind 2 or 3, or a first unit of a third-game
// type (99 or more).
bool battle_is_third_game(const Battle& battle);

// The unit at `index`, or null when the index is out of range. Indices reach
// the rules from scripts, saves and the peer, so every public operation
// checks them through this.
inline const Unit* unit_at(const Battle& battle, UnitIndex index) {
  return index < battle.units.size() ? &battle.units[index] : nullptr;
}
inline Unit* unit_at(Battle& battle, UnitIndex index) {
  return index < battle.units.size() ? &battle.units[index] : nullptr;
}

}  // namespace tolvaran
