#pragma once

// The scenario editor's state: the edited document with its history, the
// folders it works on and its File tab's lists. The editor's screen adds its
// own fields.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_document.h"
#include "editor/editor_save_set.h"

namespace tolvaran {

struct ScenarioEditor {
  // The third game's data folder (read only) and the user's scenarios
  // folder, where everything the editor writes goes.
  std::filesystem::path data_folder;
  std::filesystem::path scenarios_folder;

  EditorDocument document;
  EditorDocument snapshot;  // the document at the last undo step
  std::vector<EditorDocument> undo;
  std::vector<EditorDocument> redo;

  std::string save_name = "MYBATTLE";
  std::string status;
  std::optional<std::string> pending_package;  // waiting for its confirming click
  std::vector<std::string> map_files;
  std::vector<std::string> scenario_files;  // scenarios, then packages

  // Save ids: the run's counter (owned by the caller, one per run) and the
  // clock.
  std::shared_ptr<SaveIdCounter> save_ids = std::make_shared<SaveIdCounter>();
  SaveClock clock = [] { return std::chrono::system_clock::now(); };
};

// Makes a new document the edited one: the history is emptied and the new
// document is the snapshot.
void editor_install_document(ScenarioEditor& editor, EditorDocument document);

}  // namespace tolvaran
