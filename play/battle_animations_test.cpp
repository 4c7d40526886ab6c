/*
 * Exercises the battle animation functions on a small fixed battle: two_units builds a 10 by 8
 * field with two medium foot units, and level_of wraps that battle's map and view into a
 * Battlefield for the calls that need one. The tests start items through next_game_event and check
 * their step and total lengths, sounds and immediate effects. They build frames at chosen step
 * counts and check figure masks, missiles and move positions. They also turn items about, apply
 * items' end states, and compare hex shading against a pixel-by-pixel test of the hex shape. Each
 * test builds its own play state, so nothing carries over between tests.
 */
#include "play/battle_animations.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/game/battle_builder.h"
#include "testkit/game/rules_field.h"
#include "play/play_state.h"

namespace tolvaran {
namespace {

using testkit::make_unit;

// Both units stand in column 4, unit 0 at row 6 and unit 1 at row 2, so they are four rows apart;
// each unit's scenario_index is set to its place in the battle's list.
PlayState two_units() {
  testkit::BattleBuilder b(10, 8);
  for (std::int32_t c = 0; c < 10; ++c) {
    for (std::int32_t r = 0; r < 8; ++r) b.terrain({c, r}, 1);
  }
  b.add(make_unit(test::type::kMediumFoot, {4, 6}, 2, 0));
  b.add(make_unit(test::type::kMediumFoot, {4, 2}, 6, 1));
  PlayState play;
  play.game = b.build();
  for (std::size_t i = 0; i < play.game.battle.units.size(); ++i) play.game.battle.units[i].scenario_index = i;
  play.view = BattlefieldView{10, 8, 0, 0};
  return play;
}

// Only the map and view are copied from the play state; every other member of the Battlefield
// keeps its default.
Battlefield level_of(const PlayState& play) {
  Battlefield level;
  level.map = play.game.map;
  level.view = play.view;
  return level;
}

// Thirteen items, one per listed kind: all eight rout-debris kinds 11..18 plus kinds outside that
// range. The offsets come from the kind (kind 0 gives -9 and 0, kind 3 gives -6 and -3), so every
// item has a nonzero offset and a mirror visibly changes it.
std::vector<DebrisItem> debris_of_every_kind() {
  std::vector<DebrisItem> out;
  for (std::uint64_t kind : {0, 3, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 31}) {
    out.push_back(DebrisItem{1, 2, 11, kind, 7, static_cast<std::int32_t>(kind) - 9, -static_cast<std::int32_t>(kind)});
  }
  return out;
}

// The table shows the queue speeding items up. One item queued divides the base length by 1.25.
// With seven queued, moves and falls divide by 2.75, but volleys and shocks divide by 2 (0.1 / 2 =
// 0.05). A move's total is one step per hop, so three points give 2 steps. With no battlefield a
// volley lasts 17 steps and a shock 7600.
TEST(Animations, EachKindStartsWithItsStepAndTotal) {
  struct Case {
    AnimationItem item;
    std::size_t queued;  // items in the queue, this one first
    float step;
    float total;
  };
  const FigureFall fall{{1, 2}, {}, {}, 0, 0, 0};
  const std::vector<Case> cases = {
      {animation::Move{{{1, 1}, {1, 2}, {1, 3}}, 0, 0}, 1, 0.2f / 1.25f, 2 * 0.2f / 1.25f},
      {animation::Move{{{1, 1}, {1, 2}, {1, 3}}, 0, 0}, 7, 0.2f / 2.75f, 2 * 0.2f / 2.75f},
      {animation::Move{{{1, 1}}, 0, 0}, 1, 0.2f / 1.25f, 0},  // fewer than two points: no time
      {animation::Move{{}, 0, 0}, 1, 0.2f / 1.25f, 0},
      {animation::Volley{std::nullopt, 0, 1, {}, 0}, 1, 0.1f / 1.25f, 17 * 0.1f / 1.25f},
      {animation::Volley{std::nullopt, 0, 1, {}, 0}, 7, 0.05f, 17 * 0.05f},
      {animation::Rout{{}, 0}, 1, 0.1f / 1.25f, 0},  // no art: no cycle
      {fall, 1, 0, 0.15f / 1.25f},
      {fall, 7, 0, 0.15f / 2.75f},
      {animation::Shock{{}, {}, {}}, 1, 0.001f / 1.25f, 7600 * 0.001f / 1.25f},
      {animation::Shock{{}, {}, {}}, 7, 0.0005f, 7600 * 0.0005f},
  };
  // A fixed start time lets the test compare the item's recorded start exactly.
  const AnimationClock::time_point now{std::chrono::seconds(100)};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.item.index() << " queued " << c.queued);
    PlayState play = two_units();
    // The queue holds c.queued copies, so the length passed to the timing includes the item being
    // started.
    std::deque<AnimationItem> queue(c.queued, c.item);
    std::vector<SoundEvent> sounds;
    // With no battlefield the default lengths apply, which is what the table expects.
    const auto active = next_game_event(queue, &play, nullptr, now, [&](const SoundEvent& e) { sounds.push_back(e); });
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->item, c.item);
    EXPECT_EQ(active->start, now);
    EXPECT_FLOAT_EQ(active->step, c.step);
    EXPECT_FLOAT_EQ(active->total, c.total);
    EXPECT_GE(active->total, 0.0f);
    // Starting an item pops exactly that one item from the front.
    EXPECT_EQ(queue.size(), c.queued - 1);
    const bool sounding = std::holds_alternative<animation::Volley>(c.item) ||
                          std::holds_alternative<animation::Shock>(c.item);
    EXPECT_EQ(sounds.size(), sounding ? 1u : 0u);
    if (std::holds_alternative<FigureFall>(c.item)) {
      // The fall's figures 1 and 2 become bits 1 and 2 of unit 0's shown mask.
      EXPECT_EQ(play.shown_masks.at(0), 0b110u);  // a fall is applied as it starts
    }
  }
}

