/*
 * Exercises the editor document through its public functions with GoogleTest. flat_doc builds a
 * level 1 map with both nations chosen. distances and slope_fault give ring counts and check the
 * slope rule. Each test drives painting, units or resizing, then compares levels, messages or
 * whole documents. Refusals are checked by copying the document first and comparing, and hex
 * numbers are expected from base 1000.
 */
#include "editor/editor_document.h"

#include <deque>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "editor/editor_test_units.h"

namespace tolvaran {
namespace {

using editor_test::leader_record;
using editor_test::unit_record;

// Nations 0 and 6 are set because placement refuses a side whose nation is unchosen. Both default
// sizes are 11, an odd width as resizing requires.
EditorDocument flat_doc(std::int32_t w = 11, std::int32_t h = 11) {
  EditorDocument doc = editor_new_document(map_new("Test", static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)),
                                           "TEST.MAP");
  doc.scenario.home.nation = 0;
  doc.scenario.visitor.nation = 6;
  return doc;
}

std::uint8_t level(const EditorDocument& doc, EditorHex h) {
  // The same layout editor_paint_terrain uses: column plus row times width.
  return doc.map.terrain[static_cast<std::size_t>(h.col) + static_cast<std::size_t>(h.row) * doc.map.width];
}

// Steps from `from` to every hex of the map.
std::vector<int> distances(const EditorDocument& doc, EditorHex from) {
  // A breadth-first count over editor_neighbour, with -1 marking hexes not yet reached. A hex gets
  // its parent's count plus one the first time it is met, so each count is the fewest steps from
  // `from`.
  std::vector<int> d(doc.map.terrain.size(), -1);
  std::deque<EditorHex> q{from};
  d[static_cast<std::size_t>(from.col) + static_cast<std::size_t>(from.row) * doc.map.width] = 0;
  while (!q.empty()) {
    const EditorHex h = q.front();
    q.pop_front();
    for (int s = 0; s < 6; ++s) {
      const EditorHex n = editor_neighbour(h, s);
      if (!editor_on_map(doc, n)) continue;
      int& dn = d[static_cast<std::size_t>(n.col) + static_cast<std::size_t>(n.row) * doc.map.width];
      if (dn >= 0) continue;
      dn = d[static_cast<std::size_t>(h.col) + static_cast<std::size_t>(h.row) * doc.map.width] + 1;
      q.push_back(n);
    }
  }
  return d;
}

// Land neighbours differ by at most one level, and land of level 2 or more
// never touches water. An empty text when both hold.
std::string slope_fault(const EditorDocument& doc) {
  // Each hex checks all six neighbours, so every pair is seen from both ends. Water beside water
  // and level 1 beside water pass, and the first fault is reported as its position and the two
  // levels.
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(doc.map.height); ++r) {
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(doc.map.width); ++c) {
      for (int s = 0; s < 6; ++s) {
        const EditorHex n = editor_neighbour({c, r}, s);
        if (!editor_on_map(doc, n)) continue;
        const int a = level(doc, {c, r}), b = level(doc, n);
        if ((a > 0 && b > 0 && std::abs(a - b) > 1) || (b == 0 && a > 1)) {
          return "(" + std::to_string(c) + "," + std::to_string(r) + ") " + std::to_string(a) + " beside " +
                 std::to_string(b);
        }
      }
    }
  }
  return {};
}

// Painting 5 at the centre of a flat map should give 4 on the first ring, 3 on the second, and 1
// from the fourth ring outward.
TEST(EditorPaint, ALevelFallsOneLevelPerRingAndKeepsThePaintedHex) {
  EditorDocument doc = flat_doc();
  ASSERT_EQ(editor_paint_terrain(doc, 5, 5, kBrushLevel, 5), std::nullopt);
  const auto d = distances(doc, {5, 5});
  for (std::int32_t r = 0; r < 11; ++r) {
    for (std::int32_t c = 0; c < 11; ++c) {
      const int ring = d[static_cast<std::size_t>(c + r * 11)];
      EXPECT_EQ(level(doc, {c, r}), std::max(5 - ring, 1)) << c << "," << r;
    }
  }
}

