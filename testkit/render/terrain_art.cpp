/*
 * Test helpers for terrain rendering. ArtColours gives each synthetic image its own palette index
 * and keeps a label for it, so a pixel read back from a rendered canvas names the image drawn
 * there. The map helpers build flat battle maps, set heights by map or view position and append
 * feature codes, throwing std::out_of_range for positions the map cannot hold. The art functions
 * fill the renderer's terrain art structures from one ArtColours, so every colour across them
 * stays distinct, and the library functions wrap images as raw EIF cels. The same ArtColours must
 * build the art and read the labels back.
 */
#include "testkit/render/terrain_art.h"

#include <stdexcept>

#include "render/geometry.h"
#include "testkit/eif_builder.h"

namespace tolvaran::testkit {

std::uint8_t ArtColours::fresh(std::string label) {
  // Colours 1 to 254 can be handed out; asking for a 255th label throws before colour 255 could be
  // used.
  if (labels_.size() >= 254) throw std::length_error("synthetic art ran out of distinct colours");
  labels_.push_back(std::move(label));
  // The new colour equals the label count, so the first label gets colour 1 and colour c's label
  // sits at labels_[c - 1].
  return static_cast<std::uint8_t>(labels_.size());
}

Canvas ArtColours::image(std::uint64_t width, std::uint64_t height, std::string label) {
  return *canvas_new(width, height, fresh(std::move(label)));
}

std::vector<Canvas> ArtColours::images(std::size_t count, std::uint64_t width, std::uint64_t height,
                                       const std::string& label) {
  std::vector<Canvas> out;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(image(width, height, label + "[" + std::to_string(i) + "]"));
  return out;
}

Canvas ArtColours::banded(std::size_t bands, std::uint64_t band_width, std::uint64_t height,
                          const std::string& label) {
  // The background is 0 and each band takes its own colour; with 3 bands of width 4, columns 0 to
  // 3 are label/0, 4 to 7 label/1 and 8 to 11 label/2.
  Canvas c = *canvas_new(bands * band_width, height, 0);
  for (std::size_t b = 0; b < bands; ++b) {
    const std::uint8_t colour = fresh(label + "/" + std::to_string(b));
    for (std::uint64_t y = 0; y < height; ++y) {
      // Row-major index: row y, column b * band_width + x.
      for (std::uint64_t x = 0; x < band_width; ++x) c.pixels[y * c.width + b * band_width + x] = colour;
    }
  }
  return c;
}

SpriteFrame ArtColours::frame(std::uint64_t width, std::uint64_t height, std::int32_t anchor_x,
                              std::int32_t anchor_y, std::string label) {
  return SpriteFrame{image(width, height, std::move(label)), anchor_x, anchor_y};
}

std::vector<SpriteFrame> ArtColours::frames(std::size_t count, std::uint64_t width, std::uint64_t height,
                                            std::int32_t anchor_x, std::int32_t anchor_y,
                                            const std::string& label) {
  std::vector<SpriteFrame> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(frame(width, height, anchor_x, anchor_y, label + "[" + std::to_string(i) + "]"));
  }
  return out;
}

std::string ArtColours::label(std::uint8_t colour) const {
  // Colour 0 and colours past the last label handed out have no image.
  if (colour == 0 || colour > labels_.size()) return "";
  return labels_[colour - 1u];
}

std::string ArtColours::label_at(const Canvas& canvas, std::int64_t x, std::int64_t y) const {
  // Negative coordinates are rejected before the unsigned casts, so they cannot turn into large
  // in-range values.
  if (x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= canvas.width ||
      static_cast<std::uint64_t>(y) >= canvas.height) {
    return "";
  }
  return label(canvas.pixels[static_cast<std::size_t>(y) * canvas.width + static_cast<std::size_t>(x)]);
}

std::set<std::string> ArtColours::labels_drawn(const Canvas& canvas) const {
  std::array<bool, 256> seen{};
  // One pass marks the colours present; labels are then collected in colour order, and the set
  // drops repeats.
  for (const std::uint8_t c : canvas.pixels) seen[c] = true;
  std::set<std::string> out;
  for (std::size_t c = 1; c < seen.size(); ++c) {
    // Colours above the label count, such as 255, are skipped.
    if (seen[c] && c <= labels_.size()) out.insert(labels_[c - 1]);
  }
  return out;
}

