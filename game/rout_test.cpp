/*
 * Tests the rout module through its public calls on small hand-built battles. The planned flight
 * of rout_move is checked toward each edge, off the map, against closed sides and enemy zones, and
 * growing near enemy leaders and over friends. game_rout_unit is checked for its events and for
 * its effects on friends it passes, and elephant rampages for their hits, chains and removal. The
 * rally and recovery tests pin every die through rng_for_draws or rng_before_short, so the code
 * under test must take its draws in the order the wish lists give them.
 */
#include "game/rout.h"

#include <gtest/gtest.h>

#include "testkit/game/battle_builder.h"
#include "testkit/game/event_print.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
// Lets gtest print a RoutPath in failure messages: an "eliminated" prefix when set, then each hex
// in order.
void PrintTo(const RoutPath& r, std::ostream* os) {
  *os << (r.eliminated ? "eliminated [" : "[");
  for (const Hex& h : r.path) PrintTo(h, os);
  *os << "]";
}

namespace {

using namespace test::type;
using testkit::BattleBuilder;
using testkit::DrawWish;
using testkit::make_leader;
using testkit::make_unit;
using testkit::rng_for_draws;

// A medium foot unit facing 2 for the given army, with its retreat edge set, since the flight
// direction in these tests comes from that edge.
Unit foot(Hex hex, std::uint8_t army, std::uint8_t edge = 1) {
  Unit u = make_unit(kMediumFoot, hex, 2, army);
  u.retreat_edge = edge;
  return u;
}

using Hexes = std::vector<Hex>;

// Closes the slanting sides of column 4 between two rows, so that a flight
// north or south stays in the column.
void corridor(BattleBuilder& b, std::int32_t from_row, std::int32_t to_row) {
  // Feature code 20 goes on sides 1, 2, 4 and 5 of every hex in the rows, leaving only sides 0 and
  // 3 open.
  for (std::int32_t row = from_row; row <= to_row; ++row) {
    for (const int side : {1, 2, 4, 5}) b.side_feature({4, row}, side, 20);
  }
}

// Odd edges 3 and 7 give a zigzag of alternating columns, and edge 0 gives no path at all.
TEST(RoutMove, TowardEachEdge) {
  struct Case {
    std::uint8_t edge;
    Hexes path;
  };
  // From (4, 4) on an open map, three hexes.
  const Case cases[] = {
      {1, {{4, 3}, {4, 2}, {4, 1}}},
      {5, {{4, 5}, {4, 6}, {4, 7}}},
      {3, {{5, 3}, {6, 4}, {7, 3}}},  // north-east, south-east, north-east
      {7, {{3, 3}, {2, 4}, {1, 3}}},  // north-west, south-west, north-west
      {0, {}},                        // no way to flee: eliminated where it stands
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10);
    b.add(foot({4, 4}, 0, c.edge));
    const Game g = b.build();
    // The expected path is eliminated exactly when it is empty; the edge is printed on failure to
    // show which case broke.
    EXPECT_EQ(rout_move(g.battle, g.map, 0, 3), (RoutPath{c.path.empty(), c.path})) << int(c.edge);
  }
}

TEST(RoutMove, EliminatedOffTheMapOrDoublingBack) {
  {
    BattleBuilder b(10, 10);
    b.add(foot({4, 0}, 0, 1));
    const Game g = b.build();
    // From row 0 a flight toward edge 1 enters row -1 off the map and ends there, although 2 hexes
    // were allowed.
    EXPECT_EQ(rout_move(g.battle, g.map, 0, 2), (RoutPath{true, {{4, -1}}}));
  }
  {
    // Toward edge 3 the only open way is north, then only back south: the
    // starting hex ends the flight although passes over friends remained.
    BattleBuilder b(10, 10);
    b.add(foot({4, 4}, 0, 3));
    // Closing sides 1 and 2 of the start, and sides 0 to 2 of (4, 3), leaves north then south as
    // the only moves.
    b.side_feature({4, 4}, 1, 20).side_feature({4, 4}, 2, 20);
    for (const int side : {0, 1, 2}) b.side_feature({4, 3}, side, 20);
    const Game g = b.build();
    EXPECT_EQ(rout_move(g.battle, g.map, 0, 3), (RoutPath{true, {{4, 3}}}));
  }
  {
    // An enemy zone over the only hex: never entered while unoccupied.
    BattleBuilder b(10, 10);
    b.add(foot({4, 4}, 0, 1));
    b.add(make_unit(kMediumFoot, {4, 2}, 6, 1));  // faces (4, 3)
    // Sides 1 and 5 of the start are closed, so the hex in the enemy's zone is the only one toward
    // the edge.
    b.side_feature({4, 4}, 1, 20).side_feature({4, 4}, 5, 20);
    const Game g = b.build();
    // The unit is eliminated without entering any hex.
    EXPECT_EQ(rout_move(g.battle, g.map, 0, 3), (RoutPath{true, {}}));
  }
}

