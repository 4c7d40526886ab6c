#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/map.h"
#include "render/canvas.h"
#include "render/geometry.h"

namespace tolvaran {

// The terrain painters' reading of a map through a view. Positions are view
// positions (p the view column, running down the image; q the position along
// it), signed so that a neighbour one step off the picture can be named.
struct ViewPos {
  std::int64_t p = 0;
  std::int64_t q = 0;
  bool operator==(const ViewPos&) const = default;
};

// The neighbours the painters look at, in view terms.
enum class ViewNeighbour : std::uint8_t { Left, Right, UpperLeft, UpperRight, LowerLeft, LowerRight, Below };

class TerrainGrid {
 public:
  // None when the map's size differs from the view's or its terrain is short.
  // The heights are read here: a grid is made again after the map changes.
  static std::optional<TerrainGrid> make(const BattleMap& map, const BattlefieldView& view);

  const BattleMap& map() const { return *map_; }
  const BattlefieldView& view() const { return view_; }
  std::int64_t columns() const { return columns_; }  // W, the view columns
  std::int64_t rows() const { return rows_; }        // H, positions per view column

  // Whether view column p shows an even map column (the one parity helper of
  // the picture, so the turned view of an even-width map is drawn right).
  bool even(std::int64_t p) const {
    // As view_column_is_even, for a column one step off the picture too.
    return ((view_.turned ? columns_ - 1 - p : p) & 1) == 0;
  }
  // q = 0 of an odd view column: never painted, never usable.
  bool unpainted(ViewPos v) const { return v.q == 0 && !even(v.p); }

  // The map hex a position shows; none off the picture and where no hex of
  // the map lies (the gap at q = 0 of odd columns in the turned view).
  std::optional<MapHex> hex(ViewPos v) const;
  std::optional<std::uint8_t> height(ViewPos v) const {
    if (v.p < 0 || v.q < 0 || v.p >= columns_ || v.q >= rows_) return std::nullopt;
    const std::int16_t h = heights_[index(v)];
    if (h < 0) return std::nullopt;
    return static_cast<std::uint8_t>(h);
  }
  bool in_view(ViewPos v) const { return hex(v).has_value(); }
  // In the view and not the unpainted position.
  bool usable(ViewPos v) const { return !unpainted(v) && in_view(v); }

  ViewPos neighbour(ViewPos v, ViewNeighbour n) const;

  // The feature codes of the hex's centre cell; empty where no hex shows.
  std::span<const std::uint16_t> centre_codes(ViewPos v) const;

  // Row-major slot of a position on the picture, p x H + q.
  std::size_t index(ViewPos v) const { return static_cast<std::size_t>(v.p * rows_ + v.q); }
  std::size_t position_count() const { return static_cast<std::size_t>(columns_ * rows_); }

  // Every position except the unpainted ones: view columns in the outer
  // loop, positions along them in the inner. Each shows a hex of the map.
  std::vector<ViewPos> painted_positions() const;

  // The top-left of a hex's art cell at height h.
  PixelPoint tile_origin(ViewPos v, std::uint8_t h) const;

