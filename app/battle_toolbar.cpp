/*
 * Handles the battle screen's toolbar, pointer cursor and edge scrolling. A toolbar click either
 * runs the menu command it shares or is dispatched here; afterwards the title and screen are
 * redrawn. Pointer moves record the hovered button with a start time in toolbar_hover, set or
 * clear edge scrolling, and choose the cursor name. A timer then calls toolbar_tooltip_step, which
 * shows the tooltip once the delay has passed, and edge_scroll_step, which scrolls while
 * edge_scroll_active holds.
 */
#include "app/battle_toolbar.h"

#include <cmath>

#include "formats/folder.h"
#include "game/group_orders.h"
#include "game/unit_moves.h"
#include "render/geometry.h"
#include "play/unit_orders.h"
#include "ui/hud_draw.h"
#include "ui/hud_texts.h"
#include "app/after_command.h"
#include "app/net_game.h"
#include "app/screen.h"
#include "app/zoom_levels.h"
#include "app/menu_commands.h"
#include "app/result_dialogs.h"

namespace tolvaran {

namespace {

// How long the pointer must rest on one button before toolbar_tooltip_step shows its tooltip.
constexpr std::chrono::milliseconds kTooltipDelay{500};
// Image pixels per scroll step, before display_scale: at scale 2 each step moves 32.
constexpr float kEdgeScrollStep = 16;

void compose_and_redraw(AppState& app) {
  compose_screen(app);
  app_request_redraw(app);
}

void centre_on_leader(AppState& app) {
  const PlayState& play = *app.play;
  // Without a leader, or with an index past the unit list, the view stays where it is.
  if (!play.active_leader || *play.active_leader >= play.game.battle.units.size()) return;
  if (app.zoom_level >= app.battlefields.size()) return;
  const Battlefield& level = app.battlefields[app.zoom_level];
  const Unit& leader = play.game.battle.units[*play.active_leader];
  // Negative columns or rows are clamped to 0 before becoming unsigned.
  const auto point = hex_to_screen(level.map, level.view, static_cast<std::uint64_t>(std::max(leader.col, 0)),
                                   static_cast<std::uint64_t>(std::max(leader.row, 0)), 0, 0);
  // A hex that hex_to_screen cannot place leaves the view centre unchanged.
  if (!point) return;
  app.view_centre = {static_cast<float>(point->x), static_cast<float>(point->y)};
}

void toggle_grid(AppState& app) {
  // The shown level's flag decides for every level, so levels that disagreed end up alike: a grid
  // shown on the current level is hidden everywhere.
  const bool shown = app.zoom_level < app.battlefields.size() && app.battlefields[app.zoom_level].show_grid != 0;
  for (Battlefield& level : app.battlefields) level.show_grid = shown ? 0 : 1;
  // Every level must be redrawn with the new grid; render_zoom_level draws the current one now.
  app.rerender = {true, true, true};
  render_zoom_level(app);
}

// Codes listed here are refused by run_battle_command when network_turn_allows says no; other
// codes run whatever the turn.
bool turn_checked(std::uint32_t code) {
  switch (code) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 19:
    case 23: return true;
    default: return false;
  }
}

}  // namespace

// Toolbar codes that share a menu entry map to its command id: code 21 runs menu command 212.
std::optional<std::uint16_t> toolbar_menu_command(std::uint32_t code) {
  switch (code) {
    case 20: return 211;
    case 21: return 212;
    case 22: return 247;
    case 24: return 259;
    default: return std::nullopt;
  }
}

