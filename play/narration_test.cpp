/*
 * Checks play_narrate_events, which takes the game's pending events and turns them into log lines,
 * animation items, sounds, combat-result entries and figure masks on a PlayState, leaving the
 * event list empty. Each check builds a Fixture, adjusts unit or mask state, narrates a list of
 * events and inspects what landed in the play state. The same file covers the helpers narration
 * relies on: volley art kinds, target and shown hidden masks, applying a fall, and runaway mount
 * paths. Random choices draw on play.seed, so the same input gives the same animations, and an
 * unchanged seed shows nothing random was drawn.
 */
#include "play/narration.h"

#include <bit>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hex_grid.h"
#include "render/unit_figures.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/rules_field.h"
#include "play/battle_animations.h"
#include "play/play_state.h"

namespace tolvaran {
namespace {

using testkit::make_leader;
using testkit::make_unit;

// Its eight figures are the count the fall sums below start from.
constexpr std::size_t kFootType = test::type::kMediumFoot;  // eight figures
constexpr std::size_t kHorseType = test::type::kCavalry;

// Three named units on a 10 x 8 field of level-1 terrain: A and C of army 0,
// B of army 1 facing A, and a leader L of army 0.
struct Fixture {
  PlayState play;
  // Filled in by the constructor from builder.add; zero until then.
  UnitIndex a = 0, b = 0, c = 0, leader = 0;

  // Every hex gets this terrain level; the volley debris check builds one with 0.
  explicit Fixture(std::uint8_t level = 1) {
    testkit::BattleBuilder builder(10, 8);
    for (std::int32_t col = 0; col < 10; ++col) {
      for (std::int32_t row = 0; row < 8; ++row) builder.terrain(Hex{col, row}, level);
    }
    auto named = [](Unit u, const char* name) {
      u.name = name;
      return u;
    };
    // B stands at (4,3), directly above A at (4,4), and C stands at (5,4) beside A; the hexes and
    // facings the checks expect follow from these places.
    a = builder.add(named(make_unit(kFootType, Hex{4, 4}, 2, 0), "A"));
    b = builder.add(named(make_unit(kFootType, Hex{4, 3}, 6, 1), "B"));
    c = builder.add(named(make_unit(kHorseType, Hex{5, 4}, 2, 0), "C"));
    leader = builder.add(named(make_leader(test::type::kLeader, Hex{3, 5}, 2, 0, 3), "L"));
    play.game = builder.build();
    // Gives each unit a scenario_index equal to its place in the battle's unit list.
    for (std::size_t i = 0; i < play.game.battle.units.size(); ++i) play.game.battle.units[i].scenario_index = i;
    // The view covers exactly the 10 x 8 field with zero offsets and the last field 0, the
    // unturned view, so columns outside 0..9 and rows outside 0..7 lie off the map.
    play.view = BattlefieldView{10, 8, 0, 0};
  }

