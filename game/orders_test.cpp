/*
 * Checks the single-unit orders of game/orders.h against small hand-built battles. Each test
 * builds a fresh Game with BattleBuilder or the March helper, often fixes the next dice with the
 * testkit rng helpers, calls one order function, and compares the unit's points, facing, hexes,
 * hits, status and the returned report or MoveBlock. Table-driven tests loop over Case arrays and
 * tag each failure with the case's text or values. Where a call must change nothing, the tests
 * compare the whole Game, or the rng, with a copy taken before the call.
 */
#include "game/orders.h"

#include <gtest/gtest.h>

#include "formats/unit_types.h"
#include "game/movement.h"
#include "game/unit_geometry.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/event_print.h"
#include "testkit/game/rules_field.h"
#include "testkit/map_builder.h"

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

// Archer unit with missile type 1 and 3 missiles; the reaction fire tests expect one volley to
// leave 2, hit or miss.
Unit archers(Hex hex, std::uint8_t facing, std::uint8_t army) {
  Unit u = make_unit(kArchers, hex, facing, army);
  u.missile_type = 1;
  u.missiles = 3;
  return u;
}

// Each case starts from a freshly built battle, so charges from one case never carry into the
// next.
TEST(OrderState, CommandPoints) {
  struct Case {
    const char* what;
    OrderPhase phase;
    UnitIndex under_orders;
    UnitIndex ordered;
    bool staff_leaders;
    std::uint16_t used;
    std::uint16_t want;
  };
  // Leader 0 of group 1; unit 1 of group 1, unit 2 of group 2; with staff
  // leaders the test moves unit 1 to group 3 so the leader has no troops.
  const Case cases[] = {
      {"own group", OrderPhase::LeaderActive, 0, 1, false, 0, 1},
      {"other group", OrderPhase::LeaderActive, 0, 2, false, 0, 2},
      {"the unit under orders again", OrderPhase::UnitOrdered, 2, 2, false, 2, 2},
      {"another unit after one", OrderPhase::UnitOrdered, 2, 1, false, 2, 3},
      {"other group with the last point", OrderPhase::LeaderActive, 0, 2, false, 3, 4},
      {"staff leader without troops", OrderPhase::LeaderActive, 0, 2, true, 0, 1},
  };
  for (const Case& c : cases) {
    BattleBuilder b(8, 8);
    Unit l = make_leader(kLeader, {1, 1}, 2, 0, 4);
    l.group = 1;
    b.add(l);
    Unit u1 = make_unit(kFoot, {2, 2}, 2, 0);
    u1.group = c.staff_leaders ? 3 : 1;
    b.add(u1);
    Unit u2 = make_unit(kFoot, {3, 3}, 2, 0);
    u2.group = 2;
    b.add(u2);
    Game g = b.build();
    g.battle.rule_options.staff_leaders = c.staff_leaders;
    // The third field, 4, is the cap on `used`: in the "last point" case, used 3 plus the cost of
    // 2 for another group would give 5, but the expected value stays 4.
    g.order_state = OrderState{c.phase, c.under_orders, 4, c.used};
    order_state_begin_unit(g.order_state, g.battle, 0, c.ordered);
    // Worked case: "another unit after one" starts at 2 used and orders unit 1 of the leader's own
    // group for 1 more, giving 3; re-ordering the unit already under orders adds nothing.
    EXPECT_EQ(g.order_state, (OrderState{OrderPhase::UnitOrdered, c.ordered, 4, c.want})) << c.what;
  }
}

