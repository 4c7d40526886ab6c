/*
 * Chooses battle settings by a map's file-name key, gathers strip, cliff and stream art from image
 * libraries, and paints a terrain canvas. paint_terrain_vorland builds a TerrainGrid, then hands
 * it to paint_overlay_terrain when overlay art lists were found, else to SecondGamePainter. That
 * painter shares one LongRandom across its passes: it steps it once per raised position, draws a
 * variant per position with land_variant, builds cliff-face records and stream piece masks, fills
 * the background, then paints each position in turn. Because the generator is shared, the order of
 * these passes and positions decides every variant.
 */
#include "render/terrain_later.h"

#include <algorithm>
#include <string>

#include "formats/text.h"
#include "render/eif_images.h"
#include "render/overlay_terrain.h"

namespace tolvaran {
namespace {

// Where each stream piece sits in its hex's cell, by list, index and zoom level.
constexpr std::array<std::array<PieceOffset, 3>, 6> kEdgeOffsets = {{
    {{{119, 17}, {61, 8}, {31, 4}}},
    {{{65, 45}, {33, 22}, {16, 11}}},
    {{{0, 45}, {0, 22}, {0, 11}}},
    {{{0, 15}, {0, 7}, {-1, 4}}},
    {{{3, 1}, {1, 0}, {1, 0}}},
    {{{65, 0}, {33, 0}, {18, 0}}},
}};
// Rows are picked by StreamPiece::index when the piece is a corner, columns by zoom_slot, as in
// kEdgeOffsets.
constexpr std::array<std::array<PieceOffset, 3>, 6> kCornerOffsets = {{
    {{{-9, 28}, {-5, 14}, {-3, 7}}},
    {{{-9, 55}, {-5, 27}, {-3, 14}}},
    {{{55, 8}, {28, 4}, {14, 2}}},
    {{{0, 21}, {-1, 10}, {-1, 5}}},
    {{{120, 23}, {61, 11}, {31, 6}}},
    {{{65, 10}, {32, 5}, {16, 3}}},
}};

// How far below the tile origin a cliff face is drawn, by zoom level.
constexpr std::array<std::int32_t, 3> kCliffDrop = {60, 30, 15};

// The feature code whose presence on a hex side sets that side's stream flag.
constexpr std::uint16_t kStream = 6;

// Zoom levels above 2 share the last column of the offset tables, e.g. zoom 5 reads slot 2.
std::size_t zoom_slot(const BattlefieldView& view) { return std::min<std::size_t>(view.zoom, 2); }

// One stream piece of a second-game hex.
struct StreamPiece {
  // Orders the drawing, picks the lift and special case in streams(), and names the bit 1 << (key
  // % 16) that a piece mask uses to hide the piece.
  std::uint8_t key;
  // Row of the offset table and image of the edge or corner list.
  std::uint8_t index;
  bool corner;  // from the corner list, else the edge list
};

// The stream pieces of a hex by its six stream flags (view sides in the
// order the pieces are named), sorted by key.
std::vector<StreamPiece> stream_pieces(const std::array<bool, 6>& s) {
  std::vector<StreamPiece> pieces;
  const auto add = [&](std::uint8_t key, std::uint8_t index, bool corner) {
    pieces.push_back({key, index, corner});
  };
  if (s[0]) {
    add(2, 3, false);
    if (s[1])
      add(3, 4, false);
    else
      add(10, 3, true);
  } else {
    if (s[5]) add(8, 1, true);
    if (s[1]) add(9, 0, true), add(3, 4, false);
  }
  if (s[1] && !s[2]) add(12, 5, true);
  if (s[2] && !s[1]) add(11, 2, true);
  if (s[2]) add(4, 5, false);
  if (s[3]) {
    if (!s[2]) add(13, 4, true);
    add(5, 0, false);
  }
  if (s[4]) add(6, 1, false);
  if (s[5]) add(7, 2, false);
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const StreamPiece& a, const StreamPiece& b) { return a.key < b.key; });
  return pieces;
}

// Holds references to the canvas, grid and art, which must outlive it; paint() runs once per
// painter since it advances the generator it was seeded with.
class SecondGamePainter {
 public:
  SecondGamePainter(Canvas& canvas, const TerrainGrid& grid, const TerrainStripArt& art,
                    std::uint32_t land_offset, std::uint32_t seed)
      : canvas_(canvas), grid_(grid), art_(art), land_offset_(land_offset), rng_{seed} {}

