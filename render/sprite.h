#pragma once

#include <cstdint>

#include "render/canvas.h"

namespace tolvaran {

// One art frame and its anchor (the cel's hot spot, 0..65535).
struct SpriteFrame {
  Canvas image;
  std::int32_t anchor_x = 0;
  std::int32_t anchor_y = 0;

  bool operator==(const SpriteFrame&) const = default;
};

// One drawable placed on the battlefield image. It points at art owned by
// the battlefield and never owns pixels; the art must outlive it.
struct Sprite {
  const Canvas* image = nullptr;
  std::int32_t x = 0;  // the anchor point on the battlefield image
  std::int32_t y = 0;
  std::int32_t anchor_x = 0;  // the image's top-left is drawn at (x - anchor_x, y - anchor_y)
  std::int32_t anchor_y = 0;
  // Second sort key: -1 debris lying on the ground, 0 most things, 1 waving flags.
  std::int32_t layer = 0;

  bool operator==(const Sprite&) const = default;
};

}  // namespace tolvaran
