#include "game/unit_moves.h"

#include <gtest/gtest.h>

#include "game/unit_geometry.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/event_print.h"
#include "testkit/game/rules_field.h"
#include "testkit/game/scripted_battle.h"

namespace tolvaran {
namespace {

using namespace test::type;
using testkit::BattleBuilder;
using testkit::DrawWish;
using testkit::make_leader;
using testkit::make_unit;
using testkit::rng_before_long;
using testkit::rng_before_short;
using testkit::rng_for_draws;

// A mover at (4, 2) facing south on an open first-game map.
Game marching(std::size_t mover = kMediumFoot, GameKind kind = GameKind::Talvorian) {
  BattleBuilder b(12, 12, kind);
  b.add(make_unit(mover, {4, 2}, 6, 0));
  return b.build();
}

Unit archers(Hex hex, std::uint8_t facing, std::uint8_t army) {
  Unit u = make_unit(kArchers, hex, facing, army);
  u.missile_type = 1;
  u.missiles = 3;
  u.cohesion_hits = 3;  // too shaken to withdraw
  return u;
}

// A leader of the mover's army at (1, 1), index 1, the only one of the
// activation.
void add_leader(Game& g, bool active) {
  g.battle.units.push_back(make_leader(kLeader, {1, 1}, 2, 0, 2));
  g.activation = Activation{};
  g.activation.leaders = {1};
  g.activation.finished = {0};
  if (active) g.activation.active = 0;
}

TEST(MoveUnit, HeldRefusesEverythingWithoutADraw) {
  Game g = marching();
  add_leader(g, true);
  g.battle.rule_options.backward = true;
  g.leader_in_enemy_zone = true;
  const Game before = g;
  EXPECT_EQ(game_move_unit(g, 0, 4, 4), tl::unexpected(MoveBlock::Held));
  EXPECT_EQ(game_move_backward(g, 0, 4, 1), tl::unexpected(MoveBlock::Held));
  EXPECT_EQ(game_turn_unit(g, 0, true), MoveBlock::Held);
  EXPECT_FALSE(game_move_leader(g, 1, 2));
  EXPECT_EQ(g, before);
}

TEST(MoveUnit, MoverEventAndReactionFire) {
  struct Case {
    const char* what;
    std::uint32_t d10;  // 9 misses, 0 hits
    std::int32_t hits;
  };
  for (const Case& c : {Case{"miss", 9, 0}, Case{"hit", 0, 1}}) {
    Game g = marching();
    g.battle.units.push_back(archers({4, 5}, 2, 1));  // fires at (4, 4)
    g.rng = rng_before_short(c.d10);
    const MoveResult r = game_move_unit(g, 0, 4, 4);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(*r, (std::vector<ReactionFire>{{1, c.hits}})) << c.what;
    std::vector<GameEvent> want;
    if (c.hits > 0) want.push_back(CohesionHitsEvent{0, {4, 4}, 1, 1, 6, HitCause::Missile});
    want.push_back(MoveEvent{{{4, 2}, {4, 3}, {4, 4}}, 0, false});
    EXPECT_EQ(g.events, want) << c.what;
  }
}

TEST(MoveUnit, StoppedEarlyOrNeverLeaving) {
  // Routed by reaction fire on the first hex: the event ends there.
  Game g = marching();
  g.battle.units[0].troop_quality = 1;
  g.battle.units.push_back(archers({5, 3}, 8, 1));
  auto cell = map_side_cell(g.map, 5, 3, 5);  // fires across a side nothing crosses
  const std::uint16_t closed[] = {20};
  ASSERT_TRUE(map_set_features(g.map, *cell, closed));
  g.rng = rng_before_short(0);
  ASSERT_TRUE(game_move_unit(g, 0, 4, 5));
  EXPECT_EQ(g.events.back(), GameEvent(MoveEvent{{{4, 2}, {4, 3}}, 0, false}));

  // Routed by its moved-marker hit: only its start hex.
  Game h = marching();
  h.battle.units[0].moved_marker = 1;
  h.battle.units[0].troop_quality = 1;
  ASSERT_TRUE(game_move_unit(h, 0, 4, 5));
  EXPECT_EQ(h.events, std::vector<GameEvent>{(MoveEvent{{{4, 2}}, 0, false})});
}

TEST(MoveUnit, WithdrawnUnitLeavesEveryShock) {
  Game g = marching(kFoot);
  const UnitIndex s = 1;
  g.battle.units.push_back(make_unit(kSkirmisher, {4, 4}, 6, 1));
  g.battle.units.push_back(make_unit(kMediumFoot, {8, 8}, 2, 0));  // 2
  g.battle.units.push_back(make_unit(kMediumFoot, {9, 9}, 2, 1));  // 3
  g.pending_shocks = {
      PendingShock{{{2, false}}, {s, 3}},           // loses a defender
      PendingShock{{{s, true}}, {2}},               // loses its only attacker
      PendingShock{{{2, false}, {s, false}}, {s}},  // loses its only defender
  };
  const DrawWish wishes[] = {{false, 10, 0}, {false, 10, 0}};
  g.rng = *rng_for_draws(wishes);
  ASSERT_TRUE(game_move_unit(g, 0, 4, 3));
  EXPECT_EQ(g.pending_shocks, (std::vector<PendingShock>{PendingShock{{{2, false}}, {3}}}));
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.events[0], GameEvent(MoveEvent{{{4, 4}, g.battle.units[s].hex()}, s, false}));
}

TEST(MoveUnit, EveryFleeingLeaderIsShownCapturedOnesFall) {
  struct Case {
    std::uint32_t capture;   // long d100: below 60 captures
    std::uint32_t severity;  // short d100: below 50 wounds
    bool captured;
    bool wounded;
  };
  const Case cases[] = {{60, 0, false, false}, {59, 49, true, true}, {0, 50, true, false}};
  for (const Case& c : cases) {
    Game g = marching(kFoot);
    Unit l = make_leader(kLeader, {4, 4}, 2, 1, 3);
    g.battle.units.push_back(l);
    g.activation = Activation{};
    g.activation.leaders = {1};
    g.activation.finished = {0};
    std::vector<DrawWish> wishes = {{true, 100, c.capture}};
    if (c.captured) wishes.push_back({false, 100, c.severity});
    g.rng = *rng_for_draws(wishes);
    ASSERT_TRUE(game_move_unit(g, 0, 4, 3));
    const Unit& after = g.battle.units[1];
    ASSERT_FALSE(g.events.empty());
    EXPECT_EQ(g.events[0], GameEvent(MoveEvent{{{4, 4}, after.hex()}, 1, false}));
    EXPECT_EQ(g.activation.finished[0], c.captured ? 1 : 0);
    EXPECT_EQ(after.wounded, c.captured && c.wounded ? 1 : 0);
    EXPECT_EQ(g.losses.size(), c.captured && !c.wounded ? 1u : 0u);
    EXPECT_EQ(std::get<MoveEvent>(g.events.back()).unit, 0u);
  }
}

TEST(MoveBackward, PointsAndRefusals) {
  Game g = marching(kMediumFoot, GameKind::Vorsanth);
  g.battle.units[0].unit_type = 88;  // a second-game foot unit
  g.battle.units[0].movement_left = 5;
  const auto hexes = game_backward_hexes(g, 0);
  ASSERT_FALSE(hexes.empty());
  EXPECT_EQ(game_move_backward(g, 0, 4, 4), tl::unexpected(MoveBlock::Unreachable));  // forward
  EXPECT_EQ(g.battle.units[0].movement_left, 5);

  Game ok = g;
  ASSERT_TRUE(game_move_backward(ok, 0, 4, 1));
  EXPECT_EQ(ok.battle.units[0].hex(), (Hex{4, 1}));
  EXPECT_EQ(ok.battle.units[0].facing, 6);
  EXPECT_EQ(ok.battle.units[0].movement_left, 1);

  // Not in the first game without the rule; never for a unit without points.
  Game first = marching();
  EXPECT_TRUE(game_backward_hexes(first, 0).empty());
  first.battle.rule_options.backward = true;
  EXPECT_FALSE(game_backward_hexes(first, 0).empty());
  first.battle.units[0].movement_left = 0;
  EXPECT_TRUE(game_backward_hexes(first, 0).empty());
}

TEST(MoveBackward, TwoHexUnitEndsOnTheHexesItWasCheckedFor) {
  BattleBuilder b(12, 12);
  b.add(make_unit(kPhalanx, {4, 4}, 2, 0));
  Game g = b.build();
  g.battle.rule_options.backward = true;
  const auto start = unit_hexes(g.battle, 0);
  const auto hexes = game_backward_hexes(g, 0);
  ASSERT_FALSE(hexes.empty());
  // Each listed primary hex and the neighbour it pairs with; try them all.
  bool moved = false;
  for (const Hex h : hexes) {
    Game t = g;
    if (!game_move_backward(t, 0, h.col, h.row)) continue;
    moved = true;
    const auto now = unit_hexes(t.battle, 0);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(t.battle.units[0].facing, 2);
    // The move ends on the hexes the search checked: the destination and
    // the hex the turned phalanx covered beside it.
    EXPECT_TRUE(std::find(now.begin(), now.end(), h) != now.end());
    // Put a unit on the hex a naive restore would have taken as the
    // second hex: the move must not have covered it.
    const auto naive = hex_neighbour_for_facing(h.col, h.row, 2);
    ASSERT_TRUE(naive);
    EXPECT_TRUE(std::find(now.begin(), now.end(), *naive) == now.end()) << h.col << "," << h.row;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(unit_hexes(g.battle, 0), start);
}

TEST(FirstContact, MetaurusLigurians) {
  const auto game = [](bool near) {
    BattleBuilder b(20, 20, GameKind::Vorsanth);
    Unit u = make_unit(88, {2, 2}, 4, 0);
    u.name = "Ligurian Liguria";
    u.troop_quality = 4;
    b.add(u);
    Unit far = make_unit(88, {near ? 8 : 10, 2}, 8, 1);
    far.nation = 6;
    b.add(far);
    Game g = b.build();
    g.second_game_battle = 0;
    return g;
  };
  Game alone = game(false);
  const Game before = alone;
  EXPECT_EQ(game_move_unit(alone, 0, 3, 3), tl::unexpected(MoveBlock::Unreachable));
  EXPECT_EQ(alone, before);

  Game pass = game(true);
  pass.rng = rng_before_short(4);
  EXPECT_EQ(game_first_contact_check(pass, 0), std::nullopt);
  EXPECT_EQ(pass.contact_cleared, std::vector<UnitIndex>{0});
  const GameRng after = pass.rng;
  EXPECT_EQ(game_first_contact_check(pass, 0), std::nullopt);
  EXPECT_EQ(pass.rng, after);

  Game fail = game(true);
  fail.rng = rng_before_short(5);
  EXPECT_EQ(game_move_unit(fail, 0, 3, 3), tl::unexpected(MoveBlock::Routed));
  EXPECT_NE(fail.battle.units[0].status, UnitStatus::InPlay);
  EXPECT_TRUE(std::holds_alternative<RoutingEvent>(fail.events.front()));

  // Other battles and other names are not checked.
  Game other = game(false);
  other.second_game_battle = 1;
  EXPECT_EQ(game_first_contact_check(other, 0), std::nullopt);
}

TEST(LeaderMove, OncePerActivation) {
  Game g = marching();
  add_leader(g, false);
  EXPECT_TRUE(game_leader_reach(g).empty());  // no active leader
  EXPECT_FALSE(game_move_leader(g, 1, 2));
  g.activation.active = 0;
  const auto reach = game_leader_reach(g);
  ASSERT_FALSE(reach.empty());
  EXPECT_EQ(reach.back(), (Hex{1, 1}));
  EXPECT_FALSE(game_move_leader(g, 1, 1));    // its own hex
  EXPECT_FALSE(game_move_leader(g, 11, 11));  // out of reach
  EXPECT_TRUE(game_move_leader(g, 1, 2));
  EXPECT_EQ(g.events, std::vector<GameEvent>{(MoveEvent{{{1, 1}, {1, 2}}, 1, false})});
  EXPECT_EQ(g.battle.units[1].movement_left, 6);
  EXPECT_TRUE(game_leader_reach(g).empty());
  EXPECT_FALSE(game_move_leader(g, 1, 3));
}

// A move given the search its highlight was made from moves exactly as one
// that makes its own: the same result and the same game after, for near,
// middle and far destinations and one out of reach.
TEST(MoveUnit, AGivenSearchMovesAsTheUnitsOwnSearch) {
  for (const GameKind kind : {GameKind::Talvorian, GameKind::Vorsanth}) {
    const Game start = testkit::scripted_armies(24, 20, kind);
    int moves = 0;
    for (UnitIndex u = 0; u < start.battle.units.size(); ++u) {
      const Unit& unit = start.battle.units[u];
      if (unit.is_leader || unit.status != UnitStatus::InPlay) continue;
      const MovementSearch search = movement_search_penalised(start.battle, start.map, u, unit.movement_left);
      std::vector<Hex> targets{Hex{0, 0}};
      if (!search.reached.empty()) {
        targets.push_back(search.reached.begin()->first);
        const auto middle = static_cast<std::ptrdiff_t>(search.reached.size() / 2);
        targets.push_back(std::next(search.reached.begin(), middle)->first);
        targets.push_back(search.reached.rbegin()->first);
      }
      for (const Hex t : targets) {
        Game own = start, given = start;
        const MoveResult a = game_move_unit(own, u, t.col, t.row);
        const MoveResult b = game_move_unit(given, u, t.col, t.row, search);
        ASSERT_EQ(a, b) << "unit " << u << " to " << t.col << "," << t.row;
        ASSERT_TRUE(own == given) << "unit " << u << " to " << t.col << "," << t.row;
        moves += a.has_value() ? 1 : 0;
      }
    }
    EXPECT_GT(moves, 20);
  }
}

}  // namespace
}  // namespace tolvaran
