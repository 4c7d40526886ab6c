#include "editor/editor_app.h"

#include <cmath>

#include <fmt/format.h>

#include "app/app_resumed.h"
#include "app/battle_start.h"
#include "app/camera.h"
#include "app/net_game.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/start_screen_flow.h"
#include "editor/editor_click.h"
#include "editor/editor_map_view.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "formats/scenario.h"
#include "formats/text.h"
#include "render/geometry.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

struct LogicalSize {
  std::int64_t width = 1, height = 1;
};

// The window in logical pixels (at the display scale), rounded up.
LogicalSize logical_size(const AppState& app) {
  const ViewSize size = view_size_in_pixels(app);
  return {std::max<std::int64_t>(size.width, 1), std::max<std::int64_t>(size.height, 1)};
}

std::int32_t logical_coordinate(double v, float scale) {
  const double s = scale > 0 ? scale : 1;
  return saturating_i32(std::isnan(v) ? 0 : std::trunc(v / s));
}

// Back to the start screen of the game chosen in the settings, as leaving a
// battle goes: the editor made the third game current only for itself. A
// network game (none should outlive the editor's opening) ends here and the
// player is told; the peer sees the connection close.
void leave_editor(AppState& app) {
  app.editor.reset();
  app.drag_active = false;
  const std::optional<std::string> network_end = net_end_game(app, "the scenario editor was left");
  leave_battle(app);
  if (network_end) report_status_line(app, *network_end);
}

void test_battle(AppState& app, const std::filesystem::path& path) {
  if (!net_own_battle_allowed(app)) {
    // A joined player keeps the editor and the link: the host chooses the
    // battle.
    app.editor->status = std::string(kNetHostChoosesTheBattle);
    show_editor_screen(app);
    return;
  }
  app.editor.reset();
  app.drag_active = false;
  std::string file = path.string();
  if (!is_valid_utf8(file)) file.clear();
  std::uint32_t rout_levels = 100 + (100u << 16);
  if (auto bytes = read_regular_file(path, kBattleFileLimit)) {
    if (auto scenario = scenario_read(*bytes)) {
      rout_levels = scenario->home.rout_level + (static_cast<std::uint32_t>(scenario->visitor.rout_level) << 16);
    }
  }
  // The home side is the user's, the visitor the computer's with its
  // generated plan. The saved scenario's own folder is searched first.
  auto started = start_battle(app, file, 0x0100, rout_levels, true);
  if (!started) {
    fmt::print(stderr, "editor: {}\n", started.error());
    leave_editor(app);
  }
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace

std::vector<std::string> editor_missing_game_lines() {
  return {"The scenario editor needs The Vandrelle of", "Ilvret imported (its data has every game's art)."};
}

void open_scenario_editor(AppState& app) {
  const auto data = app.services->imported_data_dir(GameKind::Ilvret);
  if (!data) {
    show_message_lines(app, editor_missing_game_lines());
    return;
  }
  // The editor is this machine's alone, and its link is not polled: a
  // network game, the host's or the joining player's, in whatever state,
  // ends as it opens. The other player sees the connection close.
  const std::optional<std::string> network_end = net_end_game(app, "the scenario editor was opened");
  if (!app.services->switch_game(app, GameKind::Ilvret)) {
    // Without the start screens' switch the editor makes the third game's
    // folder current itself, so that its test battle finds the game.
    app.data_dir = *data;
    app.current_game = GameKind::Ilvret;
  }
  app.start_screens.reset();
  app.shell_screen.reset();
  app.open_dialog.reset();
  // The editor's palette (black when the folder has none that reads) is
  // uploaded for its screen alone: the game's palette keeps its value for
  // the screens shown after it.
  app.editor = std::make_shared<ScenarioEditor>(scenario_editor_new(app.data_dir, user_scenarios_dir(app.env)));
  if (network_end) {
    fmt::print(stderr, "{}\n", *network_end);
    app.editor->status = *network_end;
  }
  show_editor_screen(app);
}

void show_editor_screen(AppState& app) {
  if (!app.editor) return;
  // The editor always draws at the base scale: a battle's zoom never carries
  // into it.
  app.display_scale = app.base_scale;
  const LogicalSize size = logical_size(app);
  EditorPanel panel = editor_build_panel(*app.editor, size.width, size.height);
  app.canvases.clear();
  app.canvases.push_back(std::move(panel.image));
  app.zoom_level = 0;
  app.view_centre = {static_cast<float>(app.canvases[0].width) / 2, static_cast<float>(app.canvases[0].height) / 2};
  if (app.presenter) {
    if (auto layers = rebuild_gpu_layers(app); !layers) fmt::print(stderr, "editor: {}\n", layers.error());
    app.overlay_size.reset();
    app.presenter->upload_overlay_image(nullptr);
    app.presenter->upload_palette(app.editor->palette);
  }
  update_window_title(app);
  app_request_redraw(app);
}

void editor_mouse_press(AppState& app) {
  if (!app.editor) return;
  const LogicalSize size = logical_size(app);
  const std::int32_t x = logical_coordinate(app.cursor.x, app.display_scale);
  const std::int32_t y = logical_coordinate(app.cursor.y, app.display_scale);
  const EditorAction action = editor_click(*app.editor, x, y, size.width, size.height);
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, editor_action::Redraw>) {
          show_editor_screen(app);
        } else if constexpr (std::is_same_v<A, editor_action::Play>) {
          test_battle(app, a.path);
        } else if constexpr (std::is_same_v<A, editor_action::Leave>) {
          leave_editor(app);
        }
      },
      action);
}

