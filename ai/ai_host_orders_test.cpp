#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ai/ai_battle_host.h"
#include "testkit/ai/ai_scene.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/event_print.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

namespace type = test::type;
using testkit::make_leader;
using testkit::make_unit;
using Scene = testkit::AiScene;

std::int32_t call(AiBattleHost& host, std::string_view name, std::vector<std::int32_t> args = {}) {
  return ai_host_call(host, name, args).value();
}

bool commanded(const Game& game, UnitIndex u) {
  return std::find(game.command_list.begin(), game.command_list.end(), u) != game.command_list.end();
}

template <typename T>
std::size_t count_events(const Game& game) {
  return static_cast<std::size_t>(
      std::count_if(game.events.begin(), game.events.end(),
                    [](const GameEvent& e) { return std::holds_alternative<T>(e); }));
}

TEST(AiHostOrders, FireAtTheEnemyOnAHex) {
  Scene s;
  Unit archer = make_unit(type::kSkirmisher, Hex{4, 8}, 2, 0);
  archer.missile_type = 1;
  archer.missiles = 3;
  const UnitIndex a = s.add(archer);
  s.add(type::kFoot, Hex{5, 7}, 2, 0);                      // a friend
  s.add(make_leader(type::kLeader, Hex{4, 6}, 6, 1, 2));    // an enemy leader alone
  const UnitIndex e = s.add(type::kFoot, Hex{4, 5}, 6, 1);  // the target
  Game game = s.build();
  AiBattleHost host(game);
  const Game before = game;
  EXPECT_EQ(call(host, "fire", {int(a), 507}), 0);
  EXPECT_EQ(call(host, "fire", {int(a), 406}), 0);
  EXPECT_EQ(call(host, "fire", {int(a), 909}), 0);
  EXPECT_EQ(call(host, "fire", {int(a)}), 0);
  EXPECT_EQ(game, before);

  EXPECT_EQ(call(host, "findclosestenemytofire", {int(a)}), 405);
  EXPECT_EQ(call(host, "fire", {int(a), 405}), 1);
  EXPECT_EQ(game.order_state, (OrderState{OrderPhase::UnitOrdered, a, 3, 1}));
  EXPECT_FALSE(commanded(game, a));
  EXPECT_FALSE(game.battle.units[a].finished);
  ASSERT_FALSE(game.events.empty());
  EXPECT_EQ(std::get<VolleyEvent>(game.events.front()).target, e);
  // Out of the command list now: no second volley.
  EXPECT_EQ(call(host, "fire", {int(a), 405}), 0);
}