  // Dereferencing height() is sound here because every painted position shows a map hex.
  void paint() {
    const std::vector<ViewPos> positions = grid_.painted_positions();
    for (const ViewPos v : positions) {
      // Advances the generator once per raised position before any variant is drawn, so the
      // variants depend on how many positions are above height 0.
      if (*grid_.height(v) != 0) rng_.step();
    }
    std::vector<std::uint64_t> variants(grid_.position_count(), 0);
    // land_variant consumes the generator, so variants follow painted_positions order; reordering
    // positions changes the picture.
    for (const ViewPos v : positions) {
      const HexGridImageIndex index = hex_grid_image_index(grid_, v);
      variants[grid_.index(v)] = land_variant(index.use_mask, index.mask, *grid_.height(v) != 0, rng_);
    }
    const CliffFaceRecords records = cliff_face_records(grid_);
    fill_terrain_background(canvas_, grid_.view(), art_.background);
    // Within a position, half-tiles and cliff faces go under the strip tile and stream pieces over
    // it; later positions overdraw earlier ones.
    for (const ViewPos v : positions) {
      const PixelPoint o = grid_.tile_origin(v, *grid_.height(v));
      draw_edge_half_tiles(canvas_, grid_, art_.strips, land_offset_, art_.snow, v);
      draw_cliff_faces(canvas_, art_, records.faces[grid_.index(v)], o);
      draw_strip_tile(canvas_, grid_, art_, land_offset_, v, variants[grid_.index(v)]);
      streams(v, o, records.piece_masks[grid_.index(v)]);
    }
  }

 private:
  // In the normal view flag i reads map side (i + 3) % 6, e.g. s[0] reads side 3; the turned view
  // reads side i directly. A mask dropped by use_mask counts as 0.
  void streams(ViewPos v, PixelPoint o, std::uint16_t piece_mask) {
    const HexGridImageIndex index = hex_grid_image_index(grid_, v);
    const std::uint8_t mask = index.use_mask ? index.mask : 0;
    const MapHex hex = *grid_.hex(v);
    const bool turned = grid_.view().turned != 0;
    std::array<bool, 6> s{};
    for (int i = 0; i < 6; ++i) {
      const int side = turned ? i : (i + 3) % 6;
      s[static_cast<std::size_t>(i)] =
          has_code(map_features_at_side(grid_.map(), static_cast<std::int64_t>(hex.col),
                                        static_cast<std::int64_t>(hex.row), side),
                   kStream);
    }
    const std::int32_t rise = zoom_constants(grid_.view().zoom).rise;
    const std::size_t zoom = zoom_slot(grid_.view());
    for (const StreamPiece& piece : stream_pieces(s)) {
      // Pieces on a side that falls two levels or more were marked by cliff_face_records; keys run
      // up to 13, so key % 16 stays inside the 16-bit mask.
      if (piece_mask & (1u << (piece.key % 16))) continue;
      const PieceOffset at = (piece.corner ? kCornerOffsets : kEdgeOffsets)[piece.index][zoom];
      const auto bit = [&](std::uint8_t b) { return (mask & b) != 0; };
      bool lift = false;
      int special = -1;
      // A higher neighbour either lifts the piece by the zoom's rise or swaps it for a river
      // special. Example for key 3: bit 2 lifts it; otherwise bits 1 and 4 give special 7, bit 1
      // alone 8, bit 4 alone 9.
      switch (piece.key) {
        case 2:
          if (bit(1))
            lift = true;
          else if (bit(2))
            special = 6;
          break;
        case 3:
          if (bit(2))
            lift = true;
          else if (bit(1) || bit(4))
            special = bit(1) ? (bit(4) ? 7 : 8) : 9;
          break;
        case 4:
          if (bit(4))
            lift = true;
          else if (bit(2) || bit(8))
            special = bit(8) ? (bit(2) ? 10 : 11) : 12;
          break;
        case 5:
          if (bit(8))
            lift = true;
          else if (bit(4))
            special = 13;
          break;
        case 6:
          if (bit(8)) special = 14;
          break;
        case 7:
          if (bit(1)) special = 15;
          break;
        case 8: lift = bit(1); break;
        case 9:
        case 10: lift = bit(1) || bit(2); break;
        case 11:
        case 12: lift = bit(2) || bit(4); break;
        case 13: lift = bit(4) || bit(8); break;
        default: break;
      }
      const std::int32_t x = o.x + at.dx;
      const std::int32_t y = o.y + at.dy - (lift ? rise : 0);
      // blit_art draws nothing when the chosen list has no image at that index.
      if (special >= 0) {
        blit_art(canvas_, art_.river_specials, static_cast<std::uint64_t>(special), x, y);
      } else {
        blit_art(canvas_, piece.corner ? art_.corners : art_.edges, piece.index, x, y);
      }
    }
  }

