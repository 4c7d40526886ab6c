#include "game/turn_sequence.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "game/activation.h"
#include "game/movement.h"
#include "game/rout.h"
#include "game/shock_designation.h"
#include "game/shock_resolution.h"
#include "game/unit_geometry.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;
using testkit::later_type::kFoot;
using testkit::later_type::kLeader;
using testkit::later_type::kPhalanx;

std::uint64_t spread_state(std::uint64_t k) { return (k + 1) * 0x9E3779B97F4A7C15ull; }

template <class T>
std::size_t count_events(const Game& g) {
  return static_cast<std::size_t>(std::count_if(g.events.begin(), g.events.end(),
                                                [](const GameEvent& e) { return std::holds_alternative<T>(e); }));
}

// A pursuer off the map comes back only by the hexes of its retreat edge
// that lie on the map, turned about; the draws pick among them.
TEST(TurnSequence, PursuersReturnByTheirRetreatEdge) {
  struct Case {
    std::uint8_t edge;
    std::uint64_t width, height;
    std::set<Hex> edge_hexes;
  } cases[] = {
      {1, 5, 4, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},  // north: never column 0
      {3, 5, 4, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
      {5, 5, 4, {{0, 3}, {1, 2}, {2, 3}, {3, 2}, {4, 3}}},  // south: odd columns one row up
      {7, 5, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {5, 4, 1, {{0, 0}, {2, 0}}},  // one row: the odd columns' row -1 is no hex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << int{c.edge} << " on " << c.width << "x" << c.height);
    std::set<Hex> returned_to;
    int stayed = 0;
    for (std::uint64_t k = 0; k < 60; ++k) {
      BattleBuilder b(c.width, c.height, GameKind::Vorsanth);
      Unit u = make_unit(kFoot, {1, 0}, 2, 0);
      u.status = UnitStatus::Pursuing;
      u.retreat_edge = c.edge;
      b.add(u);
      Game g = b.seed(spread_state(k)).build();
      g.activation.extra_slot_pending = true;
      game_start_activation(g, std::nullopt);
      EXPECT_FALSE(g.activation.extra_slot_pending);
      const Unit& after = g.battle.units[0];
      if (after.status == UnitStatus::Pursuing) {
        ++stayed;
        continue;
      }
      ASSERT_EQ(after.status, UnitStatus::InPlay);
      EXPECT_EQ(after.facing, 6);
      EXPECT_TRUE(c.edge_hexes.count(after.hex())) << after.col << "," << after.row;
      returned_to.insert(after.hex());
    }
    EXPECT_GT(stayed, 0);
    EXPECT_GE(returned_to.size(), std::min<std::size_t>(2, c.edge_hexes.size()));
  }
}

// A return hex held by a unit, or next to an enemy leader, is refused; an
// enemy troop next to it does not matter.
TEST(TurnSequence, PursuerReturnRefusals) {
  struct Case {
    const char* what;
    bool blocker_is_leader;
    bool returns;
  } cases[] = {{"enemy leader next to the free hex", true, false}, {"enemy troop next to it", false, true}};
  for (const Case& c : cases) {
    bool returned = false;
    for (std::uint64_t k = 0; k < 40; ++k) {
      // North edge of a 3-wide map: hexes (1,0) and (2,0).
      BattleBuilder b(3, 4, GameKind::Vorsanth);
      Unit p = make_unit(kFoot, {1, 2}, 2, 0);
      p.status = UnitStatus::Pursuing;
      p.retreat_edge = 1;
      b.add(p);
      Unit held = make_unit(kFoot, {1, 0}, 2, 0);
      held.status = UnitStatus::Routed;
      b.add(held);
      b.add(c.blocker_is_leader ? make_leader(kLeader, {2, 1}, 8, 1, 0) : make_unit(kFoot, {2, 1}, 8, 1));
      Game g = b.seed(spread_state(k)).build();
      g.activation.extra_slot_pending = true;
      // No advance of ungrouped units into the picture: they have a group.
      for (Unit& u : g.battle.units) u.group = 1;
      game_start_activation(g, std::nullopt);
      if (g.battle.units[0].status == UnitStatus::InPlay) {
        returned = true;
        EXPECT_EQ(g.battle.units[0].hex(), (Hex{2, 0})) << c.what;
      }
    }
    EXPECT_EQ(returned, c.returns) << c.what;
  }
}

// The extra slot's advance ignores the held flag left by the previous
// leader: the unit moves toward the nearest enemy and shocks it at once,
// without shock events, and the pending shocks are untouched by it.
TEST(TurnSequence, UngroupedUnitsAdvanceDespiteALeftoverHeldFlag) {
  BattleBuilder b(8, 10, GameKind::Vorsanth);
  const UnitIndex mover = b.add(make_unit(kFoot, {3, 2}, 4, 0));
  const UnitIndex enemy = b.add(make_unit(kFoot, {3, 6}, 8, 1));
  Game g = b.seed(spread_state(3)).build();
  g.battle.units[enemy].group = 1;
  g.battle.units[mover].movement_left = 2;  // stays out of reach of a shock
  g.leader_in_enemy_zone = true;
  g.activation.extra_slot_pending = true;
  game_start_activation(g, std::nullopt);
  const Unit& m = g.battle.units[mover];
  EXPECT_EQ(hex_distance(m.hex(), g.battle.units[enemy].hex()), 2);
  EXPECT_EQ(count_events<MoveEvent>(g), 1u);
  EXPECT_EQ(count_events<ShockEvent>(g), 0u);
}

TEST(TurnSequence, UngroupedShocksAreFoughtAtOnce) {
  BattleBuilder b(8, 10, GameKind::Vorsanth);
  const UnitIndex attacker = b.add(make_unit(kFoot, {3, 3}, 4, 0));
  const UnitIndex defender = b.add(make_unit(kFoot, {3, 4}, 8, 1));
  Game g = b.seed(spread_state(5)).build();
  g.battle.units[defender].group = 1;
  g.battle.units[attacker].movement_left = 0;  // stays; the next start refreshes it after the advance

  // What the advance must do: designate, fight, rout or eliminate the losers.
  Game expected = g;
  ASSERT_TRUE(game_designate_shock(expected, attacker, defender));
  const PendingShock s = expected.pending_shocks.front();
  const ShockOutcome outcome = shock_resolve(expected.battle, s.attackers, s.defenders, &expected.map, expected.rng);
  for (UnitIndex e : outcome.eliminated_units) expected.battle.units[e].status = UnitStatus::Eliminated;
  for (UnitIndex r : outcome.routed_units) game_rout_unit(expected, r, 2);

  g.activation.extra_slot_pending = true;
  game_start_activation(g, std::nullopt);
  EXPECT_EQ(g.rng, expected.rng);
  for (UnitIndex i : {attacker, defender}) {
    EXPECT_EQ(g.battle.units[i].cohesion_hits, expected.battle.units[i].cohesion_hits);
    EXPECT_EQ(g.battle.units[i].status, expected.battle.units[i].status);
    EXPECT_EQ(g.battle.units[i].hex(), expected.battle.units[i].hex());
  }
  EXPECT_EQ(count_events<ShockEvent>(g) + count_events<CohesionHitsEvent>(g), 0u);
  EXPECT_TRUE(g.pending_shocks.empty());
}

// Equally near and equally dear: the lower column, then the lower row; a
// hex no unit may enter is no choice.
TEST(TurnSequence, AdvanceTieBreaks) {
  BattleBuilder b(8, 8, GameKind::Vorsanth);
  const UnitIndex u = b.add(make_unit(kFoot, {2, 2}, 4, 0));  // front: (3,2) south-east, (2,3) south
  Game g = b.build();
  g.battle.units[u].movement_left = 1;
  const Hex target{3, 4};
  ASSERT_EQ(hex_distance({3, 2}, target), hex_distance({2, 3}, target));
  const auto reach = movement_search(g.battle, g.map, u, 1).reached;
  ASSERT_TRUE(reach.count({3, 2}) && reach.count({2, 3}));
  ASSERT_EQ(reach.at({3, 2}), reach.at({2, 3}));
  EXPECT_EQ(advance_hex(g, u, target), (Hex{2, 3}));

  g.battle.units.push_back(make_unit(kFoot, {2, 3}, 4, 0));
  EXPECT_EQ(advance_hex(g, u, target), (Hex{3, 2}));

  g.battle.units[u].movement_left = 0;
  EXPECT_EQ(advance_hex(g, u, target), std::nullopt);
}

// A leader's activation: command points, fresh units with moved markers for
// those that moved or fired, the per-leader group-move counters, and the
// command list without finished or resupplied units.
TEST(TurnSequence, LeaderActivationSetUp) {
  BattleBuilder b(10, 10, GameKind::Vorsanth);
  const UnitIndex leader = b.add(make_leader(kLeader, {4, 4}, 2, 0, 3));
  const UnitIndex fired = b.add(make_unit(kFoot, {4, 5}, 2, 0));
  const UnitIndex moved = b.add(make_unit(kFoot, {5, 5}, 2, 0));
  const UnitIndex fresh = b.add(make_unit(kFoot, {3, 5}, 2, 0));
  Game g = b.build();
  g.battle.units[fired].fired = 1;
  g.battle.units[moved].movement_left = 2;
  g.battle.units[fresh].finished = 1;
  g.pending_shocks.push_back(PendingShock{{{fired, false}}, {moved}});
  g.leader_moved = true;
  g.group_move_roll = GroupMoveRoll::Full;

  EXPECT_EQ(game_start_activation(g, leader), leader);
  EXPECT_EQ(g.order_state, (OrderState{OrderPhase::LeaderActive, 0, 3, 0}));
  EXPECT_TRUE(g.pending_shocks.empty());
  EXPECT_FALSE(g.leader_moved);
  EXPECT_FALSE(g.group_move_roll);
  EXPECT_EQ(g.battle.units[fired].moved_marker, 1);
  EXPECT_EQ(g.battle.units[fired].fired, 0);
  EXPECT_EQ(g.battle.units[moved].moved_marker, 1);
  EXPECT_EQ(g.battle.units[moved].movement_left, g.battle.units[moved].movement_allowance);
  EXPECT_EQ(g.battle.units[fresh].moved_marker, 0);
  EXPECT_EQ(g.command_list, (std::vector<UnitIndex>{fired, moved, fresh}));

  // Group-move tries: one more after a rolled activation (capped), else 0.
  struct Case {
    std::optional<bool> rolled;
    std::optional<std::uint8_t> tries;
    std::uint8_t expected;
  } cases[] = {{true, std::nullopt, 1}, {true, 4, 5}, {true, 255, 255}, {false, 4, 0}, {std::nullopt, 4, 0}};
  for (const Case& c : cases) {
    g.group_move_rolled.clear();
    g.group_tries.clear();
    if (c.rolled) g.group_move_rolled[leader] = *c.rolled;
    if (c.tries) g.group_tries[leader] = *c.tries;
    game_start_activation(g, leader);
    EXPECT_EQ(g.group_tries.at(leader), c.expected);
    EXPECT_FALSE(g.group_move_rolled.at(leader));
  }

  // Without a leader everything is closed.
  EXPECT_EQ(game_start_activation(g, std::nullopt), std::nullopt);
  EXPECT_EQ(g.order_state.phase, OrderPhase::NoLeader);
  EXPECT_TRUE(g.command_list.empty());
  EXPECT_TRUE(g.resupplied_units.empty());
}

// More than two units resupplied with missiles cost the leader one order;
// resupplied units are not in the command list.
TEST(TurnSequence, ResupplyCostsAnOrderFromThreeUnits) {
  for (int empty_units : {2, 3}) {
    BattleBuilder b(10, 10, GameKind::Vorsanth);
    Unit l = make_leader(kLeader, {4, 5}, 2, 0, 3);
    l.command_range = 4;
    const UnitIndex leader = b.add(l);
    std::vector<UnitIndex> archers;
    for (int i = 0; i < 4; ++i) {
      Unit u = make_unit(kFoot, {3 + i, 6}, 2, 0);
      u.missile_type = 2;
      u.missiles = i < empty_units ? 0 : 3;
      archers.push_back(b.add(u));
    }
    Game g = b.build();
    game_start_activation(g, leader);
    const std::vector<UnitIndex> resupplied(archers.begin(), archers.begin() + empty_units);
    EXPECT_EQ(g.resupplied_units, resupplied);
    EXPECT_EQ(g.order_state.used, empty_units > 2 ? 1 : 0);
    EXPECT_EQ(g.command_list, std::vector<UnitIndex>(archers.begin() + empty_units, archers.end()));
  }
}

// The held flag: first game with the manual-command rule, the leader in an
// enemy zone of control.
TEST(TurnSequence, LeaderHeldInAnEnemyZone) {
  struct Case {
    GameKind kind;
    bool manual_command;
    bool enemy_next;
    bool held;
  } cases[] = {
      {GameKind::Talvorian, true, true, true},
      {GameKind::Talvorian, false, true, false},
      {GameKind::Talvorian, true, false, false},
      {GameKind::Vorsanth, true, true, false},
  };
  for (const Case& c : cases) {
    const bool first = c.kind == GameKind::Talvorian;
    BattleBuilder b(10, 10, c.kind);
    const UnitIndex leader = b.add(make_leader(first ? 4 : kLeader, {4, 4}, 2, 0, 3));
    b.add(make_unit(first ? 1 : kFoot, c.enemy_next ? Hex{4, 3} : Hex{9, 9}, 4, 1));
    Game g = b.build();
    g.battle.rule_options.manual_command = c.manual_command;
    game_start_activation(g, leader);
    EXPECT_EQ(g.leader_in_enemy_zone, c.held) << static_cast<int>(c.kind) << c.manual_command << c.enemy_next;
  }
}

// End of a turn: routed units flee again, units are fresh (a unit that fired
// keeps the flag, so the next start gives it a moved marker), the turn
// counter goes up and the victory check answers.
TEST(TurnSequence, EndOfTurn) {
  BattleBuilder b(10, 20, GameKind::Vorsanth);
  b.side(0, 0, 100).side(1, 1, 100);
  const UnitIndex routed = b.add(make_unit(kFoot, {4, 15}, 2, 0));
  const UnitIndex shooter = b.add(make_unit(kFoot, {6, 6}, 2, 1));
  Game g = b.build();
  g.battle.units[routed].status = UnitStatus::Routed;
  g.battle.units[routed].retreat_edge = 1;
  Unit& s = g.battle.units[shooter];
  s.fired = 1;
  s.moved_marker = 1;
  s.marker_hit_taken = 1;
  s.turned = 1;
  s.finished = 1;
  s.movement_left = 0;

  EXPECT_EQ(game_end_turn(g), std::nullopt);
  EXPECT_EQ(g.battle.units[routed].status, UnitStatus::Routed);
  EXPECT_LT(g.battle.units[routed].row, 15);  // fled north
  EXPECT_EQ(g.activation.turn, 1);
  const Unit& after = g.battle.units[shooter];
  EXPECT_EQ(after.movement_left, after.movement_allowance);
  EXPECT_EQ(after.moved_marker + after.marker_hit_taken + after.turned + after.finished, 0);
  EXPECT_EQ(after.fired, 1);
  game_start_activation(g, std::nullopt);
  EXPECT_EQ(g.battle.units[shooter].moved_marker, 1);

  g.sides[0].rout_level = 0;
  EXPECT_EQ(game_end_turn(g), 1);
}

// Reinforcements arrive at the end of the turn whose counter reaches their
// turn, on free hexes without an enemy leader next to them.
TEST(TurnSequence, Reinforcements) {
  struct Case {
    const char* what;
    std::uint16_t turn_after;  // the counter after the end of the turn
    std::optional<Unit> other;
    std::size_t type;
    bool arrives;
  } cases[] = {
      {"due", 3, std::nullopt, kFoot, true},
      {"not yet due", 2, std::nullopt, kFoot, false},
      {"routed unit on its hex", 3, [] {
         Unit u = make_unit(kFoot, {4, 4}, 2, 0);
         u.status = UnitStatus::Routed;
         u.movement_allowance = 0;  // its flight at the end of the turn goes nowhere
         return u;
       }(), kFoot, false},
      {"eliminated unit on its hex", 3, [] {
         Unit u = make_unit(kFoot, {4, 4}, 2, 1);
         u.status = UnitStatus::Eliminated;
         return u;
       }(), kFoot, true},
      {"enemy leader next to it", 3, make_leader(kLeader, {4, 5}, 2, 1, 2), kFoot, false},
      {"own leader next to it", 3, make_leader(kLeader, {4, 5}, 2, 0, 2), kFoot, true},
      {"enemy troop next to it", 3, make_unit(kFoot, {4, 5}, 2, 1), kFoot, true},
      {"two-hex unit whose second hex is off the map", 3, std::nullopt, kPhalanx, false},
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10, GameKind::Vorsanth);
    Unit r = make_unit(c.type, {4, 4}, 2, 0);
    if (c.type == kPhalanx) {
      // In the corner, facing so that its second hex lies off the map.
      r.col = r.row = 0;
      for (std::uint8_t f : kFacings) {
        r.facing = f;
        if (!hex_on_map(b.build().map, unit_second_hex(r).value())) break;
      }
      ASSERT_FALSE(hex_on_map(b.build().map, unit_second_hex(r).value()));
    }
    r.status = UnitStatus::NotArrived;
    r.arrival_turn = 3;
    const UnitIndex ri = b.add(r);
    if (c.other) b.add(*c.other);
    Game g = b.build();
    g.activation.turn = static_cast<std::uint16_t>(c.turn_after - 1);
    game_end_turn(g);
    EXPECT_EQ(g.battle.units[ri].status, c.arrives ? UnitStatus::InPlay : UnitStatus::NotArrived) << c.what;
  }
}

// The elite-initiative answer.
TEST(TurnSequence, ActivationChoice) {
  BattleBuilder b(10, 10, GameKind::Vorsanth);
  const UnitIndex elite = b.add(make_leader(kLeader, {2, 2}, 2, 0, 3));
  const UnitIndex other = b.add(make_leader(kLeader, {7, 7}, 2, 1, 3));
  Game g = b.build();
  g.activation.active = 0;
  g.activation.finished = {1, 0};
  g.activation.special_activations = 2;

  EXPECT_EQ(game_activation_choice(g, false), elite) << "no choice pending: the active leader";

  g.activation.choice_pending = true;
  Game taken = g;
  EXPECT_EQ(game_activation_choice(taken, true), elite);
  EXPECT_FALSE(taken.activation.choice_pending);
  EXPECT_EQ(taken.activation.finished[0], 1);

  const auto drawn = game_activation_choice(g, false);
  EXPECT_FALSE(g.activation.choice_pending);
  EXPECT_EQ(g.activation.special_activations, 1);
  ASSERT_TRUE(drawn);
  EXPECT_TRUE(*drawn == elite || *drawn == other);
  EXPECT_EQ(g.order_state.phase, OrderPhase::LeaderActive);
}

TEST(TurnSequence, UnitDoneAndUngroupedUnits) {
  BattleBuilder b(10, 10, GameKind::Vorsanth);
  b.add(make_leader(kLeader, {2, 2}, 2, 0, 3));
  b.add(make_unit(kFoot, {3, 3}, 2, 0));
  b.add(make_unit(kFoot, {4, 3}, 2, 0));
  Unit routed = make_unit(kFoot, {5, 3}, 2, 0);
  routed.status = UnitStatus::Routed;
  b.add(routed);
  Game g = b.build();
  g.battle.units[2].group = 3;
  EXPECT_EQ(ungrouped_units(g.battle.units), (std::vector<UnitIndex>{1}));

  g.command_list = {1, 2, 1};
  game_unit_done(g, 1, false);
  EXPECT_EQ(g.command_list, (std::vector<UnitIndex>{2}));
  EXPECT_EQ(g.battle.units[1].finished, 0);
  game_unit_done(g, 2, true);
  EXPECT_TRUE(g.command_list.empty());
  EXPECT_EQ(g.battle.units[2].finished, 1);
}

}  // namespace
}  // namespace tolvaran