  // Replaces any pending events, so a second call narrates only its own list.
  void narrate(std::vector<GameEvent> events) {
    play.game.events = std::move(events);
    play_narrate_events(play);
  }
};

// The fifth field is always 2; callers vary only hits, total and cause.
CohesionHitsEvent hits_event(UnitIndex unit, Hex hex, std::int32_t hits, std::int32_t total, HitCause cause) {
  return CohesionHitsEvent{unit, hex, hits, total, 2, cause};
}

// Hit lines use the singular only for exactly 1 hit, so 0 reads "hits". Shock lines join each side
// with ", " and the verb agrees with the attacker count. Moves log nothing.
TEST(Narration, LogLinesOfEveryEventKind) {
  struct Case {
    std::vector<GameEvent> events;
    std::vector<std::string> lines;
  };
  // Only supplies the unit indices; every case narrates in its own fresh fixture.
  const Fixture f;
  const std::vector<Case> cases = {
      {{VolleyEvent{f.a, f.b, 1, true}}, {"A shoots at B."}},
      {{hits_event(f.b, {4, 3}, 1, 1, HitCause::Missile)}, {"B takes 1 cohesion hit."}},
      {{hits_event(f.b, {4, 3}, 0, 0, HitCause::Missile)}, {"B takes 0 cohesion hits."}},
      {{hits_event(f.b, {4, 3}, 2, 2, HitCause::Missile)}, {"B takes 2 cohesion hits."}},
      {{EliminatedEvent{f.b, {4, 3}, 6}}, {"B is eliminated!"}},
      {{RoutingEvent{f.b, {4, 3}, 6}}, {"B is routing!"}},
      {{ShockEvent{{f.a}, {f.b}}}, {"A attacks B."}},
      {{ShockEvent{{f.a, f.c}, {f.b}}}, {"A, C attack B."}},
      {{ShockEvent{{f.b}, {f.a, f.c}}}, {"B attacks A, C."}},
      {{MoveEvent{{{4, 4}, {4, 5}}, f.a, false}}, {}},
  };
  for (const Case& c : cases) {
    // A fresh fixture keeps one case's log lines and animations out of the next.
    Fixture g;
    g.narrate(c.events);
    EXPECT_EQ(g.play.log, c.lines);
    EXPECT_TRUE(g.play.game.events.empty());
  }
}

// Of 150 lines only the newest 100 stay: the oldest 50, hits 0 to 49, are dropped, so the front
// line is hits 50 and the back line hits 149.
TEST(Narration, MessageLogKeepsTheLast100Lines) {
  Fixture f;
  std::vector<GameEvent> events;
  // Only the hits value shows in the line; total 0 changes nothing in the text.
  for (int i = 0; i < 150; ++i) events.push_back(hits_event(f.b, {4, 3}, i, 0, HitCause::Missile));
  f.narrate(events);
  ASSERT_EQ(f.play.log.size(), 100u);
  EXPECT_EQ(f.play.log.front(), "B takes 50 cohesion hits.");
  EXPECT_EQ(f.play.log.back(), "B takes 149 cohesion hits.");
}

// The path is cut down to its hexes on the 10 x 8 map. In the second case (-1,4) and (10,4) fall
// off, leaving (0,4),(1,4); in the third only (9,7) stays, too few for a Move item. A routing unit
// or a leader moves without the Acknowledge sound.
TEST(Narration, MovesQueueAnAnimationOnlyWithTwoPointsOnTheMapAndAcknowledgeUnlessRoutingOrALeader) {
  struct Case {
    std::vector<Hex> path;
    bool leader;
    bool rout;
    std::vector<Hex> animated;  // empty: no Move item
    bool sound;
  };
  const std::vector<Case> cases = {
      {{{4, 4}, {4, 5}, {4, 6}}, false, false, {{4, 4}, {4, 5}, {4, 6}}, true},
      {{{-1, 4}, {0, 4}, {1, 4}, {10, 4}}, false, false, {{0, 4}, {1, 4}}, true},
      {{{9, 7}, {10, 7}}, false, false, {}, true},  // one point left on the map
      {{{4, 4}}, false, false, {}, true},
      {{{4, 4}, {4, 5}}, false, true, {{4, 4}, {4, 5}}, false},
      {{{3, 5}, {3, 6}}, true, false, {{3, 5}, {3, 6}}, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The leader case starts at (3,5), where L stands.
    const UnitIndex unit = c.leader ? f.leader : f.a;
    f.narrate({MoveEvent{c.path, unit, c.rout}});
    if (c.animated.empty()) {
      EXPECT_TRUE(f.play.animations.empty());
    } else {
      ASSERT_EQ(f.play.animations.size(), 1u);
      EXPECT_EQ(std::get<animation::Move>(f.play.animations[0]),
                (animation::Move{c.animated, unit, static_cast<std::uint8_t>(c.rout ? 1 : 0)}));
    }
    EXPECT_EQ(f.play.sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) {
      EXPECT_EQ(f.play.sounds[0].tag, SoundTag::Acknowledge);
    }
  }
}

TEST(Narration, VolleyDebrisNeedsATargetOnMappedTerrainAndOnlyThenDraws) {
  // On terrain 0 two volleys draw nothing; a third on normal terrain then
  // lies as the first volley of a fresh battle would.
  Fixture bare(0);
  // Terrain is stored row by row, so index 3 x 10 + 4 is hex (4,3), where B stands.
  bare.play.game.map.terrain[3 * 10 + 4] = 0;
  bare.narrate({VolleyEvent{bare.a, bare.b, 1, true}, VolleyEvent{bare.a, bare.b, 1, false}});
  // The seed still holding 12345 shows neither volley drew any random numbers.
  EXPECT_EQ(bare.play.seed, 12345u);
  for (const AnimationItem& item : bare.play.animations) {
    EXPECT_FALSE(std::get<animation::Volley>(item).debris.has_value());
  }
  // Puts level-1 terrain back under B before the third volley.
  bare.play.game.map.terrain[3 * 10 + 4] = 1;
  bare.narrate({VolleyEvent{bare.a, bare.b, 3, true}});

  // A fresh battle's first volley; its being equal to the third shows the two bare volleys
  // consumed no randomness.
  Fixture fresh;
  fresh.narrate({VolleyEvent{fresh.a, fresh.b, 3, true}});
  const auto& third = std::get<animation::Volley>(bare.play.animations.back());
  const auto& first = std::get<animation::Volley>(fresh.play.animations.back());
  ASSERT_TRUE(first.debris.has_value());
  EXPECT_EQ(third, first);
  EXPECT_EQ(first.debris->kind, kDebrisMissileFirst + 3);  // slings
  EXPECT_LE(first.debris->dx, -26);
  EXPECT_GE(first.debris->dx, -38);
  // The sound carries the same missile value 3 the event gave.
  EXPECT_EQ(first.sound, (SoundEvent{SoundTag::MissileHit, 3}));

  // A target whose hex lies beyond the map's width or height leaves no
  // debris and draws nothing.
  for (const Hex off : {Hex{10, 3}, Hex{4, 8}}) {
    Fixture f;
    // Moves only B's stored place; the volley still names B by index.
    f.play.game.battle.units[f.b].col = off.col;
    f.play.game.battle.units[f.b].row = off.row;
    f.narrate({VolleyEvent{f.a, f.b, 1, false}});
    EXPECT_FALSE(std::get<animation::Volley>(f.play.animations.back()).debris.has_value());
    EXPECT_EQ(f.play.seed, 12345u);
  }
}

TEST(Narration, VolleyArtKinds) {
  struct Case {
    std::size_t type;
    std::uint8_t missile;
    std::uint8_t kind;
  };
  // Each case is unit type 10 with a missile value and the expected art kind; a failure prints
  // type and missile.
  for (const Case& c : std::vector<Case>{{10, 1, 0}, {10, 3, 3}, {10, 4, 1}, {10, 7, 1}, {10, 8, 2}, {10, 9, 7}}) {
    EXPECT_EQ(volley_art_kind(c.type, c.missile), c.kind) << c.type << " " << int(c.missile);
  }
}

TEST(Narration, ShockRecordsAnEntryFacesOpponentsAndCarriesItsFalls) {
  Fixture f;
  Unit& b = f.play.game.battle.units[f.b];
  // The fall count is worked out from B's cohesion hits, so they are set to match the event's 2
  // hits.
  b.cohesion_hits = 2;
  f.narrate({ShockEvent{{f.a, f.c}, {f.b}}, hits_event(f.b, {4, 3}, 2, 2, HitCause::Shock)});

  // One entry per shock, placed at the defender's hex (4,3).
  ASSERT_EQ(f.play.combat_results.size(), 1u);
  const CombatResultEntry& entry = f.play.combat_results[0];
  EXPECT_EQ(entry.hex, (Hex{4, 3}));
  ASSERT_EQ(entry.defenders.size(), 1u);
  EXPECT_EQ(entry.defenders[0].hits, 2);

  ASSERT_EQ(f.play.animations.size(), 1u);  // the fall rides inside the shock
  const auto& shock = std::get<animation::Shock>(f.play.animations[0]);
  ASSERT_EQ(shock.participants.size(), 3u);
  EXPECT_EQ(shock.participants[0].unit, f.a);
  EXPECT_EQ(shock.participants[0].facing, 2);  // B stands straight up from A
  // The exposure must be non-zero with its lowest bit clear.
  EXPECT_NE(shock.participants[0].exposure, 0);
  EXPECT_EQ(shock.participants[0].exposure & 1, 0);
  ASSERT_EQ(shock.falls.size(), 1u);
  const FigureFall& fall = shock.falls[0];
  EXPECT_EQ(fall.unit, f.b);
  EXPECT_EQ(fall.mask_before, 0u);
  // Two hits of five leave 8 - (40 x 5) / 100 = 6 figures: two fall.
  EXPECT_EQ(fall.figures.size(), 2u);
  EXPECT_EQ(fall.debris.size(), fall.figures.size());
  std::uint32_t mask = 0;
  // Builds a bit for each falling slot; the unit's target mask must hold exactly those bits.
  for (std::uint64_t slot : fall.figures) mask |= 1u << slot;
  EXPECT_EQ(f.play.target_masks.at(f.b), mask);
  EXPECT_EQ(shock.sound, (SoundEvent{SoundTag::Shock, 0}));
}

TEST(Narration, ShockWithoutDefendersAndHitsOfOtherCauses) {
  Fixture f;
  f.narrate({ShockEvent{{f.a}, {}}});
  // With no defender the entry keeps hex (0,0).
  EXPECT_EQ(f.play.combat_results[0].hex, (Hex{0, 0}));
  const auto& shock = std::get<animation::Shock>(f.play.animations[0]);
  // A lone attacker with no opponent still faces 2, with exposure 0.
  EXPECT_EQ(shock.participants[0], (ShockParticipant{f.a, 2, 0}));

  // Missile and rout hits do not count in the entry; they lie as debris of
  // their own kind and start no mounts.
  Fixture g;
  // C's three hits match the event, so figures do fall, though by missile.
  g.play.game.battle.units[g.c].cohesion_hits = 3;
  g.narrate({ShockEvent{{g.c}, {g.b}}, hits_event(g.c, {5, 4}, 3, 3, HitCause::Missile)});
  // The missile hits leave C's recorded hits at 0.
  EXPECT_EQ(g.play.combat_results[0].attackers[0].hits, 0);
  ASSERT_EQ(g.play.animations.size(), 1u);
  const auto& fall = std::get<animation::Shock>(g.play.animations[0]).falls.at(0);
  EXPECT_FALSE(fall.figures.empty());
  EXPECT_TRUE(fall.mounts.empty());
  // Every debris item of this fall has kind 1.
  for (const DebrisItem& d : fall.debris) EXPECT_EQ(d.kind, 1u);
}

TEST(Narration, HitsGoToTheNewestEntryListingTheUnit) {
  Fixture f;
  // Both entries list B; the hits, routing and elimination all land in the second, newest entry.
  f.narrate({ShockEvent{{f.a}, {f.b}}, ShockEvent{{f.c}, {f.b}}, hits_event(f.b, {4, 3}, 1, 1, HitCause::Shock),
             RoutingEvent{f.b, {4, 3}, 6}, EliminatedEvent{f.b, {4, 3}, 6}});
  // The older entry keeps zeros for B.
  EXPECT_EQ(f.play.combat_results[0].defenders[0], (CombatResultUnit{f.b, 0, 0, 0}));
  EXPECT_EQ(f.play.combat_results[1].defenders[0], (CombatResultUnit{f.b, 1, 1, 1}));
  // B stays in still_drawn after its elimination event.
  EXPECT_TRUE(f.play.still_drawn.contains(f.b));
}

TEST(Narration, NoFigureFallsWhenTheUnitAlreadyShowsFewer) {
  Fixture f;
  // By the shock check's sum, one hit leaves 8 - (20 x 5) / 100 = 7 figures, one to fall, but five
  // are hidden already, so nothing falls and the mask stays.
  f.play.target_masks[f.a] = 0b11111;  // five of eight gone already
  f.narrate({hits_event(f.a, {4, 4}, 1, 1, HitCause::Missile)});
  const auto& fall = std::get<FigureFall>(f.play.animations[0]);
  EXPECT_TRUE(fall.figures.empty());
  EXPECT_EQ(f.play.target_masks.at(f.a), 0b11111u);
}

TEST(Narration, FiguresComeBackLowestFirstOnceTheShownMaskCaughtUp) {
  Fixture f;
  // Slots 1, 2 and 4 are hidden.
  f.play.target_masks[f.a] = 0b10110;
  EXPECT_EQ(play_target_hidden_mask(f.play, f.a, 0), 0b10110u);  // not shown yet
  f.play.shown_masks[f.a] = 0b10110;
  // With the shown mask caught up and no hits, every hidden figure comes back.
  EXPECT_EQ(play_target_hidden_mask(f.play, f.a, 0), 0u);
  // One hit of five hides 8 - 8 x 20 / 100 ... one figure: the highest stays.
  EXPECT_EQ(play_target_hidden_mask(f.play, f.a, 1), 0b10000u);
}

// A unit's first hits: its figures stay as they were until the fall is
// applied, and then exactly the falling figures go.
TEST(Narration, FiguresDisappearOnlyOnceTheirFallIsShown) {
  for (const HitCause cause : {HitCause::Missile, HitCause::Shock}) {
    SCOPED_TRACE(int(cause));
    Fixture f;
    // The unit's cohesion hits match the event's 3, so at least one figure falls.
    f.play.game.battle.units[f.a].cohesion_hits = 3;
    f.narrate({hits_event(f.a, {4, 4}, 3, 3, cause)});
    ASSERT_EQ(f.play.animations.size(), 1u);
    const FigureFall fall = std::get<FigureFall>(f.play.animations[0]);
    ASSERT_FALSE(fall.figures.empty());
    EXPECT_EQ(play_shown_hidden_mask(f.play, f.a), std::optional<std::uint32_t>{0});  // all eight still stand
    std::uint32_t fallen = 0;
    for (std::uint64_t slot : fall.figures) fallen |= std::uint32_t{1} << slot;
    EXPECT_EQ(f.play.target_masks.at(f.a), fallen);
    // Applying the fall moves the shown mask up to the target mask.
    play_apply_animation(f.play, fall);
    EXPECT_EQ(play_shown_hidden_mask(f.play, f.a), std::optional<std::uint32_t>{fallen});
  }
}

TEST(Narration, EliminationDropsEveryVisibleFigure) {
  Fixture f;
  // Slots 0 and 1 are hidden already, so elimination drops the six others and the target covers
  // all eight slots.
  f.play.target_masks[f.a] = 0b11;
  f.narrate({EliminatedEvent{f.a, {4, 4}, 2}});
  const auto& fall = std::get<FigureFall>(f.play.animations[0]);
  EXPECT_EQ(fall.figures, (std::vector<std::uint64_t>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(fall.eliminated, 1);
  EXPECT_EQ(f.play.target_masks.at(f.a), 0xFFu);
  for (const DebrisItem& d : fall.debris) EXPECT_EQ(d.kind, 3u);
}

TEST(Narration, RoutDropsWeaponsAndShieldsFromEveryFigure) {
  Fixture f;
  // C is mounted, so its rout debris differs from A's.
  f.narrate({RoutingEvent{f.a, {4, 4}, 2}, RoutingEvent{f.c, {5, 4}, 2}});
  const auto& foot = std::get<animation::Rout>(f.play.animations[0]);
  EXPECT_EQ(foot.debris.size(), 16u);  // spear and shield for each of eight
  // The facing 2 drawn unturned is sprite index 3: spears of kind 14, shields
  // of kind 21.
  EXPECT_EQ(foot.debris[0].kind, 14u);
  EXPECT_EQ(foot.debris[1].kind, 21u);
  const auto& horse = std::get<animation::Rout>(f.play.animations[1]);
  EXPECT_EQ(horse.debris.size(), figure_count(unit_art_class(kHorseType)));  // no shields when mounted
}

// The rules have moved a routing unit on by the time its events are told: the
// debris lies at the hex and facing of the Routing event, where it stood.
TEST(Narration, RoutDebrisLiesWhereTheUnitRouted) {
  Fixture stood;
  stood.narrate({RoutingEvent{stood.a, {4, 4}, 2}});
  Fixture fled;
  Unit& unit = fled.play.game.battle.units[fled.a];
  // The unit has fled to (7,7) facing 6; if narration read the unit's current place, the debris
  // would differ from the unit that stayed.
  unit.col = 7;
  unit.row = 7;
  unit.facing = 6;
  fled.narrate({RoutingEvent{fled.a, {4, 4}, 2}});
  const auto& debris = std::get<animation::Rout>(fled.play.animations[0]).debris;
  ASSERT_FALSE(debris.empty());
  EXPECT_EQ(debris, std::get<animation::Rout>(stood.play.animations[0]).debris);
  // Every piece lies at most one hex from the routing hex (4,4).
  for (const DebrisItem& d : debris) EXPECT_LE(hex_distance(Hex{4, 4}, Hex{std::int32_t(d.col), std::int32_t(d.row)}), 1);
}

TEST(Narration, NarratingTheSameEventsFromTheSameStateGivesTheSameResult) {
  auto run = [] {
    Fixture f;
    // Four hits on C make it lose figures, so the run draws random numbers.
    f.play.game.battle.units[f.c].cohesion_hits = 4;
    f.narrate({ShockEvent{{f.c}, {f.b}}, hits_event(f.c, {5, 4}, 4, 4, HitCause::Shock),
               VolleyEvent{f.a, f.b, 1, true}, RoutingEvent{f.c, {5, 4}, 2}});
    return f;
  };
  const Fixture one = run(), two = run();
  EXPECT_EQ(one.play.animations, two.play.animations);
  EXPECT_EQ(one.play.seed, two.play.seed);
  // The seed has moved on from 12345, showing random draws took place.
  EXPECT_NE(one.play.seed, 12345u);
}

TEST(Narration, RunawayPathsStepFromHexToHexWithinTheirBound) {
  const BattleMap map = map_new("field", 9, 7);
  // Runs unturned and turned views of a 9 x 7 field, each over seeds 1 to 199.
  for (const std::uint8_t turned : {0, 1}) {
    const BattlefieldView view{9, 7, 0, turned};
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
      // The path call advances this state in place.
      std::uint32_t state = seed;
      const std::vector<PathStep> path = runaway_mount_path(map, view, 4, 3, state);
      ASSERT_FALSE(path.empty());
      // At most one step per hex and direction: 9 x 7 x 6 = 378.
      EXPECT_LE(path.size(), 9u * 7u * 6u);
      // Every path starts at the runaway's column 4.
      EXPECT_EQ(path.front().col, 4u);
      for (const PathStep& step : path) {
        EXPECT_LT(step.col, 9u);
        EXPECT_LT(step.row, 7u);
        // Only these six direction values may appear in a step.
        EXPECT_TRUE(step.direction == 2 || step.direction == 3 || step.direction == 4 || step.direction == 6 ||
                    step.direction == 7 || step.direction == 8);
      }
      for (std::size_t i = 1; i < path.size(); ++i) {
        const Hex a{static_cast<std::int32_t>(path[i - 1].col), static_cast<std::int32_t>(path[i - 1].row)};
        const Hex b{static_cast<std::int32_t>(path[i].col), static_cast<std::int32_t>(path[i].row)};
        EXPECT_LE(hex_distance(a, b), 1) << "seed " << seed << " step " << i;  // 0 across the half-hex gap
      }
    }
  }
}

}  // namespace
}  // namespace tolvaran
