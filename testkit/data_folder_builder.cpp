/*
 * Builds a game data folder in memory as a map from file names to bytes and hands it to code under
 * test either as readers or as files on disk. The folder holds synthetic palettes, maps, scenarios
 * and one-colour art for each zoom level. synthetic_data_folder is the entry point: it adds the
 * fixed files, then for each zoom level adds the terrain libraries and the unit, flag, missile,
 * mount, debris, grid and landmark libraries the spec asks for. Each reader copies the folder when
 * it is made. TempFolder gives a fresh directory for write_to to fill, and the directory is
 * removed along with the object.
 */
#include "testkit/data_folder_builder.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "formats/text.h"
#include "formats/unit_types.h"
#include "testkit/map_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/ai_plan_text.h"
#include "testkit/editor_plan_library.h"
#include "testkit/scenario_builder.h"
#include "testkit/walk_anim_builder.h"

namespace tolvaran::testkit {
namespace {

// The eight compass directions used as group names, in this order, for figure and missile groups.
constexpr std::array<const char*, 8> kDirections = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

bool has_eif_extension(std::string_view name) {
  // The name must be longer than four characters, so a bare ".eif" does not count; the extension
  // matches in any case.
  return name.size() > 4 && equal_ignoring_ascii_case(name.substr(name.size() - 4), ".eif");
}

// The internal title of an EIF file: the 128-byte name field up to its first
// zero byte (Latin-1 bytes kept as they are; synthetic titles are ASCII).
std::string eif_title(const ByteVec& bytes) {
  std::string title;
  // A buffer shorter than 128 bytes with no zero ends the title at its last byte.
  for (std::size_t i = 0; i < bytes.size() && i < 128 && bytes[i] != 0; ++i)
    title.push_back(static_cast<char>(bytes[i]));
  return title;
}

std::uint16_t at_least(std::uint16_t value, std::uint16_t least) { return std::max(value, least); }

// A figure-sized one-colour cel anchored at its bottom centre.
void figure_cel(EifBuilder& b, std::uint8_t zoom, std::uint8_t colour, std::uint16_t width = 8,
                std::uint16_t height = 12) {
  const SyntheticArtSize s = synthetic_art_size(zoom);
  // The size shrinks by the zoom's scale but never below 2 by 3: at quarter size the default 8 by
  // 12 becomes 2 by 3, and a 12 by 8 flag cel becomes 3 by 3.
  const std::uint16_t w = at_least(static_cast<std::uint16_t>(width / s.scale), 2);
  const std::uint16_t h = at_least(static_cast<std::uint16_t>(height / s.scale), 3);
  // The anchor sits at column w / 2 of the last row, the bottom centre.
  b.solid_cel("cel", w, h, colour, static_cast<std::uint16_t>(w / 2), static_cast<std::uint16_t>(h - 1));
}

void figure_group(EifBuilder& b, std::string name, std::uint8_t zoom, std::uint8_t colour, int count) {
  b.group(std::move(name));
  for (int i = 0; i < count; ++i) figure_cel(b, zoom, colour);
}

void tile_group(EifBuilder& b, std::string name, std::uint8_t zoom, std::uint8_t colour, int count,
                std::uint16_t cells_wide = 1, bool marked = false) {
  const SyntheticArtSize s = synthetic_art_size(zoom);
  // A tile spans cells_wide cells: the first game's cliffs pass 3, so at full size they are 390
  // pixels wide.
  const auto width = static_cast<std::uint16_t>(s.cell_width * cells_wide);
  b.group(std::move(name));
  for (int i = 0; i < count; ++i) {
    if (!marked) {
      b.solid_cel("tile", width, s.cell_height, colour);
      continue;
    }
    std::vector<std::uint8_t> pixels(std::size_t{width} * s.cell_height, colour);
    // A marked tile carries a run of mark pixels from the start of its middle row; tile i gets i +
    // 1 pixels, capped at the width, so the tiles of one group differ. At full size the run starts
    // at pixel 32 * 130 = 4160.
    const std::size_t middle = std::size_t{s.cell_height} / 2 * width;
    std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(middle),
                std::min<std::size_t>(static_cast<std::size_t>(i) + 1, width), art_colour::kTileMark);
    b.raw_cel("tile", width, s.cell_height, pixels);
  }
}

void debris_groups(EifBuilder& b, std::uint8_t zoom, std::uint8_t colour) {
  // Eight spear groups, one per direction, then the shield and bow groups, each of two cels.
  for (const char* d : kDirections) figure_group(b, std::string("Spear") + d, zoom, colour, 2);
  figure_group(b, "Shield", zoom, colour, 2);
  figure_group(b, "Shield U", zoom, colour, 2);
  figure_group(b, "Bow", zoom, colour, 2);
}

EifBuilder titled(std::string title) {
  EifBuilder b;
  b.title = std::move(title);
  return b;
}

// Strips of a terrain library: "River" then "Land1".."Land8".
void strip_groups(EifBuilder& b, std::uint8_t zoom, std::uint8_t water, std::uint8_t land, bool marked) {
  tile_group(b, "River", zoom, water, 8, 1, marked);
  for (int n = 1; n <= 8; ++n) {
    // Land strip n takes colour land + n - 1, so the eight strips use land to land + 7.
    tile_group(b, "Land" + std::to_string(n), zoom, static_cast<std::uint8_t>(land + n - 1), 8, 1, marked);
  }
}

void decoration_groups(EifBuilder& b, std::uint8_t zoom) {
  static constexpr std::array<const char*, 9> kKinds = {"Trees",      "Stones",          "Stones (Green)",
                                                        "Snow Trees", "Tower",           "Tower Reverse",
                                                        "Baecula",    "Baecula Reverse", "Walls"};
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    // Each decoration kind takes the next colour after kDecoration and has seven cels.
    figure_group(b, kKinds[k], zoom, static_cast<std::uint8_t>(art_colour::kDecoration + k), 7);
  }
}

