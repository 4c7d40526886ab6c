/*
 * Tests volley resolution through a fixture that places an archer and an enemy target down one
 * column. Each case seeds the rng so the next short draw yields a chosen d10, then checks the hit
 * count, the spent missile and the fired mark. The refusal tests snapshot the whole Game and
 * require it unchanged, rng included. The game_volley tests script every draw with rng_for_draws,
 * so the leader casualty roll can be steered and its draw count checked. A last test applies two
 * wounds to one leader directly.
 */
#include "game/missile_fire.h"

#include <gtest/gtest.h>

#include "formats/unit_types.h"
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
using testkit::rng_before_short;
using testkit::rng_for_draws;

// A shooter at (4, 1) facing south (its arc runs down its column) and a
// target of the other army `distance` hexes below it.
struct Range {
  // The game that the fixture builds; the shooter is unit 0 and the target unit 1.
  Game g;
  UnitIndex shooter = 0;
  UnitIndex target = 1;
};

// Gives the shooter five missiles, so one volley leaves four. The target belongs to army 1, the
// shooter to army 0.
Range range(std::int32_t distance, std::uint8_t missile_type, std::size_t target_type = kMediumFoot,
            std::uint8_t target_facing = 6, GameKind kind = GameKind::Talvorian,
            std::size_t shooter_type = kArchers) {
  // A 12 by 12 map is large enough for every distance used, up to 7 rows below row 1.
  BattleBuilder b(12, 12, kind);
  Unit s = make_unit(shooter_type, {4, 1}, 6, 0);
  s.missile_type = missile_type;
  s.missiles = 5;
  b.add(s);
  b.add(make_unit(target_type, {4, 1 + distance}, target_facing, 1));
  return {b.build()};
}

TEST(MissileFire, HitTable) {
  struct Case {
    const char* what;
    std::int32_t distance;
    std::uint8_t missile_type;
    std::size_t target_type;
    // Facing 2 puts the shooter in the target's front arc, which triggers the heavy armour value
    // at distance 1.
    std::uint8_t target_facing;  // 2 faces the shooter, 6 turns away
    std::uint32_t d10;
    std::int32_t hits;
  };
  // Each pair brackets a threshold. Example: type 2 at distance 4 has hit number 2, so d10 2 hits
  // and 3 misses. Type 7 against a facing armoured target at distance 1: 3 + 1 = 4 exceeds 3 and
  // misses. Cataphract with type 1: 3 + 2 = 5 hits, 4 + 2 = 6 misses.
  const Case cases[] = {
      {"type 1 at 1, last hit", 1, 1, kMediumFoot, 6, 5, 1},
      {"type 1 at 1, miss", 1, 1, kMediumFoot, 6, 6, 0},
      {"type 2 at 4", 4, 2, kMediumFoot, 6, 2, 1},
      {"type 2 at 4, miss", 4, 2, kMediumFoot, 6, 3, 0},
      {"type 6 at 3", 3, 6, kMediumFoot, 6, 1, 1},
      {"type 8 at 7 hits only on 0", 7, 8, kMediumFoot, 6, 0, 1},
      {"type 8 at 7, miss", 7, 8, kMediumFoot, 6, 1, 0},
      {"type 9 at 1", 1, 9, kMediumFoot, 6, 7, 1},
      {"armour in front at 1: +4", 1, 1, kFoot, 2, 1, 1},
      {"armour in front at 1: +4, miss", 1, 1, kFoot, 2, 2, 0},
      {"armour from behind: +1", 1, 1, kFoot, 6, 4, 1},
      {"armour from behind: +1, miss", 1, 1, kFoot, 6, 5, 0},
      {"phalanx armour in front", 1, 1, kPhalanx, 2, 2, 0},
      {"type 4 against armour in front: +1", 1, 4, kFoot, 2, 4, 1},
      {"type 7 against armour in front: +1, miss", 1, 7, kFoot, 2, 3, 0},
      {"armour at 2: +1", 2, 1, kFoot, 2, 2, 1},
      {"elephant takes 2", 1, 1, kElephant, 6, 5, 2},
      {"chariot takes 2", 1, 1, kChariot, 6, 5, 2},
      {"cataphract +2 for type 1", 1, 1, kCataphract, 6, 3, 1},
      {"cataphract +2 for type 1, miss", 1, 1, kCataphract, 6, 4, 0},
      {"cataphract +0 for type 2", 1, 2, kCataphract, 6, 9, 1},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case, so no missile count, fired mark or hit carries over.
    Range r = range(c.distance, c.missile_type, c.target_type, c.target_facing);
    r.g.rng = rng_before_short(c.d10);
    const VolleyResult got = missile_fire(r.g.battle, r.shooter, r.target, 0, r.g.rng);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(*got, c.hits) << c.what;
    // The returned count must equal the hits actually added to the target, which starts with none.
    EXPECT_EQ(r.g.battle.units[r.target].cohesion_hits, c.hits) << c.what;
    EXPECT_EQ(r.g.battle.units[r.shooter].missiles, 4) << c.what;
    EXPECT_EQ(r.g.battle.units[r.shooter].fired, 1) << c.what;
  }
}

