/*
 * Tests for decoration scatter, decoration_art and direction_art_set, run on testkit terrain maps
 * and frame libraries. Terrain codes are placed per hex with add_centre_code or add_side_code, and
 * heights with set_height. Several tests pin whole lists drawn from a fixed seed, so any change to
 * the order or arithmetic of the draws in either scatter function shows up here. The art tests tag
 * each frame's pixel with a label, so a lookup can be traced back to the group and cel it came
 * from.
 */
#include "render/decorations.h"

#include <gtest/gtest.h>

#include "testkit/render/terrain_art.h"

namespace tolvaran {
namespace {

using testkit::add_centre_code;
using testkit::add_side_code;
using testkit::ArtColours;
using testkit::set_height;
using testkit::terrain_map;

using K = DecorationKind;

// Counts the entries of one kind; comparing that count with the list size checks that every entry
// has that kind.
std::size_t count_kind(const std::vector<Decoration>& list, DecorationKind kind) {
  return static_cast<std::size_t>(
      std::count_if(list.begin(), list.end(), [&](const Decoration& d) { return d.kind == kind; }));
}

// Stones on rocky land, then a cluster of trees, from seed 1: the list pins
// the order and arithmetic of every draw.
TEST(DecorationScatter, FirstGameFromTheSeed) {
  BattleMap map = terrain_map(3, 3, 1);
  // Hex (0, 0) gets code 2 and hex (1, 2) gets code 1; in the expected list, stones come from the
  // first hex and trees from the second.
  add_centre_code(map, 0, 0, 2);
  add_centre_code(map, 1, 2, 1);
  const std::vector<Decoration> expected = {
      {0, 0, -33, 6, 5, K::Stones}, {0, 0, 53, 13, 4, K::Stones}, {0, 0, 12, 4, 4, K::Stones},
      {0, 0, 1, 30, 1, K::Stones},  {0, 0, 96, 28, 2, K::Stones}, {0, 0, 49, 1, 0, K::Stones},
      {0, 0, 54, 15, 4, K::Stones}, {1, 2, -55, 14, 6, K::Trees}, {1, 2, 1, 11, 2, K::Trees},
      {1, 2, 57, 1, 2, K::Trees},   {1, 2, -44, 30, 3, K::Trees}, {1, 2, 1, 32, 1, K::Trees},
      {1, 2, 59, 33, 2, K::Trees},  {1, 2, 21, 8, 5, K::Trees},   {1, 2, -3, 25, 6, K::Trees},
      {1, 2, -63, 25, 0, K::Trees}, {1, 2, 0, 21, 0, K::Trees},
  };
  EXPECT_EQ(decoration_scatter(map, 1), expected);
  // A second seed must give a different list, which shows the seed really feeds the draws.
  EXPECT_NE(decoration_scatter(map, 2), expected);
}

TEST(DecorationScatter, FirstGameCodes) {
  // Woods twice: two clusters, each closed by its fixed tree.
  BattleMap woods = terrain_map(2, 2, 1);
  add_centre_code(woods, 1, 1, 1);
  // The same code added twice to one hex gives two separate clusters, not one larger cluster.
  add_centre_code(woods, 1, 1, 1);
  const auto trees = decoration_scatter(woods, 7);
  std::size_t fixed = 0, cluster = 0;
  for (const Decoration& d : trees) {
    EXPECT_EQ(d.kind, K::Trees);
    EXPECT_EQ(d.column, 1u);
    ++cluster;
    // The tree at dx 0, dy 21, variant 0 closes each cluster. The counter includes that closing
    // tree, hence 8 to 10, and it is reset so the next cluster is counted afresh.
    if (d == Decoration{1, 1, 0, 21, 0, K::Trees}) {
      EXPECT_GE(cluster, 8u);  // 7 to 9 trees before it
      EXPECT_LE(cluster, 10u);
      cluster = 0;
      ++fixed;
    } else {
      // Bounds for cluster trees: dx from -65 to 63, dy at most 36, variant at most 6. The seed-1
      // trees in the first test, dx -63 to 59 and variants 0 to 6, fall inside them.
      EXPECT_GE(d.dx, -65);
      EXPECT_LE(d.dx, 42 + 86 - 65);
      EXPECT_LE(d.dy, 15 + 21);
      EXPECT_LT(d.variant, 7u);
    }
  }
  EXPECT_EQ(fixed, 2u);
  // Exactly two closing trees, and nothing after the last one: the list ends on a fixed tree.
  EXPECT_EQ(cluster, 0u);

  // Rocky water gets no stones; green art gets green stones.
  BattleMap rocky = terrain_map(2, 2, 1);
  add_centre_code(rocky, 0, 0, 2);
  add_centre_code(rocky, 1, 0, 2);
  // Height 0 makes hex (1, 0) water; the column check below shows that only hex (0, 0) gets
  // stones.
  set_height(rocky, 1, 0, 0);
  const auto stones = decoration_scatter(rocky, 1);
  // One rocky hex yields 5 to 8 stones; the seed-1 list in the first test had 7.
  EXPECT_GE(stones.size(), 5u);
  EXPECT_LE(stones.size(), 8u);
  EXPECT_EQ(count_kind(stones, K::Stones), stones.size());
  for (const Decoration& d : stones) EXPECT_EQ(d.column, 0u);
  // With art_variant 2 the same seed gives the same number of entries, all of them GreenStones, so
  // the variant changes only the kind.
  rocky.art_variant = 2;
  EXPECT_EQ(count_kind(decoration_scatter(rocky, 1), K::GreenStones), stones.size());
}

TEST(DecorationScatterVorland, TreesAndStonesFromTheSeed) {
  BattleMap map = terrain_map(3, 3, 1);
  add_centre_code(map, 0, 0, 1);
  add_centre_code(map, 0, 1, 2);
  set_height(map, 0, 1, 0);  // stones go on water too
  const std::vector<Decoration> expected = {
      {0, 0, -53, -28, 1, K::Trees},  {0, 0, 12, -24, 2, K::Trees}, {0, 0, -53, 1, 0, K::Trees},
      {0, 0, 5, 15, 0, K::Trees},     {0, 0, -53, 1, 2, K::Trees},  {0, 0, 0, 0, 0, K::Trees},
      {0, 1, -49, -22, 0, K::Stones},
  };
  // Not turned, not the third game, tree_count 5. The six trees come from hex (0, 0) and the
  // single stone from the water hex (0, 1).
  EXPECT_EQ(decoration_scatter_vorland(map, {}, false, 5, false, 1), expected);

  // Snow trees with snow; without tree art every variant is 0.
  VorlandBattleSettings snow;
  snow.snow = true;
  // With tree_count 0 every tree variant is 0. The loop stops before the last entry because that
  // entry is the stone.
  const auto snowy = decoration_scatter_vorland(map, snow, false, 0, false, 1);
  ASSERT_EQ(snowy.size(), expected.size());
  for (std::size_t i = 0; i + 1 < snowy.size(); ++i) {
    EXPECT_EQ(snowy[i].kind, K::SnowTrees);
    EXPECT_EQ(snowy[i].variant, 0u);
  }
}

// Walls of the third game along the three sides a view shows in front of a
// hex: 3, 4, 5 (south, south-west, north-west) in the normal view and 0, 1,
// 2 in the turned one.
TEST(DecorationScatterVorland, Walls) {
  // Each case adds one side code to the listed sides of hex (1, 1) and gives the walls expected in
  // the third game.
  struct Case {
    std::vector<int> sides;
    std::uint16_t code;
    bool turned;
    std::vector<Decoration> walls;
  } cases[] = {
      {{3}, 9, false, {{1, 1, -65, 4, 0, K::Walls}}},
      {{4}, 11, false, {{1, 1, -33, -20, 2, K::Walls}}},
      {{4, 5}, 9, false, {{1, 1, -33, -20, 1, K::Walls}, {1, 1, 32, -20, 1, K::Walls}}},
      {{3, 5}, 9, false, {{1, 1, -65, 4, 0, K::Walls}, {1, 1, 32, -20, 2, K::Walls}}},
      {{0, 2}, 11, true, {{1, 1, -65, 4, 0, K::Walls}, {1, 1, 32, -20, 2, K::Walls}}},
      {{3}, 10, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.sides.size() << " sides from " << c.sides[0] << " code " << c.code);
    BattleMap map = terrain_map(3, 3, 1);
    for (const int side : c.sides) add_side_code(map, 1, 1, side, c.code);
    // Codes 9 and 11 give walls and code 10 gives none. Sides 0 and 2 in the turned view with code
    // 11 give the same list as sides 3 and 5 in the normal view with code 9.
    EXPECT_EQ(decoration_scatter_vorland(map, {}, c.turned, 3, true, 1), c.walls);
    // Outside the third game no walls are drawn, and these maps carry nothing else, so the list is
    // empty.
    EXPECT_TRUE(decoration_scatter_vorland(map, {}, c.turned, 3, false, 1).empty());
  }
}

TEST(DecorationScatterVorland, TowersOnTheMapOnly) {
  const BattleMap map = terrain_map(40, 40, 1);
  VorlandBattleSettings settings;
  // Each value reads as a column and row: 102 is column 1, row 2, and 3939 is column 39, row 39.
  // 9999 and 4040 fall outside the 40 by 40 map and are dropped.
  settings.towers = {102, 9999, 4040, 3939};
  EXPECT_EQ(decoration_scatter_vorland(map, settings, false, 3, true, 1),
            (std::vector<Decoration>{{1, 2, 0, 0, 0, K::Tower}, {39, 39, 0, 0, 0, K::Tower}}));
  // The turned view keeps the same hexes but uses TowerReverse.
  EXPECT_EQ(decoration_scatter_vorland(map, settings, true, 3, true, 1),
            (std::vector<Decoration>{{1, 2, 0, 0, 0, K::TowerReverse}, {39, 39, 0, 0, 0, K::TowerReverse}}));
}

TEST(DecorationScatterVorland, BaeculaArt) {
  VorlandBattleSettings settings;
  settings.baecula = true;
  // The settings list no towers, yet the Baecula flag alone produces six towers (entries 0 to 5)
  // followed by seven pieces (entries 6 to 12).
  const BattleMap map = terrain_map(10, 20, 1);
  const auto normal = decoration_scatter_vorland(map, settings, false, 3, false, 1);
  ASSERT_EQ(normal.size(), 13u);
  EXPECT_EQ(normal[0], (Decoration{3, 8, 0, 0, 0, K::Tower}));
  EXPECT_EQ(normal[5], (Decoration{7, 18, 0, 0, 0, K::Tower}));
  EXPECT_EQ(normal[6], (Decoration{0, 19, 6, 23, 0, K::Baecula}));
  EXPECT_EQ(normal[10], (Decoration{7, 9, 124, -172, 4, K::Baecula}));
  EXPECT_EQ(normal[12], (Decoration{0, 8, -3, 23, 6, K::Baecula}));
  // In the turned view, towers become TowerReverse and the pieces become BaeculaReverse, with
  // their own hexes and offsets.
  const auto turned = decoration_scatter_vorland(map, settings, true, 3, false, 1);
  ASSERT_EQ(turned.size(), 13u);
  EXPECT_EQ(turned[0].kind, K::TowerReverse);
  EXPECT_EQ(turned[8], (Decoration{7, 11, -65, -12, 2, K::BaeculaReverse}));
  EXPECT_EQ(turned[9], (Decoration{7, 17, -63, -9, 3, K::BaeculaReverse}));

  // Pieces off a small map are skipped; the rest keep their variants.
  const BattleMap small = terrain_map(5, 10, 1);
  // On the 5 by 10 map only the tower at (3, 8) and two pieces remain. The piece at (0, 8) keeps
  // variant 6, as in normal[12].
  EXPECT_EQ(decoration_scatter_vorland(small, settings, false, 3, false, 1),
            (std::vector<Decoration>{
                {3, 8, 0, 0, 0, K::Tower}, {3, 8, 66, -32, 5, K::Baecula}, {0, 8, -3, 23, 6, K::Baecula}}));
}

TEST(DecorationArt, ByKindGroup) {
  ArtColours colours;
  // "stones" is lowercase on purpose, so kind 1 ("Stones") finds no group. Trees has two frames
  // and Walls three.
  EifLibrary library = testkit::frame_library({{"Trees", colours.frames(2, 3, 4, 1, 3, "tree")},
                                               {"Walls", colours.frames(3, 2, 2, 0, 0, "wall")},
                                               {"stones", colours.frames(1, 2, 2, 0, 0, "stone")}});
  const auto trees = decoration_art(library, 0);
  ASSERT_TRUE(trees);
  EXPECT_EQ(trees->kind, K::Trees);
  ASSERT_EQ(trees->frames.size(), 2u);
  EXPECT_EQ(trees->frames[1].anchor_y, 3);
  // The label names the source group and cel index, which shows the frames keep the order of the
  // cels.
  EXPECT_EQ(colours.label(trees->frames[1].image.pixels[0]), "tree[1]");
  EXPECT_EQ(decoration_art(library, 8)->frames.size(), 3u);
  EXPECT_FALSE(decoration_art(library, 1));  // names match exactly
  EXPECT_FALSE(decoration_art(library, 9));
  // groups[1] is Walls. One undecodable cel fails the whole kind rather than being left out.
  library.groups[1].cels.push_back(testkit::undecodable_cel());
  EXPECT_FALSE(decoration_art(library, 8));
}

TEST(DirectionArtSet, EightDirectionsOrStone) {
  ArtColours colours;
  // The names are in direction order, so set index i must hold the frames labelled names[i].
  const char* names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  std::vector<std::pair<std::string, std::vector<SpriteFrame>>> groups;
  for (const char* name : names) groups.push_back({name, colours.frames(2, 2, 2, 0, 0, name)});
  // "Stone" comes last with a single frame; the pop_back below depends on that position.
  groups.push_back({"Stone", colours.frames(1, 2, 2, 0, 0, "Stone")});
  const EifLibrary full = testkit::frame_library(groups);
  const auto set = direction_art_set(full);
  ASSERT_TRUE(set);
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_EQ((*set)[i].size(), 2u);
    EXPECT_EQ(colours.label((*set)[i][1].image.pixels[0]), std::string(names[i]) + "[1]");
  }

  // One direction missing or broken: the stone serves all eight.
  for (const bool broken : {false, true}) {
    EifLibrary partial = full;
    if (broken) {
      // groups[5] is "SW". It is either given a cel that fails to decode or removed entirely.
      partial.groups[5].cels.push_back(testkit::undecodable_cel());
    } else {
      partial.groups.erase(partial.groups.begin() + 5);
    }
    const auto stone = direction_art_set(partial);
    ASSERT_TRUE(stone);
    for (const auto& frames : *stone) {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(colours.label(frames[0].image.pixels[0]), "Stone[0]");
    }
    partial.groups.pop_back();  // the stone
    EXPECT_FALSE(direction_art_set(partial));
  }
}

}  // namespace
}  // namespace tolvaran
