#pragma once

// The editor's map view: the edited map drawn by the battle renderer at zoom
// level 1 with its units, the selected group shaded and its move targets
// marked; and the input that reaches the editor outside clicks: drags that
// pan or paint, the wheel over the map and over the panel, and typing into
// the focused text box.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/scenario_editor.h"
#include "game/hex_grid.h"

namespace tolvaran {

// The panel's width at the window's right edge.
inline constexpr std::int32_t kEditorPanelWidth = 320;

// Brings the battlefield and the map image up to date; with `rebuild` the
// terrain is painted again from the document's map.
void editor_render_map(ScenarioEditor& editor, bool rebuild);

// Draws a document's map that replaced the last one: the battlefield keeps
// its art and its terrain is painted again whole.
void editor_render_new_map(ScenarioEditor& editor);

// The hexes of the group's units that lie on the map, in document order.
std::vector<Hex> editor_selected_group_hexes(const std::vector<ScenarioUnit>& units, std::uint16_t group,
                                             const BattleMap& map);

// A pointer move while the left button is held, from (x0, y0) to (x1, y1)
// in window pixels of a width x height window: pans the view, or paints
// along the path one sample every 6 pixels.
void editor_pointer_moved(ScenarioEditor& editor, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                          std::int32_t y1, std::int64_t width, std::int64_t height);

// The points a drag step samples: one every 6 pixels along the longer
// axis (at least one), the last at the new point, the first point left out.
std::vector<std::pair<std::int64_t, std::int64_t>> editor_drag_samples(std::int32_t x0, std::int32_t y0,
                                                                       std::int32_t x1, std::int32_t y1);

// Scrolls the map view by pixels, kept on the map image.
void editor_map_scroll(ScenarioEditor& editor, std::int32_t dx, std::int32_t dy, std::int64_t width,
                       std::int64_t height);

// Scrolls the Units tab's list by rows, kept on the list.
void editor_panel_scroll(ScenarioEditor& editor, std::int32_t rows);

// Typing into the focused text box: a text to append, or the last character
// removed, or the box left (and an undo step recorded). False when no box
// has the focus.
bool editor_text_input(ScenarioEditor& editor, std::string_view text, bool delete_last, bool finish);

// The side (0..5) of a hex that a map-image point lies towards, none at the
// hex's centre.
std::optional<int> editor_side_direction(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);

// The hex of the battlefield under a map-image point, and the side of that
// hex the point lies towards (none without a battlefield).
std::optional<EditorHex> editor_hex_at_point(const ScenarioEditor& editor, std::int64_t x, std::int64_t y);
std::optional<int> editor_click_direction(const ScenarioEditor& editor, EditorHex hex, std::int64_t x,
                                          std::int64_t y);

// The view offsets kept inside the map image for a window of that size.
std::int32_t editor_clamp_view_x(const ScenarioEditor& editor, std::int64_t value, std::int64_t width);
std::int32_t editor_clamp_view_y(const ScenarioEditor& editor, std::int64_t value, std::int64_t height);

// The scheduler's deferred work: a pending render, then whether the screen
// must be shown again. Both requests are taken.
bool editor_deferred_step(ScenarioEditor& editor);

}  // namespace tolvaran