 private:
  TerrainGrid(const BattleMap& map, const BattlefieldView& view);
  const BattleMap* map_;
  BattlefieldView view_;
  std::int64_t columns_;
  std::int64_t rows_;
  // By index(): the height of the hex shown, -1 where none is (the painters
  // ask for heights many times per position).
  std::vector<std::int16_t> heights_;
};

// Where a piece of art sits from its hex's tile origin.
struct PieceOffset {
  std::int32_t dx;
  std::int32_t dy;
};

// The blank terrain canvas of a view: the battlefield image size, all 0.
RenderResult<Canvas> terrain_canvas(const BattlefieldView& view);

// Tiles the background under the terrain, its grid aligned with the cells of
// height 0; nothing without a tile.
void fill_terrain_background(Canvas& canvas, const BattlefieldView& view, const std::optional<Canvas>& tile);

// Whether a list of feature codes holds `code`.
inline bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Tile variants by the 4-bit neighbour mask of hex_grid_image_index: how
// many each mask has, and where a mask's variants start (the sum of the
// counts of the smaller masks).
std::uint32_t tile_variant_count(std::uint8_t mask);
std::uint32_t tile_variant_start(std::uint8_t mask);

// A hex classified by the heights of its left, upper-left, upper-right and
// right neighbours. mask bits: 1 left, 2 upper-left, 4 upper-right, 8 right,
// each set when that neighbour is in the view exactly one level higher.
// use_mask is false only when upper-left and upper-right are both in the view
// and lower than the hex, and no bit is set.
struct HexGridImageIndex {
  bool use_mask = true;
  std::uint8_t mask = 0;
  bool operator==(const HexGridImageIndex&) const = default;
};

HexGridImageIndex hex_grid_image_index(const TerrainGrid& grid, ViewPos v);
// For callers without a grid. A position that shows no hex of the map, or a
// map whose size is not the view's, gives use_mask with mask 0.
HexGridImageIndex hex_grid_image_index(const BattleMap& map, const BattlefieldView& view, std::uint64_t p,
                                       std::uint64_t q);

// The one checked accessor of art lists: the entry at `index`, none beyond
// the list (an empty list has none).
template <class T>
const T* art_at(const std::vector<T>& list, std::uint64_t index) {
  return index < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// The entry at `index`, or the last one when the list is shorter; none for
// an empty list.
template <class T>
const T* art_at_clamped(const std::vector<T>& list, std::uint64_t index) {
  if (list.empty()) return nullptr;
  return art_at(list, std::min<std::uint64_t>(index, list.size() - 1));
}

// Blits the image at `index` of a list with transparency; nothing when the
// list has no such image.
void blit_art(Canvas& canvas, const std::vector<Canvas>& list, std::uint64_t index, std::int32_t x,
              std::int32_t y);

// The strip list of a level, clamped to the last list; index = min(level +
// land offset, count - 1).
const std::vector<Canvas>* strip_list(const std::vector<std::vector<Canvas>>& strips, std::uint64_t level,
                                      std::uint64_t land_offset);

// The half-tiles at both ends of an odd view column, drawn while painting its
// positions q = 1 (the right half of the unpainted position) and q = H - 1
// (the left half of the position past the end), blending the edge into its
// neighbours' heights. With `snow` the strip level is 0 on water and 1 on
// any land. Draws no generator step.
void draw_edge_half_tiles(Canvas& canvas, const TerrainGrid& grid,
                          const std::vector<std::vector<Canvas>>& strips, std::uint64_t land_offset,
                          bool snow, ViewPos v);

// The smallest box holding both (an empty box adds nothing).
PixelBox box_union(const PixelBox& a, const PixelBox& b);
// The part of a box inside the other.
PixelBox box_intersection(const PixelBox& a, const PixelBox& b);

// One draw of a terrain painter: the source columns first_column ..
// end_column - 1 of `image`, each where a whole blit at (x, y) puts it,
// made in drawing pass `pass` for the view position of index `position`.
struct TerrainDraw {
  const Canvas* image = nullptr;
  std::int32_t x = 0, y = 0;
  std::uint64_t first_column = 0, end_column = 0;
  std::uint32_t pass = 0;
  std::uint64_t position = 0;
  bool operator==(const TerrainDraw&) const = default;
};
// The pixels a draw may change.
PixelBox terrain_draw_box(const TerrainDraw& draw);
// Makes the draws in order, each moved by (-dx, -dy).
void apply_terrain_draws(Canvas& canvas, std::span<const TerrainDraw> draws, std::int64_t dx, std::int64_t dy);
// Makes the draws in order, changing only the pixels inside `within`.
void apply_terrain_draws_within(Canvas& canvas, std::span<const TerrainDraw> draws, const PixelBox& within);

// The draws of draw_edge_half_tiles for one position, appended in order.
void edge_half_tile_draws(std::vector<TerrainDraw>& out, const TerrainGrid& grid,
                          const std::vector<std::vector<Canvas>>& strips, std::uint64_t land_offset, bool snow,
                          ViewPos v);

}  // namespace tolvaran
