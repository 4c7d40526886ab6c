#pragma once

// The editor's life: a new editor over a data folder, the undo and redo
// history of whole documents, and the keys.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/services.h"
#include "editor/scenario_editor.h"

namespace tolvaran {

// The history keeps at most this many steps.
inline constexpr std::size_t kEditorUndoLimit = 100;

// A new editor on the third game's data folder, saving into the scenarios
// folder: its palette, colours, catalogue and font, a new 31 x 31 map, the
// File tab, the file lists and the first render.
ScenarioEditor scenario_editor_new(const std::filesystem::path& data_folder,
                                   const std::filesystem::path& scenarios_folder);

// Records an undo step when the document differs from the snapshot.
void editor_commit_undo(ScenarioEditor& editor);
void editor_undo(ScenarioEditor& editor);
void editor_redo(ScenarioEditor& editor);
// Brings the screen state in line with a document the history put back.
void editor_after_history_step(ScenarioEditor& editor);

// The catalogue list's order as is-less: units of `nation` first, then by
// nation number, then by name bytes.
bool editor_unit_order(const ScenarioEditor& editor, std::uint8_t nation, std::size_t a, std::size_t b);

// A key press as the editor sees it.
struct EditorKeyPress {
  EditorKeyName name = EditorKeyName::None;
  std::string text;  // a character key's text
  bool control = false;  // Control or the logo key held
  bool shift = false;
};

// Handles a key for a window of that size: typing into the focused box,
// scrolling with the arrows, Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo.
// True when the screen must be shown again.
bool editor_key(ScenarioEditor& editor, const EditorKeyPress& key, std::int64_t width, std::int64_t height);

}  // namespace tolvaran
