/*
 * Routes clicks on an open game dialog. game_dialog_click takes the hit test from
 * dialog_pointer_at and hands the click to the handler for the dialog's purpose. The load and
 * save, preferences, network, chat and variant dialogs have their own handlers; the message box
 * closes on its buttons; the battle's dialogs go to battle_dialog_click. When a battle dialog
 * acted, show_result_dialog runs, then the screen is composed and redrawn. Preferences sliders are
 * pressed through dialog_pointer_at and dragged through dialog_slider_drag, which reads only the
 * cursor's x.
 */
#include "app/dialog_events.h"

#include <algorithm>

#include "formats/palette.h"
#include "ui/dialog.h"
#include "app/after_command.h"
#include "app/camera.h"
#include "app/net_game.h"
#include "app/preferences_dialog.h"
#include "app/result_dialogs.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "play/unit_orders.h"

namespace tolvaran {

namespace {

// Used for the message box: drops the dialog, composes the screen and asks for a redraw.
void close_dialog(AppState& app) {
  app.open_dialog.reset();
  compose_screen(app);
  app_request_redraw(app);
}

// A linear search; the toggle in battle_dialog_click adds an id only when it is absent.
bool ticked(const OpenDialog& dialog, std::uint16_t id) {
  return std::find(dialog.ticked.begin(), dialog.ticked.end(), id) != dialog.ticked.end();
}

// Check box `box` ticked switches a "show this again" preference off (or,
// for quiet missiles, on) and saves the preferences.
void take_check_box(AppState& app, std::uint16_t box, std::uint8_t& preference, std::uint8_t from) {
  // Acts only when the box is ticked and the preference still holds `from`, then flips it between
  // 0 and 1. Example: finish_leader_dialog 1 with box 17 ticked becomes 0 and is saved; if it is
  // already 0, nothing is saved.
  if (!app.open_dialog || !ticked(*app.open_dialog, box) || preference != from) return;
  preference = from == 0 ? 1 : 0;
  apply_and_save_preferences(app);
}

// The battle's own dialogs: momentum, the result dialogs and the group
// order's confirmation; true when the click acted.
bool battle_dialog_click(AppState& app, const DialogPurpose& purpose, bool inside, std::uint16_t control) {
  // True for controls 1 and 2 inside the dialog; which of the two was pressed is read as control
  // == 1.
  const bool button = inside && (control == 1 || control == 2);
  if (dialog_is<dialog_purpose::Momentum>(purpose) && button) {
    app.open_dialog.reset();
    run_player_order(app, [&](PlayState& play) { return play_end_activation(play, control == 1); });
    return true;
  }
  if (const auto* result = std::get_if<dialog_purpose::BattleResult>(&purpose)) {
    const bool almost_finished = std::holds_alternative<LeaderAlmostFinished>(result->event);
    // Control 101 takes the box and moves on to the next phase or to momentum; a click outside
    // also closes the dialog and takes the box, but does not advance.
    if (almost_finished && inside && control == 101) {
      take_check_box(app, 17, app.preferences.finish_leader_dialog, 1);
      app.open_dialog.reset();
      next_phase_or_momentum(app);
      return true;
    }
    if (almost_finished && !inside) {
      take_check_box(app, 17, app.preferences.finish_leader_dialog, 1);
      app.open_dialog.reset();
      return true;
    }
    // Buttons 1 and 2 give 1 and 0; there is no check box here. after_game_change runs only when
    // there is a play state.
    if (std::holds_alternative<EliteInitiativeChoice>(result->event)) {
      if (button) {
        app.open_dialog.reset();
        if (app.play) {
          play_elite_initiative(*app.play, control == 1 ? 1 : 0);
          after_game_change(app);
        }
        return true;
      }
    } else if (inside && control == 1) {
      take_check_box(app, 201, app.preferences.quiet_missiles, 0);
      app.open_dialog.reset();
      return true;
    }
  }
  if (dialog_is<dialog_purpose::Video>(purpose) && inside && control == 1) {
    battle_end_music(app);
    return true;
  }
  // Either button closes the dialog and takes box 17, but only control 1 gives the order.
  // pending_group_order is copied into the lambda before the order runs.
  if (dialog_is<dialog_purpose::GroupCommandConfirm>(purpose) && button) {
    take_check_box(app, 17, app.preferences.confirm_group, 1);
    app.open_dialog.reset();
    if (control == 1) {
      const std::uint8_t order = app.pending_group_order;
      run_player_order(app, [order](PlayState& play) { return play_group_order(play, order); });
    }
    return true;
  }
  // Clicks on boxes 17 and 201 toggle their ids in the ticked list. These are reached only after
  // the purpose cases above, and returning true makes the caller compose and redraw.
  if (inside && (control == 17 || control == 201) && app.open_dialog) {
    auto& boxes = app.open_dialog->ticked;
    const auto at = std::find(boxes.begin(), boxes.end(), control);
    if (at == boxes.end()) {
      boxes.push_back(control);
    } else {
      boxes.erase(at);
    }
    return true;
  }
  // Nothing acted, so game_dialog_click returns without showing a result or redrawing.
  return false;
}

}  // namespace

std::string_view elite_initiative_dialog_name(GameKind game) {
  return game == GameKind::Ilvret ? "QWELITEINITDLG" : "VORELITEINITDLG";
}

DialogPointer dialog_pointer_at(const AppState& app) {
  DialogPointer pointer;
  // With no dialog or no HUD, the pointer stays empty.
  if (!app.open_dialog || !app.hud) return pointer;
  const ViewSize size = view_size_in_pixels(app);
  const ImagePoint point = image_point(app, app.cursor);
  const OpenDialog& dialog = *app.open_dialog;
  const DialogHit hit = dialog_control_hit(*app.hud, dialog, size.width, size.height, point.x, point.y);
  pointer.inside = hit.inside;
  // Control 0 from the hit test means no control, so the field stays unset.
  if (hit.control != 0) pointer.control = hit.control;
  if (const auto row = dialog_list_hit(*app.hud, dialog, size.width, size.height, point.x, point.y)) {
    pointer.list_row = static_cast<std::size_t>(*row);
  }
  if (const auto press = dialog_slider_press(*app.hud, dialog, size.width, size.height, point.x, point.y)) {
    pointer.slider = std::pair<std::size_t, std::uint16_t>{press->index, press->value};
  }
  return pointer;
}

bool dialog_slider_pressed(AppState& app) {
  // Only the PREFERENCES dialog, and only when no editor, shell screen or open menu lies over it.
  if (!app.open_dialog || app.editor || app.shell_screen || app.open_menu ||
      !dialog_is<dialog_purpose::Preferences>(app.open_dialog->purpose)) {
    return false;
  }
  const DialogPointer pointer = dialog_pointer_at(app);
  if (!pointer.slider) return false;
  preferences_dialog_event(app, pointer);
  compose_screen(app);
  app_request_redraw(app);
  return true;
}

void dialog_slider_moved(AppState& app) {
  if (!app.slider_drag_active || !app.open_dialog || !app.hud) return;
  OpenDialog& dialog = *app.open_dialog;
  const ViewSize size = view_size_in_pixels(app);
  const ImagePoint point = image_point(app, app.cursor);
  const auto value = dialog_slider_drag(*app.hud, dialog, size.width, size.height, app.slider_index, point.x);
  // The index is checked against the dialog's sliders before the value is stored.
  if (value && app.slider_index < dialog.sliders.size()) dialog.sliders[app.slider_index].value = *value;
}

void game_dialog_click(AppState& app) {
  if (!app.open_dialog) return;
  // A dialog whose template is missing is dropped on any click, and the next result is shown in
  // its place.
  if (!app.hud || !dialog_template_of(*app.hud, *app.open_dialog)) {
    app.open_dialog.reset();
    show_result_dialog(app);
    compose_screen(app);
    app_request_redraw(app);
    return;
  }
  const DialogPointer pointer = dialog_pointer_at(app);
  // The load and save dialog's purpose holds the listed saves with their
  // descriptions, however long: it is handled before the purpose is copied.
  if (dialog_is<dialog_purpose::LoadSave>(app.open_dialog->purpose)) {
    load_save_dialog_event(app, pointer);
    return;
  }
  // The purpose is copied because battle_dialog_click resets open_dialog while it still reads the
  // purpose; a reference into the dialog would dangle.
  const DialogPurpose purpose = app.open_dialog->purpose;
  if (dialog_is<dialog_purpose::Preferences>(purpose)) {
    preferences_dialog_event(app, pointer);
    return;
  }
  if (dialog_is<dialog_purpose::Network>(purpose)) {
    network_dialog_click(app, pointer.inside, pointer.control.value_or(0), pointer.list_row);
    return;
  }
  if (dialog_is<dialog_purpose::NetChat>(purpose)) {
    net_chat_click(app, pointer.inside, pointer.control.value_or(0));
    return;
  }
  // The variant dialogs' handler does not redraw, so the redraw is done here.
  if (dialog_is<dialog_purpose::VariantFolder>(purpose) || dialog_is<dialog_purpose::VariantList>(purpose)) {
    app.services->variant_dialog_click(app, pointer);
    compose_screen(app);
    app_request_redraw(app);
    return;
  }
  const bool inside = pointer.inside;
  const std::uint16_t control = pointer.control.value_or(0);
  if (dialog_is<dialog_purpose::MessageBox>(purpose)) {
    if (inside && (control == 1 || control == 2)) close_dialog(app);
    return;
  }
  if (!battle_dialog_click(app, purpose, inside, control)) return;
  show_result_dialog(app);
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace tolvaran