// A volley lasts 17 steps up to 5 fifths of a hex width apart and one more
// per further fifth; the fifth is a whole number of pixels (26, 13, 6). The
// two units lie four hex widths apart (520, 264 and 136 pixels): 20 fifths at
// full and half size, but 22 at quarter size, where 136 / 6.8 would give 20.
TEST(Animations, AVolleyLastsByWholeFifthsOfTheHexWidth) {
  // Worked steps: 20 fifths at zooms 0 and 1 is 15 fifths past the first 5, so 17 + 15 = 32. At
  // zoom 2 the distance is 22 fifths, giving 17 + 17 = 34.
  const std::pair<std::uint8_t, int> cases[] = {{0, 32}, {1, 32}, {2, 34}};
  for (const auto& [zoom, steps] : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << int(zoom));
    PlayState play = two_units();
    Battlefield level = level_of(play);
    level.view.zoom = zoom;
    std::deque<AnimationItem> queue{animation::Volley{std::nullopt, 0, 1, {}, 0}};
    // Passing the battlefield makes the volley's length depend on the distance between the two
    // units.
    const auto active = next_game_event(queue, &play, &level, {}, [](const SoundEvent&) {});
    ASSERT_TRUE(active.has_value());
    EXPECT_FLOAT_EQ(active->total, static_cast<float>(steps) * active->step);
  }
}

TEST(Animations, WithoutABattleOnlyMovesAndShocksStart) {
  std::vector<SoundEvent> sounds;
  auto start = [&](AnimationItem item) {
    std::deque<AnimationItem> queue{std::move(item)};
    return next_game_event(queue, nullptr, nullptr, {}, [&](const SoundEvent& e) { sounds.push_back(e); });
  };
  // Moves and shocks need no battle to start; the other kinds return none and are dropped from the
  // queue.
  EXPECT_TRUE(start(animation::Move{{{1, 1}, {1, 2}}, 0, 0}));
  EXPECT_TRUE(start(animation::Shock{}));
  EXPECT_FALSE(start(animation::Volley{std::nullopt, 0, 1, SoundEvent{SoundTag::Missile, 1}, 0}));
  EXPECT_FALSE(start(animation::Rout{}));
  EXPECT_FALSE(start(FigureFall{}));
  EXPECT_EQ(sounds.size(), 2u);  // the shock's and the dropped volley's
  std::deque<AnimationItem> empty;
  // An empty queue yields none, whatever the other arguments are.
  EXPECT_FALSE(next_game_event(empty, nullptr, nullptr, {}, [](const SoundEvent&) {}));
}

