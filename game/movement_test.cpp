/*
 * Checks the movement rules against fixed cases and against two plain searches written out in this
 * file. A table drives step_cost through both terrain models, and step_allowed and a featureless
 * map are compared with the full cost over every class, setting, hex and side. The zone,
 * front-arc, search, destination and leader-reach tests each build a small test::Field, place
 * units with add or add_leader, change one setting at a time and query again. reference_search and
 * reference_reach rebuild the searches over every unit with std::map tables, and on fields from
 * test::random_field the real searches must give identical results.
 */
#include "game/movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "formats/unit_types.h"
#include "game/hex_search.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"
#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

using test::Field;
using Codes = std::vector<std::uint16_t>;
using Hexes = std::vector<Hex>;

// Short names for the classes that the step table and the class-specific tests use.
constexpr UnitClass kFoot = UnitClass::HeavyInfantry;
constexpr UnitClass kSkirm = UnitClass::Skirmisher;
constexpr UnitClass kCav = UnitClass::HeavyCavalry;
constexpr UnitClass kEleph = UnitClass::Elephant;
constexpr UnitClass kChariot = UnitClass::Chariot;

// Model: the map's rule settings.
struct Model {
  std::uint8_t feature_costs;
  std::uint8_t road_moves;
  std::uint8_t elevation_mode;
};
constexpr Model kThird{1, 1, 2};
constexpr Model kOlder{0, 0, 2};
constexpr Model kOlderRoads{0, 1, 2};

// One row of the step table: the levels of the start and destination hexes, the centre codes of
// each, the codes of the crossed side, then the expected answer. `cost` is checked only when
// `allowed` is true.
struct StepCase {
  const char* what;
  Model model;
  UnitClass cls;
  std::uint8_t from_level, to_level;
  Codes here, there, side;
  bool allowed;
  std::int32_t cost;
};

