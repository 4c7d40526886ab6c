#include "render/scene.h"

#include <algorithm>

namespace tolvaran {
namespace {

constexpr std::size_t kInsertionSortLimit = 20;

bool before(const Sprite& a, const Sprite& b) { return a.y != b.y ? a.y < b.y : a.layer < b.layer; }

}  // namespace

void draw_sprites(Canvas& canvas, std::span<Sprite> sprites, const ShadowTable& shadow) {
  if (sprites.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < sprites.size(); ++i) {
      const Sprite s = sprites[i];
      std::size_t j = i;
      for (; j > 0 && before(s, sprites[j - 1]); --j) sprites[j] = sprites[j - 1];
      sprites[j] = s;
    }
  } else {
    std::stable_sort(sprites.begin(), sprites.end(), before);
  }
  for (const Sprite& s : sprites) {
    if (!s.image) continue;
    // Anchors come from 16-bit cel fields and positions from the geometry,
    // so the difference is taken in 64 bits and saturated.
    const auto x = std::clamp<std::int64_t>(std::int64_t{s.x} - s.anchor_x, INT32_MIN, INT32_MAX);
    const auto y = std::clamp<std::int64_t>(std::int64_t{s.y} - s.anchor_y, INT32_MIN, INT32_MAX);
    canvas_blit_shadow(canvas, *s.image, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), shadow);
  }
}

std::int32_t flag_offset(std::uint32_t seed, std::uint64_t unit_index) {
  // unit_index + 1 steps of x = a x + c, composed by squaring so that a large
  // index costs no more than its bit count.
  std::uint32_t mul = 1, add = 0;  // the steps taken so far: x -> mul x + add
  std::uint32_t step_mul = 22695477, step_add = 1;
  for (std::uint64_t n = unit_index + 1; n != 0; n >>= 1) {
    if (n & 1) {
      mul *= step_mul;
      add = add * step_mul + step_add;
    }
    step_add = step_add * step_mul + step_add;
    step_mul *= step_mul;
  }
  const std::uint32_t x = mul * seed + add;
  return 5 - static_cast<std::int32_t>(((x >> 16) & 32767) % 11);
}

}  // namespace tolvaran