TEST(EditorPaint, WaterRefusalsLeaveTheTerrainAsItWas) {
  struct Case {
    const char* what;
    EditorHex water;
    EditorHex paint;
    std::uint8_t level;
  };
  // In the second case the ripple causes the refusal: painting 3 two hexes away sets the hex
  // between to 2, which then stands beside the water.
  const Case cases[] = {
      {"level 2 beside water", {4, 4}, {4, 5}, 2},
      {"level 3 two hexes from water", {4, 4}, {4, 6}, 3},
      {"level 9 on the water itself beside water", {4, 4}, {4, 4}, 9},
  };
  for (const Case& c : cases) {
    EditorDocument doc = flat_doc();
    ASSERT_EQ(editor_paint_terrain(doc, c.water.col, c.water.row, kBrushWater, 0), std::nullopt);
    // Painting the water hex itself turns it into land, so a second water hex at (4, 3), its north
    // neighbour, gives the paint something to refuse.
    if (c.paint == c.water) {
      ASSERT_EQ(editor_paint_terrain(doc, 4, 3, kBrushWater, 0), std::nullopt);
    }
    const EditorDocument before = doc;
    EXPECT_EQ(editor_paint_terrain(doc, c.paint.col, c.paint.row, kBrushLevel, c.level),
              "too high beside water: paint the shore lower first")
        << c.what;
    EXPECT_EQ(doc, before) << c.what;
  }
  EditorDocument doc = flat_doc();
  // A width of 11 ends at column 10, and a negative row is off the map for water too.
  EXPECT_EQ(editor_paint_terrain(doc, 11, 0, kBrushLevel, 2), "off the map");
  EXPECT_EQ(editor_paint_terrain(doc, 0, -1, kBrushWater, 0), "off the map");
}

// On a map with steps of more than one level, the ripple can come back round
// to the painted hex: the paint then either keeps the level asked for or is
// refused with the terrain as it was.
TEST(EditorPaint, OnASteppedMapAPaintKeepsItsLevelOrIsRefused) {
  // A hill painted on a 3 x 1 map (9 8 7), then the map grown by a row of
  // level 1: each of the hill's hexes now stands on a step.
  EditorDocument resized = flat_doc(3, 1);
  ASSERT_EQ(editor_paint_terrain(resized, 0, 0, kBrushLevel, 9), std::nullopt);
  ASSERT_EQ(editor_resize_map(resized, 3, 2), std::nullopt);
  // A lone spike of 9 among level 1, as a map made elsewhere may hold.
  EditorDocument spike = flat_doc(3, 2);
  // Laid out row by row, so the 9 sits at (1, 0), and all five of its neighbours on the map are at
  // level 1.
  spike.map.terrain = {1, 9, 1, 1, 1, 1};
  struct Case {
    const char* what;
    const EditorDocument& doc;
    EditorHex paint;
    std::uint8_t level;
    bool refused;
  };
  const Case cases[] = {
      // The ripple lifts the new row 8 7 6, meets the hill's 8 from the 6
      // and would lower the 8, then the painted 9 to 8.
      {"the hill's top painted again", resized, {0, 0}, 9, true},
      {"beside the spike, level 9", spike, {2, 1}, 9, true},
      // Paints whose ripple never comes back keep their level.
      {"the hill's foot, level 1", resized, {2, 1}, 1, false},
      {"beside the spike, level 5", spike, {2, 1}, 5, false},
  };
  for (const Case& c : cases) {
    // Each case works on a copy, so both source documents stay the same for later cases, and a
    // refused paint is compared with its source's terrain.
    EditorDocument doc = c.doc;
    const auto msg = editor_paint_terrain(doc, c.paint.col, c.paint.row, kBrushLevel, c.level);
    if (c.refused) {
      EXPECT_EQ(msg, "too steep around here to keep that level: even out the slopes nearby first") << c.what;
      EXPECT_EQ(doc.map.terrain, c.doc.map.terrain) << c.what;
    } else {
      EXPECT_EQ(msg, std::nullopt) << c.what;
      EXPECT_EQ(level(doc, c.paint), c.level) << c.what;
    }
  }
}

