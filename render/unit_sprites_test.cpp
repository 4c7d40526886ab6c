/*
 * Exercises unit_sprites, activation_flag_sprites and debris_sprite against coloured test art, in
 * which the first pixel of each image tells which group and frame it was cut from, so `shown` can
 * name what a sprite displays. Positions are checked by rebuilding them with hex_to_screen from
 * the figure places that unit_figure_offsets reports, plus any move offset. The `field` and `foot`
 * helpers give every test the same 10 by 10 map and an eight-figure unit on hex (4, 4), so a
 * column or row of 10 or more is off the map.
 */
#include "render/unit_sprites.h"

#include <gtest/gtest.h>

#include "render/unit_figures.h"
#include "testkit/render/unit_art_builder.h"
#include "testkit/walk_anim_builder.h"

namespace tolvaran {
namespace {

using testkit::ColouredArtBuilder;

// The map and the view share the same width and height; `turned` only fills the view's last field
// with 0 or 1.
Battlefield field(std::uint64_t w = 10, std::uint64_t h = 10, bool turned = false) {
  Battlefield bf;
  bf.map = map_new("Field", w, h);
  bf.view = BattlefieldView{w, h, 0, static_cast<std::uint8_t>(turned)};
  return bf;
}

// Unit index 3 matters to the melee test, whose figure delays and jitters depend on it; the
// default facing 7 is the one the cases call north.
UnitSpriteState foot(std::uint8_t facing = 7) {
  UnitSpriteState s;
  s.unit_type = 2;  // foot: eight figures
  s.facing = facing;
  s.col = 4;
  s.row = 4;
  s.unit_index = 3;
  return s;
}

// What a sprite shows: the group and frame its colour came from.
ColouredArtBuilder::Origin shown(const ColouredArtBuilder& b, const Sprite& s) {
  // value_or keeps the comparison going with an empty Origin when the colour is unknown, so the
  // failure shows as a mismatch instead of an exception.
  EXPECT_NE(s.image, nullptr);
  auto o = b.origin(s.image->pixels.at(0));
  EXPECT_TRUE(o);
  return o.value_or(ColouredArtBuilder::Origin{});
}

// Each case edits a fresh foot unit. Together they show the missile and drop sequences stopping on
// frame 3 for large steps, moving taking precedence over an action, and the alternate art
// replacing the missile sequence.
TEST(UnitSprites, StandingMovingAndSequenceFrames) {
  const ColouredArtBuilder b = testkit::full_unit_art(4);
  const UnitArt art = b.art();
  const Battlefield bf = field();
  using Origin = ColouredArtBuilder::Origin;
  struct Case {
    const char* what;
    void (*set)(UnitSpriteState&);
    Origin want;
  } cases[] = {
      {"standing north", [](UnitSpriteState&) {}, {"Standing", 0}},
      {"standing south-east", [](UnitSpriteState& s) { s.facing = 2; }, {"Standing", 3}},
      {"alternate art", [](UnitSpriteState& s) { s.alternate_art = 1; }, {"RoutN", 0}},
      {"moving", [](UnitSpriteState& s) { s.moving = 1, s.move_frame = 5; }, {"N", 1}},
      {"moving, alternate", [](UnitSpriteState& s) { s.moving = 1, s.move_frame = 6, s.alternate_art = 1; },
       {"RoutN", 2}},
      {"drop step 3", [](UnitSpriteState& s) { s.action = kUnitActionDrop, s.action_step = 3; }, {"DropN", 1}},
      {"drop from step 6 on", [](UnitSpriteState& s) { s.action = kUnitActionDrop, s.action_step = 60; },
       {"DropN", 3}},
      {"missile step 0", [](UnitSpriteState& s) { s.action = kUnitActionMissile; }, {"MN", 0}},
      {"missile step 6", [](UnitSpriteState& s) { s.action = kUnitActionMissile, s.action_step = 6; }, {"MN", 2}},
      {"missile step 99", [](UnitSpriteState& s) { s.action = kUnitActionMissile, s.action_step = 99; },
       {"MN", 3}},
      {"no missile sequence with alternate art",
       [](UnitSpriteState& s) { s.action = kUnitActionMissile, s.action_step = 6, s.alternate_art = 1; },
       {"RoutN", 0}},
      {"moving wins over the drop",
       [](UnitSpriteState& s) { s.action = kUnitActionDrop, s.action_step = 6, s.moving = 1; }, {"N", 0}},
      {"a walk step without a walk group",
       [](UnitSpriteState& s) { s.action = kUnitActionWalkStep, s.action_step = 3; }, {"Standing", 0}},
  };
  // The move offset (7, -3) is set in every case, so only the moving flag decides whether it is
  // applied.
  for (const auto& c : cases) {
    UnitSpriteState s = foot();
    s.move_dx = 7;
    s.move_dy = -3;
    c.set(s);
    const auto sprites = unit_sprites(bf, bf.view, s, art, nullptr);
    const auto places = unit_figure_offsets(bf.view, s);
    ASSERT_EQ(sprites.size(), 8u) << c.what;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      EXPECT_EQ(shown(b, sprites[i]), c.want) << c.what << " figure " << i;
      const auto p = hex_to_screen(bf.map, bf.view, 4, 4, places[i].offset_x, places[i].offset_y);
      // The expected point adds the move offset only for moving units, matching the "drop" cases,
      // which carry the offset without applying it.
      const std::int32_t ox = s.moving ? 7 : 0, oy = s.moving ? -3 : 0;
      EXPECT_EQ(sprites[i].x, p->x + ox) << c.what;
      EXPECT_EQ(sprites[i].y, p->y + oy) << c.what;
      EXPECT_EQ(sprites[i].layer, places[i].layer) << c.what;
      // Every figure sprite is anchored at (1, 1), whatever frame it shows.
      EXPECT_EQ(sprites[i].anchor_x, 1);
      EXPECT_EQ(sprites[i].anchor_y, 1);
    }
  }
}

// The standing group here has only three frames, so a facing whose frame is missing draws no
// figures at all rather than some of them.
TEST(UnitSprites, NothingToDraw) {
  const Battlefield bf = field();
  ColouredArtBuilder short_standing;
  short_standing.group("Standing", 3);
  const UnitArt art = short_standing.art();
  EXPECT_TRUE(unit_sprites(bf, bf.view, foot(2), art, nullptr).empty());  // direction 4 has no frame
  EXPECT_EQ(unit_sprites(bf, bf.view, foot(8), art, nullptr).size(), 8u);

  // Off the map nothing is projected.
  UnitSpriteState off = foot();
  // Column 10 equals the map width, so the hex is off the map.
  off.col = 10;
  EXPECT_TRUE(unit_sprites(bf, bf.view, off, art, nullptr).empty());
  off = foot();
  off.moving = 1;
  // Adding the maximum int32 to a figure's y pushes its point beyond 32 bits, so every figure is
  // dropped.
  off.move_dy = std::numeric_limits<std::int32_t>::max();
  EXPECT_TRUE(unit_sprites(bf, bf.view, off, art, nullptr).empty());
}

// A walk library whose "Foot" group has `blocks` blocks; block b moves
// figure b from tail (-3, 4) by way of (b, -b) and (10 + b, 2) to (20, -b)
// on steps in screen direction 3 of a unit facing north, taking 10, 20 and
// 30 time units.
WalkAnimLibrary walk_library(std::size_t blocks) {
  // Each block gives its three variants the same six values, three packed waypoints and then the
  // three times, so the test passes whichever variant the code reads.
  testkit::WalkAnimBuilder w;
  auto& g = w.group("Foot");
  for (std::size_t b = 0; b < blocks; ++b) {
    auto& block = g.blocks.emplace_back();
    const auto bi = static_cast<std::int32_t>(b);
    // Packs x into the low 16 bits and y into the high 16, so negative coordinates such as -b keep
    // their two's-complement bits.
    auto pack = [](std::int32_t x, std::int32_t y) {
      return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) & 0xffff) | (static_cast<std::uint32_t>(y) << 16));
    };
    for (int variant = 0; variant < 3; ++variant) {
      auto* v = &block.values[0][static_cast<std::size_t>(2 * 18 + variant * 6)];
      v[0] = pack(bi, -bi);
      v[1] = pack(10 + bi, 2);
      v[2] = pack(20, -bi);
      v[3] = 10, v[4] = 20, v[5] = 30;
    }
    // The tail -3 is stored through a uint16 cast; the cases expect it to be read back as -3.
    block.tails[0] = {static_cast<std::uint16_t>(-3), 4};
  }
  // value() throws if the built library cannot be read, which fails the test instead of running it
  // on an empty library.
  return walk_anim_read(w.build()).value();
}