TEST(Animations, ElapsedStepsOfZeroLengthStepsAndOutOfRangeTimes) {
  struct Case {
    double elapsed;
    float step;
    std::uint64_t steps;
  };
  // Elapsed times that are negative or NaN give 0. A quotient too large for a uint64 (1e300 /
  // 1e-30 overflows a double) gives the uint64 maximum. 0.35 / 0.1f falls just short of 3.5 and
  // rounds down to 3.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : std::vector<Case>{{1.0, 0.1f, 9},  // 0.1f is a little above 0.1
                                         {0.35, 0.1f, 3},
                                         {5.0, 0.0f, 0},
                                         {5.0, -1.0f, 0},
                                         {-1.0, 0.1f, 0},
                                         {nan, 0.1f, 0},
                                         {1e300, 1e-30f, std::numeric_limits<std::uint64_t>::max()}}) {
    EXPECT_EQ(animation_elapsed_steps(c.elapsed, c.step), c.steps) << c.elapsed << " / " << c.step;
  }
}

TEST(Animations, TurningAnItemTwiceChangesNothing) {
  FigureFall fall{{0, 1}, debris_of_every_kind(), {}, 0, 0, 0};
  // Each of the six mounts runs two steps in one direction, covering the directions other than 1
  // and 5.
  for (std::uint64_t d : {2, 3, 4, 6, 7, 8}) fall.mounts.push_back(MountRun{0, 1, {{1, 1, d}, {2, 1, d}}});
  const std::vector<AnimationItem> items = {
      animation::Move{{{1, 1}, {2, 1}}, 0, 1},
      animation::Volley{debris_of_every_kind()[12], 0, 1, {}, 3},
      animation::Rout{debris_of_every_kind(), 0},
      fall,
      animation::Shock{{}, {fall, fall}, {}},
  };
  for (const AnimationItem& item : items) {
    AnimationItem turned = item;
    animation_item_flip(turned);
    // A move is only checked for coming back unchanged; for the other kinds the first turn must
    // change something.
    if (!std::holds_alternative<animation::Move>(item)) {
      EXPECT_NE(turned, item);
    }
    animation_item_flip(turned);
    EXPECT_EQ(turned, item);
  }
  // A single turn adds 4 to a rout-debris kind within 11..18 and wraps round: 11 becomes 15, and
  // 16 becomes 20, which wraps to 12. The offsets (5, -3) are negated to (-5, 3).
  AnimationItem once = animation::Rout{{DebrisItem{0, 0, 0, 11, 0, 5, -3}, DebrisItem{0, 0, 0, 16, 0, 0, 0}}, 0};
  animation_item_flip(once);
  const auto& debris = std::get<animation::Rout>(once).debris;
  EXPECT_EQ(debris[0], (DebrisItem{0, 0, 0, 15, 0, -5, 3}));
  EXPECT_EQ(debris[1].kind, 12u);
  // Mount path directions turn by four as well: 2, 3 and 4 become 6, 7 and 8.
  AnimationItem mount = FigureFall{{}, {}, {MountRun{0, 0, {{0, 0, 2}, {0, 0, 3}, {0, 0, 4}}}}, 0, 0, 0};
  animation_item_flip(mount);
  const auto& path = std::get<FigureFall>(mount).mounts[0].path;
  EXPECT_EQ(path[0].direction, 6u);
  EXPECT_EQ(path[1].direction, 7u);
  EXPECT_EQ(path[2].direction, 8u);
}

