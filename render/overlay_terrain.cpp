/*
 * Builds the ordered draw list for maps drawn with overlay art: edge half-tiles, cliff faces,
 * ground tiles, then the overlay layers and berm or ditch lines of each hex. Overlay layers are
 * marsh, corner rivers with their ends, roads, bridges and ramps. OverlayPainter sweeps every
 * painted position three times to fill sparse per-hex layer records and road pairs, then emits one
 * pass after another. The sweeps must run in order: joining neighbours clears river ends that the
 * first sweep wrote, and the variant and road sweep reads the pairs the second sweep stored. One
 * seeded generator serves all sweeps in position order, so reordering any step changes the random
 * images chosen.
 */
#include "render/overlay_terrain.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tolvaran {
namespace {

// Codes read from a hex's centre codes (marsh, berm, road) or from its side codes (stream, line).
constexpr std::uint16_t kMarsh = 3;
constexpr std::uint16_t kBerm = 4;
constexpr std::uint16_t kStream = 6;
constexpr std::uint16_t kLine = 10;
constexpr std::uint16_t kRoad = 12;

// The overlay kinds of the layer records, a numbering of their own.
enum class OverlayKind : std::uint8_t {
  Marsh,
  MinorRivers,
  MinorRiverEnds,
  Roads,
  Bridges,
  RoadFix,
  Birm,
  Ditch
};

// Maps a layer kind to its image list in the overlay art. The return after the switch is reached
// only for values outside the enum.
OverlayList list_of(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Marsh: return OverlayList::Marsh;
    case OverlayKind::MinorRivers: return OverlayList::MinorRivers;
    case OverlayKind::MinorRiverEnds: return OverlayList::MinorRiverEnds;
    case OverlayKind::Roads: return OverlayList::Roads;
    case OverlayKind::Bridges: return OverlayList::Bridges;
    case OverlayKind::RoadFix: return OverlayList::RoadFix;
    case OverlayKind::Birm: return OverlayList::Birm;
    case OverlayKind::Ditch: return OverlayList::Ditch;
  }
  return OverlayList::MinorRivers;
}

// An empty kind draws nothing; image indexes the kind's image list.
struct LayerSlot {
  std::optional<OverlayKind> kind;
  std::uint32_t image = 0;
};

// Slots of a hex's layer record, drawn in slot order.
constexpr std::size_t kMarshSlot = 1;
// Corner k takes slot 2 + k for its river, 8 + k for its first end and 14 + k for its second end.
// Roads fill slots 20..22 and ramps 23..24.
constexpr std::size_t kRiverSlot = 2;       // + corner
constexpr std::size_t kFirstEndSlot = 8;    // + corner
constexpr std::size_t kSecondEndSlot = 14;  // + corner
constexpr std::size_t kRoadSlot = 19;       // + pair 1..3
constexpr std::size_t kRampSlot = 23;       // + 0 upper-left, 1 upper-right

struct HexLayers {
  std::array<LayerSlot, 32> layer{};
  std::array<LayerSlot, 8> line{};  // slot 1 + corner
};

// River end images of each corner: first end, second end.
constexpr std::array<std::array<std::uint32_t, 2>, 6> kRiverEnds = {
    {{11, 2}, {1, 4}, {3, 6}, {5, 8}, {7, 10}, {9, 0}}};

// The neighbours sharing a river corner, and the end slot each loses when the
// river continues through that corner.
struct SharedEnd {
  ViewNeighbour neighbour;
  std::size_t slot;
};
// Row k lists the two neighbours that also touch corner k, and the end slot of each (8..13 first,
// 14..19 second) to clear when this hex carries a river there.
constexpr std::array<std::array<SharedEnd, 2>, 6> kSharedEnds = {{
    {{{ViewNeighbour::UpperLeft, 11}, {ViewNeighbour::UpperRight, 17}}},
    {{{ViewNeighbour::UpperRight, 12}, {ViewNeighbour::Right, 18}}},
    {{{ViewNeighbour::Right, 13}, {ViewNeighbour::LowerRight, 19}}},
    {{{ViewNeighbour::LowerRight, 8}, {ViewNeighbour::LowerLeft, 14}}},
    {{{ViewNeighbour::LowerLeft, 9}, {ViewNeighbour::Left, 15}}},
    {{{ViewNeighbour::Left, 10}, {ViewNeighbour::UpperLeft, 16}}},
}};

