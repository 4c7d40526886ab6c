#include "app/click_dispatch.h"

#include "render/geometry.h"
#include "app/after_command.h"
#include "app/battle_hud.h"
#include "app/net_game.h"
#include "app/dialog_events.h"
#include "app/help.h"
#include "app/menu_commands.h"
#include "app/preferences_dialog.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "play/unit_orders.h"
#include "app/window_events.h"

namespace tolvaran {

namespace {

// The battle's hex under the cursor at the current zoom level.
std::optional<MapHex> hex_under_cursor(const AppState& app) {
  if (!app.play || app.zoom_level >= app.canvases.size()) return std::nullopt;
  const BattleMap& map = app.play->game.map;
  const BattlefieldView view{map.width, map.height, app.zoom_level, app.play->view.turned};
  const ImagePoint p = battlefield_point(app, app.cursor);
  return pixel_to_hex(map, view, p.x, p.y);
}

void battle_view_click(AppState& app, bool right) {
  const ImagePoint point = image_point(app, app.cursor);
  if (app.open_menu) {
    menu_open_click(app, point);
    return;
  }
  if (point.y < 19 && app.play) {
    menu_bar_click(app, point);
    return;
  }
  if (app.open_dialog && !right) {
    game_dialog_click(app);
    return;
  }
  if (app.help_reader && !app.open_dialog && !right) {
    help_reader_click(app, point.x, point.y);
    return;
  }
  // The HUD's windows, its toolbar, status bar and overview map.
  if (point.y >= 19 && !app.open_dialog && !app.help_reader && battle_hud_click(app, point)) return;
  // The menu bar, the game dialogs, the help reader and the HUD windows take
  // their clicks through the interface subsystem; while one of them is open
  // (or the click lies on the menu bar) the battlefield gets nothing.
  if (point.y < 19 || app.open_dialog || app.help_reader || app.army_details_open || app.overview_window ||
      app.end_of_game_window || app.combat_results_open || app.unit_details) {
    return;
  }
  if (app.play) {
    if (point.y < 49) return;  // the toolbar strip
    if (static_cast<std::int64_t>(point.y) >= static_cast<std::int64_t>(view_size_in_pixels(app).height) - 50) {
      return;  // the status bar
    }
  }
  const auto hex = hex_under_cursor(app);
  if (!hex || !app.play || !network_turn_allows(app)) return;
  const auto col = static_cast<std::int32_t>(hex->col);
  const auto row = static_cast<std::int32_t>(hex->row);
  run_player_order(app, [&](PlayState& play) { return play_hex_click(play, col, row, right ? 1 : 0); });
}

}  // namespace

ImagePoint battlefield_point(const AppState& app, WindowPoint point) {
  const ViewCentre centre = clamp_view_centre(app, app.view_centre);
  const WindowSize window = window_inner_size(app);
  const double scale = app.display_scale;
  return {saturating_i32(centre.x - (static_cast<double>(window.width) / 2) / scale + point.x / scale),
          saturating_i32(centre.y - (static_cast<double>(window.height) / 2) / scale + point.y / scale)};
}

void dispatch_click(AppState& app, bool right) {
  // Over the start screens the campaign's result or map takes a click no
  // game dialog or help reader has.
  if (app.start_screens && !app.shell_screen && !app.editor && !app.open_dialog && !app.help_reader &&
      app.services->campaign_click(app)) {
    return;
  }
  // The editor, the program's shell screens and the game's start screens
  // come first; their subsystem takes the click when it is there.
  if (app.services->dispatch_click(right)) return;
  // The program's own screens take both kinds of click alike.
  if (app.shell_screen && !app.editor) {
    app.services->shell_click(app);
    return;
  }
  // The game's start screens: an open game dialog takes the click first,
  // then the help reader over them, then the screen under the pointer.
  if (app.start_screens && !app.editor && !app.shell_screen) {
    if (app.open_dialog) {
      if (!right) game_dialog_click(app);
      return;
    }
    if (app.help_reader) {
      if (!right) {
        const ImagePoint point = image_point(app, app.cursor);
        help_reader_click(app, point.x, point.y);
      }
      return;
    }
    app.services->start_screen_click(app);
    return;
  }
  if (app.editor || app.shell_screen || app.start_screens) return;
  battle_view_click(app, right);
}

}  // namespace tolvaran