// The fall starts from mask 0b1 and drops figures 3, 5, 6 and 7. With four figures over 7200 steps
// each gets 1800 steps, and the falls land at the middle of each span: 900, 2700, 4500 and 6300.
TEST(Animations, AShockShowsItsFallsFigureByFigure) {
  PlayState play = two_units();
  const FigureFall fall{{3, 5, 6, 7}, {{4, 6, 11, 0, 1, 0, 0}, {4, 6, 11, 0, 2, 0, 0}, {4, 6, 11, 0, 3, 0, 0},
                                      {4, 6, 11, 0, 4, 0, 0}},
                        {}, 0, 0b1, 0};
  const AnimationItem shock = animation::Shock{{ShockParticipant{0, 2, 0b100}, ShockParticipant{1, 6, 0b10}}, {fall}, {}};
  struct Case {
    std::uint64_t steps;
    std::uint32_t mask;
    std::size_t debris;
  };
  // At each of those steps one more figure bit joins the mask and one more debris item is
  // returned. Just before a fall step (899, 6299) nothing changes yet, and past the last fall the
  // frame stays as it is.
  for (const Case& c : std::vector<Case>{{0, 0b1, 0},
                                         {899, 0b1, 0},
                                         {900, 0b1001, 1},
                                         {2700, 0b101001, 2},
                                         {4500, 0b1101001, 3},
                                         {6299, 0b1101001, 3},
                                         {6300, 0b11101001, 4},
                                         {99999, 0b11101001, 4}}) {
    std::vector<UnitSpriteState> list = unit_draw_records(play);
    const std::vector<DebrisItem> debris = play_animation_frame(list, play, shock, c.steps);
    EXPECT_EQ(list[0].has_mask, 1u);
    EXPECT_EQ(list[0].figure_mask, c.mask) << c.steps;
    EXPECT_EQ(debris.size(), c.debris) << c.steps;
    EXPECT_EQ(list[0].action, kUnitActionMelee);
    // Participant 1's facing and direction bits are copied into its sprite unchanged.
    EXPECT_EQ(list[1].melee_facing, 6);
    EXPECT_EQ(list[1].melee_directions, 0b10);
  }
}

TEST(Animations, AVolleyFiresFirstAndItsMissilesFlyTheSameWayEveryFrame) {
  PlayState play = two_units();
  const Battlefield level = level_of(play);
  auto frame = [&](std::uint64_t steps, std::vector<UnitSpriteState>& list) {
    list = unit_draw_records(play);
    // Unit 0 fires at unit 1 with art kind 3, which reappears as every missile's key while it
    // flies.
    return play_volley_missiles(play, level, list, 0, 1, 3, steps);
  };
  std::vector<UnitSpriteState> list;
  // Before step 6 no missiles fly, but the shooter already shows its firing action at the elapsed
  // step.
  EXPECT_TRUE(frame(5, list).empty());
  EXPECT_EQ(list[0].action, kUnitActionMissile);
  EXPECT_EQ(list[0].action_step, 5u);
  const std::vector<MissileFlight> first = frame(6, list);
  ASSERT_FALSE(first.empty());
  // The scatter seed is the volley's own, so the same step gives identical flights on every frame.
  EXPECT_EQ(frame(6, list), first);
  for (const MissileFlight& m : first) {
    EXPECT_EQ(m.key, 3);
    EXPECT_FLOAT_EQ(m.progress, 0.0f);
  }
  EXPECT_EQ(list[0].action_step, 6u);
  // Four hexes apart every missile lands by step 6 + 14 at the latest.
  EXPECT_TRUE(frame(40, list).empty());
  // At step 40 the shooter's action step reads 12, not 40.
  EXPECT_EQ(list[0].action_step, 12u);
  // A unit that is not drawn fires nothing.
  play.game.battle.units[1].status = UnitStatus::Eliminated;
  EXPECT_TRUE(frame(8, list).empty());
}