TEST(RoutMove, FlightGrowsNearEnemyLeadersAndOnOccupiedHexes) {
  struct Case {
    const char* what;
    bool leader;
    bool friend_on_last;
    std::size_t length;
  };
  // Each extra condition adds one hex to a flight of 2: 2 plain, 3 with either condition, 4 with
  // both.
  const Case cases[] = {
      {"plain", false, false, 2},
      {"enemy leader next to the last hex", true, false, 3},
      {"friend on the last hex", false, true, 3},
      {"both", true, true, 4},
  };
  for (const Case& c : cases) {
    BattleBuilder b(10, 10);
    corridor(b, 1, 6);
    b.add(foot({4, 6}, 0, 1));
    // An enemy leader at (5, 3), next to (4, 4), which is the last of the two hexes north from (4,
    // 6).
    if (c.leader) b.add(make_leader(kLeader, {5, 3}, 2, 1, 1));
    // A friend standing on (4, 4), the last hex of the plain flight.
    if (c.friend_on_last) b.add(foot({4, 4}, 0, 1));
    const Game g = b.build();
    const RoutPath r = rout_move(g.battle, g.map, 0, 2);
    EXPECT_FALSE(r.eliminated) << c.what;
    EXPECT_EQ(r.path.size(), c.length) << c.what;
  }
}

TEST(GameRout, ZeroHexesAndFriendsInTheWay) {
  BattleBuilder b(10, 10);
  Unit u = foot({4, 0}, 0, 5);
  u.missile_type = 1;
  u.missiles = 4;
  b.add(u);
  Game g = b.build();
  // With 0 hexes the unit still routs and leaves a move event holding only its own hex; its
  // missiles drop to 0.
  game_rout_unit(g, 0, 0);
  const std::vector<GameEvent> want = {RoutingEvent{0, {4, 0}, 2}, MoveEvent{{{4, 0}}, 0, true}};
  EXPECT_EQ(g.events, want);
  EXPECT_EQ(g.battle.units[0].status, UnitStatus::Routed);
  EXPECT_EQ(g.battle.units[0].missiles, 0);

  // Fleeing south through a shaken friend and a routed one, and a friend on
  // the hex it leaves.
  BattleBuilder c(10, 10);
  corridor(c, 2, 5);
  c.add(foot({4, 2}, 0, 5));
  Unit shaken = foot({4, 3}, 0, 5);
  shaken.cohesion_hits = 4;
  c.add(shaken);
  Unit routed = foot({4, 4}, 0, 5);
  routed.status = UnitStatus::Routed;
  c.add(routed);
  // Unit 3 shares the starting hex (4, 2), unit 4 is the enemy and unit 5 a friendly leader on (4,
  // 3).
  c.add(foot({4, 2}, 0, 5));
  c.add(make_unit(kMediumFoot, {4, 3}, 2, 1));   // the enemy's units are never hit
  c.add(make_leader(kLeader, {4, 3}, 2, 0, 1));  // nor leaders
  Game h = c.build();
  // The enemy unit is taken out of play before the flight.
  h.battle.units[4].status = UnitStatus::Eliminated;
  game_rout_unit(h, 0, 2);
  const auto& units = h.battle.units;
  // The shaken friend, already at 4 hits, takes one more and routs; the routed friend is
  // eliminated; the friend left behind takes 1 hit; the leader takes none.
  EXPECT_EQ(units[1].status, UnitStatus::Routed);
  EXPECT_EQ(units[1].cohesion_hits, 5);
  EXPECT_EQ(units[2].status, UnitStatus::Eliminated);
  EXPECT_EQ(units[3].cohesion_hits, 1);
  EXPECT_EQ(units[5].cohesion_hits, 0);
  // Friends' rout and elimination events come before the fleeing unit's single move event.
  const std::vector<GameEvent> want2 = {
      RoutingEvent{0, {4, 2}, 2},
      RoutingEvent{1, {4, 3}, 2},
      EliminatedEvent{2, {4, 4}, 2},
      MoveEvent{{{4, 2}, {4, 3}, {4, 4}, {4, 5}}, 0, true},
  };
  EXPECT_EQ(h.events, want2);
  // Allowed 2 hexes, the unit moves 3, from (4, 2) to (4, 5), because it passed over occupied
  // hexes.
  EXPECT_EQ(units[0].hex(), (Hex{4, 5}));
}

