/*
 * Keeps the executable of the current data folder in app.game_exe, reading it again when the
 * folder changes or on request.
 */
#include "app/game_files.h"

namespace tolvaran {

const GameExecutable& current_game_executable(AppState& app) {
  if (app.game_exe.data_dir != app.data_dir) return reread_game_executable(app);
  return app.game_exe;
}

const GameExecutable& reread_game_executable(AppState& app) {
  app.game_exe = read_game_executable(app.data_dir);
  return app.game_exe;
}

}  // namespace tolvaran
