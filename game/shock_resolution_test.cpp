/*
 * Tests shock resolution in four ways. Table-driven cases script the short d10 draws, fight one
 * shock and compare every field of the outcome, each unit's cohesion hits afterwards and how many
 * draws were used. Hit spreading is tested on its own with scripted dice. Separate checks cover
 * picking the side leader, the lead attacker and the unit class. Randomly filled fields are fought
 * twice to check invariants and that the same battle always plays out the same way.
 */
#include "game/shock_resolution.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "game/shock_designation.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;
using Indices = std::vector<UnitIndex>;

// Unit types.
constexpr std::size_t kFoot = 1;           // heavy infantry, first game
constexpr std::size_t kJavelin = 2;        // skirmisher
constexpr std::size_t kLeader = 4;         //
constexpr std::size_t kHeavyHorse = 8;     //
constexpr std::size_t kLightFoot2 = 14;    // light infantry of the second kind
constexpr std::size_t kLightFoot = 20;     // light infantry
constexpr std::size_t kChariot = 22;       //
constexpr std::size_t kElephant = 24;      //
constexpr std::size_t kHoplite = 54;       // heavy infantry, second game
constexpr std::size_t kElephant2 = 96;     // second game
constexpr std::size_t kPontineFoot = 106;  // heavy infantry, third game
constexpr std::size_t kIlvretArchers = 126;  // skirmisher, third game

// The defender stands on (5, 5) facing 7: its front hexes are (4, 5) and
// (4, 6), its flanks (5, 4) and (5, 6), its rear (6, 5) and (6, 6).
constexpr Hex kDefender{5, 5};
// kFront2 lets a second attacker also stand on a front hex, and kFlank holds the second defender
// or the flank attacker in the cases with more than one unit.
constexpr Hex kFront{4, 5};
constexpr Hex kFront2{4, 6};
constexpr Hex kFlank{5, 4};
constexpr Hex kRear{6, 5};

// Army 0 gets 3 and any other army gets 7 as the third argument of make_unit, so by default the
// defender on kDefender has the facing 7 described above.
Unit unit(std::size_t type, Hex hex, std::uint8_t army, std::int32_t hits = 0) {
  Unit u = make_unit(type, hex, army == 0 ? 3 : 7, army);
  u.cohesion_hits = hits;
  return u;
}

// Setting movement_left to 2 marks the unit as having moved. Only cases built with this helper use
// up draws on pre-shock checks.
Unit moved(Unit u) {
  u.movement_left = 2;
  return u;
}

// Changes a copy through `f` so a unit can be adjusted inside a single braced initialiser.
Unit with(Unit u, const std::function<void(Unit&)>& f) {
  f(u);
  return u;
}

// These are the exact lists handed to shock_resolve. Cases may leave in repeats and units that
// take no part.
struct Shock {
  std::vector<ShockAttacker> attackers;
  std::vector<UnitIndex> defenders;
};

// An attacker on the defender's front hex against the defender; both plain
// heavy infantry of the battle's game.
Shock one_on_one(BattleBuilder& b, std::size_t type = kFoot) {
  // Adding the attacker first and the defender second gives them indices 0 and 1, which the
  // expected entries and hit vectors rely on.
  const UnitIndex a = b.add(unit(type, kFront, 0));
  const UnitIndex d = b.add(unit(type, kDefender, 1));
  return {{{a, false}}, {d}};
}

// The severity codes follow ShockOutcome: 0 finished, 1 wounded, 2 killed.
struct Casualty {
  UnitIndex leader;
  std::uint8_t severity;
};

// `manual` sets the manual-shock rule option after the build. `entries`, `routed` and `eliminated`
// must match the outcome exactly, including their order.
struct Case {
  const char* what;
  GameKind kind;
  bool manual;
  std::function<Shock(BattleBuilder&)> build;
  std::vector<std::uint32_t> draws;  // the short d10s, in order
  std::vector<ShockHitEntry> entries;
  Indices routed;
  Indices eliminated;
  std::optional<Casualty> casualty;
  std::vector<std::int32_t> hits;  // every unit's cohesion hits afterwards
};

