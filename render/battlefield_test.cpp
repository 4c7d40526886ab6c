/*
 * Tests the battlefield builder against generated data folders of the three terrain art kinds. A
 * Folder wraps one generated folder and logs every name its two readers are asked for, so a test
 * can check both what build_battlefield returns and the order in which it reads files and art. The
 * build tests cover zoom levels and turned views, required terrain files against optional art,
 * unit-type codes, the named-leader fallback, the painter chosen from overlay groups, and
 * landmarks. The later tests check that rebuild_battlefield keeps art that does not depend on the
 * map, and that a third-game terrain repainted in part, or rebuilt from known terrain art, matches
 * a whole build pixel for pixel.
 */
#include "render/battlefield.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "formats/palette.h"
#include "formats/unit_types.h"
#include "render/scene.h"
#include "render/unit_figures.h"
#include "testkit/data_folder_builder.h"
#include "testkit/eif_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/walk_anim_builder.h"

namespace tolvaran {
namespace {

using testkit::DataFolderBuilder;
using testkit::SyntheticFolderSpec;
using testkit::TerrainArt;
namespace colour = testkit::art_colour;

// A synthetic folder with readers that log what they are asked for.
struct Folder {
  // The spec the files were generated from; kept so tests can name its map file and unit types.
  SyntheticFolderSpec spec;
  // Tests may remove or replace files here after construction; the readers read whatever is in it
  // at call time.
  DataFolderBuilder files;
  // Both logs grow on every read in call order and are never cleared, so a test comparing them
  // needs a fresh Folder per case.
  std::vector<std::string> file_log, art_log;

  // Member order matters: spec is declared before files, so it is moved in first and files is then
  // generated from the member; declaring files first would read a moved-from spec.
  explicit Folder(SyntheticFolderSpec s) : spec(std::move(s)), files(testkit::synthetic_data_folder(spec)) {}

