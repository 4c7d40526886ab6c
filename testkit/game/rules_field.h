#pragma once

// A small hand-built battlefield for rules tests that change units and
// terrain between questions: a blank map and units from the test kit, kept
// as a bare battle and map.

#include <cstdint>
#include <initializer_list>

#include "formats/map.h"
#include "game/game.h"
#include "game/hex_grid.h"
#include "testkit/game/battle_builder.h"
#include "testkit/map_builder.h"

namespace tolvaran::test {

// First-game unit types of each rules class used by the tests.
namespace type {
inline constexpr std::size_t kFoot = 1;         // heavy infantry
inline constexpr std::size_t kSkirmisher = 2;   // class 7
inline constexpr std::size_t kLeader = 4;       // class 255
inline constexpr std::size_t kArchers = 10;     // class 7, a bow in the record
inline constexpr std::size_t kMediumFoot = 11;  // class 3
inline constexpr std::size_t kCavalry = 8;      // heavy cavalry
inline constexpr std::size_t kLightHorse = 16;  // light cavalry
inline constexpr std::size_t kPhalanx = 17;     // two hexes
inline constexpr std::size_t kChariot = 22;
inline constexpr std::size_t kElephant = 24;
inline constexpr std::size_t kCataphract = 41;
}  // namespace type

struct Field {
  Battle battle;
  BattleMap map;

  Field(std::uint64_t width, std::uint64_t height) : map(map_new("field", width, height)) {}

  UnitIndex add(std::size_t unit_type, std::int32_t col, std::int32_t row, std::uint8_t facing,
                std::uint8_t army, UnitStatus status = UnitStatus::InPlay) {
    Unit u = testkit::make_unit(unit_type, Hex{col, row}, facing, army);
    u.status = status;
    battle.units.push_back(u);
    return battle.units.size() - 1;
  }

  UnitIndex add_leader(std::int32_t col, std::int32_t row, std::uint8_t army, std::uint16_t range,
                       std::int16_t group) {
    battle.units.push_back(testkit::make_leader(type::kLeader, Hex{col, row}, 3, army, 1));
    const UnitIndex i = battle.units.size() - 1;
    battle.units[i].command_range = range;
    battle.units[i].group = group;
    return i;
  }

  Unit& unit(UnitIndex i) { return battle.units[i]; }

  void level(std::int32_t col, std::int32_t row, std::uint8_t value) {
    map.terrain[static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * map.width] = value;
  }
  void centre(std::int32_t col, std::int32_t row, std::initializer_list<std::uint16_t> codes) {
    testkit::add_features(map, map_hex_cell(map, col, row), codes);
  }
  void side(std::int32_t col, std::int32_t row, int side, std::initializer_list<std::uint16_t> codes) {
    testkit::add_features(map, map_side_cell(map, col, row, side), codes);
  }
};

// A crowded field drawn from a seed: rolling levels with water, every
// feature code the movement rules read, and units of every class that
// matters (two-hex units, elephants, skirmishers with missiles, leaders) of
// two armies in every status, many of them packed close together. The rule
// settings and options vary with the seed too.
inline Field random_field(std::uint32_t seed, std::uint64_t size = 14) {
  std::uint32_t x = seed * 2654435761u + 1u;
  const auto next = [&](std::uint32_t n) {
    x = x * 22695477u + 1u;
    return ((x >> 16) & 0x7fffu) % n;
  };
  Field f(size, size);
  const auto s = static_cast<std::int32_t>(size);
  for (std::int32_t r = 0; r < s; ++r) {
    for (std::int32_t c = 0; c < s; ++c) {
      f.level(c, r, static_cast<std::uint8_t>(next(9) == 0 ? 0 : 1 + (c / 3 + r / 4 + next(2)) % 4));
      static constexpr std::uint16_t kCentre[] = {1, 2, 3, 4, 5, 10, 12, 12};
      if (next(3) == 0) f.centre(c, r, {kCentre[next(8)]});
      static constexpr std::uint16_t kSide[] = {6, 9, 10, 11, 20, 8};
      if (next(5) == 0) {
        const int side = static_cast<int>(next(6));
        const std::uint16_t code = kSide[next(6)];
        if (map_side_cell(f.map, c, r, side)) f.side(c, r, side, {code});
      }
    }
  }
  f.map.feature_costs = static_cast<std::uint8_t>(next(2));
  f.map.road_moves = static_cast<std::uint8_t>(next(2));
  f.map.elevation_mode = static_cast<std::uint8_t>(next(3));
  f.battle.rule_options.manual_movement = next(2) == 0;
  f.battle.raw_game_kind = static_cast<GameKind>(next(4));

  static constexpr std::size_t kTypes[] = {type::kFoot,       type::kSkirmisher, type::kCavalry,
                                           type::kLightHorse, type::kPhalanx,    type::kChariot,
                                           type::kElephant,   type::kCataphract, type::kPhalanx};
  static constexpr UnitStatus kStatus[] = {UnitStatus::InPlay,     UnitStatus::InPlay,
                                           UnitStatus::InPlay,     UnitStatus::Routed,
                                           UnitStatus::Eliminated, UnitStatus::NotArrived};
  const std::uint32_t count = 12 + next(24);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Half of the units in the middle of the map, where they crowd.
    const std::uint32_t spread = next(2) == 0 ? static_cast<std::uint32_t>(size) : 6;
    const auto offset = static_cast<std::int32_t>((size - spread) / 2);
    const std::int32_t col = offset + static_cast<std::int32_t>(next(spread));
    const std::int32_t row = offset + static_cast<std::int32_t>(next(spread));
    const auto army = static_cast<std::uint8_t>(next(2));
    if (next(8) == 0) {
      f.add_leader(col, row, army, static_cast<std::uint16_t>(next(5)), static_cast<std::int16_t>(next(3)));
      f.battle.units.back().status = kStatus[next(6)];
      continue;
    }
    const UnitIndex u = f.add(kTypes[next(9)], col, row, kFacings[next(6)], army, kStatus[next(6)]);
    f.unit(u).group = static_cast<std::int16_t>(next(3));
    f.unit(u).movement_allowance = static_cast<std::int32_t>(4 + next(4));
    f.unit(u).movement_left = next(3) == 0 ? 2 : f.unit(u).movement_allowance;
    if (next(2) == 0) {
      f.unit(u).missile_type = 4;
      f.unit(u).missiles = static_cast<std::uint16_t>(next(3));
    }
  }
  return f;
}

}  // namespace tolvaran::test