// Plain melee of case "one on one": column 6.
Shock with_leaders(BattleBuilder& b) {
  // This case has units 0 and 1 in melee and leaders 2 and 3 on their hexes, so each side finds a
  // leader. The draw after the melee's 5 and the one after that decide the casualty: a difference
  // of 6 still gives one, 7 or equal totals give none. With manual shock there is no casualty
  // roll, so only one draw is used.
  Shock s = one_on_one(b);
  Unit l1 = make_leader(kLeader, kFront, 3, 0, 2);
  l1.elite = 1;
  b.add(l1);
  b.add(make_leader(kLeader, kDefender, 7, 1, 2));
  return s;
}

// clang-format off
const Case kCases[] = {
    {"one on one", GameKind::Talvorian, false, [](BattleBuilder& b) { return one_on_one(b); },
     {5}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2}},
    {"broken defenders are eliminated without a draw", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // d1 already has 5 hits and d3 is routed with 6, so both are reported eliminated. d2's
       // Eliminated status keeps it out entirely. With no live defender there is no melee and no
       // draw, and every hit count stays as it was.
       const UnitIndex a = b.add(unit(kFoot, kFront, 0));
       const UnitIndex d1 = b.add(unit(kFoot, kDefender, 1, 5));
       const UnitIndex d2 = b.add(with(unit(kFoot, kFlank, 1, 7), [](Unit& u) { u.status = UnitStatus::Eliminated; }));
       const UnitIndex d3 = b.add(with(unit(kFoot, kFront2, 1, 6), [](Unit& u) { u.status = UnitStatus::Routed; }));
       return Shock{{{a, true}}, {d1, d2, d3}};
     },
     {}, {}, {}, {1, 3}, {}, {0, 5, 7, 6}},
    {"a moved attacker checks, then the defender", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The draws go in this order: attacker check (7 gives 2), defender check (9 gives 4), melee
       // (5 gives 2 each), then the defender's last-point roll. At 4 of 5 hits the defender rolls
       // 6, which is above its quality and raises its share to 3. It ends on 7 hits and routs.
       const UnitIndex a = b.add(moved(unit(kFoot, kFront, 0)));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {7, 9, 5, 6}, {{0, 2}, {1, 4}, {0, 2}, {1, 3}}, {1}, {}, {}, {4, 7}},
    {"an attacker routed by its check leaves no melee", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // Starting at 3 hits, the check's 2 hits take the attacker to 5 and it routs. The defender
       // still checks (draw 2 gives 0 hits), but no melee draw follows.
       const UnitIndex a = b.add(moved(unit(kFoot, kFront, 0, 3)));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {7, 2}, {{0, 2}, {1, 0}}, {0}, {}, {}, {5, 0}},
    {"light infantry attackers spare heavy infantry its check", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The attacker's check (draw 3) costs nothing and the defender makes no check, so the
       // second draw, 0, is already the melee: 3 hits for the attacker and 2 for the defender.
       const UnitIndex a = b.add(moved(unit(kLightFoot2, kFront, 0)));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {3, 0}, {{0, 0}, {0, 3}, {1, 2}}, {}, {}, {}, {3, 2}},
    {"a chariot attack adds a point to the defender's check", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The same draw of 5 that gives the defender 0 hits on its check in the Romans case gives 1
       // here.
       const UnitIndex a = b.add(moved(unit(kChariot, kFront, 0)));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {5, 5, 0}, {{0, 0}, {1, 1}, {0, 3}, {1, 2}}, {}, {}, {}, {3, 3}},
    {"Celts charge like chariots in the second game", GameKind::Vorsanth, false,
     [](BattleBuilder& b) {
       // With the name Celts, the second game gives the same check bonus as the chariot case. Only
       // the name is different from the Romans case below.
       const UnitIndex a = b.add(with(moved(unit(kHoplite, kFront, 0)), [](Unit& u) { u.name = "Celts"; }));
       const UnitIndex d = b.add(unit(kHoplite, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {5, 5, 0}, {{0, 0}, {1, 1}, {0, 3}, {1, 2}}, {}, {}, {}, {3, 3}},
    {"other second-game attackers add nothing", GameKind::Vorsanth, false,
     [](BattleBuilder& b) {
       const UnitIndex a = b.add(with(moved(unit(kHoplite, kFront, 0)), [](Unit& u) { u.name = "Romans"; }));
       const UnitIndex d = b.add(unit(kHoplite, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {5, 5, 0}, {{0, 0}, {1, 0}, {0, 3}, {1, 2}}, {}, {}, {}, {3, 2}},
    {"manual: an elephant's charge, its column bonus and sizes 1 to 1", GameKind::Vorsanth, true,
     [](BattleBuilder& b) {
       const UnitIndex a = b.add(with(moved(unit(kElephant2, kFront, 0)), [](Unit& u) { u.size = 30; }));
       const UnitIndex d = b.add(unit(kHoplite, kDefender, 1));
       return Shock{{{a, true}}, {d}};
     },
     {5, 5, 0}, {{0, 0}, {1, 1}, {0, 3}, {1, 2}}, {}, {}, {}, {3, 3}},
    {"manual: an elephant makes the sizes 1 to 1", GameKind::Talvorian, true,
     [](BattleBuilder& b) {
       // A size of 30 against the default defender still gives the column-6 result of "one on
       // one": draw 5 gives 2 hits to each side.
       const UnitIndex a = b.add(with(unit(kElephant, kFront, 0), [](Unit& u) { u.size = 30; }));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a, false}}, {d}};
     },
     {5}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2}},
    {"a flank attacker leads although a frontal one has the better column", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The flank attacker a2 leads and, on draw 1, takes the remainder: an attacking total of 3
       // split between two units gives {1, 2}. The defender's 6 hits are enough to rout it.
       const UnitIndex a1 = b.add(unit(kHeavyHorse, kFront, 0));
       const UnitIndex a2 = b.add(unit(kLightFoot, kFlank, 0));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a1, false}, {a2, false}}, {d}};
     },
     {1}, {{0, 1}, {1, 2}, {2, 6}}, {2}, {}, {}, {1, 2, 6}},
    {"of two equal attackers the later leads and takes the rest", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The attacking total of 3 splits 1 each, and the remaining 1 goes to a2, which is the
       // later of two equal leads. The defender's 2 stays under three times the attackers' 1 hit
       // per unit, so it earns no bonus.
       const UnitIndex a1 = b.add(unit(kFoot, kFront, 0));
       const UnitIndex a2 = b.add(unit(kFoot, kFront2, 0));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a1, false}, {a2, false}}, {d}};
     },
     {0}, {{0, 1}, {1, 2}, {2, 2}}, {}, {}, {}, {1, 2, 2}},
    {"one hit for three defenders; the last cohesion point rolls", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The single defending hit goes to the lead d1. d2 (4 of 5) rolls 3 and loses a point,
       // going from 4 to 3 hits. d3 (quality 1) rolls 0 and also loses a point, but its hits
       // cannot drop below 0, so its entry reads 0 instead of -1.
       const UnitIndex a = b.add(unit(kJavelin, kFront, 0));
       const UnitIndex d1 = b.add(unit(kFoot, kDefender, 1));
       const UnitIndex d2 = b.add(unit(kFoot, kFlank, 1, 4));
       const UnitIndex d3 = b.add(with(unit(kFoot, {5, 6}, 1), [](Unit& u) { u.troop_quality = 1; }));
       return Shock{{{a, false}}, {d1, d2, d3}};
     },
     {0, 3, 0}, {{0, 20}, {1, 1}, {2, -1}, {3, 0}}, {0}, {}, {}, {20, 1, 3, 0}},
    {"manual: beside a skirmisher a share of 3 is halved to 1", GameKind::Talvorian, true,
     [](BattleBuilder& b) {
       // d2's share reaches 3 after its last-point roll of 9, and next to the skirmisher d1 it is
       // halved to 1. That takes d2 from 4 to 5 hits, and it routs.
       const UnitIndex a = b.add(unit(kFoot, kFront, 0));
       const UnitIndex d1 = b.add(unit(kJavelin, kDefender, 1));
       const UnitIndex d2 = b.add(unit(kFoot, kFlank, 1, 4));
       return Shock{{{a, false}}, {d1, d2}};
     },
     {9, 9}, {{0, 1}, {1, 2}, {2, 1}}, {2}, {}, {}, {1, 2, 5}},
    {"manual: beside a skirmisher a share of -1 is halved to 0", GameKind::Talvorian, true,
     [](BattleBuilder& b) {
       // a1's roll of 0 turns its share into -1. Halving in integer division truncates towards
       // zero, giving 0, so a1 stays on 4 hits.
       const UnitIndex a1 = b.add(unit(kFoot, kFront, 0, 4));
       const UnitIndex a2 = b.add(unit(kFoot, kFront2, 0));
       const UnitIndex d = b.add(unit(kJavelin, kDefender, 1));
       return Shock{{{a1, false}, {a2, false}}, {d}};
     },
     {9, 0}, {{0, 0}, {1, 0}, {2, 14}}, {2}, {}, {}, {4, 0, 14}},
    {"a routed attacker and an eliminated defender take no part", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // Only a2 and d fight, each once despite being listed twice. The routed a1 makes no check
       // even though its flag is set, so a single draw is used and the hits of a1 and gone stay as
       // they were.
       const UnitIndex a1 = b.add(with(unit(kFoot, kFront2, 0, 6), [](Unit& u) { u.status = UnitStatus::Routed; }));
       const UnitIndex a2 = b.add(unit(kFoot, kFront, 0));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       const UnitIndex gone = b.add(with(unit(kFoot, kFlank, 1, 5), [](Unit& u) { u.status = UnitStatus::Eliminated; }));
       return Shock{{{a1, true}, {a2, false}, {a2, false}}, {gone, d, d}};
     },
     {5}, {{1, 2}, {2, 2}}, {}, {}, {}, {6, 2, 2, 5}},
    {"a rear attack is superior", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // Facing 7 from kRear, the attacker looks onto the defender. On draw 0 the defender takes 4
       // hits, against 2 in the zone case below with the same draw.
       const UnitIndex a = b.add(with(unit(kFoot, kRear, 0), [](Unit& u) { u.facing = 7; }));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       return Shock{{{a, false}}, {d}};
     },
     {0}, {{0, 2}, {1, 4}}, {}, {}, {}, {2, 4}},
    {"an attacker in another enemy's zone earns no position", GameKind::Talvorian, false,
     [](BattleBuilder& b) {
       // The extra enemy's zone covering the attacker's hex removes the rear advantage, so the
       // defender's hits drop back to 2.
       const UnitIndex a = b.add(with(unit(kFoot, kRear, 0), [](Unit& u) { u.facing = 7; }));
       const UnitIndex d = b.add(unit(kFoot, kDefender, 1));
       b.add(unit(kFoot, {7, 5}, 1));  // its zone reaches (6, 5)
       return Shock{{{a, false}}, {d}};
     },
     {0}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2, 0}},
    {"third game: a skirmisher's zone does not hold an attacker", GameKind::Ilvret, false,
     [](BattleBuilder& b) {
       // This is the third-game version of the zone case. A skirmisher's zone does not hold the
       // attacker, so the rear result of 4 remains.
       const UnitIndex a = b.add(with(unit(kPontineFoot, kRear, 0), [](Unit& u) { u.facing = 7; }));
       const UnitIndex d = b.add(unit(kPontineFoot, kDefender, 1));
       b.add(unit(kIlvretArchers, {7, 5}, 1));
       return Shock{{{a, false}}, {d}};
     },
     {0}, {{0, 2}, {1, 4}}, {}, {}, {}, {2, 4, 0}},
    {"third game: a legion unit's zone holds it whatever its type", GameKind::Ilvret, false,
     [](BattleBuilder& b) {
       // With legion fields set, the same archer type's zone does hold the attacker, and the
       // defender takes 2.
       const UnitIndex a = b.add(with(unit(kPontineFoot, kRear, 0), [](Unit& u) { u.facing = 7; }));
       const UnitIndex d = b.add(unit(kPontineFoot, kDefender, 1));
       b.add(with(unit(kIlvretArchers, {7, 5}, 1), [](Unit& u) { u.legion = 1; u.legion_value = 1; }));
       return Shock{{{a, false}}, {d}};
     },
     {0}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2, 0}},
    {"manual: a defender uphill", GameKind::Talvorian, true,
     [](BattleBuilder& b) { b.terrain(kDefender, 2); return one_on_one(b); },
     {9}, {{0, 2}, {1, 3}}, {}, {}, {}, {2, 3}},
    {"without manual shock the hill counts for nothing", GameKind::Talvorian, false,
     [](BattleBuilder& b) { b.terrain(kDefender, 2); return one_on_one(b); },
     {9}, {{0, 2}, {1, 4}}, {}, {}, {}, {2, 4}},
    {"manual: an attacker uphill", GameKind::Talvorian, true,
     [](BattleBuilder& b) { b.terrain(kFront, 2); return one_on_one(b); },
     {5}, {{0, 2}, {1, 3}}, {}, {}, {}, {2, 3}},
    {"manual: uphill across an obstacle side", GameKind::Talvorian, true,
     [](BattleBuilder& b) { b.terrain(kFront, 2).side_feature(kFront, 2, 8); return one_on_one(b); },
     {9}, {{0, 2}, {1, 3}}, {}, {}, {}, {2, 3}},
    {"manual, third game: a defender in woods", GameKind::Ilvret, true,
     [](BattleBuilder& b) { b.hex_feature(kDefender, 1); return one_on_one(b, kPontineFoot); },
     {9}, {{0, 2}, {1, 3}}, {}, {}, {}, {2, 3}},
    {"manual, third game: an attack across a stream", GameKind::Ilvret, true,
     [](BattleBuilder& b) { b.side_feature(kFront, 2, 6); return one_on_one(b, kPontineFoot); },
     {9}, {{0, 2}, {1, 3}}, {}, {}, {}, {2, 3}},
    {"third game: feature 4 under the defender", GameKind::Ilvret, false,
     [](BattleBuilder& b) { b.hex_feature(kDefender, 4); return one_on_one(b, kPontineFoot); },
     {9}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2}},
    {"third game: feature 4 under the attacker", GameKind::Ilvret, false,
     [](BattleBuilder& b) { b.hex_feature(kFront, 4); return one_on_one(b, kPontineFoot); },
     {9}, {{0, 2}, {1, 3}}, {}, {}, {}, {2, 3}},
    {"leader casualty: killed", GameKind::Talvorian, false, with_leaders,
     {5, 7, 3}, {{0, 2}, {1, 2}}, {}, {}, Casualty{2, 2}, {2, 2, 0, 0}},
    {"leader casualty: a difference of 6", GameKind::Talvorian, false, with_leaders,
     {5, 5, 0}, {{0, 2}, {1, 2}}, {}, {}, Casualty{2, 2}, {2, 2, 0, 0}},
    {"leader casualty: finished", GameKind::Talvorian, false, with_leaders,
     {5, 2, 2}, {{0, 2}, {1, 2}}, {}, {}, Casualty{2, 0}, {2, 2, 0, 0}},
    {"leader casualty: the defending leader wounded", GameKind::Talvorian, false, with_leaders,
     {5, 0, 4}, {{0, 2}, {1, 2}}, {}, {}, Casualty{3, 1}, {2, 2, 0, 0}},
    {"leader casualty: equal totals", GameKind::Talvorian, false, with_leaders,
     {5, 1, 2}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2, 0, 0}},
    {"leader casualty: a difference of 7", GameKind::Talvorian, false, with_leaders,
     {5, 6, 0}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2, 0, 0}},
    {"manual: no leader casualty roll", GameKind::Talvorian, true, with_leaders,
     {5}, {{0, 2}, {1, 2}}, {}, {}, {}, {2, 2, 0, 0}},
};
// clang-format on

