#include "start/switch_game.h"

#include "formats/folder.h"
#include "formats/palette.h"
#include "render/game_folder.h"
#include "app/app_resumed.h"
#include "app/game_files.h"
#include "app/screen.h"
#include "app/zoom_levels.h"
#include "start/start_screen_build.h"
#include "start/start_screen_draw.h"

namespace tolvaran {

namespace {

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

bool switch_game(AppState& app, GameKind game) {
  const auto dir = app.services->imported_data_dir(game);
  if (!dir) return false;
  const bool changed = game != app.current_game || !same_folder(*dir, app.data_dir);
  app.data_dir = *dir;
  // The game made current: its executable is found and read once for all
  // that follows, again even in the same folder, whose files may have been
  // imported again.
  const GameExecutable& exe = reread_game_executable(app);
  if (changed) {
    app.hud = app.services->hud_load(*dir, exe);
    app.hud_picture.forget();
    app.menu_bar = app.services->menu_load(*dir, exe);
    if (auto palette = folder_palette(*dir)) app.palette = std::move(*palette);
    app.services->sound_new(*dir);
    // The preferences again, for the new game's battle pictures and sound.
    if (app.play) app.play->game.triarii_rule = app.preferences.triarii != 0;
    bool sparse_changed = false;
    for (Battlefield& level : app.battlefields) {
      if (level.sparse_trees != app.preferences.sparse_trees) sparse_changed = true;
    }
    if (sparse_changed) {
      for (Battlefield& level : app.battlefields) level.sparse_trees = app.preferences.sparse_trees;
      app.rerender = {true, true, true};
      render_zoom_level(app);
    }
    const auto volumes = preference_volumes(app.preferences);
    app.services->sound_set_volumes(volumes[0], volumes[1], volumes[2]);
    // The next use loads the new game's campaign art and help file; a
    // running campaign is kept.
    app.campaign_screen.reset();
    app.help_file.reset();
    app.current_game = game;
  }
  app.start_screens = app.services->build_start_screens(*dir, exe);
  app.title = game_exe_title(exe);
  app.services->show_start_screen(app);
  apply_palette(app);
  app.services->sound_set_music_state(3);
  update_window_title(app);
  compose_screen(app);
  app_request_redraw(app);
  return true;
}

}  // namespace tolvaran
