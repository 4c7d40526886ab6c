/*
 * Checks the figure helpers against fixed expected values: art classes of unit-type codes, figure
 * counts after cohesion hits, facing-to-direction mapping, on-screen neighbours, figure places and
 * image points, the per-unit figure order and hidden masks, slot picking and weapon-drop offsets.
 * Each test builds a view with view_of and a unit state with unit, then compares whole results
 * through the structs' defaulted equality, so any change to one offset, layer or order entry fails
 * its case. The place tests also cross-check unit_figure_offsets against hidden_figure_mask, so
 * both must hide the same figures.
 */
#include "render/unit_figures.h"

#include <algorithm>
#include <bit>

#include <gtest/gtest.h>

#include "formats/unit_types.h"

namespace tolvaran {
namespace {

// The third field is always passed as 0; the fourth carries the turned flag as 0 or 1.
BattlefieldView view_of(std::uint64_t w, std::uint64_t h, bool turned = false) {
  return BattlefieldView{w, h, 0, static_cast<std::uint8_t>(turned)};
}

// Only type, facing and hex are set; hits, limit, index, mask and movement keep the
// UnitSpriteState defaults, so the unit stands still unless a test changes them. The default hex
// (5, 5) lies well inside the 12 by 12 views used below.
UnitSpriteState unit(std::uint64_t type, std::uint8_t facing, std::uint64_t col = 5, std::uint64_t row = 5) {
  UnitSpriteState s;
  s.unit_type = type;
  s.facing = facing;
  s.col = col;
  s.row = row;
  return s;
}

// Spot codes pin single catalogue entries; ~0ull covers a code far beyond the catalogue.
TEST(UnitFigures, ArtClassOfUnitTypes) {
  struct Case {
    std::uint64_t code;
    std::uint8_t want;
  } cases[] = {
      {0, kFigureLeader},    {1, kFigureLeader},     {2, kFigureFoot},       {4, kFigureLeader},
      {8, kFigureMounted},   {17, kFigurePhalanx},   {18, kFigurePhalanx},   {22, kFigureChariot},
      {24, kFigureElephant}, {31, kFigureFoot},      {38, kFigureOxybeles},  {43, kFigurePhalanx},
      {44, kFigureMounted},  {158, kFigureLeader},   {~0ull, kFigureLeader},
  };
  for (const auto& c : cases) EXPECT_EQ(unit_art_class(c.code), c.want) << c.code;
  // Every game's two-hex and chariot types are drawn as such.
  for (std::uint64_t code = 0; code < kUnitTypeCount; ++code) {
    // Every catalogue code is checked against the catalogue's own phalanx, chariot and leader
    // predicates, so a catalogue type of those kinds without the matching art class fails here.
    const auto id = static_cast<UnitTypeId>(code);
    if (unit_type_is_phalanx(id)) {
      EXPECT_EQ(unit_art_class(code), kFigurePhalanx) << code;
    }
    if (unit_type_is_chariot(id)) {
      EXPECT_EQ(unit_art_class(code), kFigureChariot) << code;
    }
    if (unit_type_class(id) == UnitClass::Leader) {
      EXPECT_EQ(unit_art_class(code), kFigureLeader) << code;
    }
  }
  EXPECT_EQ(figure_class_name(kFigureOxybeles), "Oxybeles");
  // 200 lies above 6, so it takes the Leader name like any class past the last.
  EXPECT_EQ(figure_class_name(200), "Leader");
}

// The cases fit removing (full − fewest) × share / 100 figures, rounded down, with share = hits ×
// 100 / limit: a phalanx at 7 of 10 has share 70, loses 10 × 70 / 100 = 7 and keeps 13; a leader
// at 4 of 5 loses 1 × 80 / 100 = 0 and keeps 1. Elephants and chariots never lose figures since
// full equals fewest, and 65535 of 65535 covers the largest 16-bit inputs.
TEST(UnitFigures, FiguresAfterHits) {
  struct Case {
    std::uint8_t cls;
    std::uint16_t hits, limit;
    std::uint64_t want;
  } cases[] = {
      {kFigureFoot, 99, 0, 8},      // limit 0 keeps every figure
      {kFigureFoot, 20, 5, 3},      // the share is capped at 100
      {kFigureFoot, 5, 5, 3},       {kFigurePhalanx, 7, 10, 13}, {kFigurePhalanx, 0, 10, 20},
      {kFigureMounted, 3, 6, 4},    {kFigureElephant, 9, 3, 3}, {kFigureChariot, 1, 3, 3},
      {kFigureLeader, 5, 5, 0},     {kFigureLeader, 4, 5, 1},   {kFigureOxybeles, 65535, 1, 0},
      {kFigurePhalanx, 65535, 65535, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(figures_after_hits(c.cls, c.hits, c.limit), c.want) << int(c.cls) << " " << c.hits << "/" << c.limit;
}

// In the normal view each facing code maps two directions on, wrapping past 8 (7 gives 1, 8 gives
// 2); the turned view gives the opposite direction, four steps round.
TEST(UnitFigures, SpriteDirectionAndFacingDelta) {
  const std::uint8_t facings[] = {2, 3, 4, 6, 7, 8};
  const std::uint8_t normal[] = {4, 5, 6, 8, 1, 2};
  const std::uint8_t turned[] = {8, 1, 2, 4, 5, 6};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(sprite_direction(facings[i], false), normal[i]) << int(facings[i]);
    EXPECT_EQ(sprite_direction(facings[i], true), turned[i]) << int(facings[i]);
  }
  EXPECT_EQ(sprite_direction(255, false), 1);  // 8-bit arithmetic wraps
  EXPECT_EQ(sprite_direction(251, true), 1);

  struct Case {
    std::uint8_t a, b, want;
  } deltas[] = {{3, 3, 1}, {8, 2, 3}, {2, 8, 7}, {7, 2, 4}, {0, 7, 8}};
  for (const auto& c : deltas) EXPECT_EQ(facing_delta(c.a, c.b), c.want) << int(c.a) << "->" << int(c.b);
}

TEST(UnitFigures, NeighbourOnScreen) {
  // A 5 by 4 view, so column 5 is already off the map; in it codes 3 and 7 run along the map
  // column toward row 0 and toward higher rows.
  const BattlefieldView normal = view_of(5, 4);
  struct Case {
    BattlefieldView view;
    std::uint64_t col, row, code;
    std::optional<MapHex> want;
  } cases[] = {
      {normal, 2, 1, 3, MapHex{2, 0}},  // right is toward row 0
      {normal, 2, 1, 7, MapHex{2, 2}},
      {normal, 2, 1, 4, MapHex{3, 0}},  // even column: down-right stays on the row
      {normal, 1, 1, 4, MapHex{2, 1}},
      {normal, 2, 0, 3, std::nullopt},  // off the view
      {normal, 2, 1, 5, std::nullopt},  // not a screen direction
      {normal, 2, 1, 259, std::nullopt},
      {normal, 5, 1, 7, std::nullopt},  // the hex itself off the map
      {view_of(4, 4, true), 2, 1, 3, MapHex{2, 2}},  // turned: right is toward higher rows
      {view_of(4, 4, true), 1, 1, 7, MapHex{1, 0}},
      // Turned view: a neighbour at q' = 0 in an odd map column maps to row 0.
      {view_of(4, 4, true), 1, 0, 7, MapHex{1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_neighbour_on_screen(c.view, c.col, c.row, c.code), c.want)
        << c.col << "," << c.row << " code " << c.code << " turned " << int(c.view.turned);
  }
}

TEST(UnitFigures, PlacesByTypeFacingAndHits) {
  struct Case {
    const char* what;
    std::uint64_t type;
    std::uint8_t facing;
    bool turned;
    std::uint16_t hits, limit;
    std::size_t count;
    FigurePlace first;  // col and row relative to the unit's hex (5, 5)
  } cases[] = {
      {"foot north", 2, 7, false, 0, 0, 8, {5, 5, 0, -32, -5, 4}},
      {"foot turned", 2, 7, true, 0, 0, 8, {5, 5, 0, 33, 16, 5}},
      {"foot at its limit", 2, 2, false, 5, 5, 3, {5, 5, 0, 49, 2, 2}},  // visible 2, 0, 5
      {"phalanx south", 17, 3, false, 0, 0, 20, {5, 5, 0, 39, 17, 11}},
      {"phalanx 7 of 10 hits", 17, 3, false, 7, 10, 13, {5, 5, 0, 39, 17, 11}},
      {"mounted north-east", 8, 8, false, 3, 6, 4, {5, 5, 0, 4, -12, 0}},
      {"elephant south-west", 24, 4, false, 9, 3, 3, {5, 5, 0, -23, -9, 0}},
      {"chariot north-west", 22, 6, false, 0, 0, 3, {5, 5, 0, 20, -12, 0}},
      {"leader", 4, 7, false, 0, 5, 1, {5, 5, 0, 0, 11, 0}},
      {"leader at its limit", 4, 7, false, 5, 5, 0, {}},
      {"oxybeles north", 38, 7, false, 0, 0, 1, {5, 5, 0, 0, 45, 0}},
  };
  for (const auto& c : cases) {
    UnitSpriteState s = unit(c.type, c.facing);
    s.hits = c.hits;
    s.hit_limit = c.limit;
    // A fixed unit index fixes the figure order and so which figures the hits hide; the
    // foot-at-its-limit case depends on it.
    s.unit_index = 5;
    // A 12 by 12 view keeps a phalanx's second hex on the view, so an unhit phalanx keeps all 20
    // figures.
    const auto places = unit_figure_offsets(view_of(12, 12, c.turned), s);
    ASSERT_EQ(places.size(), c.count) << c.what;
    if (c.count == 0) continue;
    EXPECT_EQ(places.front(), c.first) << c.what;
    // Figures come in index order and exactly the hidden ones are missing.
    const std::uint32_t hidden = hidden_figure_mask(s);
    // With no explicit mask, the hidden count is full strength minus the figures left after hits.
    EXPECT_EQ(std::popcount(hidden), static_cast<int>(figure_count(unit_art_class(c.type)) - c.count)) << c.what;
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_FALSE(hidden & (1u << places[i].figure)) << c.what;
      if (i > 0) {
        EXPECT_LT(places[i - 1].figure, places[i].figure) << c.what;
      }
    }
  }
}

TEST(UnitFigures, PhalanxRearFiguresStandOnTheSecondHex) {
  const BattlefieldView view = view_of(12, 12);
  UnitSpriteState s = unit(17, 3);  // direction 5: the second hex lies to the left (code 7)
  auto places = unit_figure_offsets(view, s);
  ASSERT_EQ(places.size(), 20u);
  const auto second = hex_neighbour_on_screen(view, 5, 5, 7);
  ASSERT_TRUE(second);
  for (const FigurePlace& p : places) {
    // Figures 5..9 and 15..19 are exactly those whose group of five has an odd number.
    const bool rear = (p.figure / 5) % 2 == 1;
    EXPECT_EQ(MapHex(p.col, p.row), rear ? *second : MapHex(5, 5)) << p.figure;
  }
  // The last rear figure's offset and layer are pinned as well as its hex.
  EXPECT_EQ(places[19], (FigurePlace{second->col, second->row, 19, -42, -4, 10}));

  // Facing 7 (direction 1) puts the second hex at code 3, past row 0: only
  // figures 0..4 and 10..14 remain, less the hidden ones.
  s = unit(17, 7, 5, 0);
  // The explicit mask applies on top of the view clipping: figures 3 and 12 vanish from the
  // remaining set, while 7 is gone already with the rear hex.
  s.has_mask = 1;
  s.figure_mask = (1u << 3) | (1u << 7) | (1u << 12);
  places = unit_figure_offsets(view, s);
  std::vector<std::uint64_t> figures;
  for (const auto& p : places) figures.push_back(p.figure);
  EXPECT_EQ(figures, (std::vector<std::uint64_t>{0, 1, 2, 4, 10, 11, 13, 14}));
}

TEST(UnitFigures, OrderAndHiddenFigures) {
  struct Case {
    std::uint64_t type, index;
    std::vector<std::uint64_t> want;
  } cases[] = {
      {24, 0, {1, 0, 2}},
      {2, 5, {2, 0, 5, 4, 1, 3, 7, 6}},
      {17, 123456789, {1, 0, 2, 4, 3, 8, 7, 5, 6, 13, 11, 10, 15, 9, 12, 14, 17, 16, 18, 19}},
      {4, 77, {0}},
  };
  for (const auto& c : cases) {
    UnitSpriteState s = unit(c.type, 2);
    s.unit_index = c.index;
    EXPECT_EQ(figure_order(s), c.want) << c.type << " " << c.index;
  }
  // Different units shuffle differently, the same unit always the same way.
  UnitSpriteState a = unit(17, 2), b = unit(17, 2);
  a.unit_index = 3;
  b.unit_index = 4;
  EXPECT_NE(figure_order(a), figure_order(b));
  EXPECT_EQ(figure_order(a), figure_order(a));

  // The figures at the end of the order go first.
  UnitSpriteState foot = unit(2, 2);
  foot.unit_index = 5;
  foot.hit_limit = 5;
  // For index 5 the order is 2, 0, 5, 4, 1, 3, 7, 6; one hit hides 6, two hide 6 and 7, and five
  // leave only 2, 0 and 5, so figures 1, 3, 4, 6 and 7 are hidden, which is 0b11011010.
  const std::uint32_t want[] = {0, 1u << 6, (1u << 6) | (1u << 7), 0b11011010};
  // The step jumps from 2 to 5, so hits 0, 1, 2 and 5 are checked against want[0..3].
  for (std::uint16_t hits = 0; hits <= 5; hits += (hits == 2 ? 3 : 1)) {
    foot.hits = hits;
    const std::size_t i = hits == 5 ? 3 : hits;
    EXPECT_EQ(hidden_figure_mask(foot), want[i]) << hits;  // 8, 7, 6, 3 figures
  }
}

TEST(UnitFigures, PickSlots) {
  const SlotPreference none = {kNoSlotPreference, 1, 1, 1, 1, 1, 1, 1, 1};
  // west and east each set a single direction flag and leave the mode byte 0, unlike none's mode
  // 2.
  SlotPreference west = {};
  west[7] = 1;
  SlotPreference east = {};
  east[3] = 1;
  struct Case {
    const char* what;
    std::uint64_t type;
    std::uint32_t mask;
    std::uint64_t k;
    SlotPreference pref;
    std::vector<std::uint64_t> want;
  } cases[] = {
      {"no preference", 2, 0, 4, none, {0, 7, 1, 2}},
      {"mode 2 ignores the flags", 2, 0, 4, {kNoSlotPreference}, {0, 7, 1, 2}},
      {"exposed to direction 7 first", 2, 0, 4, west, {0, 4, 3, 1}},
      {"k beyond the free slots", 2, 0b1000, 8, east, {6, 0, 7, 1, 5, 4, 2}},
      {"every slot masked", 17, 0xfffff, 3, none, {}},
      {"a leader", 4, 0, 3, west, {0}},
      {"a masked leader", 4, 1, 3, west, {}},
      {"k 0", 2, 0, 0, none, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pick_figure_slots(c.type, c.mask, c.k, c.pref), c.want) << c.what;
}

TEST(UnitFigures, FormationOffsets) {
  struct Case {
    std::uint64_t type, d;
    FormationOffsets want;
  } cases[] = {
      {17, 0, {{-9, -63}, {-21, -4}}},   // d 0 uses direction 1
      {3, 12, {{-42, -15}, {-28, 0}}},   // d above 8 uses direction 8
      {11, 2, {{51, -11}, {-1, -18}}},   {37, 5, {{-13, -32}, {17, -17}}},
      {8, 4, {{-32, -15}, {5, -8}}},     {14, 6, {{31, -19}, {0, 3}}},
      {2, 3, {{0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(formation_offsets(c.type, c.d), c.want) << c.type << " d " << c.d;
}

TEST(UnitFigures, PositionsOnTheImage) {
  // A 10 by 10 map with a matching view, so column 10 is just off both.
  const BattleMap map = map_new("Field", 10, 10);
  const BattlefieldView view = view_of(10, 10);
  UnitSpriteState s = unit(2, 3, 4, 4);
  s.moving = 1;
  s.move_dx = 3;
  s.move_dy = -2;
  const auto places = unit_figure_offsets(view, s);
  const auto points = unit_figure_positions(map, view, s);
  ASSERT_EQ(points.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    // The expected point is the place projected from the unit's hex with hex_to_screen, then the
    // movement offset added in image pixels.
    const auto p = hex_to_screen(map, view, 4, 4, places[i].offset_x, places[i].offset_y);
    ASSERT_TRUE(p);
    EXPECT_EQ(points[i], (FigurePosition{p->x + 3, p->y - 2, places[i].layer}));
  }
  s.moving = 0;
  // Standing still drops the movement offset, so x falls back by move_dx.
  EXPECT_EQ(unit_figure_positions(map, view, s)[0].x, points[0].x - 3);

  // Off the map nothing is projected; a point beyond 32 bits is left out.
  s.col = 10;
  EXPECT_TRUE(unit_figure_positions(map, view, s).empty());
  s.col = 4;
  s.moving = 1;
  s.move_dx = std::numeric_limits<std::int32_t>::max();
  // Adding the largest int32 to every projected x leaves no point within 32 bits.
  EXPECT_TRUE(unit_figure_positions(map, view, s).empty());
}

}  // namespace
}  // namespace tolvaran