TEST(ShockResolve, Cases) {
  // Each case gets a fresh 10×10 battle of its game kind, so indices follow the order in which
  // `build` adds units.
  for (const Case& c : kCases) {
    BattleBuilder b(10, 10, c.kind);
    const Shock shock = c.build(b);
    Game g = b.build();
    g.battle.rule_options.manual_shock = c.manual;
    // Each wish asks for a short draw modulo 10 that lands on the listed value. rng_for_draws
    // searches for a state that produces the whole sequence, and the case fails if none exists.
    std::vector<testkit::DrawWish> wishes;
    for (std::uint32_t d : c.draws) wishes.push_back({false, 10, d});
    const auto rng = testkit::rng_for_draws(wishes);
    ASSERT_TRUE(rng) << c.what;
    g.rng = *rng;
    // `after` is moved forward by exactly the scripted number of draws, so the final comparison
    // fails if shock_resolve draws either more or fewer times.
    GameRng after = *rng;
    for (std::size_t i = 0; i < c.draws.size(); ++i) rng_draw_short(after);

    const ShockOutcome out = shock_resolve(g.battle, shock.attackers, shock.defenders, &g.map, g.rng);
    EXPECT_EQ(out.hit_entries, c.entries) << c.what;
    EXPECT_EQ(out.routed_units, c.routed) << c.what;
    EXPECT_EQ(out.eliminated_units, c.eliminated) << c.what;
    if (c.casualty) {
      EXPECT_EQ(out.casualty_leader, c.casualty->leader) << c.what;
      EXPECT_EQ(out.casualty_severity, c.casualty->severity) << c.what;
    } else {
      EXPECT_EQ(out.casualty_severity, kNoCasualty) << c.what;
    }
    // Every unit in the battle is compared, bystanders and leaders included, which shows that only
    // the units in the shock changed.
    std::vector<std::int32_t> hits;
    for (const Unit& u : g.battle.units) hits.push_back(u.cohesion_hits);
    EXPECT_EQ(hits, c.hits) << c.what;
    EXPECT_EQ(g.rng, after) << c.what << ": the number of draws";
  }
}

