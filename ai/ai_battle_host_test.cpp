/*
 * Drives the host functions through ai_host_call on battles built by testkit::AiScene, whose game
 * has unit 0 as the active leader. The tests cover the fallback results of all 57 functions, list
 * slots and cursors, getgroup and the group list, neighbour kinds, unit queries and hex-code
 * geometry. They also cover occupancy and order checks, random draws and the log limit.
 */
#include "ai/ai_battle_host.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/movement.h"
#include "game/shock_tables.h"
#include "game/unit_geometry.h"
#include "testkit/ai/ai_scene.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/event_print.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

namespace type = test::type;
using testkit::make_leader;
using testkit::make_unit;

// Takes a vector so literal argument lists can be passed; there are no arguments by default.
std::optional<std::int32_t> call(AiBattleHost& host, std::string_view name,
                                 std::vector<std::int32_t> args = {}) {
  return ai_host_call(host, name, args);
}

using Scene = testkit::AiScene;

// ---------------------------------------------------------------------------
// Dispatch

TEST(AiBattleHost, EveryFunctionGivesItsNeutralResultForBadArgumentsAndChangesNothing) {
  // Unit 99, hex -1 and list 7 do not exist; no leader is active.
  struct Case {
    std::string name;
    std::vector<std::int32_t> args;
    std::int32_t want;
  };
  // Holds one row per host function in alphabetical order, so the name list doubles as a check
  // against ai_host_function_names. The fallback is not always 0 or -1: attack, finishleader,
  // getturnnum, grouplistreset and releaselist give 1.
  const Case cases[] = {
      {"addtolist", {7, 1}, 0},
      {"adjacenthex", {-1, 1}, -1},
      {"anyonetocombat", {99}, -1},
      {"assignlist", {7, 5, 1}, 0},
      {"attack", {99}, 1},
      {"attempttorally", {99}, 0},
      {"breakpoint", {1}, 0},
      {"canattack", {99, 101}, 0},
      {"canbeordered", {99}, -1},
      {"canmove", {99}, 0},
      {"canrotate", {99}, 0},
      {"clearlist", {7}, 0},
      {"direction", {-1, 101}, 0},
      {"distance", {101, -1}, 0},
      {"dogroupberserk", {}, 0},
      {"dogroupretreat", {}, 0},
      {"dumplist", {3}, 0},
      {"enemywithinrange", {99, 5}, 0},
      {"findclosestenemytoattack", {99}, -1},
      {"findclosestenemytofire", {99}, -1},
      {"findhurtingunit", {}, -1},
      {"finishleader", {}, 1},
      {"fire", {99, 101}, 0},
      {"getgroup", {1}, 0},
      {"getgroupleader", {}, -1},
      {"getlast", {7}, -1},
      {"getleader", {}, -1},
      {"getlist", {}, 0},
      {"getnextinlist", {7}, -1},
      {"getturnnum", {}, 1},
      {"getunitpaths", {}, 0},
      {"getvalidmovement", {1, 99}, 0},
      {"grouplistget", {}, -1},
      {"grouplistgetnext", {}, -1},
      {"grouplistgetprevious", {}, -1},
      {"grouplistgetsize", {}, 0},
      {"grouplistreset", {}, 1},
      {"groupmove", {-1}, 0},
      {"grouprestorecohesion", {}, 0},
      {"hexoccupancy", {-5}, -1},
      {"incommandrange", {-1}, -1},
      {"inmomentumphase", {}, 0},
      {"isenemy", {0, 99}, 0},
      {"isingeneraldir", {99, 101}, 0},
      {"isleader", {99}, 0},
      {"ismemberof", {7, -1}, 0},
      {"moveto", {-1, 1}, 0},
      {"movetoward", {101, 99}, 0},
      {"query", {1, 99}, -1},
      {"random", {0}, 0},
      {"recover", {99}, 0},
      {"releaselist", {7}, 1},
      {"removefromlist", {7}, 0},
      {"resetlist", {7}, 0},
      {"rotate", {99, 2}, 0},
      {"sizeoflist", {7}, 0},
      {"turntoattack", {99}, -1},
  };
  std::vector<std::string_view> names;
  for (const auto& c : cases) names.push_back(c.name);
  ASSERT_EQ(names, ai_host_function_names());
  ASSERT_EQ(names.size(), 57u);
  // Sets up two units of opposite armies. Clearing the active leader and setting NoLeader means
  // nothing may be ordered.
  Scene s;
  s.add(type::kFoot, Hex{3, 3}, 2, 0);
  s.add(type::kFoot, Hex{3, 2}, 6, 1);
  Game game = s.build();
  game.activation.active.reset();
  game.order_state.phase = OrderPhase::NoLeader;
  // Only the game is compared, so host-side changes such as the slot getlist creates, numbered 0,
  // pass.
  const Game before = game;
  AiBattleHost host(game);
  for (const auto& c : cases) {
    EXPECT_EQ(call(host, c.name, c.args), c.want) << c.name;
    EXPECT_EQ(game, before) << c.name;
  }
  // Names are compared exactly: the interpreter has lower-cased them.
  for (const char* name : {"Query", "foo", "", "getlist2", "move"})
    EXPECT_EQ(call(host, name), std::nullopt) << name;
}