// The hill of 4 at (5, 5) puts 3 at (5, 4). Water there lowers every neighbour to 1, the hilltop
// included, and the ripple carries on outward one level per ring.
TEST(EditorPaint, WaterBesideAHillLowersTheShoreStepwise) {
  EditorDocument doc = flat_doc();
  ASSERT_EQ(editor_paint_terrain(doc, 5, 5, kBrushLevel, 4), std::nullopt);
  ASSERT_EQ(editor_paint_terrain(doc, 5, 4, kBrushWater, 0), std::nullopt);
  EXPECT_EQ(level(doc, {5, 4}), 0);
  for (int s = 0; s < 6; ++s) {
    const EditorHex n = editor_neighbour({5, 4}, s);
    EXPECT_EQ(level(doc, n), 1) << s;
  }
  EXPECT_EQ(slope_fault(doc), "");
  EXPECT_GE(level(doc, {5, 7}), 2);  // the far side of the hill stays up
}

TEST(EditorPaint, RandomPaintingKeepsTheSlopeRule) {
  std::mt19937 rng(7);
  for (int map = 0; map < 20; ++map) {
    // Widths are odd, from 1 to 15, and heights run from 1 to 15. The fixed seed makes every run
    // paint the same sequence.
    const std::int32_t w = 1 + 2 * static_cast<std::int32_t>(rng() % 8), h = 1 + static_cast<std::int32_t>(rng() % 15);
    EditorDocument doc = flat_doc(w, h);
    for (int step = 0; step < 60; ++step) {
      const EditorHex at{static_cast<std::int32_t>(rng() % static_cast<unsigned>(w)),
                         static_cast<std::int32_t>(rng() % static_cast<unsigned>(h))};
      const bool water = rng() % 5 == 0;
      // Levels 0 and 10 lie outside 1..9, so the clamp is tested too, and about one paint in five
      // is water.
      const auto lvl = static_cast<std::uint8_t>(rng() % 11);
      const EditorDocument before = doc;
      const auto msg = editor_paint_terrain(doc, at.col, at.row, water ? kBrushWater : kBrushLevel, lvl);
      // A refused paint must leave the whole document equal. An accepted one must keep its clamped
      // level and leave no slope fault.
      if (msg) {
        EXPECT_EQ(doc, before);
        continue;
      }
      EXPECT_EQ(level(doc, at), water ? 0 : std::clamp<int>(lvl, 1, 9)) << map << " step " << step;
      ASSERT_EQ(slope_fault(doc), "") << map << " step " << step;
    }
  }
}

TEST(EditorPaint, CentreFeaturesAndHexSides) {
  EditorDocument doc = flat_doc();
  // Puts a stream on the south-east side of (3, 3) and a wall on its north side.
  editor_toggle_side_feature(doc, 3, 3, 2, kFeatureStream);
  editor_toggle_side_feature(doc, 3, 3, 0, kFeatureWall);
  ASSERT_EQ(editor_paint_terrain(doc, 3, 3, kBrushWoods, 0), std::nullopt);
  EXPECT_EQ(editor_centre_feature_kind(doc, 3, 3), kBrushWoods);
  // Road replaces woods instead of joining it, so the centre then holds only the road code.
  ASSERT_EQ(editor_paint_terrain(doc, 3, 3, kBrushRoad, 0), std::nullopt);
  const auto centre = map_features_at_hex(doc.map, 3, 3);
  EXPECT_EQ(std::vector<std::uint16_t>(centre.begin(), centre.end()), std::vector<std::uint16_t>{kFeatureRoad});
  ASSERT_EQ(editor_paint_terrain(doc, 3, 3, kBrushClear, 0), std::nullopt);
  EXPECT_EQ(editor_centre_feature_kind(doc, 3, 3), kBrushClear);
  EXPECT_TRUE(editor_side_feature_at(doc, 3, 3, 2, kFeatureStream));
  // The south-east side of (3, 3) is the north-west side of (4, 4).
  EXPECT_TRUE(editor_side_feature_at(doc, 4, 4, 5, kFeatureStream));
  // Toggling the shared side from the neighbour's end also removes the stream as seen from (3, 3).
  editor_toggle_side_feature(doc, 4, 4, 5, kFeatureStream);
  EXPECT_FALSE(editor_side_feature_at(doc, 3, 3, 2, kFeatureStream));
  editor_toggle_side_feature(doc, 3, 3, 2, kFeatureStream);
  ASSERT_EQ(editor_paint_terrain(doc, 3, 3, kBrushRocky, 0), std::nullopt);
  // With rocky painted and the stream put back, clearing empties the centre and both marked sides.
  editor_clear_hex(doc, 3, 3);
  EXPECT_EQ(editor_centre_feature_kind(doc, 3, 3), kBrushClear);
  EXPECT_FALSE(editor_side_feature_at(doc, 3, 3, 2, kFeatureStream));
  EXPECT_FALSE(editor_side_feature_at(doc, 3, 3, 0, kFeatureWall));
  // Outside the grid nothing changes and nothing is found.
  const EditorDocument before = doc;
  // Column -5 has no side cell and column 40 is past the 11-wide map, so neither call changes
  // anything.
  editor_toggle_side_feature(doc, -5, 0, 0, kFeatureWall);
  editor_clear_hex(doc, 40, 0);
  EXPECT_EQ(doc, before);
  EXPECT_FALSE(editor_side_feature_at(doc, -5, 0, 0, kFeatureWall));
}

