#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/canvas.h"
#include "render/sprite.h"

namespace tolvaran {

// Sorts the sprites stably by y, then layer (equal keys keep their order) and
// draws each with a shadow blit: index 0 of the art is transparent and 255
// darkens what lies beneath through `shadow`. Sprites without an image are
// skipped.
void draw_sprites(Canvas& canvas, std::span<Sprite> sprites, const ShadowTable& shadow);

// The activation flag's sideways offset (-5..5) of unit `unit_index`: a 32-bit
// state x starts at `seed` and takes one step x = x * 22695477 + 1 per unit
// index from 0 up to this one; the offset is 5 - (((x >> 16) & 32767) mod 11).
std::int32_t flag_offset(std::uint32_t seed, std::uint64_t unit_index);

}  // namespace tolvaran
