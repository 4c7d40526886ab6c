/*
 * Maps window points onto the start screen's picture and takes the application from a finished
 * battle back to the start screens. start_screen_point undoes the camera: the point is divided by
 * the display scale and offset from the view centre by half the window, then made relative to the
 * picture's origin. chosen_game picks the imported game to return to. leave_battle clears every
 * battle-held field, may hand over to switch_game, and otherwise rebuilds the start screens,
 * falling back to the program's own shell screen when they cannot be built.
 */
#include "app/start_screen_flow.h"

#include <algorithm>
#include <array>

#include "render/geometry.h"
#include "app/camera.h"
#include "app/game_files.h"
#include "app/net_game.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

// Narrows a 64-bit value to int32, saturating at either end instead of wrapping.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The candidate games passed to imported_games.
constexpr std::array<GameKind, 3> kGames{GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret};

}  // namespace

StartPoint start_screen_point(const AppState& app, WindowPoint point) {
  const WindowSize window = window_inner_size(app);
  // A zero or negative scale would divide by zero or mirror the mapping, so the scale falls back
  // to 1.
  const double scale = app.display_scale > 0 ? app.display_scale : 1;
  // Example: centre x 400, window width 800, scale 2, point x 100 gives 400 - 200 + 50 = 250
  // canvas pixels.
  const std::int32_t x = saturating_i32(app.view_centre.x - window.width / 2.0 / scale + point.x / scale);
  const std::int32_t y = saturating_i32(app.view_centre.y - window.height / 2.0 / scale + point.y / scale);
  // The subtraction is done in 64 bits so an extreme coordinate minus an extreme origin cannot
  // overflow; the result is clamped back into int32.
  return {clamp32(std::int64_t{x} - app.start_origin_x), clamp32(std::int64_t{y} - app.start_origin_y)};
}

std::optional<GameKind> chosen_game(const AppState& app) {
  const std::vector<GameKind> imported = app.services->imported_games(kGames);
  // The settings' game wins only when it is among the imported ones; otherwise the first imported
  // game is used.
  if (std::find(imported.begin(), imported.end(), app.settings.game) != imported.end())
    return app.settings.game;
  if (!imported.empty()) return imported.front();
  return std::nullopt;
}

void leave_battle(AppState& app) {
  // The link is dropped while app.net still exists, before it is reset below.
  if (app.net) net_drop_link(app);
  app.play.reset();
  app.net.reset();
  app.help_reader.reset();
  app.open_menu_item.reset();
  app.battlefields.clear();
  app.level_tiles.clear();
  app.deferred_levels.reset();
  app.levels_left_out = {};
  app.animation_queue.clear();
  app.animation.reset();
  app.launched_mounts.clear();
  app.launched_pairs.clear();
  app.open_dialog.reset();
  app.open_menu.reset();
  app.unit_details.reset();
  app.current_save.reset();
  app.end_of_game_window = false;
  app.combat_results_open = false;
  app.army_details_open = false;
  app.overview_window = false;
  app.end_of_battle_announced = true;
  app.services->sound_set_ambient(false);

  // Chosen after the battle state is cleared, so the switch below starts from an empty battle.
  const std::optional<GameKind> chosen = chosen_game(app);
  // A campaign goes on in its own game's folder: no switch while one exists.
  if (chosen && !app.campaign && app.current_game != GameKind::None && *chosen != app.current_game &&
      app.services->switch_game(app, *chosen)) {
    // A successful switch returns at once; a failed one falls through and reopens the current
    // game's start screens.
    return;
  }
  app.title = game_exe_title(current_game_executable(app));
  app.services->sound_set_music_state(3);
  app.start_screens = app.services->build_start_screens(app.data_dir, current_game_executable(app));
  if (!app.start_screens) {
    // Without the game's start screens the program's own screens show.
    app.shell_screen = ShellScreen{};
    app.services->show_shell_screen(app);
    update_window_title(app);
    compose_screen(app);
    app_request_redraw(app);
    return;
  }
  // Only this path applies the game's palette; the shell path above does not.
  app.services->show_start_screen(app);
  apply_palette(app);
  update_window_title(app);
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace tolvaran
