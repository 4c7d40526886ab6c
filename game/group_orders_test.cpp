/*
 * Tests for the group move and group orders, each run on a fresh small battle from group_game.
 * Refused calls must leave the Game unchanged. Rolls are pinned by presetting the generator for a
 * chosen d100 value, so every threshold below is checked at its edges. A few tests set the roll
 * and spent points directly, so the destination search and the move can be tried without drawing.
 */
#include "game/group_orders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/unit_types.h"
#include "game/unit_geometry.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/event_print.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

using namespace test::type;
using testkit::BattleBuilder;
using testkit::DrawWish;
using testkit::make_leader;
using testkit::make_unit;
using testkit::rng_before_long;
using testkit::rng_before_short;

// A leader (index 0, group 1, charisma 3) with two foot units of its group
// facing north at (4, 12) and (6, 12), and an enemy far away (index 3); the
// leader is active with 4 command points and nothing ordered yet.
Game group_game(GameKind kind = GameKind::Talvorian) {
  // The other game kinds use the raw type codes 48 and 88 in place of the first game's named
  // types.
  const bool first = kind == GameKind::Talvorian;
  BattleBuilder b(16, 16, kind);
  Unit l = make_leader(first ? kLeader : 48, {2, 12}, 2, 0, 3);
  l.group = 1;
  b.add(l);
  for (const std::int32_t col : {4, 6}) {
    Unit u = make_unit(first ? kFoot : 88, {col, 12}, 2, 0);
    u.group = 1;
    b.add(u);
  }
  b.add(make_unit(first ? kMediumFoot : 88, {14, 1}, 6, 1));
  Game g = b.build();
  g.activation.active = 0;
  g.order_state = OrderState{OrderPhase::LeaderActive, 0, 4, 0};
  // Both members start in command; the "out of command" case drops unit 2 from this list.
  g.command_list = {1, 2};
  return g;
}

TEST(GroupMove, Refusals) {
  struct Case {
    const char* want;
    void (*set)(Game&);
  };
  // Each case changes one thing in an otherwise movable game, and expects that exact refusal text.
  const Case cases[] = {
      {"the leader is in an enemy's zone", [](Game& g) { g.leader_in_enemy_zone = true; }},
      {"orders already given", [](Game& g) { g.order_state.used = 1; }},
      {"orders already given", [](Game& g) { g.leader_moved = true; }},
      {"no group", [](Game& g) { g.battle.units[0].group = 5; }},
      {"a unit is routed", [](Game& g) { g.battle.units[2].status = UnitStatus::Routed; }},
      {"units face different ways", [](Game& g) { g.battle.units[2].facing = 3; }},
      {"a unit is out of command", [](Game& g) { g.command_list = {1}; }},
      {"a unit is near the enemy",
       [](Game& g) {
         g.battle.units.push_back(make_leader(kLeader, {6, 10}, 2, 1, 1));
       }},  // 2 hexes
  };
  for (const Case& c : cases) {
    Game g = group_game();
    c.set(g);
    // A copy taken before the calls shows that a refusal draws nothing and touches no state.
    const Game before = g;
    EXPECT_EQ(game_group_move_refusal(g), std::optional<std::string_view>(c.want)) << c.want;
    EXPECT_EQ(game_group_move_roll(g), std::nullopt) << c.want;
    EXPECT_EQ(g, before) << c.want;
  }
  EXPECT_EQ(game_group_move_refusal(group_game()), std::nullopt);

  // Two hexes from the enemy is near only in the first game.
  Game later = group_game(GameKind::Vorsanth);
  later.battle.units.push_back(make_unit(88, {6, 10}, 2, 1));
  EXPECT_EQ(game_group_move_refusal(later), std::nullopt);
  // Row 11 puts the enemy next to the member at (6, 12): distance 1, which is near in every game.
  later.battle.units.back().row = 11;
  EXPECT_EQ(game_group_move_refusal(later), std::optional<std::string_view>("a unit is near the enemy"));
}