void editor_mouse_release(AppState& app) {
  if (!app.editor) return;
  editor_commit_undo(*app.editor);
  app.editor->side_drag.reset();
  app.editor->last_painted.reset();
}

void editor_mouse_drag(AppState& app, double from_x, double from_y, double to_x, double to_y) {
  if (!app.editor) return;
  const LogicalSize size = logical_size(app);
  // A drag that began over the panel does nothing, also once it reaches the
  // map.
  if (logical_coordinate(app.press_position.x, app.display_scale) >= size.width - kEditorPanelWidth) return;
  editor_pointer_moved(*app.editor, logical_coordinate(from_x, app.display_scale),
                       logical_coordinate(from_y, app.display_scale), logical_coordinate(to_x, app.display_scale),
                       logical_coordinate(to_y, app.display_scale), size.width, size.height);
}

void editor_mouse_wheel(AppState& app, double dx, double dy, bool lines) {
  if (!app.editor) return;
  const LogicalSize size = logical_size(app);
  const double px = lines ? dx * -40 : -dx, py = lines ? dy * -40 : -dy;
  const std::int32_t x = logical_coordinate(app.cursor.x, app.display_scale);
  if (x < size.width - kEditorPanelWidth) {
    editor_map_scroll(*app.editor, saturating_i32(std::trunc(px)), saturating_i32(std::trunc(py)), size.width,
                      size.height);
  } else {
    editor_panel_scroll(*app.editor, saturating_i32(std::trunc(py / 18)));
    show_editor_screen(app);
  }
}

void editor_key_event(AppState& app, const EditorKeyEvent& key) {
  if (!app.editor) return;
  const LogicalSize size = logical_size(app);
  EditorKeyPress press;
  press.name = key.name;
  press.text = key.text;
  press.control = (app.modifiers & (kModControl | kModLogo)) != 0;
  press.shift = (app.modifiers & kModShift) != 0;
  if (editor_key(*app.editor, press, size.width, size.height)) show_editor_screen(app);
}

void editor_scheduler_step(AppState& app) {
  if (!app.editor) return;
  if (editor_deferred_step(*app.editor)) show_editor_screen(app);
}

}  // namespace tolvaran