void add_zoom_terrain(DataFolderBuilder& folder, const SyntheticFolderSpec& spec, std::uint8_t zoom) {
  const bool m = spec.marked_tiles;
  EifBuilder land = titled("Land" + zoom_suffix(zoom));
  strip_groups(land, zoom, art_colour::kWater, art_colour::kLand, m);
  EifBuilder overlay = titled("Land Overlay" + zoom_suffix(zoom));
  decoration_groups(overlay, zoom);

  // The first game puts River Impass in the overlay and its minor rivers, cliffs and roads in a
  // file of their own, plus a green copy with green cliffs when asked. The other games put four
  // cliff groups in the land library and river edges and corners in the overlay.
  if (spec.terrain == TerrainArt::FirstGame) {
    tile_group(overlay, "River Impass", zoom, art_colour::kRiverImpass, 4, 1, m);
    EifBuilder first = titled("First Land" + zoom_suffix(zoom));
    tile_group(first, "Minor Rivers", zoom, art_colour::kMinorRiver, 15, 1, m);
    for (int c = 0; c < 4; ++c)
      tile_group(first, "Cliff " + std::to_string(c), zoom, art_colour::kCliff, 4, 3, m);
    tile_group(first, "Roads", zoom, art_colour::kRoad, 7, 1, m);
    folder.file(zoom_first_game_file(zoom), first.build());
    if (spec.green) {
      EifBuilder green = titled("Green Land" + zoom_suffix(zoom));
      tile_group(green, "Minor Rivers", zoom, art_colour::kMinorRiver, 15, 1, m);
      for (int c = 0; c < 4; ++c) {
        tile_group(green, "Cliff " + std::to_string(c), zoom, art_colour::kGreenCliff, 4, 3, m);
      }
      tile_group(green, "Roads", zoom, art_colour::kRoad, 7, 1, m);
      folder.file(zoom_green_file(zoom), green.build());
    }
  } else {
    for (const char* name : {"SE Cliffs 1-3", "SE Cliffs 3-5", "SW Cliffs 1-3", "SW Cliffs 3-5"}) {
      tile_group(land, name, zoom, art_colour::kCliff, 4, 1, m);
    }
    tile_group(overlay, "Minor River Edges", zoom, art_colour::kRiverEdge, 16, 1, m);
    tile_group(overlay, "Minor River Corners", zoom, art_colour::kRiverCorner, 16, 1, m);
    if (spec.snow) {
      tile_group(overlay, "Snow Minor River Edges", zoom, art_colour::kRiverEdge, 16, 1, m);
      tile_group(overlay, "Snow Minor River Corners", zoom, art_colour::kRiverCorner, 16, 1, m);
      EifBuilder snow = titled("Snow Land" + zoom_suffix(zoom));
      // The snow library repeats the land strips, with the river in kSnowWater and the land strips
      // from kSnowWater + 1.
      strip_groups(snow, zoom, art_colour::kSnowWater, art_colour::kSnowWater + 1, m);
      folder.file(zoom_snow_file(zoom), snow.build());
    }
    // Only the third game's overlay gets these eight lists, list i in colour kOverlayList + i.
    if (spec.terrain == TerrainArt::ThirdGame) {
      static constexpr std::array<const char*, 8> kLists = {
          "Minor Rivers", "Minor River Ends", "Roads", "Bridges", "Road Fix", "Marsh", "Birm", "Ditch"};
      for (std::size_t i = 0; i < kLists.size(); ++i) {
        const auto colour = static_cast<std::uint8_t>(art_colour::kOverlayList + i);
        tile_group(overlay, kLists[i], zoom, colour, 16, 1, m);
      }
    }
  }
  // The land and overlay libraries are built last because both branches above add groups to them.
  folder.file(zoom_land_file(zoom), land.build());
  folder.file(zoom_overlay_file(zoom), overlay.build());
}