// The times 10, 20 and 30 act as leg lengths: the legs run over 0..10, 10..30 and 30..60. At time
// 15 the figure is 5 / 20 = 0.25 of the way along the second leg, and at 45 it is halfway along
// the third. On level ground the step ends at the second waypoint; climbing to a higher hex adds
// the third, and stepping down keeps the second waypoint on the starting hex.
TEST(UnitSprites, WalkStepFollowsTheWaypoints) {
  const ColouredArtBuilder b = testkit::full_unit_art(4);
  const UnitArt art = b.art();
  Battlefield bf = field();
  bf.walk_animation = walk_library(8);
  const WalkAnimGroup* group = walk_anim_group(*bf.walk_animation, "Foot");
  ASSERT_NE(group, nullptr);
  // Step code 3 is screen direction 3; the assert pins down that its neighbour is (4, 3), which
  // the expected points use.
  const MapHex here{4, 4}, next{4, 3};  // screen direction 3 leads toward row 0
  ASSERT_EQ(hex_neighbour_on_screen(bf.view, 4, 4, 3), next);
  auto at = [&](MapHex hex, std::int32_t dx, std::int32_t dy) {
    return hex_to_screen(bf.map, bf.view, hex.col, hex.row, dx, dy).value();
  };
  struct Case {
    const char* what;
    std::uint8_t next_height;  // the unit's hex has height 1
    std::uint32_t time;
    // The expected point of figure f.
    std::function<PixelPoint(std::int32_t)> want;
  } cases[] = {
      {"level, start", 1, 0, [&](std::int32_t) { return at(here, -3, 4); }},
      {"level, half the first leg", 1, 5,
       [&](std::int32_t f) { return point_between(at(here, -3, 4), at(here, f, -f), 0.5f); }},
      {"level, second leg", 1, 15,
       [&](std::int32_t f) { return point_between(at(here, f, -f), at(next, 10 + f, 2), 0.25f); }},
      {"level ends on its second waypoint", 1, 30, [&](std::int32_t f) { return at(next, 10 + f, 2); }},
      {"up: three waypoints on the next hex", 3, 45,
       [&](std::int32_t f) { return point_between(at(next, 10 + f, 2), at(next, 20, -f), 0.5f); }},
      {"up ends on the third", 3, 60, [&](std::int32_t f) { return at(next, 20, -f); }},
      {"down: the second waypoint stays on the hex", 0, 20,
       [&](std::int32_t f) { return point_between(at(here, f, -f), at(here, 10 + f, 2), 0.5f); }},
  };
  for (const auto& c : cases) {
    // Entry 3 * 10 + 4 is hex (4, 3) on this 10-wide map; only the next hex's height changes
    // between cases.
    bf.map.terrain[3 * 10 + 4] = c.next_height;
    UnitSpriteState s = foot();
    s.action = kUnitActionWalkStep;
    s.action_step = 3;
    s.action_time = c.time;
    const auto sprites = unit_sprites(bf, bf.view, s, art, group);
    const auto places = unit_figure_offsets(bf.view, s);
    ASSERT_EQ(sprites.size(), 8u) << c.what;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      const auto f = static_cast<std::int32_t>(places[i].figure);
      // Every figure shares one frame while stepping, here frame 0 of "E", whatever its own
      // waypoint.
      EXPECT_EQ(shown(b, sprites[i]), (ColouredArtBuilder::Origin{"E", 0})) << c.what;
      EXPECT_EQ((PixelPoint{sprites[i].x, sprites[i].y}), c.want(f)) << c.what << " figure " << f;
      EXPECT_EQ(sprites[i].layer, places[i].layer);
    }
  }
  // Restores level ground so the frame checks below run from the same heights as the level cases.
  bf.map.terrain[3 * 10 + 4] = 1;

  // The shared frame: the walking frame while moving, the alternate set when asked.
  UnitSpriteState s = foot();
  s.action = kUnitActionWalkStep;
  s.action_step = 3;
  s.moving = 1;
  s.move_frame = 6;
  // Moving with move_frame 6 shows walking frame 2; the alternate art picks the same frame from
  // "RoutE".
  EXPECT_EQ(shown(b, unit_sprites(bf, bf.view, s, art, group).at(0)), (ColouredArtBuilder::Origin{"E", 2}));
  s.alternate_art = 1;
  EXPECT_EQ(shown(b, unit_sprites(bf, bf.view, s, art, group).at(0)), (ColouredArtBuilder::Origin{"RoutE", 2}));
}