// ---------------------------------------------------------------------------
// Lists

TEST(AiBattleHost, ListSlotsAndTheirCursors) {
  Scene s;
  Game game = s.build();
  AiBattleHost host(game);
  // Slot 0 is created and then released at once.
  EXPECT_EQ(call(host, "getlist"), 0);
  EXPECT_EQ(call(host, "releaselist", {0}), 1);
  // A released slot is never reused and its number stays invalid.
  EXPECT_EQ(call(host, "getlist"), 1);
  EXPECT_EQ(call(host, "getlist"), 2);
  // The released slot 0 refuses additions, and its size reads 0.
  EXPECT_EQ(call(host, "addtolist", {0, 5}), 0);
  EXPECT_EQ(call(host, "sizeoflist", {0}), 0);

  call(host, "addtolist", {1, 5});
  call(host, "addtolist", {1, 7});
  // The cursor stops at the end: after 5 and 7, every further read gives -1.
  for (std::int32_t want : {5, 7, -1, -1}) EXPECT_EQ(call(host, "getnextinlist", {1}), want);
  EXPECT_EQ(call(host, "resetlist", {1}), 1);
  EXPECT_EQ(call(host, "getnextinlist", {1}), 5);

  // Adds a second 5 so that the removal is seen to take both copies, leaving only 7.
  call(host, "addtolist", {1, 5});
  EXPECT_EQ(call(host, "removefromlist", {1, 5}), 1);  // every 5
  EXPECT_EQ(call(host, "sizeoflist", {1}), 1);
  EXPECT_EQ(call(host, "ismemberof", {1, 7}), 1);
  EXPECT_EQ(call(host, "ismemberof", {1, 5}), 0);
  EXPECT_EQ(call(host, "getlast", {1}), 7);
  // The cursor was past the removed items; it reads the end, not garbage.
  EXPECT_EQ(call(host, "getnextinlist", {1}), -1);
  EXPECT_EQ(call(host, "clearlist", {1}), 1);
  EXPECT_EQ(call(host, "getlast", {1}), -1);

  // The value defaults to -1.
  EXPECT_EQ(call(host, "addtolist", {2}), 1);
  EXPECT_EQ(call(host, "ismemberof", {2}), 1);
  EXPECT_EQ(call(host, "removefromlist", {2}), 1);
  EXPECT_EQ(call(host, "sizeoflist", {2}), 0);
  EXPECT_EQ(call(host, "addtolist", {-1, 3}), 0);
}