TEST(EditorUnits, LeadersFoundGroupsUnderDistinctNamesAndNumbers) {
  EditorDocument doc = flat_doc();
  // All three names reduce to Quintus_Varo, so each later leader gains one more leading
  // underscore. Group numbers follow placement order: 0, 1, 2.
  ASSERT_EQ(editor_place_unit(doc, leader_record("Quintus Varo"), 1, 1, true, false, 0), 0u);
  ASSERT_EQ(editor_place_unit(doc, leader_record("Quintus.Varo"), 2, 1, true, false, 0), 1u);
  ASSERT_EQ(editor_place_unit(doc, leader_record("Quintus-Varo"), 3, 1, true, false, 0), 2u);
  const auto& groups = doc.scenario.editor->groups;
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].name, "Quintus_Varo");
  EXPECT_EQ(groups[1].name, "_Quintus_Varo");
  EXPECT_EQ(groups[2].name, "__Quintus_Varo");
  EXPECT_EQ(groups[2].number, 2);
  EXPECT_EQ(groups[0].final_order, 3u);
  EXPECT_EQ(doc.scenario.units[1].group, 1);
  EXPECT_EQ(doc.scenario.texts.back().text, "__Quintus_Varo");
  // Removing group 2's leader leaves next_group at 3, so the next leader gets 3, not the freed 2.
  ASSERT_EQ(editor_remove_unit(doc, 2), std::nullopt);
  ASSERT_EQ(editor_place_unit(doc, leader_record("Aulus"), 3, 1, true, false, 0), 2u);
  EXPECT_EQ(doc.scenario.units[2].group, 3);  // numbers are never reused
}