TEST(UnitSprites, WalkStepFallsBackToStanding) {
  const ColouredArtBuilder b = testkit::full_unit_art(4);
  const UnitArt art = b.art();
  Battlefield full = field();
  full.walk_animation = walk_library(8);
  Battlefield short_group = field();
  short_group.walk_animation = walk_library(5);  // figures 5..7 have no block
  const Battlefield without = field();
  // This group is also passed for the battlefield without a walk library, so that case shows that
  // a group alone is not enough to walk.
  const WalkAnimGroup* group = &full.walk_animation->groups[0];
  using Origin = ColouredArtBuilder::Origin;
  struct Case {
    const char* what;
    const Battlefield* bf;
    const WalkAnimGroup* group;
    std::uint64_t step;
    std::uint8_t moving;
    Origin want;
  } cases[] = {
      {"a figure beyond the blocks", &short_group, &short_group.walk_animation->groups[0], 3, 0, {"Standing", 0}},
      {"no walk library", &without, group, 3, 0, {"Standing", 0}},
      {"step code 1 has no neighbour", &full, group, 1, 0, {"Standing", 0}},
      {"step code 5 while moving", &full, group, 5, 1, {"N", 0}},
      {"step code 0", &full, group, 0, 0, {"Standing", 0}},
      {"step code 9", &full, group, 9, 0, {"Standing", 0}},
      {"step code 258", &full, group, 258, 0, {"Standing", 0}},
  };
  for (const auto& c : cases) {
    UnitSpriteState s = foot();
    s.action = kUnitActionWalkStep;
    s.action_step = c.step;
    // Time 25 falls in the middle of the step, so any figure that did walk would be away from its
    // place and fail the x check.
    s.action_time = 25;
    s.moving = c.moving;
    const auto sprites = unit_sprites(*c.bf, c.bf->view, s, art, c.group);
    const auto places = unit_figure_offsets(c.bf->view, s);
    ASSERT_EQ(sprites.size(), 8u) << c.what;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      EXPECT_EQ(shown(b, sprites[i]), c.want) << c.what;
      const auto p = hex_to_screen(c.bf->map, c.bf->view, 4, 4, places[i].offset_x, places[i].offset_y);
      EXPECT_EQ(sprites[i].x, p->x) << c.what;
    }
  }
}

