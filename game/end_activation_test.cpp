#include "game/end_activation.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "game/activation.h"
#include "game/hex_grid.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::DrawWish;
using testkit::make_leader;
using testkit::make_unit;
using testkit::rng_for_draws;
using namespace testkit::later_type;  // light horse pursues from 8, heavy horse from 4

Unit routed_unit(std::size_t type, Hex hex, std::uint8_t army) {
  Unit u = make_unit(type, hex, army == 0 ? 4 : 8, army);
  u.status = UnitStatus::Routed;
  u.cohesion_hits = u.troop_quality;
  return u;
}

bool moved_in_events(const Game& g, UnitIndex unit) {
  return std::any_of(g.events.begin(), g.events.end(), [&](const GameEvent& e) {
    const auto* m = std::get_if<MoveEvent>(&e);
    return m && m->unit == unit;
  });
}

GameRng draws(std::initializer_list<DrawWish> wishes) {
  const auto rng = rng_for_draws(std::vector<DrawWish>(wishes));
  EXPECT_TRUE(rng);
  return rng.value_or(GameRng{1});
}

// The winner's advance into the vacated hex (4,4).
TEST(EndActivation, AdvanceAfterShock) {
  const Hex vacated{4, 4};
  struct Case {
    const char* what;
    std::vector<Unit> attackers;
    std::vector<Unit> others;
    std::optional<std::size_t> advancing;  // position in `attackers`
  } cases[] = {
      {"equal quality: the later one",
       {make_unit(kHeavyFoot, {4, 5}, 8, 0), make_unit(kLightFoot, {5, 5}, 8, 0)}, {}, 1},
      {"the better one", [] {
         Unit a = make_unit(kHeavyFoot, {4, 5}, 8, 0);
         a.troop_quality = 7;
         return std::vector<Unit>{a, make_unit(kLightFoot, {5, 5}, 8, 0)};
       }(), {}, 0},
      {"two-hex units never advance", [] {
         Unit p = make_unit(kPhalanx, {3, 5}, 8, 0);
         p.troop_quality = 9;
         return std::vector<Unit>{make_unit(kFoot, {4, 5}, 8, 0), p};
       }(), {}, 0},
      {"an attacker out of play does not advance", [] {
         Unit a = make_unit(kHeavyFoot, {4, 5}, 8, 0);
         a.troop_quality = 9;
         a.status = UnitStatus::Routed;
         return std::vector<Unit>{make_unit(kFoot, {5, 5}, 8, 0), a};
       }(), {}, 0},
      {"a routed unit on the hex", {make_unit(kFoot, {4, 5}, 8, 0)}, {routed_unit(kFoot, vacated, 1)}, std::nullopt},
      {"a reinforcement not yet arrived on the hex", {make_unit(kFoot, {4, 5}, 8, 0)}, [&] {
         Unit r = make_unit(kFoot, vacated, 8, 1);
         r.status = UnitStatus::NotArrived;
         return std::vector<Unit>{r};
       }(), std::nullopt},
      {"an eliminated unit on the hex", {make_unit(kFoot, {4, 5}, 8, 0)}, [&] {
         Unit r = make_unit(kFoot, vacated, 8, 1);
         r.status = UnitStatus::Eliminated;
         return std::vector<Unit>{r};
       }(), 0},
      {"an enemy in play next to it", {make_unit(kFoot, {4, 5}, 8, 0)}, {make_unit(kFoot, {4, 3}, 4, 1)}, std::nullopt},
      {"a routed enemy next to it", {make_unit(kFoot, {4, 5}, 8, 0)}, {routed_unit(kFoot, {4, 3}, 1)}, 0},
      {"a friend next to it", {make_unit(kFoot, {4, 5}, 8, 0)}, {make_unit(kFoot, {3, 4}, 8, 0)}, 0},
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10, GameKind::Vorsanth);
    PendingShock shock;
    for (const Unit& a : c.attackers) shock.attackers.push_back({b.add(a), false});
    for (const Unit& o : c.others) b.add(o);
    Game g = b.build();
    const Game before = g;
    game_advance_after_shock(g, shock, vacated);
    for (std::size_t k = 0; k < c.attackers.size(); ++k) {
      const Unit& a = g.battle.units[shock.attackers[k].unit];
      EXPECT_EQ(a.hex() == vacated, c.advancing == k) << c.what << ": attacker " << k;
    }
    if (!c.advancing) {
      EXPECT_EQ(g, before) << c.what;
    }
    EXPECT_TRUE(g.events.empty()) << c.what;
  }
}

