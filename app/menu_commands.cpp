/*
 * Backs the battle view's menu bar. The enabled and checked states reach menu_draw through
 * callbacks, and clicks and pointer moves update app.open_menu and app.open_menu_item. A chosen
 * item that is enabled reaches run_menu_command. Commands that change the battle pass through
 * play_command or group_order, which apply the network turn check before run_player_order. A group
 * order can instead wait in app.pending_group_order behind a confirmation dialog. Apart from unit
 * details, which returns early, run_menu_command always ends by updating the title, composing the
 * screen and requesting a redraw, so even an unknown id repaints.
 */
#include "app/menu_commands.h"

#include <algorithm>
#include <functional>

#include "game/group_orders.h"
#include "game/unit_moves.h"
#include "render/geometry.h"
#include "ui/menu.h"
#include "app/after_command.h"
#include "app/battle_toolbar.h"
#include "app/help.h"
#include "app/net_game.h"
#include "app/result_dialogs.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/start_screen_flow.h"
#include "app/window_events.h"
#include "app/zoom_levels.h"
#include "play/unit_orders.h"

namespace tolvaran {

namespace {

// With a network link only the player whose leader is active may act; a
// networked command without an active leader is refused.
bool turn_allows(const AppState& app) {
  // Without a network link every command belongs to the local player.
  if (!app.net) return true;
  if (!app.play || !app.play->active_leader) return false;
  return network_turn_allows(app);
}

// Game kind 0 is the one where group orders and backward moves depend on rule options; any other
// kind allows them without checking those options.
bool first_game(const PlayState& play) { return play.game.game_kind == 0; }

bool group_orders_allowed(const AppState& app) {
  if (!app.play) return false;
  // Example: game_kind 0 with rule_options.group_orders false refuses, while game_kind 1 skips the
  // option and faces only the turn check.
  if (first_game(*app.play) && !app.play->game.battle.rule_options.group_orders) return false;
  return turn_allows(app);
}

// Nothing changes when there is no battlefield, no battle, no unit at the index, or no screen
// point from hex_to_screen.
void centre_on_unit(AppState& app, UnitIndex index) {
  const Battlefield* level = current_battlefield(app);
  const Unit* unit = app.play ? unit_at(app.play->game.battle, index) : nullptr;
  if (!level || !unit) return;
  // Negative columns or rows are clamped to zero before the unsigned conversion, so a unit at col
  // -1 is centred as col 0.
  const auto col = static_cast<std::uint64_t>(std::max(unit->col, 0));
  const auto row = static_cast<std::uint64_t>(std::max(unit->row, 0));
  if (const auto p = hex_to_screen(app.play->game.map, level->view, col, row, 0, 0)) {
    app.view_centre = {static_cast<float>(p->x), static_cast<float>(p->y)};
  }
}

void group_order(AppState& app, GroupOrder order) {
  if (!group_orders_allowed(app)) return;
  // Only the value 1 asks first. The order waits as its raw byte in pending_group_order, and
  // nothing is applied now.
  if (app.preferences.confirm_group == 1) {
    app.open_dialog = OpenDialog{"GROUPCOMMANDCONFIRM", dialog_purpose::GroupCommandConfirm{}, {}, {}, {}, {}, {}, {}};
    app.pending_group_order = static_cast<std::uint8_t>(order);
    return;
  }
  // With confirmation off, the order is given at once as play_group_order with the same byte
  // value.
  run_player_order(app, [&](PlayState& play) { return play_group_order(play, static_cast<std::uint8_t>(order)); });
}

// A play operation of the battle as a player's order, under the turn check.
void play_command(AppState& app, const std::function<bool(PlayState&)>& operation) {
  // With no battle, or on the other player's turn, the operation is dropped silently;
  // run_menu_command still repaints.
  if (!app.play || !turn_allows(app)) return;
  run_player_order(app, operation);
}

}  // namespace

// Outside 209 to 260, only 104 to 107 are disabled. Inside that range the switch decides, and
// unlisted ids are enabled. Example: 103 and 261 give true, 104 gives false.
bool battle_menu_item_state(const AppState& app, std::uint16_t id) {
  if (!app.play) return id == 101 || id == 102 || id == 238;
  const PlayState& play = *app.play;
  const Game& game = play.game;
  if (id < 209 || id > 260) return id < 104 || id > 107;
  const bool leader = play.active_leader.has_value();
  const bool selected = play.selection.has_value();
  switch (id) {
    case 209:
    // Centring on the leader and the next phase need an active leader and a battle that is not
    // over.
    case 224: return !play.battle_over && leader;
    case 212: return !game_group_move_refusal(game).has_value();
    case 213:
    case 214:
    case 220:
    case 221:
    case 222:
    case 225: return selected;
    case 219: return play_can_pick_target(play);
    case 226:
    case 227: return !play.battle_over;
    case 235: return play_can_about_face(play);
    case 241: return app.net && app.net->connected();
    // Toggling backward moves needs a selected unit with at least one backward hex.
    case 246: return selected && !game_backward_hexes(game, *play.selection).empty();
    case 247: return game_line_extension_available(game);
    case 248:
    case 259:
    case 260:
      // Uses the same rule-option test as group_orders_allowed, and also needs an active leader, a
      // phase other than NoLeader and no order used yet. The network turn is checked later, in
      // group_order.
      return (!first_game(play) || game.battle.rule_options.group_orders) && leader &&
             game.order_state.phase != OrderPhase::NoLeader && game.order_state.used == 0;
    // 250 and 251 both show overview_switch, so exactly one of them is enabled at a time.
    case 250: return app.overview_switch;
    case 251: return !app.overview_switch;
    // 254 is never enabled.
    case 254: return false;
    case 255: return !play.undo.empty() && !play.battle_over;
    default: return true;
  }
}

bool menu_item_checked(const AppState& app, std::uint16_t id) {
  switch (id) {
    case 223: {
      const Battlefield* level = current_battlefield(app);
      return level && level->view.turned != 0;
    }
    case 216:
    case 217:
    // Zoom ids count down from 218: 218 is level 0, 217 is level 1, 216 is level 2.
    // run_menu_command uses the same mapping.
    case 218: return app.zoom_level == 218 - id;
    case 239: return app.message_window_switch;
    default: return false;
  }
}

void draw_battle_menu_bar(const AppState& app, Canvas& image) {
  MenuItemStates states;
  // The callbacks capture app by reference, so states is only valid during this call.
  states.enabled = [&](std::uint16_t id) { return battle_menu_item_state(app, id); };
  states.checked = [&](std::uint16_t id) { return menu_item_checked(app, id); };
  menu_draw(app.menu_bar, image, MenuOpenState{app.open_menu, app.open_menu_item}, states);
}

void menu_open_click(AppState& app, ImagePoint point) {
  const std::optional<std::size_t> was_open = app.open_menu;
  // Closing first means every outcome leaves the menu shut unless another title is hit. This
  // includes a click on a disabled item and a click elsewhere.
  app.open_menu.reset();
  app.open_menu_item.reset();
  std::optional<std::size_t> item;
  if (was_open) item = menu_dropdown_hit_test(app.menu_bar, *was_open, point.x, point.y);
  if (item) {
    // The hit row indexes the open title's children directly to find the command id.
    const std::uint16_t id = app.menu_bar.titles[*was_open].children[*item].id;
    // A disabled item falls through to a plain repaint with the menu already closed.
    if (battle_menu_item_state(app, id)) {
      run_menu_command(app, id);
      // run_menu_command composes and redraws itself, so nothing more is needed.
      return;
    }
  } else if (const auto title = menu_bar_hit_test(app.menu_bar, point.x, point.y); title && title != was_open) {
    app.open_menu = title;
  }
  compose_screen(app);
  app_request_redraw(app);
}

void menu_bar_click(AppState& app, ImagePoint point) {
  // While a modal window is active, the click only repaints.
  if (!is_modal_active(app)) {
    if (const auto title = menu_bar_hit_test(app.menu_bar, point.x, point.y)) {
      app.open_menu = title;
      app.open_menu_item.reset();
    }
  }
  compose_screen(app);
  app_request_redraw(app);
}

void menu_pointer_moved(AppState& app, ImagePoint point) {
  if (!app.open_menu) return;
  // The item hit is recomputed on every move, so leaving the drop-down clears the highlight.
  app.open_menu_item = menu_dropdown_hit_test(app.menu_bar, *app.open_menu, point.x, point.y);
  // Sliding onto another title switches the open menu and drops the item highlight.
  if (const auto title = menu_bar_hit_test(app.menu_bar, point.x, point.y); title && title != app.open_menu) {
    app.open_menu = title;
    app.open_menu_item.reset();
  }
}

void run_menu_command(AppState& app, std::uint16_t id) {
  // Commands that need a battle test this flag themselves; the rest run with or without a battle.
  const bool battle = app.play.has_value();
  switch (id) {
    case 101: app.exit_requested = true; break;
    case 102: show_info_screen(app, 0); break;
    case 209:
      if (battle && app.play->active_leader) centre_on_unit(app, *app.play->active_leader);
      break;
    case 211:
      // Leaving through the menu ends the campaign with the battle.
      app.campaign.reset();
      leave_battle(app);
      break;
    case 212: play_command(app, play_group_move); break;
    case 213: play_command(app, play_rally); break;
    case 214: play_command(app, play_recover_cohesion); break;
    case 216:
    case 217:
    case 218:
      // 218 - id gives zoom 0 for 218 and zoom 2 for 216. Without a battle the zoom stays as it
      // is.
      if (battle) set_zoom_level(app, static_cast<std::uint8_t>(218 - id));
      break;
    case 219:
      // Missile fire mode: no after-command pass.
      if (battle && turn_allows(app)) play_pick_target(*app.play);
      break;
    // 220 turns with argument 1 and 221 with 0; both pass the turn check through play_command.
    case 220: play_command(app, [](PlayState& play) { return play_turn(play, 1); }); break;
    case 221: play_command(app, [](PlayState& play) { return play_turn(play, 0); }); break;
    case 222:
      if (battle && app.play->selection) centre_on_unit(app, *app.play->selection);
      break;
    case 223:
      if (battle) flip_battlefield(app);
      break;
    case 224: next_phase_or_momentum(app); break;
    case 225:
      if (battle) {
        // The toolbar's unit details; it composes and redraws itself.
        run_battle_command(app, toolbar_code::kUnitDetails);
        return;
      }
      break;
    case 226: menu_save_game(app); break;
    case 227: open_load_save_dialog(app, true); break;
    // The flag follows whether a battle runs, so without one it is cleared.
    case 229: app.overview_window = battle; break;
    case 230: {
      const GameKind game = detect_game_folder(app.data_dir);
      // When no game folder is detected, the preferences open as for GameKind::Talvorian.
      app.open_dialog = open_preferences_dialog(app.preferences, game == GameKind::None ? GameKind::Talvorian : game);
      break;
    }
    case 235: play_command(app, play_about_face); break;
    case 236: show_info_screen(app, 1); break;
    case 237: show_info_screen(app, 2); break;
    case 238: open_help_contents(app); break;
    case 239: app.message_window_switch = !app.message_window_switch; break;
    case 241: open_chat_dialog(app); break;
    case 246:
      // Toggles directly instead of through run_player_order. It uses network_turn_allows, which
      // passes when there is no link. In game kind 0 the backward rule option must also be on.
      if (battle && (!first_game(*app.play) || app.play->game.battle.rule_options.backward) &&
          network_turn_allows(app)) {
        play_toggle_backward(*app.play);
      }
      break;
    case 247: group_order(app, GroupOrder::LineExtension); break;
    case 248: group_order(app, GroupOrder::Retreat); break;
    case 250: app.overview_switch = false; break;
    case 251: app.overview_switch = true; break;
    case 253:
      // Clearing every display and setting each rerender flag makes render_zoom_level redraw the
      // level from scratch. Without a battle only the flags are set.
      if (battle) app.play->displays.clear();
      app.rerender = {true, true, true};
      render_zoom_level(app);
      break;
    case 255: play_command(app, play_undo); break;
    case 259: group_order(app, GroupOrder::Attack); break;
    case 260: group_order(app, GroupOrder::RestoreCohesion); break;
    default: break;
  }
  // Commands without the after-command pass (the fire and backward modes)
  // change the status line too: the title shows it with the status bar.
  update_window_title(app);
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace tolvaran
