#pragma once

// Catalogue records for the editor's tests.

#include <string>

#include "formats/scenario.h"

namespace tolvaran::editor_test {

// A leader of the catalogue (editor kind 0, row 0 of the unit table).
inline ScenarioUnit leader_record(std::string name) {
  ScenarioUnit u;
  u.name = std::move(name);
  u.kind = 0;
  u.payload = LeaderPayload{3, 4, 2, 0};
  u.game_kind = GameKind::Editor;
  u.unit_type_index = 5;
  u.movement_allowance = 8;
  return u;
}

// A heavy infantry unit (editor kind 6); `wide` sets its double-size flag.
inline ScenarioUnit unit_record(std::string name, bool wide = false) {
  ScenarioUnit u;
  u.name = std::move(name);
  u.kind = 6;
  u.payload = PlainPayload{std::nullopt, 8, 6, static_cast<std::uint8_t>(wide ? 1 : 0)};
  u.game_kind = GameKind::Editor;
  u.unit_type_index = 47;
  u.movement_allowance = 5;
  return u;
}

}  // namespace tolvaran::editor_test
