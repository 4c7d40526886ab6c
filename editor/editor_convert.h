#pragma once

// A scenario and its map as an editor document: an editor scenario as it
// is, any game's scenario converted into the editor's layout (unit rows of
// the editor's table, editor kinds and record layouts, groups from the
// scenario's texts).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_document.h"
#include "formats/unit_types.h"

namespace tolvaran {

EditorDocument editor_from_scenario(Scenario scenario, BattleMap map);

// The name by which a type is matched to a row of the editor's table: the
// type's name trimmed, without a trailing " B" or " C", then without a
// trailing " (1)", " (2)" or " (3)"; a key that is exactly "Hoplite" becomes
// "Greek Hoplites".
std::string editor_type_name_key(std::string_view name);

// The row of the editor's unit table (0..119) a unit type is given: the
// first row of that type, else the best row by kind and name key; none when
// nothing matches.
std::optional<std::uint16_t> editor_table_row_of_type(UnitTypeId type);

// A game record as an editor record of the kind its type gives, its values
// carried into that kind's layout.
ScenarioUnit editor_convert_unit(const ScenarioUnit& unit, std::optional<UnitTypeId> type);

}  // namespace tolvaran
