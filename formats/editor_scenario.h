#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/scenario.h"

namespace tolvaran {

// The editor's unit kinds 0..17 and the payload form each one stores.
inline constexpr std::uint8_t kEditorUnitKindCount = 18;

// The editor's filter name of a kind ("Leader", "Artillery", ...); empty above 17.
std::string_view editor_unit_kind_name(std::uint8_t kind);

// The payload form of an editor kind (kinds above 17 give Plain).
UnitForm editor_unit_kind_form(std::uint8_t kind);

// Whether an editor record of this kind carries the `extra` byte (2, 14, 16).
bool editor_unit_kind_has_extra(std::uint8_t kind);

// Reads an editor scenario file (version 2).
FormatResult<Scenario> scenario_read_editor(Bytes data);

// The offset of the 16-byte save id in a file that begins as an editor
// scenario (version 2) and is long enough to hold it; none otherwise.
std::optional<std::uint64_t> editor_scenario_id_offset(Bytes data);

// Writes a scenario as an editor scenario file (version 2). Texts and lists
// are cut to what their length and count fields hold, and every unit is
// written in the record layout of the editor kind it is stored under, so the
// result always reads back.
std::vector<std::uint8_t> scenario_write(const Scenario& scenario);

// One editor unit record (the layout of scenario files and MainUnits.unt).
FormatResult<ScenarioUnit> editor_unit_record_read(ByteReader& r);

// The editor's unit catalogue, MainUnits.unt: a u32 count and that many records.
FormatResult<std::vector<ScenarioUnit>> editor_unit_records_read(Bytes data);

// The 20 order slots of a group.
FormatResult<std::array<EditorOrderSlot, kEditorOrderSlots>> editor_group_orders_read(ByteReader& r);

}  // namespace tolvaran
