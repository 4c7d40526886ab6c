#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/battlefield.h"
#include "render/canvas.h"
#include "render/missiles_and_mounts.h"
#include "render/sprite.h"
#include "render/unit_sprites.h"
#include "render/unit_state.h"

namespace tolvaran {

// The finished image of one zoom level: a copy of the terrain, the hex grid
// when shown, then everything standing on the field drawn nearer over
// farther (decorations, debris, the landmark, units, runaway mounts, the
// flags over the units listed in `flagged_units`), and the missiles in
// flight over all of it. Units and mounts without art are not drawn. With
// `sparse_trees` on the later games' terrain only the centre tree of each
// wooded hex is drawn. The same inputs always give the same image.
Canvas compose_scene(const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                     std::span<const std::uint64_t> flagged_units, std::span<const DebrisItem> debris,
                     std::span<const MissileFlight> flights, std::span<const RunawayMount> mounts);

// The same image drawn into `canvas`, reusing its pixels' storage (no
// allocation once it has the terrain's size).
void compose_scene_into(Canvas& canvas, const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                        std::span<const std::uint64_t> flagged_units, std::span<const DebrisItem> debris,
                        std::span<const MissileFlight> flights, std::span<const RunawayMount> mounts);

// compose_scene without debris, missiles or mounts (the scenario editor's).
Canvas compose_scene_default(const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                             std::span<const std::uint64_t> flagged_units);

// What compose_scene_default draws over the terrain, unsorted, in an order
// fixed by its inputs: equal lists draw the same.
std::vector<Sprite> scene_sprites_default(const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                                          std::span<const std::uint64_t> flagged_units);

// The pixels a sprite may change.
PixelBox sprite_box(const Sprite& sprite);

// Composes again the pixels of `box` in an image that compose_scene_default
// made for a battlefield of the same size, from that battlefield as it is
// now: those pixels then equal a whole composition's.
void compose_scene_default_region(Canvas& image, const Battlefield& battlefield,
                                  std::span<const UnitSpriteState> units,
                                  std::span<const std::uint64_t> flagged_units, PixelBox box);
// The same with `sprites`, what scene_sprites_default gives for these units
// now, made by the caller.
void compose_scene_default_region(Canvas& image, const Battlefield& battlefield,
                                  std::span<const UnitSpriteState> units,
                                  std::span<const std::uint64_t> flagged_units, std::span<const Sprite> sprites,
                                  PixelBox box);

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
