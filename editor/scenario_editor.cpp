/*
 * Swaps a fresh document into the editor so that its history, selection and view match that
 * document, then redraws the map and shows the Scenario tab.
 */
#include "editor/scenario_editor.h"

#include "editor/editor_map_view.h"

namespace tolvaran {

void editor_install_document(ScenarioEditor& editor, EditorDocument document) {
  editor.undo.clear();
  editor.redo.clear();
  // The copy must come before the move below, which leaves `document` in an unspecified state.
  editor.snapshot = document;
  editor.document = std::move(document);
  editor.selected_unit.reset();
  editor.selected_group.reset();
  editor.properties_hex.reset();
  editor.view_x = editor.view_y = 0;
  // The map's sizes are 64-bit, so they are capped at INT32_MAX to fit the int32 resize boxes.
  editor.resize_width = static_cast<std::int32_t>(std::min<std::uint64_t>(editor.document.map.width, INT32_MAX));
  editor.resize_height = static_cast<std::int32_t>(std::min<std::uint64_t>(editor.document.map.height, INT32_MAX));
  editor_render_new_map(editor);
  editor.tab = kTabScenario;
}

}  // namespace tolvaran
