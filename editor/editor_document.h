#pragma once

// The scenario editor's document and every rule that changes it: painting
// elevation, water and terrain features, streams and walls on hex sides,
// placing, moving, turning and removing units, the groups that leaders found,
// and resizing the map. An operation either changes the document completely
// or leaves it exactly as it was and answers one text for the status line.
// Nothing here touches files, the screen or the clock.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "formats/map.h"
#include "formats/scenario.h"

namespace tolvaran {

// One scenario in the editor's own layout (game kind Editor) with the map it
// is played on. A plain value: copied whole for undo, compared whole to see
// a change.
struct EditorDocument {
  Scenario scenario;
  BattleMap map;
  std::uint16_t next_group = 0;  // the number the next new group receives

  bool operator==(const EditorDocument&) const = default;
};

// A refused operation's text for the status line.
using EditorMessage = std::string;

// Brush terrain codes.
enum EditorBrush : std::uint8_t {
  kBrushLevel = 0,
  kBrushWater = 1,
  kBrushWoods = 2,
  kBrushRocky = 3,
  kBrushRoad = 4,
  kBrushClear = 5,
};

// Feature codes the editor paints: in hex centres and on hex sides.
inline constexpr std::uint16_t kFeatureWoods = 1;
inline constexpr std::uint16_t kFeatureRocky = 2;
inline constexpr std::uint16_t kFeatureRoad = 12;
inline constexpr std::uint16_t kFeatureStream = 6;
inline constexpr std::uint16_t kFeatureWall = 9;

// Maps are at most this wide and high, and their width is odd.
inline constexpr std::int32_t kEditorMaxMapSize = 89;

// A hex as column and row; either may be negative (off the map).
struct EditorHex {
  std::int32_t col = 0;
  std::int32_t row = 0;
  bool operator==(const EditorHex&) const = default;
};

EditorDocument editor_new_document(BattleMap map, std::string map_file_name);

// The 20 empty order slots of a new group.
std::array<EditorOrderSlot, kEditorOrderSlots> group_orders_new();

// The neighbour of a hex across side 0 north .. 5 north-west.
EditorHex editor_neighbour(EditorHex hex, int side);

// The side (0..5) a facing code puts a double-sized unit's second hex on;
// none for 1, 5 and codes above 8.
std::optional<int> editor_second_hex_side(std::uint8_t facing);

// Whether a unit record covers two hexes (any layout but the leader's, with
// its double-size flag set).
bool editor_unit_is_double(const ScenarioUnit& unit);

// The hex of a unit, when its number names a hex of the map.
std::optional<EditorHex> editor_unit_hex(const EditorDocument& doc, const ScenarioUnit& unit);

// The hex number of a hex of the map, computed wide: none when the hex is off
// the map or its number would pass 65535.
std::optional<std::uint16_t> editor_hex_number(const EditorDocument& doc, EditorHex hex);

bool editor_on_map(const EditorDocument& doc, EditorHex hex);

// Painting: code 0 a level (1..9), 1 water, 2 woods, 3 rocky, 4 road, 5 and
// above clear. Levels ripple out so that neighbouring land never differs by
// more than one level.
std::optional<EditorMessage> editor_paint_terrain(EditorDocument& doc, std::int32_t col, std::int32_t row,
                                                  std::uint8_t code, std::uint8_t level);
// The Clear hex brush: centre features, streams and walls.
void editor_clear_hex(EditorDocument& doc, std::int32_t col, std::int32_t row);
void editor_toggle_side_feature(EditorDocument& doc, std::int32_t col, std::int32_t row, int side,
                                std::uint16_t code);
bool editor_side_feature_at(const EditorDocument& doc, std::int32_t col, std::int32_t row, int side,
                            std::uint16_t code);
// 2 woods, else 3 rocky, else 4 road, else 5: the brush codes.
std::uint8_t editor_centre_feature_kind(const EditorDocument& doc, std::int32_t col, std::int32_t row);

// Places a copy of a catalogue record for the home or visitor side; a
// leader founds a new group, any other unit joins group `group` when
// `has_group`. The new unit's index, or a message.
tl::expected<std::size_t, EditorMessage> editor_place_unit(EditorDocument& doc, const ScenarioUnit& record,
                                                           std::int32_t col, std::int32_t row, bool home,
                                                           bool has_group, std::uint16_t group);
std::optional<EditorMessage> editor_move_unit(EditorDocument& doc, std::size_t unit, std::int32_t col,
                                              std::int32_t row);
std::optional<EditorMessage> editor_rotate_unit(EditorDocument& doc, std::size_t unit, bool forward);
std::optional<EditorMessage> editor_remove_unit(EditorDocument& doc, std::size_t unit);
std::optional<EditorMessage> editor_resize_map(EditorDocument& doc, std::int32_t width, std::int32_t height);

std::optional<std::size_t> editor_unit_at(const EditorDocument& doc, std::int32_t col, std::int32_t row);
// Every hex units cover, in unit order: each unit's own hex, then a double
// unit's second hex (which may lie off the map); `leave_out` skips one unit.
std::vector<EditorHex> editor_occupied_hexes(const EditorDocument& doc, std::optional<std::size_t> leave_out);
bool editor_hex_free(const EditorDocument& doc, std::int32_t col, std::int32_t row);
// The first leader carrying the group number.
std::optional<std::size_t> editor_group_leader(const EditorDocument& doc, std::uint16_t group);

// A leader's name as a group name: every character other than an ASCII
// letter or digit becomes "_".
std::string editor_group_name_of(std::string_view name);

// The editor part, created empty when missing.
ScenarioEditorPart& editor_part(EditorDocument& doc);

}  // namespace tolvaran