void add_zoom_art(DataFolderBuilder& folder, const SyntheticFolderSpec& spec, std::uint8_t zoom) {
  const std::string suffix = zoom_suffix(zoom);
  const std::string z = std::to_string(zoom);
  for (std::size_t i = 0; i < spec.unit_types.size(); ++i) {
    // The value is held at most 255 before the cast; a type with no name or a number above 157
    // gets no library.
    auto name = unit_type_name(static_cast<UnitTypeId>(std::min<std::uint64_t>(spec.unit_types[i], 255)));
    if (!name || spec.unit_types[i] > 157) continue;
    // The colour follows the type's place in the spec list, not its number: the third listed type
    // gets kUnit + 2. Type 17 at zoom 1 is written as U17_1.EIF.
    const auto colour = static_cast<std::uint8_t>(art_colour::kUnit + i);
    folder.file("U" + std::to_string(spec.unit_types[i]) + "_" + z + ".EIF",
                synthetic_unit_library(std::string(*name) + suffix, zoom, colour).build());
  }
  if (spec.flags) folder.file("FLAGS_" + z + ".EIF", synthetic_flag_library(zoom).build());
  if (spec.missiles) {
    static constexpr std::array<const char*, 8> kMissiles = {
        "Arrows",           "Javelins",       "Bolt",           "Stone",
        "Mounted Javelins", "Light Javelins", "Pilum Javelins", "Axes"};
    for (std::size_t k = 0; k < kMissiles.size(); ++k) {
      // Missile k at zoom z goes to MIS<k>_<z>.EIF in colour kMissile + k; the mounts below follow
      // the same pattern under MNT.
      folder.file("MIS" + std::to_string(k) + "_" + z + ".EIF",
                  synthetic_missile_library(kMissiles[k] + suffix, zoom,
                                            static_cast<std::uint8_t>(art_colour::kMissile + k))
                      .build());
    }
  }
  if (spec.mounts) {
    static constexpr std::array<const char*, 5> kMounts = {"Horse", "Cataphracted Horse", "Running Chariot",
                                                           "Chariot Dragging Persian",
                                                           "Chariot Dragging Indian"};
    for (std::size_t k = 0; k < kMounts.size(); ++k) {
      folder.file(
          "MNT" + std::to_string(k) + "_" + z + ".EIF",
          synthetic_unit_library(kMounts[k] + suffix, zoom, static_cast<std::uint8_t>(art_colour::kMount + k))
              .build());
    }
  }
  if (spec.rout_debris) {
    EifBuilder b = titled("Generic Rout Debris" + suffix);
    debris_groups(b, zoom, art_colour::kRoutDebris);
    folder.file("RDEBRIS" + z + ".EIF", b.build());
  }
  if (spec.missile_debris) {
    EifBuilder b = titled("Missile Debris" + suffix);
    for (const char* g : {"Arrow", "Javelin", "Stone"})
      figure_group(b, g, zoom, art_colour::kMissileDebris, 3);
    folder.file("MDEBRIS" + z + ".EIF", b.build());
  }
  if (spec.hex_grid) folder.file("GRID" + z + ".EIF", synthetic_hex_grid_library(zoom).build());
  if (spec.landmarks) {
    for (const char* name : {"Chaeronea", "Pelium"}) {
      EifBuilder b = titled(name + suffix);
      figure_group(b, "0", zoom, art_colour::kLandmark, 12);
      figure_group(b, "1", zoom, art_colour::kLandmark, 12);
      // The file name keeps the landmark's first four letters: Pelium at zoom 1 becomes Peli1.EIF.
      folder.file(std::string(name).substr(0, 4) + z + ".EIF", b.build());
    }
  }
}