TEST(EditorUnits, PlacementRefusals) {
  // The base holds a home leader at (1, 1), founding group 0, and a follower at (2, 2) in that
  // group.
  EditorDocument base = flat_doc(9, 7);
  ASSERT_TRUE(editor_place_unit(base, leader_record("Home"), 1, 1, true, false, 0));
  ASSERT_TRUE(editor_place_unit(base, unit_record("Spears"), 2, 2, true, true, 0));
  struct Case {
    const char* what;
    std::function<void(EditorDocument&)> change;
    ScenarioUnit record;
    EditorHex at;
    bool home;
    bool has_group;
    std::uint16_t group;
    std::string want;
  };
  const auto none = [](EditorDocument&) {};
  // Base 65000 plus 800 for column 8 gives 65800. A home double faces 6, so its second hex is
  // north-west: (-1, 2) from (0, 3), or the follower's (2, 2) from (3, 2). The visitor's nation 6
  // differs from the home leader's 0.
  const Case cases[] = {
      {"negative column", none, unit_record("U"), {-1, 0}, true, true, 0, "off the map"},
      {"past the height", none, unit_record("U"), {0, 7}, true, true, 0, "off the map"},
      {"hex number past 65535", [](EditorDocument& d) { d.map.hex_number_base = 65000; }, unit_record("U"), {8, 0},
       true, true, 0, "off the map"},
      {"taken", none, unit_record("U"), {1, 1}, true, true, 0, "the hex is taken"},
      {"no nation", [](EditorDocument& d) { d.scenario.visitor.nation = 255; }, unit_record("U"), {5, 5}, false,
       true, 0, "choose the side's nation first (Scenario)"},
      {"double at the edge", none, unit_record("Wide", true), {0, 3}, true, true, 0,
       "a double-sized unit needs its second hex free"},
      {"double into a taken hex", none, unit_record("Wide", true), {3, 2}, true, true, 0,
       "a double-sized unit needs its second hex free"},
      {"same name, nation and kind", none, unit_record("Spears"), {5, 5}, true, true, 0,
       "Spears is already on the field"},
      {"no group chosen", none, unit_record("U"), {5, 5}, true, false, 0, "choose a leader's group first"},
      {"no such group", none, unit_record("U"), {5, 5}, true, true, 9, "no such group"},
      {"visitor into a home group", none, unit_record("U"), {5, 5}, false, true, 0,
       "the unit must be of its group leader's side"},
  };
  for (const Case& c : cases) {
    EditorDocument doc = base;
    c.change(doc);
    const EditorDocument before = doc;
    const auto placed = editor_place_unit(doc, c.record, c.at.col, c.at.row, c.home, c.has_group, c.group);
    ASSERT_FALSE(placed) << c.what;
    EXPECT_EQ(placed.error(), c.want) << c.what;
    EXPECT_EQ(doc, before) << c.what;
  }
  // The same name for the other side is another unit.
  EditorDocument doc = base;
  ASSERT_TRUE(editor_place_unit(doc, leader_record("Home"), 6, 1, false, false, 0));
}

TEST(EditorUnits, ADoubleUnitFacesAwayFromItsEdgeAndTurnsOnlyWithRoom) {
  EditorDocument doc = flat_doc(9, 7);
  // The leader founds group 0, which the double-sized unit then joins.
  ASSERT_TRUE(editor_place_unit(doc, leader_record("Home"), 0, 0, true, false, 0));
  const auto placed = editor_place_unit(doc, unit_record("Wide", true), 4, 3, true, true, 0);
  ASSERT_TRUE(placed);
  const ScenarioUnit& u = doc.scenario.units[*placed];
  EXPECT_EQ(u.facing, 6);  // home edge north
  EXPECT_EQ(u.hex, 1000 + 403);
  EXPECT_EQ(u.game_kind, GameKind::Editor);
  EXPECT_EQ(editor_unit_at(doc, 3, 2), *placed);  // the north-west hex
  EXPECT_FALSE(editor_hex_free(doc, 3, 2));
  // Forward from 6 is 7, which moves the second hex to the north side, at (4, 2).
  ASSERT_EQ(editor_rotate_unit(doc, *placed, true), std::nullopt);
  EXPECT_EQ(doc.scenario.units[*placed].facing, 7);
  EXPECT_EQ(editor_unit_at(doc, 4, 2), *placed);
  // At (4, 1) facing 7, the second hex is (4, 0). Turning back to 6 puts it north-west, at (3, 0).
  ASSERT_EQ(editor_move_unit(doc, *placed, 4, 1), std::nullopt);
  ASSERT_EQ(editor_rotate_unit(doc, *placed, false), std::nullopt);
  EXPECT_EQ(doc.scenario.units[*placed].facing, 6);
  ASSERT_EQ(editor_move_unit(doc, *placed, 4, 1), std::nullopt);  // its own hexes count as free
  // Facing 3 puts the second hex to the south, at (4, 1), so the unit can step into the top row.
  doc.scenario.units[*placed].facing = 3;
  ASSERT_EQ(editor_move_unit(doc, *placed, 4, 0), std::nullopt);
  const EditorDocument before = doc;
  EXPECT_EQ(editor_rotate_unit(doc, *placed, true), std::nullopt);  // 3 -> 4: south-west is free
  // In the top row there is no room to the north.
  doc = before;
  doc.scenario.units[*placed].facing = 6;
  doc.scenario.units[*placed].hex = 1000 + 400;
  EXPECT_EQ(editor_rotate_unit(doc, *placed, true), "the double-sized unit has no room to turn");
  EXPECT_EQ(doc.scenario.units[*placed].facing, 6);
  // 999 is below the base of 1000, so editor_unit_hex finds no hex, and the turn fails before any
  // room check.
  doc.scenario.units[*placed].hex = 999;  // off the map
  EXPECT_EQ(editor_rotate_unit(doc, *placed, true), "off the map");
}