void run_battle_command(AppState& app, std::uint32_t code) {
  if (!app.play) return;
  // Menu-backed codes return here, skipping the turn check and the title update and redraw below.
  if (const auto menu = toolbar_menu_command(code)) {
    run_menu_command(app, *menu);
    return;
  }
  if (turn_checked(code) && !network_turn_allows(app)) return;
  namespace c = toolbar_code;
  switch (code) {
    case c::kNextPhase: next_phase_or_momentum(app); break;
    case c::kCentreOnLeader: centre_on_leader(app); break;
    case c::kTurnLeft: run_player_order(app, [](PlayState& p) { return play_turn(p, 1); }); break;
    case c::kTurnRight: run_player_order(app, [](PlayState& p) { return play_turn(p, 0); }); break;
    case c::kAboutFace: run_player_order(app, play_about_face); break;
    case c::kMissileVolley: play_pick_target(*app.play); break;
    case c::kRecoverCohesion: run_player_order(app, play_recover_cohesion); break;
    case c::kRally: run_player_order(app, play_rally); break;
    case c::kUnitDetails:
      // When no details are available, any details window already open stays as it was.
      if (auto details = battle_unit_details(*app.play)) app.unit_details = std::move(details);
      break;
    case c::kOverview: app.overview_switch = !app.overview_switch; break;
    case c::kHexGrid: toggle_grid(app); break;
    case c::kTurnAbout: flip_battlefield(app); break;
    case c::kZoomIn: set_zoom_level(app, 0); break;
    case c::kZoomNormal: set_zoom_level(app, 1); break;
    case c::kZoomOut: set_zoom_level(app, 2); break;
    case c::kUndo: run_player_order(app, play_undo); break;
    case c::kBackwardMovement: run_player_order(app, play_toggle_backward); break;
    default: break;
  }
  // Reached by every code not refused above, including unknown ones.
  update_window_title(app);
  compose_and_redraw(app);
}

std::optional<std::uint32_t> toolbar_code_at(const AppState& app, ImagePoint point) {
  // The button band is [kToolbarButtonTop, kToolbarButtonBottom); outside it, or without a HUD,
  // nothing is hit.
  if (!app.hud || point.y < kToolbarButtonTop || point.y >= kToolbarButtonBottom) return std::nullopt;
  for (const ToolbarButton& button : app.hud->toolbar.buttons) {
    // A button covers 11 pixels each side of its centre; where two overlap, the first in the list
    // wins.
    if (std::abs(std::int64_t{point.x} - std::int64_t{button.x_centre}) < 12) return button.code;
  }
  return std::nullopt;
}

EdgeScroll edge_scroll_direction(ImagePoint point, ViewSize view) {
  const std::int64_t x = point.x, y = point.y, w = view.width, h = view.height;
  EdgeScroll d;
  // Margins are 25 pixels at the sides: with width 640, x 620 is at least 615, so dx is 1.
  d.dx = x < 25 ? -1 : x >= w - 25 ? 1 : 0;
  // The top margin is 84 pixels and the bottom one 85: with height 480, y 400 is at least 395, so
  // dy is 1.
  d.dy = y < 84 ? -1 : y >= h - 85 ? 1 : 0;
  return d;
}

std::optional<std::string_view> edge_scroll_cursor(EdgeScroll d) {
  // Indexed [dx+1][dy+1]; the empty centre entry is never returned.
  static constexpr std::array<std::array<std::string_view, 3>, 3> kNames{{
      {"MOVENORTHWEST", "MOVEWEST", "MOVESOUTHWEST"},
      {"MOVENORTH", "", "MOVESOUTH"},
      {"MOVENORTHEAST", "MOVEEAST", "MOVESOUTHEAST"},
  }};
  if (d.dx < -1 || d.dx > 1 || d.dy < -1 || d.dy > 1 || (d.dx == 0 && d.dy == 0)) return std::nullopt;
  return kNames[static_cast<std::size_t>(d.dx + 1)][static_cast<std::size_t>(d.dy + 1)];
}

bool pointer_in_battlefield_area(const AppState& app, ImagePoint point) {
  // Any open window, menu, dialog, reader or drag keeps the pointer out of the battlefield area.
  if (!app.play || app.start_screens || app.open_dialog || app.help_reader || app.open_menu) return false;
  if (app.army_details_open || app.overview_window || app.end_of_game_window || app.combat_results_open ||
      app.unit_details || app.drag_active) {
    return false;
  }
  const std::int64_t h = view_size_in_pixels(app).height;
  // Between the top bar and the bottom bar, both bounds excluded.
  return point.y > 48 && point.y < h - 50;
}

void set_pointer_cursor(AppState& app, std::string_view name) {
  if (app.cursor_shown == name) return;
  app.cursor_shown = std::string(name);
}

