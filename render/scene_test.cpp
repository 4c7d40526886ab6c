#include "render/scene.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

Canvas solid(std::uint64_t w, std::uint64_t h, std::uint8_t colour) { return *canvas_new(w, h, colour); }

ShadowTable halving() {
  ShadowTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i / 2);
  return t;
}

TEST(DrawSprites, LaterSortKeysCoverEarlierOnesAndTiesKeepTheirOrder) {
  // Every sprite covers the same pixel; the one drawn last is the greatest
  // (y, layer), the last collected among equals. Short lists and long lists
  // are sorted differently and must agree.
  std::vector<Canvas> images;
  for (int i = 0; i < 250; ++i) images.push_back(solid(1, 1, static_cast<std::uint8_t>(1 + i)));
  for (std::size_t count : {1u, 2u, 7u, 20u, 21u, 64u, 250u}) {
    SCOPED_TRACE(count);
    std::uint32_t x = 12345;
    std::vector<Sprite> sprites;
    std::size_t expected = 0;
    for (std::size_t i = 0; i < count; ++i) {
      x = x * 22695477 + 1;
      const auto y = static_cast<std::int32_t>((x >> 16) % 3);
      const auto layer = static_cast<std::int32_t>((x >> 20) % 3) - 1;
      // The image's top-left lands on (0, 0) whatever the anchor point.
      sprites.push_back(Sprite{&images[i], 4, y, 4, y, layer});
      const Sprite& best = sprites[expected];
      if (y > best.y || (y == best.y && layer >= best.layer)) expected = i;
    }
    Canvas canvas = solid(2, 2, 0);
    draw_sprites(canvas, sprites, halving());
    EXPECT_EQ(canvas.pixels[0], images[expected].pixels[0]);
    for (std::size_t i = 1; i < sprites.size(); ++i) {
      const bool ordered = sprites[i - 1].y < sprites[i].y ||
                           (sprites[i - 1].y == sprites[i].y && sprites[i - 1].layer <= sprites[i].layer);
      EXPECT_TRUE(ordered) << i;
    }
  }
}

TEST(DrawSprites, ShadowsDarkenAndSpritesWithoutImagesAreSkipped) {
  Canvas ground = solid(3, 1, 0);
  ground.pixels = {100, 0, 7};
  Canvas art = solid(3, 1, 0);
  art.pixels = {255, 255, 9};  // shadow, shadow, colour
  std::vector<Sprite> sprites = {{nullptr, 0, 0, 0, 0, 0}, {&art, 1, 1, 1, 1, 0}};
  draw_sprites(ground, sprites, halving());
  EXPECT_EQ(ground.pixels, (std::vector<std::uint8_t>{50, 0, 9}));

  // Anchors far outside the picture are clipped, not wrapped.
  std::vector<Sprite> far = {{&art, INT32_MIN, 0, INT32_MAX, 0, 0}};
  draw_sprites(ground, far, halving());
  EXPECT_EQ(ground.pixels, (std::vector<std::uint8_t>{50, 0, 9}));
}

TEST(FlagOffset, IsTheDrawOfTheUnitIndexsStep) {
  for (std::uint32_t seed : {0u, 1u, 0xdeadbeefu}) {
    std::uint32_t x = seed;
    for (std::uint64_t index = 0; index < 70000; ++index) {
      x = x * 22695477u + 1u;
      const std::int32_t expected = 5 - static_cast<std::int32_t>(((x >> 16) & 32767) % 11);
      if (index < 2000 || index % 997 == 0) {
        ASSERT_EQ(flag_offset(seed, index), expected) << seed << " " << index;
      }
    }
  }
  // The generator repeats after 2^32 steps, so a huge index costs nothing.
  EXPECT_EQ(flag_offset(1, (std::uint64_t{1} << 32) + 5), flag_offset(1, 5));
  for (std::uint64_t index : {0ull, 1ull, 99ull, ~0ull}) {
    EXPECT_GE(flag_offset(7, index), -5);
    EXPECT_LE(flag_offset(7, index), 5);
  }
}

}  // namespace
}  // namespace tolvaran