  // Neither the lookup nor the parse is checked: the folder must hold the spec's map file and it
  // must read.
  BattleMap map() const { return *map_read(*files.find(spec.map_file)); }
  // Tries the palette names in this order and takes the first present; a folder with none gives a
  // default Palette, with no remap tables.
  Palette palette() const {
    for (const char* name : {"GAME.PAL", "VORSANTH.PAL", "ILVRET.PAL"}) {
      if (auto bytes = files.find(name)) return *palette_read(*bytes);
    }
    return {};
  }
  // The lambda captures this, so the reader logs into and reads from this Folder and must not be
  // used after the Folder is gone.
  ArtReader file_reader() {
    return [this](std::string_view name) {
      file_log.emplace_back(name);
      return files.read_file(name);
    };
  }
  // Art names are logged apart from file names, so the two request orders can be checked
  // separately.
  ArtReader art_reader() {
    return [this](std::string_view name) {
      art_log.emplace_back(name);
      return files.read_art(name);
    };
  }
  // Builds from the spec's own map file and unit types; turned defaults to 0 and seed to 1.
  ArtResult<Battlefield> build(std::uint8_t zoom, std::uint8_t turned = 0, std::uint32_t seed = 1) {
    return build_battlefield(spec.map_file, map(), zoom, turned, palette(), seed, spec.unit_types,
                             file_reader(), art_reader());
  }
};

// The map file's name matters to the builder: TREBBIA.MAP reads snow strips and chaerone or Pelium
// names get a landmark, while TEST.MAP gets neither.
SyntheticFolderSpec spec_of(TerrainArt terrain, std::string map_file = "TEST.MAP") {
  SyntheticFolderSpec spec;
  spec.terrain = terrain;
  spec.map_file = std::move(map_file);
  return spec;
}

// Row-major index y * width + x; at() throws for a point off the canvas, and a negative coordinate
// cast to unsigned becomes a huge index that at() also rejects.
std::uint8_t pixel_at(const Canvas& canvas, PixelPoint p) {
  return canvas.pixels.at(static_cast<std::uint64_t>(p.y) * canvas.width + static_cast<std::uint64_t>(p.x));
}

// Art names carry a per-zoom suffix, so expected names are built with the same testkit helper.
std::string with_suffix(std::string name, std::uint8_t zoom) { return name + testkit::zoom_suffix(zoom); }

// For each painter, at each of the three zoom levels and in both views, a build with every piece
// present must fill every field and paint this folder's strip colours.
TEST(BuildBattlefield, EveryZoomLevelAndViewOfEachPainter) {
  struct Case {
    TerrainArt terrain;
    const char* map_file;
    std::uint8_t painter_kind;
    std::uint8_t water, land, high;  // strip colours of heights 0, 1 and 2
  };
  const Case cases[] = {
      {TerrainArt::FirstGame, "TEST.MAP", 0, colour::kWater, colour::kLand, colour::kLand + 1},
      {TerrainArt::SecondGame, "TEST.MAP", 1, colour::kWater, colour::kLand, colour::kLand + 1},
      // Snow strips: one strip for all land.
      {TerrainArt::SecondGame, "TREBBIA.MAP", 1, colour::kSnowWater, colour::kSnowWater + 1,
       colour::kSnowWater + 1},
      {TerrainArt::ThirdGame, "TEST.MAP", 1, colour::kWater, colour::kLand, colour::kLand + 1},
  };
  for (const Case& c : cases) {
    Folder folder(spec_of(c.terrain, c.map_file));
    const BattleMap map = folder.map();
    for (std::uint8_t zoom = 0; zoom < 3; ++zoom) {
      for (std::uint8_t turned = 0; turned < 2; ++turned) {
        SCOPED_TRACE(testing::Message() << c.map_file << " painter " << int(c.painter_kind) << " zoom "
                                        << int(zoom) << " turned " << int(turned));
        // Seed 7 rather than the default 1, so the check below shows the seed is stored as given.
        auto built = folder.build(zoom, turned, 7);
        ASSERT_TRUE(built.has_value()) << art_error_display(built.error());
        const Battlefield& field = *built;
        // The view is the map's size plus zoom and turned flag, and the terrain canvas must have
        // exactly the image size that view gives.
        const BattlefieldView view{map.width, map.height, zoom, turned};
        EXPECT_EQ(field.view, view);
        EXPECT_EQ(field.map, map);
        const ImageSize size = *battlefield_image_size(view);
        EXPECT_EQ(field.terrain.width, size.width);
        EXPECT_EQ(field.terrain.height, size.height);
        EXPECT_EQ(field.painter_kind, c.painter_kind);
        EXPECT_EQ(field.seed, 7u);
        EXPECT_EQ(field.tick, 0u);
        EXPECT_EQ(field.show_grid, 0);
        EXPECT_EQ(field.sparse_trees, 0);
        // The shade table is copied from the palette's first remap table.
        EXPECT_EQ(field.shade_table, folder.palette().remaps.at(0));
        const ZoomConstants& z = zoom_constants(zoom);
        // The background tile's origin is the zoom level's half width across and its top margin
        // down.
        EXPECT_EQ(field.background_origin_x, static_cast<std::uint32_t>(z.half_width));
        EXPECT_EQ(field.background_origin_y, z.top_margin);
        ASSERT_TRUE(field.background.has_value());
        EXPECT_EQ(field.background->pixels.at(0), colour::kBackground);

        // The terrain was painted from this folder's strips.
        EXPECT_EQ(pixel_at(field.terrain, *hex_to_pixel(map, view, 0, 3)), c.water);
        // The synthetic map's hexes (0,3), (6,0) and (3,2) have heights 0, 1 and 2, so each
        // samples one strip colour; in the snow case land and high share one colour.
        EXPECT_EQ(pixel_at(field.terrain, *hex_to_pixel(map, view, 6, 0)), c.land);
        EXPECT_EQ(pixel_at(field.terrain, *hex_to_pixel(map, view, 3, 2)), c.high);

        // The generated folder holds 16 hex-grid images and nine decoration kinds; each kind comes
        // back at its own index with colour kDecoration plus its kind.
        EXPECT_EQ(field.hex_grid.size(), 16u);
        ASSERT_EQ(field.decoration_art.size(), 9u);
        for (std::uint8_t k = 0; k < 9; ++k) {
          EXPECT_EQ(static_cast<std::uint8_t>(field.decoration_art[k].kind), k);
          EXPECT_EQ(field.decoration_art[k].frames.at(0).image.pixels.at(0), colour::kDecoration + k);
        }
        ASSERT_TRUE(field.flag_art.has_value());
        // Eight missile kinds of eight directions each and five mount kinds, all in key order;
        // direction 7 (NW) of each missile and mount 3 are sampled for their colours.
        ASSERT_EQ(field.missile_art.size(), 8u);
        ASSERT_EQ(field.mount_art.size(), 5u);
        for (std::uint8_t k = 0; k < 8; ++k) {
          EXPECT_EQ(field.missile_art[k].key, k);
          ASSERT_EQ(field.missile_art[k].directions.size(), 8u);
          EXPECT_EQ(field.missile_art[k].directions[7].at(0).image.pixels.at(0), colour::kMissile + k);
        }
        for (std::uint8_t k = 0; k < 5; ++k) EXPECT_EQ(field.mount_art[k].key, k);
        EXPECT_EQ(field.mount_art[3].art.standing.at(0).image.pixels.at(0), colour::kMount + 3);
        EXPECT_TRUE(field.rout_debris_art.has_value());
        ASSERT_TRUE(field.missile_debris_art.has_value());
        EXPECT_EQ(field.missile_debris_art->size(), 8u);
        EXPECT_TRUE(field.walk_animation.has_value());
        // TEST.MAP is neither landmark battle, so no landmark is read.
        EXPECT_FALSE(field.landmark.has_value());
        // Each listed unit type's art has colour kUnit plus its index in the spec's list, showing
        // each code got its own art.
        for (std::size_t i = 0; i < folder.spec.unit_types.size(); ++i) {
          const UnitArt* art = battlefield_unit_art(field, folder.spec.unit_types[i]);
          ASSERT_NE(art, nullptr);
          EXPECT_EQ(art->standing.at(0).image.pixels.at(0), colour::kUnit + i);
        }
      }
    }
  }
}

// A missing or broken required terrain file fails the build with an error naming the file, while
// optional files may be removed or broken; which files are required depends on painter, zoom, map
// art variant and snow.
TEST(BuildBattlefield, RequiredFilesFailWithTheirErrors) {
  using Change = std::function<void(DataFolderBuilder&)>;
  // Wrapped in std::function so remove and replace cases share one Change type in the table.
  const auto remove = [](std::string name) {
    return Change([name](DataFolderBuilder& f) { f.remove(name); });
  };
  const auto replace = [](std::string name, std::vector<std::uint8_t> bytes) {
    return Change([name, bytes](DataFolderBuilder& f) { f.file(name, bytes); });
  };
  // A well-formed library with only a "Land1" group: it reads, but lacks the terrain strips a
  // painter needs.
  testkit::EifBuilder no_river;
  no_river.group("Land1").solid_cel("c", 2, 2, 9);
  const DataFolderBuilder plain = testkit::synthetic_data_folder();
  // The first 300 bytes of a valid LAND2.EIF, so the reader runs out of data part-way through the
  // file.
  const auto* truncated = plain.find("LAND2.EIF");
  const std::vector<std::uint8_t> cut(truncated->begin(), truncated->begin() + 300);

  struct Case {
    TerrainArt terrain;
    const char* map_file;
    std::uint16_t art_variant;
    std::uint8_t zoom;
    Change change;
    std::string error;  // empty: the build succeeds
  };
  // Art variant 2 makes the first game need NLANDG.EIF and Z2LANDG.EIF, while variant 0 builds
  // without NLANDG.EIF; SLAND2.EIF is needed only by the second game's Trebbia, and a malformed
  // WALKANIM.EIF or a LANDBACK.EIF without "Blocks" still builds.
  const Case cases[] = {
      {TerrainArt::FirstGame, "TEST.MAP", 0, 1, remove("LANDOVR2.EIF"), "LANDOVR2.EIF not found"},
      {TerrainArt::FirstGame, "TEST.MAP", 0, 0, remove("LAND.EIF"), "LAND.EIF not found"},
      {TerrainArt::SecondGame, "TEST.MAP", 0, 2, remove("LANDBACK.EIF"), "LANDBACK.EIF not found"},
      {TerrainArt::FirstGame, "TEST.MAP", 0, 0, remove("NLAND.EIF"), "NLAND.EIF not found"},
      {TerrainArt::FirstGame, "TEST.MAP", 2, 0, remove("NLANDG.EIF"), "NLANDG.EIF not found"},
      {TerrainArt::FirstGame, "TEST.MAP", 0, 0, remove("NLANDG.EIF"), ""},
      {TerrainArt::FirstGame, "TEST.MAP", 2, 2, remove("Z2LANDG.EIF"), "Z2LANDG.EIF not found"},
      {TerrainArt::SecondGame, "TREBBIA.MAP", 0, 1, remove("SLAND2.EIF"), "SLAND2.EIF not found"},
      {TerrainArt::SecondGame, "TEST.MAP", 0, 1, remove("SLAND2.EIF"), ""},
      {TerrainArt::ThirdGame, "TREBBIA.MAP", 0, 1, remove("SLAND2.EIF"), ""},  // the third game has no snow
      {TerrainArt::SecondGame, "trebbia", 0, 0, replace("SLAND.EIF", no_river.build()),
       "LAND.EIF: missing terrain strips"},  // the snow strips stand in for the land strips
      {TerrainArt::FirstGame, "TEST.MAP", 0, 1, replace("LAND2.EIF", cut),
       "LAND2.EIF: unexpected end of data at offset 0x"},
      {TerrainArt::FirstGame, "TEST.MAP", 0, 0, replace("LAND.EIF", no_river.build()),
       "LAND.EIF: missing terrain strips"},
      {TerrainArt::SecondGame, "TEST.MAP", 0, 2, replace("LAND4.EIF", no_river.build()),
       "LAND4.EIF: missing terrain strips"},
      {TerrainArt::FirstGame, "TEST.MAP", 0, 0, replace("WALKANIM.EIF", {1, 0, 2}), ""},
      {TerrainArt::FirstGame, "TEST.MAP", 0, 0, replace("LANDBACK.EIF", no_river.build()),
       ""},  // no "Blocks"
  };
  for (const Case& c : cases) {
    SyntheticFolderSpec spec = spec_of(c.terrain, c.map_file);
    spec.map_art_variant = c.art_variant;
    Folder folder(spec);
    // The change is applied to the folder the readers read, after generation and before the build.
    c.change(folder.files);
    SCOPED_TRACE(testing::Message() << c.map_file << " zoom " << int(c.zoom) << " variant " << c.art_variant
                                    << " expecting '" << c.error << "'");
    auto built = folder.build(c.zoom);
    if (c.error.empty()) {
      EXPECT_TRUE(built.has_value()) << art_error_display(built.error());
    } else {
      ASSERT_FALSE(built.has_value());
      // Only the start of the message is compared, so the truncated-file case does not depend on
      // the offset's digits.
      EXPECT_EQ(art_error_display(built.error()).substr(0, c.error.size()), c.error);
    }
  }
}

// With WALKANIM.EIF and LANDBACK.EIF unusable and every art name missing or malformed, the build
// still succeeds with each optional piece left absent.
TEST(BuildBattlefield, PiecesThatCannotBeLoadedAreLeftOut) {
  Folder folder(spec_of(TerrainArt::FirstGame));
  folder.files.file("WALKANIM.EIF", {1, 0, 2});
  // A flag library reads as a valid file but has no "Blocks" group, so no background can be taken
  // from it.
  folder.files.file("LANDBACK.EIF", testkit::synthetic_flag_library(0).build());  // no "Blocks" group
  const std::uint64_t types[] = {6, 17};
  for (bool malformed : {false, true}) {
    SCOPED_TRACE(malformed);
    // The art reader either finds nothing or returns three bytes no art parses; both must leave
    // out the same pieces.
    const ArtReader art_reader = [&](std::string_view) -> std::optional<std::vector<std::uint8_t>> {
      if (malformed) return std::vector<std::uint8_t>{1, 2, 3};
      return std::nullopt;
    };
    // chaerone.map is a landmark battle, so the absent landmark below shows a landmark whose art
    // does not read is left out rather than failing the build.
    auto built = build_battlefield("chaerone.map", folder.map(), 1, 0, folder.palette(), 1, types,
                                   folder.file_reader(), art_reader);
    ASSERT_TRUE(built.has_value()) << art_error_display(built.error());
    EXPECT_TRUE(built->hex_grid.empty());
    EXPECT_FALSE(built->flag_art.has_value());
    EXPECT_TRUE(built->missile_art.empty());
    EXPECT_TRUE(built->mount_art.empty());
    EXPECT_FALSE(built->rout_debris_art.has_value());
    EXPECT_FALSE(built->missile_debris_art.has_value());
    EXPECT_FALSE(built->landmark.has_value());
    EXPECT_FALSE(built->walk_animation.has_value());
    EXPECT_FALSE(built->background.has_value());
    // Both codes still get table entries, without art.
    ASSERT_NE(built->unit_art, nullptr);
    EXPECT_EQ(built->unit_art->size(), 2u);
    EXPECT_EQ(battlefield_unit_art(*built, 6), nullptr);
    // Without a walk animation no step length exists, whatever the hexes.
    EXPECT_FALSE(walk_step_length(*built, 6, 1, 1, 1, 1, 2, 1).has_value());
  }
}

// The file reader must be asked for terrain, overlay, LANDBACK, an extra library and WALKANIM in
// that order, and the art reader for landmark, unit types, flags, missiles, mounts, debris and hex
// grid in that order, with each repeated unit code asked once.
TEST(BuildBattlefield, AsksTheReadersInOrderAndEachUnitTypeOnce) {
  const auto name_of = [](std::uint64_t code) {
    // The name is dereferenced unchecked; it is called only for codes 5 and 7.
    return std::string(*unit_type_name(static_cast<UnitTypeId>(code)));
  };
  struct Case {
    TerrainArt terrain;
    const char* map_file;
    std::uint8_t zoom;
    std::vector<std::string> files;
    std::string landmark;  // empty: none asked for
  };
  const Case cases[] = {
      {TerrainArt::FirstGame,
       "chaerone.map",
       2,
       {"LAND4.EIF", "LANDOVR4.EIF", "LANDBACK.EIF", "Z2LAND.EIF", "WALKANIM.EIF"},
       "Chaeronea"},
      {TerrainArt::SecondGame,
       "TREBBIA.MAP",
       1,
       {"LAND2.EIF", "LANDOVR2.EIF", "LANDBACK.EIF", "SLAND2.EIF", "WALKANIM.EIF"},
       ""},
      {TerrainArt::FirstGame,
       "PELIUM.SCN",
       0,
       {"LAND.EIF", "LANDOVER.EIF", "LANDBACK.EIF", "NLAND.EIF", "WALKANIM.EIF"},
       "Pelium"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map_file);
    SyntheticFolderSpec spec = spec_of(c.terrain);
    // Codes 5 and 7 repeat and code 200 has no name, so the art log must hold one request each for
    // 5 and 7 and none for 200.
    spec.unit_types = {5, 5, 7, 200, 7};
    Folder folder(spec);
    auto built = build_battlefield(c.map_file, folder.map(), c.zoom, 0, folder.palette(), 1, spec.unit_types,
                                   folder.file_reader(), folder.art_reader());
    ASSERT_TRUE(built.has_value()) << art_error_display(built.error());
    // The fourth file differs by painter and battle: Z2LAND.EIF for Chaeronea at zoom 2,
    // SLAND2.EIF for snowy Trebbia at zoom 1, NLAND.EIF for Pelium at zoom 0.
    EXPECT_EQ(folder.file_log, c.files);
    std::vector<std::string> art;
    // A landmark battle asks for its landmark before any unit type.
    if (!c.landmark.empty()) art.push_back(with_suffix(c.landmark, c.zoom));
    art.push_back(with_suffix(name_of(5), c.zoom));
    art.push_back(with_suffix(name_of(7), c.zoom));
    art.push_back(with_suffix("Activation Unit Flags", c.zoom));
    for (const char* m :
         {"Arrows", "Javelins", "Bolt", "Stone", "Mounted Javelins", "Light Javelins", "Pilum Javelins",
          "Axes", "Horse", "Cataphracted Horse", "Running Chariot", "Chariot Dragging Persian",
          "Chariot Dragging Indian", "Generic Rout Debris", "Missile Debris", "Hex Grid"}) {
      art.push_back(with_suffix(m, c.zoom));
    }
    EXPECT_EQ(folder.art_log, art);
    ASSERT_NE(built->unit_art, nullptr);
    EXPECT_EQ(built->unit_art->size(), 3u);  // 5, 7 and 200, which has no name and no art
    EXPECT_EQ(battlefield_unit_art(*built, 200), nullptr);
    // Code 200 is kept in the table without art even though no art read was made for it.
    EXPECT_TRUE(built->unit_art->contains(200));
  }
}

// A named leader's row text is our own: an imported game has no art under it,
// and the leader wears its side's generic leader art; its own art, when a
// folder has it, still wins.
TEST(BuildBattlefield, NamedLeadersWithoutArtWearTheirSideLeaderArt) {
  // Each case pairs a named leader's code with the generic leader code of the same side in that
  // game.
  struct Case {
    TerrainArt terrain;
    std::uint64_t named, generic;
  };
  const Case cases[] = {{TerrainArt::FirstGame, 7, 5},     {TerrainArt::SecondGame, 46, 50},
                        {TerrainArt::SecondGame, 47, 51},  {TerrainArt::ThirdGame, 99, 101},
                        {TerrainArt::ThirdGame, 100, 102}, {TerrainArt::ThirdGame, 103, 105}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    for (const bool own_art : {false, true}) {
      SyntheticFolderSpec spec = spec_of(c.terrain);
      // The folder's art list holds the generic row first and 17 second, and the named code's own
      // art third only when own_art; the build itself asks for the named code and 17.
      spec.unit_types = {c.generic, 17};
      if (own_art) spec.unit_types.push_back(c.named);
      Folder folder(spec);
      auto built = build_battlefield(spec.map_file, folder.map(), 1, 0, folder.palette(), 1,
                                     std::vector<std::uint64_t>{c.named, 17}, folder.file_reader(),
                                     folder.art_reader());
      ASSERT_TRUE(built.has_value()) << art_error_display(built.error());
      const UnitArt* named = battlefield_unit_art(*built, c.named);
      ASSERT_NE(named, nullptr);
      ASSERT_FALSE(named->standing.empty());
      // Each listed type's art has its own colour: the generic row is the first.
      const std::uint8_t colour = own_art ? colour::kUnit + 2 : colour::kUnit;
      const auto& pixels = named->standing.front().image.pixels;
      // The generic art has colour kUnit (list index 0) and the named code's own art kUnit + 2
      // (index 2); the named code's first standing frame must show the expected one and not the
      // other.
      EXPECT_NE(std::find(pixels.begin(), pixels.end(), colour), pixels.end());
      EXPECT_EQ(std::find(pixels.begin(), pixels.end(), own_art ? colour::kUnit : colour::kUnit + 2),
                pixels.end());
    }
  }
  // A plain row without art stays without.
  Folder folder(spec_of(TerrainArt::FirstGame));
  // The build asks only for codes 8 and 6; code 8 gets no generic fallback, so it stays without
  // art.
  auto built = build_battlefield("TEST.MAP", folder.map(), 1, 0, folder.palette(), 1,
                                 std::vector<std::uint64_t>{8, 6}, folder.file_reader(), folder.art_reader());
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(battlefield_unit_art(*built, 8), nullptr);
}

// The overlay library's group names alone decide the painter kind, and whether Trebbia's snow
// strips are read.
TEST(BuildBattlefield, OverlayGroupsChooseThePainterAndItsSettings) {
  // A "Minor River Edges" group alone means the second game (whose Trebbia
  // has snow and so reads the snow strips); "Minor Rivers" means the third.
  const auto overlay_of = [](const std::vector<std::string>& groups) {
    // One 4 by 4 solid cel per group, enough for the group to exist.
    testkit::EifBuilder overlay;
    for (const auto& g : groups) overlay.group(g).solid_cel("c", 4, 4, 9);
    return overlay.build();
  };
  struct Case {
    std::vector<std::string> groups;
    std::uint8_t painter_kind;
    bool reads_snow;
  };
  const Case cases[] = {
      {{"Trees"}, 0, false},
      {{"Minor River Edges"}, 1, true},
      {{"Minor Rivers"}, 1, false},
      {{"Minor River Edges", "Minor Rivers"}, 1, false},
      {{"minor rivers", "Minor River Edges "}, 0, false},  // names are matched exactly
  };
  // Generated only to lend its ZLAND.EIF to the second-game folders below.
  const DataFolderBuilder first_game = testkit::synthetic_data_folder(spec_of(TerrainArt::FirstGame));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups.front());
    Folder folder(spec_of(TerrainArt::SecondGame, "TREBBIA.MAP"));
    folder.files.file("LANDOVR2.EIF", overlay_of(c.groups));
    // When the overlay groups choose the first game's painter, the build needs this library, which
    // a second-game folder lacks.
    folder.files.file("ZLAND.EIF", *first_game.find("ZLAND.EIF"));  // for the first game's painter
    auto built = folder.build(1);
    ASSERT_TRUE(built.has_value()) << art_error_display(built.error());
    EXPECT_EQ(built->painter_kind, c.painter_kind);
    const bool read_snow =
        std::find(folder.file_log.begin(), folder.file_log.end(), "SLAND2.EIF") != folder.file_log.end();
    // Snow is read only with "Minor River Edges" and no "Minor Rivers"; names differing in case or
    // by a trailing space count as absent, leaving the first game's painter.
    EXPECT_EQ(read_snow, c.reads_snow);
  }
}