// One cavalry attacker after a routed unit that fled from (4,5) to (4,2):
// below its threshold it only takes the vacated hex; from it on, it runs
// after the routed unit. Infantry adds 2 to the roll.
TEST(EndActivation, PursuitThresholds) {
  struct Case {
    std::size_t pursuer, routed;
    std::uint32_t d10;
    bool pursues;
  } cases[] = {
      {kLightHorse, kFoot, 5, false}, {kLightHorse, kFoot, 6, true},
      {kHeavyHorse, kLightHorse, 3, false}, {kHeavyHorse, kLightHorse, 4, true},
      {kLightHorse, kLightHorse, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pursuer << " after " << c.routed << " on " << c.d10);
    BattleBuilder b(10, 10, GameKind::Vorsanth);
    const UnitIndex p = b.add(make_unit(c.pursuer, {4, 7}, 8, 0));
    const UnitIndex r = b.add(routed_unit(c.routed, {4, 2}, 1));
    Game g = b.build();
    g.rng = draws({{false, 10, c.d10}});
    const RoutedPosition former{r, 4, 5};
    game_pursue_routed(g, PendingShock{{{p, false}}, {r}}, std::vector<RoutedPosition>{former}, Hex{4, 5});
    if (c.pursues) {
      EXPECT_TRUE(moved_in_events(g, p));
      EXPECT_NE(g.battle.units[p].hex(), (Hex{4, 5}));
    } else {
      EXPECT_FALSE(moved_in_events(g, p));
      EXPECT_EQ(g.battle.units[p].hex(), (Hex{4, 5}));
    }
  }
}

// Only the other army's routed units are pursued: an attacker routed in its
// own shock neither takes the pursuer nor counts as a routed unit without
// one (which would let the winner advance).
TEST(EndActivation, PursuitPassesOverTheAttackersOwnRoutedUnits) {
  BattleBuilder b(12, 12, GameKind::Vorsanth);
  const UnitIndex horse = b.add(make_unit(kLightHorse, {4, 8}, 8, 0));
  const UnitIndex own = b.add(routed_unit(kFoot, {8, 9}, 0));
  const UnitIndex enemy = b.add(routed_unit(kFoot, {4, 2}, 1));
  Game g = b.build();
  g.rng = draws({{false, 10, 0}});  // no pursuit: the pursuer takes the vacated hex
  const PendingShock shock{{{horse, false}, {own, false}}, {enemy}};
  const std::vector<RoutedPosition> routed{{own, 8, 7}, {enemy, 4, 5}};
  game_pursue_routed(g, shock, routed, Hex{4, 5});
  EXPECT_EQ(g.battle.units[horse].hex(), (Hex{4, 5}));

  // With only its own routed units the walk is empty and the winner advances.
  Game h = b.build();
  game_pursue_routed(h, shock, std::vector<RoutedPosition>{{own, 8, 7}}, Hex{4, 5});
  EXPECT_EQ(h.battle.units[horse].hex(), (Hex{4, 5}));
  EXPECT_EQ(h.rng, b.build().rng) << "nothing was pursued";
}

// The first routed unit takes the one cavalry attacker; the second finds
// none and lets the winner advance; a third ends the walk. A routed
// elephant is never pursued.
TEST(EndActivation, PursuitWalk) {
  BattleBuilder b(12, 12, GameKind::Vorsanth);
  const UnitIndex horse = b.add(make_unit(kLightHorse, {2, 8}, 8, 0));
  Unit foot = make_unit(kFoot, {6, 8}, 8, 0);
  foot.troop_quality = 9;
  const UnitIndex infantry = b.add(foot);
  const UnitIndex r1 = b.add(routed_unit(kFoot, {2, 2}, 1));
  const UnitIndex r2 = b.add(routed_unit(kFoot, {8, 2}, 1));
  const UnitIndex r3 = b.add(routed_unit(kFoot, {10, 2}, 1));
  Game g = b.build();
  g.rng = draws({{false, 10, 0}});
  const PendingShock shock{{{horse, false}, {infantry, false}}, {r1, r2, r3}};
  const std::vector<RoutedPosition> routed{{r1, 2, 5}, {r2, 6, 5}, {r3, 8, 5}};
  const GameRng after_one_draw = [&] {
    GameRng r = g.rng;
    rng_draw_short(r);
    return r;
  }();
  game_pursue_routed(g, shock, routed, Hex{6, 5});
  EXPECT_EQ(g.battle.units[horse].hex(), (Hex{2, 5}));
  EXPECT_EQ(g.battle.units[infantry].hex(), (Hex{6, 5}));
  EXPECT_EQ(g.rng, after_one_draw);

  BattleBuilder e(12, 12, GameKind::Vorsanth);
  const UnitIndex lone = e.add(make_unit(kLightHorse, {4, 8}, 8, 0));
  const UnitIndex elephant = e.add(routed_unit(kElephant, {4, 2}, 1));
  Game h = e.build();
  game_pursue_routed(h, PendingShock{{{lone, false}}, {elephant}}, std::vector<RoutedPosition>{{elephant, 4, 5}},
                     Hex{4, 5});
  EXPECT_EQ(h.rng, e.build().rng);
  EXPECT_EQ(h.battle.units[lone].hex(), (Hex{4, 5})) << "it advanced instead";
  EXPECT_FALSE(moved_in_events(h, lone));
}

