/*
 * Turns a scenario unit record into the starting sprite state of that unit. The record's hex
 * number, counted from the map's base, encodes column * 100 + row: a record at base + 1207 lands
 * on column 12, row 7. Records below the base, outside the map, or of no known unit type give
 * nothing. The BattleMap overload only repackages the map's extent.
 */
#include "render/unit_state.h"

#include "formats/unit_types.h"

namespace tolvaran {

std::optional<UnitSpriteState> unit_sprite_state_from_scenario(const ScenarioMapExtent& map,
                                                               const ScenarioUnit& record,
                                                               std::uint64_t unit_index) {
  if (record.hex < map.hex_number_base) return std::nullopt;
  // The difference is cut to 16 bits before it is split.
  const std::uint16_t number = static_cast<std::uint16_t>(record.hex - map.hex_number_base);
  const std::uint64_t col = number / 100;
  const std::uint64_t row = number % 100;
  if (col >= map.width || row >= map.height) return std::nullopt;
  const auto type = unit_type_of_record(record);
  if (!type) return std::nullopt;
  UnitSpriteState state;
  state.col = col;
  state.row = row;
  state.unit_type = *type;
  state.unit_index = unit_index;
  state.facing = record.facing;
  state.flag_kind = record.nation;
  return state;
}

std::optional<UnitSpriteState> unit_sprite_state_from_scenario(const BattleMap& map,
                                                               const ScenarioUnit& record,
                                                               std::uint64_t unit_index) {
  return unit_sprite_state_from_scenario(ScenarioMapExtent{map.width, map.height, map.hex_number_base},
                                         record, unit_index);
}

}  // namespace tolvaran
