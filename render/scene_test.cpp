#include "render/scene.h"

#include <gtest/gtest.h>

#include "formats/palette.h"
#include "render/unit_figures.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran {
namespace {

Canvas solid(std::uint64_t w, std::uint64_t h, std::uint8_t colour) { return *canvas_new(w, h, colour); }

ShadowTable halving() {
  ShadowTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i / 2);
  return t;
}

TEST(DrawSprites, LaterSortKeysCoverEarlierOnesAndTiesKeepTheirOrder) {
  // Every sprite covers the same pixel; the one drawn last is the greatest
  // (y, layer), the last collected among equals. Short lists and long lists
  // are sorted differently and must agree.
  std::vector<Canvas> images;
  for (int i = 0; i < 250; ++i) images.push_back(solid(1, 1, static_cast<std::uint8_t>(1 + i)));
  for (std::size_t count : {1u, 2u, 7u, 20u, 21u, 64u, 250u}) {
    SCOPED_TRACE(count);
    std::uint32_t x = 12345;
    std::vector<Sprite> sprites;
    std::size_t expected = 0;
    for (std::size_t i = 0; i < count; ++i) {
      x = x * 22695477 + 1;
      const auto y = static_cast<std::int32_t>((x >> 16) % 3);
      const auto layer = static_cast<std::int32_t>((x >> 20) % 3) - 1;
      // The image's top-left lands on (0, 0) whatever the anchor point.
      sprites.push_back(Sprite{&images[i], 4, y, 4, y, layer});
      const Sprite& best = sprites[expected];
      if (y > best.y || (y == best.y && layer >= best.layer)) expected = i;
    }
    Canvas canvas = solid(2, 2, 0);
    draw_sprites(canvas, sprites, halving());
    EXPECT_EQ(canvas.pixels[0], images[expected].pixels[0]);
    for (std::size_t i = 1; i < sprites.size(); ++i) {
      const bool ordered = sprites[i - 1].y < sprites[i].y ||
                           (sprites[i - 1].y == sprites[i].y && sprites[i - 1].layer <= sprites[i].layer);
      EXPECT_TRUE(ordered) << i;
    }
  }
}

TEST(DrawSprites, ShadowsDarkenAndSpritesWithoutImagesAreSkipped) {
  Canvas ground = solid(3, 1, 0);
  ground.pixels = {100, 0, 7};
  Canvas art = solid(3, 1, 0);
  art.pixels = {255, 255, 9};  // shadow, shadow, colour
  std::vector<Sprite> sprites = {{nullptr, 0, 0, 0, 0, 0}, {&art, 1, 1, 1, 1, 0}};
  draw_sprites(ground, sprites, halving());
  EXPECT_EQ(ground.pixels, (std::vector<std::uint8_t>{50, 0, 9}));

  // Anchors far outside the picture are clipped, not wrapped.
  std::vector<Sprite> far = {{&art, INT32_MIN, 0, INT32_MAX, 0, 0}};
  draw_sprites(ground, far, halving());
  EXPECT_EQ(ground.pixels, (std::vector<std::uint8_t>{50, 0, 9}));
}

TEST(FlagOffset, IsTheDrawOfTheUnitIndexsStep) {
  for (std::uint32_t seed : {0u, 1u, 0xdeadbeefu}) {
    std::uint32_t x = seed;
    for (std::uint64_t index = 0; index < 70000; ++index) {
      x = x * 22695477u + 1u;
      const std::int32_t expected = 5 - static_cast<std::int32_t>(((x >> 16) & 32767) % 11);
      if (index < 2000 || index % 997 == 0) {
        ASSERT_EQ(flag_offset(seed, index), expected) << seed << " " << index;
      }
    }
  }
  // The generator repeats after 2^32 steps, so a huge index costs nothing.
  EXPECT_EQ(flag_offset(1, (std::uint64_t{1} << 32) + 5), flag_offset(1, 5));
  for (std::uint64_t index : {0ull, 1ull, 99ull, ~0ull}) {
    EXPECT_GE(flag_offset(7, index), -5);
    EXPECT_LE(flag_offset(7, index), 5);
  }
}