  Canvas& canvas_;
  const TerrainGrid& grid_;
  const TerrainStripArt& art_;
  std::uint32_t land_offset_;
  LongRandom rng_;
};

}  // namespace

// Only the listed keys change the defaults; every other map gets a default VorlandBattleSettings.
VorlandBattleSettings vorland_battle_settings_second(std::string_view map_file_name) {
  const std::string key = file_name_key(map_file_name);
  VorlandBattleSettings s;
  if (key == "ZAMA" || key == "BAGRADAS")
    s.land_offset = 3;
  else if (key == "ILIPA")
    s.land_offset = 2;
  else if (key == "TREBBIA")
    s.snow = true;
  else if (key == "BAECULA")
    s.baecula = true;
  return s;
}

// A key missing from the table keeps the defaults: no towers and land offset 0.
VorlandBattleSettings vorland_battle_settings_third(std::string_view map_file_name) {
  struct Entry {
    std::string_view key;
    std::vector<std::uint16_t> towers;
    std::uint32_t land_offset;
  };
  static const Entry kEntries[] = {
      {"MUNDA", {33, 334, 436, 337, 39}, 0},
      {"BIBRAC", {2917, 2920, 2924, 2927}, 0},
      {"PHARSAL", {102, 302}, 0},
      {"THAPSUS", {2522, 2622, 3122, 2527, 2628, 3127}, 0},
      {"RUSPINA", {}, 4},
      {"DYRRHACH",
       {2804, 2815, 2921, 3139, 2805, 2816, 2920, 3140, 2108, 1908, 1910, 2011, 2211, 1507, 1510, 1512, 1714,
        1914},
       0},
  };
  const std::string key = file_name_key(map_file_name);
  VorlandBattleSettings s;
  for (const Entry& e : kEntries) {
    if (e.key == key) {
      s.towers = e.towers;
      s.land_offset = e.land_offset;
    }
  }
  return s;
}

// Strips come from the snow library when one is given. They are the groups from "River" onward up
// to the end, an empty group, or a name containing "Cliffs" or "Fix"; a missing "River" group or
// any strip group whose cels do not all decode gives none.
std::optional<TerrainStripArt> terrain_strip_art(const EifLibrary& land, const EifLibrary* snow_land,
                                                 const EifLibrary& overlay) {
  TerrainStripArt art;
  art.snow = snow_land != nullptr;
  const EifLibrary& strip_library = snow_land ? *snow_land : land;
  const auto& groups = strip_library.groups;
  const auto river =
      std::find_if(groups.begin(), groups.end(), [](const EifGroup& g) { return g.name == "River"; });
  if (river == groups.end()) return std::nullopt;
  for (auto g = river; g != groups.end(); ++g) {
    if (g->cels.empty() || g->name.find("Cliffs") != std::string::npos ||
        g->name.find("Fix") != std::string::npos) {
      break;
    }
    std::vector<SpriteFrame> frames = cel_frames(g->cels);
    if (frames.size() != g->cels.size()) return std::nullopt;
    std::vector<Canvas> images;
    images.reserve(frames.size());
    for (SpriteFrame& frame : frames) images.push_back(std::move(frame.image));
    art.strips.push_back(std::move(images));
  }
  static constexpr std::array<std::string_view, 4> kCliffGroups = {"SE Cliffs 1-3", "SE Cliffs 3-5",
                                                                   "SW Cliffs 1-3", "SW Cliffs 3-5"};
  // Slots 0 and 1 hold the SE lists and 2 and 3 the SW lists, matching the list numbers
  // cliff_face_records writes; a missing group leaves its list empty.
  for (std::size_t i = 0; i < kCliffGroups.size(); ++i) {
    art.cliffs[i] = decode_eif_group(land, kCliffGroups[i]).value_or(std::vector<Canvas>{});
  }
  const std::string prefix = art.snow ? "Snow " : "";
  art.edges = decode_eif_group(overlay, prefix + "Minor River Edges").value_or(std::vector<Canvas>{});
  art.corners = decode_eif_group(overlay, prefix + "Minor River Corners").value_or(std::vector<Canvas>{});
  // River specials are always read unprefixed, even for snow maps.
  art.river_specials = decode_eif_group(overlay, "Minor River Edges").value_or(std::vector<Canvas>{});
  art.overlay = overlay_art_lists(overlay);
  return art;
}

