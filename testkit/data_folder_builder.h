#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/bytes.h"
#include "testkit/eif_builder.h"

namespace tolvaran::testkit {

// Answers a file's bytes by name, or none: the shape of the renderer's file
// and art readers, so tests can hand these in without a folder on disk.
using ByteSource = std::function<std::optional<ByteVec>(std::string_view name)>;

// The files of a synthetic data folder, kept in memory by name (byte order)
// and written to disk on request.
struct DataFolderBuilder {
  std::map<std::string, ByteVec> files;

  // Adds a file or replaces the one of that exact name.
  DataFolderBuilder& file(std::string name, ByteVec bytes);
  DataFolderBuilder& remove(const std::string& name);
  const ByteVec* find(const std::string& name) const;

  // The file whose name equals `name` ignoring ASCII letter case (the first in
  // byte order), as a data folder's file reader answers.
  std::optional<ByteVec> read_file(std::string_view name) const;
  // The .eif file (extension in any case) whose internal title equals `title`
  // exactly, the first in byte order of file names, as the art reader answers.
  std::optional<ByteVec> read_art(std::string_view title) const;

  // Readers over a copy of the files as they are now.
  ByteSource file_reader() const;
  ByteSource art_reader() const;

  // Writes every file into `folder` (which must exist).
  void write_to(const std::filesystem::path& folder) const;
};

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when this goes out of scope. Its path holds no links.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every image of the synthetic art is filled with one colour, so a sampled
// pixel tells which art lies there. Hex-grid images are only an outline.
namespace art_colour {
inline constexpr std::uint8_t kBackground = 5;    // LANDBACK.EIF "Blocks"
inline constexpr std::uint8_t kWater = 10;        // strip 0 ("River")
inline constexpr std::uint8_t kLand = 11;         // strip n ("Land<n>"): kLand + n - 1
inline constexpr std::uint8_t kSnowWater = 20;    // SLAND strips: kSnowWater + strip
inline constexpr std::uint8_t kCliff = 30;        // cliff strips
inline constexpr std::uint8_t kGreenCliff = 31;   // cliffs of the green library
inline constexpr std::uint8_t kRoad = 32;         // first game's "Roads"
inline constexpr std::uint8_t kMinorRiver = 33;   // first game's "Minor Rivers"
inline constexpr std::uint8_t kRiverImpass = 34;  // "River Impass"
inline constexpr std::uint8_t kRiverEdge = 35;    // "[Snow ]Minor River Edges"
inline constexpr std::uint8_t kRiverCorner = 36;  // "[Snow ]Minor River Corners"
inline constexpr std::uint8_t kOverlayList = 40;  // third game's overlay list i: kOverlayList + i
inline constexpr std::uint8_t kDecoration = 60;   // decoration kind k: kDecoration + k
inline constexpr std::uint8_t kTileMark = 97;     // the marks of SyntheticFolderSpec::marked_tiles
inline constexpr std::uint8_t kHexGrid = 80;      // hex-grid image i: kHexGrid + i (16 images)
inline constexpr std::uint8_t kUnit = 100;        // unit art of the i-th listed type: kUnit + i
inline constexpr std::uint8_t kMount = 120;       // mount kind k: kMount + k
inline constexpr std::uint8_t kMissile = 130;     // missile kind k: kMissile + k
inline constexpr std::uint8_t kMissileDebris = 140;
inline constexpr std::uint8_t kRoutDebris = 150;
inline constexpr std::uint8_t kFlagStem = 160;
inline constexpr std::uint8_t kFlagCloth = 161;  // flag list i (Macedonian, Persian, Indian, Greek): 161 + i
inline constexpr std::uint8_t kLandmark = 170;
}  // namespace art_colour

// Which terrain art the folder carries.
enum class TerrainArt : std::uint8_t {
  FirstGame,   // LAND strips "River", "Land1".., NLAND/ZLAND/Z2LAND libraries
  SecondGame,  // overlay with "Minor River Edges"
  ThirdGame,   // overlay with "Minor Rivers" and the overlay lists
};

// What synthetic_data_folder writes.
struct SyntheticFolderSpec {
  TerrainArt terrain = TerrainArt::FirstGame;
  bool green = true;                                // first game: the NLANDG/ZLANDG/Z2LANDG cliff libraries
  bool snow = true;                                 // second game: the SLAND libraries and "Snow " groups
  std::vector<std::uint64_t> unit_types = {17, 6};  // unit art, one library per type and zoom level
  bool flags = true, missiles = true, mounts = true, rout_debris = true, missile_debris = true;
  bool hex_grid = true, walk_animation = true, landmarks = true;
  // The map file (also a scenario "<stem>.SCN" naming it) and its size.
  std::string map_file = "TEST.MAP";
  std::uint8_t map_width = 8, map_height = 6;
  std::uint16_t map_art_variant = 0;                  // 2: the first game's green art
  std::vector<std::uint8_t> zoom_levels = {0, 1, 2};  // the levels whose art is written
  // Tile i of every terrain and overlay group carries i + 1 pixels of
  // kTileMark across its middle row, so no two tiles of a group look alike
  // (otherwise the tiles of a group are equal).
  bool marked_tiles = false;
};

// The pixel sizes the synthetic art is drawn at for zoom level 0, 1 or 2:
// a terrain tile is one cell (cell width x cell height), figures are small.
struct SyntheticArtSize {
  std::uint16_t cell_width;
  std::uint16_t cell_height;
  std::uint16_t scale;  // 1, 2, 4
};
SyntheticArtSize synthetic_art_size(std::uint8_t zoom);

// The file names and art-name suffix of a zoom level.
std::string zoom_land_file(std::uint8_t zoom);        // LAND.EIF, LAND2.EIF, LAND4.EIF
std::string zoom_overlay_file(std::uint8_t zoom);     // LANDOVER.EIF, LANDOVR2.EIF, LANDOVR4.EIF
std::string zoom_snow_file(std::uint8_t zoom);        // SLAND.EIF, SLAND2.EIF, SLAND4.EIF
std::string zoom_first_game_file(std::uint8_t zoom);  // NLAND.EIF, ZLAND.EIF, Z2LAND.EIF
std::string zoom_green_file(std::uint8_t zoom);       // NLANDG.EIF, ZLANDG.EIF, Z2LANDG.EIF
std::string zoom_suffix(std::uint8_t zoom);           // "", " (Half size)", " (Quarter size)"

// One-colour art libraries of a zoom level (titles as the games' art names).
EifBuilder synthetic_unit_library(std::string title, std::uint8_t zoom, std::uint8_t colour);
EifBuilder synthetic_flag_library(std::uint8_t zoom);
EifBuilder synthetic_missile_library(std::string title, std::uint8_t zoom, std::uint8_t colour);
EifBuilder synthetic_hex_grid_library(std::uint8_t zoom);

// A whole synthetic data folder: the palette (GAME.PAL, VORSANTH.PAL or
// ILVRET.PAL by terrain art, with a halving shadow table), the map and a
// scenario with two units, and for every zoom level the terrain, overlay and
// background libraries and the art the folder description asks for.
DataFolderBuilder synthetic_data_folder(const SyntheticFolderSpec& spec = {});

// "PLAY.SCN" of the synthetic folder, on its map: sides of nations 0 and 4,
// each a leader named "Leader" (unit type 6) and a phalanx (unit type 17)
// beside it: home at columns 1 and 2 of row 3 facing up, visitor at rows 1
// and 2 of column 6 facing down. Both sides' rout level is 10, so losing the
// phalanx breaks a side. Both sides' plan is "PLAY.AI", the test kit's
// fighting plan (testkit/ai_plan_text.h).
ByteVec synthetic_play_scenario(const SyntheticFolderSpec& spec);


// The editor's unit catalogue "MainUnits.unt": a leader "Legate" (editor
// kind 0, unit table row 10: type 6), a "Phalanx" (kind 12, row 102: type
// 17), a "Wide Phalanx" covering two hexes and a "Horse" (kind 2, row 24).
ByteVec synthetic_main_units();

// The editor's files of a data folder: "basicman.ai", the library that its
// generated plans import (testkit/editor_plan_library.h), and the catalogue
// as "Scenario Editor/MainUnits.unt".
void add_synthetic_editor_files(DataFolderBuilder& folder);

// The synthetic WALKANIM.EIF has one block per figure class ("Phalanx",
// "Foot", "Mounted", "Elephant", "Chariot", "Oxybeles", "Leader") whose walk
// length is 200 on the level, 210 down and 220 up for every facing and step.
inline constexpr std::int32_t kSyntheticWalkLength[3] = {200, 210, 220};

// The synthetic map's terrain heights: 0 (water) in map column 0, then 1,
// with a height-2 block at columns 3..4, rows 2..3 where the map has them.
ByteVec synthetic_map_bytes(const SyntheticFolderSpec& spec);

}  // namespace tolvaran::testkit