TEST(MissileFire, ShooterModifiers) {
  struct Case {
    const char* what;
    std::uint8_t missile_type;
    bool moved;
    std::uint8_t rally_mark;
    std::uint8_t nation;
    std::int32_t modifier;
    std::uint32_t d10;  // the first that misses; one less hits
  };
  // With no modifiers type 1 at distance 1 misses first at 6. Each +1 lowers that by one, the
  // nation-11 javelin -1 raises it to 7, and a +2 modifier gives 4.
  const Case cases[] = {
      {"plain type 1", 1, false, 0, 0, 0, 6},
      {"moved: +1", 1, true, 0, 0, 0, 5},
      {"moved with type 4: nothing", 4, true, 0, 0, 0, 6},
      {"rallied: +1", 1, false, 1, 0, 0, 5},
      {"javelins of nation 11: -1", 1, false, 0, 11, 0, 7},
      {"nation 11 with type 4: nothing", 4, false, 0, 11, 0, 6},
      {"modifier +2", 1, false, 0, 0, 2, 4},
  };
  for (const Case& c : cases) {
    // Running both d10 - 1 and d10 pins the threshold exactly: one must hit and the other miss.
    for (const std::uint32_t d10 : {c.d10 - 1, c.d10}) {
      Range r = range(1, c.missile_type);
      Unit& s = r.g.battle.units[r.shooter];
      // One point of movement spent is enough to count as moved.
      if (c.moved) s.movement_left = s.movement_allowance - 1;
      s.rally_mark = c.rally_mark;
      s.nation = c.nation;
      r.g.rng = rng_before_short(d10);
      const VolleyResult got = missile_fire(r.g.battle, r.shooter, r.target, c.modifier, r.g.rng);
      ASSERT_TRUE(got) << c.what;
      EXPECT_EQ(*got, d10 < c.d10 ? 1 : 0) << c.what << " d10 " << d10;
    }
  }
}

// Distance 7 with missile type 8: the plain table would give hit number 0, but the ballista table
// gives 1, so d10 1 hits and 2 misses.
TEST(MissileFire, BallistaTableForAnyMissileType) {
  const auto ballista = unit_type_find(GameKind::Ilvret, "Ballista");
  ASSERT_TRUE(ballista);
  for (const std::uint32_t d10 : {1u, 2u}) {
    // Distance 7 lies within the ballista's range here, since the volley is resolved rather than
    // refused.
    Range r = range(7, 8, 136, 6, GameKind::Ilvret, *ballista);
    r.g.rng = rng_before_short(d10);
    EXPECT_EQ(missile_fire(r.g.battle, r.shooter, r.target, 0, r.g.rng), VolleyResult(d10 <= 1 ? 1 : 0));
  }
}