// A pursuer that follows a routed horseman's flight to the map edge stops on
// the last hex of the map, never beyond it, and leaves in pursuit with the
// routed unit's retreat edge.
TEST(EndActivation, PursuerFollowingOffTheMapStopsAtTheEdge) {
  BattleBuilder b(10, 10, GameKind::Vorsanth);
  Unit horse = make_unit(kHeavyHorse, {4, 4}, 8, 0);
  horse.retreat_edge = 5;
  horse.group = 2;
  const UnitIndex p = b.add(horse);
  Unit fleeing = routed_unit(kLightHorse, {4, 2}, 1);
  fleeing.retreat_edge = 1;
  fleeing.movement_allowance = 8;
  const UnitIndex r = b.add(fleeing);
  Game g = b.build();
  // Pursue (9 >= 4), contact (0 <= quality 5), and no stop on the last roll.
  g.rng = draws({{false, 10, 9}, {false, 10, 0}, {false, 10, 5}});
  game_pursue_routed(g, PendingShock{{{p, false}}, {r}}, std::vector<RoutedPosition>{{r, 4, 5}}, Hex{4, 5});

  const Unit& after = g.battle.units[p];
  EXPECT_EQ(after.status, UnitStatus::Pursuing);
  EXPECT_EQ(after.hex(), (Hex{4, 0}));
  EXPECT_EQ(after.retreat_edge, 1);
  EXPECT_EQ(after.group, -1);
  for (const GameEvent& e : g.events) {
    if (const auto* m = std::get_if<MoveEvent>(&e); m && m->unit == p) {
      for (const Hex h : m->path) EXPECT_TRUE(hex_on_map(g.map, h)) << h.col << "," << h.row;
    }
  }
}

// The end of an activation fights the designated shocks in order with their
// events, then hands over to the next leader.
TEST(EndActivation, FightsPendingShocksWithEvents) {
  BattleBuilder b(10, 10, GameKind::Vorsanth);
  const UnitIndex attacker = b.add(make_unit(kHeavyFoot, {4, 5}, 8, 0));
  const UnitIndex defender = b.add(make_unit(kFoot, {4, 4}, 4, 1));
  b.add(make_leader(kLeader, {8, 8}, 2, 0, 3));
  Game g = b.seed(77).build();
  g.pending_shocks.push_back(PendingShock{{{attacker, false}}, {defender}});

  Game copy = g;
  const ShockOutcome expected = shock_resolve(copy.battle, g.pending_shocks[0].attackers,
                                              g.pending_shocks[0].defenders, &copy.map, copy.rng);

  const EndOfActivation end = game_end_activation(g, false);
  ASSERT_EQ(end.outcomes.size(), 1u);
  EXPECT_EQ(end.outcomes[0], expected);
  ASSERT_FALSE(g.events.empty());
  EXPECT_EQ(g.events[0], GameEvent(ShockEvent{{attacker}, {defender}}));
  std::size_t hits_events = 0;
  for (const GameEvent& e : g.events) {
    if (const auto* h = std::get_if<CohesionHitsEvent>(&e)) {
      ++hits_events;
      EXPECT_EQ(h->cause, HitCause::Shock);
      EXPECT_GT(h->hits, 0);
    }
  }
  EXPECT_EQ(hits_events, static_cast<std::size_t>(std::count_if(expected.hit_entries.begin(),
                                                                 expected.hit_entries.end(),
                                                                 [](const ShockHitEntry& e) { return e.hits > 0; })));
  EXPECT_TRUE(g.pending_shocks.empty());
}