TEST(AboutFace, CostsThreeAndSwapsATwoHexUnitsHexes) {
  BattleBuilder b(8, 8);
  b.add(make_unit(kPhalanx, {4, 4}, 2, 0));
  b.add(make_unit(kFoot, {1, 1}, 2, 0));
  Game g = b.build();
  Unit& p = g.battle.units[0];
  const auto before = unit_hexes(p);
  // The phalanx faces 2 and ends facing 6, spends 3 points, and keeps `turned` at 0, so an about
  // face does not count as a turn.
  EXPECT_EQ(unit_about_face(g.battle, 0), std::nullopt);
  EXPECT_EQ(p.facing, 6);
  EXPECT_EQ(p.movement_left, 3);
  EXPECT_EQ(p.turned, 0);
  // A two-hex unit keeps its two hexes but swaps them: the old second hex becomes the primary hex.
  EXPECT_EQ(unit_hexes(p), (std::vector<Hex>{before[1], before[0]}));

  Unit& f = g.battle.units[1];
  f.movement_left = 2;
  // 2 points are below the cost of 3, so the unit is refused before anything changes.
  EXPECT_EQ(unit_about_face(g.battle, 1), MoveBlock::NoMovementPoints);
  f.movement_left = 6;
  f.status = UnitStatus::Routed;
  EXPECT_EQ(unit_about_face(g.battle, 1), MoveBlock::Routed);
  f.status = UnitStatus::InPlay;
  f.moved_marker = 1;
  f.troop_quality = 1;
  // Quality 1 under a moved marker: the marker's one hit reaches the quality and routs the unit,
  // so the about face is refused as Routed. Facing stays 2, but the hit stays taken.
  EXPECT_EQ(unit_about_face(g.battle, 1), MoveBlock::Routed);
  EXPECT_EQ(f.facing, 2);
  EXPECT_EQ(f.cohesion_hits, 1);
}

