#include "render/battlefield.h"

#include <gtest/gtest.h>

#include "render/unit_figures.h"
#include "testkit/walk_anim_builder.h"

namespace tolvaran {
namespace {

TEST(WalkStepLength, ComparesTheHeightsOfTheTwoHexes) {
  Battlefield field;
  field.map = map_new("m", 3, 2);
  field.map.terrain = {2, 1, 2,   // row 0
                       0, 1, 1};  // row 1
  const std::uint64_t foot = 6;
  testkit::WalkAnimBuilder walk;
  auto& block = walk.group(std::string(figure_class_name(unit_art_class(foot)))).blocks.emplace_back();
  for (int variant = 0; variant < 3; ++variant) block.walk(3, 4, variant, 100, 10 * variant, 1);
  field.walk_animation = *walk_anim_read(walk.build());

  struct Case {
    std::uint64_t from_col, from_row, to_col, to_row;
    std::optional<std::int32_t> length;
  };
  const Case cases[] = {
      {0, 0, 2, 0, 101},           // level
      {0, 0, 1, 0, 111},           // 2 down to 1
      {0, 1, 1, 1, 121},           // 0 up to 1
      {0, 0, 3, 0, std::nullopt},  // off the map
      {0, 2, 0, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk_step_length(field, foot, 3, 4, c.from_col, c.from_row, c.to_col, c.to_row), c.length)
        << c.from_col << "," << c.from_row << " -> " << c.to_col << "," << c.to_row;
  }
  EXPECT_FALSE(walk_step_length(field, foot, 3, 5, 0, 0, 2, 0).has_value());  // nothing for that step
  // A unit type of another figure class finds no group.
  const std::uint64_t other = 17;
  ASSERT_NE(unit_art_class(other), unit_art_class(foot));
  EXPECT_FALSE(walk_step_length(field, other, 3, 4, 0, 0, 2, 0).has_value());
  field.walk_animation.reset();
  EXPECT_FALSE(walk_step_length(field, foot, 3, 4, 0, 0, 2, 0).has_value());
}

TEST(BattlefieldUnitArt, AnswersOnlyCodesWithArt) {
  Battlefield field;
  field.unit_art.emplace(5, std::nullopt);
  UnitArt art;
  art.standing.resize(1);
  field.unit_art.emplace(6, art);
  EXPECT_EQ(battlefield_unit_art(field, 5), nullptr);
  EXPECT_EQ(battlefield_unit_art(field, 7), nullptr);
  ASSERT_NE(battlefield_unit_art(field, 6), nullptr);
  EXPECT_EQ(battlefield_unit_art(field, 6)->standing.size(), 1u);
}

}  // namespace
}  // namespace tolvaran