// Dice that answer from a list and count what was asked.
class ListDice final : public DiceRoller {
 public:
  // The rolls are answered in order whichever method is called, so a case lists the d10 and
  // last-point rolls mixed together.
  explicit ListDice(std::deque<std::uint32_t> rolls) : rolls_(std::move(rolls)) {}
  std::uint32_t d10() override { return next(); }
  std::uint32_t d10_last_point() override { return next(); }
  std::size_t used = 0;

 private:
  std::uint32_t next() {
    ++used;
    // Once the list runs out it returns 0 but still counts the call, so extra rolls show up in
    // `used` instead of failing.
    if (rolls_.empty()) return 0;
    const std::uint32_t r = rolls_.front();
    rolls_.pop_front();
    return r;
  }
  std::deque<std::uint32_t> rolls_;
};

TEST(ShockResolve, DistributeHits) {
  struct Case {
    const char* what;
    std::int32_t total;
    std::vector<ShockHitState> states;
    std::size_t lead;
    std::int32_t other_total;
    std::size_t other_count;
    std::deque<std::uint32_t> rolls;
    std::vector<std::int32_t> want;
    std::size_t rolls_used;
  };
  const ShockHitState fresh{0, 5, true};
  // At 4 hits against quality 5 the unit is one short, so it rolls when the flag is set.
  const ShockHitState last_point{4, 5, true};
  // Worked examples: 7 over 3 units gives 2 each with the remaining 1 to lead 1, making {2, 3, 2}.
  // 10 against 3×(3/1)=9 earns 2 and becomes 12, while 8 does not. With 0 hits over 0 units the
  // per-unit value counts as 1, so 3 reaches the threshold of 3 and becomes 5. In the roll-order
  // case units 0 and 2 roll 9 (+1) and 0 (−1).
  const Case cases[] = {
      {"the lead takes the rest", 7, {fresh, fresh, fresh}, 1, 10, 2, {}, {2, 3, 2}, 0},
      {"three times the other side's hits per unit earn 2", 10, {fresh}, 0, 3, 1, {}, {12}, 0},
      {"just below three times", 8, {fresh}, 0, 3, 1, {}, {8}, 0},
      {"the other side's hits per unit count at least 1", 3, {fresh}, 0, 0, 0, {}, {5}, 0},
      {"no units on the other side", 6, {fresh}, 0, 2, 0, {}, {8}, 0},
      {"a roll above the troop quality adds one", 2, {last_point}, 0, 10, 1, {6}, {3}, 1},
      {"a roll at the troop quality takes one", 2, {last_point}, 0, 10, 1, {5}, {1}, 1},
      {"without the roll flag no roll", 2, {{4, 5, false}}, 0, 10, 1, {6}, {2}, 0},
      {"rolls in unit order", 1, {last_point, fresh, last_point}, 0, 10, 1, {9, 0}, {2, 0, -1}, 2},
      {"no units", 5, {}, 0, 3, 1, {}, {}, 0},
  };
  for (const Case& c : cases) {
    ListDice dice(c.rolls);
    EXPECT_EQ(shock_distribute_hits(c.total, c.states, c.lead, c.other_total, c.other_count, dice), c.want)
        << c.what;
    EXPECT_EQ(dice.used, c.rolls_used) << c.what;
  }
}