ByteVec walk_animation_bytes() {
  WalkAnimBuilder b;
  // Seven groups, each with one block of 8 records by 10 slots by 3 variants, 240 walks a block;
  // the last value is 0, 10 or 20 by variant.
  for (const char* name : {"Phalanx", "Foot", "Mounted", "Elephant", "Chariot", "Oxybeles", "Leader"}) {
    auto& block = b.group(name).blocks.emplace_back();
    for (int record = 1; record <= 8; ++record) {
      for (int slot = 1; slot <= 10; ++slot) {
        for (int variant = 0; variant < 3; ++variant)
          block.walk(record, slot, variant, 100, 100, 10 * variant);
      }
    }
  }
  return b.build();
}

}  // namespace

DataFolderBuilder& DataFolderBuilder::file(std::string name, ByteVec bytes) {
  // A file of exactly the same name is replaced. Names that differ only in case stay separate
  // entries, and read_file returns the first of them in name order.
  files[std::move(name)] = std::move(bytes);
  return *this;
}

DataFolderBuilder& DataFolderBuilder::remove(const std::string& name) {
  files.erase(name);
  return *this;
}

// Looks up the exact name; the pointer points into the map and lasts while the entry and the
// builder do.
const ByteVec* DataFolderBuilder::find(const std::string& name) const {
  auto it = files.find(name);
  return it == files.end() ? nullptr : &it->second;
}

std::optional<ByteVec> DataFolderBuilder::read_file(std::string_view name) const {
  // Scans in name order and returns a copy of the first file whose name matches, ignoring ASCII
  // case.
  for (const auto& [file_name, bytes] : files) {
    if (equal_ignoring_ascii_case(file_name, name)) return bytes;
  }
  return std::nullopt;
}

std::optional<ByteVec> DataFolderBuilder::read_art(std::string_view title) const {
  for (const auto& [file_name, bytes] : files) {
    // Only files ending in .eif are tried, and the title must match exactly; the first such file
    // in name order wins.
    if (has_eif_extension(file_name) && eif_title(bytes) == title) return bytes;
  }
  return std::nullopt;
}

ByteSource DataFolderBuilder::file_reader() const {
  // The reader keeps its own copy of the folder, so files added or removed after this call are not
  // seen, and the reader may outlive the builder.
  auto copy = std::make_shared<const DataFolderBuilder>(*this);
  return [copy](std::string_view name) { return copy->read_file(name); };
}

ByteSource DataFolderBuilder::art_reader() const {
  auto copy = std::make_shared<const DataFolderBuilder>(*this);
  return [copy](std::string_view title) { return copy->read_art(title); };
}

void DataFolderBuilder::write_to(const std::filesystem::path& folder) const {
  for (const auto& [name, bytes] : files) {
    // A name with a folder part ("Scenario Editor/MainUnits.unt") gets its folder.
    std::filesystem::create_directories((folder / name).parent_path());
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write throws with the full path; files written before it stay on disk.
    if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
  }
}