// The two landmark battles place their landmark at a hex and offsets that depend on the turned
// view; the battle is recognised in either case and with a .map or .SCN ending.
TEST(BuildBattlefield, LandmarksOfTheTwoBattles) {
  struct Case {
    const char* map_file;
    std::uint8_t turned;
    std::uint64_t col, row;
    std::size_t offsets;
    std::pair<std::int32_t, std::int32_t> first_offset;
  };
  const Case cases[] = {
      {"CHAERONE.MAP", 0, 0, 16, 1, {-65, 79}},
      {"chaerone.map", 1, 2, 2, 1, {380, 51}},
      {"Pelium.map", 0, 1, 3, 12, {-119, 142}},
      {"PELIUM.SCN", 1, 6, 2, 11, {26, 42}},
  };
  SyntheticFolderSpec spec = spec_of(TerrainArt::FirstGame);
  // Twenty rows, so the landmark hex as far down as row 16 lies on the map.
  spec.map_height = 20;
  Folder folder(spec);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.map_file << " turned " << int(c.turned));
    // No unit types: a landmark needs no unit art.
    auto built = build_battlefield(c.map_file, folder.map(), 2, c.turned, folder.palette(), 1, {},
                                   folder.file_reader(), folder.art_reader());
    ASSERT_TRUE(built.has_value()) << art_error_display(built.error());
    ASSERT_TRUE(built->landmark.has_value());
    const Landmark& landmark = *built->landmark;
    EXPECT_EQ(landmark.col, c.col);
    EXPECT_EQ(landmark.row, c.row);
    ASSERT_EQ(landmark.offsets.size(), c.offsets);
    // Offsets are stored at full-size scale, so the same numbers are expected whatever the zoom.
    EXPECT_EQ(landmark.offsets.front(), c.first_offset);
    ASSERT_EQ(landmark.frames.size(), 12u);  // the group of the view
    EXPECT_EQ(landmark.frames[0].image.pixels.at(0), colour::kLandmark);
  }
}