TEST(ShockResolve, SideLeaderLeadAttackerAndClass) {
  BattleBuilder b(10, 10, GameKind::Ilvret);
  // The phalanx covers two hexes, so a leader on either of them counts for its side.
  const UnitIndex ph = b.add(make_unit(107, {2, 2}, 3, 0));  // phalanx on (2, 2) and (2, 3)
  Unit l = make_leader(kLeader, {2, 3}, 3, 0, 2);
  l.initiative = 3;
  b.add(l);
  // A second leader with the same initiative is added later and wins the tie.
  const UnitIndex later = b.add(l);
  l.initiative = 9;
  l.status = UnitStatus::Eliminated;
  // The leader with initiative 9 is Eliminated and is skipped despite its higher rating.
  b.add(l);
  l.col = 5;
  l.status = UnitStatus::Routed;
  // This leader is routed and stands off the phalanx's hexes. Moved onto (2, 2) below, it is
  // chosen, so a routed status does not exclude a leader.
  const UnitIndex elsewhere = b.add(l);
  const Game g = b.build();
  EXPECT_EQ(shock_side_leader(g.battle, Indices{ph}), later);
  EXPECT_EQ(shock_side_leader(g.battle, Indices{}), std::nullopt);
  Game routed = g;
  routed.battle.units[elsewhere].col = 2;
  routed.battle.units[elsewhere].row = 2;
  EXPECT_EQ(shock_side_leader(routed.battle, Indices{ph}), elsewhere);

  // Indices outside the battle neither lead nor count.
  EXPECT_EQ(shock_lead_attacker(g.battle, Indices{99, ph}, elsewhere), (ShockLead{1, ShockPosition::Front}));
  EXPECT_EQ(shock_lead_attacker(g.battle, Indices{ph}, 99), ShockLead{});
  EXPECT_EQ(shock_side_leader(g.battle, Indices{99}), std::nullopt);

  struct ClassCase {
    std::size_t type;
    std::uint16_t legion;
    std::int16_t legion_value;
    std::uint8_t want;
  };
  // For type 134 with legion set, the legion value gives the class: 1 gives 1, 2 gives 2, and 0 or
  // 3 give 6. Without legion the type's own class 1 applies. Type 1 with the same legion fields
  // stays at 2, and the leader type 4, type 99 and type 500 all read as 2.
  const ClassCase classes[] = {
      {134, 1, 1, 1}, {134, 1, 2, 2}, {134, 1, 0, 6}, {134, 1, 3, 6},  {134, 0, 2, 1},
      {1, 1, 1, 2},   {99, 0, 0, 2},  {4, 0, 0, 2},   {152, 0, 0, 15}, {500, 0, 0, 2},
  };
  for (const ClassCase& c : classes) {
    Unit u = make_unit(c.type, {0, 0}, 3, 0);
    u.legion = c.legion;
    u.legion_value = c.legion_value;
    EXPECT_EQ(shock_unit_class(u), c.want) << c.type << " " << c.legion_value;
  }
}