// A battlefield built from the test kit's synthetic data folder, whose every
// image has one colour: a sampled pixel tells what was drawn there.
struct Field {
  testkit::SyntheticFolderSpec spec;
  testkit::DataFolderBuilder folder;
  Battlefield battlefield;

  Field(std::uint8_t zoom, std::uint8_t turned, std::string map_file = "TEST.MAP") {
    spec.map_file = std::move(map_file);
    spec.map_width = 8;
    spec.map_height = 18;
    spec.zoom_levels = {zoom};
    folder = testkit::synthetic_data_folder(spec);
    const BattleMap map = *map_read(*folder.find(spec.map_file));
    auto built = build_battlefield(spec.map_file, map, zoom, turned, *palette_read(*folder.find("GAME.PAL")),
                                   1, spec.unit_types, folder.file_reader(), folder.art_reader());
    if (!built) throw std::runtime_error(art_error_display(built.error()));
    battlefield = std::move(*built);
  }
  PixelPoint at(std::uint64_t col, std::uint64_t row, std::int32_t dx = 0, std::int32_t dy = 0) const {
    return *hex_to_screen(battlefield.map, battlefield.view, col, row, dx, dy);
  }
};

std::uint8_t pixel(const Canvas& canvas, PixelPoint p) {
  return canvas.pixels.at(static_cast<std::uint64_t>(p.y) * canvas.width + static_cast<std::uint64_t>(p.x));
}

UnitSpriteState unit_at(std::uint64_t col, std::uint64_t row, std::uint64_t type, std::uint64_t index) {
  UnitSpriteState u;
  u.col = col;
  u.row = row;
  u.unit_type = type;
  u.unit_index = index;
  u.facing = 3;
  u.flag_kind = 2;  // the Macedonian cloth, list 0
  return u;
}

namespace colour = testkit::art_colour;