void on_pointer_moved_battle(AppState& app) {
  const ImagePoint point = image_point(app, app.cursor);
  const ViewSize view = view_size_in_pixels(app);
  // The toolbar button under the pointer.
  std::optional<std::uint32_t> hovered;
  // This band matches toolbar_code_at's, but hovering also needs no start screens and no open
  // menu.
  if (app.play && !app.start_screens && !app.open_menu && app.hud && point.y >= kToolbarButtonTop &&
      point.y <= kToolbarButtonBottom - 1) {
    for (const ToolbarButton& button : app.hud->toolbar.buttons) {
      if (std::abs(std::int64_t{point.x} - std::int64_t{button.x_centre}) <= 11) {
        hovered = button.code;
        break;
      }
    }
  }
  if (hovered) {
    // A new button restarts the delay; moving within the same button keeps the start time.
    if (!app.toolbar_hover || app.toolbar_hover->code != *hovered) {
      app.toolbar_hover = AppState::ToolbarHover{app_now(app), *hovered, false};
      // The status bar shows the new button's hint at once.
      compose_and_redraw(app);
    }
  } else if (app.toolbar_hover) {
    const bool shown = app.toolbar_hover->tooltip_shown;
    app.toolbar_hover.reset();
    // The HUD's tooltip text is cleared only if it had been shown.
    if (shown && app.hud) app.hud->tooltip.borrow()->text.reset();
    compose_and_redraw(app);
  }

  const bool in_field = pointer_in_battlefield_area(app, point);
  const EdgeScroll d = edge_scroll_direction(point, view);
  app.edge_scroll_active = in_field && (d.dx != 0 || d.dy != 0);
  app.edge_scroll_x = static_cast<float>(d.dx);
  app.edge_scroll_y = static_cast<float>(d.dy);
  if (app.edge_scroll_active) {
    // Each component of d is -1, 0 or 1 and not both are 0, so a name exists.
    set_pointer_cursor(app, *edge_scroll_cursor(d));
    return;
  }
  std::optional<std::string_view> cursor;
  if (in_field && app.zoom_level < app.battlefields.size()) {
    const Battlefield& level = app.battlefields[app.zoom_level];
    const ViewCentre c = clamp_view_centre(app, app.view_centre);
    const WindowSize window = window_inner_size(app);
    const double scale = app.display_scale;
    // Image point to battlefield pixel: e.g. window 800, scale 2, centre x 300, point x 10 gives
    // 10 + 300 - 200 = 110.
    const double bx = point.x + c.x - (static_cast<double>(window.width) / 2) / scale;
    const double by = point.y + c.y - (static_cast<double>(window.height) / 2) / scale;
    if (const auto hex = pixel_to_hex(level.map, level.view, saturating_i32(bx), saturating_i32(by))) {
      cursor = play_hover_cursor(*app.play, static_cast<std::int32_t>(hex->col), static_cast<std::int32_t>(hex->row));
    }
  }
  // The empty name when no hex was found or the pointer is outside the battlefield.
  set_pointer_cursor(app, cursor.value_or(std::string_view{}));
}

std::optional<Clock::time_point> toolbar_tooltip_step(AppState& app, Clock::time_point now) {
  if (!app.toolbar_hover || app.toolbar_hover->tooltip_shown) return std::nullopt;
  const Clock::time_point due = app.toolbar_hover->start + kTooltipDelay;
  // Too early: the due time is returned so the caller can wait until then.
  if (now < due) return due;
  // Marked shown before the HUD and text checks, so a hover without a tooltip is not retried.
  app.toolbar_hover->tooltip_shown = true;
  if (!app.hud) return std::nullopt;
  const bool grid = app.zoom_level < app.battlefields.size() && app.battlefields[app.zoom_level].show_grid != 0;
  const auto texts =
      hud_button_tooltip(*app.hud, static_cast<std::uint8_t>(app.toolbar_hover->code), app.overview_switch, grid);
  if (!texts) return std::nullopt;
  const ImagePoint point = image_point(app, app.cursor);
  {
    const TooltipSlot::Borrow cell = app.hud->tooltip.borrow();
    cell->text = texts->tooltip;
    cell->x = point.x;
    cell->y = point.y;
  }
  compose_and_redraw(app);
  return std::nullopt;
}

bool edge_scroll_step(AppState& app) {
  if (!app.edge_scroll_active) return false;
  // The step grows with display_scale, so the view moves the same distance on screen whatever the
  // scale.
  const float step = kEdgeScrollStep * app.display_scale;
  scroll_view(app, step * app.edge_scroll_x, step * app.edge_scroll_y);
  return true;
}

}  // namespace tolvaran
