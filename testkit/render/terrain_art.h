#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/eif.h"
#include "formats/map.h"
#include "render/canvas.h"
#include "render/sprite.h"
#include "render/terrain.h"
#include "render/terrain_grid.h"
#include "render/terrain_later.h"

namespace tolvaran::testkit {

// Hands out synthetic art in which every image has a colour of its own, so
// one sampled pixel tells which image was drawn there. Colours run from 1 to
// 254 (0 is transparent, 255 a shadow mark); asking for more throws.
class ArtColours {
 public:
  // A solid width x height image of a fresh colour, known as `label`.
  Canvas image(std::uint64_t width, std::uint64_t height, std::string label);
  // `count` such images, labelled "label[0]", "label[1]", ...
  std::vector<Canvas> images(std::size_t count, std::uint64_t width, std::uint64_t height,
                             const std::string& label);
  // An image of `bands` vertical bands, each band_width wide and of its own
  // colour, known as "label/0", "label/1", ...
  Canvas banded(std::size_t bands, std::uint64_t band_width, std::uint64_t height, const std::string& label);
  SpriteFrame frame(std::uint64_t width, std::uint64_t height, std::int32_t anchor_x, std::int32_t anchor_y,
                    std::string label);
  std::vector<SpriteFrame> frames(std::size_t count, std::uint64_t width, std::uint64_t height,
                                  std::int32_t anchor_x, std::int32_t anchor_y, const std::string& label);

  // The label of the image drawn in `colour`; "" for 0 and colours of no image.
  std::string label(std::uint8_t colour) const;
  // The label of the pixel at (x, y); "" outside the canvas.
  std::string label_at(const Canvas& canvas, std::int64_t x, std::int64_t y) const;
  // The labels of every image that shows anywhere on the canvas; with
  // prefixes, only those that start with one of them.
  std::set<std::string> labels_drawn(const Canvas& canvas) const;
  std::set<std::string> labels_drawn(const Canvas& canvas,
                                     std::initializer_list<std::string_view> prefixes) const;

 private:
  std::uint8_t fresh(std::string label);
  std::vector<std::string> labels_;  // colour c is labels_[c - 1]
};

// A width x height map with every hex at `height` and no features.
BattleMap terrain_map(std::uint64_t width, std::uint64_t height, std::uint8_t hex_height = 1);
void set_height(BattleMap& map, std::uint64_t col, std::uint64_t row, std::uint8_t hex_height);
// The view of a whole map at a zoom level.
BattlefieldView terrain_view(const BattleMap& map, std::uint8_t zoom = 2, bool turned = false);
// The height of the hex shown at a view position.
void set_view_height(BattleMap& map, const BattlefieldView& view, ViewPos v, std::uint8_t hex_height);
// Where the painters put the top-left of the art of the hex at a view position.
PixelPoint tile_origin_at(const BattleMap& map, const BattlefieldView& view, ViewPos v);
// Appends a code to a hex's centre cell, or to the cell of one of its sides
// (0 north .. 5 north-west); side cells are shared with the neighbour.
void add_centre_code(BattleMap& map, std::uint64_t col, std::uint64_t row, std::uint16_t code);
void add_side_code(BattleMap& map, std::uint64_t col, std::uint64_t row, int side, std::uint16_t code);

// First-game terrain art sized for a zoom level: "River" and `land_lists`
// "Land" lists of 32 tiles (one cell each), 15 stream pieces, two faces per
// cliff list (three cells wide, one band per cell), 7 roads and 2
// impassable-river images. Labels: "strip0[i]" .. , "stream[i]",
// "cliff0[i]/band" .., "road[i]", "impass[i]". Stream
// pieces, roads and river images are small squares of `piece_size` pixels so
// that each shows at its own place.
RiverLandArt river_land_test_art(ArtColours& colours, std::uint8_t zoom, std::size_t land_lists = 2,
                                 std::uint64_t piece_size = 2);

// Second-game terrain art likewise: strips "strip0" .. (River and
// `land_lists` more, 32 tiles each), "cliff0" .. "cliff3" (two faces each),
// "edge[i]" and "corner[i]" (6 each), "special[i]" (16). With `overlay` the
// eight overlay lists of the third game: "rivers" (18), "ends" (12), "roads"
// (30), "bridges" (10), "roadfix" (2), "marsh" (2), "birm" (6), "ditch" (6),
// anchored at (1, 1).
TerrainStripArt strip_test_art(ArtColours& colours, std::uint8_t zoom, std::size_t land_lists = 2,
                               bool overlay = false, std::uint64_t piece_size = 2);

// An EIF library value of the given groups of images (raw cels, anchors 0).
EifLibrary image_library(const std::vector<std::pair<std::string, std::vector<Canvas>>>& groups);
// The same with each image's anchor.
EifLibrary frame_library(const std::vector<std::pair<std::string, std::vector<SpriteFrame>>>& groups);
// A cel that cannot be decoded (an unknown kind).
EifCel undecodable_cel();

}  // namespace tolvaran::testkit