// A failing rebuild leaves the battlefield untouched, and a succeeding one changes map, view and
// terrain but keeps every piece of map-independent art, even when the art reader no longer finds
// it.
TEST(RebuildBattlefield, KeepsUnitAndFlagArtOrTheOldBattlefield) {
  SyntheticFolderSpec spec = spec_of(TerrainArt::FirstGame);
  spec.unit_types = {6};
  Folder folder(spec);
  // Zoom 1, turned, seed 9: the rebuild has no such parameters and must take them from the
  // battlefield.
  auto built = folder.build(1, 1, 9);
  ASSERT_TRUE(built.has_value());
  Battlefield field = std::move(*built);
  field.show_grid = 1;

  // A failing rebuild leaves everything as it was.
  BattleMap bigger = folder.map();
  // The same spec with width 10, giving a map of another size.
  bigger = *map_read(testkit::synthetic_map_bytes([&] {
    SyntheticFolderSpec s = spec;
    s.map_width = 10;
    return s;
  }()));
  const Canvas old_terrain = field.terrain;
  // A whole copy; its unit_art pointer later shows the table is shared rather than read again.
  const Battlefield old = field;
  DataFolderBuilder without_land = folder.files;
  // Without LAND2.EIF the zoom-1 terrain cannot be painted, so this rebuild must fail.
  without_land.remove("LAND2.EIF");
  const ArtReader nothing = [](std::string_view) { return std::nullopt; };
  auto error = rebuild_battlefield(field, "TEST.MAP", bigger, folder.palette(), without_land.file_reader(),
                                   folder.art_reader());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(art_error_display(*error), "LAND2.EIF not found");
  EXPECT_EQ(field.map, folder.map());
  EXPECT_EQ(field.terrain, old_terrain);
  // The display switch survives a failed rebuild.
  EXPECT_EQ(field.show_grid, 1);

  // A rebuild that succeeds takes the new map but keeps all the art that
  // does not depend on it, even when the art reader no longer finds it.
  error = rebuild_battlefield(field, "TEST.MAP", bigger, folder.palette(), folder.file_reader(), nothing);
  ASSERT_FALSE(error.has_value()) << art_error_display(*error);
  EXPECT_EQ(field.map, bigger);
  EXPECT_EQ(field.view, (BattlefieldView{10, bigger.height, 1, 1}));
  EXPECT_EQ(field.seed, 9u);
  EXPECT_EQ(field.terrain.width, battlefield_image_size(field.view)->width);
  EXPECT_NE(battlefield_unit_art(field, 6), nullptr);
  // Same pointer: the unit art table is shared with the copy, not loaded again.
  EXPECT_EQ(field.unit_art, old.unit_art);
  EXPECT_TRUE(field.flag_art.has_value());
  EXPECT_FALSE(old.hex_grid.empty() || old.missile_art.empty() || old.mount_art.empty());
  EXPECT_EQ(field.hex_grid, old.hex_grid);
  EXPECT_EQ(field.missile_art, old.missile_art);
  EXPECT_EQ(field.mount_art, old.mount_art);
  EXPECT_EQ(field.rout_debris_art, old.rout_debris_art);
  EXPECT_EQ(field.missile_debris_art, old.missile_debris_art);
  EXPECT_TRUE(field.walk_animation.has_value() && field.walk_animation == old.walk_animation);
  // A successful rebuild leaves show_grid at 0, unlike a failed one.
  EXPECT_EQ(field.show_grid, 0);

  // Frames composed after the rebuild draw the carried-over art.
  UnitSpriteState unit;
  // A unit of type 6 at hex (8,1) of the widened map.
  unit.col = 8;
  unit.row = 1;
  unit.unit_type = 6;
  unit.facing = 3;
  const Canvas frame = compose_scene_default(field, {&unit, 1}, {});
  const PixelPoint at = *hex_to_screen(field.map, field.view, 8, 1, 0, 0);
  bool drawn = false;
  // Scans the 21 pixels from 20 above the hex's screen point down to it, in its column, for the
  // unit's colour.
  for (std::int32_t dy = -20; dy <= 0; ++dy) {
    const auto index = static_cast<std::uint64_t>(at.y + dy) * frame.width + static_cast<std::uint64_t>(at.x);
    drawn = drawn || frame.pixels.at(index) == colour::kUnit;
  }
  EXPECT_TRUE(drawn);
}

