/*
 * Builds two opposing armies and drives a battle through turn starts, leader activations and turn
 * ends, with a scripted policy giving the orders. scripted_step is a small state machine whose
 * state is held in ScriptedPlay: whether the first turn has begun, which leader is active, and the
 * winner. After each step, drain moves the game's queued events into the caller's log.
 * scripted_play repeats steps until a side wins or the step cap is reached.
 */
#include "testkit/game/scripted_battle.h"

#include <iterator>

#include "game/command_range.h"
#include "game/end_activation.h"
#include "game/orders.h"
#include "game/shock_designation.h"
#include "game/turn_sequence.h"
#include "game/unit_moves.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran::testkit {
namespace {

// Unit types of each game used by the armies.
struct ArmyTypes {
  std::size_t leader;
  std::size_t infantry[2];
  std::size_t cavalry[3];
};

// Talvorian battles use fixed type numbers; every other kind uses the later_type constants.
ArmyTypes types_of(GameKind kind) {
  if (kind == GameKind::Talvorian) return {4, {1, 11}, {8, 16, 9}};
  using namespace later_type;  // the second game's types serve the third game's battles too
  return {kLeader, {kFoot, kHeavyFoot}, {kLightHorse, kHeavyHorse, kLancer}};
}

// The clear is needed because moved-from events stay in game.events. Without it, the next drain
// would append them to the log again.
void drain(Game& game, std::vector<GameEvent>& log) {
  log.insert(log.end(), std::make_move_iterator(game.events.begin()),
             std::make_move_iterator(game.events.end()));
  game.events.clear();
}

}  // namespace

void scripted_orders(Game& game, UnitIndex leader) {
  const std::vector<UnitIndex> units = game_commanded_units(game);
  for (UnitIndex u : units) {
    // Stops once the leader's points are spent. Units later in the list get no orders.
    if (game.order_state.used >= game.order_state.points) break;
    if (game.battle.units[u].status != UnitStatus::InPlay) continue;
    order_state_begin_unit(game.order_state, game.battle, leader, u);
    // Gives the unit orders only when an enemy and a hex to advance to are both found. The move's
    // result is ignored.
    if (const auto target = nearest_enemy_hex(game.battle, u)) {
      if (const auto to = advance_hex(game, u, *target)) (void)game_move_unit(game, u, to->col, to->row);
    }
    // Checked again because the move may have taken the unit out of play.
    if (game.battle.units[u].status != UnitStatus::InPlay) continue;
    const std::vector<UnitIndex> front = unit_front_enemies(game, u);
    // Only the first enemy in front is designated, even when several are.
    if (!front.empty()) game_designate_shock(game, u, front.front());
  }
}

Game scripted_armies(std::int32_t size, int units_per_side, GameKind kind) {
  const ArmyTypes types = types_of(kind);
  BattleBuilder b(static_cast<std::uint64_t>(size), static_cast<std::uint64_t>(size), kind);
  // Caps each line at 40 units and leaves two hexes of margin on each side. With size 30, a line
  // holds 26 units.
  const int width = std::min(size - 4, 40);
  // Rout levels that about a third of an army's losses reach.
  const auto rout_level = static_cast<std::uint16_t>(units_per_side * 2);
  b.side(0, 0, rout_level).side(1, 1, rout_level);
  for (int army = 0; army < 2; ++army) {
    const auto a = static_cast<std::uint8_t>(army);
    const std::uint8_t facing = army == 0 ? 4 : 8;
    for (int i = 0; i < units_per_side; ++i) {
      const int line = i / width;
      // Army 0 stacks its lines upward from row size/2-2, and army 1 stacks downward from row
      // size/2+1. With size 30, the first lines stand on rows 13 and 16, two rows apart.
      const Hex hex{2 + i % width, army == 0 ? size / 2 - 2 - line : size / 2 + 1 + line};
      // Groups run per ten units, and army 1's start at 100. Unit 23 of army 1 is in group 102.
      const auto group = static_cast<std::int16_t>(army * 100 + i / 10);
      if (i % 10 == 5) {  // in the middle of its ten
        // The leader's command value cycles 2, 3, 4 with each ten: i=5 gives 2, i=15 gives 3, i=25
        // gives 4.
        Unit l = make_leader(types.leader, hex, facing, a, static_cast<std::uint16_t>(2 + i / 10 % 3));
        l.command_range = 6;
        l.group = group;
        b.add(l);
        continue;
      }
      // Every third unit is cavalry, cycling through the three kinds: i=0 takes kind 0, i=3 kind
      // 1, i=6 kind 2. The other units alternate between the two infantry kinds.
      Unit u = make_unit(i % 3 == 0 ? types.cavalry[i % 9 / 3] : types.infantry[i % 2], hex, facing, a);
      u.troop_quality = static_cast<std::uint16_t>(4 + i % 4);
      u.movement_allowance = u.movement_left = i % 3 == 0 ? 8 : 5;
      // One unit in ten stands outside any group: the extra slot moves it.
      u.group = i % 10 == 9 ? std::int16_t{-1} : group;
      b.add(u);
    }
  }
  Game g = b.build();
  g.battle.rule_options.pursuit = true;
  g.extra_victory_rules = true;
  g.turn_limit_on = true;
  g.turn_limit = 40;
  return g;
}

// There are three cases: the very first call starts turn one; with an active leader, one
// activation is played; with none, the turn ends and, unless someone has won, the next one begins.
bool scripted_step(Game& game, ScriptedPlay& play, std::vector<GameEvent>& log, const LeaderOrders& orders) {
  if (play.winner) return false;
  if (!play.started) {
    play.started = true;
    play.leader = game_begin_turn(game);
  } else if (play.leader) {
    // A pending activation choice is answered with true. The answer may leave no leader, in which
    // case no orders are given this step.
    if (game.activation.choice_pending) play.leader = game_activation_choice(game, true);
    if (play.leader) {
      orders(game, *play.leader);
      ++play.activations;
      play.leader = game_end_activation(game, true).next_leader;
    }
  } else {
    play.winner = game_end_turn(game);
    if (!play.winner) play.leader = game_begin_turn(game);
  }
  drain(game, log);
  return !play.winner;
}

std::optional<std::uint8_t> scripted_play(Game& game, ScriptedPlay& play, std::vector<GameEvent>& log,
                                          std::uint64_t max_steps, const LeaderOrders& orders) {
  // Runs out silently at max_steps, so the result stays empty when no side has won by then.
  for (std::uint64_t i = 0; i < max_steps && scripted_step(game, play, log, orders); ++i) {
  }
  return play.winner;
}

}  // namespace tolvaran::testkit