std::set<std::string> ArtColours::labels_drawn(const Canvas& canvas,
                                               std::initializer_list<std::string_view> prefixes) const {
  std::set<std::string> out;
  for (const std::string& label : labels_drawn(canvas)) {
    for (const std::string_view prefix : prefixes) {
      // A label that matches several prefixes is kept once, since out is a set.
      if (label.starts_with(prefix)) out.insert(label);
    }
  }
  return out;
}

BattleMap terrain_map(std::uint64_t width, std::uint64_t height, std::uint8_t hex_height) {
  BattleMap map = map_new("TEST", width, height);
  // One height per hex, row-major, width * height entries.
  map.terrain.assign(static_cast<std::size_t>(width * height), hex_height);
  return map;
}

void set_height(BattleMap& map, std::uint64_t col, std::uint64_t row, std::uint8_t hex_height) {
  // at() throws std::out_of_range when row * width + col lies past the end of the heights.
  map.terrain.at(static_cast<std::size_t>(row * map.width + col)) = hex_height;
}

BattlefieldView terrain_view(const BattleMap& map, std::uint8_t zoom, bool turned) {
  // The last field is 1 for a turned view and 0 otherwise.
  return BattlefieldView{map.width, map.height, zoom, static_cast<std::uint8_t>(turned ? 1 : 0)};
}

void set_view_height(BattleMap& map, const BattlefieldView& view, ViewPos v, std::uint8_t hex_height) {
  // Maps view coordinates p and q back to the hex shown there; an empty result means the position
  // shows no hex.
  const auto hex = view_to_map(view, static_cast<std::uint64_t>(v.p), static_cast<std::uint64_t>(v.q));
  if (!hex) throw std::out_of_range("view position shows no hex");
  set_height(map, hex->col, hex->row, hex_height);
}

PixelPoint tile_origin_at(const BattleMap& map, const BattlefieldView& view, ViewPos v) {
  const auto grid = TerrainGrid::make(map, view);
  // A grid that cannot be made and a position without a height both end in the same exception.
  const auto h = grid ? grid->height(v) : std::nullopt;
  if (!h) throw std::out_of_range("view position shows no hex");
  return grid->tile_origin(v, *h);
}

namespace {

void append_code(BattleMap& map, std::uint64_t cell, std::span<const std::uint16_t> old, std::uint16_t code) {
  // Copies the existing codes and appends one, then writes the whole list back; map_set_features
  // reports false for a cell outside the grid.
  std::vector<std::uint16_t> codes(old.begin(), old.end());
  codes.push_back(code);
  if (!map_set_features(map, cell, codes)) throw std::out_of_range("cell outside the feature grid");
}

}  // namespace

void add_centre_code(BattleMap& map, std::uint64_t col, std::uint64_t row, std::uint16_t code) {
  const auto cell = map_hex_cell(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row));
  if (!cell) throw std::out_of_range("hex outside the feature grid");
  append_code(map, *cell,
              map_features_at_hex(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row)), code);
}

void add_side_code(BattleMap& map, std::uint64_t col, std::uint64_t row, int side, std::uint16_t code) {
  const auto cell = map_side_cell(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row), side);
  if (!cell) throw std::out_of_range("side outside the feature grid");
  append_code(map, *cell,
              map_features_at_side(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row), side),
              code);
}

namespace {

struct Cell {
  std::uint64_t width;
  std::uint64_t height;
};

Cell cell_of(std::uint8_t zoom) {
  // Cell size comes from the zoom's constants, so the tiles match the renderer's cell at that
  // zoom.
  const ZoomConstants& z = zoom_constants(zoom);
  return {static_cast<std::uint64_t>(z.cell_width), static_cast<std::uint64_t>(z.cell_height)};
}

std::vector<std::vector<Canvas>> strip_lists(ArtColours& colours, Cell cell, std::size_t land_lists) {
  std::vector<std::vector<Canvas>> strips;
  // Inclusive bound: strip0 for River plus land_lists more; land_lists 2 gives strip0 to strip2,
  // 96 images.
  for (std::size_t i = 0; i <= land_lists; ++i) {
    strips.push_back(colours.images(32, cell.width, cell.height, "strip" + std::to_string(i)));
  }
  return strips;
}

}  // namespace