// The shade table is taken from the palette's first remap table, or is the identity when the
// palette has none.
TEST(BuildBattlefield, ShadeTableComesFromThePalette) {
  Folder folder(spec_of(TerrainArt::FirstGame));
  Palette palette = folder.palette();
  ASSERT_FALSE(palette.remaps.empty());
  // Altering one entry shows the table is taken from this palette and not from a built-in default.
  palette.remaps.front()[7] = 99;
  auto with_table = build_battlefield("TEST.MAP", folder.map(), 2, 0, palette, 1, {}, folder.file_reader(),
                                      folder.art_reader());
  ASSERT_TRUE(with_table.has_value());
  EXPECT_EQ(with_table->shade_table, palette.remaps.front());
  // Without remap tables shadows leave what lies beneath as it is.
  palette.remaps.clear();
  auto identity = build_battlefield("TEST.MAP", folder.map(), 2, 0, palette, 1, {}, folder.file_reader(),
                                    folder.art_reader());
  ASSERT_TRUE(identity.has_value());
  // With no remap tables each of the 256 colours maps to itself.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(identity->shade_table[i], i);
}

// The step length is chosen by comparing the two hexes' heights: level, down or up.
TEST(WalkStepLength, ComparesTheHeightsOfTheTwoHexes) {
  Battlefield field;
  field.map = map_new("m", 3, 2);
  // Row-major with width 3: (0,0) has height 2, (1,0) height 1, (0,1) height 0 and (1,1) height 1.
  field.map.terrain = {2, 1, 2,   // row 0
                       0, 1, 1};  // row 1
  const std::uint64_t foot = 6;
  testkit::WalkAnimBuilder walk;
  auto& block = walk.group(std::string(figure_class_name(unit_art_class(foot)))).blocks.emplace_back();
  // Variants 0, 1 and 2 for level, down and up, each for record 3 and slot 4, differing by 10 *
  // variant; the expected lengths 101, 111 and 121 follow that step.
  for (int variant = 0; variant < 3; ++variant) block.walk(3, 4, variant, 100, 10 * variant, 1);
  field.walk_animation = *walk_anim_read(walk.build());

  struct Case {
    std::uint64_t from_col, from_row, to_col, to_row;
    std::optional<std::int32_t> length;
  };
  // Column 3 lies off a map three wide and row 2 off a map two high, so both give none.
  const Case cases[] = {
      {0, 0, 2, 0, 101},           // level
      {0, 0, 1, 0, 111},           // 2 down to 1
      {0, 1, 1, 1, 121},           // 0 up to 1
      {0, 0, 3, 0, std::nullopt},  // off the map
      {0, 2, 0, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk_step_length(field, foot, 3, 4, c.from_col, c.from_row, c.to_col, c.to_row), c.length)
        << c.from_col << "," << c.from_row << " -> " << c.to_col << "," << c.to_row;
  }
  // Only slot 4 was given walks, so slot 5 finds nothing.
  EXPECT_FALSE(walk_step_length(field, foot, 3, 5, 0, 0, 2, 0).has_value());  // nothing for that step
  // A unit type of another figure class finds no group.
  const std::uint64_t other = 17;
  // Type 17's figure class differs, so its group name is not among the walk groups.
  ASSERT_NE(unit_art_class(other), unit_art_class(foot));
  EXPECT_FALSE(walk_step_length(field, other, 3, 4, 0, 0, 2, 0).has_value());
  field.walk_animation.reset();
  EXPECT_FALSE(walk_step_length(field, foot, 3, 4, 0, 0, 2, 0).has_value());
}