TEST(ComposeScene, EveryLayerInItsPlaceAtEachZoomLevelAndView) {
  for (std::uint8_t zoom = 0; zoom < 3; ++zoom) {
    for (std::uint8_t turned = 0; turned < 2; ++turned) {
      SCOPED_TRACE(testing::Message() << "zoom " << int(zoom) << " turned " << int(turned));
      Field field(zoom, turned);
      Battlefield& bf = field.battlefield;
      const std::vector<UnitSpriteState> units = {unit_at(2, 5, 17, 0), unit_at(6, 9, 6, 4),
                                                  unit_at(5, 12, 200, 7)};
      const std::vector<std::uint64_t> flagged = {4, 7, 99};
      const std::int32_t jitter = flag_offset(bf.seed, 4);
      const PixelPoint cloth = field.at(6, 9, jitter + 1, -94);
      // A javelin (key 1) passing exactly over the flag's cloth.
      MissileFlight flight;
      flight.direction = 3;
      flight.start_x = flight.end_x = cloth.x;
      flight.start_y = flight.end_y = cloth.y;
      flight.progress = 0.25f;
      flight.key = 1;
      DebrisItem javelin;  // kind 45: missile kind 15, drawn as the last kind
      javelin.col = 1;
      javelin.row = 14;
      javelin.kind = 45;
      RunawayMount horse;
      horse.path = {{6, 15, 3}};
      horse.key = 3;
      bf.show_grid = 1;

      const Canvas frame = compose_scene(bf, units, flagged, {&javelin, 1}, {&flight, 1}, {&horse, 1});
      ASSERT_EQ(frame.width, bf.terrain.width);
      ASSERT_EQ(frame.height, bf.terrain.height);
      EXPECT_EQ(pixel(frame, field.at(6, 2)), colour::kLand);  // bare terrain
      for (const FigurePosition& f : unit_figure_positions(bf.map, bf.view, units[0])) {
        EXPECT_EQ(pixel(frame, {f.x, f.y}), colour::kUnit + 0);
      }
      for (const FigurePosition& f : unit_figure_positions(bf.map, bf.view, units[1])) {
        EXPECT_EQ(pixel(frame, {f.x, f.y - 1}), colour::kUnit + 1);
      }
      EXPECT_EQ(pixel(frame, field.at(6, 9, jitter, -12 - 20)), colour::kFlagStem);
      EXPECT_EQ(pixel(frame, cloth), colour::kMissile + 1);  // the missile covers the cloth
      const SpriteFrame& cloth_frame = bf.flag_art->flags[0].at(0);
      const std::int32_t right =
          cloth.x + static_cast<std::int32_t>(cloth_frame.image.width) - cloth_frame.anchor_x - 1;
      EXPECT_EQ(pixel(frame, {right, cloth.y}), colour::kFlagCloth + 0);  // beside the missile
      EXPECT_EQ(pixel(frame, field.at(1, 14)), colour::kMissileDebris);
      EXPECT_EQ(pixel(frame, field.at(6, 15)), colour::kMount + 3);
      // Unit 7 has no art: no figures, but its flag flies.
      EXPECT_EQ(pixel(frame, field.at(5, 12)), colour::kLand);
      EXPECT_EQ(pixel(frame, field.at(5, 12, flag_offset(bf.seed, 7) + 1, -94)), colour::kFlagCloth + 0);

      // The grid's image 0 outlines the top-left of a flat hex's cell.
      const ZoomConstants& z = zoom_constants(zoom);
      const PixelPoint centre = *hex_to_pixel(bf.map, bf.view, 6, 2);
      const PixelPoint corner{centre.x - z.half_width, centre.y - z.centre_drop};
      EXPECT_EQ(pixel(frame, corner), colour::kHexGrid);
      bf.show_grid = 0;
      EXPECT_EQ(pixel(compose_scene_default(bf, {}, {}), corner), colour::kLand);
    }
  }
}

TEST(ComposeScene, NearerThingsCoverFartherOnes) {
  Field field(0, 0);
  const Battlefield& bf = field.battlefield;
  const UnitSpriteState foot = unit_at(3, 6, 6, 0);
  const std::vector<FigurePlace> places = unit_figure_offsets(bf.view, foot);
  ASSERT_FALSE(places.empty());
  const FigurePlace& place = places.front();
  const PixelPoint figure = field.at(3, 6, place.offset_x, place.offset_y);

  // Missile debris at the figure's own point lies under it; one pixel nearer
  // the viewer it covers the figure.
  DebrisItem debris;
  debris.col = 3;
  debris.row = 6;
  debris.kind = 30;
  debris.dx = place.offset_x;
  debris.dy = place.offset_y;
  Canvas frame = compose_scene(bf, {&foot, 1}, {}, {&debris, 1}, {}, {});
  EXPECT_EQ(pixel(frame, figure), colour::kUnit + 1);
  debris.dy += 1;
  frame = compose_scene(bf, {&foot, 1}, {}, {&debris, 1}, {}, {});
  EXPECT_EQ(pixel(frame, {figure.x, figure.y}), colour::kMissileDebris);
}

TEST(ComposeScene, DecorationsUnderFiguresOfTheSameHeight) {
  Field field(1, 0);
  Battlefield& bf = field.battlefield;
  const UnitSpriteState foot = unit_at(3, 6, 6, 0);
  const FigurePlace place = unit_figure_offsets(bf.view, foot).at(0);
  // A tree exactly where a figure stands (the same image size and anchor):
  // collected first, so the figure covers it; another tree on its own hex.
  bf.decorations = {{3, 6, place.offset_x, place.offset_y, 0, DecorationKind::Trees},
                    {5, 2, 0, 0, 1, DecorationKind::Stones},
                    {6, 2, 0, 0, 99, DecorationKind::Stones}};  // no such frame
  const Canvas frame = compose_scene_default(bf, {&foot, 1}, {});
  EXPECT_EQ(pixel(frame, field.at(3, 6, place.offset_x, place.offset_y)), colour::kUnit + 1);
  EXPECT_EQ(pixel(frame, field.at(5, 2)), colour::kDecoration + 1);
  EXPECT_EQ(pixel(frame, field.at(6, 2)), colour::kLand);
  EXPECT_EQ(pixel(compose_scene_default(bf, {}, {}), field.at(3, 6, place.offset_x, place.offset_y)),
            colour::kDecoration + 0);
}