RiverLandArt river_land_test_art(ArtColours& colours, std::uint8_t zoom, std::size_t land_lists,
                                 std::uint64_t piece_size) {
  const Cell cell = cell_of(zoom);
  RiverLandArt art;
  art.strips = strip_lists(colours, cell, land_lists);
  art.minor_rivers = colours.images(15, piece_size, piece_size, "stream");
  // Each cliff list gets two faces of three bands; cliff1[0]/2 is the third band of the first face
  // of list 1.
  for (std::size_t i = 0; i < art.cliffs.size(); ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      art.cliffs[i].push_back(colours.banded(3, cell.width, cell.height,
                                             "cliff" + std::to_string(i) + "[" + std::to_string(k) + "]"));
    }
  }
  art.roads = colours.images(7, piece_size, piece_size, "road");
  art.river_impass = colours.images(2, piece_size, piece_size, "impass");
  return art;
}

TerrainStripArt strip_test_art(ArtColours& colours, std::uint8_t zoom, std::size_t land_lists, bool overlay,
                               std::uint64_t piece_size) {
  const Cell cell = cell_of(zoom);
  TerrainStripArt art;
  art.strips = strip_lists(colours, cell, land_lists);
  for (std::size_t i = 0; i < art.cliffs.size(); ++i) {
    // Cliff faces here are half a cell wide and of one colour each.
    art.cliffs[i] = colours.images(2, cell.width / 2, cell.height, "cliff" + std::to_string(i));
  }
  art.edges = colours.images(6, piece_size, piece_size, "edge");
  art.corners = colours.images(6, piece_size, piece_size, "corner");
  art.river_specials = colours.images(16, piece_size, piece_size, "special");
  // The overlay lists take 86 more colours from the same budget of 254.
  if (overlay) {
    OverlayArt lists;
    const auto list = [&](OverlayList which, std::size_t count, const std::string& label) {
      // Each list goes to the slot of its enum value; every frame is anchored at (1, 1).
      lists[static_cast<std::size_t>(which)] = colours.frames(count, piece_size, piece_size, 1, 1, label);
    };
    list(OverlayList::MinorRivers, 18, "rivers");
    list(OverlayList::MinorRiverEnds, 12, "ends");
    list(OverlayList::Roads, 30, "roads");
    list(OverlayList::Bridges, 10, "bridges");
    list(OverlayList::RoadFix, 2, "roadfix");
    list(OverlayList::Marsh, 2, "marsh");
    list(OverlayList::Birm, 6, "birm");
    list(OverlayList::Ditch, 6, "ditch");
    art.overlay = std::move(lists);
  }
  return art;
}

EifLibrary frame_library(const std::vector<std::pair<std::string, std::vector<SpriteFrame>>>& groups) {
  EifLibrary library;
  library.title = "TESTART";
  for (const auto& [name, frames] : groups) {
    EifGroup group{name, {}};
    for (const SpriteFrame& f : frames) {
      EifCel cel;
      cel.name = "cel";
      // Sizes and anchors are cast to 16 bits, so only images under 65536 pixels a side and
      // anchors from 0 to 65535 keep their values.
      cel.width = static_cast<std::uint16_t>(f.image.width);
      cel.height = static_cast<std::uint16_t>(f.image.height);
      cel.anchor_x = static_cast<std::uint16_t>(f.anchor_x);
      cel.anchor_y = static_cast<std::uint16_t>(f.anchor_y);
      // Kind 1 with raw_rows data stores the pixels row by row, uncompressed.
      cel.kind = 1;
      cel.data = raw_rows(f.image.pixels, cel.width, cel.height);
      group.cels.push_back(std::move(cel));
    }
    library.groups.push_back(std::move(group));
  }
  return library;
}

EifLibrary image_library(const std::vector<std::pair<std::string, std::vector<Canvas>>>& groups) {
  std::vector<std::pair<std::string, std::vector<SpriteFrame>>> framed;
  for (const auto& [name, images] : groups) {
    std::vector<SpriteFrame> frames;
    // Every image is anchored at (0, 0).
    for (const Canvas& image : images) frames.push_back(SpriteFrame{image, 0, 0});
    framed.emplace_back(name, std::move(frames));
  }
  return frame_library(framed);
}

EifCel undecodable_cel() {
  EifCel cel;
  cel.name = "broken";
  cel.width = 1;
  cel.height = 1;
  // The kind alone makes the cel undecodable, whatever the four data bytes hold.
  cel.kind = 7;
  cel.data = {1, 0, 0, 0};
  return cel;
}

}  // namespace tolvaran::testkit