// Map hexes (column x 100 + row) drawn with berm lines although they hold no
// berm code.
constexpr std::array<std::uint64_t, 2> kBermHexes = {2836, 2838};

// Holds references to the grid and the art, so it must not outlive them; overlay_terrain_draws
// builds a fresh one for each call.
class OverlayPainter {
 public:
  OverlayPainter(const TerrainGrid& grid, const TerrainStripArt& art, const OverlayArt& overlay,
                 std::uint32_t land_offset, std::uint32_t seed)
      : grid_(grid),
        art_(art),
        overlay_(overlay),
        land_offset_(land_offset),
        rng_{seed},
        positions_(grid.painted_positions()),
        layer_slot_(grid.position_count(), kNoLayers),
        pairs_(grid.position_count()),
        variants_(grid.position_count(), 0) {}

  // Everything drawn over the background, in drawing order: edge half-tiles,
  // cliff faces, tiles, then the layers and the lines of every hex.
  std::vector<TerrainDraw> draws() {
    // Each sweep finishes for all positions before the next begins, because the later sweeps read
    // what the earlier ones wrote for neighbours.
    for (const ViewPos v : positions_) features_of(v);
    for (const ViewPos v : positions_) join_neighbours(v);
    for (const ViewPos v : positions_) variant_and_roads(v);
    const CliffFaceRecords records = cliff_face_records(grid_);
    std::vector<TerrainDraw> out;
    out.reserve(positions_.size() * 2);
    for (const ViewPos v : positions_) edge_half_tile_draws(out, grid_, art_.strips, land_offset_, art_.snow, v);
    for (const ViewPos v : positions_) {
      const PixelPoint o = origin(v);
      for (const CliffFace& face : records.faces[grid_.index(v)]) {
        // Face lists outside the art or without images are skipped, and the face number wraps over
        // the list: number 7 with 3 images picks image 1.
        if (face.list >= art_.cliffs.size()) continue;
        const std::vector<Canvas>& images = art_.cliffs[face.list];
        if (images.empty()) continue;
        add(out, art_at(images, face.number % images.size()), o.x + face.dx, o.y + face.dy, 1, v);
      }
    }
    for (const ViewPos v : positions_) {
      const std::uint8_t h = *grid_.height(v);
      // A height whose strip level has no list gives that position no tile.
      const std::vector<Canvas>* list = strip_list(art_.strips, strip_level(art_.snow, h), land_offset_);
      if (!list) continue;
      const PixelPoint o = origin(v);
      // The variant was drawn in the third sweep.
      add(out, art_at_clamped(*list, variants_[grid_.index(v)]), o.x, o.y, 2, v);
    }
    for (const ViewPos v : positions_) {
      if (const HexLayers* layers = find_layers(grid_.index(v))) {
        // All layers of all hexes come before any line, and within a hex the draws follow slot
        // order.
        for (const LayerSlot& slot : layers->layer) slot_draw(out, slot, v, 3);
      }
    }
    for (const ViewPos v : positions_) {
      if (const HexLayers* layers = find_layers(grid_.index(v))) {
        for (const LayerSlot& slot : layers->line) slot_draw(out, slot, v, 4);
      }
    }
    return out;
  }

 private:
  PixelPoint origin(ViewPos v) const { return grid_.tile_origin(v, *grid_.height(v)); }

  // The layers of a position, made when first written to; most hexes have
  // none.
  HexLayers& layers_at(std::size_t position) {
    std::size_t& slot = layer_slot_[position];
    if (slot == kNoLayers) {
      // layers_ may reallocate here, so a reference or pointer taken earlier from layers_at or
      // find_layers must not be kept across this call.
      slot = layers_.size();
      layers_.emplace_back();
    }
    return layers_[slot];
  }
  // Null for a position never written to.
  HexLayers* find_layers(std::size_t position) {
    const std::size_t slot = layer_slot_[position];
    return slot == kNoLayers ? nullptr : &layers_[slot];
  }


