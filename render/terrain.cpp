#include "render/terrain.h"

#include <string>

#include "formats/scenario.h"
#include "render/eif_images.h"
#include "render/terrain_grid.h"
#include "render/terrain_random.h"

namespace tolvaran {
namespace {

// Where each stream piece sits in its hex's cell, by zoom level.
constexpr std::array<std::array<PieceOffset, 3>, 15> kStreamPieceOffsets = {{
    {{{0, 27}, {0, 13}, {-1, 7}}},
    {{{3, 12}, {1, 6}, {1, 3}}},
    {{{65, 11}, {33, 5}, {16, 3}}},
    {{{119, 29}, {60, 14}, {30, 7}}},
    {{{65, 57}, {33, 28}, {16, 14}}},
    {{{3, 57}, {2, 28}, {1, 14}}},
    {{{-9, 28}, {-5, 14}, {-3, 7}}},
    {{{-9, 55}, {-5, 27}, {-3, 14}}},
    {{{-9, 28}, {-5, 14}, {-3, 7}}},
    {{{55, 8}, {28, 4}, {14, 2}}},
    {{{0, 21}, {-1, 10}, {-1, 5}}},
    {{{0, 9}, {0, 4}, {0, 2}}},
    {{{120, 23}, {61, 11}, {31, 6}}},
    {{{65, 10}, {32, 5}, {16, 3}}},
    {{{65, 10}, {32, 5}, {16, 3}}},
}};

// How far below the tile origin a cliff face starts, by zoom level.
constexpr std::array<std::int32_t, 3> kCliffDrop = {59, 30, 16};

// The land-set offset of the historical battles 0..8.
constexpr std::array<std::uint8_t, 9> kLandOffsetByBattle = {1, 1, 0, 0, 0, 3, 0, 0, 4};

constexpr std::uint16_t kRocky = 2;
constexpr std::uint16_t kStream = 6;
constexpr std::uint16_t kRoad = 12;
constexpr std::uint16_t kImpassableRiver = 13;

// The road code of a hex: its last code that is 12 or 13, 0 for none.
std::uint16_t road_code(std::span<const std::uint16_t> codes) {
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
    if (*it == kRoad || *it == kImpassableRiver) return *it;
  }
  return 0;
}

struct CliffFace {
  std::uint32_t base;
  std::int64_t height;
  std::int32_t lift;
};

class FirstGamePainter {
 public:
  FirstGamePainter(Canvas& canvas, const TerrainGrid& grid, const RiverLandArt& art, std::uint8_t offset,
                   std::uint32_t seed)
      : canvas_(canvas),
        grid_(grid),
        art_(art),
        z_(zoom_constants(grid.view().zoom)),
        zoom_(std::min<std::uint8_t>(grid.view().zoom, 2)),
        offset_(offset),
        rng_{seed} {}

  void paint() {
    pick_impassable_river();
    fill_terrain_background(canvas_, grid_.view(), art_.background);
    for (const ViewPos v : grid_.painted_positions()) paint_hex(v);
  }

 private:
  // Impassable river (code 13) and rocky water take one of the river images,
  // picked for every such hex before any tile.
  void pick_impassable_river() {
    impass_.assign(grid_.position_count(), std::nullopt);
    if (art_.river_impass.empty()) return;
    const BattleMap& map = grid_.map();
    const BattlefieldView& view = grid_.view();
    for (std::uint64_t col = 0; col < map.width; ++col) {
      for (std::uint64_t row = 0; row < map.height; ++row) {
        const auto codes =
            map_features_at_hex(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row));
        const bool rocky_water = has_code(codes, kRocky) && map.terrain[row * map.width + col] == 0;
        if (!has_code(codes, kImpassableRiver) && !rocky_water) continue;
        const std::uint32_t variant = rng_.next() % static_cast<std::uint32_t>(art_.river_impass.size());
        const auto v = map_to_view(view, col, row);
        // The last row of odd columns lies past the picture in the turned view.
        if (v && v->q < view.map_height) {
          impass_[grid_.index({static_cast<std::int64_t>(v->p), static_cast<std::int64_t>(v->q)})] = variant;
        }
      }
    }
  }

  void paint_hex(ViewPos v) {
    const std::uint8_t h = *grid_.height(v);
    const PixelPoint o = grid_.tile_origin(v, h);
    cliff_faces(v, h, o);
    draw_edge_half_tiles(canvas_, grid_, art_.strips, offset_, false, v);
    tile(v, h, o);
    road(v, o);
    streams(v, o);
    if (const auto variant = impass_[grid_.index(v)])
      blit_art(canvas_, art_.river_impass, *variant, o.x, o.y);
  }

  std::optional<std::uint8_t> height_of(ViewPos v, ViewNeighbour n) const {
    return grid_.height(grid_.neighbour(v, n));
  }

