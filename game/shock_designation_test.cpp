#include "game/shock_designation.h"

#include <gtest/gtest.h>

#include "game/unit_geometry.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;
using Indices = std::vector<UnitIndex>;

// Unit types of the first game.
constexpr std::size_t kFoot = 1;        // heavy infantry
constexpr std::size_t kJavelin = 2;     // skirmisher
constexpr std::size_t kLeader = 4;      // leader type
constexpr std::size_t kPhalanx = 17;    // two hexes
constexpr std::size_t kChariot = 22;    //
constexpr std::size_t kAgrianian = 42;  // the skirmisher that shocks anything

// An attacker on (4, 4) facing 3 has the front hexes (5, 3) and (5, 4); a
// phalanx there also covers (4, 5), whose front hexes are (5, 4) and (5, 5).
TEST(ShockDesignation, WhoMayShockWhom) {
  struct Case {
    const char* what;
    std::size_t attacker_type;
    std::uint8_t facing;
    UnitStatus attacker_status;
    bool attacker_leader;
    std::size_t target_type;
    Hex target_hex;
    std::uint8_t target_army;
    UnitStatus target_status;
    bool target_leader;
    bool want;
  };
  using S = UnitStatus;
  const Case cases[] = {
      {"front hex north-east", kFoot, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::InPlay, false, true},
      {"front hex south-east", kFoot, 3, S::InPlay, false, kFoot, {5, 4}, 1, S::InPlay, false, true},
      {"flank hex", kFoot, 3, S::InPlay, false, kFoot, {4, 3}, 1, S::InPlay, false, false},
      {"rear hex", kFoot, 3, S::InPlay, false, kFoot, {3, 4}, 1, S::InPlay, false, false},
      {"same army", kFoot, 3, S::InPlay, false, kFoot, {5, 3}, 0, S::InPlay, false, false},
      {"routed attacker", kFoot, 3, S::Routed, false, kFoot, {5, 3}, 1, S::InPlay, false, false},
      {"leader attacker", kLeader, 3, S::InPlay, true, kFoot, {5, 3}, 1, S::InPlay, false, false},
      {"leader flag on a troop type", kFoot, 3, S::InPlay, true, kFoot, {5, 3}, 1, S::InPlay, false, false},
      {"facing 1", kFoot, 1, S::InPlay, false, kFoot, {5, 3}, 1, S::InPlay, false, false},
      {"facing 5", kFoot, 5, S::InPlay, false, kFoot, {5, 3}, 1, S::InPlay, false, false},
      {"enemy leader", kFoot, 3, S::InPlay, false, kLeader, {5, 3}, 1, S::InPlay, true, false},
      {"eliminated enemy", kFoot, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::Eliminated, false, false},
      {"enemy not arrived", kFoot, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::NotArrived, false, false},
      {"routed enemy", kFoot, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::Routed, false, true},
      {"skirmisher on foot", kJavelin, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::InPlay, false, false},
      {"skirmisher on chariot", kJavelin, 3, S::InPlay, false, kChariot, {5, 3}, 1, S::InPlay, false, true},
      {"skirmisher on routed foot", kJavelin, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::Routed, false, true},
      {"type 42 on foot", kAgrianian, 3, S::InPlay, false, kFoot, {5, 3}, 1, S::InPlay, false, true},
      {"enemy phalanx by its second hex",
       kFoot,
       3,
       S::InPlay,
       false,
       kPhalanx,
       {5, 2},
       1,
       S::InPlay,
       false,
       true},
      {"phalanx by its second hex", kPhalanx, 3, S::InPlay, false, kFoot, {5, 5}, 1, S::InPlay, false, true},
      {"foot does not reach that far", kFoot, 3, S::InPlay, false, kFoot, {5, 5}, 1, S::InPlay, false, false},
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10);
    Unit a = make_unit(c.attacker_type, {4, 4}, c.facing, 0);
    a.status = c.attacker_status;
    a.is_leader = c.attacker_leader;
    Unit t = make_unit(c.target_type, c.target_hex, 3, c.target_army);
    t.status = c.target_status;
    t.is_leader = c.target_leader;
    const UnitIndex ai = b.add(a);
    const UnitIndex ti = b.add(t);
    Game g = b.build();
    EXPECT_EQ(game_can_shock(g, ai, ti), c.want) << c.what;
    const bool in_front = !unit_front_enemies(g, ai).empty();
    if (c.want) {
      EXPECT_TRUE(in_front) << c.what;
    }

    const Game before = g;
    EXPECT_EQ(game_designate_shock(g, ai, ti), c.want) << c.what;
    if (!c.want) {
      EXPECT_EQ(g, before) << c.what;
    }
  }
  // Indices outside the battle are refused.
  Game g = BattleBuilder(10, 10).build();
  EXPECT_FALSE(game_can_shock(g, 0, 1));
  EXPECT_FALSE(game_designate_shock(g, 0, 1));
  EXPECT_TRUE(unit_front_enemies(g, 0).empty());
}