TEST(GroupMove, Roll) {
  struct Case {
    const char* what;
    GameKind kind;
    std::uint16_t charisma;
    bool manual_command;
    std::optional<std::uint8_t> tries;
    std::uint8_t nation;
    std::uint32_t d100;
    GroupMoveRoll want;
  };
  using R = GroupMoveRoll;
  constexpr auto T = GameKind::Talvorian;
  constexpr auto V = GameKind::Vorsanth;
  // Worked edges for charisma 3: rolls up to 49 give Full, 50..69 give OneHex and 70 fails. A
  // second try takes 30 off the roll, so 79 becomes 49 and gives Full. With manual command it
  // takes only 20, so 79 becomes 59 and gives OneHex.
  const Case cases[] = {
      {"charisma 0 below 10", T, 0, false, {}, 0, 9, R::OneHex},
      {"charisma 0 at 10", T, 0, false, {}, 0, 10, R::Failed},
      {"charisma 0 at 0 is never full", T, 0, false, {}, 0, 0, R::OneHex},
      {"charisma 3 full", T, 3, false, {}, 0, 49, R::Full},
      {"charisma 3 one hex", T, 3, false, {}, 0, 50, R::OneHex},
      {"charisma 3 one hex, last", T, 3, false, {}, 0, 69, R::OneHex},
      {"charisma 3 failed", T, 3, false, {}, 0, 70, R::Failed},
      {"manual command caps at 90", T, 6, true, {}, 0, 89, R::Full},
      {"manual command caps at 90, fails", T, 6, true, {}, 0, 90, R::Failed},
      {"second try: -30", T, 3, false, 1, 0, 79, R::Full},
      {"second try with manual command: -20", T, 3, true, 1, 0, 79, R::OneHex},
      {"third try: always 0", T, 1, false, 2, 0, 99, R::Full},
      {"second game, nation 6", V, 1, false, {}, 6, 99, R::Full},
      {"second game, nation 6, charisma 0", V, 0, false, {}, 6, 99, R::OneHex},
  };
  for (const Case& c : cases) {
    Game g = group_game(c.kind);
    Unit& l = g.battle.units[0];
    l.charisma = c.charisma;
    l.nation = c.nation;
    g.battle.rule_options.manual_command = c.manual_command;
    if (c.tries) g.group_tries[0] = *c.tries;
    // The first game presets the short form of the generator; the second game presets the long
    // form.
    g.rng = c.kind == T ? rng_before_short(c.d100) : rng_before_long(c.d100);
    EXPECT_EQ(game_group_move_roll(g), c.want) << c.what;
    EXPECT_EQ(g.group_move_roll, c.want) << c.what;
    // The roll is recorded for leader 0 and all 4 points are spent, whatever the result.
    EXPECT_TRUE(g.group_move_rolled.at(0)) << c.what;
    EXPECT_EQ(g.order_state.used, 4) << c.what;
  }
}

// Sets the roll and the spent points directly, as if the leader had already rolled, so no draw is
// needed.
Game rolled(GroupMoveRoll roll) {
  Game g = group_game();
  g.group_move_roll = roll;
  g.order_state.used = 4;
  return g;
}