  // Marsh, rivers through corners with their ends, and berm or ditch lines.
  void features_of(ViewPos v) {
    const std::size_t at = grid_.index(v);
    const MapHex hex = *grid_.hex(v);
    const auto codes = grid_.centre_codes(v);
    // The codes of the hex's six sides, looked up once.
    std::array<std::span<const std::uint16_t>, 6> sides;
    for (int side = 0; side < 6; ++side) {
      // In a turned view, each view side reads the opposite map side.
      const int map_side = grid_.view().turned ? (side + 3) % 6 : side;
      sides[static_cast<std::size_t>(side)] = map_features_at_side(
          grid_.map(), static_cast<std::int64_t>(hex.col), static_cast<std::int64_t>(hex.row), map_side);
    }
    const auto side_has = [&](int side, std::uint16_t code) {
      return has_code(sides[static_cast<std::size_t>(side)], code);
    };
    if (has_code(codes, kMarsh)) {
      // The count is at least 1, so the modulo stays defined when the marsh list is empty.
      const auto count =
          std::max<std::uint64_t>(overlay_[static_cast<std::size_t>(OverlayList::Marsh)].size(), 1);
      layers_at(at).layer[kMarshSlot] = {OverlayKind::Marsh, static_cast<std::uint32_t>(rng_.next() % count)};
    }
    for (int k = 0; k < 6; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      // Corner k carries a river when both sides (k+4)%6 and (k+5)%6 have a stream; corner 0 uses
      // sides 4 and 5. Its image is 3k plus a random 0..2.
      if (!side_has((k + 4) % 6, kStream) || !side_has((k + 5) % 6, kStream)) continue;
      layers_at(at).layer[kRiverSlot + ku] = {OverlayKind::MinorRivers,
                                              static_cast<std::uint32_t>(3 * k + rng_.next() % 3)};
      // An end is drawn where the river stops: the first end when side (k+3)%6 has no stream, the
      // second end when side k has none. For corner 0 these are sides 3 and 0.
      if (!side_has((k + 3) % 6, kStream)) {
        layers_at(at).layer[kFirstEndSlot + ku] = {OverlayKind::MinorRiverEnds, kRiverEnds[ku][0]};
      }
      if (!side_has(k, kStream))
        layers_at(at).layer[kSecondEndSlot + ku] = {OverlayKind::MinorRiverEnds, kRiverEnds[ku][1]};
    }
    // A hex draws berm lines if it has the berm code or its key col·100 + row is listed, for
    // example column 28, row 36 gives 2836. Otherwise its lines are ditches.
    const bool berm = has_code(codes, kBerm) || std::find(kBermHexes.begin(), kBermHexes.end(),
                                                          hex.col * 100 + hex.row) != kBermHexes.end();
    for (int k = 0; k < 6; ++k) {
      // Corner k gets line image k in line slot 1 + k when both of its sides carry the line code.
      if (side_has((k + 4) % 6, kLine) && side_has((k + 5) % 6, kLine)) {
        layers_at(at).line[1 + static_cast<std::size_t>(k)] = {berm ? OverlayKind::Birm : OverlayKind::Ditch,
                                                               static_cast<std::uint32_t>(k)};
      }
    }
    // Each land hex advances the generator once more, which shifts every later random choice.
    if (*grid_.height(v) != 0) rng_.step();
  }