TEST(Animations, MovesDrawTheMoverWhereItsFirstQueuedMoveStarts) {
  PlayState play = two_units();
  const Battlefield level = level_of(play);
  const std::deque<AnimationItem> queued = {animation::Move{{{4, 3}, {4, 4}}, 0, 0},
                                            animation::Move{{{4, 4}, {4, 5}, {4, 6}}, 0, 0}};
  // Unit 0 stands at (4, 6) but is drawn at (4, 3), where its first queued move starts. It is not
  // marked moving, and no extra walker sprite is added.
  std::vector<UnitSpriteState> list = play_unit_draw_list(play, level, std::nullopt, queued);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].col, 4u);
  EXPECT_EQ(list[0].row, 3u);
  EXPECT_EQ(list[0].moving, 0);

  // A running rout move: halfway along its second step, with the routed look
  // and facing along its path.
  const animation::Move rout{{{4, 6}, {4, 5}, {4, 4}}, 0, 1};
  // At 1.5 steps, step index 1 covers the hop from (4, 5) to (4, 4), and the fraction 0.5 is its
  // progress.
  const auto state = move_state_at(rout, 1.5, 0.35);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->from, (Hex{4, 5}));
  EXPECT_EQ(state->to, (Hex{4, 4}));
  EXPECT_FLOAT_EQ(state->progress, 0.5f);
  EXPECT_EQ(state->walk_counter, 3u);
  // The walker is drawn at its from row with the moving flag set. The move's rout value 1 selects
  // the alternate art.
  list = play_unit_draw_list(play, level, state, {});
  EXPECT_EQ(list[0].moving, 1);
  EXPECT_EQ(list[0].row, 5u);
  EXPECT_EQ(list[0].alternate_art, 1);
  EXPECT_EQ(list[0].facing, 2);
  EXPECT_NE(list[0].move_dx, 0);  // a row step runs across the picture
  // Past its end a move stays on its last step, fully done.
  EXPECT_FLOAT_EQ(move_state_at(rout, 7.0, 1.0)->progress, 1.0f);
  // A one-point path has no hop to show, so no state is returned.
  EXPECT_FALSE(move_state_at(animation::Move{{{1, 1}}, 0, 0}, 0, 0).has_value());
}

TEST(Animations, ApplyingItemsLeavesTheirEndState) {
  PlayState play = two_units();
  play.still_drawn.insert(1);
  const DebrisItem arrow{4, 2, 11, 30, 1, -30, -20};
  // A plain move leaves no debris behind.
  play_apply_animation(play, animation::Move{{{4, 6}, {4, 5}}, 0, 0});
  EXPECT_TRUE(play.displays.empty());
  play_apply_animation(play, animation::Volley{arrow, 0, 1, {}, 0});
  // The fall on unit 1 ORs figures 0 and 1 into its mask 0b1000 and adds its arrow after the
  // volley's. Its last field set to 1 takes unit 1 out of still_drawn.
  play_apply_animation(play, animation::Shock{{}, {FigureFall{{0, 1}, {arrow}, {}, 1, 0b1000, 1}}, {}});
  EXPECT_EQ(play.displays, (std::vector<DebrisItem>{arrow, arrow}));
  EXPECT_EQ(play.shown_masks.at(1), 0b1011u);
  EXPECT_FALSE(play.still_drawn.contains(1));
}

