#pragma once

// The editor's screen as one 8-bit image: the rendered map on the left and a
// 320-pixel panel on the right with five tabs (Map, Units, Groups,
// Scenario, File), Undo and Redo and a status line; built whole for each
// redraw together with the list of its clickable controls in drawing order.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/scenario_editor.h"

namespace tolvaran {

// What a panel control does (the click handler performs it).
enum class PanelAction : std::uint8_t {
  SelectTab = 0,
  SelectBrush = 1,
  SelectSide = 2,
  SetTypeFilter = 3,
  ChooseCatalogueUnit = 4,
  ListUp = 5,
  ListDown = 6,
  TurnUnit = 7,
  RemoveUnit = 8,
  SelectGroup = 9,
  AddOrder = 10,
  StepOrderTurns = 11,
  PickOrderHex = 12,
  DeleteOrder = 13,
  ToggleThen = 14,
  FocusField = 15,
  StepNation = 16,
  SetRetreatEdge = 17,
  StepRoutLevel = 18,
  ToggleTurnLimit = 19,
  StepTurnLimit = 20,
  ToggleMustWinSide = 21,
  StepNewMapSize = 22,
  ToggleHexSide = 23,
  StepResizeSize = 24,
  ResizeMap = 25,
  SavePackage = 26,
  NewMap = 27,
  OpenMap = 28,
  OpenScenario = 29,
  Save = 30,
  SaveAndPlay = 31,
  LeaveEditor = 32,
  Undo = 33,
  Redo = 34,
  FindUnit = 35,
};

struct PanelRect {
  std::int32_t x = 0, y = 0, w = 0, h = 0;

  bool contains(std::int64_t px, std::int64_t py) const {
    return px >= x && px < std::int64_t{x} + w && py >= y && py < std::int64_t{y} + h;
  }
  bool operator==(const PanelRect&) const = default;
};

// One clickable control: its action with up to two arguments (side, tab,
// field, index, delta, group number or feature code, as the action takes
// them) and where it lies in the window.
struct PanelControl {
  PanelAction action = PanelAction::SelectTab;
  std::int64_t a = 0;
  std::int64_t b = 0;
  PanelRect rect;

  bool operator==(const PanelControl&) const = default;
};

// What the map part of a screen was drawn from: the map image, the view and
// the ink.
struct EditorDrawnMap {
  Canvas map_image;
  std::int32_t view_x = 0, view_y = 0;
  std::uint8_t ink = 0;
};

struct EditorPanel {
  Canvas image;
  std::vector<PanelControl> controls;  // in drawing order
  // What editor_build_panel_into last drew the map part of `image` from:
  // while it stays the same the map part is left as it is.
  std::optional<EditorDrawnMap> drawn_map;
};

// The Map tab's brushes.
enum class MapBrushKind : std::uint8_t { Terrain = 0, Side = 1, Properties = 2, ClearHex = 3 };
struct MapBrush {
  MapBrushKind kind;
  std::uint8_t terrain;  // the painting code of a terrain brush
  std::uint16_t code;    // a level, or a side brush's feature code
  std::string_view label;
};
inline constexpr std::size_t kMapBrushCount = 17;
inline constexpr std::size_t kPropertiesBrush = 15;
std::span<const MapBrush, kMapBrushCount> editor_map_brushes();

// "Greek" .. "Barbarian" for 0..11; none above.
std::optional<std::string_view> editor_nation_name(std::uint8_t nation);
// The editor unit kind's label; "?" above 17.
std::string_view editor_kind_label(std::uint8_t kind);
// A kind label with every "Barbarian" written "Barb.".
std::string type_filter_label(std::string_view label);

// The palette index (1..255) nearest to a colour; the lowest wins a tie.
std::uint8_t editor_nearest_colour(const Palette& palette, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The Units tab's list: catalogue indexes passing the filter and the search,
// the side's nation first.
std::vector<std::size_t> editor_catalogue_list(const ScenarioEditor& editor);
bool editor_catalogue_matches(const ScenarioEditor& editor, std::string_view lowered_search, std::size_t index);
// The list's order: units of `nation` first, then by nation number, then by
// their names' bytes.
int editor_entry_order(const ScenarioEditor& editor, std::uint8_t nation, std::size_t a, std::size_t b);
bool editor_entry_less(const ScenarioEditor& editor, std::uint8_t nation, std::size_t a, std::size_t b);

// The indexes of a group's placed units, in document order.
std::vector<std::size_t> editor_group_units(const EditorDocument& doc, std::uint16_t group);

// The panel and the map under it for a window of that size (logical pixels).
EditorPanel editor_build_panel(const ScenarioEditor& editor, std::int64_t width, std::int64_t height);
// The same, drawn again into `panel`: its image's pixels are reused when it
// already has the window's size, and the map part is drawn only when the
// map image, the view or the colours changed since the last drawing into
// `panel` (nothing else may draw into its image in between).
void editor_build_panel_into(EditorPanel& panel, const ScenarioEditor& editor, std::int64_t width,
                             std::int64_t height);
// The controls alone, as editor_build_panel lists them, without drawing.
std::vector<PanelControl> editor_panel_controls(const ScenarioEditor& editor, std::int64_t width,
                                                std::int64_t height);

void editor_draw_button(const ScenarioEditor& editor, Canvas& canvas, PanelRect rect, std::string_view label,
                        bool highlighted);
// A 1-pixel outline on the rectangle's edges, clipped to the canvas.
void editor_rect_outline(Canvas& canvas, PanelRect rect, std::uint8_t colour);

}  // namespace tolvaran