  // River ends where a neighbour's river continues, road pairs and ramps.
  void join_neighbours(ViewPos v) {
    const std::size_t at = grid_.index(v);
    if (const HexLayers* own = find_layers(at)) {
      for (std::size_t k = 0; k < 6; ++k) {
        // Only corners carrying a river clear their neighbours' ends.
        if (!own->layer[kRiverSlot + k].kind) continue;
        for (const SharedEnd& end : kSharedEnds[k]) {
          const ViewPos w = grid_.neighbour(v, end.neighbour);
          if (!grid_.usable(w)) continue;
          // A neighbour without a record has no ends to clear, and find_layers never allocates, so
          // own stays valid.
          if (HexLayers* theirs = find_layers(grid_.index(w))) theirs->layer[end.slot] = {};
        }
      }
    }
    // Stored for every position, empty for hexes without a road, and read by variant_and_roads in
    // the next sweep.
    pairs_[grid_.index(v)] = road_pairs(grid_, v);
    const std::uint8_t h = *grid_.height(v);
    // Ramps are made only for land hexes that have a road.
    if (h == 0 || !has_code(grid_.centre_codes(v), kRoad)) return;
    const std::array<ViewNeighbour, 2> uphill = {ViewNeighbour::UpperLeft, ViewNeighbour::UpperRight};
    for (std::size_t i = 0; i < uphill.size(); ++i) {
      const ViewPos w = grid_.neighbour(v, uphill[i]);
      // A ramp needs the upper neighbour's road to be exactly one level higher; upper-left takes
      // slot 23 with image 0, upper-right slot 24 with image 1.
      if (grid_.usable(w) && has_code(grid_.centre_codes(w), kRoad) && *grid_.height(w) == h + 1) {
        layers_at(at).layer[kRampSlot + i] = {OverlayKind::RoadFix, static_cast<std::uint32_t>(i)};
      }
    }
  }

  void variant_and_roads(ViewPos v) {
    const std::uint8_t h = *grid_.height(v);
    const HexGridImageIndex index = hex_grid_image_index(grid_, v);
    // The variant is drawn for every position before any road image, which fixes the generator's
    // order.
    variants_[grid_.index(v)] = land_variant(index.use_mask, index.mask, h != 0, rng_);
    if (!has_code(grid_.centre_codes(v), kRoad)) return;
    HexLayers& layers = layers_at(grid_.index(v));
    const RoadPairs& pairs = pairs_[grid_.index(v)];
    // A pair with no piece image (a single direction, neighbouring directions or more than two)
    // draws nothing.
    for (std::size_t i = 0; i < 3; ++i) {
      const auto piece = road_piece_image(pairs.bits[i]);
      if (!piece) continue;
      // Over water a road is a bridge, one image per piece.
      layers.layer[kRoadSlot + 1 + i] =
          h != 0 ? LayerSlot{OverlayKind::Roads, static_cast<std::uint32_t>(3 * *piece + rng_.next() % 3)}
                 : LayerSlot{OverlayKind::Bridges, *piece};
    }
  }

  void add(std::vector<TerrainDraw>& out, const Canvas* image, std::int32_t x, std::int32_t y, std::uint32_t pass,
           ViewPos v) const {
    // A null image adds no draw.
    if (image) out.push_back(TerrainDraw{image, x, y, 0, image->width, pass, grid_.index(v)});
  }

  void slot_draw(std::vector<TerrainDraw>& out, const LayerSlot& slot, ViewPos v, std::uint32_t pass) const {
    if (!slot.kind) return;
    const SpriteFrame* frame = art_at(overlay_[static_cast<std::size_t>(list_of(*slot.kind))], slot.image);
    if (!frame) return;
    const PixelPoint o = origin(v);
    // Subtracting the anchor puts the frame's anchor on the tile origin.
    add(out, &frame->image, o.x - frame->anchor_x, o.y - frame->anchor_y, pass, v);
  }

  const TerrainGrid& grid_;
  const TerrainStripArt& art_;
  const OverlayArt& overlay_;
  std::uint32_t land_offset_;
  LongRandom rng_;
  std::vector<ViewPos> positions_;
  // Marks a position without a layer record in layer_slot_.
  static constexpr std::size_t kNoLayers = SIZE_MAX;
  std::vector<std::size_t> layer_slot_;  // by view position: its entry of layers_
  std::vector<HexLayers> layers_;
  std::vector<RoadPairs> pairs_;
  std::vector<std::uint64_t> variants_;
};

}  // namespace