TEST(EditorUnits, TurningOrderWrapsBothWays) {
  EditorDocument doc = flat_doc();
  // A leader is single-hex, so every turn is accepted without a room check and only the facing
  // steps are tested.
  ASSERT_TRUE(editor_place_unit(doc, leader_record("L"), 1, 1, true, false, 0));
  // 8 forward and 2 backward wrap round the ends. 5, 0 and 9 are not turning facings; they count
  // as facing 3, giving 4 forward and 2 backward.
  const struct {
    std::uint8_t from;
    bool forward;
    std::uint8_t want;
  } cases[] = {{8, true, 2}, {2, false, 8}, {4, true, 6}, {6, false, 4}, {5, true, 4}, {0, false, 2}, {9, true, 4}};
  for (const auto& c : cases) {
    doc.scenario.units[0].facing = c.from;
    ASSERT_EQ(editor_rotate_unit(doc, 0, c.forward), std::nullopt);
    EXPECT_EQ(doc.scenario.units[0].facing, c.want) << int{c.from};
  }
}

TEST(EditorUnits, Moving) {
  EditorDocument doc = flat_doc(9, 7);
  ASSERT_TRUE(editor_place_unit(doc, leader_record("L"), 1, 1, true, false, 0));
  ASSERT_TRUE(editor_place_unit(doc, unit_record("U"), 2, 2, true, true, 0));
  // W is a home double at (5, 5) facing 6, so it also covers (4, 5).
  ASSERT_TRUE(editor_place_unit(doc, unit_record("W", true), 5, 5, true, true, 0));
  const EditorDocument before = doc;
  EXPECT_EQ(editor_move_unit(doc, 1, 2, 2), std::nullopt);  // onto its own hex
  EXPECT_EQ(editor_move_unit(doc, 1, 1, 1), "the hex is taken");
  // (9, 0) and (-1, 0) are off the 9-wide map, which editor_move_unit reports as a taken hex.
  EXPECT_EQ(editor_move_unit(doc, 1, 9, 0), "the hex is taken");
  EXPECT_EQ(editor_move_unit(doc, 1, -1, 0), "the hex is taken");
  EXPECT_EQ(editor_move_unit(doc, 1, 4, 5), "the hex is taken");  // the double unit's second hex
  // (0, 3) would put W's second hex off the map at (-1, 2), and (3, 2) would put it on U at (2,
  // 2).
  EXPECT_EQ(editor_move_unit(doc, 2, 0, 3), "a double-sized unit needs its second hex free");
  EXPECT_EQ(editor_move_unit(doc, 2, 3, 2), "a double-sized unit needs its second hex free");
  EXPECT_EQ(doc, before);
  // Base 65000 gives (8, 0) the number 65800, past 65535; only this case yields "off the map" when
  // moving.
  doc.map.hex_number_base = 65000;
  EXPECT_EQ(editor_move_unit(doc, 1, 8, 0), "off the map");
  doc.map.hex_number_base = 1000;
  // (6, 6) is numbered 1000 + 606. Its second hex, (5, 5), is W's old hex and counts as free
  // because W is left out.
  ASSERT_EQ(editor_move_unit(doc, 2, 6, 6), std::nullopt);
  EXPECT_EQ(doc.scenario.units[2].hex, 1606);
}

