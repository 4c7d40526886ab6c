#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/canvas.h"
#include "render/terrain_grid.h"
#include "render/terrain_later.h"

namespace tolvaran {

// The third game's terrain: rivers through hex corners, river ends, marsh,
// roads, bridges, road ramps and berm and ditch lines from overlay images,
// painted in passes over the whole map.

// Road directions of a hex, counter-clockwise from the upper-left.
enum RoadDirection : std::uint16_t {
  RoadUpperLeft = 1,
  RoadLeft = 2,
  RoadLowerLeft = 4,
  RoadLowerRight = 8,
  RoadRight = 16,
  RoadUpperRight = 32,
};

// Up to three road pieces of a hex, each a pair of direction bits.
struct RoadPairs {
  std::array<std::uint16_t, 3> bits{};
  std::array<std::uint8_t, 3> counts{};
  bool operator==(const RoadPairs&) const = default;
};

// The road pairs of a road hex (centre code 12): road neighbours fill the
// pairs first; where the first pair is still short, neighbours off the map
// (or unusable) complete it, so a road leads off the edge. Empty for a hex
// without a road.
RoadPairs road_pairs(const TerrainGrid& grid, ViewPos v);

// The road piece that joins a pair of directions; none for a single
// direction, two neighbouring directions or more than two.
std::optional<std::uint8_t> road_piece_image(std::uint16_t pair);

// Paints a third-game map into a blank terrain canvas (art.overlay must be
// present; without it nothing is drawn).
void paint_overlay_terrain(Canvas& canvas, const TerrainGrid& grid, const TerrainStripArt& art,
                           std::uint32_t land_offset, std::uint32_t seed);

// What paint_overlay_terrain draws over the background, in drawing order
// (nothing without art.overlay).
std::vector<TerrainDraw> overlay_terrain_draws(const TerrainGrid& grid, const TerrainStripArt& art,
                                               std::uint32_t land_offset, std::uint32_t seed);

}  // namespace tolvaran