RoadPairs road_pairs(const TerrainGrid& grid, ViewPos v) {
  RoadPairs pairs;
  if (!has_code(grid.centre_codes(v), kRoad)) return pairs;
  struct Direction {
    ViewNeighbour neighbour;
    std::uint16_t bit;
  };
  static constexpr std::array<Direction, 6> kOrder = {{
      {ViewNeighbour::Left, RoadLeft},
      {ViewNeighbour::Right, RoadRight},
      {ViewNeighbour::UpperLeft, RoadUpperLeft},
      {ViewNeighbour::UpperRight, RoadUpperRight},
      {ViewNeighbour::LowerLeft, RoadLowerLeft},
      {ViewNeighbour::LowerRight, RoadLowerRight},
  }};
  const auto add_to = [&](std::size_t pair, std::uint16_t bit) {
    pairs.bits[pair] |= bit;
    ++pairs.counts[pair];
  };
  // First sweep: road neighbours. A bit that fills one pair also starts or
  // completes the next pair that differs, so crossings yield every piece.
  for (const Direction& d : kOrder) {
    const ViewPos w = grid.neighbour(v, d.neighbour);
    if (!grid.usable(w) || !has_code(grid.centre_codes(w), kRoad)) continue;
    // target is the first pair not yet full; once all three are full, further road neighbours are
    // ignored.
    std::size_t target = 0;
    while (target < 3 && pairs.counts[target] >= 2) ++target;
    if (target == 3) continue;
    // Example with road neighbours Left and Right only: Left enters pair 0 and, because before is
    // 0, pair 1. Right completes pair 0 as Left|Right (piece 4). It skips pair 1, whose bits equal
    // the old pair 0, and starts pair 2. Pairs 1 and 2 stay single and draw nothing.
    const std::uint16_t before = pairs.bits[target];
    add_to(target, d.bit);
    for (std::size_t later = target + 1; later < 3; ++later) {
      if (pairs.counts[later] < 2 && (before == 0 || pairs.bits[later] != before)) {
        add_to(later, d.bit);
        break;
      }
    }
  }
  // Second sweep: a first pair still short leads off toward missing neighbours.
  for (const Direction& d : kOrder) {
    // Example: a hex whose only road neighbour is Right and whose Left neighbour is unusable ends
    // with pair 0 set to Left|Right.
    if (pairs.counts[0] >= 2) break;
    if (!grid.usable(grid.neighbour(v, d.neighbour))) add_to(0, d.bit);
  }
  return pairs;
}

// Each case ORs two direction bits; for example, UpperLeft|LowerLeft is 5 and selects image 0.
std::optional<std::uint8_t> road_piece_image(std::uint16_t pair) {
  switch (pair) {
    case RoadUpperLeft | RoadLowerLeft: return 0;
    case RoadUpperLeft | RoadLowerRight: return 1;
    case RoadUpperLeft | RoadRight: return 2;
    case RoadLeft | RoadLowerRight: return 3;
    case RoadLeft | RoadRight: return 4;
    case RoadLeft | RoadUpperRight: return 5;
    case RoadLowerLeft | RoadRight: return 6;
    case RoadLowerLeft | RoadUpperRight: return 7;
    case RoadLowerRight | RoadUpperRight: return 9;
    default: return std::nullopt;
  }
}

void paint_overlay_terrain(Canvas& canvas, const TerrainGrid& grid, const TerrainStripArt& art,
                           std::uint32_t land_offset, std::uint32_t seed) {
  // Without overlay art the canvas is left as it was, background included.
  if (!art.overlay) return;
  fill_terrain_background(canvas, grid.view(), art.background);
  apply_terrain_draws(canvas, overlay_terrain_draws(grid, art, land_offset, seed), 0, 0);
}

std::vector<TerrainDraw> overlay_terrain_draws(const TerrainGrid& grid, const TerrainStripArt& art,
                                               std::uint32_t land_offset, std::uint32_t seed) {
  if (!art.overlay) return {};
  // A painter seeded with seed is built for each call, so no generator or layer state carries over
  // between calls.
  return OverlayPainter(grid, art, *art.overlay, land_offset, seed).draws();
}

}  // namespace tolvaran