  // The face toward a lower neighbour, raised by one level where the side
  // neighbour steps up by exactly one.
  std::optional<CliffFace> face_toward(ViewPos v, std::uint8_t h, ViewNeighbour lower,
                                       ViewNeighbour side) const {
    const auto base = height_of(v, lower);
    if (!base) return std::nullopt;
    const auto s = height_of(v, side);
    const bool step_up = s && *s == h + 1;
    const std::int64_t top = step_up ? h + 1 : h;
    return CliffFace{*base, top - *base, step_up ? z_.rise : 0};
  }

  // The face at either end of an even column, against the lower of the hex
  // below and the given lower neighbour.
  std::optional<CliffFace> face_at_column_end(ViewPos v, std::uint8_t h, ViewNeighbour other) const {
    if (!grid_.even(v.p) || v.p + 2 >= grid_.columns()) return std::nullopt;
    const auto o = height_of(v, other);
    const auto below = height_of(v, ViewNeighbour::Below);
    if (!o || !below) return std::nullopt;
    const std::uint32_t base = std::min(*o, *below);
    return CliffFace{base, std::int64_t{h} - base, 0};
  }

  void cliff_faces(ViewPos v, std::uint8_t h, PixelPoint o) {
    std::optional<CliffFace> right = face_toward(v, h, ViewNeighbour::LowerRight, ViewNeighbour::Right);
    if (!right && v.q == grid_.rows() - 1) right = face_at_column_end(v, h, ViewNeighbour::LowerLeft);
    std::optional<CliffFace> left;
    // At the start of an even column the lower-left neighbour is the
    // unpainted position; the face is taken against the column below instead.
    if (v.q == 0) left = face_at_column_end(v, h, ViewNeighbour::LowerRight);
    if (!left) left = face_toward(v, h, ViewNeighbour::LowerLeft, ViewNeighbour::Left);
    if (right) draw_face(v, o, *right, true);
    if (left) draw_face(v, o, *left, false);
  }

  // A face is a strip three cells wide; one cell's half of it is drawn, the
  // cell chosen along the map to vary the texture. One-level drops are drawn
  // by the tiles themselves.
  void draw_face(ViewPos v, PixelPoint o, const CliffFace& face, bool right_half) {
    if (face.base >= 4 || face.height < 2) return;
    const Canvas* image = art_at_clamped(art_.cliffs[face.base], static_cast<std::uint64_t>(face.height - 2));
    if (!image) return;
    const std::int64_t k = (grid_.rows() * v.p + v.q) % 3;
    const auto first = static_cast<std::uint64_t>((right_half ? z_.half_width : 0) + k * z_.cell_width);
    canvas_blit_columns(canvas_, *image, static_cast<std::int32_t>(o.x - k * z_.cell_width),
                        o.y + kCliffDrop[zoom_] - face.lift, first,
                        first + static_cast<std::uint64_t>(z_.half_width));
  }

  void tile(ViewPos v, std::uint8_t h, PixelPoint o) {
    const HexGridImageIndex index = hex_grid_image_index(grid_, v);
    std::uint64_t variant = 0;
    if (index.use_mask) {
      const std::uint32_t n = tile_variant_count(index.mask);
      std::uint32_t r = rng_.next();
      if (r >= n) r %= n;
      if (index.mask == 0) {
        const std::uint32_t d = rng_.next();
        r = r == 0 ? d % 3 : 3 + d % (n - 3);
      }
      variant = tile_variant_start(index.mask) + (h > 0 ? 2 : 0) + r;
    } else {
      variant = rng_.next() & 1;
    }
    const std::vector<Canvas>* list = strip_list(art_.strips, h, offset_);
    if (!list) return;
    if (const Canvas* image = art_at_clamped(*list, variant)) canvas_blit(canvas_, *image, o.x, o.y);
  }

  // A neighbour's road code, 0 when it is not usable.
  std::uint16_t road_of(ViewPos v, ViewNeighbour n) const {
    const ViewPos w = grid_.neighbour(v, n);
    return grid_.usable(w) ? road_code(grid_.centre_codes(w)) : 0;
  }
  bool usable(ViewPos v, ViewNeighbour n) const { return grid_.usable(grid_.neighbour(v, n)); }

  // Roads join a western and an eastern neighbour; the seven images are
  // 0 left to upper-right, 1 lower-left to upper-right, 2 upper-left to
  // right, 3 left to right, 4 lower-left to right, 5 upper-left to
  // lower-right, 6 left to lower-right.
  void road(ViewPos v, PixelPoint o) {
    if (road_code(grid_.centre_codes(v)) != kRoad) return;
    const std::uint16_t ul = road_of(v, ViewNeighbour::UpperLeft), l = road_of(v, ViewNeighbour::Left),
                        ll = road_of(v, ViewNeighbour::LowerLeft), ur = road_of(v, ViewNeighbour::UpperRight),
                        r = road_of(v, ViewNeighbour::Right), lr = road_of(v, ViewNeighbour::LowerRight);
    int c = 0;
    if (ul == kRoad)
      c = 1;
    else if (l == kRoad)
      c = 2;
    else if (ll == kRoad)
      c = 3;
    else if (ul == kImpassableRiver)
      c = 1;
    else if (l == kImpassableRiver)
      c = 2;
    else if (ll != 0)
      c = 3;
    else if (usable(v, ViewNeighbour::Left)) {
      c = !usable(v, ViewNeighbour::UpperLeft) ? 1 : usable(v, ViewNeighbour::LowerLeft) ? 2 : 3;
    } else {
      c = 2;
    }
    int image = 0;
    if ((c == 2 || c == 3) && ur != 0)
      image = c - 2;
    else if (r != 0)
      image = c + 1;
    else if (c != 3 && lr != 0)
      image = c + 4;
    else if (usable(v, ViewNeighbour::Right)) {
      // Without an eastern road the road leads toward a missing neighbour.
      if ((c == 2 || c == 3) && !usable(v, ViewNeighbour::UpperRight))
        image = c - 2;
      else if (c != 3 && !usable(v, ViewNeighbour::LowerRight))
        image = c + 4;
      else
        image = c + 1;
    } else {
      image = c + 1;
    }
    blit_art(canvas_, art_.roads, static_cast<std::uint64_t>(image), o.x, o.y);
  }

