/*
 * Implements the application's service interface for the start screens and the program's shell by
 * forwarding each call to the free function of the same name, so the application reaches them
 * through AppServices alone. The environment lookup, folder picker and import file operations
 * given at construction are the only state, each handed on to the callee that needs it. Only
 * load_scenario_from_folder adds logic: it needs existing start screens and shows them again after
 * a load.
 */
#include "start/start_services.h"

#include "start/game_library.h"
#include "start/shell_kit.h"
#include "start/shell_screens.h"
#include "app/battle_start.h"
#include "start/start_screen_build.h"
#include "start/start_screen_clicks.h"
#include "start/switch_game.h"
#include "start/variant_dialogs.h"
#include "start/start_screen_draw.h"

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

// The picker stays owned by this object; the click services get a raw pointer to it and a shared
// handle to the file operations.
void StartServices::shell_click(AppState& app) { tolvaran::shell_click(app, ShellClickServices{picker_.get(), files_}); }

void StartServices::shell_wheel(AppState& app, double dy, bool lines) { tolvaran::shell_wheel(app, dy, lines); }

void StartServices::import_poll(AppState& app) { tolvaran::import_poll(app); }

std::optional<StartScreens> StartServices::build_start_screens(const std::filesystem::path& data_dir,
                                                               const GameExecutable& exe) {
  return tolvaran::build_start_screens(data_dir, exe);
}

Canvas StartServices::build_start_state(const StartScreens& screens) { return tolvaran::build_start_state(screens); }

void StartServices::show_start_screen(AppState& app) { tolvaran::show_start_screen(app); }

bool StartServices::start_screen_click(AppState& app) { return tolvaran::start_screen_click(app); }

void StartServices::variant_dialog_click(AppState& app, const DialogPointer& pointer) {
  tolvaran::variant_dialog_click(app, pointer);
}

bool StartServices::load_scenario_from_folder(AppState& app, const std::filesystem::path& data_dir,
                                              const std::string& file) {
  // Without start screens there is nothing to load into, so false comes back before any search; a
  // failed load also returns false and leaves the current screen as it is.
  if (!app.start_screens ||
      !tolvaran::load_scenario_from_folder(*app.start_screens, data_dir, user_scenarios_dir(app.env), file)) {
    return false;
  }
  tolvaran::show_start_screen(app);
  return true;
}

bool StartServices::switch_game(AppState& app, GameKind game) { return tolvaran::switch_game(app, game); }

}  // namespace tolvaran