TEST(UnitTurn, CostsAndHits) {
  struct Case {
    const char* what;
    std::size_t type;
    GameKind kind;
    bool manual_turning;
    std::uint8_t turned;
    std::int32_t movement_left;
    std::optional<MoveBlock> want;
    std::int32_t left_after;
    std::int32_t hits_after;
  };
  // Every case turns clockwise from facing 2. The skirmisher's second turn (turned 1) costs
  // nothing even with 0 points. The chariot pays 1 point, or 2 under manual turning, and takes 2
  // hits either way. The cataphract and the heavy cavalry keep both their points.
  const Case cases[] = {
      {"foot", kFoot, GameKind::Talvorian, false, 0, 1, std::nullopt, 0, 0},
      {"foot without points", kFoot, GameKind::Talvorian, false, 0, 0, MoveBlock::NoMovementPoints, 0, 0},
      {"skirmisher's first turn", kSkirmisher, GameKind::Talvorian, false, 0, 0, MoveBlock::NoMovementPoints,
       0, 0},
      {"skirmisher's second turn is free", kSkirmisher, GameKind::Talvorian, false, 1, 0, std::nullopt, 0, 0},
      {"chariot", kChariot, GameKind::Talvorian, false, 0, 3, std::nullopt, 2, 2},
      {"chariot, manual turning", kChariot, GameKind::Talvorian, true, 0, 3, std::nullopt, 1, 2},
      {"elephant, manual turning, 1 point", kElephant, GameKind::Talvorian, true, 0, 1,
       MoveBlock::NoMovementPoints, 1, 0},
      {"first-game cataphract", kCataphract, GameKind::Talvorian, false, 0, 2, std::nullopt, 0, 0},
      {"third-game heavy cavalry", *unit_type_find(GameKind::Ilvret, "Pontine Heavy Cavalry"),
       GameKind::Ilvret, false, 0, 2, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    BattleBuilder b(8, 8, c.kind);
    Unit u = make_unit(c.type, {3, 3}, 2, 0);
    u.turned = c.turned;
    u.movement_left = c.movement_left;
    b.add(u);
    Game g = b.build();
    g.battle.rule_options.manual_turning = c.manual_turning;
    // A refused turn must leave facing 2 and `turned` unchanged; a turn that goes through gives
    // facing 3 and sets `turned` to 1.
    EXPECT_EQ(unit_turn(g.battle, g.map, 0, kTurnClockwise), c.want) << c.what;
    const Unit& after = g.battle.units[0];
    EXPECT_EQ(after.movement_left, c.left_after) << c.what;
    EXPECT_EQ(after.cohesion_hits, c.hits_after) << c.what;
    EXPECT_EQ(after.facing, c.want ? 2 : 3) << c.what;
    EXPECT_EQ(after.turned, c.want ? c.turned : 1) << c.what;
  }
}

TEST(UnitTurn, ChariotRoutsAtItsQuality) {
  BattleBuilder b(8, 8);
  Unit u = make_unit(kChariot, {3, 3}, 2, 0);
  u.troop_quality = 2;
  b.add(u);
  Game g = b.build();
  // The chariot's 2 turn hits equal its quality of 2, so it routs. The turn itself still completes
  // (no refusal, facing 2 becomes 8), so the rout follows the turn rather than blocking it.
  EXPECT_EQ(unit_turn(g.battle, g.map, 0, kTurnCounterClockwise), std::nullopt);
  EXPECT_EQ(g.battle.units[0].status, UnitStatus::Routed);
  EXPECT_EQ(g.battle.units[0].facing, 8);
}

TEST(UnitTurn, PhalanxPivots) {
  BattleBuilder b(8, 8);
  b.add(make_unit(kPhalanx, {4, 4}, 2, 0));
  const Game start = b.build();
  const Hex primary{4, 4};
  const Hex second = *unit_second_hex(start.battle.units[0]);

  Game cw = start;
  // A clockwise turn pivots on the second hex: that hex stays, and the new primary hex is a
  // different hex next to it.
  EXPECT_EQ(unit_turn(cw.battle, cw.map, 0, kTurnClockwise), std::nullopt);
  EXPECT_EQ(cw.battle.units[0].facing, 3);
  EXPECT_EQ(unit_second_hex(cw.battle.units[0]), second);
  EXPECT_NE(cw.battle.units[0].hex(), primary);
  EXPECT_EQ(hex_distance(cw.battle.units[0].hex(), second), 1);

  Game ccw = start;
  // A counter-clockwise turn pivots on the primary hex, so only the facing changes (2 to 8).
  EXPECT_EQ(unit_turn(ccw.battle, ccw.map, 0, kTurnCounterClockwise), std::nullopt);
  EXPECT_EQ(ccw.battle.units[0].hex(), primary);
  EXPECT_EQ(ccw.battle.units[0].facing, 8);

  // Both pivots sweep into the hex north-east of the primary hex; a leader of
  // the phalanx's own side there blocks them, a unit that is gone does not.
  for (const UnitStatus status : {UnitStatus::InPlay, UnitStatus::NotArrived, UnitStatus::Eliminated}) {
    for (const int direction : {kTurnClockwise, kTurnCounterClockwise}) {
      Game g = start;
      // The blocker is a leader of the phalanx's own army, placed on side 1 of the primary hex. A
      // NotArrived unit blocks as well as an InPlay one; only an Eliminated unit does not.
      Unit leader = make_leader(kLeader, *hex_neighbour(primary, 1), 2, 0, 2);
      leader.status = status;
      g.battle.units.push_back(leader);
      // The moved marker adds one hit before the blocking check, so the expectation on hits shows
      // that a Blocked pivot keeps that hit.
      g.battle.units[0].moved_marker = 1;
      const bool blocked = status != UnitStatus::Eliminated;
      EXPECT_EQ(unit_turn(g.battle, g.map, 0, direction),
                blocked ? std::optional(MoveBlock::Blocked) : std::nullopt);
      EXPECT_EQ(g.battle.units[0].facing, blocked ? 2 : direction == kTurnClockwise ? 3 : 8);
      EXPECT_EQ(g.battle.units[0].cohesion_hits, 1);  // the marker hit stays
    }
  }

  // Off the map.
  BattleBuilder edge(8, 8);
  // At (7, 4) facing 8 on an 8 by 8 map, the clockwise pivot would leave the map, so it is
  // Blocked.
  edge.add(make_unit(kPhalanx, {7, 4}, 8, 0));
  Game e = edge.build();
  EXPECT_EQ(unit_turn(e.battle, e.map, 0, kTurnClockwise), MoveBlock::Blocked);
}

// A mover at (4, 2) facing south; it moves down its column.
struct March {
  Game g;
  UnitIndex mover = 0;
};

// Builds a 12 by 12 map with only the mover, of army 0, as unit 0; tests add enemies with
// push_back after this.
March march(std::size_t mover_type = kMediumFoot) {
  BattleBuilder b(12, 12);
  b.add(make_unit(mover_type, {4, 2}, 6, 0));
  return {b.build()};
}

TEST(OrderStep, MovesAlongThePath) {
  March m = march();
  const auto report = order_step(m.g.battle, m.g.map, 0, {4, 5}, m.g.rng);
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, OrderStepReport{});
  EXPECT_EQ(m.g.battle.units[0].hex(), (Hex{4, 5}));
  // Three hexes leave 3 points, which matches 6 at the start and 1 per open hex; the
  // routed-by-fire test relies on the same count.
  EXPECT_EQ(m.g.battle.units[0].movement_left, 3);

  const Game before = m.g;
  // (4, 1) lies behind the mover and is refused as Unreachable. Each refusal below must leave the
  // game, rng included, equal to `before`.
  EXPECT_EQ(order_step(m.g.battle, m.g.map, 0, {4, 1}, m.g.rng), tl::unexpected(MoveBlock::Unreachable));
  m.g.battle.units[0].status = UnitStatus::Routed;
  EXPECT_EQ(order_step(m.g.battle, m.g.map, 0, {4, 6}, m.g.rng), tl::unexpected(MoveBlock::Routed));
  m.g.battle.units[0].status = UnitStatus::Eliminated;
  // An eliminated unit is off the map, so it is Unreachable rather than Routed.
  EXPECT_EQ(order_step(m.g.battle, m.g.map, 0, {4, 6}, m.g.rng), tl::unexpected(MoveBlock::Unreachable));
  m.g.battle.units[0].status = UnitStatus::InPlay;
  EXPECT_EQ(m.g, before);
}

