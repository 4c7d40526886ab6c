#pragma once

// A small hand-built battlefield for rules tests that change units and
// terrain between questions: a blank map and units from the test kit, kept
// as a bare battle and map.

#include <cstdint>
#include <initializer_list>

#include "formats/map.h"
#include "game/game.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran::test {

// First-game unit types of each rules class used by the tests.
namespace type {
inline constexpr std::size_t kFoot = 1;         // heavy infantry
inline constexpr std::size_t kSkirmisher = 2;   // class 7
inline constexpr std::size_t kLeader = 4;       // class 255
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
    auto& cell = map.features[*map_hex_cell(map, col, row)];
    cell.insert(cell.end(), codes);
  }
  void side(std::int32_t col, std::int32_t row, int side, std::initializer_list<std::uint16_t> codes) {
    auto& cell = map.features[*map_side_cell(map, col, row, side)];
    cell.insert(cell.end(), codes);
  }
};

}  // namespace tolvaran::test