TempFolder::TempFolder() {
  // All TempFolder objects in the process share this counter, and the process id keeps separate
  // test processes apart.
  static std::atomic<unsigned> counter{0};
  // The real path, links resolved, as the paths the engine resolves itself.
  const auto base = std::filesystem::canonical(std::filesystem::temp_directory_path());
  for (;;) {
    path_ = base / ("tolvaran-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // create_directory gives false when the path already exists, so the loop moves to the next
    // number until it makes a new directory.
    if (std::filesystem::create_directory(path_)) return;
  }
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error-code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

SyntheticArtSize synthetic_art_size(std::uint8_t zoom) {
  static constexpr std::array<SyntheticArtSize, 3> kSizes = {{{130, 64, 1}, {66, 32, 2}, {34, 16, 4}}};
  // Zoom 0 is full size (130 by 64 cells, scale 1) and zoom 1 half size (66 by 32, scale 2). Any
  // higher zoom falls back to quarter size (34 by 16, scale 4).
  return kSizes[std::min<std::uint8_t>(zoom, 2)];
}

namespace {
std::string pick(std::uint8_t zoom, const char* a, const char* b, const char* c) {
  // Zoom 0 takes a, 1 takes b and any other value c, which matches synthetic_art_size's fallback.
  return zoom == 0 ? a : zoom == 1 ? b : c;
}
}  // namespace

std::string zoom_land_file(std::uint8_t zoom) { return pick(zoom, "LAND.EIF", "LAND2.EIF", "LAND4.EIF"); }
std::string zoom_overlay_file(std::uint8_t zoom) {
  return pick(zoom, "LANDOVER.EIF", "LANDOVR2.EIF", "LANDOVR4.EIF");
}
std::string zoom_snow_file(std::uint8_t zoom) { return pick(zoom, "SLAND.EIF", "SLAND2.EIF", "SLAND4.EIF"); }
std::string zoom_first_game_file(std::uint8_t zoom) {
  return pick(zoom, "NLAND.EIF", "ZLAND.EIF", "Z2LAND.EIF");
}
std::string zoom_green_file(std::uint8_t zoom) {
  return pick(zoom, "NLANDG.EIF", "ZLANDG.EIF", "Z2LANDG.EIF");
}
std::string zoom_suffix(std::uint8_t zoom) { return pick(zoom, "", " (Half size)", " (Quarter size)"); }

EifBuilder synthetic_unit_library(std::string title, std::uint8_t zoom, std::uint8_t colour) {
  EifBuilder b = titled(std::move(title));
  // A unit library holds eight Standing cels, four cels for each direction, two for each of four
  // cause groups, four for each Rout, M, Drop and C direction group, then the debris groups.
  figure_group(b, "Standing", zoom, colour, 8);
  for (const char* d : kDirections) figure_group(b, d, zoom, colour, 4);
  for (const char* cause : {"Shock", "Arrow", "Trample", "General"}) figure_group(b, cause, zoom, colour, 2);
  for (const char* prefix : {"Rout", "M", "Drop", "C"}) {
    for (const char* d : kDirections) figure_group(b, std::string(prefix) + d, zoom, colour, 4);
  }
  debris_groups(b, zoom, colour);
  return b;
}

EifBuilder synthetic_flag_library(std::uint8_t zoom) {
  EifBuilder b = titled("Activation Unit Flags" + zoom_suffix(zoom));
  const char* names[] = {"Macedonian Flag", "Persian Flag", "Indian Flag", "Greek Flag"};
  // Four flag groups of three 12 by 8 cels, in consecutive colours from kFlagCloth, then one 2 by
  // 40 stem.
  for (std::size_t i = 0; i < 4; ++i) {
    b.group(names[i]);
    for (int f = 0; f < 3; ++f)
      figure_cel(b, zoom, static_cast<std::uint8_t>(art_colour::kFlagCloth + i), 12, 8);
  }
  b.group("Stem");
  figure_cel(b, zoom, art_colour::kFlagStem, 2, 40);
  return b;
}

EifBuilder synthetic_missile_library(std::string title, std::uint8_t zoom, std::uint8_t colour) {
  EifBuilder b = titled(std::move(title));
  for (const char* d : kDirections) figure_group(b, d, zoom, colour, 2);
  return b;
}

EifBuilder synthetic_hex_grid_library(std::uint8_t zoom) {
  const SyntheticArtSize s = synthetic_art_size(zoom);
  EifBuilder b = titled("Hex Grid" + zoom_suffix(zoom));
  b.group("Grid");
  for (int i = 0; i < 16; ++i) {
    // The top row and left column of a cell.
    std::vector<std::uint8_t> pixels(std::size_t{s.cell_width} * s.cell_height, 0);
    // Each of the 16 cels has its own colour kHexGrid + i; the rest of each cel stays 0.
    const auto colour = static_cast<std::uint8_t>(art_colour::kHexGrid + i);
    std::fill_n(pixels.begin(), s.cell_width, colour);
    for (std::size_t r = 0; r < s.cell_height; ++r) pixels[r * s.cell_width] = colour;
    b.raw_cel("grid", s.cell_width, s.cell_height, pixels);
  }
  return b;
}

ByteVec synthetic_map_bytes(const SyntheticFolderSpec& spec) {
  MapBuilder m;
  m.name = spec.map_file;
  m.size(spec.map_width, spec.map_height);
  m.art_variant = spec.map_art_variant;
  m.terrain.assign(std::size_t{spec.map_width} * spec.map_height, 1);
  for (std::size_t row = 0; row < spec.map_height; ++row) {
    for (std::size_t col = 0; col < spec.map_width; ++col) {
      // The loop writes every cell: column 0 gets 0, the block of columns 3 to 4 and rows 2 to 3
      // gets 2, and the rest gets 1. A 6 by 5 map thus holds five 0s and four 2s.
      std::uint8_t h = col == 0 ? 0 : 1;
      if (col >= 3 && col <= 4 && row >= 2 && row <= 3) h = 2;
      m.terrain[row * spec.map_width + col] = h;
    }
  }
  return m.build();
}

ByteVec synthetic_play_scenario(const SyntheticFolderSpec& spec) {
  ScnBuilder scenario;
  scenario.map_name = spec.map_file;
  scenario.title = "Play Battle";
  scenario.home_nation = 0;
  scenario.visitor_nation = 4;
  scenario.home_plans = {"PLAY.AI"};
  scenario.visitor_plans = {"PLAY.AI"};
  // Each side has one fighting unit (a phalanx of quality 6, worth 12 rout
  // points): losing it breaks the side, so a computer-against-computer battle
  // ends instead of leaving a lone leader that no plan attacks.
  scenario.home_rout = 10;
  scenario.visitor_rout = 10;
  add_duel_units(scenario, 0, 4);
  return scenario.build();
}

ByteVec synthetic_main_units() {
  EditorUnitRecord leader;
  leader.kind = 0;
  leader.name = "Legate";
  leader.unit_type_index = 10;  // type 6, which the synthetic folder draws
  EditorUnitRecord phalanx;
  phalanx.kind = 12;
  phalanx.name = "Phalanx";
  phalanx.unit_type_index = 102;  // type 17
  // The wide phalanx copies the phalanx record and differs only in its name and type_detail.
  EditorUnitRecord wide = phalanx;
  wide.name = "Wide Phalanx";
  wide.type_detail = 1;  // covers two hexes
  EditorUnitRecord cavalry;
  cavalry.kind = 2;
  cavalry.name = "Horse";
  cavalry.unit_type_index = 24;  // type 8
  cavalry.extra = 1;
  return main_units_file({leader, phalanx, wide, cavalry});
}

void add_synthetic_editor_files(DataFolderBuilder& folder) {
  folder.file("basicman.ai", ByteVec(kEditorPlanLibrary.begin(), kEditorPlanLibrary.end()));
  folder.file("Scenario Editor/MainUnits.unt", synthetic_main_units());
}

DataFolderBuilder synthetic_data_folder(const SyntheticFolderSpec& spec) {
  DataFolderBuilder folder;
  PaletteBuilder palette;
  palette.remap();
  // The palette's file name follows the terrain art: GAME.PAL for the first game, VORSANTH.PAL for
  // the second and ILVRET.PAL for any other.
  const char* palette_file = spec.terrain == TerrainArt::FirstGame    ? "GAME.PAL"
                             : spec.terrain == TerrainArt::SecondGame ? "VORSANTH.PAL"
                                                                      : "ILVRET.PAL";
  folder.file(palette_file, palette.build());
  folder.file(spec.map_file, synthetic_map_bytes(spec));

  ScnBuilder scenario;
  scenario.map_name = spec.map_file;
  ScnUnitRecord unit;
  // The map's own scenario gets two default units, at hexes 1101 and 1203, the second of nation 2.
  unit.hex = 1000 + 1 * 100 + 1;
  scenario.unit(unit);
  unit.hex = 1000 + 2 * 100 + 3;
  unit.nation = 2;
  scenario.unit(unit);
  // The stem is the map name up to its first dot, or the whole name when it has no dot: a map
  // TEST.MAP gives TEST.SCN.
  const std::string stem = spec.map_file.substr(0, spec.map_file.find('.'));
  folder.file(stem + ".SCN", scenario.build());
  folder.file("PLAY.SCN", synthetic_play_scenario(spec));
  folder.file("PLAY.AI", ByteVec(kFightingPlanText.begin(), kFightingPlanText.end()));

  EifBuilder background = titled("Land Background");
  // The background is one full-size tile, built at zoom 0 whatever zoom levels the spec lists.
  tile_group(background, "Blocks", 0, art_colour::kBackground, 1);
  folder.file("LANDBACK.EIF", background.build());
  if (spec.walk_animation) folder.file("WALKANIM.EIF", walk_animation_bytes());
  // Each listed zoom level gets its terrain, then its figure art; a level listed twice writes the
  // same files again.
  for (std::uint8_t zoom : spec.zoom_levels) {
    add_zoom_terrain(folder, spec, zoom);
    add_zoom_art(folder, spec, zoom);
  }
  return folder;
}

}  // namespace tolvaran::testkit