// The expected places are built with facing 7 because figures are placed by melee_facing, not by
// facing. Bit n of melee_directions marks direction n as engaged.
TEST(UnitSprites, MeleeFiguresTurnLungeAndStepBack) {
  const ColouredArtBuilder b = testkit::full_unit_art(4);
  const UnitArt art = b.art();
  const Battlefield bf = field();
  UnitSpriteState s = foot(2);
  s.action = kUnitActionMelee;
  s.melee_facing = 7;  // direction 1: the melee facing, not the facing, places the figures
  s.melee_directions = 1 << 1;
  auto places = unit_figure_offsets(bf.view, [&] {
    UnitSpriteState m = s;
    m.facing = 7;
    return m;
  }());
  auto expect_default = [&](const std::vector<Sprite>& sprites, const char* what) {
    ASSERT_EQ(sprites.size(), 8u) << what;
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(shown(b, sprites[i]), (ColouredArtBuilder::Origin{"Standing", 0})) << what;
      const auto p = hex_to_screen(bf.map, bf.view, 4, 4, places[i].offset_x, places[i].offset_y);
      EXPECT_EQ((PixelPoint{sprites[i].x, sprites[i].y}), *p) << what;
    }
  };
  // Before any figure's delay every figure stands with the melee facing's standing frame.
  s.action_time = 199;
  expect_default(unit_sprites(bf, bf.view, s, art, nullptr), "before the delays");
  s.alternate_art = 1;  // the plain standing frames, whatever the art choice
  expect_default(unit_sprites(bf, bf.view, s, art, nullptr), "alternate art");
  s.alternate_art = 0;
  // Engaged from no direction 1..8 (bits 0 and 9 mean nothing): everyone
  // stands still.
  s.action_time = 5000;
  // Only bits 1..8 count, so this mask engages nothing even at a late time.
  s.melee_directions = 1 | (1 << 9);
  expect_default(unit_sprites(bf, bf.view, s, art, nullptr), "not exposed");

  // Figures 0 and 2 of unit 3: delays 500 and 600, approaches 561 and 577,
  // jitters (7, -2) and (-8, -2).
  s.melee_directions = 1 << 1;
  struct Case {
    std::uint32_t time;
    std::size_t figure;
    std::string group;
    std::size_t frame;
    PixelPoint offset;  // added to the figure's place
  } cases[] = {
      {450, 0, "Standing", 0, {0, 0}},  // still waiting
      {700, 0, "CN", 3, {7, -5}},       // lunging: frame 3 of forward 1, 2, 3
      {700, 2, "CN", 2, {-8, -3}},
      {2500, 0, "CN", 3, {7, -19}},  // pressing on past the approach
      {5000, 0, "CN", 3, {7, -5}},   // stepping back
      {5000, 2, "CN", 3, {-8, -4}},
  };
  for (const auto& c : cases) {
    s.action_time = c.time;
    const auto sprites = unit_sprites(bf, bf.view, s, art, nullptr);
    ASSERT_EQ(sprites.size(), 8u);
    const Sprite& sp = sprites[c.figure];
    EXPECT_EQ(shown(b, sp), (ColouredArtBuilder::Origin{c.group, c.frame})) << c.time << " " << c.figure;
    const auto p = hex_to_screen(bf.map, bf.view, 4, 4, places[c.figure].offset_x + c.offset.x,
                                 places[c.figure].offset_y + c.offset.y);
    EXPECT_EQ((PixelPoint{sp.x, sp.y}), *p) << c.time << " " << c.figure;
  }

  // Each figure turns to the engaged direction where its slot is most
  // exposed: foot slot 0 toward 7 (rank 1 beats 3), slot 1 ahead, slot 3 to 3.
  s.action_time = 100000;
  s.melee_directions = (1 << 1) | (1 << 7) | (1 << 3);
  const auto sprites = unit_sprites(bf, bf.view, s, art, nullptr);
  EXPECT_EQ(shown(b, sprites[0]).group, "CW");
  EXPECT_EQ(shown(b, sprites[1]).group, "CN");
  EXPECT_EQ(shown(b, sprites[3]).group, "CE");

  // A leader has no exposure rows and fights facing its own direction; an
  // empty melee list stands.
  UnitSpriteState leader = s;
  // Unit type 4 is used as the leader here; it still shows a melee frame with no engaged direction
  // at all.
  leader.unit_type = 4;
  leader.melee_directions = 0;
  EXPECT_EQ(shown(b, unit_sprites(bf, bf.view, leader, art, nullptr).at(0)).group, "CN");
  ColouredArtBuilder no_melee;
  no_melee.group("Standing", 8);
  const UnitArt plain = no_melee.art();
  // Art without melee groups keeps every figure standing even while engaged.
  const auto still = unit_sprites(bf, bf.view, s, plain, nullptr);
  ASSERT_EQ(still.size(), 8u);
  EXPECT_EQ(no_melee.origin(still[0].image->pixels[0])->group, "Standing");
}

