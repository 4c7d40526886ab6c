/*
 * Builds the battle HUD's picture from the application state and routes clicks on the HUD and its
 * windows. battle_hud_frame gathers what is shown (status texts, overview model, the open windows'
 * contents, the end-of-game outcome) into a HudFrame, and battle_hud_picture hands it to the
 * application's cached HUD picture. battle_hud_click checks the windows in a fixed order (army
 * details, game overview, end-of-game, combat results, unit details), then the toolbar, the status
 * bar and the overview map. Every open window takes the click except an end-of-game window with no
 * outcome to show. A click that changes state ends with compose_and_redraw.
 */
#include "app/battle_hud.h"

#include <fmt/format.h>

#include "render/geometry.h"
#include "ui/hud_draw.h"
#include "ui/hud_texts.h"
#include "app/battle_outcome.h"
#include "app/battle_toolbar.h"
#include "app/screen.h"
#include "app/start_screen_flow.h"
#include "app/zoom_levels.h"

namespace tolvaran {

namespace {

// Recomposes the screen from the changed state and then asks for a redraw; a state change without
// this call stays invisible until something else redraws.
void compose_and_redraw(AppState& app) {
  compose_screen(app);
  app_request_redraw(app);
}

// False when the zoom level has no battlefield, so the toolbar hint is chosen as for a hidden
// grid.
bool grid_shown(const AppState& app) {
  return app.zoom_level < app.battlefields.size() && app.battlefields[app.zoom_level].show_grid != 0;
}

// The view centre on a hex of the current level.
void centre_on_hex(AppState& app, Hex hex) {
  // With no battlefield at this zoom level, the view stays where it is.
  if (app.zoom_level >= app.battlefields.size()) return;
  const Battlefield& level = app.battlefields[app.zoom_level];
  // Negative columns and rows are clamped to 0 before the unsigned conversion. When hex_to_screen
  // finds no point, the centre is left unchanged.
  const auto point = hex_to_screen(level.map, level.view, static_cast<std::uint64_t>(std::max(hex.col, 0)),
                                   static_cast<std::uint64_t>(std::max(hex.row, 0)), 0, 0);
  if (point) app.view_centre = {static_cast<float>(point->x), static_cast<float>(point->y)};
}

// Selection logic: a first click on a row selects it and centres the view on its hex. A second
// click on the selected row opens that row's details. The details' Close keeps the selection, and
// the list's Close resets the window and empties the result list.
void combat_results_click(AppState& app, ImagePoint point, ViewSize view) {
  const PlayState& play = *app.play;
  CombatResultsWindow& window = app.combat_results_window;
  const CombatResultsView shown = combat_result_labels(play, window);
  const CombatResultsHit hit = combat_results_hit(*app.hud, shown, view.width, view.height, point.x, point.y);
  using Kind = CombatResultsHit::Kind;
  switch (hit.kind) {
    case Kind::Nothing: return;
    case Kind::Row:
      if (window.has_selection && window.selected_row == hit.row) {
        window.details = hit.row;
      } else {
        window.has_selection = true;
        window.selected_row = hit.row;
        // The index is checked against the result list, so a row the window reports beyond the
        // list selects without moving the view.
        if (hit.row < play.combat_results.size()) centre_on_hex(app, play.combat_results[hit.row].hex);
      }
      break;
    case Kind::Close:
      app.combat_results_open = false;
      // Resetting the whole window state means that reopening the list starts with no selection
      // and no details.
      app.combat_results_window = {};
      app.play->combat_results.clear();
      break;
    case Kind::DetailsClose: window.details.reset(); break;
  }
  compose_and_redraw(app);
}

// The end-of-game window's buttons. False when the battle has no outcome
// to show (the click goes on).
bool end_of_game_click(AppState& app, ImagePoint point, ViewSize view) {
  const EndOfBattleOutcome outcome = battle_outcome_shown(app);
  // Victory 2 is the no-outcome value, so the click goes on to the next window in
  // battle_hud_click.
  if (outcome.victory == 2) return false;
  const auto hit = end_of_game_hit(*app.hud, outcome, view.width, view.height, point.x, point.y);
  // A miss inside an open end-of-game window is still taken, so it never reaches the battlefield.
  if (!hit) return true;
  switch (*hit) {
    case 102: app.end_of_game_window = false; break;
    case 101: app.overview_window = true; break;
    default: {
      // Leave: back to the start screen; a campaign's own battle then feeds
      // its campaign, which goes on to its next battle, its map or its end.
      const std::uint8_t won = campaign_battle_outcome(app);
      leave_battle(app);
      if (app.campaign) app.services->campaign_battle_end(app, won);
      // Returns without compose_and_redraw, because leave_battle has already left the battle view.
      return true;
    }
  }
  compose_and_redraw(app);
  return true;
}

}  // namespace

// Text 0 is the battle's status line unless a toolbar button is hovered and has a hint. Text 1 is
// the turn counted from 1: an activation turn of 0 shows "Turn 1". Text 2 is the zoom label.
std::array<std::string, 3> battle_status_texts(const AppState& app) {
  std::array<std::string, 3> texts;
  if (app.play) {
    texts[0] = app.play->status;
    texts[1] = fmt::format("Turn {}", app.play->game.activation.turn + 1);
  }
  if (app.toolbar_hover && app.hud) {
    if (const auto hint = hud_button_tooltip(*app.hud, static_cast<std::uint8_t>(app.toolbar_hover->code),
                                             app.overview_switch, grid_shown(app))) {
      texts[0] = hint->hint;
    }
  }
  texts[2] = std::string(zoom_label(app.zoom_level));
  return texts;
}

EndOfBattleOutcome battle_outcome_shown(const AppState& app) {
  // The default outcome is victory 2 (no window). After the end-of-game window is closed, the
  // tests expect exactly that value.
  if (!app.end_of_game_window || !app.play) return {};
  const auto outcome = play_battle_outcome(*app.play);
  if (!outcome) return {};
  return {outcome->nation, static_cast<std::uint8_t>(outcome->won ? 1 : 0)};
}

namespace {

// What the HUD shows for the application state.
HudFrame battle_hud_frame(const AppState& app) {
  // The frame holds pointers to play and to the open dialog inside app, so it stays valid only
  // while app is unchanged.
  HudFrame frame;
  if (app.play) {
    const PlayState& play = *app.play;
    frame.play = &play;
    if (app.message_window_switch) frame.message_lines = play.log;
    if (app.combat_results_open) frame.combat_results = combat_result_labels(play, app.combat_results_window);
    if (app.overview_window) frame.end_summary = battle_end_summary(play);
    if (app.army_details_open) {
      frame.side_report = battle_side_report(play, app.army_details_side);
      // The report's first row comes from the application's scroll position, so the drawn rows
      // follow the stored position.
      frame.side_report->first_row = app.army_details_first_row;
    }
  }
  frame.status = battle_status_texts(app);
  frame.overview = overview_model(app);
  frame.unit_details = app.unit_details;
  frame.outcome = battle_outcome_shown(app);
  if (app.open_dialog) frame.dialog = &*app.open_dialog;
  return frame;
}

}  // namespace

Canvas compose_battle_hud(const AppState& app, std::uint32_t width, std::uint32_t height) {
  return battle_hud_picture(app, width, height);
}

const Canvas& battle_hud_picture(const AppState& app, std::uint32_t width, std::uint32_t height) {
  // Without a loaded HUD, a shared empty context is drawn instead, so the call still returns a
  // canvas.
  static const HudContext kNoArt;
  return app.hud_picture.draw(app.hud ? *app.hud : kNoArt, width, height, battle_hud_frame(app));
}

bool battle_hud_click(AppState& app, ImagePoint point) {
  if (!app.hud) return false;
  const ViewSize view = view_size_in_pixels(app);
  const HudContext& hud = *app.hud;
  // Army details is checked first: it takes every click while open, and only a hit on its button
  // closes it.
  if (app.army_details_open) {
    if (army_details_hit(hud, view.width, view.height, point.x, point.y)) {
      app.army_details_open = false;
      compose_and_redraw(app);
    }
    return true;
  }
  if (app.overview_window) {
    const auto hit = game_overview_hit(hud, view.width, view.height, point.x, point.y);
    if (!hit) return true;
    // Hit 1 closes the overview and clears the new-turn flag. Any other hit opens army details,
    // for side 0 on hit 102 and side 1 otherwise, starting at row 0.
    if (*hit == 1) {
      app.overview_window = false;
      if (app.play) app.play->new_turn = false;
    } else {
      app.army_details_open = true;
      app.army_details_side = *hit == 102 ? 0 : 1;
      app.army_details_first_row = 0;
    }
    compose_and_redraw(app);
    return true;
  }
  // Needs play, because end_of_game_click reads the outcome from it. A false return lets the click
  // go on to the other windows.
  if (app.end_of_game_window && app.play && end_of_game_click(app, point, view)) return true;
  if (app.combat_results_open && app.play) {
    combat_results_click(app, point, view);
    return true;
  }
  if (app.unit_details) {
    if (view_unit_hit(hud, view.width, view.height, point.x, point.y)) {
      app.unit_details.reset();
      compose_and_redraw(app);
    }
    return true;
  }
  // Below this point, toolbar commands and the overview model need a loaded battle.
  if (!app.play) return false;
  // The whole strip above kToolbarBottom is taken, even where no button is hit.
  if (point.y < kToolbarBottom) {
    if (const auto code = toolbar_code_at(app, point)) run_battle_command(app, *code);
    return true;
  }
  // Signed 64-bit arithmetic keeps the subtraction from wrapping, whatever the view's height.
  if (std::int64_t{point.y} >= std::int64_t{view.height} - kStatusBarHeight) return true;
  if (const auto model = overview_model(app)) {
    // The hit is a fraction of the map along each axis, and it is scaled to the level canvas. For
    // example, 0.75 and 0.25 on a canvas 1000 by 800 give a centre of (750, 200).
    if (const auto hit = overview_map_hit(hud, model->battle_name, view.width, point.x, point.y)) {
      if (app.zoom_level < app.canvases.size()) {
        const Canvas& canvas = app.canvases[app.zoom_level];
        app.view_centre = {hit->first * static_cast<float>(canvas.width),
                           hit->second * static_cast<float>(canvas.height)};
      }
      compose_and_redraw(app);
      return true;
    }
  }
  return false;
}

// True whenever a HUD context is loaded, whatever window is open.
bool hud_windows_shown(const AppState& app) { return app.hud.has_value(); }

}  // namespace tolvaran
