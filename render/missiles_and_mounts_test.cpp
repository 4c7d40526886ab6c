/*
 * Tests runaway_mount_kind, missile_flight_sprite and runaway_mount_sprite with table-driven
 * cases. The cases are built with ColouredArtBuilder, whose per-frame colours let a test tell
 * which group and frame a returned sprite came from. Mount kinds are checked by unit type and the
 * two draws. Missile sprites are checked for frame choice and position on the arc, including
 * clamped, NaN and full-int32 cases. Runaway mounts are checked for position along a path that
 * crosses a raised hex, and for every case that yields no sprite.
 */
#include "render/missiles_and_mounts.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "testkit/render/unit_art_builder.h"

namespace tolvaran {
namespace {

using testkit::ColouredArtBuilder;

TEST(RunawayMounts, KindByUnitTypeAndDraws) {
  // Each row gives a type, the draws a and b, and the expected kind. For example, 41 with a 15 is
  // one past the armoured-horse threshold and gets none, and 22 with a 25 is past the chariot
  // threshold.
  struct Case {
    std::uint64_t type;
    std::uint32_t a, b;
    std::uint8_t want;
  } cases[] = {
      {41, 14, 0, kMountCataphractedHorse},    {44, 0, 99, kMountCataphractedHorse},
      {41, 15, 0, kMountNone},                 {23, 10, 30, kMountRunningChariot},
      {23, 10, 10, kMountChariotDraggingIndian}, {22, 10, 10, kMountChariotDraggingPersian},
      {98, 24, 24, kMountChariotDraggingPersian}, {151, 0, 25, kMountRunningChariot},
      {22, 25, 0, kMountNone},                 {8, 20, 0, kMountNone},  // mounted, a too high
      {8, 14, 0, kMountHorse},                 {2, 0, 0, kMountNone},   // foot
      {93, 14, 0, kMountHorse},                {1000, 0, 0, kMountNone},
  };
  // A failure message shows the type and both draws, so the failing row can be found.
  for (const auto& c : cases)
    EXPECT_EQ(runaway_mount_kind(c.type, c.a, c.b), c.want) << c.type << " a " << c.a << " b " << c.b;
}

// Builds eight direction groups of frames frames each and collects them in direction order, so
// index d holds direction d + 1 as missile_flight_sprite reads it.
MissileArt missile_art(std::size_t frames, ColouredArtBuilder& b) {
  b.directions("Missile", frames);
  const EifLibrary lib = b.library();
  MissileArt art;
  for (std::size_t d = 0; d < 8; ++d) art.directions.push_back(find_group_frames(lib, direction_group_name("Missile", d)));
  return art;
}

TEST(MissileFlights, FrameAndPointAlongTheArc) {
  ColouredArtBuilder b;
  const MissileArt art = missile_art(2, b);
  // A second builder makes one-frame art, which checks that frame index 1 falls back to the only
  // frame.
  ColouredArtBuilder b1;
  const MissileArt single = missile_art(1, b1);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Worked rows: from (0,0) to (100,0) with arc 40, t 0.49 gives x 49 and y 40·0.51·(-1.96) ≈
  // -39.98, expected as -39. At 0.5 the arc peaks at -40 and the second frame begins. Progress -3
  // and 1.2 pin to the start and end points.
  struct Case {
    const char* what;
    const MissileArt* art;
    MissileFlight flight;
    std::size_t frame;
    PixelPoint at;
  } cases[] = {
      {"start", &art, {3, 0, 0, 100, 0, 40, 0.0f, 0}, 0, {0, 0}},
      {"before the middle", &art, {3, 0, 0, 100, 0, 40, 0.49f, 0}, 0, {49, -39}},
      {"the middle is the top of the arc", &art, {3, 0, 0, 100, 0, 40, 0.5f, 0}, 1, {50, -40}},
      {"beyond the end", &art, {3, 0, 0, 100, 0, 40, 1.2f, 0}, 1, {100, 0}},
      {"before the start", &art, {3, 10, 20, 100, 0, 40, -3.0f, 0}, 0, {10, 20}},
      {"straight down keeps its first frame", &art, {5, 0, 0, 0, 100, 0, 0.9f, 0}, 0, {0, 90}},
      {"one frame", &single, {3, 0, 0, 100, 0, 0, 0.9f, 0}, 0, {90, 0}},
      {"across the whole range", &art,
       {1, std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 0, 0, 1.0f, 0},
       1, {std::numeric_limits<std::int32_t>::max(), 0}},
      {"not a number", &art, {3, 0, 0, 100, 0, 40, kNaN, 0}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    const auto sprite = missile_flight_sprite(c.flight, *c.art);
    ASSERT_TRUE(sprite) << c.what;
    // Colours belong to one builder, so the expected colour must come from the builder that made
    // this case's art.
    const ColouredArtBuilder& builder = c.art == &art ? b : b1;
    EXPECT_EQ(sprite->image->pixels[0], builder.colour("Missile", c.flight.direction - 1, c.frame)) << c.what;
    EXPECT_EQ((PixelPoint{sprite->x, sprite->y}), c.at) << c.what;
    // The builder's frames carry anchor 1, which must reach the sprite unchanged, and missile
    // sprites are on layer 0.
    EXPECT_EQ(sprite->anchor_x, 1);
    EXPECT_EQ(sprite->layer, 0);
  }
  // Directions 0 and 9 lie outside the 1..8 direction list.
  for (std::uint64_t direction : {0u, 9u}) {
    EXPECT_FALSE(missile_flight_sprite(MissileFlight{direction, 0, 0, 1, 1, 0, 0.5f, 0}, art)) << direction;
  }
  // Direction 4 gets an empty frame list, and direction 7 lies past the list cut to six entries;
  // both must give no sprite.
  MissileArt sparse = art;
  sparse.directions[3].clear();
  sparse.directions.resize(6);
  EXPECT_FALSE(missile_flight_sprite(MissileFlight{4, 0, 0, 1, 1, 0, 0.5f, 0}, sparse));
  EXPECT_FALSE(missile_flight_sprite(MissileFlight{7, 0, 0, 1, 1, 0, 0.5f, 0}, sparse));
}

TEST(RunawayMounts, SpriteAlongThePath) {
  ColouredArtBuilder b;
  // The art has a Standing group and three-frame direction groups, and path groups 4, 3 and 2 are
  // expected to show SE, E and NE.
  b.group("Standing", 8).directions("", 3);
  const UnitArt art = b.art();
  Battlefield bf;
  bf.map = map_new("Field", 8, 8);
  bf.map.terrain[2 * 8 + 3] = 2;  // a raised hex on the way
  bf.view = BattlefieldView{8, 8, 1, 0};
  const std::vector<MountStep> path = {{3, 3, 4}, {3, 2, 3}, {4, 2, 2}};
  // Expected points come from hex_to_screen itself, so the cases check the choice of step and the
  // interpolation, not the projection.
  auto anchor = [&](std::size_t i) { return hex_to_screen(bf.map, bf.view, path[i].col, path[i].row, 0, 0).value(); };
  // In these rows, 1.5 lies halfway from step 1 to step 2 and shows step 1's group E. Frame
  // counter 4 on a three-frame group is expected to show frame 1. Progress 7 and -2 pin to the
  // last and first steps, and NaN is expected at the first.
  struct Case {
    float progress;
    std::uint64_t frame;
    PixelPoint at;
    std::string group;
    std::size_t group_frame;
  } cases[] = {
      {0.0f, 0, anchor(0), "SE", 0},
      {1.5f, 4, point_between(anchor(1), anchor(2), 0.5f), "E", 1},
      {1.25f, 2, point_between(anchor(1), anchor(2), 0.25f), "E", 2},
      {2.0f, 0, anchor(2), "NE", 0},
      {7.0f, 0, anchor(2), "NE", 0},
      {-2.0f, 0, anchor(0), "SE", 0},
      {std::numeric_limits<float>::quiet_NaN(), 0, anchor(0), "SE", 0},
  };
  for (const auto& c : cases) {
    const auto sprite = runaway_mount_sprite(bf, bf.view, art, path, c.progress, c.frame);
    ASSERT_TRUE(sprite) << c.progress;
    EXPECT_EQ((PixelPoint{sprite->x, sprite->y}), c.at) << c.progress;
    EXPECT_EQ(*b.origin(sprite->image->pixels[0]), (ColouredArtBuilder::Origin{c.group, c.group_frame}))
        << c.progress;
  }
  EXPECT_NE(anchor(1).y - anchor(0).y, anchor(2).y - anchor(1).y);  // the heights count

  EXPECT_FALSE(runaway_mount_sprite(bf, bf.view, art, {}, 0.0f, 0));
  // Groups 0 and 9 have no frames in this art.
  for (std::uint64_t group : {0u, 9u}) {
    EXPECT_FALSE(runaway_mount_sprite(bf, bf.view, art, {{3, 3, group}}, 0.0f, 0)) << group;
  }
  ColouredArtBuilder some;
  some.group("Standing", 8).group("N", 1);
  EXPECT_FALSE(runaway_mount_sprite(bf, bf.view, some.art(), {{3, 3, 2}}, 0.0f, 0));  // no NE frames
  EXPECT_FALSE(runaway_mount_sprite(bf, bf.view, art, {{8, 3, 1}}, 0.0f, 0));       // off the map
}

}  // namespace
}  // namespace tolvaran