TEST(MissileFire, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    void (*set)(Range&);
    MoveBlock want;
  };
  // Example: type 1 reaches 4 hexes, so row 6 (distance 5) is out of range. With the facing
  // penalty set, distance 4 is refused as well.
  const Case cases[] = {
      {"routed shooter", [](Range& r) { r.g.battle.units[0].status = UnitStatus::Routed; },
       MoveBlock::Routed},
      {"eliminated shooter", [](Range& r) { r.g.battle.units[0].status = UnitStatus::Eliminated; },
       MoveBlock::Unreachable},
      {"no missile type", [](Range& r) { r.g.battle.units[0].missile_type = 0; }, MoveBlock::Unreachable},
      {"no missiles left", [](Range& r) { r.g.battle.units[0].missiles = 0; }, MoveBlock::Unreachable},
      {"fired already", [](Range& r) { r.g.battle.units[0].fired = 1; }, MoveBlock::Unreachable},
      {"beyond range", [](Range& r) { r.g.battle.units[1].row = 1 + 5; }, MoveBlock::Unreachable},
      {"behind the shooter", [](Range& r) { r.g.battle.units[1].row = 0; }, MoveBlock::Unreachable},
      {"range shortened by the facing penalty",
       [](Range& r) {
         r.g.battle.cannae_penalty = true;
         r.g.battle.units[1].row = 1 + 4;
       },
       MoveBlock::Unreachable},
      {"target of the shooter's army", [](Range& r) { r.g.battle.units[1].army = 0; },
       MoveBlock::Unreachable},
      {"eliminated target", [](Range& r) { r.g.battle.units[1].status = UnitStatus::Eliminated; },
       MoveBlock::Unreachable},
      {"target not arrived", [](Range& r) { r.g.battle.units[1].status = UnitStatus::NotArrived; },
       MoveBlock::Unreachable},
  };
  for (const Case& c : cases) {
    Range r = range(2, 1);
    c.set(r);
    const Game before = r.g;
    // The unmodified fixture must be accepted; otherwise every refusal below would pass trivially.
    EXPECT_TRUE(game_can_volley_at(range(2, 1).g, 0, 1)) << c.what;
    EXPECT_FALSE(game_can_volley_at(r.g, 0, 1)) << c.what;
    EXPECT_EQ(missile_fire(r.g.battle, 0, 1, 0, r.g.rng), tl::unexpected(c.want)) << c.what;
    // Comparing the whole Game, rng included, shows that a refusal takes no draw and changes no
    // unit.
    EXPECT_EQ(r.g, before) << c.what;
    EXPECT_EQ(game_volley(r.g, 0, 1), tl::unexpected(c.want)) << c.what;
    EXPECT_EQ(r.g, before) << c.what;
  }
}

TEST(MissileFire, MovedMarkerHitOnceAndRoutBeforeTheDraw) {
  // The first volley under the marker costs the shooter one cohesion hit. The second, after fired
  // is cleared, costs nothing more because the hit is marked as taken.
  Range r = range(1, 1);
  Unit& s = r.g.battle.units[0];
  s.moved_marker = 1;
  s.missiles = 2;
  ASSERT_TRUE(missile_fire(r.g.battle, 0, 1, 0, r.g.rng));
  EXPECT_EQ(s.cohesion_hits, 1);
  EXPECT_EQ(s.marker_hit_taken, 1);
  s.fired = 0;
  ASSERT_TRUE(missile_fire(r.g.battle, 0, 1, 0, r.g.rng));
  EXPECT_EQ(s.cohesion_hits, 1);

  // The hit that routs the shooter refuses the volley; it stays taken.
  Range q = range(1, 1);
  q.g.battle.units[0].moved_marker = 1;
  // Troop quality 1 makes the single marker hit rout the shooter, so the volley is refused with
  // Routed.
  q.g.battle.units[0].troop_quality = 1;
  const GameRng rng = q.g.rng;
  EXPECT_EQ(game_volley(q.g, 0, 1), tl::unexpected(MoveBlock::Routed));
  // The refusal comes before the short draw, so the rng stays as it was and no missile is spent.
  EXPECT_EQ(q.g.rng, rng);
  EXPECT_EQ(q.g.battle.units[0].status, UnitStatus::Routed);
  EXPECT_EQ(q.g.battle.units[0].missiles, 5);
  EXPECT_TRUE(q.g.events.empty());

  // Artillery takes no hit for firing under the marker.
  const auto ballista = unit_type_find(GameKind::Ilvret, "Ballista");
  Range a = range(1, 8, 136, 6, GameKind::Ilvret, *ballista);
  a.g.battle.units[0].moved_marker = 1;
  // Artillery fires under the marker without taking the hit.
  ASSERT_TRUE(missile_fire(a.g.battle, 0, 1, 0, a.g.rng));
  EXPECT_EQ(a.g.battle.units[0].cohesion_hits, 0);
}