TEST(OrderStep, MovedMarkerRoutStaysInPlace) {
  March m = march();
  m.g.battle.units[0].moved_marker = 1;
  m.g.battle.units[0].troop_quality = 1;
  // A rout caused by the moved marker is still a success: the report is empty and the unit stays
  // on (4, 2), routed.
  const auto report = order_step(m.g.battle, m.g.map, 0, {4, 4}, m.g.rng);
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, OrderStepReport{});
  EXPECT_EQ(m.g.battle.units[0].hex(), (Hex{4, 2}));
  EXPECT_EQ(m.g.battle.units[0].status, UnitStatus::Routed);
}

TEST(OrderStep, ReactionFireByTargetClass) {
  struct Case {
    const char* what;
    std::size_t mover;
    std::uint32_t d10;
    std::int32_t hits;
  };
  // The rolls show the hit threshold: medium foot is hit on d10 up to 5, heavy foot (+1) up to 4,
  // cataphract (+2) up to 3. For example, heavy foot rolling 5 gives 5+1=6, above 5, a miss. An
  // elephant hit takes 2 hits.
  const Case cases[] = {
      {"medium foot", kMediumFoot, 5, 1},
      {"medium foot, miss", kMediumFoot, 6, 0},
      {"heavy foot: +1", kFoot, 4, 1},
      {"heavy foot: +1, miss", kFoot, 5, 0},
      {"elephant takes 2", kElephant, 5, 2},
      {"cataphract: +2", kCataphract, 3, 1},
      {"cataphract: +2, miss", kCataphract, 4, 0},
  };
  for (const Case& c : cases) {
    March m = march(c.mover);
    // Archers below the target hex facing it, too shaken to withdraw.
    Unit a = archers({4, 4}, 2, 1);
    // Three hits keep the archers from withdrawing before the mover, so the only thing they do is
    // fire.
    a.cohesion_hits = 3;
    m.g.battle.units.push_back(a);
    // The mover's first step to (4, 3) draws this d10 for the archers' volley.
    m.g.rng = rng_before_short(c.d10);
    const auto report = order_step(m.g.battle, m.g.map, 0, {4, 3}, m.g.rng);
    ASSERT_TRUE(report) << c.what;
    EXPECT_EQ(report->reaction_fire, (std::vector<ReactionFire>{{1, c.hits}})) << c.what;
    EXPECT_EQ(m.g.battle.units[0].cohesion_hits, c.hits) << c.what;
    EXPECT_EQ(m.g.battle.units[1].missiles, 2) << c.what;
  }
}