TEST(EditorUnits, RemovingLeadersAndTheirGroups) {
  EditorDocument doc = flat_doc();
  // The follower blocks the leader's removal. Once it is gone, removing the leader also removes
  // its group and group text.
  ASSERT_TRUE(editor_place_unit(doc, leader_record("L"), 1, 1, true, false, 0));
  ASSERT_TRUE(editor_place_unit(doc, unit_record("U"), 2, 2, true, true, 0));
  EXPECT_EQ(editor_remove_unit(doc, 0), "remove the leader's units first");
  ASSERT_EQ(editor_remove_unit(doc, 1), std::nullopt);
  ASSERT_EQ(editor_remove_unit(doc, 0), std::nullopt);
  EXPECT_TRUE(doc.scenario.units.empty());
  EXPECT_TRUE(doc.scenario.editor->groups.empty());
  EXPECT_TRUE(doc.scenario.texts.empty());

  // Two leaders of one number (a converted scenario): the group stays while
  // the other leader carries it.
  ASSERT_TRUE(editor_place_unit(doc, leader_record("A"), 1, 1, true, false, 0));
  // A copy of leader A on another hex carries the same group number.
  ScenarioUnit twin = doc.scenario.units[0];
  twin.name = "B";
  twin.hex = 1000 + 303;
  doc.scenario.units.push_back(twin);
  // Removing A leaves B carrying the number, so the group and its text stay. Removing B then
  // deletes the group.
  ASSERT_EQ(editor_remove_unit(doc, 0), std::nullopt);
  ASSERT_EQ(doc.scenario.editor->groups.size(), 1u);
  EXPECT_EQ(doc.scenario.texts.size(), 1u);
  ASSERT_EQ(editor_remove_unit(doc, 0), std::nullopt);
  EXPECT_TRUE(doc.scenario.editor->groups.empty());
}

TEST(EditorMap, Resizing) {
  EditorDocument doc = flat_doc(9, 7);
  // A base other than 1000 shows that resizing keeps it.
  doc.map.hex_number_base = 2000;
  // Level 3 with woods at (2, 2), and rocky at (6, 5), which the 5 by 5 map will cut away.
  ASSERT_EQ(editor_paint_terrain(doc, 2, 2, kBrushLevel, 3), std::nullopt);
  ASSERT_EQ(editor_paint_terrain(doc, 2, 2, kBrushWoods, 0), std::nullopt);
  ASSERT_EQ(editor_paint_terrain(doc, 6, 5, kBrushRocky, 0), std::nullopt);
  const std::string size_msg = "the width must be odd, and both sizes at most 89";
  // Width 8 is even, width 91 and height 90 exceed 89, and zero sizes are too small; each gets the
  // same text.
  for (const auto& [w, h] : {std::pair{8, 7}, std::pair{91, 7}, std::pair{9, 90}, std::pair{0, 7}, std::pair{9, 0}}) {
    EXPECT_EQ(editor_resize_map(doc, w, h), size_msg) << w << " x " << h;
  }
  ASSERT_TRUE(editor_place_unit(doc, leader_record("L"), 4, 4, true, false, 0));
  // The leader at (4, 4) lies outside a 3-wide map and outside a 4-high map, so both resizes are
  // refused. A 5 by 5 map keeps (4, 4).
  EXPECT_EQ(editor_resize_map(doc, 3, 7), "the map can't be resized without removing units");
  EXPECT_EQ(editor_resize_map(doc, 9, 4), "the map can't be resized without removing units");
  ASSERT_EQ(editor_resize_map(doc, 5, 5), std::nullopt);
  EXPECT_EQ(doc.map.width, 5u);
  EXPECT_EQ(doc.map.height, 5u);
  EXPECT_EQ(doc.map.hex_number_base, 2000);
  EXPECT_EQ(level(doc, {2, 2}), 3);
  EXPECT_EQ(editor_centre_feature_kind(doc, 2, 2), kBrushWoods);
  // Growing to the largest size keeps the overlap and brings (6, 5) back as new land from map_new,
  // without the rocky feature.
  ASSERT_EQ(editor_resize_map(doc, 89, 89), std::nullopt);
  EXPECT_EQ(level(doc, {2, 2}), 3);
  EXPECT_EQ(level(doc, {6, 5}), 1);  // cut away before, new land now
  EXPECT_EQ(editor_centre_feature_kind(doc, 6, 5), kBrushClear);
}

}  // namespace
}  // namespace tolvaran
