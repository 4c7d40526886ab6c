/*
 * Checks both draws against values worked out inline from the formulas in game/game.h, and checks
 * that `rng_draw` picks the named draw.
 */
#include <gtest/gtest.h>

#include "game/game.h"

namespace tolvaran {
namespace {

TEST(GameRng, ShortDrawStepsOnlyTheLowHalf) {
  GameRng rng{1};
  EXPECT_EQ(rng_draw_short(rng), (22695478u >> 16) & 0x7FFFu);
  EXPECT_EQ(rng.state, 22695478u);
  const std::uint32_t low2 = 22695478u * 22695477u + 1u;
  EXPECT_EQ(rng_draw_short(rng), (low2 >> 16) & 0x7FFFu);
  EXPECT_EQ(rng.state, low2);

  // The top 32 bits must survive a short draw, while the low half steps from 1 to 22695478, as in
  // the first test.
  GameRng high{0xABCD'0000'0000'0001ull};
  rng_draw_short(high);
  EXPECT_EQ(high.state, 0xABCD'0000'0000'0000ull | 22695478u);
}

TEST(GameRng, LongDrawStepsTheWholeState) {
  GameRng rng{1};
  // 23794118839861 is the multiplier 0x15A400004E35 written in decimal.
  const std::uint64_t s1 = 1ull * 23794118839861ull + 1;
  EXPECT_EQ(rng_draw_long(rng), static_cast<std::uint32_t>(s1 >> 32) & 0x7FFFFFFFu);
  EXPECT_EQ(rng.state, s1);
  const std::uint64_t s2 = s1 * 23794118839861ull + 1;  // wraps modulo 2^64
  EXPECT_EQ(rng_draw_long(rng), static_cast<std::uint32_t>(s2 >> 32) & 0x7FFFFFFFu);
  EXPECT_EQ(rng.state, s2);
}

TEST(GameRng, DrawPicksTheNamedDraw) {
  GameRng a{7}, b{7};
  EXPECT_EQ(rng_draw(a, true), rng_draw_long(b));
  EXPECT_EQ(rng_draw(a, false), rng_draw_short(b));
  // The two generators must end in equal states, so `rng_draw` takes no extra step.
  EXPECT_EQ(a, b);
}

TEST(MoveBlockNames, AreTheEnumeratorNames) {
  EXPECT_EQ(move_block_name(MoveBlock::NoMovementPoints), "NoMovementPoints");
  EXPECT_EQ(move_block_name(MoveBlock::Held), "Held");
}

}  // namespace
}  // namespace tolvaran