TEST(OrderStep, RoutedByReactionFireStopsThere) {
  March m = march();
  m.g.battle.units[0].troop_quality = 1;
  // Archers beside the first hex of the path, facing it across a side that
  // nothing crosses: they fire at it but hold no zone over it.
  m.g.battle.units.push_back(archers({5, 3}, 8, 1));
  // Feature 20 on side 5 of the archers' hex blocks that side. The assert checks that the archers
  // do not fire at the mover's start hex (4, 2), so the volley comes only after the first step.
  testkit::add_features(m.g.map, map_side_cell(m.g.map, 5, 3, 5), {20});
  ASSERT_FALSE(reaction_fire_check(m.g.battle, m.g.map, 0, 1));
  m.g.rng = rng_before_short(0);
  const auto report = order_step(m.g.battle, m.g.map, 0, {4, 5}, m.g.rng);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->reaction_fire, (std::vector<ReactionFire>{{1, 1}}));
  EXPECT_EQ(m.g.battle.units[0].hex(), (Hex{4, 3}));
  EXPECT_EQ(m.g.battle.units[0].status, UnitStatus::Routed);
  // Roll 0 hits; one hit reaches quality 1, so the unit routs on (4, 3) with 5 points left, one
  // hex spent, and goes no further toward (4, 5).
  EXPECT_EQ(m.g.battle.units[0].movement_left, 5);
}

TEST(OrderStep, SkirmisherWithdrawsBeforeFootNotHorse) {
  for (const std::size_t mover : {kFoot, kCavalry}) {
    March m = march(mover);
    // The skirmisher faces 6, the same way as the mover, so the mover comes at its rear.
    m.g.battle.units.push_back(make_unit(kSkirmisher, {4, 4}, 6, 1));
    // Withdrawal roll 5 (up to the troop quality), then 9 for the extra hit.
    const DrawWish wishes[] = {{false, 10, 5}, {false, 10, 9}};
    m.g.rng = *rng_for_draws(wishes);
    const GameRng start = m.g.rng;
    const auto report = order_step(m.g.battle, m.g.map, 0, {4, 3}, m.g.rng);
    ASSERT_TRUE(report);
    const Unit& s = m.g.battle.units[1];
    if (mover == kCavalry) {
      EXPECT_TRUE(report->withdrawn.empty());
      EXPECT_EQ(s.hex(), (Hex{4, 4}));
      // Against cavalry nothing is drawn: the rng equals its copy taken before the step.
      EXPECT_EQ(m.g.rng, start);
      continue;
    }
    EXPECT_EQ(report->withdrawn, std::vector<UnitIndex>{1});
    // The withdrawal must end at least 2 hexes from the mover's final hex.
    EXPECT_GE(hex_distance(s.hex(), m.g.battle.units[0].hex()), 2);
    // The mover came at its rear: 1 hit, and 1 for the roll above its quality.
    EXPECT_EQ(s.cohesion_hits, 2);
  }
}

