/*
 * Turns one click in the editor window into a change to the open document or the editor's own
 * state, and reports what the caller should do next. editor_click handles every click: it clicks
 * into the right-hand panel strip go to panel_action through the control under the pointer, and
 * clicks on the map go to map_click with the hex and nearest hex side. panel_action and map_click
 * read and change the shared ScenarioEditor directly: its document, selected unit and group,
 * pending order slot, view offsets and status text. Most paths end by redrawing; only the panel
 * can ask to play the saved scenario or to leave. The step functions keep the new-map and resize
 * sizes inside their ranges.
 */
#include "editor/editor_click.h"

#include <algorithm>

#include <fmt/format.h>

#include "editor/editor_files.h"
#include "editor/editor_map_view.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"

namespace tolvaran {

namespace {

using namespace editor_action;

ScenarioEditorPart& new_part(EditorDocument& doc) { return editor_part(doc); }

// Returns null when no group is selected, the document has no editor part, or no group carries the
// selected number any more.
EditorGroup* selected_group(ScenarioEditor& editor) {
  if (!editor.selected_group || !editor.document.scenario.editor) return nullptr;
  for (EditorGroup& g : editor.document.scenario.editor->groups) {
    if (g.number == *editor.selected_group) return &g;
  }
  return nullptr;
}

// Side 1 is the home side; every other value, including 0 or a negative one, gives the visitor.
ScenarioSide& side_header(EditorDocument& doc, std::int64_t side) {
  return side == 1 ? doc.scenario.home : doc.scenario.visitor;
}

// Clamps in 64 bits before narrowing, so a large step cannot wrap. For example, 48 turns plus 5
// gives 53, which becomes 50.
std::int32_t clamp32(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

// The unit is selected even when the index is out of range or no battlefield exists; the view
// scrolls only when the unit's hex and pixel centre can both be found.
void find_unit(ScenarioEditor& editor, std::size_t unit, std::int64_t width, std::int64_t height) {
  editor.selected_unit = unit;
  const EditorDocument& doc = editor.document;
  if (unit < doc.scenario.units.size() && editor.battlefield) {
    if (auto hex = editor_unit_hex(doc, doc.scenario.units[unit])) {
      const auto centre = hex_to_pixel(editor.battlefield->map, editor.battlefield->view,
                                       static_cast<std::uint64_t>(hex->col), static_cast<std::uint64_t>(hex->row));
      if (centre) {
        // Puts the unit's centre at window x = width/2 − 160, left of the middle, when the window
        // is wider than the panel. For example, width 1000 gives m = 340. In a narrow window m is
        // 0 and the unit sits at the left edge.
        const std::int64_t m = width > kEditorPanelWidth ? width / 2 - 160 : 0;
        editor.view_x = editor_clamp_view_x(editor, centre->x - m, width);
        editor.view_y = editor_clamp_view_y(editor, centre->y - height / 2, height);
        editor.redraw_requested = true;
      }
    }
  }
  editor_render_map(editor, false);
}

// The size comes from new_width and new_height, which the step functions below keep in range. The
// map file name is the save name plus ".MAP".
void new_map(ScenarioEditor& editor) {
  BattleMap map = map_new(editor.save_name, static_cast<std::uint64_t>(editor.new_width),
                          static_cast<std::uint64_t>(editor.new_height));
  editor_install_document(editor, editor_new_document(std::move(map), fmt::format("{}.MAP", editor.save_name)));
  editor.status = "A new map: paint it (Map), then place units (Units).";
}

// An out-of-range index does nothing. A missing file or a failed parse leaves the general "can't
// read" text, and only a file that is too large gets the specific reason. The document is replaced
// only after a successful parse.
void open_map(ScenarioEditor& editor, std::size_t index) {
  if (index >= editor.map_files.size()) return;
  const std::string name = editor.map_files[index];
  const auto path = editor_find_listed_file(editor_folders(editor), name);
  std::optional<BattleMap> map;
  std::string refused = fmt::format("can't read {}", name);
  if (path) {
    if (auto bytes = editor_read_file(*path)) {
      if (auto parsed = editor_parse_map(*bytes)) map = std::move(*parsed);
    } else if (bytes.error().failure == FileReadFailure::TooLarge) {
      refused = file_read_error_text(bytes.error(), name);
    }
  }
  if (!map) {
    editor.status = std::move(refused);
    return;
  }
  editor_install_document(editor, editor_new_document(std::move(*map), name));
  editor.status = fmt::format("On {}: set the sides (Scenario), place units (Units).", name);
}

// A negative c.a counts as index 0. Every case returns Redraw unless it returns Play or Leave.
EditorAction panel_action(ScenarioEditor& editor, const PanelControl& c, std::int64_t width, std::int64_t height) {
  EditorDocument& doc = editor.document;
  const auto index = static_cast<std::size_t>(std::max<std::int64_t>(c.a, 0));
  switch (c.action) {
    case PanelAction::SelectTab: editor.tab = static_cast<std::uint8_t>(c.a); break;
    case PanelAction::SelectBrush: editor.brush = std::min(index, kMapBrushCount - 1); break;
    case PanelAction::SelectSide: editor.units_side = static_cast<std::uint8_t>(c.a); break;
    case PanelAction::SetTypeFilter:
      editor.type_filter_on = static_cast<std::uint8_t>(c.a);
      editor.type_filter = static_cast<std::uint8_t>(c.b);
      editor.list_first = 0;
      break;
    case PanelAction::ChooseCatalogueUnit:
      editor.chosen_catalogue = index;
      editor.selected_unit.reset();
      editor_render_map(editor, false);
      break;
    // ListUp goes back ten entries but stops at 0. ListDown goes forward ten but stops at the last
    // entry. For example, with 25 entries and first 20, min(30, 24) gives 24; an empty list stays
    // at 0.
    case PanelAction::ListUp: editor.list_first = editor.list_first >= 10 ? editor.list_first - 10 : 0; break;
    case PanelAction::ListDown: {
      const std::size_t length = editor_catalogue_list(editor).size();
      editor.list_first = std::min(editor.list_first + 10, length == 0 ? 0 : length - 1);
      break;
    }
    case PanelAction::TurnUnit:
      if (editor.selected_unit) {
        if (auto refused = editor_rotate_unit(doc, *editor.selected_unit, c.a == 1)) editor.status = *refused;
      }
      editor_render_map(editor, false);
      break;
    // The selection is dropped before removal and given back only when removal is refused, so a
    // successful removal leaves nothing selected.
    case PanelAction::RemoveUnit:
      if (editor.selected_unit) {
        const std::size_t unit = *editor.selected_unit;
        editor.selected_unit.reset();
        if (auto refused = editor_remove_unit(doc, unit)) {
          editor.selected_unit = unit;
          editor.status = *refused;
        } else {
          editor.status = "Removed.";
        }
      }
      editor_render_map(editor, false);
      break;
    // Changing the group cancels any pending hex pick, so the next map click cannot write into
    // another group's slot.
    case PanelAction::SelectGroup:
      editor.selected_group = static_cast<std::uint16_t>(c.a);
      editor.pending_move_slot.reset();
      editor_render_map(editor, false);
      break;
    // Fills the first slot whose kind is 0 with kind c.a, 3 turns and hex 0; when no slot is free,
    // only the status changes.
    case PanelAction::AddOrder:
      if (EditorGroup* g = selected_group(editor)) {
        auto free = std::find_if(g->orders.begin(), g->orders.end(), [](const EditorOrderSlot& o) { return o.kind == 0; });
        if (free == g->orders.end()) {
          editor.status = "twenty orders at most";
        } else {
          *free = EditorOrderSlot{static_cast<std::uint32_t>(c.a), 3, 0};
        }
      }
      editor_render_map(editor, false);
      break;
    // Turns are stepped by c.b and kept in 1..50. For example, 3 plus −5 gives 1.
    case PanelAction::StepOrderTurns:
      if (EditorGroup* g = selected_group(editor); g && index < g->orders.size()) {
        g->orders[index].turns = static_cast<std::uint16_t>(clamp32(std::int64_t{g->orders[index].turns} + c.b, 1, 50));
      }
      break;
    case PanelAction::PickOrderHex:
      editor.pending_move_slot = index;
      editor.status = "Click the hex the group moves to.";
      break;
    // Later slots move down one place and the last slot is cleared, so used slots stay packed at
    // the front. For example, deleting index 1 from A, B, C gives A, C, empty, and AddOrder's
    // search finds the first empty slot after them.
    case PanelAction::DeleteOrder:
      if (EditorGroup* g = selected_group(editor); g && index < g->orders.size()) {
        std::move(g->orders.begin() + static_cast<std::ptrdiff_t>(index) + 1, g->orders.end(),
                  g->orders.begin() + static_cast<std::ptrdiff_t>(index));
        g->orders.back() = EditorOrderSlot{0, 0, 0};
      }
      editor_render_map(editor, false);
      break;
    case PanelAction::ToggleThen:
      // Any value other than 3 becomes 3, and 3 becomes 1.
      if (EditorGroup* g = selected_group(editor)) g->final_order = g->final_order == 3 ? 1 : 3;
      break;
    case PanelAction::FocusField: editor.focus = static_cast<std::uint8_t>(c.a); break;
    // Nations cycle through 0..11, and the double modulo keeps a negative sum inside that range.
    // From 0 with b = −1, (−1 % 12 + 12) % 12 gives 11. A nation above 11 starts from 12 when
    // stepping back and from −1 when stepping forward, so it lands on 11 or 0.
    case PanelAction::StepNation: {
      ScenarioSide& side = side_header(doc, c.a);
      const std::int64_t base = side.nation <= 11 ? side.nation : (c.b <= 0 ? 12 : -1);
      side.nation = static_cast<std::uint8_t>((((base + c.b) % 12) + 12) % 12);
      break;
    }
    // Here the side is read from c.b and the edge from c.a, the reverse of the other side
    // controls.
    case PanelAction::SetRetreatEdge: side_header(doc, c.b).retreat_edge = static_cast<std::uint8_t>(c.a); break;
    case PanelAction::StepRoutLevel: {
      ScenarioSide& side = side_header(doc, c.a);
      side.rout_level = static_cast<std::uint16_t>(clamp32(std::int64_t{side.rout_level} + c.b, 1, 5000));
      break;
    }
    // had is read before new_part is called. A document without an editor part therefore gets the
    // limit turned on by the first toggle; with a part, the flag flips. Each toggle also resets
    // the limit to 10 and clears the byte.
    case PanelAction::ToggleTurnLimit: {
      const bool had = doc.scenario.editor.has_value();
      ScenarioEditorPart& part = new_part(doc);
      part.turn_limit_on = had ? !part.turn_limit_on : true;
      part.turn_limit = 10;
      part.turn_limit_byte = 0;
      break;
    }
    // Only acts while the turn limit is on; the limit is kept in 1..5000.
    case PanelAction::StepTurnLimit:
      if (doc.scenario.editor && doc.scenario.editor->turn_limit_on) {
        auto& limit = doc.scenario.editor->turn_limit;
        limit = static_cast<std::uint16_t>(clamp32(std::int64_t{limit} + c.a, 1, 5000));
      }
      break;
    // Flips between 0 and 1; any other nonzero value becomes 0.
    case PanelAction::ToggleMustWinSide:
      if (doc.scenario.editor && doc.scenario.editor->turn_limit_on) {
        auto& flag = doc.scenario.editor->turn_limit_byte;
        flag = flag == 0 ? 1 : 0;
      }
      break;
    case PanelAction::StepNewMapSize:
      editor.new_width = editor_step_new_width(editor.new_width, static_cast<std::int32_t>(c.a));
      editor.new_height = editor_step_new_height(editor.new_height, static_cast<std::int32_t>(c.b));
      break;
    case PanelAction::ToggleHexSide:
      // Acts only while the chosen properties hex lies on the current map.
      if (editor.properties_hex && editor_on_map(doc, *editor.properties_hex)) {
        editor_toggle_side_feature(doc, editor.properties_hex->col, editor.properties_hex->row,
                                   static_cast<int>(c.a), static_cast<std::uint16_t>(c.b));
        editor_render_map(editor, true);
      }
      break;
    case PanelAction::StepResizeSize:
      editor.resize_width = editor_step_resize_width(editor.resize_width, static_cast<std::int32_t>(c.a));
      editor.resize_height = editor_step_resize_height(editor.resize_height, static_cast<std::int32_t>(c.b));
      break;
    // On success the view returns to the origin and the properties hex is dropped, since its
    // coordinates may lie outside the resized map.
    case PanelAction::ResizeMap:
      if (auto refused = editor_resize_map(doc, editor.resize_width, editor.resize_height)) {
        editor.status = *refused;
      } else {
        editor.view_x = editor.view_y = 0;
        editor.properties_hex.reset();
        editor_render_map(editor, true);
        editor.status = "Resized.";
      }
      break;
    // The file lists are refreshed so the saved package shows up in them.
    case PanelAction::SavePackage:
      if (auto saved = editor_save_package(editor)) {
        editor_refresh_file_lists(editor);
        editor.status = fmt::format("Saved {}.", saved->string());
      } else {
        editor.status = saved.error();
      }
      break;
    case PanelAction::NewMap: new_map(editor); break;
    case PanelAction::OpenMap: open_map(editor, index); break;
    case PanelAction::OpenScenario:
      if (index < editor.scenario_files.size()) {
        const std::string name = editor.scenario_files[index];
        if (auto refused = editor_open_file(editor, name)) {
          editor.status = *refused;
        } else {
          editor.status = fmt::format("Opened {}.", name);
        }
      }
      break;
    // Save and SaveAndPlay call the same save. Only SaveAndPlay returns Play with the saved path;
    // Save just reports it.
    case PanelAction::Save:
      if (auto saved = editor_save_and_play(editor)) {
        editor.status = fmt::format("Saved {}.", saved->string());
      } else {
        editor.status = saved.error();
      }
      break;
    case PanelAction::SaveAndPlay:
      if (auto saved = editor_save_and_play(editor)) return Play{*saved};
      else editor.status = saved.error();
      break;
    case PanelAction::LeaveEditor: return Leave{};
    case PanelAction::Undo: editor_undo(editor); break;
    case PanelAction::Redo: editor_redo(editor); break;
    case PanelAction::FindUnit: find_unit(editor, index, width, height); break;
  }
  return Redraw{};
}

// A map click on a hex; false when a message was set and nothing is drawn.
bool map_click(ScenarioEditor& editor, EditorHex hex, std::optional<int> direction) {
  EditorDocument& doc = editor.document;
  switch (editor.tab) {
    case kTabMap: {
      // The brush index is clamped here as well, so an out-of-range brush uses the last one.
      const MapBrush& brush = editor_map_brushes()[std::min(editor.brush, kMapBrushCount - 1)];
      switch (brush.kind) {
        case MapBrushKind::Terrain:
          // last_painted is recorded before painting, so it is set even when the paint is refused.
          editor.last_painted = hex;
          if (auto refused = editor_paint_terrain(doc, hex.col, hex.row, brush.terrain, static_cast<std::uint8_t>(brush.code))) {
            editor.status = *refused;
            return false;
          }
          editor_render_map(editor, true);
          return true;
        // A side brush needs the click's direction. After the toggle, side_drag stores the hex,
        // the feature's resulting state in that direction, and the direction itself.
        case MapBrushKind::Side:
          if (!direction) {
            editor.status = "click nearer the hex side";
            return false;
          }
          editor_toggle_side_feature(doc, hex.col, hex.row, *direction, brush.code);
          editor.side_drag =
              EditorSideDrag{hex, editor_side_feature_at(doc, hex.col, hex.row, *direction, brush.code), *direction};
          editor_render_map(editor, true);
          return true;
        case MapBrushKind::Properties:
          editor.properties_hex = hex;
          editor_render_map(editor, false);
          return true;
        case MapBrushKind::ClearHex:
          editor.last_painted = hex;
          editor_clear_hex(doc, hex.col, hex.row);
          editor_render_map(editor, true);
          return true;
      }
      return true;
    }
    // The order of checks decides the click. A unit on the hex is selected along with its group.
    // Otherwise a selected unit is moved there, and the selection is dropped whether or not the
    // move succeeds. Otherwise the chosen catalogue record is placed, joining the selected group
    // if there is one.
    case kTabUnits: {
      if (auto unit = editor_unit_at(doc, hex.col, hex.row)) {
        editor.selected_unit = *unit;
        editor.selected_group = doc.scenario.units[*unit].group;
        editor_render_map(editor, false);
        return true;
      }
      if (editor.selected_unit) {
        const std::size_t unit = *editor.selected_unit;
        editor.selected_unit.reset();
        if (auto refused = editor_move_unit(doc, unit, hex.col, hex.row)) {
          editor.status = *refused;
          return false;
        }
        editor_render_map(editor, false);
        return true;
      }
      if (!editor.chosen_catalogue || *editor.chosen_catalogue >= editor.catalogue.size()) {
        editor.status = "choose a unit from the list";
        return false;
      }
      const ScenarioUnit record = editor.catalogue[*editor.chosen_catalogue];
      auto placed = editor_place_unit(doc, record, hex.col, hex.row, editor.units_side == 1,
                                      editor.selected_group.has_value(), editor.selected_group.value_or(0));
      if (!placed) {
        editor.status = placed.error();
        return false;
      }
      // After placing a kind-0 record, its group becomes the selected one, so the next units
      // placed join it.
      if (record.kind == 0) editor.selected_group = doc.scenario.units[*placed].group;
      editor_render_map(editor, false);
      return true;
    }
    case kTabGroups: {
      // A pending slot is used up by this click whether or not the hex is accepted.
      const auto slot = editor.pending_move_slot;
      editor.pending_move_slot.reset();
      if (slot) {
        EditorGroup* g = selected_group(editor);
        if (g && *slot < g->orders.size()) {
          // Worked out wide: a hex whose number would pass 65535 is refused
          // rather than wrapped onto another hex.
          const auto number = editor_hex_number(doc, hex);
          if (!number) {
            editor.status = "off the map";
            return false;
          }
          g->orders[*slot].hex = *number;
        }
        editor_render_map(editor, false);
        return true;
      }
      // With no pick pending, clicking a unit selects its group; clicking an empty hex keeps the
      // current group.
      if (auto unit = editor_unit_at(doc, hex.col, hex.row)) editor.selected_group = doc.scenario.units[*unit].group;
      editor_render_map(editor, false);
      return true;
    }
    // On any other tab the click only redraws.
    default: editor_render_map(editor, false); return true;
  }
}

}  // namespace

// New widths are odd and lie in 11..89. Below 12 gives 11, and 89 or more gives 89. Otherwise w |
// 1 rounds an even value up, so 12 becomes 13 and 88 becomes 89.
std::int32_t editor_step_new_width(std::int32_t width, std::int32_t delta) {
  const std::int64_t w = std::int64_t{width} + delta;
  if (w < 12) return 11;
  if (w >= 89) return 89;
  return static_cast<std::int32_t>(w | 1);
}

// New heights lie in 10..89: any result below 11 gives 10, and any result above 89 gives 89.
std::int32_t editor_step_new_height(std::int32_t height, std::int32_t delta) {
  const std::int64_t h = std::int64_t{height} + delta;
  if (h < 11) return 10;
  if (h > 89) return 89;
  return static_cast<std::int32_t>(h);
}

// Resize widths are odd and lie in 1..89. For example, 2 becomes 3, and anything below 2 becomes
// 1.
std::int32_t editor_step_resize_width(std::int32_t width, std::int32_t delta) {
  const std::int64_t w = std::int64_t{width} + delta;
  if (w < 2) return 1;
  if (w >= 89) return 89;
  return static_cast<std::int32_t>(w | 1);
}

// Resize heights lie in 1..89; no rounding to odd is applied.
std::int32_t editor_step_resize_height(std::int32_t height, std::int32_t delta) {
  const std::int64_t h = std::int64_t{height} + delta;
  if (h < 2) return 1;
  if (h > 89) return 89;
  return static_cast<std::int32_t>(h);
}

EditorAction editor_click(ScenarioEditor& editor, std::int64_t x, std::int64_t y, std::int64_t width,
                          std::int64_t height) {
  // Undo is committed before this click changes anything.
  editor_commit_undo(editor);
  editor.window_width = static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0));
  editor.window_height = static_cast<std::uint64_t>(std::max<std::int64_t>(height, 0));
  // Panel controls are searched from last to first, so when rectangles overlap, the one listed
  // later wins. A panel click that hits no control only clears the focus.
  if (x >= width - kEditorPanelWidth) {
    const std::vector<PanelControl> controls = editor_panel_controls(editor, width, height);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      if (it->rect.contains(x, y)) return panel_action(editor, *it, width, height);
    }
    editor.focus = kNoField;
    return Redraw{};
  }
  editor.focus = kNoField;
  if (!editor.battlefield) return Nothing{};
  // Adding the view offsets turns window coordinates into map pixel coordinates. A click without a
  // battlefield, or off every hex, returns Nothing.
  const std::int64_t mx = x + editor.view_x, my = y + editor.view_y;
  const auto hex = editor_hex_at_point(editor, mx, my);
  if (!hex) return Nothing{};
  const auto direction = editor_click_direction(editor, *hex, mx, my);
  const std::string status_before = editor.status;
  if (map_click(editor, *hex, direction)) {
    // A click that reached a hex without a message clears the status,
    // unless drawing the map failed just now.
    if (editor.status == status_before) editor.status.clear();
  }
  return Redraw{};
}

}  // namespace tolvaran
