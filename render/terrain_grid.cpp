/*
 * Builds a per-view grid of hex heights over a battle map and supplies the shared geometry the
 * terrain painters rely on: neighbour lookup, tile origins, which positions get painted and the
 * tile-variant table. TerrainGrid::make checks the map against the view, and the constructor
 * caches each view position's map height once so later height and neighbour queries are plain
 * lookups. Painters walk painted_positions in column order, asking hex_grid_image_index for a
 * neighbour mask and tile_variant_start/count for an image. Edge half-tiles are gathered as
 * TerrainDraw records and then applied, so they can be shifted or clipped before blitting.
 */
#include "render/terrain_grid.h"

namespace tolvaran {
namespace {

// Number of tile images for each 4-bit neighbour mask, laid out back to back; they sum to 31, and
// tile_variant_start takes prefix sums over them.
constexpr std::array<std::uint32_t, 16> kTileVariantCounts = {7, 3, 1, 3, 1, 1, 2, 1, 3, 1, 1, 1, 3, 1, 1, 1};

}  // namespace

TerrainGrid::TerrainGrid(const BattleMap& map, const BattlefieldView& view)
    : map_(&map),
      view_(view),
      columns_(static_cast<std::int64_t>(view.map_width)),
      rows_(static_cast<std::int64_t>(view.map_height)) {
  // Every position starts at -1 and keeps it when view_to_map finds no map hex for it.
  heights_.assign(position_count(), -1);
  for (std::int64_t p = 0; p < columns_; ++p) {
    for (std::int64_t q = 0; q < rows_; ++q) {
      const auto h = view_to_map(view_, static_cast<std::uint64_t>(p), static_cast<std::uint64_t>(q));
      // make has already checked that terrain holds width x height entries, so this index stays in
      // range.
      if (h) heights_[index({p, q})] = map.terrain[static_cast<std::size_t>(h->row * map.width + h->col)];
    }
  }
}

std::optional<TerrainGrid> TerrainGrid::make(const BattleMap& map, const BattlefieldView& view) {
  // Positions are signed 64-bit and p x H + q must not overflow; any map that
  // fits a canvas is far below this.
  constexpr std::uint64_t kMaxSide = std::uint64_t{1} << 24;
  // Both sides must match the view, or view positions would map outside the terrain array.
  if (map.width != view.map_width || map.height != view.map_height) return std::nullopt;
  // With each side at most 2^24, width x height is at most 2^48, so the product on the next line
  // cannot overflow 64 bits.
  if (map.width > kMaxSide || map.height > kMaxSide) return std::nullopt;
  if (map.terrain.size() < map.width * map.height) return std::nullopt;
  return TerrainGrid(map, view);
}

std::optional<MapHex> TerrainGrid::hex(ViewPos v) const {
  // Off-grid positions, including negative ones that neighbour() produces at the borders, give no
  // hex.
  if (v.p < 0 || v.q < 0 || v.p >= columns_ || v.q >= rows_) return std::nullopt;
  return view_to_map(view_, static_cast<std::uint64_t>(v.p), static_cast<std::uint64_t>(v.q));
}

ViewPos TerrainGrid::neighbour(ViewPos v, ViewNeighbour n) const {
  // Example: from even (2,5) UpperLeft is (1,5) and UpperRight (1,6); from odd (3,5) they are
  // (2,4) and (2,5).
  const std::int64_t e = even(v.p) ? 1 : 0;  // even columns sit half a cell further right
  switch (n) {
    case ViewNeighbour::Left: return {v.p, v.q - 1};
    case ViewNeighbour::Right: return {v.p, v.q + 1};
    case ViewNeighbour::UpperLeft: return {v.p - 1, v.q - 1 + e};
    case ViewNeighbour::UpperRight: return {v.p - 1, v.q + e};
    case ViewNeighbour::LowerLeft: return {v.p + 1, v.q - 1 + e};
    case ViewNeighbour::LowerRight: return {v.p + 1, v.q + e};
    // Below skips one column because consecutive columns interleave; the hex straight underneath
    // is two columns on.
    case ViewNeighbour::Below: return {v.p + 2, v.q};
  }
  // Reached only for a value outside the enum; the position itself is returned.
  return v;
}

std::span<const std::uint16_t> TerrainGrid::centre_codes(ViewPos v) const {
  const auto h = hex(v);
  // An empty span means no feature codes, so callers such as road_code see none.
  if (!h) return {};
  return map_features_at_hex(*map_, static_cast<std::int64_t>(h->col), static_cast<std::int64_t>(h->row));
}

std::vector<ViewPos> TerrainGrid::painted_positions() const {
  std::vector<ViewPos> out;
  out.reserve(position_count());
  for (std::int64_t p = 0; p < columns_; ++p) {
    // Odd columns skip q = 0, the unpainted position. Columns go in increasing p, and y grows with
    // p, so later hexes are drawn over earlier ones.
    for (std::int64_t q = even(p) ? 0 : 1; q < rows_; ++q) out.push_back({p, q});
  }
  return out;
}

PixelPoint TerrainGrid::tile_origin(ViewPos v, std::uint8_t h) const {
  const ZoomConstants& z = zoom_constants(view_.zoom);
  // Example: p = 3, q = 2, h = 1 gives x = 2 x cell_width and y = 3 x column_step + top_margin -
  // rise; an even p would add half_width to x.
  const std::int64_t x = v.q * z.cell_width + (even(v.p) ? z.half_width : 0);
  const std::int64_t y = v.p * z.column_step + z.top_margin - std::int64_t{h} * z.rise;
  // The painters only place hexes of a canvas that exists, whose sides are
  // below 2^30 pixels.
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

RenderResult<Canvas> terrain_canvas(const BattlefieldView& view) {
  const auto size = battlefield_image_size(view);
  if (!size) return tl::unexpected(size.error());
  // The canvas is filled with 0 before any art is drawn.
  return canvas_new(size->width, size->height, 0);
}

void fill_terrain_background(Canvas& canvas, const BattlefieldView& view, const std::optional<Canvas>& tile) {
  // Without a background tile the canvas keeps its initial fill.
  if (!tile) return;
  const ZoomConstants& z = zoom_constants(view.zoom);
  canvas_fill_tiled(canvas, *tile, z.half_width, z.top_margin);
}

// Only the low four bits count, so any mask stays inside the 16-entry table.
std::uint32_t tile_variant_count(std::uint8_t mask) { return kTileVariantCounts[mask & 15]; }

std::uint32_t tile_variant_start(std::uint8_t mask) {
  std::uint32_t start = 0;
  // Example: mask 3 sums entries 0..2, 7 + 3 + 1 = 11, and its three images are 11..13.
  for (std::uint8_t m = 0; m < (mask & 15); ++m) start += kTileVariantCounts[m];
  return start;
}

HexGridImageIndex hex_grid_image_index(const TerrainGrid& grid, ViewPos v) {
  const auto h = grid.height(v);
  // A position with no height gets a default-constructed index.
  if (!h) return {};
  const auto higher_by_one = [&](ViewNeighbour n) {
    const auto nh = grid.height(grid.neighbour(v, n));
    return nh && *nh == *h + 1;
  };
  const auto lower = [&](ViewNeighbour n) {
    const auto nh = grid.height(grid.neighbour(v, n));
    return nh && *nh < *h;
  };
  HexGridImageIndex out;
  // Bits 1, 2, 4 and 8 mark Left, UpperLeft, UpperRight and Right neighbours that are exactly one
  // level higher; other differences set no bit.
  if (higher_by_one(ViewNeighbour::Left)) out.mask |= 1;
  if (higher_by_one(ViewNeighbour::UpperLeft)) out.mask |= 2;
  if (higher_by_one(ViewNeighbour::UpperRight)) out.mask |= 4;
  if (higher_by_one(ViewNeighbour::Right)) out.mask |= 8;
  // use_mask is cleared only when no bit is set and both upper neighbours are lower.
  if (out.mask == 0 && lower(ViewNeighbour::UpperLeft) && lower(ViewNeighbour::UpperRight))
    out.use_mask = false;
  return out;
}

HexGridImageIndex hex_grid_image_index(const BattleMap& map, const BattlefieldView& view, std::uint64_t p,
                                       std::uint64_t q) {
  // Builds a whole grid for one query, so it is costly inside a loop; an invalid map or a position
  // outside the view gives the default index.
  const auto grid = TerrainGrid::make(map, view);
  if (!grid || p >= view.map_width || q >= view.map_height) return {};
  return hex_grid_image_index(*grid, ViewPos{static_cast<std::int64_t>(p), static_cast<std::int64_t>(q)});
}

void blit_art(Canvas& canvas, const std::vector<Canvas>& list, std::uint64_t index, std::int32_t x,
              std::int32_t y) {
  if (const Canvas* image = art_at(list, index)) canvas_blit(canvas, *image, x, y);
}

const std::vector<Canvas>* strip_list(const std::vector<std::vector<Canvas>>& strips, std::uint64_t level,
                                      std::uint64_t land_offset) {
  // The land offset moves every height up the strip list, for example height 1 with offset 3
  // selects strips entry 4.
  return art_at_clamped(strips, level + land_offset);
}

void draw_edge_half_tiles(Canvas& canvas, const TerrainGrid& grid,
                          const std::vector<std::vector<Canvas>>& strips, std::uint64_t land_offset,
                          bool snow, ViewPos v) {
  std::vector<TerrainDraw> draws;
  // The draws are applied unshifted, straight onto canvas coordinates.
  edge_half_tile_draws(draws, grid, strips, land_offset, snow, v);
  apply_terrain_draws(canvas, draws, 0, 0);
}

void edge_half_tile_draws(std::vector<TerrainDraw>& out, const TerrainGrid& grid,
                          const std::vector<std::vector<Canvas>>& strips, std::uint64_t land_offset, bool snow,
                          ViewPos v) {
  // Only odd columns have edge half-tiles: the unpainted position at q = 0 and the cell past the
  // column's end.
  if (grid.even(v.p)) return;
  const std::int64_t last = grid.rows() - 1;
  if (v.q != 1 && v.q != last) return;
  const ZoomConstants& z = zoom_constants(grid.view().zoom);
  // A neighbour off the picture counts as height 9.
  const auto h = [&](std::int64_t p, std::int64_t q) -> std::uint32_t {
    return grid.height({p, q}).value_or(9);
  };
  const auto draw = [&](std::uint32_t a, std::uint8_t mask, bool right_half) {
    // Snow art has just two levels: 0 stays 0 and any higher height becomes 1.
    const std::uint32_t level = snow ? (a == 0 ? 0 : 1) : a;
    const std::vector<Canvas>* list = strip_list(strips, level, land_offset);
    if (!list) return;
    const std::uint64_t variant =
        tile_variant_start(mask) + (level > 0 ? 2 : 0) +
        static_cast<std::uint64_t>(v.q + v.p * grid.rows()) % tile_variant_count(mask);
    const Canvas* image = art_at_clamped(*list, variant);
    if (!image) return;
    const auto y = static_cast<std::int32_t>(v.p * z.column_step + z.top_margin - std::int64_t{a} * z.rise);
    const auto b = static_cast<std::uint64_t>(z.half_width);
    TerrainDraw d{image, 0, y, 0, 0, 0, grid.index(v)};
    if (right_half) {
      // The right half of the unpainted position, whose cell starts at x = 0.
      d.first_column = b;
      d.end_column = image->width;
    } else {
      // The left half of the cell past the column's end.
      d.x = static_cast<std::int32_t>(grid.rows() * z.cell_width);
      d.end_column = b;
    }
    out.push_back(d);
  };
  if (v.q == 1) {
    const std::uint32_t up = h(v.p - 1, 0), own = h(v.p, 1), down = h(v.p + 1, 0);
    const std::uint32_t a = std::min({up, own, down});
    // Bits 8 and 4 are the Right and UpperRight bits of the unpainted cell, whose right neighbour
    // is own and whose upper-right is up. Example: up 2, own 3, down 2 gives a = 2 and mask 8.
    draw(a, static_cast<std::uint8_t>((own == a + 1 ? 8 : 0) | (up == a + 1 ? 4 : 0)), true);
  }
  if (v.q == last) {
    const std::uint32_t up = h(v.p - 1, last), own = h(v.p, last), down = h(v.p + 1, last);
    const std::uint32_t a = std::min({up, own, down});
    // Bits 1 and 2 are Left and UpperLeft for the cell past the column's end: own lies to its left
    // and up to its upper left.
    draw(a, static_cast<std::uint8_t>((own == a + 1 ? 1 : 0) | (up == a + 1 ? 2 : 0)), false);
  }
}

void apply_terrain_draws_within(Canvas& canvas, std::span<const TerrainDraw> draws, const PixelBox& within) {
  for (const TerrainDraw& d : draws) {
    // Draws without an image are skipped, and each blit is limited to the given box.
    if (d.image) canvas_blit_within(canvas, *d.image, d.x, d.y, d.first_column, d.end_column, within);
  }
}

PixelBox box_union(const PixelBox& a, const PixelBox& b) {
  // An empty box leaves the other one unchanged.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox box_intersection(const PixelBox& a, const PixelBox& b) {
  // Each edge is taken separately, so boxes that do not overlap give x0 > x1 or y0 > y1.
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelBox terrain_draw_box(const TerrainDraw& draw) {
  if (!draw.image) return {};
  // end_column may run past the image, so the box is cut to the image's width.
  const auto end = static_cast<std::int64_t>(std::min(draw.end_column, draw.image->width));
  return {std::int64_t{draw.x} + static_cast<std::int64_t>(draw.first_column), draw.y, std::int64_t{draw.x} + end,
          std::int64_t{draw.y} + static_cast<std::int64_t>(draw.image->height)};
}

void apply_terrain_draws(Canvas& canvas, std::span<const TerrainDraw> draws, std::int64_t dx, std::int64_t dy) {
  for (const TerrainDraw& d : draws) {
    if (!d.image) continue;
    // Positions come from the view's geometry, inside 2^30 pixels; a draw
    // moved past the 32-bit range lies off the canvas anyway.
    const std::int64_t x = std::int64_t{d.x} - dx, y = std::int64_t{d.y} - dy;
    // Shifted positions outside 32 bits are skipped and not narrowed.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
    const auto xi = static_cast<std::int32_t>(x), yi = static_cast<std::int32_t>(y);
    // A column range covering the whole image uses the plain blit.
    if (d.first_column == 0 && d.end_column >= d.image->width) {
      canvas_blit(canvas, *d.image, xi, yi);
    } else {
      canvas_blit_columns(canvas, *d.image, xi, yi, d.first_column, d.end_column);
    }
  }
}

}  // namespace tolvaran