// Neither a foot unit nor an elephant changes anything, events and random state included, once
// eliminated.
TEST(GameRout, EliminatedUnitsAreLeftAlone) {
  for (const std::size_t type : {kMediumFoot, kElephant}) {
    BattleBuilder b(10, 10);
    Unit u = make_unit(type, {4, 4}, 2, 0);
    u.status = UnitStatus::Eliminated;
    b.add(u);
    Game g = b.build();
    const Game before = g;
    game_rout_unit(g, 0, 3);
    EXPECT_EQ(g, before);
  }
}

TEST(ElephantRampage, StepsHitsAndRemoval) {
  // South three times, then the rampage ends.
  BattleBuilder b(10, 10);
  b.add(make_unit(kElephant, {4, 1}, 6, 0));
  b.add(make_unit(kMediumFoot, {4, 2}, 2, 1));  // faces north, the elephant's way: 1 hit
  b.add(make_unit(kMediumFoot, {4, 3}, 6, 0));  // faces away: 2 hits
  Game g = b.build();
  // An elephant already marked routed is given straight to the rampage.
  g.battle.units[0].status = UnitStatus::Routed;  // an elephant already routed rampages all the same
  // Two pinned d10 draws, one for each unit hit.
  const DrawWish wishes[] = {{false, 10, 4}, {false, 10, 8}};
  g.rng = *rng_for_draws(wishes);
  // The returned units are those this elephant hit, in the order hit.
  EXPECT_EQ(elephant_rampage(g, 0), (std::vector<UnitIndex>{1, 2}));
  // The hit events come first, then one move event over the whole path, and the elimination is
  // reported at its starting hex (4, 1).
  const std::vector<GameEvent> want = {
      CohesionHitsEvent{1, {4, 2}, 1, 1, 2, HitCause::Rampage},
      CohesionHitsEvent{2, {4, 3}, 2, 2, 6, HitCause::Rampage},
      MoveEvent{{{4, 1}, {4, 2}, {4, 3}, {4, 4}}, 0, true},
      EliminatedEvent{0, {4, 1}, 6},
  };
  EXPECT_EQ(g.events, want);
  EXPECT_EQ(g.battle.units[0].status, UnitStatus::Eliminated);
}