TEST(ComposeScene, SparseTreesKeepOnlyCentreTreesOfTheLaterGames) {
  Field field(0, 1);
  Battlefield& bf = field.battlefield;
  bf.decorations = {{1, 2, 0, 0, 0, DecorationKind::Trees},       // a centre tree
                    {3, 2, 0, 21, 0, DecorationKind::Trees},      // off the centre
                    {5, 2, 40, 0, 0, DecorationKind::SnowTrees},  // off the centre
                    {6, 4, 30, 20, 0, DecorationKind::Stones}};   // not a tree
  struct Case {
    std::uint8_t painter_kind, sparse;
    bool drawn[4];
  };
  const Case cases[] = {
      {1, 1, {true, false, false, true}},
      {1, 0, {true, true, true, true}},
      {0, 1, {true, true, true, true}},  // the first game's trees all stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "painter " << int(c.painter_kind) << " sparse " << int(c.sparse));
    bf.painter_kind = c.painter_kind;
    bf.sparse_trees = c.sparse;
    const Canvas frame = compose_scene_default(bf, {}, {});
    for (std::size_t i = 0; i < 4; ++i) {
      const Decoration& d = bf.decorations[i];
      const std::uint8_t drawn = pixel(frame, field.at(d.column, d.row, d.dx, d.dy));
      EXPECT_EQ(drawn == colour::kDecoration + static_cast<std::uint8_t>(d.kind), c.drawn[i]) << i;
    }
  }
}

TEST(ComposeScene, MissingArtDrawsNothingAndDisturbsNothing) {
  Field field(1, 1);
  Battlefield& bf = field.battlefield;
  const std::vector<UnitSpriteState> units = {unit_at(2, 5, 17, 0), unit_at(4, 8, 6, 1)};
  const Canvas plain = compose_scene_default(bf, units, {});

  std::vector<UnitSpriteState> more = units;
  more.insert(more.begin() + 1, unit_at(3, 3, 150, 2));  // a type never loaded
  more.push_back(unit_at(5, 5, 200, 3));                 // a type without a name
  RunawayMount nobody;
  nobody.path = {{1, 1, 1}};
  nobody.key = 9;  // no such mount
  MissileFlight nothing;
  nothing.direction = 3;
  nothing.key = 8;  // no such missile
  DebrisItem unknown;
  unknown.unit_type = 150;
  unknown.kind = 1;
  EXPECT_EQ(compose_scene(bf, more, {}, {&unknown, 1}, {&nothing, 1}, {&nobody, 1}), plain);

  // Fewer than 16 grid images: no grid at all.
  bf.show_grid = 1;
  bf.hex_grid.resize(15);
  EXPECT_EQ(compose_scene_default(bf, units, {}), plain);
}

TEST(ComposeScene, LandmarkAtItsOffsetsFromItsHex) {
  Field field(2, 1, "chaerone.map");
  const Battlefield& bf = field.battlefield;
  ASSERT_TRUE(bf.landmark.has_value());
  const Canvas frame = compose_scene_default(bf, {}, {});
  const PixelPoint at = field.at(2, 2, 380, 51);
  EXPECT_EQ(at, (PixelPoint{field.at(2, 2).x + 380 / 4, field.at(2, 2).y + 51 / 4}));
  EXPECT_EQ(pixel(frame, at), colour::kLandmark);
}

}  // namespace
}  // namespace tolvaran