  void streams(ViewPos v, PixelPoint o) {
    const MapHex hex = *grid_.hex(v);
    std::array<int, 6> s{};
    for (std::uint8_t d = 0; d < 6; ++d)
      s[d] = stream_at_side(grid_.map(), hex.col, hex.row, grid_.view(), d) ? 1 : 0;
    const std::array<int, 3> corners = {s[2] + 4 * s[3] + 2 * s[4], s[3] + 4 * s[4] + 2 * s[5],
                                        s[4] + 4 * s[5] + 2 * s[0]};
    for (int k = 0; k < 3; ++k) {
      switch (corners[static_cast<std::size_t>(k)]) {
        case 0: break;
        case 1: stream_piece(3 * k + 7, o); break;
        case 2: stream_piece(3 * k + 6, o); break;
        case 3: stream_piece(3 * k + 8, o); break;
        default: stream_piece(k, o); break;
      }
    }
    for (int side = 0; side < 3; ++side) {
      if (s[static_cast<std::size_t>(side)]) stream_piece(3 + side, o);
    }
  }

  void stream_piece(int piece, PixelPoint o) {
    const PieceOffset at = kStreamPieceOffsets[static_cast<std::size_t>(piece)][zoom_];
    blit_art(canvas_, art_.minor_rivers, static_cast<std::uint64_t>(piece), o.x + at.dx, o.y + at.dy);
  }

  Canvas& canvas_;
  const TerrainGrid& grid_;
  const RiverLandArt& art_;
  const ZoomConstants& z_;
  std::size_t zoom_;
  std::uint8_t offset_;
  ShortRandom rng_;
  std::vector<std::optional<std::uint32_t>> impass_;  // by view position
};

}  // namespace

std::optional<RiverLandArt> river_land_art(const EifLibrary& terrain, const EifLibrary& first_game,
                                           const EifLibrary& cliff) {
  RiverLandArt art;
  auto river = decode_eif_group(terrain, "River");
  if (!river) return std::nullopt;
  art.strips.push_back(std::move(*river));
  for (int n = 1;; ++n) {
    auto land = decode_eif_group(terrain, "Land" + std::to_string(n));
    if (!land) break;
    art.strips.push_back(std::move(*land));
  }
  auto minor_rivers = decode_eif_group(first_game, "Minor Rivers");
  if (!minor_rivers || minor_rivers->size() < 15) return std::nullopt;
  art.minor_rivers = std::move(*minor_rivers);
  for (std::size_t i = 0; i < art.cliffs.size(); ++i) {
    auto images = decode_eif_group(cliff, "Cliff " + std::to_string(i));
    if (!images) return std::nullopt;
    art.cliffs[i] = std::move(*images);
  }
  auto roads = decode_eif_group(first_game, "Roads");
  if (!roads || roads->size() < 7) return std::nullopt;
  art.roads = std::move(*roads);
  return art;
}

std::uint8_t first_game_land_offset(std::string_view map_file_name, std::uint16_t art_variant) {
  if (art_variant == 2) return 0;
  const auto battle = battle_index_by_file_name(map_file_name);
  if (!battle || *battle >= kLandOffsetByBattle.size()) return 0;
  return kLandOffsetByBattle[*battle];
}

bool stream_at_side(const BattleMap& map, std::uint64_t col, std::uint64_t row, const BattlefieldView& view,
                    std::uint8_t direction) {
  if (direction > 5) return false;
  const int side = view.turned ? (direction + 3) % 6 : direction;
  return has_code(
      map_features_at_side(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row), side),
      kStream);
}

RenderResult<Canvas> paint_terrain(const BattleMap& map, const RiverLandArt& art, const BattlefieldView& view,
                                   std::uint8_t offset, std::uint32_t seed) {
  const auto grid = TerrainGrid::make(map, view);
  if (!grid) return tl::unexpected(RenderError{"the map's size does not match the battlefield view"});
  auto canvas = terrain_canvas(view);
  if (!canvas) return canvas;
  FirstGamePainter(*canvas, *grid, art, offset, seed).paint();
  return canvas;
}

}  // namespace tolvaran