TEST(ElephantRampage, ABrokenElephantRampagesInTurn) {
  // A breaks B, B breaks C; C stops at once, then B, then A go on.
  BattleBuilder b(10, 10);
  for (std::int32_t row = 1; row <= 3; ++row) {
    Unit e = make_unit(kElephant, {4, row}, 2, 0);
    // Troop quality 1 in all three, so the single hits in the expected events are enough for the
    // breaks they show.
    e.troop_quality = 1;
    b.add(e);
  }
  Game g = b.build();
  const DrawWish wishes[] = {{false, 10, 4}, {false, 10, 4}, {false, 10, 9}, {false, 10, 9}, {false, 10, 9}};
  g.rng = *rng_for_draws(wishes);
  // Routing an elephant through game_rout_unit starts the rampage chain.
  game_rout_unit(g, 0, 2);
  // Each broken elephant's rampage finishes before the one that broke it moves: C moves only its
  // own hex and goes first, then B, then A.
  const std::vector<GameEvent> want = {
      CohesionHitsEvent{1, {4, 2}, 1, 1, 2, HitCause::Rampage},  // from its front: 1 hit
      CohesionHitsEvent{2, {4, 3}, 1, 1, 2, HitCause::Rampage},
      MoveEvent{{{4, 3}}, 2, true},
      EliminatedEvent{2, {4, 3}, 2},
      MoveEvent{{{4, 2}, {4, 3}, {4, 4}, {4, 5}}, 1, true},
      EliminatedEvent{1, {4, 2}, 2},
      MoveEvent{{{4, 1}, {4, 2}, {4, 3}, {4, 4}}, 0, true},
      EliminatedEvent{0, {4, 1}, 2},
  };
  EXPECT_EQ(g.events, want);
  GameRng after = *rng_for_draws(wishes);
  for (int i = 0; i < 5; ++i) rng_draw_short(after);
  // The random state must have advanced by exactly the five short draws wished for.
  EXPECT_EQ(g.rng, after);
}

// A routed unit and an active leader of charisma 2 (rally limit 3).
Game rally_field(std::uint16_t troop_quality, std::uint8_t rally_mark, GameKind kind = GameKind::Talvorian) {
  // Game kinds other than Talvorian use type numbers 101 and 136 for the leader and the unit.
  BattleBuilder b(10, 10, kind);
  b.add(make_leader(kind == GameKind::Talvorian ? kLeader : 101, {2, 2}, 2, 0, 2));
  Unit u = make_unit(kind == GameKind::Talvorian ? kFoot : 136, {3, 3}, 2, 0);
  u.status = UnitStatus::Routed;
  u.troop_quality = troop_quality;
  // Cohesion hits start equal to troop quality, so the expected hits after a rally are troop
  // quality minus those removed.
  u.cohesion_hits = troop_quality;
  u.rally_mark = rally_mark;
  b.add(u);
  Game g = b.build();
  // Leader 0 is made active and the routed unit 1 the only entry in the command list.
  g.activation.active = 0;
  g.command_list = {1};
  return g;
}

TEST(Rally, Table) {
  struct Case {
    const char* what;
    std::uint16_t troop_quality;
    std::uint8_t rally_mark;
    std::uint32_t first;
    std::uint32_t second;
    std::int32_t removed;  // -1: eliminated
  };
  // A first d10 plus the mark above 3 eliminates at once; otherwise a second d10, raised by 2 when
  // marked, chooses removed hits or failure.
  const Case cases[] = {
      {"first d10 at the limit", 3, 0, 3, 0, 1},
      {"first d10 over the limit", 3, 0, 4, 0, -1},
      {"marked: one lower passes", 3, 1, 2, 0, 2},  // second 0 + 2
      {"marked: at the limit fails", 3, 1, 3, 0, -1},
      {"band 0, 5", 3, 0, 0, 5, 2},
      {"band 0, 6 fails", 3, 0, 0, 6, -1},
      {"band 0 marked, 4 becomes 6 and fails", 3, 1, 0, 4, -1},
      {"band 0 marked, 3 becomes 5", 3, 1, 0, 3, 2},
      {"band 1, 6", 5, 0, 0, 6, 3},
      {"band 1 marked, 7 becomes 9", 5, 1, 0, 7, 4},
      {"band 2, 9", 6, 0, 0, 9, 4},
  };
  for (const Case& c : cases) {
    Game g = rally_field(c.troop_quality, c.rally_mark);
    std::vector<DrawWish> wishes = {{false, 10, c.first}};
    // The second d10 is wished only when the first passes, since a failed first draw ends the
    // rally.
    if (c.first + c.rally_mark <= 3) wishes.push_back({false, 10, c.second});
    g.rng = *rng_for_draws(wishes);
    const bool rallied = game_rally(g, 1);
    const Unit& u = g.battle.units[1];
    EXPECT_EQ(rallied, c.removed >= 0) << c.what;
    if (c.removed < 0) {
      EXPECT_EQ(u.status, UnitStatus::Eliminated) << c.what;
      continue;
    }
    EXPECT_EQ(u.status, UnitStatus::InPlay) << c.what;
    EXPECT_EQ(u.cohesion_hits, std::max(0, c.troop_quality - c.removed)) << c.what;
    // A rallied unit is finished for the turn and leaves the command list.
    EXPECT_EQ(u.finished, 1) << c.what;
    EXPECT_TRUE(g.command_list.empty()) << c.what;
  }
}

