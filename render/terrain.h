#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/eif.h"
#include "formats/map.h"
#include "render/canvas.h"
#include "render/geometry.h"
#include "render/render_error.h"

namespace tolvaran {

// The art of the first game's terrain painter, one zoom level's worth.
struct RiverLandArt {
  // 0: the terrain library's "River"; then "Land1", "Land2", ... as many as
  // follow without a gap. Indexed by a hex's height plus the land offset.
  std::vector<std::vector<Canvas>> strips;
  std::vector<Canvas> minor_rivers;           // stream pieces, at least 15
  std::array<std::vector<Canvas>, 4> cliffs;  // "Cliff 0" .. "Cliff 3", by the lower height
  std::vector<Canvas> roads;                  // at least 7
  std::vector<Canvas> river_impass;           // the overlay's "River Impass"; may be empty
  std::optional<Canvas> background;           // tiled under everything when present

  bool operator==(const RiverLandArt&) const = default;
};

// Collects the painter's art from the zoom level's terrain (LAND), first-game
// (NLAND) and cliff libraries. river_impass and background are left empty for
// the caller to fill. None when "River", "Minor Rivers", a cliff group or
// "Roads" is missing or fails to decode, or when "Minor Rivers" has fewer
// than 15 images or "Roads" fewer than 7. A "Land" group that fails to decode
// ends the strips as a missing one does.
std::optional<RiverLandArt> river_land_art(const EifLibrary& terrain, const EifLibrary& first_game,
                                           const EifLibrary& cliff);

// The land-set offset of a first-game battle, from its map's file name: some
// historical battles start their strips further up. Green art (the map's art
// variant 2) and unknown names give 0.
std::uint8_t first_game_land_offset(std::string_view map_file_name, std::uint16_t art_variant);

// Whether a hex side holds a stream (code 6). `direction` is a side of the
// view (0 at the top, clockwise); in the turned view it is the opposite map
// side.
bool stream_at_side(const BattleMap& map, std::uint64_t col, std::uint64_t row, const BattlefieldView& view,
                    std::uint8_t direction);

// Paints the whole terrain of a first-game map for one view: background,
// cliff faces, land and water tiles chosen by neighbouring heights, edge
// half-tiles, roads, streams and impassable river. The same map, art, view,
// offset and seed always give the same canvas. Refused when the map's size
// is not the view's or the image would be too large.
RenderResult<Canvas> paint_terrain(const BattleMap& map, const RiverLandArt& art, const BattlefieldView& view,
                                   std::uint8_t offset, std::uint32_t seed);

}  // namespace tolvaran