TEST(AiHostOrders, AttackDesignatesOnAFrontEnemyAndFinishesTheUnit) {
  struct Case {
    std::string what;
    std::vector<std::int32_t> hex;  // the optional second argument
    bool in_command;
    bool front;                       // the attacker has enemies in front
    std::optional<std::size_t> want;  // which front enemy (0 or 1) is the target
  };
  const Case cases[] = {
      {"no hex", {}, true, true, 0},
      {"the hex of the second", {704}, true, true, 1},
      {"a hex without a front enemy", {909}, true, true, 0},
      {"a negative hex is no hex", {-704}, true, true, 0},
      {"no front enemy", {}, true, false, std::nullopt},
      {"not in command", {}, false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    Scene s;
    const UnitIndex u = s.add(type::kFoot, Hex{6, 5}, c.front ? 2 : 6, 0, c.in_command);
    const UnitIndex e1 = s.add(type::kFoot, Hex{6, 4}, 6, 1);
    const UnitIndex e2 = s.add(type::kFoot, Hex{7, 4}, 6, 1);
    Game game = s.build();
    const Game before = game;
    AiBattleHost host(game);
    std::vector<std::int32_t> args{int(u)};
    args.insert(args.end(), c.hex.begin(), c.hex.end());
    EXPECT_EQ(call(host, "attack", args), 1) << c.what;
    if (!c.in_command) {
      EXPECT_EQ(game, before) << c.what;
      continue;
    }
    EXPECT_FALSE(commanded(game, u)) << c.what;
    EXPECT_EQ(game.battle.units[u].finished, 1) << c.what;
    if (!c.want) {
      EXPECT_TRUE(game.pending_shocks.empty()) << c.what;
      EXPECT_EQ(game.order_state.used, 0) << c.what;
      continue;
    }
    ASSERT_EQ(game.pending_shocks.size(), 1u) << c.what;
    EXPECT_EQ(game.pending_shocks[0].defenders.front(), *c.want == 0 ? e1 : e2) << c.what;
    EXPECT_EQ(host.acted, std::vector<UnitIndex>{u});
    EXPECT_EQ(game.order_state, (OrderState{OrderPhase::UnitOrdered, u, 3, 1})) << c.what;
  }
}

TEST(AiHostOrders, AUnitThatAttackedMayStillFireInThePass) {
  Scene s;
  Unit u = make_unit(type::kSkirmisher, Hex{6, 5}, 2, 0);
  u.unit_type = 42;  // a skirmisher that shocks anything
  u.missile_type = 1;
  u.missiles = 2;
  const UnitIndex a = s.add(u);
  s.add(type::kFoot, Hex{6, 4}, 6, 1);
  Game game = s.build();
  AiBattleHost host(game);
  EXPECT_EQ(call(host, "attack", {int(a)}), 1);
  ASSERT_EQ(host.acted, std::vector<UnitIndex>{a});
  EXPECT_EQ(call(host, "fire", {int(a), 604}), 1);
  EXPECT_EQ(game.order_state.used, 1);
  // Not in the next pass: the acted units belong to one host.
  AiBattleHost next(game);
  EXPECT_EQ(call(next, "fire", {int(a), 604}), 0);
}

TEST(AiHostOrders, RotateTurnsTheShorterWay) {
  struct Case {
    std::uint8_t facing;
    std::vector<std::int32_t> direction;
    std::int32_t movement;
    std::int32_t want;
    std::uint8_t want_facing;
  };
  const Case cases[] = {
      {2, {1}, 10, 0, 2},                      // NORTH is facing 2 already
      {3, {3}, 10, 0, 3}, {2, {5}, 10, 2, 6},  // SOUTH: three steps either way
      {2, {6}, 1, 2, 8},                       // equal both ways: counter-clockwise (one step done)
      {2, {4}, 1, 2, 3},                       // two steps clockwise, one done
      {8, {2}, 10, 2, 2},                      // on past 8 to 2
      {2, {}, 10, 0, 2},                       // no direction
      {2, {9}, 10, 0, 2},                      // no facing
      {2, {0}, 10, 0, 2}, {2, {-3}, 10, 0, 2},
  };
  for (const auto& c : cases) {
    Scene s;
    Unit r = make_unit(type::kFoot, Hex{8, 8}, c.facing, 0);
    r.group = 1;
    r.movement_allowance = r.movement_left = c.movement;
    const UnitIndex u = s.add(r);
    Game game = s.build();
    AiBattleHost host(game);
    std::vector<std::int32_t> args{int(u)};
    args.insert(args.end(), c.direction.begin(), c.direction.end());
    EXPECT_EQ(call(host, "rotate", args), c.want) << int(c.facing) << " " << args.size();
    EXPECT_EQ(game.battle.units[u].facing, c.want_facing) << int(c.facing);
    EXPECT_EQ(game.order_state.used, c.want == 2 ? 1 : 0) << int(c.facing);
  }
}

TEST(AiHostOrders, OrdersCostOnePointPerNewUnit) {
  Scene s;
  s.points = 2;
  const UnitIndex a = s.add(type::kFoot, Hex{8, 8}, 2, 0);
  const UnitIndex b = s.add(type::kFoot, Hex{6, 8}, 2, 0);
  Unit other = make_unit(type::kFoot, Hex{4, 8}, 2, 0);
  other.group = 7;  // another group costs one point all the same
  const UnitIndex c = s.add(other);
  Game game = s.build();
  AiBattleHost host(game);
  EXPECT_EQ(call(host, "rotate", {int(a), 3}), 2);
  EXPECT_EQ(call(host, "rotate", {int(a), 4}), 2);  // the unit under orders: free
  EXPECT_EQ(game.order_state.used, 1);
  EXPECT_EQ(call(host, "rotate", {int(c), 3}), 2);
  EXPECT_EQ(game.order_state, (OrderState{OrderPhase::UnitOrdered, c, 2, 2}));
  EXPECT_EQ(call(host, "rotate", {int(b), 3}), 0);  // no point left
  EXPECT_EQ(game.battle.units[b].facing, 2);
  EXPECT_EQ(call(host, "rotate", {int(c), 4}), 2);  // still the unit under orders
  EXPECT_EQ(game.battle.units[c].facing, 4);

  // Held in an enemy zone: the order is taken, the unit does not turn.
  Game held = s.build();
  held.leader_in_enemy_zone = true;
  AiBattleHost h2(held);
  EXPECT_EQ(call(h2, "rotate", {int(a), 4}), 2);
  EXPECT_EQ(held.battle.units[a].facing, 2);
  EXPECT_EQ(held.order_state.used, 1);
  // No active leader: nothing.
  Game idle = s.build();
  idle.order_state.phase = OrderPhase::NoLeader;
  AiBattleHost h3(idle);
  EXPECT_EQ(call(h3, "rotate", {int(a), 4}), 0);
}

TEST(AiHostOrders, TurnToAttackFacesTheFirstEnemyFound) {
  struct Case {
    std::optional<Hex> enemy;
    std::int32_t want;
    std::uint8_t want_facing;
  };
  const Case cases[] = {
      {Hex{3, 8}, 2, 3},  // one step clockwise
      {Hex{1, 7}, 2, 8},  // one step counter-clockwise
      {Hex{2, 9}, 2, 4},  // behind: two clockwise come before two counter-clockwise
      {Hex{1, 8}, 2, 7},  // two counter-clockwise
      {Hex{2, 7}, 0, 2},  // already in front
      {Hex{9, 2}, 0, 2},  // nobody near
      {std::nullopt, 0, 2},
  };
  for (const auto& c : cases) {
    Scene s;
    const UnitIndex t = s.add(type::kFoot, Hex{2, 8}, 2, 0);
    if (c.enemy) s.add(type::kFoot, *c.enemy, 2, 1);
    Game game = s.build();
    AiBattleHost host(game);
    const std::string what = c.enemy ? std::to_string(c.enemy->col * 100 + c.enemy->row) : "none";
    EXPECT_EQ(call(host, "turntoattack", {int(t)}), c.want) << what;
    EXPECT_EQ(game.battle.units[t].facing, c.want_facing) << what;
    EXPECT_EQ(game.order_state.used, c.want == 2 ? 1 : 0) << what;
  }
}

TEST(AiHostOrders, MoveTowardAHex) {
  Scene s;
  const UnitIndex m = s.add(type::kFoot, Hex{5, 9}, 2, 0);
  Game game = s.build();
  const Game before = game;
  AiBattleHost host(game);
  // Every hex it may reach lies no nearer the hex behind it.
  EXPECT_EQ(call(host, "movetoward", {511, int(m)}), 0);
  EXPECT_EQ(game, before);
  EXPECT_EQ(call(host, "moveto", {502, int(m)}), 2);
  EXPECT_LT(hex_distance(game.battle.units[m].hex(), Hex{5, 2}), 7);
  EXPECT_EQ(game.order_state, (OrderState{OrderPhase::UnitOrdered, m, 3, 1}));
  EXPECT_EQ(count_events<MoveEvent>(game), 1u);
}

TEST(AiHostOrders, TheLeaderMovesAloneOnce) {
  Scene s;
  Game game = s.build();
  AiBattleHost host(game);
  EXPECT_EQ(call(host, "moveto", {101, 0}), 0);  // its own hex
  EXPECT_EQ(game.order_state.used, 0);
  EXPECT_EQ(call(host, "moveto", {304, 0}), 2);
  EXPECT_EQ(game.battle.units[0].hex(), (Hex{3, 4}));
  EXPECT_TRUE(game.leader_moved);
  EXPECT_EQ(game.order_state.used, 1);
  EXPECT_EQ(call(host, "moveto", {101, 0}), 0);
  EXPECT_EQ(game.battle.units[0].hex(), (Hex{3, 4}));

  // Out of reach: the reachable hex nearest the target.
  Game far = s.build();
  AiBattleHost h2(far);
  EXPECT_EQ(call(h2, "movetoward", {1111, 0}), 2);
  const Hex at = far.battle.units[0].hex();
  EXPECT_LT(hex_distance(at, Hex{11, 11}), hex_distance(Hex{1, 1}, Hex{11, 11}));
}

TEST(AiHostOrders, RecoverAndRally) {
  Scene s;
  Unit shaken = make_unit(type::kFoot, Hex{7, 7}, 2, 0);
  shaken.group = 1;
  shaken.cohesion_hits = 3;
  const UnitIndex h = s.add(shaken);
  Unit routed = make_unit(type::kFoot, Hex{2, 3}, 2, 0);
  routed.group = 1;
  routed.status = UnitStatus::Routed;
  routed.cohesion_hits = 4;
  const UnitIndex r = s.add(routed);
  for (bool held : {true, false}) {
    Game game = s.build();
    game.leader_in_enemy_zone = held;
    const Game before = game;
    AiBattleHost host(game);
    if (held) {
      EXPECT_EQ(call(host, "recover", {int(h)}), 0);
      EXPECT_EQ(call(host, "attempttorally", {int(r)}), 0);
      EXPECT_EQ(game, before);
      continue;
    }
    EXPECT_EQ(call(host, "recover", {int(h)}), 1);
    EXPECT_EQ(game.battle.units[h].finished, 1);
    EXPECT_EQ(game.order_state.used, 1);
    const std::int32_t rallied = call(host, "attempttorally", {int(r)});
    EXPECT_EQ(rallied, game.battle.units[r].status == UnitStatus::InPlay ? 1 : 0);
    EXPECT_EQ(game.order_state.used, 2);
  }
}

TEST(AiHostOrders, GroupMoveAndGroupOrders) {
  // The first game's group-move roll is a short d100; charisma 3 moves the
  // whole way below 50 and fails from 70.
  struct Case {
    std::string name;
    std::vector<std::int32_t> args;
    testkit::DrawWish draw;
    std::int32_t want;
  };
  const Case cases[] = {
      {"groupmove", {404}, {false, 100, 10}, 1},  {"groupmove", {404}, {false, 100, 95}, 0},
      {"dogroupretreat", {}, {true, 100, 0}, 1},  {"dogroupretreat", {}, {true, 100, 99}, 0},
      {"dogroupberserk", {}, {true, 100, 99}, 0}, {"grouprestorecohesion", {}, {true, 100, 0}, 1},
  };
  for (const auto& c : cases) {
    Scene s;
    const UnitIndex a = s.add(type::kFoot, Hex{4, 8}, 2, 0);
    s.add(type::kFoot, Hex{6, 8}, 2, 0);
    Game game = s.build();
    game.rng = *testkit::rng_for_draws(std::span(&c.draw, 1));
    AiBattleHost host(game);
    EXPECT_EQ(call(host, c.name, c.args), c.want) << c.name << " " << c.draw.value;
    // Moved or not, the leader's orders are used up.
    EXPECT_EQ(game.order_state.used, game.order_state.points) << c.name;
    if (c.name == "groupmove" && c.want == 1) {
      EXPECT_LT(game.battle.units[a].row, 8);
    }
  }
  // A bad hex makes no roll.
  Scene s;
  s.add(type::kFoot, Hex{4, 8}, 2, 0);
  Game game = s.build();
  const Game before = game;
  AiBattleHost host(game);
  EXPECT_EQ(call(host, "groupmove", {-404}), 0);
  EXPECT_EQ(game, before);
  EXPECT_EQ(call(host, "finishleader"), 1);
  EXPECT_TRUE(host.finish);
}

// ---------------------------------------------------------------------------
// Target searches

TEST(AiHostSearches, AnyoneToCombatPrefersTheWeakest) {
  // The unit: heavy infantry at (5, 9) facing north with 6 points; the
  // enemies stand where it can reach a hex next to them.
  struct Enemy {
    std::size_t type;
    Hex hex;
    std::uint8_t facing;
    UnitStatus status = UnitStatus::InPlay;
    std::int32_t hits = 0;
  };
  struct Case {
    std::string what;
    std::vector<Enemy> enemies;
    std::int32_t movement;
    std::int32_t want;
  };
  const Case cases[] = {
      {"routed before shaken",
       {{type::kFoot, {5, 5}, 6, UnitStatus::InPlay, 3}, {type::kFoot, {7, 5}, 6, UnitStatus::Routed}},
       6,
       705},
      {"shaken before a weaker class",
       {{type::kSkirmisher, {5, 5}, 6}, {type::kFoot, {7, 5}, 6, UnitStatus::InPlay, 3}},
       6,
       705},
      {"a class it is superior to", {{type::kFoot, {5, 5}, 6}, {type::kSkirmisher, {7, 5}, 6}}, 6, 705},
      // Facing it: the flank and rear hexes it can reach, the nearest.
      {"flank of an equal", {{type::kFoot, {5, 5}, 6}}, 6, 606},
      // Without points only its own hex is in reach; the enemy in front
      // offers no flank, and the front clash is good enough.
      {"front of an equal", {{type::kFoot, {5, 8}, 6}}, 0, 508},
      {"nobody near", {{type::kFoot, {10, 1}, 6}}, 6, -1},
      {"eliminated", {{type::kFoot, {5, 8}, 6, UnitStatus::Eliminated}}, 0, -1},
  };
  for (const auto& c : cases) {
    Scene s;
    Unit unit = make_unit(type::kFoot, Hex{5, 9}, 2, 0);
    unit.group = 1;
    unit.movement_left = c.movement;
    const UnitIndex u = s.add(unit);
    for (const Enemy& e : c.enemies) {
      Unit x = make_unit(e.type, e.hex, e.facing, 1);
      x.status = e.status;
      x.cohesion_hits = e.hits;
      s.add(x);
    }
    Game game = s.build();
    const Game before = game;
    AiBattleHost host(game);
    EXPECT_EQ(call(host, "anyonetocombat", {int(u)}), c.want) << c.what;
    EXPECT_EQ(game, before) << c.what;
  }
}

TEST(AiHostSearches, AnyoneToCombatIgnoresUnitsOffTheMap) {
  Scene s;
  Unit unit = make_unit(type::kFoot, Hex{0, 5}, 2, 0);
  unit.group = 1;
  unit.movement_left = 0;
  const UnitIndex u = s.add(unit);
  // Gone over the west edge: it keeps a hex next to the unit's, off the map.
  Unit gone = make_unit(type::kFoot, Hex{-1, 5}, 3, 1);
  gone.status = UnitStatus::LeftMap;
  gone.cohesion_hits = 4;
  s.add(gone);
  Game game = s.build();
  AiBattleHost host(game);
  EXPECT_EQ(call(host, "anyonetocombat", {int(u)}), -1);
}

TEST(AiHostSearches, NearestEnemies) {
  Scene s;
  Unit archer = make_unit(type::kSkirmisher, Hex{4, 8}, 2, 0);
  archer.missile_type = 1;  // range 4
  archer.missiles = 1;
  const UnitIndex a = s.add(archer);
  s.add(type::kFoot, Hex{4, 9}, 2, 1);                    // nearest, but behind
  s.add(make_leader(type::kLeader, Hex{4, 7}, 2, 1, 2));  // a leader: never a target
  Unit routed = make_unit(type::kFoot, Hex{5, 7}, 2, 1);
  routed.status = UnitStatus::Routed;
  s.add(routed);                        // not fired at, but attacked
  s.add(type::kFoot, Hex{4, 5}, 2, 1);  // in the arc, 3 away
  s.add(type::kFoot, Hex{6, 6}, 2, 1);  // in the arc, 3 away too, later
  Game game = s.build();
  AiBattleHost host(game);
  EXPECT_EQ(call(host, "findclosestenemytofire", {int(a)}), 405);
  EXPECT_EQ(call(host, "findclosestenemytoattack", {int(a)}), 409);  // the smaller row on equal distance
  game.battle.units[a].missiles = 0;
  EXPECT_EQ(call(host, "findclosestenemytofire", {int(a)}), -1);
  game.battle.units[a].missiles = 1;
  game.battle.units[a].missile_type = 0;
  EXPECT_EQ(call(host, "findclosestenemytofire", {int(a)}), -1);
}

TEST(AiHostSearches, TheUnitThatMostNeedsTheLeader) {
  Scene s;
  Unit routed = make_unit(type::kFoot, Hex{9, 9}, 2, 0);
  routed.status = UnitStatus::Routed;
  s.add(routed);
  Unit hurt = make_unit(type::kFoot, Hex{3, 3}, 2, 0);
  hurt.cohesion_hits = 2;
  s.add(hurt);
  Unit worse = make_unit(type::kFoot, Hex{6, 6}, 2, 0);
  worse.cohesion_hits = 4;
  s.add(worse);
  Unit enemy = make_unit(type::kFoot, Hex{1, 2}, 2, 1);
  enemy.cohesion_hits = 4;
  s.add(enemy);
  Game game = s.build();
  AiBattleHost host(game);
  // Charisma 3: the routed unit is not its concern.
  EXPECT_EQ(call(host, "findhurtingunit"), 303);
  EXPECT_EQ(call(host, "findhurtingunit", {2}), 606);
  EXPECT_EQ(call(host, "findhurtingunit", {4}), -1);
  game.battle.units[0].charisma = 4;
  EXPECT_EQ(call(host, "findhurtingunit", {4}), 909);
}

}  // namespace
}  // namespace tolvaran