TEST(Rally, MarkRefusalsAndRange) {
  // The mark: in the third game, or with the rule, except for a legion
  // named with a "1".
  struct Case {
    GameKind kind;
    bool rule;
    std::uint16_t legion;
    const char* name;
    std::uint8_t mark;
  };
  const Case cases[] = {{GameKind::Talvorian, false, 0, "Unit", 0},
                        {GameKind::Talvorian, true, 0, "Unit", 1},
                        {GameKind::Ilvret, false, 0, "Unit", 1},
                        {GameKind::Ilvret, false, 1, "Legio 1", 0},
                        {GameKind::Ilvret, false, 0, "Legio 1", 1}};
  for (const Case& c : cases) {
    Game g = rally_field(5, 0, c.kind);
    g.battle.rule_options.rally_mark = c.rule;
    g.battle.units[1].legion = c.legion;
    g.battle.units[1].name = c.name;
    const DrawWish wishes[] = {{false, 10, 0}, {false, 10, 0}};
    g.rng = *rng_for_draws(wishes);
    ASSERT_TRUE(game_rally(g, 1));
    EXPECT_EQ(g.battle.units[1].rally_mark, c.mark) << c.name;
  }

  // Refused without a draw.
  for (int refusal = 0; refusal < 3; ++refusal) {
    Game g = rally_field(5, 0);
    // The three refusals: no active leader, the leader in an enemy zone, and a unit not routed.
    // Each must return false without drawing or changing anything.
    if (refusal == 0) g.activation.active.reset();
    if (refusal == 1) g.leader_in_enemy_zone = true;
    if (refusal == 2) g.battle.units[1].status = UnitStatus::InPlay;
    const Game before = g;
    EXPECT_FALSE(game_rally(g, 1));
    EXPECT_EQ(g, before);
    if (refusal != 2) {
      // Recovery refuses in the same first two cases, returning 0 and leaving the game untouched.
      EXPECT_EQ(game_recover_cohesion(g, 1), 0);
      EXPECT_EQ(g, before);
    }
  }

  Game g = rally_field(5, 0, GameKind::Ilvret);
  g.battle.units[0].nation = 11;
  // Column 5 lies within the rally distance by default but outside it with manual_command, while
  // column 4 lies within it either way.
  g.battle.units[1].col = 5;
  EXPECT_TRUE(game_rally_in_range(g, 1));
  g.battle.rule_options.manual_command = true;
  EXPECT_FALSE(game_rally_in_range(g, 1));
  g.battle.units[1].col = 4;
  EXPECT_TRUE(game_rally_in_range(g, 1));
  g.activation.active.reset();
  EXPECT_FALSE(game_rally_in_range(g, 1));
}

TEST(RecoverCohesion, UsesTheLeadersCharismaAndFinishesTheUnit) {
  Game g = rally_field(5, 0);
  g.battle.units[1].status = UnitStatus::InPlay;
  g.battle.units[1].cohesion_hits = 2;
  // Charisma 2: a d100 of 12 removes nothing, 13 removes one.
  for (const std::uint32_t d100 : {12u, 13u}) {
    Game h = g;
    // rng_before_short sets the next d100 result; with charisma 2, 12 is the highest result that
    // removes nothing.
    h.rng = testkit::rng_before_short(d100);
    EXPECT_EQ(game_recover_cohesion(h, 1), d100 == 12 ? 0 : 1);
    EXPECT_EQ(h.battle.units[1].finished, 1);
    // Recovery finishes the unit, empties its movement and clears the command list even when no
    // hit comes off.
    EXPECT_EQ(h.battle.units[1].movement_left, 0);
    EXPECT_TRUE(h.command_list.empty());
  }
}

}  // namespace
}  // namespace tolvaran
