#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/map.h"
#include "formats/walk_anim.h"
#include "render/art_reader.h"
#include "render/canvas.h"
#include "render/eif_images.h"
#include "render/geometry.h"
#include "render/sprite.h"

namespace tolvaran {

// The art of one missile kind: eight frame lists, N, NE, E, SE, S, SW, W, NW.
struct MissileArt {
  std::uint8_t key = 0;  // 0 arrows .. 7 axes
  std::vector<std::vector<SpriteFrame>> directions;

  bool operator==(const MissileArt&) const = default;
};

// A fixed picture of a first-game battle (a town, a hill) drawn as sprites
// at offsets from one hex.
struct Landmark {
  std::string name;
  std::vector<std::pair<std::int32_t, std::int32_t>> offsets;  // full-size scale
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  std::vector<SpriteFrame> frames;

  bool operator==(const Landmark&) const = default;
};

// Everything needed to draw one battle at one zoom level. Built whole by
// build_battlefield and then only read, except for the display switches the
// viewer sets (tick, show_grid, sparse_trees).
struct Battlefield {
  BattleMap map;   // its terrain bytes are the hex heights
  Canvas terrain;  // the painted terrain of the whole map
  std::vector<MissileArt> missile_art;  // kinds found, in key order
  std::vector<Canvas> hex_grid;         // empty when missing
  std::optional<Canvas> background;
  std::uint32_t background_origin_x = 0;
  std::int32_t background_origin_y = 0;
  std::optional<std::vector<MissileDebrisArt>> missile_debris_art;
  std::optional<WalkAnimLibrary> walk_animation;
  std::optional<Landmark> landmark;
  BattlefieldView view;
  std::uint64_t tick = 0;  // animation counter, advanced by the viewer
  ShadowTable shade_table{};
  std::uint32_t seed = 0;
  std::uint8_t show_grid = 0;
  std::uint8_t sparse_trees = 0;
  std::uint8_t painter_kind = 0;  // 0 first game's painter, 1 the later games'
};

}  // namespace tolvaran