TEST(AiBattleHost, GroupsAndTheGroupList) {
  Scene s;
  const UnitIndex a = s.add(type::kFoot, Hex{3, 3}, 2, 0);
  // b moves to group 2 and so drops out of every group 1 query below.
  Unit other_group = make_unit(type::kFoot, Hex{4, 3}, 2, 0);
  other_group.group = 2;
  const UnitIndex b = s.add(other_group);
  const UnitIndex c = s.add(type::kFoot, Hex{5, 3}, 2, 0);
  const UnitIndex enemy = s.add(type::kFoot, Hex{6, 3}, 2, 1);  // group 1 of the other army
  // The eliminated unit is off the map and never listed, while the routed one further down still
  // is.
  Unit gone = make_unit(type::kFoot, Hex{7, 3}, 2, 0);
  gone.group = 1;
  gone.status = UnitStatus::Eliminated;
  s.add(gone);
  Unit routed = make_unit(type::kFoot, Hex{8, 3}, 2, 0);
  routed.group = 1;
  routed.status = UnitStatus::Routed;
  const UnitIndex r = s.add(routed);
  Game game = s.build();
  AiBattleHost host(game);

  // getgroup takes every army; the group list only the leader's.
  const std::int32_t l = *call(host, "getlist");
  // Gives a, c, the enemy and the routed unit in index order. The leader, group 2 and the
  // eliminated unit are left out.
  EXPECT_EQ(call(host, "getgroup", {1, l}), 1);
  std::vector<std::int32_t> got;
  for (std::int32_t v; (v = *call(host, "getnextinlist", {l})) != -1;) got.push_back(v);
  EXPECT_EQ(got, (std::vector<std::int32_t>{int(a), int(c), int(enemy), int(r)}));
  // Unit 0 is the scene's leader and leads group 1. No leader is in group 2.
  EXPECT_EQ(call(host, "getgroupleader", {1}), 0);
  EXPECT_EQ(call(host, "getgroupleader", {2}), -1);
  (void)b;

  // The group list holds a, c and r: the leader's own army without its leader.
  EXPECT_EQ(call(host, "grouplistgetsize"), 3);
  EXPECT_EQ(call(host, "grouplistreset"), 1);
  // Before any getnext, get reads the first item, and previous cannot go back further.
  EXPECT_EQ(call(host, "grouplistget"), int(a));
  EXPECT_EQ(call(host, "grouplistgetprevious"), int(a));
  EXPECT_EQ(call(host, "grouplistgetnext"), int(a));
  EXPECT_EQ(call(host, "grouplistgetnext"), int(c));
  EXPECT_EQ(call(host, "grouplistget"), int(c));
  EXPECT_EQ(call(host, "grouplistgetnext"), int(r));
  // Past the end, getnext gives -1 while get still reads the last item returned.
  EXPECT_EQ(call(host, "grouplistgetnext"), -1);
  EXPECT_EQ(call(host, "grouplistget"), int(r));
  // Back from the end: the cursor steps onto the last item, then the one before.
  EXPECT_EQ(call(host, "grouplistgetprevious"), int(r));
  EXPECT_EQ(call(host, "grouplistgetprevious"), int(c));
}