TEST(StepCost, Table) {
  // Rows worth reading closely: in the third model a line side into a berm hex costs 3 from
  // outside a berm but 2 from one. A road cost of 1 needs the road code on both hexes, so "half a
  // road" pays for the woods. In the older model a stream side adds 1 (woods alone 2, woods across
  // a stream 3), and a code-11 side is allowed at 99, or 100 with a stream. Going down 2 levels
  // costs 3 in mode 2 and 2 in modes 0 and 1.
  const std::vector<StepCase> cases = {
      // Third-game model.
      {"open", kThird, kFoot, 1, 1, {}, {}, {}, true, 1},
      {"woods", kThird, kFoot, 1, 1, {}, {1}, {}, true, 2},
      {"rocky", kThird, kFoot, 1, 1, {}, {2}, {}, true, 1},
      {"code 5", kThird, kFoot, 1, 1, {}, {5}, {}, true, 2},
      {"stream", kThird, kFoot, 1, 1, {}, {}, {6}, true, 2},
      {"line into open", kThird, kFoot, 1, 1, {}, {}, {10}, true, 2},
      {"line into berm from berm", kThird, kFoot, 1, 1, {4}, {4}, {10}, true, 2},
      {"line into berm from outside", kThird, kFoot, 1, 1, {}, {4}, {10}, true, 3},
      {"closed side", kThird, kFoot, 1, 1, {}, {}, {20}, false, 0},
      {"wall", kThird, kFoot, 1, 1, {}, {}, {9}, false, 0},
      {"wall 11", kThird, kFoot, 1, 1, {}, {}, {11}, false, 0},
      {"chariot woods", kThird, kChariot, 1, 1, {}, {1}, {}, false, 0},
      {"chariot rocky", kThird, kChariot, 1, 1, {}, {2}, {}, false, 0},
      {"chariot stream", kThird, kChariot, 1, 1, {}, {}, {6}, false, 0},
      {"chariot berm", kThird, kChariot, 1, 1, {}, {4}, {}, true, 1},
      {"chariot code 3", kThird, kChariot, 1, 1, {}, {3}, {}, false, 0},
      {"chariot code 5", kThird, kChariot, 1, 1, {}, {5}, {}, false, 0},
      {"chariot over a line", kThird, kChariot, 1, 1, {}, {}, {10}, false, 0},
      {"chariot into water", kThird, kChariot, 1, 0, {}, {}, {}, false, 0},
      {"code 3", kThird, kFoot, 1, 1, {}, {3}, {}, true, 2},
      {"berm without a line", kThird, kFoot, 1, 1, {}, {4}, {}, true, 1},
      {"elephant climbing 2", kThird, kEleph, 1, 3, {}, {}, {}, false, 0},
      {"elephant water", kThird, kEleph, 1, 0, {}, {}, {}, false, 0},
      {"elephant code 3", kThird, kEleph, 1, 1, {}, {3}, {}, false, 0},
      {"elephant woods", kThird, kEleph, 1, 1, {}, {1}, {}, true, 2},
      {"foot into water", kThird, kFoot, 1, 0, {}, {}, {}, true, 1},
      {"road", kThird, kFoot, 1, 1, {12}, {12, 1}, {6}, true, 1},
      {"road climbing 2", kThird, kFoot, 1, 3, {12}, {12}, {}, true, 1},
      {"road over wall", kThird, kFoot, 1, 1, {12}, {12}, {9}, false, 0},
      {"road, cavalry climbing 2", kThird, kCav, 1, 3, {12}, {12}, {}, false, 0},
      {"road, chariot over stream", kThird, kChariot, 1, 1, {12}, {12}, {6}, false, 0},
      {"half a road", kThird, kFoot, 1, 1, {12}, {1}, {}, true, 2},
      {"down 2", kThird, kFoot, 3, 1, {}, {}, {}, true, 3},
      {"down 2, mode 1", {1, 1, 1}, kFoot, 3, 1, {}, {}, {}, true, 2},
      {"cavalry climbing 2", kThird, kCav, 1, 3, {}, {}, {}, false, 0},
      {"skirmisher climbing 3", kThird, kSkirm, 1, 4, {}, {}, {}, true, 4},
      {"skirmisher climbing 3, mode 1", {1, 1, 1}, kSkirm, 1, 4, {}, {}, {}, false, 0},
      {"foot climbing 3", kThird, kFoot, 1, 4, {}, {}, {}, false, 0},
      // Model of the first two games.
      {"older open", kOlder, kFoot, 1, 1, {}, {}, {}, true, 1},
      {"older woods", kOlder, kFoot, 1, 1, {}, {1}, {}, true, 2},
      {"older rocky", kOlder, kFoot, 1, 1, {}, {2}, {}, true, 1},
      {"older code 3 and 4", kOlder, kFoot, 1, 1, {}, {3, 4}, {}, true, 2},
      {"older code 10", kOlder, kFoot, 1, 1, {}, {10}, {}, true, 2},
      {"older code 5", kOlder, kFoot, 1, 1, {}, {5}, {}, true, 2},
      {"older codes 6 to 9 and 11 in a centre", kOlder, kFoot, 1, 1, {}, {6, 7, 8, 9, 11}, {}, true, 1},
      {"older elephant woods", kOlder, kEleph, 1, 1, {}, {1}, {}, true, 2},
      {"older elephant into water", kOlder, kEleph, 1, 0, {}, {}, {}, true, 2},
      {"older chariot climbing 2", kOlder, kChariot, 1, 3, {}, {}, {}, false, 0},
      {"older stream", kOlder, kFoot, 1, 1, {}, {1}, {6}, true, 3},
      {"older code 11 side", kOlder, kFoot, 1, 1, {}, {1}, {11}, true, 99},
      {"older code 11 side and stream", kOlder, kFoot, 1, 1, {}, {}, {11, 6}, true, 100},
      {"older wall 9 crossed", kOlder, kFoot, 1, 1, {}, {}, {9}, true, 1},
      {"older closed side", kOlder, kFoot, 1, 1, {}, {}, {20}, false, 0},
      {"older elephant code 3", kOlder, kEleph, 1, 1, {}, {3}, {}, false, 0},
      {"older chariot code 4", kOlder, kChariot, 1, 1, {}, {4}, {}, false, 0},
      {"older chariot road", kOlder, kChariot, 1, 1, {}, {12}, {}, true, 1},
      {"older road without the option", kOlder, kFoot, 1, 1, {12}, {12, 1}, {}, true, 2},
      {"older road", kOlderRoads, kFoot, 1, 1, {12}, {12, 1}, {6}, true, 1},
      {"older road, cavalry climbing 3", kOlderRoads, kCav, 1, 4, {12}, {12}, {}, true, 1},
      {"older road, chariot into code 1", kOlderRoads, kChariot, 1, 1, {12}, {12, 1}, {}, true, 1},
      {"older road over closed side", kOlderRoads, kFoot, 1, 1, {12}, {12}, {20}, false, 0},
      {"older cavalry climbing 3", kOlder, kCav, 1, 4, {}, {}, {}, false, 0},
      {"older into water", kOlder, kFoot, 1, 0, {}, {}, {}, true, 2},
      {"older cavalry 2 into water", kOlder, kCav, 2, 0, {}, {}, {}, true, 3},
      {"older down 2", kOlder, kFoot, 3, 1, {}, {}, {}, true, 3},
      {"older down 2, mode 0", {0, 0, 0}, kFoot, 3, 1, {}, {}, {}, true, 2},
      {"older up 2, mode 0", {0, 0, 0}, kFoot, 1, 3, {}, {}, {}, true, 3},
      {"older skirmisher up 3, mode 2", kOlder, kSkirm, 1, 4, {}, {}, {}, true, 4},
      {"older skirmisher up 3, mode 0", {0, 0, 0}, kSkirm, 1, 4, {}, {}, {}, true, 3},
      {"older skirmisher up 3, mode 1", {0, 0, 1}, kSkirm, 1, 4, {}, {}, {}, false, 0},
  };
  // Each row builds its own 6 by 6 field, so codes and levels set for one row never carry into the
  // next.
  for (const auto& c : cases) {
    Field f(6, 6);
    f.map.feature_costs = c.model.feature_costs;
    f.map.road_moves = c.model.road_moves;
    f.map.elevation_mode = c.model.elevation_mode;
    // From (2, 2) across the south-east side into (3, 2).
    f.level(2, 2, c.from_level);
    f.level(3, 2, c.to_level);
    for (auto code : c.here) f.centre(2, 2, {code});
    for (auto code : c.there) f.centre(3, 2, {code});
    // Side codes go on side 2 of the start hex, the side that the step below crosses.
    for (auto code : c.side) f.side(2, 2, 2, {code});
    const StepCost got = step_cost(f.map, c.cls, Hex{2, 2}, 2);
    EXPECT_EQ(got.allowed, c.allowed) << c.what;
    // StepCost defines cost only for an allowed step, so refused rows skip the comparison.
    if (c.allowed) {
      EXPECT_EQ(got.cost, c.cost) << c.what;
    }
  }
}

TEST(StepCost, OffTheMapIsNeverAllowed) {
  Field f(3, 3);
  EXPECT_FALSE(step_cost(f.map, kFoot, Hex{0, 0}, 0).allowed);   // north of row 0
  EXPECT_FALSE(step_cost(f.map, kFoot, Hex{2, 1}, 2).allowed);   // east of the last column
  EXPECT_FALSE(step_cost(f.map, kFoot, Hex{-1, 1}, 2).allowed);  // from off the map onto it
  EXPECT_FALSE(step_cost(f.map, kFoot, Hex{1, 1}, 6).allowed);   // no such side
  // The control step from the middle hex shows that the refusals above come from the edge and the
  // side index, not from the field itself.
  EXPECT_TRUE(step_cost(f.map, kFoot, Hex{1, 1}, 3).allowed);
}