// Crowded random fields: every unit designates a shock on each of its front
// enemies, then the shocks are fought in order, as at the end of an
// activation. Whatever the mix, hits stay at 0 or more, each reported unit
// belongs to its shock, and the same battle fights the same way twice.
TEST(ShockResolve, RandomFieldsKeepTheirInvariants) {
  // Seeds change the rule options by divisibility, so manual shock, printed clash, unstacked
  // superiority and the turn modifier are covered in mixed combinations.
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    const test::Field f = test::random_field(seed);
    Game g;
    g.battle = f.battle;
    g.map = f.map;
    g.battle.rule_options.manual_shock = seed % 2 == 0;
    g.battle.rule_options.printed_clash = seed % 3 == 0;
    g.battle.rule_options.no_stacked_superiority = seed % 5 == 0;
    g.battle.turn_shock_modifier = seed % 7 == 0 ? -3 : 0;
    g.rng.state = seed;
    // Every unit designates on each of its front enemies, which fills pending_shocks in
    // designation order.
    for (UnitIndex a = 0; a < g.battle.units.size(); ++a) {
      for (UnitIndex t : unit_front_enemies(g, a)) game_designate_shock(g, a, t);
    }
    // A snapshot is kept from before any fighting so the replay below starts from the same battle
    // and random state.
    const Game start = g;
    std::vector<ShockOutcome> outcomes;
    for (const PendingShock& s : g.pending_shocks) {
      const ShockOutcome out = shock_resolve(g.battle, s.attackers, s.defenders, &g.map, g.rng);
      // A unit belongs to the shock if it is in either list. Elimination is checked against the
      // defenders alone.
      const auto in_shock = [&](UnitIndex u) {
        return std::any_of(s.attackers.begin(), s.attackers.end(),
                           [&](const ShockAttacker& x) { return x.unit == u; }) ||
               std::find(s.defenders.begin(), s.defenders.end(), u) != s.defenders.end();
      };
      for (const ShockHitEntry& e : out.hit_entries) EXPECT_TRUE(in_shock(e.unit)) << seed;
      for (UnitIndex u : out.routed_units) {
        EXPECT_TRUE(in_shock(u)) << seed;
        EXPECT_GE(g.battle.units[u].cohesion_hits, g.battle.units[u].troop_quality) << seed;
      }
      for (UnitIndex u : out.eliminated_units) {
        EXPECT_NE(std::find(s.defenders.begin(), s.defenders.end(), u), s.defenders.end()) << seed;
      }
      if (out.casualty_severity != kNoCasualty) {
        EXPECT_LE(out.casualty_severity, 2) << seed;
        EXPECT_TRUE(g.battle.units[out.casualty_leader].is_leader) << seed;
      }
      // Between shocks the caller routs and eliminates; here it is enough
      // to mark the fates so later shocks see them.
      for (UnitIndex u : out.eliminated_units) g.battle.units[u].status = UnitStatus::Eliminated;
      // Marking the routed and eliminated units makes later shocks in the list leave them out, as
      // the real caller would.
      for (UnitIndex u : out.routed_units) g.battle.units[u].status = UnitStatus::Routed;
      outcomes.push_back(out);
    }
    for (const Unit& u : g.battle.units) EXPECT_GE(u.cohesion_hits, 0) << seed;

    // The replay must reproduce every outcome, the final battle and the random state, which shows
    // that resolution depends only on its inputs.
    Game again = start;
    for (std::size_t i = 0; i < again.pending_shocks.size(); ++i) {
      const PendingShock& s = again.pending_shocks[i];
      const ShockOutcome out = shock_resolve(again.battle, s.attackers, s.defenders, &again.map, again.rng);
      EXPECT_EQ(out, outcomes[i]) << seed;
      for (UnitIndex u : out.eliminated_units) again.battle.units[u].status = UnitStatus::Eliminated;
      for (UnitIndex u : out.routed_units) again.battle.units[u].status = UnitStatus::Routed;
    }
    EXPECT_EQ(again.battle, g.battle) << seed;
    EXPECT_EQ(again.rng, g.rng) << seed;
  }
}

}  // namespace
}  // namespace tolvaran
