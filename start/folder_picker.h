#pragma once

// The folder picker in which the user shows where a game is installed.

#include <filesystem>
#include <string>
#include <variant>

namespace tolvaran {

struct FolderChosen {
  std::filesystem::path folder;
};
struct FolderCancelled {};
// The picker could not be started.
struct FolderPickerMissing {
  std::string reason;
};
using FolderPick = std::variant<FolderChosen, FolderCancelled, FolderPickerMissing>;

class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  // Blocks until the user has chosen a folder or cancelled.
  virtual FolderPick pick(const std::string& title) = 0;
};

// zenity's folder selection, started with an argument vector (no shell) and
// found on PATH: what it prints is the folder (one line end removed); a
// non-zero exit status, or an empty answer, is a cancel.
class ZenityFolderPicker final : public FolderPicker {
 public:
  FolderPick pick(const std::string& title) override;
};

}  // namespace tolvaran