TEST(Animations, ShadingDarkensTheHexesThroughTheFourthRemapTable) {
  PlayState play = two_units();
  const Battlefield level = level_of(play);
  Canvas canvas{std::vector<std::uint8_t>(1500 * 1500, 10), 1500, 1500};
  Palette palette;
  palette.remaps.resize(3);
  battlefield_shade_hexes(canvas, level, {{4, 4}}, palette);
  EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), 10), 1500 * 1500);  // too few tables
  palette.remaps.resize(4);
  // All tables are zeroed and only 10 to 20 and 20 to 30 are set. The hex listed twice is shaded
  // twice, so its centre ends at 30, not 20.
  for (auto& t : palette.remaps) t.fill(0);
  palette.remaps[3][10] = 20;
  palette.remaps[3][20] = 30;
  battlefield_shade_hexes(canvas, level, {{4, 4}, {4, 4}}, palette);
  const auto centre = hex_to_pixel(level.map, level.view, 4, 4);
  ASSERT_TRUE(centre.has_value());
  EXPECT_EQ(canvas.pixels[static_cast<std::size_t>(centre->y) * 1500 + static_cast<std::size_t>(centre->x)], 30);
  // Pixel 0 lies outside the hex and keeps its colour.
  EXPECT_EQ(canvas.pixels[0], 10);
}

// Each row of a hex is shaded as one span: the same pixels as testing the
// hex's shape pixel by pixel, at every zoom, for hexes cut by the canvas's
// edges and hexes that overlap (shaded twice).
TEST(Animations, ShadedSpansEqualTheShapeTestedPixelByPixel) {
  PlayState play = two_units();
  Palette palette;
  palette.remaps.resize(4);
  // Each table entry maps i to i + 1, so every shading pass raises a pixel by one and overlaps
  // show up as larger values.
  for (int i = 0; i < 256; ++i) palette.remaps[3][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
  for (std::uint8_t zoom = 0; zoom < 3; ++zoom) {
    Battlefield level = level_of(play);
    level.view.zoom = zoom;
    std::vector<Hex> hexes;
    // Hexes include negative columns and rows and hexes past the canvas. Row -1 steps by two, so
    // {3, 3} is already in the list and the push below shades it twice.
    for (std::int32_t col = -1; col < 9; ++col) {
      for (std::int32_t row = -1; row < 9; row += 2) hexes.push_back({col, row});
    }
    hexes.push_back({3, 3});
    // a is the hex's half height and w its half width plus one, both halved at each zoom: 32 and
    // 65 at full size.
    const std::int64_t a = std::int64_t{32} >> zoom, w = (std::int64_t{64} >> zoom) + 1;
    // The small canvases cut hexes at their edges; the largest holds the whole field.
    for (const auto& [cw, ch] : {std::pair{std::uint64_t{90}, std::uint64_t{70}}, {400, 300}, {1500, 1500}}) {
      Canvas got{std::vector<std::uint8_t>(cw * ch, 10), cw, ch};
      Canvas want = got;
      battlefield_shade_hexes(got, level, hexes, palette);
      for (const Hex& hex : hexes) {
        // The reference shades nothing for negative hexes, so the function must skip them too.
        if (hex.col < 0 || hex.row < 0) continue;
        const auto c = hex_to_pixel(level.map, level.view, static_cast<std::uint64_t>(hex.col),
                                    static_cast<std::uint64_t>(hex.row));
        if (!c) continue;
        for (std::int64_t dy = -a; dy <= a; ++dy) {
          for (std::int64_t dx = -w; dx <= w; ++dx) {
            const std::int64_t x = c->x + dx, y = c->y + dy;
            if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(cw) || y >= static_cast<std::int64_t>(ch)) continue;
            // A pixel belongs to the hex when |dy| * w <= a * w - (|dx| * a >> 1). At dx = 0 the
            // whole height a passes, and toward dx = w the allowed height narrows to about a / 2.
            if (std::abs(dy) * w > a * w - ((std::abs(dx) * a) >> 1)) continue;
            std::uint8_t& p = want.pixels[static_cast<std::size_t>(y) * cw + static_cast<std::size_t>(x)];
            p = palette.remaps[3][p];
          }
        }
      }
      ASSERT_EQ(got, want) << int{zoom} << " " << cw << " x " << ch;
      // Only the largest canvas is required to change, since the smaller ones may show no part of
      // any hex.
      if (cw == 1500) {
        EXPECT_NE(got, (Canvas{std::vector<std::uint8_t>(cw * ch, 10), cw, ch}));  // hexes shaded
      }
    }
  }
}

}  // namespace
}  // namespace tolvaran
