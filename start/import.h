#pragma once

// Importing a game: the user points at the folder where it is installed, the
// folder is checked and its executable identified on the main thread, and a
// detached worker thread copies the data folder and the executable into the
// game library. The worker's only output is the shared ImportProgress, which
// the scheduler polls and turns into the status line.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include <tl/expected.hpp>

#include "app/app_state.h"
#include "start/folder_picker.h"

namespace tolvaran {

// What a successful check found.
struct ImportPlan {
  std::filesystem::path executable;
  std::filesystem::path data;
  GameKind game = GameKind::None;

  bool operator==(const ImportPlan&) const = default;
};

// The file operations of the worker, so that a test can fail any one of
// them. Each gives the system's error, or none.
class ImportFiles {
 public:
  virtual ~ImportFiles() = default;
  virtual std::error_code create_folders(const std::filesystem::path& folder);
  virtual std::error_code copy_file(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual std::error_code remove_all(const std::filesystem::path& path);
};

// What the worker owns.
struct ImportJob {
  std::filesystem::path executable;
  std::filesystem::path data;
  std::filesystem::path library;  // the game library's folder ("games")
  GameKind game = GameKind::None;
  std::shared_ptr<ImportProgress> progress;
  std::shared_ptr<ImportFiles> files;
};

// Checks an installation folder for the game: its data folder (the folder's
// "DATA", or the folder itself when it holds a palette file) and the game's
// executable beside it, in the data folder's game folder (game_folder_of):
// the game's executable name first, then every other ".exe" in byte order of
// names, each taken when its title names the game. Gives the plan, or the
// message for the status line, which names the folder the player chose.
tl::expected<ImportPlan, std::string> import_check(const std::filesystem::path& folder, GameKind game);

// Copies the game into the library: the data folder into the staging folder
// games/<key>.importing, then the executable beside it; then the game's
// folder is moved aside to games/<key>.old, the staging folder renamed into
// its place and the old copy removed. When that rename fails, the old copy is
// put back, so a playable copy is never lost. A failure leaves the staging
// folder as it is. The outcome is written to the progress at the end.
void import_worker(const ImportJob& job);

// Starts the worker on a detached thread; gives its progress, or the
// system's text when no thread can be started.
tl::expected<std::shared_ptr<ImportProgress>, std::string> import_start(const ImportPlan& plan,
                                                                        const std::filesystem::path& library,
                                                                        std::shared_ptr<ImportFiles> files);

// The content manager's Import... and Re-import: asks for the folder, checks
// it and starts the import, reporting in the status line.
void import_game(AppState& app, GameKind game, FolderPicker& picker, std::shared_ptr<ImportFiles> files);

// The scheduler's poll while an import runs: the percentage while it runs;
// at its end the outcome, and a finished game becomes the chosen game when
// none is chosen (written to settings.txt).
void import_poll(AppState& app);

}  // namespace tolvaran