// The lists keep the order of kNames; a library without a "Minor Rivers" group gives none, which
// makes paint_terrain_vorland use the second-game painter.
std::optional<OverlayArt> overlay_art_lists(const EifLibrary& overlay) {
  if (!find_eif_group(overlay, "Minor Rivers")) return std::nullopt;
  static constexpr std::array<std::string_view, 8> kNames = {
      "Minor Rivers", "Minor River Ends", "Roads", "Bridges", "Road Fix", "Marsh", "Birm", "Ditch"};
  OverlayArt lists;
  for (std::size_t i = 0; i < kNames.size(); ++i) lists[i] = find_group_frames(overlay, kNames[i]);
  return lists;
}

// Without the mask it takes one step and returns 0 or 1 with no lift. With mask 0 it takes next()
// and a step: r = 9 becomes 2, nonzero, so the result is (d & 3) + 3, e.g. d & 3 = 1 gives 4, plus
// 2 when raised gives 6; r = 0 gives 0 to 2. Other masks take one next() and pick among that
// mask's variants.
std::uint64_t land_variant(bool use_mask, std::uint8_t mask, bool raised, LongRandom& rng) {
  const std::uint64_t lift = raised ? 2 : 0;
  if (!use_mask) {
    rng.step();
    return rng.high() & 1;
  }
  if (mask == 0) {
    std::uint64_t r = rng.next();
    if (r > 6) r %= 7;
    rng.step();
    const std::uint64_t d = rng.high();
    r = r == 0 ? (d & 0x7fffffff) % 3 : (d & 3) + 3;
    return r + lift;
  }
  const std::uint64_t n = tile_variant_count(mask);
  std::uint64_t r = rng.next();
  if (r >= n) r %= n;
  return tile_variant_start(mask) + r + lift;
}

// Only positions at height 2 or more get faces. The piece-mask bits hide stream keys by 1 << key:
// 0x40 key 6, 0x180 keys 7 and 8, 0x404 keys 2 and 10, 0x1208 keys 3, 9 and 12, 0x810 keys 4 and
// 11, 0x2020 keys 5 and 13.
CliffFaceRecords cliff_face_records(const TerrainGrid& grid) {
  CliffFaceRecords out;
  out.faces.assign(grid.position_count(), {});
  out.piece_masks.assign(grid.position_count(), 0);
  const ZoomConstants& z = zoom_constants(grid.view().zoom);
  // y1 is the face's drop for this zoom; y2 adds one rise for a face recorded on a neighbour one
  // level lower, whose tile origin sits one level lower; b shifts SE faces by half a hex.
  const std::int32_t y1 = kCliffDrop[zoom_slot(grid.view())];
  const std::int32_t y2 = y1 + z.rise;
  const std::int32_t b = z.half_width;
  for (const ViewPos v : grid.painted_positions()) {
    const std::int32_t h = *grid.height(v);
    if (h < 2) continue;  // nothing lies two levels below
    // The image number cycles with the position's slot, and draw_cliff_faces reduces it modulo the
    // list size.
    const auto n = static_cast<std::uint32_t>(grid.index(v) % 4);
    const std::uint8_t se = h == 3 ? 0 : 1;  // "SE Cliffs 1-3" or "3-5"
    const std::uint8_t sw = h == 3 ? 2 : 3;
    const auto at = [&](ViewNeighbour which) { return grid.neighbour(v, which); };
    const auto drops_two = [&](ViewPos w) {
      const auto nh = grid.height(w);
      return nh && h - *nh >= 2;
    };
    const auto one_lower = [&](ViewPos w) {
      const auto nh = grid.height(w);
      return nh && *nh == h - 1;
    };
    auto& own = out.faces[grid.index(v)];
    std::uint16_t& mask = out.piece_masks[grid.index(v)];
    const ViewPos lower_right = at(ViewNeighbour::LowerRight), lower_left = at(ViewNeighbour::LowerLeft),
                  left = at(ViewNeighbour::Left), right = at(ViewNeighbour::Right),
                  below = at(ViewNeighbour::Below);
    // The Below neighbour is consulted only when view column p + 2 exists.
    const bool below_column = v.p + 2 < grid.columns();
    if (grid.usable(lower_right) && drops_two(lower_right)) {
      own.push_back({se, n, b, y1});
      if (grid.in_view(right) && one_lower(right)) out.faces[grid.index(right)].push_back({sw, n, 0, y2});
      mask |= 0x40;
    }
    if (grid.usable(lower_left)) {
      if (drops_two(lower_left)) {
        own.push_back({sw, n, 0, y1});
        if (grid.usable(left) && one_lower(left)) out.faces[grid.index(left)].push_back({se, n, b, y2});
        mask |= 0x180;
      }
      // With no lower-right neighbour in view, a fall of two to the Below neighbour draws the SE
      // face instead.
      if (below_column && !grid.in_view(lower_right) && drops_two(below)) {
        own.push_back({se, n, b, y1});
        mask |= 0x40;
      }
    } else if (below_column && grid.usable(lower_right) && drops_two(below)) {
      own.push_back({sw, n, 0, y1});
      mask |= 0x180;
    }
    // Stream pieces along a side that falls two levels or more are hidden.
    if (grid.usable(left) && drops_two(left)) mask |= 0x404;
    if (const ViewPos w = at(ViewNeighbour::UpperLeft); grid.usable(w) && drops_two(w)) mask |= 0x1208;
    if (const ViewPos w = at(ViewNeighbour::UpperRight); grid.usable(w) && drops_two(w)) mask |= 0x810;
    if (grid.in_view(right) && drops_two(right)) mask |= 0x2020;
  }
  return out;
}