TEST(OrderStep, LoneLeaderFleesStackedLeaderStays) {
  for (const bool stacked : {false, true}) {
    for (const std::uint32_t roll : {59u, 60u}) {
      March m = march(kFoot);
      m.g.battle.units.push_back(make_leader(kLeader, {4, 4}, 2, 1, 2));
      if (stacked) m.g.battle.units.push_back(make_unit(kMediumFoot, {4, 4}, 6, 1));
      // The next long draw decides the capture roll; below 60 succeeds, as the case for 59
      // expects.
      m.g.rng = rng_before_long(roll);
      const GameRng start = m.g.rng;
      const auto report = order_step(m.g.battle, m.g.map, 0, {4, 3}, m.g.rng);
      ASSERT_TRUE(report);
      const Unit& l = m.g.battle.units[1];
      if (stacked) {
        EXPECT_EQ(l.hex(), (Hex{4, 4}));
        EXPECT_TRUE(report->fled.empty());
        EXPECT_TRUE(report->overrun.empty());
        // A leader stacked with a friendly unit is no lone leader: it does not flee, and no dice
        // are drawn.
        EXPECT_EQ(m.g.rng, start);
        continue;
      }
      // A fleeing leader always ends more than one hex from (4, 3), whether or not it is captured.
      EXPECT_GT(hex_distance(l.hex(), Hex{4, 3}), 1);
      EXPECT_EQ(report->fled, std::vector<UnitIndex>{1});
      EXPECT_EQ(report->overrun, roll < 60 ? std::vector<UnitIndex>{1} : std::vector<UnitIndex>{});
    }
  }
}

TEST(UnitWithdraw, NeverNextToAnEnemyLeader) {
  // The only retreat hex is (4, 5), walled in on its far sides; an enemy of
  // the withdrawing unit stands beyond it.
  for (const bool leader : {false, true}) {
    BattleBuilder b(12, 12);
    b.add(make_unit(kFoot, {4, 3}, 6, 0));  // the mover
    const UnitIndex w = b.add(make_unit(kSkirmisher, {4, 4}, 6, 1));
    b.add(leader ? make_leader(kLeader, {4, 6}, 2, 0, 2) : make_unit(kMediumFoot, {4, 6}, 2, 0));
    // The side walls on (4, 4) and on three sides of (4, 5) leave (4, 5) as the only retreat hex,
    // and it lies next to (4, 6).
    b.side_feature({4, 4}, 2, 20).side_feature({4, 4}, 4, 20);
    for (const int side : {2, 3, 4}) b.side_feature({4, 5}, side, 20);
    Game g = b.build();
    const DrawWish wishes[] = {{false, 10, 0}, {false, 10, 0}};
    g.rng = *rng_for_draws(wishes);
    // Beside an enemy leader the withdrawal fails and the skirmisher stays on (4, 4). Beside an
    // ordinary enemy unit it goes to (4, 5).
    EXPECT_EQ(unit_withdraw(g.battle, g.map, w, 0, g.rng), !leader);
    EXPECT_EQ(g.battle.units[w].hex(), leader ? (Hex{4, 4}) : (Hex{4, 5}));
  }
}