TEST(GameVolley, EventsOfAHitAndAMiss) {
  Range hit = range(1, 1);
  // d10 0 hits; the CohesionHits event carries the added hit and the target's new total, both 1.
  hit.g.rng = rng_before_short(0);
  EXPECT_EQ(game_volley(hit.g, 0, 1), VolleyResult(1));
  const Unit& t = hit.g.battle.units[1];
  const std::vector<GameEvent> want = {VolleyEvent{0, 1, 1, true},
                                       CohesionHitsEvent{1, t.hex(), 1, 1, t.facing, HitCause::Missile}};
  EXPECT_EQ(hit.g.events, want);

  Range miss = range(1, 1);
  miss.g.battle.units[0].missiles = 1;
  // d10 9 misses type 1's hit number 5, yet the last missile is spent and the shooter is marked as
  // fired.
  miss.g.rng = rng_before_short(9);
  EXPECT_EQ(game_volley(miss.g, 0, 1), VolleyResult(0));
  EXPECT_EQ(miss.g.events, std::vector<GameEvent>{(VolleyEvent{0, 1, 1, false})});
  EXPECT_EQ(miss.g.battle.units[0].missiles, 0);
  EXPECT_EQ(miss.g.battle.units[0].fired, 1);
}

TEST(GameVolley, WoodsHeldAndThirdGameElimination) {
  // Woods on the target's hex add 1 with manual missiles only.
  for (const bool manual : {false, true}) {
    Range r = range(1, 1);
    r.g.battle.rule_options.manual_missiles = manual;
    // Feature code 1 is added at (4, 2), the target's hex. d10 5 hits with no modifier but misses
    // once manual missiles add 1.
    testkit::add_features(r.g.map, map_hex_cell(r.g.map, 4, 2), {1});
    r.g.rng = rng_before_short(5);
    EXPECT_EQ(game_volley(r.g, 0, 1), VolleyResult(manual ? 0 : 1)) << manual;
  }

  Range held = range(1, 1);
  // A held leader refuses the volley before anything changes.
  held.g.leader_in_enemy_zone = true;
  const Game before = held.g;
  EXPECT_EQ(game_volley(held.g, 0, 1), tl::unexpected(MoveBlock::Held));
  EXPECT_EQ(held.g, before);

  // A third-game target routed by a manual-missiles volley is eliminated.
  Range third = range(1, 1, 136, 6, GameKind::Ilvret, 156);
  third.g.battle.rule_options.manual_missiles = true;
  // Troop quality 1 makes the single hit rout the target, which game kind 2 under manual missiles
  // then turns into elimination.
  third.g.battle.units[1].troop_quality = 1;
  third.g.rng = rng_before_short(0);
  EXPECT_EQ(game_volley(third.g, 0, 1), VolleyResult(1));
  const Unit& t = third.g.battle.units[1];
  EXPECT_EQ(t.status, UnitStatus::Eliminated);
  // Three events in order: Volley, CohesionHits, then Eliminated.
  ASSERT_EQ(third.g.events.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<CohesionHitsEvent>(third.g.events[1]));
  EXPECT_EQ(third.g.events[2], GameEvent(EliminatedEvent{1, t.hex(), t.facing}));
}

