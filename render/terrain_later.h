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
#include "render/sprite.h"
#include "render/terrain_grid.h"
#include "render/terrain_random.h"

namespace tolvaran {

// What a second- or third-game battle changes in its terrain and decorations,
// chosen by the map file's name.
struct VorlandBattleSettings {
  std::vector<std::uint16_t> towers;  // hex numbers, column x 100 + row
  std::uint32_t land_offset = 0;      // added to the strip level of every hex
  bool snow = false;                  // snow art and snow-covered trees
  bool baecula = false;               // the fixed towers and battle art of one battle

  bool operator==(const VorlandBattleSettings&) const = default;
};

// Settings by the part of the file name before its first ".", ASCII letters
// compared without case; other names give the default record.
VorlandBattleSettings vorland_battle_settings_second(std::string_view map_file_name);
VorlandBattleSettings vorland_battle_settings_third(std::string_view map_file_name);

// The overlay lists of the third game's terrain, in the art's order.
enum class OverlayList : std::uint8_t {
  MinorRivers = 0,
  MinorRiverEnds = 1,
  Roads = 2,
  Bridges = 3,
  RoadFix = 4,
  Marsh = 5,
  Birm = 6,
  Ditch = 7,
};
using OverlayArt = std::array<std::vector<SpriteFrame>, 8>;

// The terrain art of the second and third games, one zoom level's worth.
struct TerrainStripArt {
  // "River" and the groups after it, indexed by strip level plus land offset.
  std::vector<std::vector<Canvas>> strips;
  // "SE Cliffs 1-3", "SE Cliffs 3-5", "SW Cliffs 1-3", "SW Cliffs 3-5".
  std::array<std::vector<Canvas>, 4> cliffs;
  std::vector<Canvas> edges;           // stream pieces along sides
  std::vector<Canvas> corners;         // stream pieces around corners
  std::vector<Canvas> river_specials;  // pieces where a stream meets a slope
  std::optional<OverlayArt> overlay;   // present for the third game
  std::optional<Canvas> background;    // tiled under everything when present
  bool snow = false;                   // the strips are the snow art

  bool operator==(const TerrainStripArt&) const = default;
};

// Collects the art from the zoom level's LAND library, the snow library (only
// for snow battles) and the overlay library. None when the strip library has
// no "River" group or a strip group fails to decode. background is left for
// the caller to fill.
std::optional<TerrainStripArt> terrain_strip_art(const EifLibrary& land, const EifLibrary* snow_land,
                                                 const EifLibrary& overlay);

// The eight overlay lists, present only when the library has "Minor Rivers";
// a missing group gives an empty list.
std::optional<OverlayArt> overlay_art_lists(const EifLibrary& overlay);

// The tile variant of a hex from its neighbour mask, drawing from the
// painter's generator. `raised`: the hex is not water.
std::uint64_t land_variant(bool use_mask, std::uint8_t mask, bool raised, LongRandom& rng);

// A cliff face drawn with a painted hex: cliffs[list][number mod count] at
// (dx, dy) from the hex's tile origin.
struct CliffFace {
  std::uint8_t list = 0;
  std::uint32_t number = 0;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  bool operator==(const CliffFace&) const = default;
};

// Per view position (p x H + q): the faces a hex draws, and the stream pieces
// its slopes hide (bit key mod 16 set: the piece of that key is not drawn).
struct CliffFaceRecords {
  std::vector<std::vector<CliffFace>> faces;
  std::vector<std::uint16_t> piece_masks;
};
CliffFaceRecords cliff_face_records(const TerrainGrid& grid);
// Empty records for a map whose size is not the view's.
CliffFaceRecords cliff_face_records(const BattlefieldView& view, const BattleMap& map);

// Draws the faces of one hex in list order.
void draw_cliff_faces(Canvas& canvas, const TerrainStripArt& art, const std::vector<CliffFace>& faces,
                      PixelPoint origin);

// The strip level of a hex: its height, or with snow art 0 on water and 1 on
// any land.
std::uint64_t strip_level(bool snow, std::uint8_t height);

// Draws a hex's tile: image min(variant, count - 1) of the strip list of its
// strip level, at its tile origin.
void draw_strip_tile(Canvas& canvas, const TerrainGrid& grid, const TerrainStripArt& art,
                     std::uint32_t land_offset, ViewPos v, std::uint64_t variant);

// Draws the edge half-tiles of one view position (only q = 1 and q = H - 1 of
// odd columns have any), with the strip level of the art.
void edge_half_tiles(Canvas& canvas, const TerrainStripArt& art, const BattlefieldView& view,
                     const BattleMap& map, std::uint32_t land_offset, std::uint64_t p, std::uint64_t q);

// Paints the whole terrain of a second- or third-game map for one view. With
// the overlay lists (third game) rivers, marsh, roads, bridges and lines come
// from the overlay art. The same map, art, view, offset and seed always give
// the same canvas. Refused when the map's size is not the view's or the image
// would be too large.
RenderResult<Canvas> paint_terrain_vorland(const BattleMap& map, const TerrainStripArt& art,
                                           const BattlefieldView& view, std::uint32_t land_offset,
                                           std::uint32_t seed);

}  // namespace tolvaran