TEST(RecoverRoll, Table) {
  struct Case {
    std::uint16_t rating;
    bool enemy_zone;
    GameKind kind;
    std::uint32_t d100;
    std::int32_t hits_before;
    std::int32_t removed;
  };
  // With rating 5, no zone and the Talvorian kind, a d100 of 0 removes 0 hits, 1 to 40 removes 1,
  // 41 to 90 removes 2, and 91 or more removes 3. An enemy zone needs above 40 for the first hit,
  // or above 60 in Vorsanth. Removal never exceeds the hits held (99 with 1 hit removes 1).
  const Case cases[] = {
      {5, false, GameKind::Talvorian, 0, 3, 0},  {5, false, GameKind::Talvorian, 1, 3, 1},
      {5, false, GameKind::Talvorian, 40, 3, 1}, {5, false, GameKind::Talvorian, 41, 3, 2},
      {5, false, GameKind::Talvorian, 90, 3, 2}, {5, false, GameKind::Talvorian, 91, 3, 3},
      {6, false, GameKind::Talvorian, 0, 3, 1},  {0, false, GameKind::Talvorian, 20, 3, 0},
      {0, false, GameKind::Talvorian, 99, 3, 2}, {5, true, GameKind::Talvorian, 40, 3, 0},
      {5, true, GameKind::Talvorian, 41, 3, 1},  {5, true, GameKind::Vorsanth, 60, 3, 0},
      {5, true, GameKind::Vorsanth, 61, 3, 1},   {5, false, GameKind::Talvorian, 99, 1, 1},
      {5, false, GameKind::Talvorian, 99, 0, 0},
  };
  for (const Case& c : cases) {
    const std::size_t foot = c.kind == GameKind::Talvorian ? kMediumFoot : 52;
    BattleBuilder b(8, 8, c.kind);
    Unit u = make_unit(foot, {3, 3}, 2, 0);
    u.cohesion_hits = c.hits_before;
    b.add(u);
    if (c.enemy_zone) b.add(make_unit(foot, {3, 4}, 2, 1));  // faces the unit's hex
    Game g = b.build();
    // Checks the zone setup before the roll, so a wrong table row cannot be blamed on a missing
    // zone.
    ASSERT_EQ(in_enemy_zoc(g.battle, g.map, 0, {3, 3}), c.enemy_zone);
    g.rng = rng_before_short(c.d100);
    const std::int32_t removed = orders_recover_roll(g.battle, g.map, 0, c.rating, g.rng);
    EXPECT_EQ(removed, c.removed) << c.rating << " " << c.d100 << " " << c.enemy_zone;
    EXPECT_EQ(g.battle.units[0].cohesion_hits, c.hits_before - c.removed);
    // Movement drops to 0 whatever the roll, even when nothing is removed.
    EXPECT_EQ(g.battle.units[0].movement_left, 0);
  }
}

TEST(MissileReplenish, EligibleUnitsAndSupply) {
  for (const bool manual : {false, true}) {
    for (const GameKind kind : {GameKind::Talvorian, GameKind::Vorsanth}) {
      BattleBuilder b(10, 10, kind);
      const std::size_t foot = kind == GameKind::Talvorian ? kArchers : 52;
      const auto add = [&](std::uint8_t type, void (*change)(Unit&)) {
        // Each unit is placed in column 1 on a row equal to the number of units added so far,
        // which a throwaway build counts, so no two share a hex.
        Unit u = make_unit(foot, {1, static_cast<std::int32_t>(b.build().battle.units.size())}, 2, 0);
        u.missile_type = type;
        u.missiles = 0;
        change(u);
        return b.add(u);
      };
      // Only unit 0 qualifies. Unit 1 has spent a point, unit 2 is finished, unit 3 holds a
      // missile, unit 4 has missile type 0, and unit 5 is routed. Index 99 is not a unit and is
      // skipped.
      add(8, [](Unit&) {});
      add(1, [](Unit& u) { u.movement_left -= 1; });
      add(1, [](Unit& u) { u.finished = 1; });
      add(1, [](Unit& u) { u.missiles = 1; });
      add(0, [](Unit&) {});
      add(1, [](Unit& u) { u.status = UnitStatus::Routed; });
      Game g = b.build();
      g.battle.rule_options.manual_missiles = manual;
      g.rng = rng_before_long(50);
      const auto got = missile_replenish(g.battle, {0, 1, 2, 3, 4, 5, 99}, g.rng);
      EXPECT_EQ(got, std::vector<UnitIndex>{0});
      const Unit& u = g.battle.units[0];
      // The supply comes from the long draw of 50 only under manual missiles; otherwise missiles
      // stay 0, but the unit is still finished.
      EXPECT_EQ(u.missiles, manual ? 50 : 0);  // 50 mod 51, 50 mod 5
      EXPECT_EQ(u.finished, 1);
      // Only the Talvorian kind marks the resupplied unit as moved.
      EXPECT_EQ(u.moved_marker, kind == GameKind::Talvorian ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace tolvaran