// The cases are consistent with the cloth group following flag_kind modulo 4 (200 picks the same
// group as 0) and the frame following (tick + unit_index) modulo the three cloth frames: 2 + 2 = 4
// gives frame 1, and 7 gives frame 1.
TEST(ActivationFlags, ClothByNationAndTick) {
  const ColouredArtBuilder b = testkit::flag_art_library(3);
  const FlagArt flags = flag_art(b.library()).value();
  Battlefield bf = field();
  struct Case {
    std::uint8_t kind;
    std::uint64_t tick, index;
    const char* group;
    std::size_t frame;
  } cases[] = {
      {0, 0, 0, "Greek Flag", 0},      {1, 0, 0, "Persian Flag", 0}, {2, 1, 0, "Macedonian Flag", 1},
      {3, 0, 2, "Indian Flag", 2},     {4, 2, 2, "Greek Flag", 1},   {5, 7, 0, "Persian Flag", 1},
      {200, 0, 0, "Greek Flag", 0},
  };
  for (const auto& c : cases) {
    UnitSpriteState s = foot();
    s.flag_kind = c.kind;
    s.unit_index = c.index;
    // Two sprites always come back here: the stem first, then the cloth.
    const auto sprites = activation_flag_sprites(bf, bf.view, s, 3, flags, c.tick);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(shown(b, sprites[0]).group, "Stem");
    EXPECT_EQ(shown(b, sprites[1]), (ColouredArtBuilder::Origin{c.group, c.frame})) << int(c.kind);
  }
  // The stem stands at (jitter, -12) from the hex, moved with the unit; the
  // cloth sorts with it (same point, layer 1) but hangs at (jitter + 1, -94).
  UnitSpriteState s = foot();
  s.moving = 1;
  s.move_dx = 5;
  s.move_dy = 6;
  // Sprite x and y are the sort point; subtracting the anchor gives the image's top-left corner,
  // which is how the cloth's higher hanging point is checked.
  const auto sprites = activation_flag_sprites(bf, bf.view, s, -4, flags, 0);
  ASSERT_EQ(sprites.size(), 2u);
  const auto t = hex_to_screen(bf.map, bf.view, 4, 4, -4, -12).value();
  const auto u = hex_to_screen(bf.map, bf.view, 4, 4, -3, -94).value();
  EXPECT_EQ(sprites[0].x, t.x + 5);
  EXPECT_EQ(sprites[0].y, t.y + 6);
  EXPECT_EQ(sprites[0].layer, 0);
  EXPECT_EQ(sprites[1].x, sprites[0].x);
  EXPECT_EQ(sprites[1].y, sprites[0].y);
  EXPECT_EQ(sprites[1].layer, 1);
  EXPECT_EQ(sprites[1].x - sprites[1].anchor_x, u.x + 5 - 1);  // the cloth's anchor is (1, 1)
  EXPECT_EQ(sprites[1].y - sprites[1].anchor_y, u.y + 6 - 1);

  // Column 11 is off the 10-wide map.
  s.col = 11;
  EXPECT_TRUE(activation_flag_sprites(bf, bf.view, s, 0, flags, 0).empty());
  s = foot();
  // A jitter of the maximum int32 pushes the stem's point beyond 32 bits, so no flag is drawn.
  EXPECT_TRUE(activation_flag_sprites(bf, bf.view, s, std::numeric_limits<std::int32_t>::max(), flags, 0).empty());
}

