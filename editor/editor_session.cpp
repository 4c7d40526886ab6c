/*
 * Creates a scenario editor over a data folder and keeps its whole-document undo history and its
 * keys. snapshot holds the document as of the last commit. editor_commit_undo pushes that snapshot
 * once the document has changed, and undo and redo swap documents between the two stacks before
 * calling editor_after_history_step to reset the snapshot and the screen state. editor_key sends
 * plain keys to the focused text box or to arrow scrolling, and sends Control keys to undo and
 * redo, rendering at once whenever a history step asks for it.
 */
#include "editor/editor_session.h"

#include <array>

#include "editor/editor_files.h"
#include "editor/editor_map_view.h"
#include "editor/editor_panel.h"
#include "formats/editor_scenario.h"
#include "formats/folder.h"
#include "formats/text.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

// Black when the folder has no readable palette.
Palette editor_palette(const std::filesystem::path& data_folder) {
  return folder_palette(data_folder).value_or(Palette{});
}

// A missing folder, a missing file, unreadable bytes or bad records each give an empty catalogue
// instead of an error, so the editor still opens; names are matched ignoring case.
std::vector<ScenarioUnit> editor_catalogue(const std::filesystem::path& data_folder) {
  const auto folder = find_folder_ignore_case(data_folder, "Scenario Editor");
  if (!folder) return {};
  const auto file = find_file_ignore_case(*folder, "MainUnits.unt");
  if (!file) return {};
  const auto bytes = read_regular_file(*file, kEditorFileLimit);
  if (!bytes) return {};
  auto units = editor_unit_records_read(*bytes);
  return units ? std::move(*units) : std::vector<ScenarioUnit>{};
}

}  // namespace

ScenarioEditor scenario_editor_new(const std::filesystem::path& data_folder,
                                   const std::filesystem::path& scenarios_folder) {
  ScenarioEditor editor;
  editor.data_folder = data_folder;
  editor.scenarios_folder = scenarios_folder;
  editor.palette = editor_palette(data_folder);
  // Each colour is the palette entry nearest to the given RGB; on a black palette every entry
  // ties.
  editor.colours.paper = editor_nearest_colour(editor.palette, 226, 210, 170);
  editor.colours.ink = editor_nearest_colour(editor.palette, 48, 32, 20);
  editor.colours.highlight = editor_nearest_colour(editor.palette, 196, 160, 80);
  editor.colours.field = editor_nearest_colour(editor.palette, 255, 255, 255);
  editor.catalogue = editor_catalogue(data_folder);
  editor.document = editor_new_document(map_new("New Map", 31, 31), "NEWMAP.MAP");
  // The snapshot equals the document, so a commit records nothing until something changes.
  editor.snapshot = editor.document;
  editor.font = bitmap_font_load(data_folder);
  editor.status = "Start a scenario on a map, or open one (File).";
  editor_refresh_file_lists(editor);
  // Runs after the status is set, so a failed first render leaves its own message in the status.
  editor_render_map(editor, true);
  return editor;
}

void editor_commit_undo(ScenarioEditor& editor) {
  // An unchanged document adds no empty step.
  if (editor.document == editor.snapshot) return;
  // The oldest step is dropped before the push, so after 101 changed commits 100 remain.
  if (editor.undo.size() >= kEditorUndoLimit) editor.undo.erase(editor.undo.begin());
  editor.undo.push_back(std::move(editor.snapshot));
  editor.snapshot = editor.document;
  // Any new step makes the redo list stale.
  editor.redo.clear();
}