// Momentum is rolled only for a leader that gave an order and made no
// group-move roll, and only when the caller wants it.
TEST(EndActivation, MomentumOnlyAfterOrders) {
  struct Case {
    std::uint16_t used;
    std::optional<GroupMoveRoll> roll;
    bool wanted;
    bool rolled;
  } cases[] = {
      {0, std::nullopt, true, false},
      {1, GroupMoveRoll::Full, true, false},
      {1, std::nullopt, false, false},
      {1, std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10, GameKind::Talvorian);
    const UnitIndex first = b.add(make_leader(4, {2, 2}, 2, 0, 9));
    b.add(make_leader(4, {7, 7}, 2, 1, 2));
    Game g = b.seed(12345).build();
    g.activation.active = 0;
    g.activation.finished[0] = 1;
    g.order_state = OrderState{OrderPhase::UnitOrdered, 0, 9, c.used};
    g.group_move_roll = c.roll;
    (void)first;

    Game expected = g;
    const auto next = activation_next(expected.activation, expected.battle, c.rolled, expected.rng);
    EXPECT_EQ(game_end_activation(g, c.wanted).next_leader, next);
    EXPECT_EQ(g.rng, expected.rng) << c.used << c.wanted;
    EXPECT_EQ(g.activation, expected.activation);
  }
}

// The first game's exit rule: units of nation 2 on the west edge between
// rows 5 and 20 leave and score their troop quality; a leader leaves only
// once 50 points are in, for 1000.
TEST(EndActivation, ExitRule) {
  BattleBuilder b(10, 25, GameKind::Talvorian);
  b.first_game_battle(2);
  auto exiting = [](std::size_t type, Hex hex, std::uint8_t nation) {
    Unit u = make_unit(type, hex, 7, 0);
    u.nation = nation;
    u.troop_quality = 6;
    return u;
  };
  Unit leader = make_leader(4, {0, 12}, 7, 0, 0);
  leader.nation = 2;
  const UnitIndex l = b.add(leader);
  const UnitIndex a = b.add(exiting(1, {0, 5}, 2));
  const UnitIndex c = b.add(exiting(1, {0, 20}, 2));
  const UnitIndex too_low = b.add(exiting(1, {0, 21}, 2));
  const UnitIndex inland = b.add(exiting(1, {1, 12}, 2));
  const UnitIndex other_nation = b.add(exiting(1, {0, 10}, 3));
  Game g = b.build();
  g.exit_points = 40;

  game_end_activation(g, false);
  EXPECT_EQ(g.exit_points, 52);
  EXPECT_EQ(g.battle.units[l].status, UnitStatus::InPlay);
  EXPECT_EQ(g.battle.units[a].status, UnitStatus::LeftMap);
  EXPECT_EQ(g.battle.units[c].status, UnitStatus::LeftMap);
  for (UnitIndex stays : {too_low, inland, other_nation}) EXPECT_EQ(g.battle.units[stays].status, UnitStatus::InPlay);

  game_end_activation(g, false);
  EXPECT_EQ(g.exit_points, 1052);
  EXPECT_EQ(g.battle.units[l].status, UnitStatus::LeftMap);
}

TEST(EndActivation, SmallQueries) {
  std::vector<Unit> units = {
      make_leader(4, {3, 3}, 2, 1, 2),        // next to (4,3)... distance 1
      make_leader(4, {4, 3}, 2, 0, 2),        // own army
      make_unit(1, {4, 2}, 2, 1),             // not a leader
      make_leader(4, {6, 6}, 2, 1, 2),        // too far
      make_leader(4, {4, 4}, 2, 1, 2),        // routed below
  };
  units[4].status = UnitStatus::Routed;
  EXPECT_EQ(enemy_leaders_near(units, 0, {4, 3}), (std::vector<UnitIndex>{0, 4}));
  units[4].status = UnitStatus::Eliminated;
  EXPECT_EQ(enemy_leaders_near(units, 0, {4, 3}), (std::vector<UnitIndex>{0}));

  const int dirs[] = {0, 3, 6};
  EXPECT_EQ(front_hexes_of({4, 4}, dirs), (std::vector<std::optional<Hex>>{Hex{4, 3}, Hex{4, 5}, std::nullopt}));

  const UnitIndex routed[] = {2, 0, 9};
  EXPECT_EQ(routed_positions(units, routed), (std::vector<RoutedPosition>{{2, 4, 2}, {0, 3, 3}}));
}

}  // namespace
}  // namespace tolvaran