TEST(GroupMove, Destinations) {
  const Hex leader{2, 12};
  const auto sorted = [](std::vector<Hex> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // One hex: through each front side.
  EXPECT_EQ(sorted(game_group_move_destinations(rolled(GroupMoveRoll::OneHex))),
            sorted({*hex_neighbour(leader, 1), *hex_neighbour(leader, 0)}));
  EXPECT_TRUE(game_group_move_destinations(rolled(GroupMoveRoll::Failed)).empty());

  // As far as the members' movement allowance (6) goes.
  const auto full = game_group_move_paths(rolled(GroupMoveRoll::Full));
  // The longest path equals the members' allowance of 6, so no destination lies beyond it.
  std::size_t longest = 0;
  for (const auto& [hex, path] : full) longest = std::max(longest, path.size());
  EXPECT_EQ(longest, 6u);
  // The first path found: straight north is six steps across side 0, not a
  // zigzag.
  EXPECT_EQ(full.at(Hex{2, 6}), std::vector<int>(6, 0));

  // A unit outside the group north of a member blocks the group's way north;
  // the leader's own hex does not block a member.
  Game blocked = rolled(GroupMoveRoll::OneHex);
  // (6, 11) lies straight north of the member at (6, 12), so only the step across side 1 is left.
  blocked.battle.units.push_back(make_unit(kMediumFoot, {6, 11}, 2, 0));
  EXPECT_EQ(game_group_move_destinations(blocked), std::vector<Hex>{*hex_neighbour(leader, 1)});
  Game past = rolled(GroupMoveRoll::OneHex);
  past.battle.units[0].col = 4;
  // The member's step north lands on the leader's own hex, which does not count as blocked, so
  // both destinations remain.
  past.battle.units[0].row = 11;  // right in front of a member
  EXPECT_EQ(game_group_move_destinations(past).size(), 2u);

  // Every hex of a two-hex member counts. A unit at (5, 11) stands where a
  // foot member would step north-east; a phalanx member's second hex (5, 12)
  // would also step onto it going north.
  for (const bool phalanx : {false, true}) {
    Game g = rolled(GroupMoveRoll::OneHex);
    if (phalanx) g.battle.units[1].unit_type = kPhalanx;
    g.battle.units.push_back(make_unit(kMediumFoot, {5, 11}, 2, 0));
    EXPECT_EQ(game_group_move_destinations(g).size(), phalanx ? 0u : 1u);
  }

  Game bad = rolled(GroupMoveRoll::Full);
  // 5 is not one of the six facing codes, and the search then gives no path at all.
  bad.battle.units[1].facing = 5;
  bad.battle.units[2].facing = 5;
  EXPECT_TRUE(game_group_move_paths(bad).empty());
}

TEST(GroupMove, MoveTo) {
  Game g = rolled(GroupMoveRoll::Full);
  // Naming the leader's current hex is not a move.
  EXPECT_FALSE(game_group_move_to(g, 2, 12));
  ASSERT_TRUE(game_group_move_to(g, 2, 9));
  EXPECT_EQ(g.battle.units[0].hex(), (Hex{2, 9}));
  EXPECT_EQ(g.battle.units[1].hex(), (Hex{4, 9}));
  EXPECT_EQ(g.battle.units[2].hex(), (Hex{6, 9}));
  // The member has no movement left even though it moved only three hexes.
  EXPECT_EQ(g.battle.units[1].movement_left, 0);
  EXPECT_TRUE(g.leader_moved);
  EXPECT_EQ(g.events, std::vector<GameEvent>{(MoveEvent{{{2, 12}, {2, 9}}, 0, false})});
  // Once the group has moved, no further destinations are offered in the same activation.
  EXPECT_TRUE(game_group_move_destinations(g).empty());
}

TEST(GroupOrder, Roll) {
  struct Case {
    const char* what;
    std::optional<std::uint8_t> tries;
    std::uint16_t charisma;
    std::uint32_t d100;
    bool want;
    std::uint8_t tries_after;
  };
  // For charisma 3 the order passes below 70. A second try subtracts 30, so 99 becomes 69 and
  // passes. A failure raises the try count, a success resets it to 0, and a count of 255 still
  // acts like a third try.
  const Case cases[] = {
      {"charisma 3: below 70", {}, 3, 69, true, 0},       {"charisma 3: 70 fails", {}, 3, 70, false, 1},
      {"charisma 5: capped at 100", {}, 5, 99, true, 0},  {"second try: -30", 1, 3, 99, true, 0},
      {"second try: 30 or less is 0", 1, 0, 30, true, 0}, {"second try: 31 is 1", 1, 0, 41, false, 2},
      {"third try: automatic", 2, 0, 99, true, 0},        {"count saturates", 255, 0, 99, true, 0},
  };
  for (const Case& c : cases) {
    Game g = group_game();
    g.battle.units[0].charisma = c.charisma;
    if (c.tries) g.group_tries[0] = *c.tries;
    g.rng = rng_before_long(c.d100);
    EXPECT_EQ(game_group_order_roll(g), c.want) << c.what;
    EXPECT_EQ(g.group_tries.at(0), c.tries_after) << c.what;
    EXPECT_EQ(g.order_state.used, 4) << c.what;
  }
  // With an order already given, the roll refuses without drawing or changing anything.
  Game given = group_game();
  given.order_state.used = 1;
  const Game before = given;
  EXPECT_FALSE(game_group_order_roll(given));
  EXPECT_EQ(given, before);
}

TEST(GroupOrder, RetreatAttackAndRestore) {
  // Retreat toward edge 5 (south).
  Game r = group_game();
  for (Unit& u : r.battle.units) u.retreat_edge = 5;
  for (const UnitIndex m : {1, 2}) r.battle.units[m].facing = 6;
  // A preset roll of 0 lets the order go ahead.
  r.rng = rng_before_long(0);
  ASSERT_TRUE(game_group_retreat(r));
  EXPECT_GT(r.battle.units[1].row, 12);
  EXPECT_GT(r.battle.units[2].row, 12);
  // Members that carried out the order leave the command list.
  EXPECT_TRUE(r.command_list.empty());

  // Attack: the members close in on the nearest enemy and shock it.
  Game a = group_game();
  a.battle.units[3].col = 5;
  a.battle.units[3].row = 8;
  a.rng = rng_before_long(0);
  ASSERT_TRUE(game_group_attack(a));
  // The member must end nearer to the enemy's new hex at (5, 8) than it started.
  EXPECT_LT(hex_distance(a.battle.units[1].hex(), Hex{5, 8}), hex_distance(Hex{4, 12}, Hex{5, 8}));
  ASSERT_FALSE(a.pending_shocks.empty());
  EXPECT_EQ(a.pending_shocks[0].defenders.front(), 3u);
  EXPECT_TRUE(a.command_list.empty());

  // Restore: only shaken members roll and are finished.
  Game c = group_game();
  c.battle.units[1].cohesion_hits = 2;
  // The first draw serves the order roll and the second the recovery roll. Only member 1 is
  // shaken, so it is the only one that rolls.
  const DrawWish wishes[] = {{true, 100, 0}, {false, 100, 99}};
  c.rng = *testkit::rng_for_draws(wishes);
  ASSERT_TRUE(game_group_restore_cohesion(c));
  EXPECT_EQ(c.battle.units[1].cohesion_hits, 0);
  EXPECT_EQ(c.battle.units[1].finished, 1);
  EXPECT_EQ(c.battle.units[2].finished, 0);
  // Only the member that recovered is finished and leaves the list; unshaken member 2 stays in
  // command.
  EXPECT_EQ(c.command_list, std::vector<UnitIndex>{2});

  // A failed roll does nothing but use the points.
  Game f = group_game();
  f.battle.units[0].charisma = 0;
  // With charisma 0 a roll of 50 fails; the points are still spent and nobody moves.
  f.rng = rng_before_long(50);
  EXPECT_FALSE(game_group_retreat(f));
  EXPECT_EQ(f.battle.units[1].hex(), (Hex{4, 12}));
  EXPECT_EQ(f.order_state.used, 4);
}

TEST(GroupOrder, LineExtension) {
  // Second-game legions of nation 6: the rear one has a legion of its group
  // directly ahead and steps aside toward the leader's facing.
  const auto legion_type = unit_type_find(GameKind::Vorsanth, "Hastati");
  ASSERT_TRUE(legion_type);
  const auto make = [&](bool same_legion) {
    Game g = group_game(GameKind::Vorsanth);
    g.battle.units[0].nation = 6;
    for (const UnitIndex m : {1, 2}) {
      Unit& u = g.battle.units[m];
      u.unit_type = *legion_type;
      u.nation = 6;
      u.legion = 1;
      // Member 1 always has legion value 7. Member 2 shares it only when same_legion is set, and
      // otherwise holds 8.
      u.legion_value = m == 1 || same_legion ? 7 : 8;
      u.col = 4;
    }
    g.battle.units[2].row = 11;  // ahead (north-east of facing 2 is not north: put it there)
    // Side code 2 is side index 1 (NE), so from the even column 4 member 2 lands on (5, 11).
    const Hex ahead = *hex_neighbour_in_direction(4, 12, 2);
    g.battle.units[2].col = ahead.col;
    g.battle.units[2].row = ahead.row;
    return g;
  };
  Game g = make(true);
  ASSERT_TRUE(game_line_extension_available(g));
  EXPECT_EQ(game_group_line_extension(g), 1u);
  // The rear member ends across side code 1 (N), at (4, 11).
  EXPECT_EQ(g.battle.units[1].hex(), *hex_neighbour_in_direction(4, 12, 1));
  EXPECT_EQ(g.order_state.used, 4);
  EXPECT_TRUE(g.command_list.empty());

  Game other = make(false);
  // When the legion values differ, nobody steps aside, yet the points are spent anyway.
  EXPECT_EQ(game_group_line_extension(other), 0u);
  EXPECT_EQ(other.order_state.used, 4);

  Game first = group_game();
  EXPECT_FALSE(game_line_extension_available(first));
  Game roman = make(true);
  roman.battle.units[0].nation = 5;
  EXPECT_FALSE(game_line_extension_available(roman));
}

TEST(GroupOrder, ReachBestToward) {
  // Seen from (3, 4), the hex (2, 2) is 3 away and (1, 5) is 2 away, so neither is strictly closer
  // than the unit's own distance of 2. (3, 3) and (4, 4) are both 1 away, and the tie goes to (3,
  // 3), whose cost of 1 is cheaper.
  const std::map<Hex, std::int32_t> reach = {{{2, 2}, 3}, {{3, 3}, 1}, {{4, 4}, 2}, {{1, 5}, 1}};
  EXPECT_EQ(reach_best_toward(reach, {3, 4}, {3, 6}), (Hex{3, 3}));
  // The unit is already 1 from (9, 9), and no reachable hex is nearer than that.
  EXPECT_EQ(reach_best_toward(reach, {9, 9}, {9, 8}), std::nullopt);
  EXPECT_FALSE(hex_occupied(std::vector<Unit>{}, 1, 1));
}

}  // namespace
}  // namespace tolvaran
