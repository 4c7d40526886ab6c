/*
 * Drives the game's order functions with an input byte stream on a seeded synthetic battle and
 * aborts the process when a rule is broken. Two bytes seed the field and the random state, one
 * byte sets the rule options, and further bytes choose the active leader and give each unit a
 * name, a moved marker and starting cohesion hits. Each loop round then reads an order kind, a
 * unit, another unit and a hex, records the overlapping troop pairs, runs the order and compares
 * the pairs afterwards. A new pair is allowed only when one of its units has a quiet move event
 * from that order.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "game/activation.h"
#include "game/game.h"
#include "game/group_orders.h"
#include "game/missile_fire.h"
#include "game/orders.h"
#include "game/rout.h"
#include "game/shock_designation.h"
#include "game/unit_geometry.h"
#include "game/unit_moves.h"
#include "testkit/game/rules_field.h"

// Orders reach the rules from the player, scripts, saves and the peer. A
// sequence of orders, with unit indices and hexes in and out of range, on a
// crowded synthetic battle: nothing crashes, no order puts a unit on a hex
// another unit covers (units in flight after a rout aside, which may end on
// a friend), and cohesion hits never drop below 0.

namespace {

using namespace tolvaran;

// Past the end, next() yields 0, so a short input still fills every field, and the loop in the
// entry point stops once done() holds.
struct OrderBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  bool done() const { return at >= size; }
};

// Pairs of troops (leaders stack freely) on the map that share a hex.
std::set<std::pair<UnitIndex, UnitIndex>> overlaps(const Battle& battle) {
  std::set<std::pair<UnitIndex, UnitIndex>> out;
  const auto& units = battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (units[i].is_leader || !status_on_map(units[i].status)) continue;
    const auto mine = unit_hexes(units[i]);
    for (UnitIndex j = i + 1; j < units.size(); ++j) {
      if (units[j].is_leader || !status_on_map(units[j].status)) continue;
      for (const Hex h : unit_hexes(units[j])) {
        // Pairs are stored lower index first, because j starts after i, so the comparison after an
        // order matches a pair no matter which of its units moved.
        if (std::find(mine.begin(), mine.end(), h) != mine.end()) out.insert({i, j});
      }
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OrderBytes in{data, size};
  // Low byte first: input bytes 0x34, 0x12 give seed 0x1234.
  const std::uint32_t seed = in.next() | (std::uint32_t{in.next()} << 8);
  const test::Field field = test::random_field(seed, 10);
  Game g;
  g.battle = field.battle;
  g.map = field.map;
  // Raw kinds 0 and 1 are kept, and any other value becomes 2.
  g.game_kind = static_cast<std::uint8_t>(static_cast<std::uint8_t>(g.battle.raw_game_kind) == 0   ? 0
                                          : static_cast<std::uint8_t>(g.battle.raw_game_kind) == 1 ? 1
                                                                                                   : 2);
  const std::uint8_t options = in.next();
  g.battle.rule_options.backward = options & 1;
  g.battle.rule_options.manual_missiles = options & 2;
  g.battle.rule_options.manual_turning = options & 4;
  g.battle.rule_options.manual_command = options & 8;
  g.battle.rule_options.rally_mark = options & 16;
  g.battle.cannae_penalty = options & 32;
  g.second_game_battle = options & 64 ? std::optional<std::size_t>(0) : std::nullopt;
  g.rng.state = seed * 0x9E3779B97F4A7C15ull;
  g.activation = activation_new(g.battle, std::nullopt);
  // With no leader in the activation, the active leader and order state keep their defaults.
  if (!g.activation.leaders.empty()) {
    g.activation.active = in.next() % g.activation.leaders.size();
    g.order_state = OrderState{OrderPhase::LeaderActive, 0, 6, 0};
  }
  for (Unit& u : g.battle.units) {
    u.name = in.next() % 4 == 0 ? "Liguria" : "Unit";
    u.moved_marker = in.next() % 5 == 0;
    u.cohesion_hits = static_cast<std::int32_t>(in.next() % 6);
  }

  const auto count = static_cast<std::int64_t>(g.battle.units.size());
  while (!in.done()) {
    const std::uint8_t kind = in.next() % 18;
    // Mostly valid indices, sometimes far out of range.
    const std::uint8_t raw = in.next();
    // With 10 units, raw 17 gives unit 7, while raw 250 gives 250000750, far past the list; with
    // no units, every raw value takes the large branch.
    const UnitIndex unit = raw < 240 && count > 0 ? raw % count : raw * 1000003u;
    // The range 0..count+1 includes two values that name no unit, for example 10 and 11 with 10
    // units.
    const UnitIndex other = in.next() % (count + 2);
    // Braced initializers are evaluated left to right, so col reads first. Each byte is taken as
    // signed and divided by 8, rounding toward zero: 0x80 gives -16, 0x7F gives 15, and 0xFF gives
    // 0.
    const Hex hex{static_cast<std::int8_t>(in.next()) / 8, static_cast<std::int8_t>(in.next()) / 8};
    // Taken before the order, so that only overlaps created by this order count.
    const auto before = overlaps(g.battle);
    // Cleared so that the fled set built below sees only this order's events.
    g.events.clear();
    // Kind 11 has no case, so it falls to default along with 16 and 17.
    switch (kind) {
      case 0: (void)game_move_unit(g, unit, hex.col, hex.row); break;
      case 1: (void)game_move_backward(g, unit, hex.col, hex.row); break;
      case 2: (void)game_turn_unit(g, unit, raw & 1); break;
      case 3: (void)unit_about_face(g.battle, unit); break;
      case 4: (void)game_volley(g, unit, other); break;
      case 5: (void)game_rally(g, unit); break;
      case 6: (void)game_recover_cohesion(g, unit); break;
      case 7: game_rout_unit(g, unit, hex.col); break;
      case 8: (void)game_move_leader(g, hex.col, hex.row); break;
      case 9: (void)game_designate_shock(g, unit, other); break;
      case 10:
        if (const auto leader = game_active_leader(g))
          order_state_begin_unit(g.order_state, g.battle, *leader, unit);
        break;
      case 12: (void)game_group_move_roll(g); break;
      case 13: {
        const auto hexes = game_group_move_destinations(g);
        // When destinations are offered, raw picks one of them; otherwise the unchecked hex is
        // tried.
        if (!hexes.empty())
          (void)game_group_move_to(g, hexes[raw % hexes.size()].col, hexes[raw % hexes.size()].row);
        else
          (void)game_group_move_to(g, hex.col, hex.row);
        break;
      }
      case 14:
        switch (raw % 4) {
          case 0: (void)game_group_retreat(g); break;
          case 1: (void)game_group_attack(g); break;
          case 2: (void)game_group_restore_cohesion(g); break;
          default: (void)game_group_line_extension(g); break;
        }
        break;
      case 15:
        // A new activation of a leader of the battle.
        if (!g.activation.leaders.empty()) {
          g.activation.active = raw % g.activation.leaders.size();
          g.order_state = OrderState{OrderPhase::LeaderActive, 0, 6, 0};
          g.leader_moved = false;
          g.group_move_roll.reset();
          // True only when both top bits are set, so for raw 0xC0 and above.
          g.leader_in_enemy_zone = (raw & 0x80) != 0 && (raw & 0x40) != 0;
          for (Unit& u : g.battle.units) {
            u.movement_left = u.movement_allowance;
            u.fired = 0;
            u.marker_hit_taken = 0;
            u.turned = 0;
          }
        }
        break;
      default: {
        const auto hexes = game_backward_hexes(g, unit);
        if (!hexes.empty())
          (void)game_move_backward(g, unit, hexes[raw % hexes.size()].col, hexes[raw % hexes.size()].row);
        break;
      }
    }
    // Units that fled in this order may stand on a friend's hex.
    std::set<UnitIndex> fled;
    for (const GameEvent& e : g.events) {
      if (const auto* m = std::get_if<MoveEvent>(&e); m && m->quiet) fled.insert(m->unit);
    }
    for (const auto& pair : overlaps(g.battle)) {
      // A pair that is new after the order and has neither unit fled breaks the rule.
      if (!before.contains(pair) && !fled.contains(pair.first) && !fled.contains(pair.second)) std::abort();
    }
    for (const Unit& u : g.battle.units) {
      if (u.cohesion_hits < 0) std::abort();
    }
  }
  return 0;
}