// The lean check answers as the full one for every class, every rule
// setting and every step of crowded random maps, off-map steps included.
TEST(StepCost, AllowedAnswersAsTheFullCost) {
  // Both outcomes are counted and each must pass 10000, so the two checks cannot agree just by
  // refusing nearly everything.
  int allowed = 0, refused = 0;
  for (std::uint32_t seed = 0; seed < 12; ++seed) {
    Field f = test::random_field(seed, 9);
    for (int settings = 0; settings < 12; ++settings) {
      // The twelve settings cover each pair of feature_costs and road_moves values with elevation
      // modes 0 to 2. Settings 7, for example, gives feature_costs 1, road_moves 1 and mode 1.
      f.map.feature_costs = static_cast<std::uint8_t>(settings % 2);
      f.map.road_moves = static_cast<std::uint8_t>(settings / 2 % 2);
      f.map.elevation_mode = static_cast<std::uint8_t>(settings / 4);
      for (int k = 0; k <= 16; ++k) {
        // Values 0 to 15 are cast straight to UnitClass, and 16 stands for Leader.
        const auto cls = k == 16 ? UnitClass::Leader : static_cast<UnitClass>(k);
        // Rows, columns and sides each run one past both ends of the 9 by 9 map, so off-map
        // starts, off-map destinations and side indices -1 and 6 are all checked.
        for (std::int32_t r = -1; r <= 9; ++r) {
          for (std::int32_t c = -1; c <= 9; ++c) {
            for (int side = -1; side <= 6; ++side) {
              const bool expected = step_cost(f.map, cls, Hex{c, r}, side).allowed;
              ASSERT_EQ(step_allowed(f.map, cls, Hex{c, r}, side), expected)
                  << "seed " << seed << " settings " << settings << " class " << k << " at " << c << "," << r
                  << " side " << side;
              (expected ? allowed : refused) += 1;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(allowed, 10000);
  EXPECT_GT(refused, 10000);
}

// On a map without a single feature the costs come from the ground alone:
// they are the costs the full reading gives once a code that no rule reads
// lies somewhere on the map.
TEST(StepCost, AMapWithoutFeaturesCostsAsTheFullReading) {
  int compared = 0;
  for (std::uint32_t seed = 0; seed < 6; ++seed) {
    Field bare(9, 9);
    // A linear congruential update steps x once for every hex, and bits 16 and up, taken modulo 6,
    // give each hex a level from 0 to 5. The seed makes each run's terrain repeatable.
    std::uint32_t x = seed * 2654435761u + 7u;
    for (std::int32_t r = 0; r < 9; ++r) {
      for (std::int32_t c = 0; c < 9; ++c) {
        x = x * 22695477u + 1u;
        bare.level(c, r, static_cast<std::uint8_t>((x >> 16) % 6));
      }
    }
    // The copy differs from the bare map only by code 99 at (8, 8), so it goes through the full
    // feature reading while keeping the same ground. The assertion confirms that the bare map
    // holds no feature codes at all.
    Field marked = bare;
    marked.centre(8, 8, {99});
    ASSERT_TRUE(bare.map.feature_codes.empty());
    for (int settings = 0; settings < 12; ++settings) {
      // Both maps get the same settings before each comparison, so the marker code is the only
      // difference left.
      for (Field* f : {&bare, &marked}) {
        f->map.feature_costs = static_cast<std::uint8_t>(settings % 2);
        f->map.road_moves = static_cast<std::uint8_t>(settings / 2 % 2);
        f->map.elevation_mode = static_cast<std::uint8_t>(settings / 4);
      }
      for (int k = 0; k <= 16; ++k) {
        const auto cls = k == 16 ? UnitClass::Leader : static_cast<UnitClass>(k);
        for (std::int32_t r = -1; r <= 9; ++r) {
          for (std::int32_t c = -1; c <= 9; ++c) {
            for (int side = -1; side <= 6; ++side) {
              const StepCost full = step_cost(marked.map, cls, Hex{c, r}, side);
              ASSERT_EQ(step_cost(bare.map, cls, Hex{c, r}, side), full)
                  << "seed " << seed << " settings " << settings << " class " << k << " at " << c << "," << r
                  << " side " << side;
              // Only allowed steps are counted, so the threshold below shows that many real costs
              // were compared and not just refusals.
              compared += full.allowed ? 1 : 0;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

TEST(FrontArc, WedgeNearestFirst) {
  // Facing 3 at distance 1 gives just the two front neighbours; facing 2 at distance 2 adds a
  // second ring of three.
  EXPECT_EQ(hexes_in_front_arc(4, 4, 3, 1), (Hexes{{5, 3}, {5, 4}}));
  EXPECT_EQ(hexes_in_front_arc(4, 4, 2, 2), (Hexes{{5, 3}, {4, 3}, {6, 3}, {5, 2}, {4, 2}}));
  // Ring k of the wedge holds k + 1 hexes, so n rings hold n(n + 3) / 2 hexes: 0, 2, 5, 9, 14, 20
  // and 27 for n = 0 to 6.
  for (int n = 0; n <= 6; ++n) {
    EXPECT_EQ(hexes_in_front_arc(10, 10, 7, n).size(), static_cast<std::size_t>(n * (n + 3) / 2));
  }
  // Facing 5 gives an empty arc here, the invalid-facing case.
  EXPECT_TRUE(hexes_in_front_arc(4, 4, 5, 3).empty());
  const Hexes arc = hexes_in_front_arc(4, 4, 3, 4);
  // The unit's own hex never appears, even in an arc four rings deep.
  EXPECT_EQ(std::count(arc.begin(), arc.end(), Hex{4, 4}), 0);
}

TEST(ZoneOfControl, FrontHexesThatAStepCouldReach) {
  Field f(8, 8);
  // After the type come the column, the row, the facing and the army. The zone is made of the two
  // front hexes.
  const UnitIndex foot = f.add(test::type::kFoot, 3, 3, 7, 1);  // front: SW (2, 4), NW (2, 3)
  EXPECT_EQ(unit_zoc_hexes(f.battle, f.map, foot), (Hexes{{2, 4}, {2, 3}}));

  // A closed side stops the zone; a code-11 side of the older model does not.
  f.side(3, 3, 4, {20});
  f.side(3, 3, 5, {11});
  EXPECT_EQ(unit_zoc_hexes(f.battle, f.map, foot), (Hexes{{2, 3}}));

  // A skirmisher with missiles under manual movement also covers the sides
  // next to its front.
  const UnitIndex skirm = f.add(test::type::kSkirmisher, 5, 5, 3, 1);
  f.unit(skirm).missile_type = 4;
  f.unit(skirm).missiles = 3;
  EXPECT_EQ(unit_zoc_hexes(f.battle, f.map, skirm).size(), 2u);
  f.battle.rule_options.manual_movement = true;
  EXPECT_EQ(unit_zoc_hexes(f.battle, f.map, skirm), (Hexes{{6, 5}, {6, 6}, {5, 4}, {5, 6}}));
  f.unit(skirm).missiles = 0;
  EXPECT_EQ(unit_zoc_hexes(f.battle, f.map, skirm).size(), 2u);

  // A two-hex unit projects from both hexes.
  const UnitIndex phalanx = f.add(test::type::kPhalanx, 1, 1, 3, 1);  // hexes (1, 1), (1, 2)
  EXPECT_EQ(unit_zoc_hexes(f.battle, f.map, phalanx), (Hexes{{2, 1}, {2, 2}, {2, 3}}));

  // No zone: routed, leader, bad facing.
  f.unit(foot).status = UnitStatus::Routed;
  EXPECT_TRUE(unit_zoc_hexes(f.battle, f.map, foot).empty());
  const UnitIndex leader = f.add_leader(6, 6, 1, 3, 0);
  EXPECT_TRUE(unit_zoc_hexes(f.battle, f.map, leader).empty());
  f.unit(phalanx).facing = 5;
  EXPECT_TRUE(unit_zoc_hexes(f.battle, f.map, phalanx).empty());
}

TEST(ZoneOfControl, EnemyZoneAndSkirmisherHexes) {
  Field f(8, 8);
  // Foot of army 1 at (3, 3) facing 7.
  f.add(test::type::kFoot, 3, 3, 7, 1);  // zone (2, 4), (2, 3)
  EXPECT_TRUE(in_enemy_zoc(f.battle, f.map, 0, Hex{2, 3}));
  EXPECT_FALSE(in_enemy_zoc(f.battle, f.map, 1, Hex{2, 3}));  // own army
  EXPECT_FALSE(in_enemy_zoc(f.battle, f.map, 0, Hex{4, 3}));  // behind it
  // A hex holding a skirmisher, in play or routed and of either army, is in
  // no zone; other classes do not have that effect.
  const UnitIndex s = f.add(test::type::kSkirmisher, 2, 3, 3, 0, UnitStatus::Routed);
  EXPECT_FALSE(in_enemy_zoc(f.battle, f.map, 0, Hex{2, 3}));
  // An eliminated skirmisher no longer takes its hex out of the zone.
  f.unit(s).status = UnitStatus::Eliminated;
  EXPECT_TRUE(in_enemy_zoc(f.battle, f.map, 0, Hex{2, 3}));
  // A foot unit of the asking army standing on a zone hex leaves that hex in the zone.
  f.add(test::type::kFoot, 2, 4, 3, 0);
  EXPECT_TRUE(in_enemy_zoc(f.battle, f.map, 0, Hex{2, 4}));
}

// A foot unit at (2, 3) facing east (front hexes (3, 2) and (3, 3)).
TEST(MovementSearch, FacingEastReachesTheWedgeOnly) {
  Field f(12, 12);
  // On open ground each wedge hex is reached at a cost equal to its distance, so with budget 4 the
  // reached set is exactly the wedge four rings deep from (5, 6).
  const UnitIndex u = f.add(test::type::kFoot, 5, 6, 3, 0);
  const MovementSearch s = movement_search(f.battle, f.map, u, 4);
  const Hexes wedge = hexes_in_front_arc(5, 6, 3, 4);
  ASSERT_EQ(s.reached.size(), wedge.size());
  for (Hex h : wedge) {
    ASSERT_TRUE(s.reached.contains(h));
    EXPECT_EQ(s.reached.at(h), hex_distance(Hex{5, 6}, h));
  }
  EXPECT_FALSE(s.reached.contains(Hex{5, 6}));
  // (4, 6) lies behind the unit, so no budget reaches it: the search only steps across front
  // sides.
  EXPECT_FALSE(movement_search(f.battle, f.map, u, 40).reached.contains(Hex{4, 6}));
  // Budget 0, a leader, a bad facing: nothing.
  EXPECT_TRUE(movement_search(f.battle, f.map, u, 0).reached.empty());
  // With facing 1 the search reaches nothing; this is the bad-facing case.
  f.unit(u).facing = 1;
  EXPECT_TRUE(movement_search(f.battle, f.map, u, 4).reached.empty());
  const UnitIndex l = f.add_leader(1, 1, 0, 4, 0);
  EXPECT_TRUE(movement_search(f.battle, f.map, l, 4).reached.empty());
}

TEST(MovementSearch, EqualCostPathsGoThroughTheGreaterColumnThenRow) {
  Field f(8, 8);
  // Facing north-east: (3, 1) is reached through (3, 2) or (2, 2).
  const UnitIndex ne = f.add(test::type::kFoot, 2, 3, 2, 0);
  // Both routes cost 2; the step through (3, 2) wins because its column is greater.
  EXPECT_EQ(movement_path(f.battle, f.map, ne, 2, Hex{3, 1}), (Hexes{{3, 2}, {3, 1}}));
  // Facing east: (4, 3) is reached through (3, 2) or (3, 3).
  f.unit(ne).facing = 3;
  // (3, 2) and (3, 3) share a column, so the greater row decides.
  EXPECT_EQ(movement_path(f.battle, f.map, ne, 2, Hex{4, 3}), (Hexes{{3, 3}, {4, 3}}));
  // A cheaper way wins over the tie-break.
  f.centre(3, 3, {1});
  f.map.feature_costs = 1;
  EXPECT_EQ(movement_path(f.battle, f.map, ne, 3, Hex{4, 3}), (Hexes{{3, 2}, {4, 3}}));
  // Budget 1 cannot pay the 2 that the cheapest route needs, and (1, 3) lies behind the unit, out
  // of reach at any budget.
  EXPECT_EQ(movement_path(f.battle, f.map, ne, 1, Hex{4, 3}), std::nullopt);
  EXPECT_EQ(movement_path(f.battle, f.map, ne, 9, Hex{1, 3}), std::nullopt);
}

TEST(MovementSearch, FacingPenaltyLowersTheBudget) {
  Field f(8, 8);
  // Facing 7 at (5, 3) with the penalty on: budget 2 drops to 1, which leaves only the two front
  // hexes, and the path to (3, 3), which costs 2, fails.
  const UnitIndex u = f.add(test::type::kFoot, 5, 3, 7, 0);
  f.battle.cannae_penalty = true;
  EXPECT_EQ(unit_reach_map(f.battle, f.map, u, 2).size(), 2u);
  EXPECT_EQ(movement_path(f.battle, f.map, u, 2, Hex{3, 3}), std::nullopt);
  f.battle.cannae_penalty = false;
  // Without the penalty the full budget of 2 reaches the 2 + 3 hexes of a wedge two rings deep.
  EXPECT_EQ(unit_reach_map(f.battle, f.map, u, 2).size(), 5u);
}

// Own unit at (2, 3) facing east, front hexes (3, 2) and (3, 3). An enemy at
// (3, 3) facing west covers (2, 3); another at (4, 2) facing west covers
// (3, 2).
struct ZoneField : Field {
  // The moving unit is index 0 because it is added first; the two enemies are units 1 and 2.
  UnitIndex own;
  ZoneField() : Field(10, 10) {
    own = add(test::type::kFoot, 2, 3, 3, 0);
    add(test::type::kFoot, 3, 3, 7, 1);
    add(test::type::kFoot, 4, 2, 7, 1);
  }
  // Budget 6. The HexTable is copied into a std::map, so each case compares a plain hex-to-cost
  // map.
  std::map<Hex, std::int32_t> reached() {
    const auto r = movement_search(battle, map, own, 6).reached;
    return {r.begin(), r.end()};
  }
};

// The start (2, 3) lies in the zone of the enemy at (3, 3), which also holds that front hex. So
// only (3, 2) can be entered, and it lies in the zone of the enemy at (4, 2).
TEST(MovementSearch, LeavingAZone) {
  ZoneField f;
  // Fresh: it may step out, but stops in the next zone.
  EXPECT_EQ(f.reached(), (std::map<Hex, std::int32_t>{{{3, 2}, 1}}));
  // Having moved: it may not leave.
  f.unit(f.own).movement_left = 5;
  EXPECT_TRUE(f.reached().empty());

  // Manual movement, first game: a fresh unit leaves only when faster than
  // every enemy whose zone holds it and a front hex is free.
  f.unit(f.own).movement_left = 6;
  // Under manual movement the unit must be strictly faster than each enemy whose zone holds its
  // start. The enemies are the same foot type, so the unit stays put until its allowance is raised
  // to 7 and movement_left is raised to match.
  f.battle.rule_options.manual_movement = true;
  EXPECT_TRUE(f.reached().empty());
  f.unit(f.own).movement_allowance = 7;
  f.unit(f.own).movement_left = 7;
  EXPECT_EQ(f.reached().size(), 1u);
  // A not-arrived unit of army 0 at (3, 2) still counts as standing there, so no front hex is free
  // and the first-game rule keeps the unit in place.
  f.add(test::type::kFoot, 3, 2, 3, 0, UnitStatus::NotArrived);  // holds the other front hex
  EXPECT_TRUE(f.reached().empty());
  // The later games do not ask for a free front hex.
  f.battle.units[0].unit_type = 54;  // a second-game foot type
  // The blocker is eliminated so that (3, 2) can be entered again.
  f.battle.units.back().status = UnitStatus::Eliminated;
  EXPECT_EQ(f.reached().size(), 1u);
  // In a third-game battle a fresh unit always may leave.
  f.unit(f.own).movement_allowance = 6;
  f.unit(f.own).movement_left = 6;
  EXPECT_TRUE(f.reached().empty());
  f.battle.raw_game_kind = GameKind::Ilvret;
  EXPECT_EQ(f.reached().size(), 1u);
}

TEST(MovementSearch, LightCavalryOutpacesCataphracts) {
  ZoneField f;
  f.battle.rule_options.manual_movement = true;
  // Making the unit light horse does not let it leave by itself. Once unit 1, the enemy at (3, 3),
  // is a cataphract, the light cavalry may leave whatever the speeds.
  f.unit(f.own).unit_type = test::type::kLightHorse;
  EXPECT_TRUE(f.reached().empty());
  f.unit(1).unit_type = test::type::kCataphract;
  EXPECT_EQ(f.reached().size(), 1u);
}

TEST(MovementSearch, SkirmisherHexIsInNoZone) {
  ZoneField f;
  f.unit(f.own).unit_type = test::type::kSkirmisher;
  // The skirmisher's own hex is in no zone, so leaving its start depends on no zone rule at all.
  f.unit(f.own).movement_left = 1;
  // Its own hex is in no zone, so it may move off it; (3, 2) still stops it.
  EXPECT_EQ(f.reached(), (std::map<Hex, std::int32_t>{{{3, 2}, 1}}));
  // In a third-game battle under manual movement it ignores zones.
  f.battle.rule_options.manual_movement = true;
  // Under manual movement this game kind lets the skirmisher ignore zones, so the search spreads
  // beyond (3, 2).
  f.battle.raw_game_kind = GameKind::Editor;
  EXPECT_GT(f.reached().size(), 1u);
}

TEST(MovementSearch, PhalanxWithItsSecondHexInAZoneCannotMove) {
  Field f(10, 10);
  const UnitIndex p = f.add(test::type::kPhalanx, 2, 3, 3, 0);  // second hex (2, 4)
  // Without enemies, budget 2 gives the 5 hexes of a wedge two rings deep.
  EXPECT_EQ(movement_search(f.battle, f.map, p, 2).reached.size(), 5u);
  f.add(test::type::kFoot, 3, 4, 7, 1);  // zone (2, 5), (2, 4)
  // The enemy's zone takes in the second hex, so not even the start is expanded, whatever the
  // budget.
  EXPECT_TRUE(movement_search(f.battle, f.map, p, 6).reached.empty());
}

TEST(MovementSearch, PhalanxNeedsRoomForBothHexes) {
  Field f(10, 10);
  const UnitIndex p = f.add(test::type::kPhalanx, 2, 3, 3, 0);  // second hex (2, 4)
  // Into (3, 2) the second hex goes to (3, 3); into (3, 3) it goes to (3, 4).
  f.add(test::type::kFoot, 3, 4, 3, 0);
  const Hexes dest = unit_legal_destinations(f.battle, f.map, p, 1);
  // (3, 3) is still listed because it is the second hex that the move into (3, 2) would give, and
  // the destinations include such hexes. Budget 1 keeps the list to the first ring.
  EXPECT_EQ(dest, (Hexes{{3, 2}, {3, 3}}));
  EXPECT_EQ(unit_valid_move_count(f.battle, f.map, p, 1), 2u);
  // The second hex may not cross a closed side either.
  f.side(2, 4, 1, {20});
  EXPECT_TRUE(unit_legal_destinations(f.battle, f.map, p, 1).empty());
}

TEST(MovementSearch, WhatBlocksAHex) {
  Field f(10, 10);
  const UnitIndex u = f.add(test::type::kFoot, 2, 3, 3, 0);
  const UnitIndex other = f.add(test::type::kFoot, 3, 3, 3, 0);
  // A unit that is not eliminated blocks its hex; once eliminated it frees the hex, and a
  // not-arrived unit blocks on its recorded hex.
  EXPECT_FALSE(movement_search(f.battle, f.map, u, 1).reached.contains(Hex{3, 3}));
  f.unit(other).status = UnitStatus::Eliminated;
  EXPECT_TRUE(movement_search(f.battle, f.map, u, 1).reached.contains(Hex{3, 3}));
  f.unit(other).status = UnitStatus::NotArrived;
  EXPECT_FALSE(movement_search(f.battle, f.map, u, 1).reached.contains(Hex{3, 3}));
  // An own leader does not block; an enemy leader does.
  f.unit(other).status = UnitStatus::Eliminated;
  // The leader stands on the freed hex; below, only its army changes.
  const UnitIndex leader = f.add_leader(3, 3, 0, 3, 0);
  EXPECT_TRUE(hex_free_for_unit(f.battle, u, Hex{3, 3}));
  EXPECT_TRUE(movement_search(f.battle, f.map, u, 1).reached.contains(Hex{3, 3}));
  f.unit(leader).army = 1;
  EXPECT_FALSE(hex_free_for_unit(f.battle, u, Hex{3, 3}));
  EXPECT_FALSE(movement_search(f.battle, f.map, u, 1).reached.contains(Hex{3, 3}));
}

TEST(MovementSearch, HorsesKeepOutOfAnElephantZone) {
  Field f(10, 10);
  const UnitIndex cav = f.add(test::type::kCavalry, 2, 3, 3, 0);
  // The elephant is of army 1 at (4, 4), facing 7. The cavalry may not enter (3, 3), which is next
  // to it and in its zone, but (3, 2) lies outside that zone.
  f.add(test::type::kElephant, 4, 4, 7, 1);  // zone (3, 4), (3, 3)
  const auto search = [&] { return movement_search(f.battle, f.map, cav, 4); };
  EXPECT_FALSE(search().reached.contains(Hex{3, 3}));
  EXPECT_TRUE(search().reached.contains(Hex{3, 2}));
  // As foot, the unit may enter (3, 3), but (3, 3) is a zone hex, so the search goes no further
  // from it.
  f.unit(cav).unit_type = test::type::kFoot;
  EXPECT_TRUE(search().reached.contains(Hex{3, 3}));
  // Reached, but nothing is entered from it.
  for (const auto& [to, from] : search().from) EXPECT_NE(from, (Hex{3, 3}));
}

// The search written plainly, over every unit of the battle and maps of
// costs: the windowed search, with what stands on each hex marked once, must
// match it hex for hex and link for link.
MovementSearch reference_search(const Battle& battle, const BattleMap& map, UnitIndex unit, std::int32_t budget) {
  // The answer is built in std::map tables and copied in at the end. It stays empty for a unit
  // without a front and for a Leader-class unit.
  MovementSearch result;
  const Unit& u = battle.units[unit];
  const UnitClass k = unit_class_of(u);
  const auto front = facing_front_sides(u.facing);
  if (!front || k == UnitClass::Leader) return result;
  const Hex start = u.hex();
  // Only a phalanx type inside the catalogue takes two hexes; its second hex is the neighbour in
  // the direction of its facing.
  const bool two_hex = u.unit_type < kUnitTypeCount && unit_type_is_phalanx(static_cast<UnitTypeId>(u.unit_type));
  const auto zone_of = [&](UnitIndex i, Hex h) {
    const auto zone = unit_zoc_hexes(battle, map, i);
    return std::find(zone.begin(), zone.end(), h) != zone.end();
  };
  // A unit is fresh while it keeps its whole allowance. `free` lets a third-game skirmisher under
  // manual movement ignore zones entirely.
  const bool fresh = u.movement_left >= u.movement_allowance;
  bool may_leave = fresh;
  bool free = false;
  if (battle.rule_options.manual_movement) {
    const bool third_game = battle_is_third_game(battle);
    free = third_game && k == UnitClass::Skirmisher;
    if (!fresh) {
      may_leave = false;
    } else if (!third_game) {
      // Each in-play enemy whose zone holds the start must be slower, or be a cataphract facing
      // light cavalry. A single failure keeps the unit in its zone.
      for (UnitIndex i = 0; i < battle.units.size(); ++i) {
        const Unit& o = battle.units[i];
        if (o.army == u.army || o.status != UnitStatus::InPlay || !zone_of(i, start)) continue;
        may_leave = may_leave && (u.movement_allowance > o.movement_allowance ||
                                  (k == UnitClass::LightCavalry && o.unit_type < kUnitTypeCount &&
                                   unit_type_is_cataphract(static_cast<UnitTypeId>(o.unit_type))));
      }
      // The first game also asks for a front neighbour on the map that the unit could occupy.
      if (battle_is_first_game(battle) && may_leave) {
        may_leave = std::any_of(front->begin(), front->end(), [&](int s) {
          const auto n = hex_neighbour(start, s);
          return n && hex_on_map(map, *n) && hex_free_for_unit(battle, unit, *n);
        });
      }
    }
  }
  const auto zoc = [&](Hex h) { return in_enemy_zoc(battle, map, u.army, h); };
  const auto second_on = [&](Hex h) { return hex_neighbour_for_facing(h.col, h.row, u.facing); };
  const int kind = unit_class_index(k);
  // best keeps the lowest cost found for each hex in 64 bits, so adding a step cost to a large
  // entry cost cannot wrap before it is compared with the budget.
  std::map<Hex, std::int64_t> best{{start, 0}};
  std::map<Hex, std::int32_t> reached;
  std::map<Hex, Hex> from;
  HexSearchQueue queue;
  queue.push({0, start});
  // The real search's queue and next-entry helper are used, so entries come out in the same order
  // and equal-cost links match.
  while (const auto entry = hex_search_next(queue, best)) {
    const Hex x = entry->hex;
    // Each popped hex but the start is recorded. A zone hex is recorded and then not expanded, so
    // it can end a move but never be passed through.
    if (x != start) reached[x] = static_cast<std::int32_t>(entry->cost);
    if (!free) {
      // The start is the only zone hex that may be left, and only when may_leave holds. A two-hex
      // unit also stops when its second hex is in a zone, at the start too.
      if (zoc(x) && !(x == start && may_leave)) continue;
      const auto second = second_on(x);
      if (two_hex && second && zoc(*second)) continue;
    }
    // Only the front sides of the facing are tried, which keeps the search inside the forward
    // wedge.
    for (int s : *front) {
      const StepCost step = step_cost(map, k, x, s);
      if (!step.allowed) continue;
      const Hex t = *hex_neighbour(x, s);
      const std::int64_t n = entry->cost + step.cost;
      // A step that goes over budget or onto a hex the unit may not hold is dropped. Every allowed
      // step in the table costs at least 1, so budget -1 reaches nothing.
      if (n > budget || !hex_free_for_unit(battle, unit, t)) continue;
      // A two-hex unit also needs its second hex to cross the same side legally and to land on a
      // hex the unit may hold.
      if (two_hex) {
        const auto second_x = second_on(x);
        const auto second_t = second_on(t);
        if (!second_x || !second_t || !step_cost(map, k, *second_x, s).allowed ||
            !hex_free_for_unit(battle, unit, *second_t)) {
          continue;
        }
      }
      // For class indices 8 to 12, a target next to an enemy elephant whose zone holds it is
      // refused. This scan runs only when feature costs are on or the target is in a zone.
      if (kind >= 8 && kind <= 12 && (map.feature_costs != 0 || zoc(t))) {
        bool elephant_zone = false;
        for (UnitIndex i = 0; i < battle.units.size(); ++i) {
          const Unit& o = battle.units[i];
          elephant_zone = elephant_zone || (o.army != u.army && hex_distance(o.hex(), t) == 1 &&
                                            unit_class_of(o) == UnitClass::Elephant && zone_of(i, t));
        }
        if (elephant_zone) continue;
      }
      // Only a strictly lower cost replaces an entry, so among equal costs the first link found is
      // kept.
      const auto it = best.find(t);
      if (it != best.end() && it->second <= n) continue;
      best[t] = n;
      from[t] = x;
      queue.push({n, t});
    }
  }
  // std::map walks the hexes in ascending order, so both tables are appended in that order.
  for (const auto& [hex, cost] : reached) result.reached.append(hex, cost);
  for (const auto& [hex, link] : from) result.from.append(hex, link);
  return result;
}

TEST(MovementSearch, MatchesThePlainSearch) {
  int compared = 0;
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    Field f = test::random_field(seed, seed % 3 == 0 ? 7 : 14);
    for (UnitIndex u = 0; u < f.battle.units.size(); ++u) {
      // Fresh and spent units alike.
      if ((seed + u) % 3 == 0) f.unit(u).movement_left = 0;
      // Budgets run from -1 to 7; seed 0, unit 0 gets 0 % 9 - 1 = -1, so an empty search is
      // compared as well.
      const std::int32_t budget = static_cast<std::int32_t>((seed + u) % 9) - 1;
      const MovementSearch expected = reference_search(f.battle, f.map, u, budget);
      ASSERT_EQ(movement_search(f.battle, f.map, u, budget), expected)
          << "seed " << seed << " unit " << u << " budget " << budget;
      compared += expected.reached.size() > 2 ? 1 : 0;
    }
  }
  EXPECT_GT(compared, 150);
}

// The search looks only at the units near its start. With a budget that no
// step can exceed it looks at every unit, and since the budget only cuts off
// costlier entries, its hexes of cost up to B (and how they were entered) are
// those of the search with budget B.
TEST(MovementSearch, NearbyUnitsDecideAsTheWholeBattleDoes) {
  int compared = 0;
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    const Field f = test::random_field(seed);
    for (UnitIndex u = 0; u < f.battle.units.size(); ++u) {
      // With INT32_MAX as the budget, the search is cut only by the map, the units and the zones.
      // Its hexes of cost up to each small budget, with their links, are what that budget must
      // return.
      const MovementSearch whole = movement_search(f.battle, f.map, u, INT32_MAX);
      for (std::int32_t budget = 0; budget <= 5; ++budget) {
        MovementSearch expected;
        for (const auto& [hex, cost] : whole.reached) {
          if (cost > budget) continue;
          expected.reached.append(hex, cost);
          expected.from.append(hex, whole.from.at(hex));
        }
        ASSERT_EQ(movement_search(f.battle, f.map, u, budget), expected)
            << "seed " << seed << " unit " << u << " budget " << budget;
        compared += expected.reached.empty() ? 0 : 1;
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(Destinations, EmptyWithoutAStepAndSortedOtherwise) {
  Field f(10, 10);
  // Column 9 is the last column of a 10-wide map and facing 3 points east, so the unit has no step
  // to take.
  const UnitIndex u = f.add(test::type::kFoot, 9, 3, 3, 0);  // facing off the map
  EXPECT_TRUE(unit_legal_destinations(f.battle, f.map, u, 6).empty());
  f.unit(u).col = 7;
  const Hexes d = unit_legal_destinations(f.battle, f.map, u, 6);
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
  // From column 7 only two columns lie ahead, so even budget 6 gives a wedge two rings deep: 2 + 3
  // = 5 hexes.
  EXPECT_EQ(d.size(), 5u);
  EXPECT_EQ(unit_reach_map(f.battle, f.map, u, 6).size(), 5u);
}

// The membership test a move makes from its search says what the list of
// destinations says, for every hex on the map and around it, one-hex and
// two-hex units alike.
TEST(Destinations, MembershipFromTheSearchMatchesTheList) {
  int two_hex_units = 0, members = 0;
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    Field f = test::random_field(seed);
    for (UnitIndex u = 0; u < f.battle.units.size(); ++u) {
      const Unit& unit = f.battle.units[u];
      const std::int32_t budget = static_cast<std::int32_t>((seed + u) % 8);
      const Hexes list = unit_legal_destinations(f.battle, f.map, u, budget);
      // The list is built from movement_search_penalised with the same budget, so membership is
      // asked of that same search.
      const MovementSearch search = movement_search_penalised(f.battle, f.map, u, budget);
      two_hex_units +=
          unit.unit_type < kUnitTypeCount && unit_type_is_phalanx(static_cast<UnitTypeId>(unit.unit_type)) ? 1 : 0;
      // Columns and rows run one past each edge, so off-map hexes are checked to be non-members
      // too.
      for (std::int32_t col = -1; col <= static_cast<std::int32_t>(f.map.width); ++col) {
        for (std::int32_t row = -1; row <= static_cast<std::int32_t>(f.map.height); ++row) {
          const Hex h{col, row};
          const bool listed = std::find(list.begin(), list.end(), h) != list.end();
          ASSERT_EQ(movement_search_destination(search, unit, h), listed)
              << "seed " << seed << " unit " << u << " hex " << col << "," << row;
          members += listed ? 1 : 0;
        }
      }
    }
  }
  // The threshold of ten two-hex units makes sure the second-hex entries of the list are tested.
  EXPECT_GT(two_hex_units, 10);
  EXPECT_GT(members, 1000);
}

TEST(LeaderReach, AllDirectionsNeverNextToAnEnemy) {
  Field f(10, 10);
  const UnitIndex l = f.add_leader(4, 4, 0, 3, 0);
  const Hexes around = movement_reach(f.battle, f.map, l, 1);
  // Budget 1 gives the six neighbours, ascending by column then row, and then the leader's own
  // hex.
  EXPECT_EQ(around, (Hexes{{3, 3}, {3, 4}, {4, 3}, {4, 5}, {5, 3}, {5, 4}, {4, 4}}));
  // A hex held by an own unit not eliminated is passed through, not ended on.
  f.add_leader(4, 3, 0, 3, 1);
  const Hexes two = movement_reach(f.battle, f.map, l, 2);
  EXPECT_EQ(std::count(two.begin(), two.end(), Hex{4, 3}), 0);
  EXPECT_EQ(std::count(two.begin(), two.end(), Hex{4, 2}), 1);
  EXPECT_EQ(two.back(), (Hex{4, 4}));
  // Climbing 2 levels is not possible, and climbing 1 costs 2.
  f.level(4, 5, 3);
  f.level(3, 4, 2);
  const Hexes one = movement_reach(f.battle, f.map, l, 1);
  EXPECT_EQ(std::count(one.begin(), one.end(), Hex{4, 5}), 0);
  EXPECT_EQ(std::count(one.begin(), one.end(), Hex{3, 4}), 0);
  // Hemmed in by enemies: only its own hex.
  f.add(test::type::kFoot, 4, 6, 3, 1, UnitStatus::Routed);
  f.add(test::type::kFoot, 4, 2, 3, 1);
  f.add(test::type::kFoot, 2, 4, 3, 1);
  f.add(test::type::kFoot, 6, 4, 3, 1);
  EXPECT_EQ(movement_reach(f.battle, f.map, l, 3), (Hexes{{4, 4}}));
}

// A leader's reach written plainly, over every unit and a map of costs: the
// windowed search must give the same hexes in the same order on crowded
// random fields, with budgets that reach past the map's edges.
Hexes reference_reach(const Battle& battle, const BattleMap& map, UnitIndex leader, std::int32_t budget) {
  const Unit& l = battle.units[leader];
  const Hex start = l.hex();
  // A leader whose hex is off the map can only stay where it is.
  if (!hex_on_map(map, start)) return {start};
  // Next to an enemy means within one hex of another unit of a different army whose status keeps
  // it on the map. The leader itself is skipped by address.
  const auto near_enemy = [&](Hex h) {
    return std::any_of(battle.units.begin(), battle.units.end(), [&](const Unit& o) {
      return &o != &l && o.army != l.army && status_on_map(o.status) && hex_distance(o.hex(), h) <= 1;
    });
  };
  // A hex held by any other unit that is not eliminated may be crossed but not ended on; held is
  // applied only when the list is built.
  const auto held = [&](Hex h) {
    return std::any_of(battle.units.begin(), battle.units.end(), [&](const Unit& o) {
      return &o != &l && o.status != UnitStatus::Eliminated && o.hex() == h;
    });
  };
  // Levels below 1 count as 1. The terrain array is read row by row, width entries to a row.
  const auto level = [&](Hex h) {
    return std::max<std::int32_t>(map.terrain[static_cast<std::size_t>(h.col) + static_cast<std::size_t>(h.row) * map.width], 1);
  };
  std::map<Hex, std::int64_t> best{{start, 0}};
  HexSearchQueue queue;
  queue.push({0, start});
  while (const auto entry = hex_search_next(queue, best)) {
    // A leader tries all six sides, not just a front as in the forward search.
    for (int s = 0; s < 6; ++s) {
      const auto t = hex_neighbour(entry->hex, s);
      if (!t || !hex_on_map(map, *t)) continue;
      const auto side = map_features_at_side(map, entry->hex.col, entry->hex.row, s);
      if (std::find(side.begin(), side.end(), feature::kSideClosed) != side.end()) continue;
      const std::int32_t diff = std::abs(level(entry->hex) - level(*t));
      // A climb or drop of more than 1 level is refused, as is a target next to an enemy or a cost
      // past the budget.
      const std::int64_t n = entry->cost + 1 + diff;
      if (diff > 1 || n > budget || near_enemy(*t)) continue;
      const auto it = best.find(*t);
      if (it != best.end() && it->second <= n) continue;
      best[*t] = n;
      queue.push({n, *t});
    }
  }
  Hexes out;
  // best is a std::map, so hexes come out ascending by column then row. The start is skipped here
  // and added last.
  for (const auto& [hex, cost] : best) {
    if (hex != start && !held(hex)) out.push_back(hex);
  }
  out.push_back(start);
  return out;
}

TEST(LeaderReach, MatchesThePlainSearch) {
  int compared = 0;
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    Field f = test::random_field(seed, seed % 3 == 0 ? 6 : 12);
    for (UnitIndex l = 0; l < f.battle.units.size(); ++l) {
      if (!f.unit(l).is_leader) continue;
      // At budgets -1 and 0 only the start remains, since each step costs at least 1. Budget 13
      // reaches past the edges of the smaller fields.
      for (std::int32_t budget : {-1, 0, 1, 3, 6, 13}) {
        const Hexes got = movement_reach(f.battle, f.map, l, budget);
        ASSERT_EQ(got, reference_reach(f.battle, f.map, l, budget)) << "seed " << seed << " leader " << l
                                                                    << " budget " << budget;
        // Only reaches of more than three hexes count toward the threshold.
        compared += got.size() > 3 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace tolvaran
