/*
 * Tests step_cohesion_hits on small test fields, stepping from (2, 2) across its south-east side
 * into (3, 2) unless a test says otherwise. The Table test checks named sums of features and
 * levels. EveryTableEntry walks each table row for each group in both models. The last tests cover
 * the class-to-group mapping, enemy elephants beside mounted units, and same-hex, non-neighbour
 * and off-map arguments.
 */
#include "game/step_hits.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "testkit/game/rules_field.h"

namespace tolvaran {
namespace {

using test::Field;
using Codes = std::vector<std::uint16_t>;
namespace type = test::type;

// One step: the model as feature_costs, the unit type, the levels of both hexes, the codes of the
// hex left, the hex entered and the crossed side, and the expected hits.
struct HitCase {
  const char* what;
  std::uint8_t feature_costs;
  std::size_t unit_type;
  std::uint8_t from_level, to_level;
  Codes from_centre, to_centre, side;
  std::uint32_t hits;
};

TEST(StepCohesionHits, Table) {
  // Worked sums: foot rising from 2 to 4 into woods takes 1 for code 1 plus 2 for the rise, so 3.
  // In the third game, side 10 onto code 4 takes 1 for the side row and 1 extra, so 2. Along a
  // berm, where the hex left also has code 4, it takes only 1. Water from 1 to 0 is no level
  // change, so only the water row counts.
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
    // A fresh field for each case keeps the codes and levels of one case from reaching the next.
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

// Every entry of the hit tables, for each group; 99 stands for an entry that
// adds nothing.
TEST(StepCohesionHits, EveryTableEntry) {
  // Stands for the same "adds nothing" entry as kNo in the tables under test.
  constexpr std::uint32_t kNone = 99;
  using Row = std::array<std::uint32_t, 5>;  // foot, skirmisher, mounted, elephant, chariot
  constexpr std::array<std::size_t, 5> kGroupTypes = {type::kFoot, type::kSkirmisher, type::kCavalry,
                                                      type::kElephant, type::kChariot};
  enum class Where { Centre, Side };
  struct FeatureRow {
    std::uint8_t feature_costs;
    Where where;
    std::uint16_t code;
    Row hits;
  };
  // Rows that a model lacks appear with zeros to show that they add nothing there: side 10 in the
  // older model, and centre 4, centre 10, side 8 and side 9 in the third game.
  const std::vector<FeatureRow> features = {
      {0, Where::Centre, 0, {0, 0, 0, 0, 0}},
      {0, Where::Centre, 1, {1, 0, 1, 1, kNone}},
      {0, Where::Centre, 2, {1, 0, 2, 1, kNone}},
      {0, Where::Centre, 3, {1, 1, 1, kNone, kNone}},
      {0, Where::Centre, 4, {1, 1, 1, 0, kNone}},
      {0, Where::Centre, 5, {1, 1, 2, kNone, kNone}},
      {0, Where::Side, 6, {1, 1, 1, 0, kNone}},
      {0, Where::Side, 8, {2, 1, 2, 1, kNone}},
      {0, Where::Side, 9, {1, 0, 1, 0, kNone}},
      {0, Where::Centre, 10, {1, 1, 1, kNone, kNone}},
      {0, Where::Side, 11, {kNone, kNone, kNone, kNone, kNone}},
      {0, Where::Side, 10, {0, 0, 0, 0, 0}},
      {1, Where::Centre, 1, {1, 1, 1, 0, kNone}},
      {1, Where::Centre, 2, {1, 0, 1, 0, kNone}},
      {1, Where::Centre, 3, {1, 1, 1, kNone, kNone}},
      {1, Where::Centre, 5, {1, 1, 1, kNone, kNone}},
      {1, Where::Centre, 4, {0, 0, 0, 0, 0}},
      {1, Where::Centre, 10, {0, 0, 0, 0, 0}},
      {1, Where::Side, 10, {1, 1, 1, 1, kNone}},
      {1, Where::Side, 6, {1, 1, 1, 1, kNone}},
      {1, Where::Side, 8, {0, 0, 0, 0, 0}},
      {1, Where::Side, 9, {0, 0, 0, 0, 0}},
  };
  struct LevelRow {
    std::uint8_t from_level, to_level;
    Row hits;
  };
  // A change of 3 gives hits only to skirmishers. Changes of 4 and 7 add nothing, and 1 to 0 is no
  // change because water counts as level 1.
  const std::vector<LevelRow> levels = {
      {2, 3, {1, 1, 1, 0, 1}},
      {3, 2, {1, 0, 0, 0, 1}},
      {1, 3, {2, 2, kNone, kNone, kNone}},
      {0, 3, {2, 2, kNone, kNone, kNone}},  // water counts as level 1
      {3, 1, {2, 1, kNone, kNone, kNone}},
      {5, 8, {kNone, 3, kNone, kNone, kNone}},
      {4, 1, {kNone, 3, kNone, kNone, kNone}},
      {1, 5, {0, 0, 0, 0, 0}},
      {8, 1, {0, 0, 0, 0, 0}},
      {1, 0, {0, 0, 0, 0, 0}},
  };
  const auto worth = [&](std::uint32_t v) { return v == kNone ? 0u : v; };
  for (std::size_t g = 0; g < kGroupTypes.size(); ++g) {
    for (const FeatureRow& row : features) {
      Field f(6, 6);
      f.map.feature_costs = row.feature_costs;
      // Centre codes go on the entered hex (3, 2), and side codes on the side crossed from (2, 2).
      if (row.where == Where::Centre) {
        f.centre(3, 2, {row.code});
      } else {
        f.side(2, 2, 2, {row.code});
      }
      const UnitIndex u = f.add(kGroupTypes[g], 2, 2, 3, 0);
      EXPECT_EQ(step_cohesion_hits(f.battle, f.map, u, Hex{2, 2}, Hex{3, 2}), worth(row.hits[g]))
          << "group " << g << " model " << int{row.feature_costs} << " code " << row.code;
    }
    for (std::uint8_t model : {0, 1}) {
      for (const LevelRow& row : levels) {
        Field f(6, 6);
        f.map.feature_costs = model;
        f.level(2, 2, row.from_level);
        f.level(3, 2, row.to_level);
        const UnitIndex u = f.add(kGroupTypes[g], 2, 2, 3, 0);
        // The third game's water row comes on top of an entry into water.
        const std::uint32_t water =
            model == 1 && row.to_level == 0 ? worth(Row{1, 1, 1, kNone, kNone}[g]) : 0;
        EXPECT_EQ(step_cohesion_hits(f.battle, f.map, u, Hex{2, 2}, Hex{3, 2}), worth(row.hits[g]) + water)
            << "group " << g << " model " << int{model} << " levels " << int{row.from_level} << " to "
            << int{row.to_level};
      }
    }
  }
}

TEST(StepCohesionHits, GroupsOfTheClasses) {
  // Casts every index 0..15 to a class; Leader, outside this range, is checked on its own below.
  for (int k = 0; k <= 15; ++k) {
    const StepHitGroup expected = k == 7              ? StepHitGroup::Skirmisher
                                  : k >= 8 && k <= 12 ? StepHitGroup::Mounted
                                  : k == 13           ? StepHitGroup::Elephant
                                  : k == 14           ? StepHitGroup::Chariot
                                                      : StepHitGroup::Foot;
    EXPECT_EQ(step_hit_group(static_cast<UnitClass>(k)), expected) << k;
  }
  EXPECT_EQ(step_hit_group(UnitClass::Leader), StepHitGroup::None);
}

// Cavalry entering rocky ground (code 2, worth 2 to mounted units) beside an enemy elephant takes
// 2 + 2 = 4 hits, and foot takes only the 1 for rocky ground. Once one elephant is routed and the
// other is moved to army 0, only the 2 for rocky ground is left.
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
  // Same hex: no side is found, both levels read 1, and only the woods count, so 1. The third
  // model adds the water row on top, so 2.
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{2, 2}), 1u);
  f.map.feature_costs = 1;
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{2, 2}), 2u);  // woods and water
  // Hexes that are not neighbours: no side counts.
  f.centre(4, 2, {1});
  // (4, 2) is no neighbour of (2, 2), so the side stays empty and only its woods count.
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{4, 2}), 1u);
  // Off the map or a bad index: nothing.
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{-1, 2}, Hex{2, 2}), 0u);
  // Row 6 lies off a 6 by 6 field, and index 99 has no unit, so both give 0.
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, p, Hex{2, 2}, Hex{2, 6}), 0u);
  EXPECT_EQ(step_cohesion_hits(f.battle, f.map, 99, Hex{2, 2}, Hex{2, 2}), 0u);
}

}  // namespace
}  // namespace tolvaran