TEST(BattlefieldUnitArt, AnswersOnlyCodesWithArt) {
  Battlefield field;
  EXPECT_EQ(battlefield_unit_art(field, 5), nullptr);  // no table
  auto table = std::make_shared<UnitArtTable>();
  // Code 5 is present without art and must answer as absent, like code 7, which is not in the
  // table.
  table->emplace(5, std::nullopt);
  UnitArt art;
  art.standing.resize(1);
  table->emplace(6, art);
  field.unit_art = table;
  EXPECT_EQ(battlefield_unit_art(field, 5), nullptr);
  EXPECT_EQ(battlefield_unit_art(field, 7), nullptr);
  ASSERT_NE(battlefield_unit_art(field, 6), nullptr);
  EXPECT_EQ(battlefield_unit_art(field, 6)->standing.size(), 1u);
}

}  // namespace
}  // namespace tolvaran

namespace tolvaran {
namespace {

// A third-game battlefield painted again in part after each change of a
// series (heights in the middle, at the edges and corners, marsh, roads,
// streams and lines on hex sides) equals one built whole for the changed
// map, and so does its scene composed again only where it changed. With
// the tiles of a group all alike, a tile drawn from another place in the
// generator's sequence changes no pixel and is not painted again; with
// every tile marked apart, it is.
TEST(RepaintBattlefieldTerrain, EqualsAWholeRebuildAfterEachChange) {
  using Edit = std::function<void(BattleMap&)>;
  // Sets a hex's height byte at row * width + col; at() throws for a hex off the map.
  const auto height = [](std::uint64_t col, std::uint64_t row, std::uint8_t h) {
    return Edit([=](BattleMap& m) { m.terrain.at(row * m.width + col) = h; });
  };
  // Replaces a hex cell's feature codes; an empty list clears them.
  const auto hex_codes = [](std::int64_t col, std::int64_t row, std::vector<std::uint16_t> codes) {
    return Edit([=](BattleMap& m) { ASSERT_TRUE(map_set_features(m, *map_hex_cell(m, col, row), codes)); });
  };
  // The same for one side of a hex, chosen by its side number.
  const auto side_codes = [](std::int64_t col, std::int64_t row, int side, std::vector<std::uint16_t> codes) {
    return Edit([=](BattleMap& m) { ASSERT_TRUE(map_set_features(m, *map_side_cell(m, col, row, side), codes)); });
  };
  // The smallest box holding every pixel that differs.
  const auto changed_pixels = [](const Canvas& a, const Canvas& b) {
    // Starts default-constructed and grows by each differing pixel's one-pixel box; with no
    // difference it stays default.
    PixelBox box;
    for (std::uint64_t y = 0; y < a.height; ++y) {
      for (std::uint64_t x = 0; x < a.width; ++x) {
        // Both canvases are indexed with a's width, so they must have the same size, which holds
        // here because the map size never changes.
        if (a.pixels[y * a.width + x] == b.pixels[y * a.width + x]) continue;
        const auto xi = static_cast<std::int64_t>(x), yi = static_cast<std::int64_t>(y);
        box = box_union(box, PixelBox{xi, yi, xi + 1, yi + 1});
      }
    }
    return box;
  };
  // With marked tiles every tile differs, so a tile drawn from another place in the sequence
  // changes pixels and must be painted again.
  for (const bool marked : {false, true}) {
    for (std::uint8_t zoom : {std::uint8_t{0}, std::uint8_t{1}}) {
      for (std::uint8_t turned : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "marked " << marked << " zoom " << int{zoom} << " turned " << int{turned});
        SyntheticFolderSpec spec = spec_of(TerrainArt::ThirdGame);
        spec.marked_tiles = marked;
        Folder folder(spec);
        // Seed 5, matched by the whole builds below, so both draw the same random sequence.
        auto field = folder.build(zoom, turned, 5);
        ASSERT_TRUE(field) << field.error().message;
        // A working copy that each edit changes further; edits accumulate, and each repaint is
        // checked against a whole build of the map so far.
        BattleMap map = field->map;
        const std::uint64_t w = map.width, h = map.height;
        // Corners are named from the built map's own width and height, so the edits follow its
        // size.
        const std::vector<Edit> edits = {
            height(5, 4, 3),      height(5, 4, 2),     height(0, 0, 4),          height(w - 1, h - 1, 0),
            height(w - 1, 0, 2),  height(0, h - 1, 3), hex_codes(2, 2, {3}),     hex_codes(6, 3, {12}),
            hex_codes(7, 3, {12}), side_codes(4, 4, 0, {6}), side_codes(4, 4, 1, {6}), side_codes(3, 2, 2, {10}),
            side_codes(3, 2, 3, {10}), hex_codes(2, 2, {}), side_codes(4, 4, 0, {}), height(5, 4, 1),
            // Woods, rocks and a wall scatter decorations; a height change
            // after them keeps them.
            hex_codes(1, 1, {1}), hex_codes(6, 1, {2}), side_codes(2, 3, 3, {9}), height(1, 1, 2),
            hex_codes(1, 1, {}),
        };
        // Made before any edit, so its draws describe the unedited map.
        auto repaint = terrain_repaint_new(*field, folder.spec.map_file, folder.file_reader());
        ASSERT_NE(repaint, nullptr);
        const std::vector<UnitSpriteState> units;
        // The scene is composed whole once, then recomposed in place only where each edit reaches.
        Canvas scene = compose_scene_default(*field, units, {});
        // Marked tiles show their marks.
        const auto& pixels = field->terrain.pixels;
        // The tile mark colour appears in the terrain exactly when the tiles are marked.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), testkit::art_colour::kTileMark) > 0, marked);
        std::int64_t repainted_area = 0, changed_area = 0;
        for (std::size_t i = 0; i < edits.size(); ++i) {
          edits[i](map);
          // Taken before the repaint, to measure which pixels and which sprites it changes.
          const Canvas before = field->terrain;
          const std::vector<Sprite> sprites_before = scene_sprites_default(*field, units, {});
          // The map size never changes here, so the result must not be none.
          const auto box = repaint_battlefield_terrain(*field, *repaint, map);
          ASSERT_TRUE(box);
          const PixelBox changed = changed_pixels(before, field->terrain);
          // Every changed pixel must lie inside the returned box: adding the changed box to it
          // leaves it unchanged.
          EXPECT_EQ(box_union(*box, changed), *box) << "edit " << i;
          // Summed over all edits for the comparison with the changed area below.
          repainted_area += (box->x1 - box->x0) * (box->y1 - box->y0);
          changed_area += (changed.x1 - changed.x0) * (changed.y1 - changed.y0);
          auto whole = build_battlefield(folder.spec.map_file, map, zoom, turned, folder.palette(), 5, {},
                                         folder.file_reader(), folder.art_reader());
          ASSERT_TRUE(whole);
          EXPECT_TRUE(field->terrain == whole->terrain) << "edit " << i;
          EXPECT_EQ(field->decorations, whole->decorations) << "edit " << i;
          // The next-to-last edit changes the height under the woods; the decorations scattered by
          // woods, rocks and wall must survive it.
          if (i == edits.size() - 2) {
            EXPECT_FALSE(field->decorations.empty());
          }
          EXPECT_EQ(field->map, map);
          // The scene again where the terrain or the decorations changed.
          PixelBox scene_box = *box;
          for (const Sprite& sprite : sprites_before) scene_box = box_union(scene_box, sprite_box(sprite));
          const std::vector<Sprite> sprites_after = scene_sprites_default(*field, units, {});
          for (const Sprite& sprite : sprites_after) scene_box = box_union(scene_box, sprite_box(sprite));
          if (sprites_after == sprites_before) scene_box = *box;
          // Recomposes only that region in place; the result must equal a scene composed whole
          // from the reference build.
          compose_scene_default_region(scene, *field, units, {}, scene_box);
          EXPECT_TRUE(scene == compose_scene_default(*whole, units, {})) << "edit " << i;
        }
        // Alike tiles drawn from elsewhere in the sequence are not painted
        // again: the boxes hold little more than the pixels that changed.
        if (!marked) {
          // Unmarked tiles drawn from elsewhere in the sequence change nothing, so the repainted
          // area stays under twice the area actually changed.
          EXPECT_LT(repainted_area, changed_area * 2);
        }
        // The same map again changes nothing; a map of another size is refused.
        EXPECT_TRUE(repaint_battlefield_terrain(*field, *repaint, map)->empty());
        // A map one column wider is refused with none.
        EXPECT_FALSE(repaint_battlefield_terrain(*field, *repaint, map_new("OTHER", w + 1, h)));
      }
    }
  }
  // Only the third game's painter is repainted in part.
  Folder first(spec_of(TerrainArt::FirstGame));
  auto field = first.build(1);
  ASSERT_TRUE(field);
  // A first-game battlefield gets no repaint.
  EXPECT_EQ(terrain_repaint_new(*field, first.spec.map_file, first.file_reader()), nullptr);
}

// A third-game battlefield built again for another map from the terrain art
// of a repaint reads no terrain file and paints what a whole build paints;
// art of another zoom level is not taken for it.
TEST(RebuildBattlefield, FromKnownTerrainArtEqualsAWholeBuild) {
  // Finds nothing, so any success below must come from the known art.
  const ArtReader nothing = [](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return std::nullopt; };
  for (std::uint8_t zoom : {std::uint8_t{0}, std::uint8_t{1}}) {
    for (std::uint8_t turned : {std::uint8_t{0}, std::uint8_t{1}}) {
      SCOPED_TRACE(testing::Message() << "zoom " << int{zoom} << " turned " << int{turned});
      Folder folder(spec_of(TerrainArt::ThirdGame));
      auto field = folder.build(zoom, turned, 5);
      ASSERT_TRUE(field) << field.error().message;
      const auto repaint = terrain_repaint_new(*field, folder.spec.map_file, folder.file_reader());
      ASSERT_NE(repaint, nullptr);
      // Kept to compare unit and mount art afterwards and to rebuild back to the original map
      // later.
      const Battlefield old = *field;
      // Another size, with woods and a wall that scatter decorations.
      BattleMap other = map_new("OTHER", field->map.width + 3, field->map.height + 2);
      // Index 7 in row-major order is one hex raised to height 3.
      other.terrain.at(7) = 3;
      const std::vector<std::uint16_t> woods = {1}, wall = {9};
      ASSERT_TRUE(map_set_features(other, *map_hex_cell(other, 1, 1), woods));
      ASSERT_TRUE(map_set_features(other, *map_side_cell(other, 2, 3, 3), wall));

      // The file reader finds nothing, so success shows the terrain came from the repaint's art
      // without reading a terrain file.
      const auto error = rebuild_battlefield(*field, folder.spec.map_file, other, folder.palette(), nothing,
                                             folder.art_reader(), repaint->art.get());
      ASSERT_FALSE(error) << art_error_display(*error);
      const auto whole = build_battlefield(folder.spec.map_file, other, zoom, turned, folder.palette(), 5, {},
                                           folder.file_reader(), folder.art_reader());
      ASSERT_TRUE(whole);
      EXPECT_TRUE(field->terrain == whole->terrain);
      EXPECT_FALSE(whole->decorations.empty());
      EXPECT_EQ(field->decorations, whole->decorations);
      EXPECT_EQ(field->map, other);
      EXPECT_EQ(field->view, whole->view);
      EXPECT_EQ(field->landmark, whole->landmark);
      EXPECT_EQ(field->decoration_art, whole->decoration_art);
      EXPECT_EQ(field->background, whole->background);
      EXPECT_EQ(field->painter_kind, 1);
      // The unit art table is carried over by pointer, not loaded again.
      EXPECT_EQ(field->unit_art, old.unit_art);
      EXPECT_EQ(field->mount_art, old.mount_art);
      const std::vector<UnitSpriteState> units;
      EXPECT_TRUE(compose_scene_default(*field, units, {}) == compose_scene_default(*whole, units, {}));

      // The art of the other zoom level: the terrain files are needed, and
      // without them the battlefield stays as it was.
      auto level = folder.build(zoom == 0 ? 1 : 0, turned, 5);
      ASSERT_TRUE(level);
      const auto other_repaint = terrain_repaint_new(*level, folder.spec.map_file, folder.file_reader());
      ASSERT_NE(other_repaint, nullptr);
      const Battlefield before = *field;
      // The known art has the wrong zoom, so it is not used; with nothing to read the rebuild
      // fails and returns an error.
      EXPECT_TRUE(rebuild_battlefield(*field, folder.spec.map_file, old.map, folder.palette(), nothing,
                                      folder.art_reader(), other_repaint->art.get()));
      EXPECT_TRUE(field->terrain == before.terrain);
      // The failed rebuild also leaves the map as the previous rebuild left it.
      EXPECT_EQ(field->map, other);
    }
  }
}

// Art a repaint was made with serves the next repaint of the same zoom level
// without reading again, with the same draws; another zoom level's art is
// not taken for it.
TEST(TerrainRepaintNew, SharesKnownArtOfItsZoomLevel) {
  // Battlefields of zoom levels 1 and 0 from the same folder, both seed 5.
  Folder folder(spec_of(TerrainArt::ThirdGame));
  auto level1 = folder.build(1, 0, 5);
  auto level0 = folder.build(0, 0, 5);
  ASSERT_TRUE(level1 && level0);
  const auto first = terrain_repaint_new(*level1, folder.spec.map_file, folder.file_reader());
  ASSERT_NE(first, nullptr);
  const ArtReader nothing = [](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return std::nullopt; };
  // Without known art and with nothing to read there is no repaint.
  EXPECT_EQ(terrain_repaint_new(*level1, folder.spec.map_file, nothing), nullptr);
  // Known art of the battlefield's zoom level is taken as is: the same shared object, and the same
  // draws and map as the first repaint.
  const auto again = terrain_repaint_new(*level1, folder.spec.map_file, nothing, first->art);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->art, first->art);
  EXPECT_EQ(again->draws, first->draws);
  EXPECT_EQ(again->map, first->map);
  // Art of zoom 1 is not taken for a zoom-0 battlefield, so with nothing to read there is none.
  EXPECT_EQ(terrain_repaint_new(*level0, folder.spec.map_file, nothing, first->art), nullptr);
  // With files to read, a zoom-0 battlefield reads its own art, a new object of zoom 0, even when
  // given art of another level.
  const auto other = terrain_repaint_new(*level0, folder.spec.map_file, folder.file_reader(), first->art);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->art, first->art);
  EXPECT_EQ(other->art->zoom, 0);
}

}  // namespace
}  // namespace tolvaran