TEST(ShockDesignation, FrontEnemiesAreTroopsOnTheMapInIndexOrder) {
  BattleBuilder b(10, 10);
  const UnitIndex ph = b.add(make_unit(kPhalanx, {4, 4}, 3, 0));
  const UnitIndex e1 = b.add(make_unit(kFoot, {5, 5}, 7, 1));
  const UnitIndex e0 = b.add(make_unit(kFoot, {5, 3}, 7, 1));
  Unit routed = make_unit(kFoot, {5, 4}, 7, 1);
  routed.status = UnitStatus::Routed;
  const UnitIndex e2 = b.add(routed);
  b.add(make_leader(kLeader, {5, 3}, 7, 1, 2));  // a leader stacked with a troop
  b.add(make_leader(kLeader, {4, 3}, 7, 1, 2));  // a leader alone, out of the front anyway
  b.add(make_unit(kFoot, {3, 4}, 3, 1));         // behind
  b.add(make_unit(kFoot, {5, 2}, 7, 0));         // own army
  const Game g = b.build();
  ASSERT_EQ(unit_hexes(g.battle, ph), (std::vector<Hex>{{4, 4}, {4, 5}}));
  EXPECT_EQ(unit_front_enemies(g, ph), (Indices{e1, e0, e2}));

  // A lone leader in a front hex is not a front enemy.
  BattleBuilder lone(10, 10);
  const UnitIndex a = lone.add(make_unit(kFoot, {4, 4}, 3, 0));
  lone.add(make_leader(kLeader, {5, 3}, 7, 1, 2));
  EXPECT_TRUE(unit_front_enemies(lone.build(), a).empty());
}

TEST(ShockDesignation, ShocksOpenJoinAndKeepOneDefenderInOne) {
  BattleBuilder b(10, 10);
  // Unit 0, a phalanx on (4, 4) facing 3, has enemies 1, 2 and 3 in front;
  // unit 4 on (4, 3) faces (5, 2) and (5, 3); unit 6 on (6, 5) facing 7
  // faces (5, 5) and (5, 4).
  Unit ph = make_unit(kPhalanx, {4, 4}, 3, 0);
  ph.movement_left = 3;
  const UnitIndex attacker = b.add(ph);
  const UnitIndex d1 = b.add(make_unit(kFoot, {5, 3}, 7, 1));
  const UnitIndex d2 = b.add(make_unit(kFoot, {5, 4}, 7, 1));
  const UnitIndex d3 = b.add(make_unit(kFoot, {5, 5}, 7, 1));
  const UnitIndex first = b.add(make_unit(kFoot, {4, 3}, 3, 0));
  const UnitIndex d5 = b.add(make_unit(kFoot, {5, 2}, 7, 1));
  const UnitIndex joiner = b.add(make_unit(kFoot, {6, 5}, 7, 0));
  Game g = b.build();
  ASSERT_EQ(unit_front_enemies(g, joiner), (Indices{d2, d3}));

  // The first shock takes the target and the attacker's other front enemy.
  ASSERT_TRUE(game_designate_shock(g, first, d1));
  ASSERT_EQ(g.pending_shocks.size(), 1u);
  EXPECT_EQ(g.pending_shocks[0], (PendingShock{{{first, false}}, {d1, d5}}));

  // The phalanx's front enemies are 1, 2 and 3; 1 already defends, so its
  // new shock is the clicked target first, then 2.
  ASSERT_TRUE(game_designate_shock(g, attacker, d3));
  ASSERT_EQ(g.pending_shocks.size(), 2u);
  EXPECT_EQ(g.pending_shocks[1], (PendingShock{{{attacker, true}}, {d3, d2}}));

  // A second attacker on a unit that defends joins that shock; its own other
  // front enemy (3, in the same shock here) is not added again, and nothing
  // else is pulled in.
  ASSERT_TRUE(game_designate_shock(g, joiner, d2));
  EXPECT_EQ(g.pending_shocks[1], (PendingShock{{{attacker, true}, {joiner, false}}, {d3, d2}}));

  // The phalanx joining the first shock through its target 1.
  ASSERT_TRUE(game_designate_shock(g, attacker, d1));
  EXPECT_EQ(g.pending_shocks[0], (PendingShock{{{first, false}, {attacker, true}}, {d1, d5}}));
  EXPECT_EQ(g.pending_shocks.size(), 2u);

  // Designating another defender of a shock it is already in leaves the
  // attacker there once.
  const auto shocks = g.pending_shocks;
  EXPECT_TRUE(game_designate_shock(g, first, d5));
  EXPECT_TRUE(game_designate_shock(g, joiner, d3));
  EXPECT_EQ(g.pending_shocks, shocks);
}

}  // namespace
}  // namespace tolvaran