TEST(AiBattleHost, GroupNumbersAreUnsigned) {
  // A unit outside any group carries group number 65535, the value its
  // leader's name constant holds; -1 names no group.
  Scene s;
  Unit loose = make_unit(type::kFoot, Hex{3, 3}, 2, 0);
  // A stored -1 reads as 65535 through the 16-bit group cast.
  loose.group = -1;
  const UnitIndex u = s.add(loose);
  Unit free = make_leader(type::kLeader, Hex{5, 5}, 2, 0, 2);
  free.group = -1;
  const UnitIndex leader = s.add(free);
  Game game = s.build();
  AiBattleHost host(game);
  const std::int32_t l = *call(host, "getlist");
  struct Case {
    std::int32_t group;
    std::int32_t want_size;
    std::int32_t want_leader;
  };
  // 65535 finds the loose unit and the free leader. -1 finds nothing. Group 1 has no non-leader
  // here but is led by unit 0.
  const Case cases[] = {{65535, 1, int(leader)}, {-1, 0, -1}, {1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(call(host, "getgroup", {c.group, l}), 1);
    EXPECT_EQ(call(host, "sizeoflist", {l}), c.want_size) << c.group;
    if (c.want_size == 1) {
      EXPECT_EQ(call(host, "getlast", {l}), int(u));
    }
    EXPECT_EQ(call(host, "getgroupleader", {c.group}), c.want_leader) << c.group;
  }
}

TEST(AiBattleHost, NeighbourListsByKind) {
  Scene s;
  // foot faces 2 at (4, 5), and skewed's facing of 5 yields empty lists even for kind 3.
  const UnitIndex foot = s.add(type::kFoot, Hex{4, 5}, 2, 0);
  const UnitIndex phalanx = s.add(type::kPhalanx, Hex{8, 5}, 2, 0);  // also covers (9, 5)
  const UnitIndex skewed = s.add(type::kFoot, Hex{2, 8}, 5, 0);
  Game game = s.build();
  AiBattleHost host(game);
  struct Case {
    UnitIndex unit;
    std::int32_t kind;
    std::vector<std::int32_t> want;
  };
  // Kind 5 lists neighbours in the order the sides are walked, so front, flank and rear codes mix.
  // Kind 4 yields nothing.
  const Case cases[] = {
      {foot, 0, {404, 504}},
      {foot, 1, {505, 304}},
      {foot, 2, {406, 305}},
      {foot, 3, {405}},
      {foot, 5, {404, 504, 505, 406, 305, 304}},
      {foot, 4, {}},
      // Two hexes: neighbours of both, without repeats and without its own.
      {phalanx, 0, {804, 904, 1005}},
      {phalanx, 3, {805, 905}},
      {phalanx, 5, {804, 904, 806, 705, 704, 1005, 1006, 906}},
      {skewed, 3, {}},
      {skewed, 5, {}},
  };
  const std::int32_t l = *call(host, "getlist");
  for (const auto& c : cases) {
    EXPECT_EQ(ai_host_adjacent_list(host, c.unit, c.kind), c.want) << c.unit << " kind " << c.kind;
    // assignlist reports 1 even when the list comes out empty, and its size must match the direct
    // call.
    EXPECT_EQ(call(host, "assignlist", {l, c.kind, int(c.unit)}), 1);
    EXPECT_EQ(call(host, "sizeoflist", {l}), int(c.want.size()));
  }
  // Kind 6: the leader's command list; the unit is still required.
  EXPECT_EQ(call(host, "assignlist", {l, 6, int(foot)}), 1);
  EXPECT_EQ(call(host, "sizeoflist", {l}), 3);
  // Without the unit argument assignlist fails, and the list keeps its 3 commanded units.
  EXPECT_EQ(call(host, "assignlist", {l, 6}), 0);
  EXPECT_EQ(call(host, "sizeoflist", {l}), 3);
}

// ---------------------------------------------------------------------------
// Queries

TEST(AiBattleHost, UnitQueries) {
  Scene s;
  Unit archer = make_unit(type::kSkirmisher, Hex{4, 5}, 3, 0);
  archer.missile_type = 8;
  archer.missiles = 9;
  archer.cohesion_hits = 2;
  archer.movement_left = 4;
  archer.nation = 5;
  const UnitIndex a = s.add(archer);
  Unit phalanx = make_unit(type::kPhalanx, Hex{8, 5}, 2, 0);
  phalanx.nation = 0;
  phalanx.missiles = 3;  // no missile type: none to count
  phalanx.status = UnitStatus::Routed;
  const UnitIndex p = s.add(phalanx);
  Game game = s.build();
  // Unit 0 is the scene's leader. Its leader fields are set after building so that codes 14 to 19
  // have known values.
  game.battle.units[0].initiative = 6;
  game.battle.units[0].command_range = 5;
  game.battle.units[0].elite = 1;
  // With two orders used, code 18 reads 2 and code 19 reads charisma 3 minus 2.
  game.order_state.used = 2;
  AiBattleHost host(game);
  struct Case {
    std::int32_t code;
    UnitIndex unit;
    std::int32_t want;
  };
  // Codes 14 and 19 give -1 for the archer, a non-leader, and 0 and 22 are unknown codes. The
  // phalanx's 3 missiles read 0 without a missile type, its second hex is 905, and its nation 0
  // reads 4.
  const Case cases[] = {
      {1, a, 5},  {2, a, 2},   {3, a, 10},   {4, a, 6},   {5, a, 4},  {6, a, 8},  {7, a, 7},
      {8, a, 9},  {9, a, 7},   {10, a, 405}, {11, a, -1}, {12, a, 3}, {13, a, 6}, {20, a, 1},
      {21, a, 0}, {14, a, -1}, {19, a, -1},  {22, a, -1}, {0, a, -1}, {6, p, 0},  {7, p, 0},
      {8, p, 0},  {9, p, 0},   {11, p, 905}, {13, p, 4},  {20, p, 0}, {21, p, 1}, {9, 0, -1},
      {14, 0, 5}, {15, 0, 3},  {16, 0, 6},   {17, 0, 1},  {18, 0, 2}, {19, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call(host, "query", {c.code, int(c.unit)}), c.want) << c.code << " " << c.unit;
  // Nations 0..3 are reordered, 4..11 shifted, the rest 0.
  const std::pair<std::uint8_t, std::int32_t> nations[] = {{0, 4}, {1, 2},   {2, 1}, {3, 3},
                                                           {4, 5}, {11, 12}, {12, 0}};
  for (const auto& [nation, want] : nations) {
    game.battle.units[a].nation = nation;
    EXPECT_EQ(call(host, "query", {13, int(a)}), want) << int(nation);
  }
  // Orders used count only for the active leader while one is active.
  game.order_state.phase = OrderPhase::NoLeader;
  // With NoLeader no orders count as used, so code 19 gives the full charisma of 3.
  EXPECT_EQ(call(host, "query", {18, 0}), 0);
  EXPECT_EQ(call(host, "query", {19, 0}), 3);

  EXPECT_EQ(call(host, "isleader", {0}), 1);
  EXPECT_EQ(call(host, "isleader", {int(a)}), 0);
  EXPECT_EQ(call(host, "getleader"), 0);
  // A stored turn of 4 reads 5, and any non-zero momentum count means the momentum phase.
  game.activation.turn = 4;
  game.activation.momentum_count = 1;
  EXPECT_EQ(call(host, "getturnnum"), 5);
  EXPECT_EQ(call(host, "inmomentumphase"), 1);
}

TEST(AiBattleHost, GeometryOnHexCodes) {
  Scene s;
  const UnitIndex u = s.add(type::kFoot, Hex{4, 5}, 2, 0);
  Game game = s.build();
  AiBattleHost host(game);
  struct Case {
    std::string name;
    std::vector<std::int32_t> args;
    std::int32_t want;
  };
  // Codes are column times 100 plus row, so 405 is (4, 5), where the unit stands facing 2.
  const Case cases[] = {
      {"direction", {405, 404}, 2},
      {"direction", {405, 409}, 6},
      {"direction", {405, 505}, 4},
      {"direction", {405, 405}, 0},
      {"distance", {405, 1108}, 7},
      {"adjacenthex", {405, 1}, 404},
      {"adjacenthex", {405, 2}, 504},
      {"adjacenthex", {505, 4}, 606},
      {"adjacenthex", {405, 3}, -1},   // 3 names a vertex, not a side
      {"adjacenthex", {405}, -1},      // no side
      {"adjacenthex", {405, -4}, -1},  // read as 0
      {"adjacenthex", {0, 1}, -1},     // off the top edge
      {"adjacenthex", {1100, 2}, -1},  // off the right edge
      {"adjacenthex", {1111, 5}, -1},  // off the bottom edge
      // The facing wedge of a unit facing 2: from straight up to the
      // north-east side, both included.
      {"isingeneraldir", {int(u), 401}, 1},
      {"isingeneraldir", {int(u), 504}, 1},
      {"isingeneraldir", {int(u), 703}, 1},
      {"isingeneraldir", {int(u), 505}, 0},
      {"isingeneraldir", {int(u), 304}, 0},
      {"isingeneraldir", {int(u), 405}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(host, c.name, c.args), c.want) << c.name << " " << c.args[0];
  }
  // The wedge of every facing holds five sectors and shares a side line with
  // each neighbouring facing's wedge.
  for (std::size_t k = 0; k < kFacings.size(); ++k) {
    int inside = 0;
    for (int side = 0; side < 6; ++side) {
      const Hex n = *hex_neighbour(Hex{4, 5}, side);
      inside += ai_host_direction_ok(4, 5, n.col, n.row, kFacings[k]) ? 1 : 0;
    }
    EXPECT_EQ(inside, 2) << int(kFacings[k]);
  }
  EXPECT_FALSE(ai_host_direction_ok(4, 5, 4, 1, 5));
  EXPECT_TRUE(ai_host_direction_ok(4, 5, 4, 1, 8));  // straight up closes the wedge of 8
}

TEST(AiBattleHost, OccupancyNearnessAndWhatAUnitCouldDo) {
  Scene s;
  // Leader 2 leads group 2 and shares hex (6, 6) with the foot unit added after it.
  Unit second = make_leader(type::kLeader, Hex{6, 6}, 2, 0, 2);
  second.group = 2;
  const UnitIndex leader2 = s.add(second);
  const UnitIndex under = s.add(type::kFoot, Hex{6, 6}, 2, 0);  // shares the hex with leader 2
  const UnitIndex u = s.add(type::kFoot, Hex{4, 5}, 2, 0);
  const UnitIndex enemy = s.add(type::kFoot, Hex{4, 3}, 6, 1);
  Unit dead = make_unit(type::kFoot, Hex{9, 9}, 2, 1);
  dead.status = UnitStatus::Eliminated;
  s.add(dead);
  // The checks below show that outside cannot be ordered yet belongs to the group list.
  const UnitIndex outside = s.add(type::kFoot, Hex{10, 2}, 2, 0, false);
  // tired has no movement left, so it can neither move nor rotate.
  Unit tired = make_unit(type::kFoot, Hex{2, 9}, 2, 0);
  tired.group = 1;
  tired.movement_left = 0;
  const UnitIndex t = s.add(tired);
  Game game = s.build();
  AiBattleHost host(game);

  EXPECT_EQ(call(host, "hexoccupancy", {606}), int(under));  // non-leaders first
  EXPECT_EQ(call(host, "hexoccupancy", {101}), 0);
  EXPECT_EQ(call(host, "hexoccupancy", {909}), -1);  // eliminated
  (void)leader2;

  EXPECT_EQ(call(host, "isenemy", {int(u), int(enemy)}), 1);
  EXPECT_EQ(call(host, "isenemy", {int(u), int(under)}), 0);
  EXPECT_EQ(call(host, "enemywithinrange", {int(u)}), 0);  // without a range, never
  EXPECT_EQ(call(host, "enemywithinrange", {int(u), 1}), 0);
  // The enemy at (4, 3) is two hexes from (4, 5), so range 1 misses it and range 2 finds it.
  EXPECT_EQ(call(host, "enemywithinrange", {int(u), 2}), 1);
  EXPECT_EQ(call(host, "enemywithinrange", {int(outside), 5}), 0);

  // Unit 0, the leader, may order itself until leader_moved is set.
  EXPECT_EQ(call(host, "canbeordered", {0}), 1);
  EXPECT_EQ(call(host, "canbeordered", {int(u)}), 1);
  EXPECT_EQ(call(host, "incommandrange", {int(outside)}), 0);
  EXPECT_EQ(call(host, "canbeordered", {int(enemy)}), 0);
  game.leader_moved = true;
  EXPECT_EQ(call(host, "canbeordered", {0}), 0);

  EXPECT_EQ(call(host, "canmove", {int(u)}), 1);
  EXPECT_EQ(call(host, "canmove", {int(t)}), 0);
  // canrotate ignores command: outside is refused orders yet may rotate because it is in the group
  // list.
  EXPECT_EQ(call(host, "canrotate", {int(u)}), 1);
  EXPECT_EQ(call(host, "canrotate", {int(t)}), 0);        // no movement points
  EXPECT_EQ(call(host, "canrotate", {int(outside)}), 1);  // of group 1 too
  EXPECT_EQ(call(host, "canrotate", {int(leader2)}), 0);  // not in the group list
  EXPECT_EQ(call(host, "canattack", {int(u), 403}), 0);   // not in front: two hexes away

  // The unit is the last argument.
  const auto reach = static_cast<std::int32_t>(
      unit_reach_map(game.battle, game.map, u, game.battle.units[u].movement_left).size());
  ASSERT_GT(reach, 0);
  // The 7 before the unit is ignored. In the last call only tired counts, and it has no movement.
  EXPECT_EQ(call(host, "getvalidmovement", {7, int(u)}), reach);
  EXPECT_EQ(call(host, "getunitpaths", {int(u)}), reach);
  EXPECT_EQ(call(host, "getvalidmovement", {int(u), int(t)}), 0);

  // Once no leader is active, the command list it leaves behind orders nobody.
  ASSERT_FALSE(game.command_list.empty());
  game.activation.active.reset();
  EXPECT_EQ(call(host, "canbeordered", {int(u)}), 0);
  EXPECT_EQ(call(host, "incommandrange", {int(u)}), 0);
}

TEST(AiBattleHost, CanAttackLooksAtTheFrontHexes) {
  Scene s;
  const UnitIndex u = s.add(type::kFoot, Hex{4, 5}, 2, 0);
  const UnitIndex e = s.add(type::kPhalanx, Hex{5, 4}, 6, 1);  // covers (5, 4) and (4, 4)
  Game game = s.build();
  AiBattleHost host(game);
  // Both hexes of the enemy phalanx count, 505 holds no enemy, and the phalanx can attack u's hex
  // in turn.
  EXPECT_EQ(call(host, "canattack", {int(u), 504}), 1);
  ASSERT_EQ(unit_hexes(game.battle, e), (std::vector<Hex>{{5, 4}, {4, 4}}));
  EXPECT_EQ(call(host, "canattack", {int(u), 404}), 1);
  EXPECT_EQ(call(host, "canattack", {int(u), 505}), 0);
  EXPECT_EQ(call(host, "canattack", {int(e), 405}), 1);
}

TEST(AiBattleHost, RandomTakesTheShortDraw) {
  Scene s;
  Game game = s.build();
  // Uses a fixed seed so the draws can be replayed on a copy.
  game.rng.state = 0x1234'5678'9abc'def0ull;
  AiBattleHost host(game);
  const GameRng start = game.rng;
  // A non-positive n leaves the generator untouched.
  EXPECT_EQ(call(host, "random", {0}), 0);
  EXPECT_EQ(call(host, "random", {-3}), 0);
  EXPECT_EQ(game.rng, start);
  // n = 1 still spends one draw, though the result must be 0.
  EXPECT_EQ(call(host, "random", {1}), 0);
  GameRng expected = start;
  rng_draw_short(expected);
  EXPECT_EQ(game.rng, expected);
  const std::uint32_t draw = rng_draw_short(expected);
  // random with 100 gives the next short draw modulo 100.
  EXPECT_EQ(call(host, "random", {100}), static_cast<std::int32_t>(draw % 100));
  EXPECT_EQ(game.rng, expected);
}

TEST(AiBattleHost, WriteLinesAndTheirLimit) {
  Scene s;
  Game game = s.build();
  AiBattleHost host(game);
  const std::vector<std::int32_t> values{1, -20, 300};
  // Writes five lines: values after a label, an empty label keeping its space, labels alone, and
  // cut trailing spaces.
  ai_host_print(host, "label", values);
  ai_host_print(host, "", values);
  ai_host_print(host, "alone", {});
  ai_host_print(host, "", {});
  ai_host_print(host, "trailing  ", {});
  EXPECT_EQ(host.log, (std::vector<std::string>{"label 1 -20 300", " 1 -20 300", "alone", "", "trailing"}));
  // There is room for 6 with 5 kept, so one more line fits and the other three are only counted.
  host.log_room = 6;
  for (int i = 0; i < 4; ++i) host.print("x", values);
  EXPECT_EQ(host.log.size(), 6u);
  EXPECT_EQ(host.log_dropped, 3u);
}

}  // namespace
}  // namespace tolvaran