void editor_after_history_step(ScenarioEditor& editor) {
  // The restored document becomes the base the next commit compares against.
  editor.snapshot = editor.document;
  const BattleMap& map = editor.document.map;
  // A map of another size is built again, with the battlefield's art, when
  // it is drawn next; the view starts afresh.
  if (map.width != editor.rendered_width || map.height != editor.rendered_height) editor.view_x = editor.view_y = 0;
  // A unit index or move slot may not exist in the restored document, so both are cleared
  // unconditionally.
  editor.selected_unit.reset();
  editor.pending_move_slot.reset();
  // A selected group survives only while it still has a leader in the restored document.
  if (editor.selected_group && !editor_group_leader(editor.document, *editor.selected_group)) {
    editor.selected_group.reset();
  }
  if (editor.properties_hex && !editor_on_map(editor.document, *editor.properties_hex)) editor.properties_hex.reset();
  // Only a request is made; the caller carries out the render (editor_key does it at once).
  editor.rerender_request = true;
}

void editor_undo(ScenarioEditor& editor) {
  // Committing first turns uncommitted edits into a step, so undo reverts them and redo can bring
  // them back.
  editor_commit_undo(editor);
  // With nothing to undo, the status is left unchanged.
  if (editor.undo.empty()) return;
  EditorDocument taken = std::move(editor.undo.back());
  editor.undo.pop_back();
  editor.redo.push_back(std::move(editor.document));
  editor.document = std::move(taken);
  editor_after_history_step(editor);
  editor.status = "Undone.";
}

void editor_redo(ScenarioEditor& editor) {
  if (editor.redo.empty()) return;
  EditorDocument taken = std::move(editor.redo.back());
  editor.redo.pop_back();
  editor.undo.push_back(std::move(editor.document));
  // Trimmed after the push, so the undo list still never exceeds the limit.
  if (editor.undo.size() > kEditorUndoLimit) editor.undo.erase(editor.undo.begin());
  editor.document = std::move(taken);
  editor_after_history_step(editor);
  editor.status = "Redone.";
}

bool editor_unit_order(const ScenarioEditor& editor, std::uint8_t nation, std::size_t a, std::size_t b) {
  return editor_entry_less(editor, nation, a, b);
}

bool editor_key(ScenarioEditor& editor, const EditorKeyPress& key, std::int64_t width, std::int64_t height) {
  // Without Control, a focused text box gets first claim; only a key with no name carries text,
  // while Backspace and Enter are passed as flags.
  if (!key.control) {
    if (editor_text_input(editor, key.name == EditorKeyName::None ? std::string_view(key.text) : std::string_view(),
                          key.name == EditorKeyName::Backspace, key.name == EditorKeyName::Enter)) {
      return true;
    }
    std::int64_t dx = 0, dy = 0;
    switch (key.name) {
      // Arrows move the view 60 pixels; any other unclaimed key moves nothing but still asks for a
      // redraw.
      case EditorKeyName::Down: dy = 60; break;
      case EditorKeyName::Up: dy = -60; break;
      case EditorKeyName::Right: dx = 60; break;
      case EditorKeyName::Left: dx = -60; break;
      default: break;
    }
    // The sum is taken in 64 bits before clamping to the map image.
    editor.view_x = editor_clamp_view_x(editor, std::int64_t{editor.view_x} + dx, width);
    editor.view_y = editor_clamp_view_y(editor, std::int64_t{editor.view_y} + dy, height);
    editor.redraw_requested = true;
    return true;
  }
  const std::string lowered = ascii_lowered(key.text);
  // Control keys act only on a single character with no key name, so "zz" or an arrow returns
  // false.
  if (key.name != EditorKeyName::None || lowered.size() != 1) return false;
  // Lowering the text makes "Z" the same key as "z"; redo is tested first so Shift+Z does not fall
  // through to undo.
  if (lowered == "y" || (lowered == "z" && key.shift)) {
    editor_redo(editor);
  } else if (lowered == "z") {
    editor_undo(editor);
  } else {
    return false;
  }
  // The render a history step asked for happens here, so no request is left pending on return.
  editor.redraw_requested = false;
  if (auto render = editor.rerender_request) {
    editor.rerender_request.reset();
    editor_render_map(editor, *render);
  }
  return true;
}

}  // namespace tolvaran
