#pragma once

#include <cstdint>
#include <optional>

#include "formats/map.h"
#include "formats/scenario.h"

namespace tolvaran {

// What a unit's sprite action is.
enum : std::uint8_t {
  kUnitActionMissile = 0,  // missile sequence
  kUnitActionDrop = 1,     // drop sequence
  kUnitActionWalkStep = 2,
  kUnitActionMelee = 3,
  kUnitActionNone = 255,
};

// One unit as the viewer wants it drawn. The renderer only reads it.
struct UnitSpriteState {
  std::uint8_t moving = 0;       // 1: the three fields below apply
  std::uint64_t move_frame = 0;  // walking frame counter (modulo the list length)
  std::int32_t move_dx = 0;      // offset of every figure while moving (image pixels)
  std::int32_t move_dy = 0;
  std::uint32_t has_mask = 0;     // 1: figure_mask says which figures are hidden
  std::uint32_t figure_mask = 0;  // bit i set: figure i is not drawn
  std::uint8_t action = kUnitActionNone;
  std::uint8_t melee_facing = 0;       // facing used instead of `facing` in melee
  std::uint16_t melee_directions = 0;  // bits 1..8: relative directions engaged in melee
  std::uint32_t action_time = 0;       // walk step: position along it; melee: milliseconds
  std::uint64_t action_step = 0;       // walk step: screen direction code; sequences: step counter
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  std::uint64_t unit_type = 0;
  std::uint64_t unit_index = 0;    // seeds the figure order and melee randomness
  std::uint16_t hits = 0;          // cohesion hits
  std::uint16_t hit_limit = 0;     // hits at which figures are fewest; 0 keeps them all
  std::uint8_t alternate_art = 0;  // 1: the alternate standing and walking art
  std::uint8_t facing = 0;
  std::uint8_t flag_kind = 0;  // nation byte of the activation flag

  bool operator==(const UnitSpriteState&) const = default;
};

// The size and hex numbering of the map a scenario's units stand on.
struct ScenarioMapExtent {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint16_t hex_number_base = 0;
};

// A standing unit built from a scenario record, for previews. None when its
// hex number lies below the base or off the map, or its type is unknown.
std::optional<UnitSpriteState> unit_sprite_state_from_scenario(const ScenarioMapExtent& map,
                                                               const ScenarioUnit& record,
                                                               std::uint64_t unit_index);

// The same on a battle map: its width, height and hex-number base.
std::optional<UnitSpriteState> unit_sprite_state_from_scenario(const BattleMap& map,
                                                               const ScenarioUnit& record,
                                                               std::uint64_t unit_index);

}  // namespace tolvaran
