#include "start/start_services.h"

#include "start/game_library.h"
#include "start/shell_kit.h"
#include "start/shell_screens.h"

namespace tolvaran {

StartServices::StartServices(EnvLookup env, std::unique_ptr<FolderPicker> picker, std::shared_ptr<ImportFiles> files)
    : env_(std::move(env)), picker_(std::move(picker)), files_(std::move(files)) {}

std::vector<GameKind> StartServices::imported_games(std::span<const GameKind> games) {
  return tolvaran::imported_games(env_, games);
}

std::optional<std::filesystem::path> StartServices::imported_data_dir(GameKind game) {
  return tolvaran::imported_data_dir(env_, game);
}

Palette StartServices::content_manager_palette() { return new_shell_palette(); }

void StartServices::show_shell_screen(AppState& app) { tolvaran::show_shell_screen(app); }

void StartServices::shell_click(AppState& app) { tolvaran::shell_click(app, ShellClickServices{picker_.get(), files_}); }

void StartServices::shell_wheel(AppState& app, double dy, bool lines) { tolvaran::shell_wheel(app, dy, lines); }

void StartServices::import_poll(AppState& app) { tolvaran::import_poll(app); }

}  // namespace tolvaran
