#include "game/step_hits.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules_test_field.h"

namespace tolvaran {
namespace {

using test::Field;
using Codes = std::vector<std::uint16_t>;
namespace type = test::type;

struct HitCase {
  const char* what;
  std::uint8_t feature_costs;
  std::size_t unit_type;
  std::uint8_t from_level, to_level;
  Codes from_centre, to_centre, side;
  std::uint32_t hits;
};

TEST(StepCohesionHits, Table) {
  const std::vector<HitCase> cases = {
      // First two games.
      {"open", 0, type::kFoot, 1, 1, {}, {}, {}, 0},
      {"foot woods", 0, type::kFoot, 1, 1, {}, {1}, {}, 1},
      {"skirmisher woods", 0, type::kSkirmisher, 1, 1, {}, {1}, {}, 0},
      {"mounted rocky", 0, type::kCavalry, 1, 1, {}, {2}, {}, 2},
      {"mounted code 5", 0, type::kCavalry, 1, 1, {}, {5}, {}, 2},
      {"elephant code 3", 0, type::kElephant, 1, 1, {}, {3}, {}, 0},
      {"elephant code 4", 0, type::kElephant, 1, 1, {}, {4}, {}, 0},
      {"chariot woods", 0, type::kChariot, 1, 1, {}, {1}, {}, 0},
      {"foot code 10", 0, type::kFoot, 1, 1, {}, {10}, {}, 1},
      {"foot woods and stream", 0, type::kFoot, 1, 1, {}, {1}, {6}, 2},
      {"elephant stream", 0, type::kElephant, 1, 1, {}, {}, {6}, 0},
      {"foot side 8", 0, type::kFoot, 1, 1, {}, {}, {8}, 2},
      {"skirmisher wall", 0, type::kSkirmisher, 1, 1, {}, {}, {9}, 0},
      {"foot wall", 0, type::kFoot, 1, 1, {}, {}, {9}, 1},
      {"side 11", 0, type::kFoot, 1, 1, {}, {}, {11}, 0},
      {"water costs no hits in the older model", 0, type::kFoot, 1, 0, {}, {}, {}, 0},
      {"foot up 2 into woods", 0, type::kFoot, 2, 4, {}, {1}, {}, 3},
      // Third game.
      {"third woods foot", 1, type::kFoot, 1, 1, {}, {1}, {}, 1},
      {"third woods skirmisher", 1, type::kSkirmisher, 1, 1, {}, {1}, {}, 1},
      {"third woods elephant", 1, type::kElephant, 1, 1, {}, {1}, {}, 0},
      {"third rocky skirmisher", 1, type::kSkirmisher, 1, 1, {}, {2}, {}, 0},
      {"third code 4 alone", 1, type::kFoot, 1, 1, {}, {4}, {}, 0},
      {"third line into open", 1, type::kFoot, 1, 1, {}, {}, {10}, 1},
      {"third line onto a berm", 1, type::kFoot, 1, 1, {}, {4}, {10}, 2},
      {"third line along a berm", 1, type::kFoot, 1, 1, {4}, {4}, {10}, 1},
      {"third chariot onto a berm", 1, type::kChariot, 1, 1, {}, {4}, {10}, 1},
      {"third stream elephant", 1, type::kElephant, 1, 1, {}, {}, {6}, 1},
      {"third water foot", 1, type::kFoot, 1, 0, {}, {}, {}, 1},
      {"third water elephant", 1, type::kElephant, 1, 0, {}, {}, {}, 0},
      // Level changes (adjusted levels: water counts as 1).
      {"foot up 1", 0, type::kFoot, 1, 2, {}, {}, {}, 1},
      {"skirmisher down 1", 0, type::kSkirmisher, 2, 1, {}, {}, {}, 0},
      {"chariot down 1", 1, type::kChariot, 2, 1, {}, {}, {}, 1},
      {"elephant up 1", 0, type::kElephant, 1, 2, {}, {}, {}, 0},
      {"skirmisher down 2", 0, type::kSkirmisher, 3, 1, {}, {}, {}, 1},
      {"mounted up 2", 0, type::kCavalry, 1, 3, {}, {}, {}, 0},
      {"skirmisher up 3", 0, type::kSkirmisher, 1, 4, {}, {}, {}, 3},
      {"skirmisher down 3", 1, type::kSkirmisher, 4, 1, {}, {}, {}, 3},
      {"foot up 3", 0, type::kFoot, 1, 4, {}, {}, {}, 0},
      {"foot up 4", 0, type::kFoot, 1, 5, {}, {}, {}, 0},
      {"water to level 2", 0, type::kFoot, 0, 2, {}, {}, {}, 1},
      {"leader", 0, type::kLeader, 2, 4, {}, {1}, {8}, 0},
  };
  for (const auto& c : cases) {
    Field f(6, 6);
    f.map.feature_costs = c.feature_costs;
    // From (2, 2) across its south-east side into (3, 2).
    f.level(2, 2, c.from_level);
    f.level(3, 2, c.to_level);
    for (auto code : c.from_centre) f.centre(2, 2, {code});
    for (auto code : c.to_centre) f.centre(3, 2, {code});
    for (auto code : c.side) f.side(2, 2, 2, {code});
    const UnitIndex u = f.add(c.unit_type, 2, 2, 3, 0);
    EXPECT_EQ(step_cohesion_hits(f.battle, f.map, u, Hex{2, 2}, Hex{3, 2}), c.hits) << c.what;
  }
}

TEST(StepCohesionHits, EnemyElephantsUpsetHorses) {
  Field f(8, 8);
  const UnitIndex cav = f.add(type::kCavalry, 2, 2, 3, 0);
  const UnitIndex foot = f.add(type::kFoot, 2, 4, 3, 0);
  const UnitIndex elephant = f.add(type::kElephant, 4, 2, 7, 1);  // next to (3, 2)
  f.add(type::kElephant, 4, 3, 7, 1);                             // a second one adds nothing
  f.centre(3, 2, {2});
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, cav, Hex{2, 2}, Hex{3, 2}), 4u);
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, foot, Hex{2, 2}, Hex{3, 2}), 1u);
  f.unit(elephant).status = UnitStatus::Routed;
  f.battle.units.back().army = 0;  // own elephants do not count
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, cav, Hex{2, 2}, Hex{3, 2}), 2u);
}

TEST(StepCohesionHits, SameHexAndOddArguments) {
  Field f(6, 6);
  const UnitIndex p = f.add(type::kPhalanx, 2, 2, 3, 0);
  f.centre(2, 2, {1});
  f.side(2, 2, 2, {6});
  f.level(2, 2, 0);
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{2, 2}), 1u);
  f.map.feature_costs = 1;
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{2, 2}), 2u);  // woods and water
  // Hexes that are not neighbours: no side counts.
  f.centre(4, 2, {1});
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{4, 2}), 1u);
  // Off the map or a bad index: nothing.
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{-1, 2}, Hex{2, 2}), 0u);
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{2, 6}), 0u);
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, 99, Hex{2, 2}, Hex{2, 2}), 0u);
}

}  // namespace
}  // namespace tolvaran
