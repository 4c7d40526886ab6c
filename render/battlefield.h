#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/map.h"
#include "formats/palette.h"
#include "formats/walk_anim.h"
#include "render/art_reader.h"
#include "render/canvas.h"
#include "render/decorations.h"
#include "render/eif_images.h"
#include "render/geometry.h"
#include "render/sprite.h"
#include "render/terrain_later.h"
#include "render/unit_art.h"

namespace tolvaran {

// The art of one missile kind: eight frame lists, N, NE, E, SE, S, SW, W, NW.
struct MissileArt {
  std::uint8_t key = 0;  // 0 arrows .. 7 axes
  std::vector<std::vector<SpriteFrame>> directions;

  bool operator==(const MissileArt&) const = default;
};

// The art of a riderless mount or dragged chariot.
struct MountArt {
  std::uint8_t key = 0;  // 0 horse .. 4 chariot dragging an Indian
  UnitArt art;

  bool operator==(const MountArt&) const = default;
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

// The art of unit-type codes; a code whose art could not be loaded is
// present without art.
using UnitArtTable = std::unordered_map<std::uint64_t, std::optional<UnitArt>>;

// Everything needed to draw one battle at one zoom level. Built whole by
// build_battlefield and then only read, except for the display switches the
// viewer sets (tick, show_grid, sparse_trees).
struct Battlefield {
  BattleMap map;                              // its terrain bytes are the hex heights
  Canvas terrain;                             // the painted terrain of the whole map
  std::vector<DecorationArt> decoration_art;  // kinds present, in kind order
  std::vector<Decoration> decorations;
  std::vector<MissileArt> missile_art;  // kinds found, in key order
  std::vector<MountArt> mount_art;      // kinds found, in key order
  std::vector<Canvas> hex_grid;         // empty when missing
  std::optional<Canvas> background;
  // Where a background tile's top-left corner lies on the battlefield image.
  std::uint32_t background_origin_x = 0;
  std::int32_t background_origin_y = 0;
  std::optional<FlagArt> flag_art;
  std::optional<RoutDebrisArt> rout_debris_art;
  std::optional<std::vector<MissileDebrisArt>> missile_debris_art;
  std::optional<WalkAnimLibrary> walk_animation;
  std::optional<Landmark> landmark;
  BattlefieldView view;
  // Every unit-type code asked for; a code whose art could not be loaded is
  // present without art. Only looked up, never iterated. Read once and
  // shared by the battlefield's copies and rebuilds; null holds nothing.
  std::shared_ptr<const UnitArtTable> unit_art;
  std::uint64_t tick = 0;  // animation counter, advanced by the viewer
  ShadowTable shade_table{};
  std::uint32_t seed = 0;
  std::uint8_t show_grid = 0;
  std::uint8_t sparse_trees = 0;
  std::uint8_t painter_kind = 0;  // 0 first game's painter, 1 the later games'
};

// Builds the battlefield of battle file `name` on `map` at zoom level 0, 1
// or 2, reading files (LAND, overlay, LANDBACK.EIF, the snow or first-game
// libraries, WALKANIM.EIF) through `file_reader` and art by name through
// `art_reader`. The terrain files are required; every piece of art read by
// name is optional and left absent when missing or malformed. Each unit-type
// code is loaded once.
ArtResult<Battlefield> build_battlefield(std::string_view name, const BattleMap& map, std::uint8_t zoom,
                                         std::uint8_t turned, const Palette& palette, std::uint32_t seed,
                                         std::span<const std::uint64_t> unit_types,
                                         const ArtReader& file_reader, const ArtReader& art_reader);

struct TerrainRepaintArt;

// Builds again for a changed map with the battlefield's own zoom level,
// turned flag and seed, keeping the art that does not depend on the map
// (units, flags, missiles, mounts, debris, walking, hex grid). With `known`,
// the terrain art of a third-game battlefield of that zoom level and
// background, the terrain is painted from it without reading the terrain
// files again. On failure the old battlefield stays untouched and the error
// is returned. Sprites made from the old battlefield must not be used
// afterwards.
std::optional<ArtError> rebuild_battlefield(Battlefield& battlefield, std::string_view name,
                                            const BattleMap& map, const Palette& palette,
                                            const ArtReader& file_reader, const ArtReader& art_reader,
                                            const TerrainRepaintArt* known = nullptr);

// The art that repainting a third-game battlefield's terrain draws from, for
// one zoom level and background: read once and then only read, so that
// repaints made after it share it.
struct TerrainRepaintArt {
  std::uint8_t zoom = 0;
  TerrainStripArt art;
  std::uint64_t tree_count = 0;
  // Each image of `art` and the first image of `art` with the same size and
  // pixels, sorted by the former's address: draws name the first, so two
  // draws that paint the same pixels compare equal.
  std::vector<std::pair<const Canvas*, const Canvas*>> same_pixels;

  TerrainRepaintArt() = default;
  TerrainRepaintArt(const TerrainRepaintArt&) = delete;
  TerrainRepaintArt& operator=(const TerrainRepaintArt&) = delete;
};

// What repainting parts of a third-game battlefield's terrain keeps between
// changes of its map: the terrain art and what was drawn last. Its draws
// point into its art, which it holds.
struct TerrainRepaint {
  std::string name;
  BattleMap map;  // the map of `draws`
  std::shared_ptr<const TerrainRepaintArt> art;  // never null
  VorlandBattleSettings settings;
  std::vector<TerrainDraw> draws;  // of the battlefield's map
};

// For a battlefield painted by the third game's painter from battle file
// `name`: its art read again through `file_reader` and the draws of its
// map. None for other painters or when the art does not read. `known`, art
// a repaint of the same data folder made before, is used instead of reading
// again when it has the battlefield's zoom level and background.
std::unique_ptr<TerrainRepaint> terrain_repaint_new(const Battlefield& battlefield, std::string_view name,
                                                    const ArtReader& file_reader,
                                                    std::shared_ptr<const TerrainRepaintArt> known = nullptr);

// Brings the battlefield's map, terrain and decorations to `map`, which
// must have the battlefield's size, painting again only the pixels that the
// changed draws reach; the terrain is then the one rebuild_battlefield would
// paint. Gives the box of terrain pixels painted again (empty when no draw
// changed). None (and nothing changed) for a map of another size.
std::optional<PixelBox> repaint_battlefield_terrain(Battlefield& battlefield, TerrainRepaint& repaint,
                                                    const BattleMap& map);

// The art of a unit-type code; null when the code was not asked for or its
// art is absent.
const UnitArt* battlefield_unit_art(const Battlefield& battlefield, std::uint64_t unit_type);

// The walk length of one hex step of a unit type: facing record 1..8, step
// slot 1..10, between two map hexes (level, down or up by their heights).
// None without a walk animation, without a group for the type's figure
// class, or for a hex off the map.
std::optional<std::int32_t> walk_step_length(const Battlefield& battlefield, std::uint64_t unit_type,
                                             int record, int slot, std::uint64_t from_col,
                                             std::uint64_t from_row, std::uint64_t to_col,
                                             std::uint64_t to_row);

}  // namespace tolvaran
