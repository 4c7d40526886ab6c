#include "editor/scenario_editor.h"

namespace tolvaran {

void editor_install_document(ScenarioEditor& editor, EditorDocument document) {
  editor.undo.clear();
  editor.redo.clear();
  editor.snapshot = document;
  editor.document = std::move(document);
}

}  // namespace tolvaran