// Fallen figures draw from their own group followed by "General", with the seed taken modulo the
// combined frame count. An arrow kind has 2 + 3 = 5 frames, so seed 4 gives General 2 and seed 1
// gives Arrow 1; shock has 1 + 3, so seed 1 gives General 0. With no "Trample" group, kind 2 uses
// General alone: 5 mod 3 = 2. Dropped weapons use the unit's own group when it has one (SpearE, 3
// mod 2 = 1), otherwise the generic art, and sort at layer -1, below figures at 0.
TEST(Debris, FallenFiguresAndDroppedWeapons) {
  ColouredArtBuilder ub;
  ub.group("Standing", 8).group("Shock", 1).group("Arrow", 2).group("General", 3).group("SpearE", 2);
  const UnitArt art = ub.art();
  ColouredArtBuilder gb = testkit::full_unit_art(1);
  const RoutDebrisArt generic = rout_debris_art(gb.library());
  const Battlefield bf = field();
  struct Case {
    std::uint64_t kind, seed;
    bool with_generic;
    const char* group;  // nullptr: no sprite
    std::size_t frame;
    const ColouredArtBuilder* from;
    std::int32_t layer;
  } cases[] = {
      {1, 4, true, "General", 2, &ub, 0},  // Arrow, Arrow, General x 3
      {1, 1, true, "Arrow", 1, &ub, 0},
      {0, 1, true, "General", 0, &ub, 0},
      {2, 5, true, "General", 2, &ub, 0},  // no "Trample": General alone
      {9, 4, true, "General", 1, &ub, 0},
      {10, 0, true, nullptr, 0, nullptr, 0},
      {13, 3, true, "SpearE", 1, &ub, -1},  // the unit's own spears
      {14, 0, true, "SpearSE", 0, &gb, -1},  // the generic spears
      {14, 0, false, nullptr, 0, nullptr, 0},
      {20, 0, true, "Shield", 0, &gb, -1},
      {20, 0, false, nullptr, 0, nullptr, 0},
      {21, 5, true, "Shield U", 0, &gb, -1},
      {22, 0, true, "Bow", 0, &gb, -1},
      {19, 0, true, nullptr, 0, nullptr, 0},
      {23, 0, true, nullptr, 0, nullptr, 0},
      {30, 0, true, nullptr, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    // Hex (4, 4), unit type 2, offset (-6, 9): the expected point is the hex projected with that
    // offset and no other shift.
    const DebrisItem d{4, 4, 2, c.kind, c.seed, -6, 9};
    const auto sprite = debris_sprite(bf, bf.view, d, art, c.with_generic ? &generic : nullptr);
    if (!c.group) {
      EXPECT_FALSE(sprite) << c.kind;
      continue;
    }
    ASSERT_TRUE(sprite) << c.kind;
    EXPECT_EQ(shown(*c.from, *sprite), (ColouredArtBuilder::Origin{c.group, c.frame})) << c.kind;
    EXPECT_EQ(sprite->layer, c.layer);
    const auto p = hex_to_screen(bf.map, bf.view, 4, 4, -6, 9).value();
    EXPECT_EQ((PixelPoint{sprite->x, sprite->y}), p);
  }
  // Row 10 is off the 10-high map.
  EXPECT_FALSE(debris_sprite(bf, bf.view, DebrisItem{4, 10, 2, 1, 0, 0, 0}, art, &generic));  // off the map
}

}  // namespace
}  // namespace tolvaran