// A map that does not match the view gives empty records, so no faces or hidden pieces.
CliffFaceRecords cliff_face_records(const BattlefieldView& view, const BattleMap& map) {
  const auto grid = TerrainGrid::make(map, view);
  if (!grid) return {};
  return cliff_face_records(*grid);
}

// Faces naming a list beyond the four cliff lists, or an empty list, are skipped; number 3 with
// two images draws image 1.
void draw_cliff_faces(Canvas& canvas, const TerrainStripArt& art, const std::vector<CliffFace>& faces,
                      PixelPoint origin) {
  for (const CliffFace& face : faces) {
    if (face.list >= art.cliffs.size()) continue;
    const std::vector<Canvas>& images = art.cliffs[face.list];
    if (images.empty()) continue;
    blit_art(canvas, images, face.number % images.size(), origin.x + face.dx, origin.y + face.dy);
  }
}

// Snow maps have two strip levels, 0 for water and 1 for any land; others use the height itself.
std::uint64_t strip_level(bool snow, std::uint8_t height) {
  if (!snow) return height;
  return height == 0 ? 0 : 1;
}

// Positions showing no hex draw nothing. The list is min(level + land offset, count - 1), and a
// variant past its end takes the last image, e.g. variant 7 of five images draws image 4.
void draw_strip_tile(Canvas& canvas, const TerrainGrid& grid, const TerrainStripArt& art,
                     std::uint32_t land_offset, ViewPos v, std::uint64_t variant) {
  const auto h = grid.height(v);
  if (!h) return;
  const std::vector<Canvas>* list = strip_list(art.strips, strip_level(art.snow, *h), land_offset);
  if (!list) return;
  const PixelPoint o = grid.tile_origin(v, *h);
  if (const Canvas* image = art_at_clamped(*list, variant)) canvas_blit(canvas, *image, o.x, o.y);
}

// Builds a fresh grid for each call; a mismatched map or a position outside the map's size draws
// nothing.
void edge_half_tiles(Canvas& canvas, const TerrainStripArt& art, const BattlefieldView& view,
                     const BattleMap& map, std::uint32_t land_offset, std::uint64_t p, std::uint64_t q) {
  const auto grid = TerrainGrid::make(map, view);
  if (!grid || p >= view.map_width || q >= view.map_height) return;
  draw_edge_half_tiles(canvas, *grid, art.strips, land_offset, art.snow,
                       ViewPos{static_cast<std::int64_t>(p), static_cast<std::int64_t>(q)});
}

// Fails on a map that does not match the view and passes on any canvas error; the overlay art
// lists decide which painter runs.
RenderResult<Canvas> paint_terrain_vorland(const BattleMap& map, const TerrainStripArt& art,
                                           const BattlefieldView& view, std::uint32_t land_offset,
                                           std::uint32_t seed) {
  const auto grid = TerrainGrid::make(map, view);
  if (!grid) return tl::unexpected(RenderError{"the map's size does not match the battlefield view"});
  auto canvas = terrain_canvas(view);
  if (!canvas) return canvas;
  if (art.overlay) {
    paint_overlay_terrain(*canvas, *grid, art, land_offset, seed);
  } else {
    SecondGamePainter(*canvas, *grid, art, land_offset, seed).paint();
  }
  return canvas;
}

}  // namespace tolvaran