TEST(GameVolley, LeaderOnTheTargetsHex) {
  enum Fate { Untouched, Finished, Wounded, Replaced, Eliminated };
  struct Case {
    const char* what;
    const char* name;
    bool manual_missiles;
    std::uint32_t strike;
    std::uint32_t second;  // ignored without a strike
    Fate fate;
  };
  // Example: strike 15 is below 16 and strikes, after which a second draw of 24 finishes the
  // leader and 25 wounds it. Under manual missiles strike 15 is not below 15. For a named leader,
  // 39 finishes, 40 wounds and 85 kills.
  const Case cases[] = {
      {"no strike", "Leader", false, 16, 0, Untouched},
      {"finished", "Leader", false, 15, 24, Finished},
      {"wounded", "Leader", false, 15, 25, Wounded},
      {"killed and replaced", "Leader", false, 0, 70, Replaced},
      {"manual missiles: 15 misses", "Leader", true, 15, 0, Untouched},
      {"named: finished up to 39", "Talvorian the Great", false, 3, 39, Finished},
      {"named: wounded from 40", "Talvorian the Great", false, 3, 40, Wounded},
      {"named: killed", std::string_view(kNamedLeaders.talvorian_enemy_king).data(), false, 3, 85,
       Eliminated},
  };
  for (const Case& c : cases) {
    Range r = range(1, 1);
    Unit leader = make_leader(kLeader, {4, 2}, 2, 1, 4);
    leader.name = c.name;
    leader.command_range = 3;
    // The leader becomes unit 2, standing on the target's hex at (4, 2).
    r.g.battle.units.push_back(leader);
    r.g.activation.leaders = {2};
    // finished[0] tracks the activation of the one listed leader, unit 2.
    r.g.activation.finished = {0};
    const bool struck = c.strike < (c.manual_missiles ? 15u : 16u);
    r.g.battle.rule_options.manual_missiles = c.manual_missiles;
    // The first draw, a short one giving 9, makes the volley miss, so these cases check that the
    // leader roll happens even on a miss.
    std::vector<DrawWish> wishes = {{false, 10, 9}, {true, 100, c.strike}};
    if (struck) wishes.push_back({true, 100, c.second});
    r.g.rng = *rng_for_draws(wishes);
    ASSERT_EQ(game_volley(r.g, 0, 1), VolleyResult(0)) << c.what;
    const Unit& l = r.g.battle.units[2];
    EXPECT_EQ(r.g.activation.finished[0], c.fate == Finished || c.fate == Replaced ? 1 : 0) << c.what;
    EXPECT_EQ(l.wounded, c.fate == Wounded ? 1 : 0) << c.what;
    // A wound with rating loss 1 takes charisma from 4 to 3 and command range from 3 to 2.
    // Replacement sets 2 and 4.
    EXPECT_EQ(l.charisma, c.fate == Wounded ? 3 : c.fate == Replaced ? 2 : 4) << c.what;
    EXPECT_EQ(l.command_range, c.fate == Wounded ? 2 : c.fate == Replaced ? 4 : 3) << c.what;
    EXPECT_EQ(r.g.losses.size(), c.fate == Replaced ? 1u : 0u) << c.what;
    EXPECT_EQ(l.status, c.fate == Eliminated ? UnitStatus::Eliminated : UnitStatus::InPlay) << c.what;
    // Only the draws the rule reaches are taken.
    GameRng after = *rng_for_draws(wishes);
    for (std::size_t i = 0; i < wishes.size(); ++i) rng_draw(after, wishes[i].long_draw);
    EXPECT_EQ(r.g.rng, after) << c.what;
  }
}

TEST(LeaderCasualty, WoundTwiceKills) {
  BattleBuilder b(6, 6);
  Unit l = make_leader(kLeader, {1, 1}, 2, 0, 1);
  l.initiative = 3;
  b.add(l);
  Game g = b.build();
  // A rating loss of 2 takes initiative from 3 to 1 and leaves charisma and command range at 0.
  game_leader_casualty(g, 0, 1, 2);
  const Unit& u = g.battle.units[0];
  EXPECT_EQ(u.wounded, 1);
  EXPECT_EQ(u.initiative, 1);
  EXPECT_EQ(u.charisma, 0);  // stops at 0
  EXPECT_EQ(u.command_range, 0);
  EXPECT_TRUE(g.losses.empty());
  // A second severity-1 casualty kills the unnamed leader. Its replacement ratings reset command
  // range and charisma but leave initiative as it was. It books one loss for army 0 and finishes
  // its activation.
  game_leader_casualty(g, 0, 1, 1);
  EXPECT_EQ(u.command_range, 4);
  EXPECT_EQ(u.charisma, 2);
  EXPECT_EQ(u.initiative, 1);
  EXPECT_EQ(u.status, UnitStatus::InPlay);
  ASSERT_EQ(g.losses.size(), 1u);
  EXPECT_EQ(g.losses[0].nation, 0);
  EXPECT_EQ(g.activation.finished, std::vector<std::uint8_t>{1});
}

}  // namespace
}  // namespace tolvaran
