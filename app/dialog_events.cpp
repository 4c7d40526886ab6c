#include "app/dialog_events.h"

#include <algorithm>

#include "formats/palette.h"
#include "ui/dialog.h"
#include "app/after_command.h"
#include "app/camera.h"
#include "app/net_game.h"
#include "app/preferences_dialog.h"
#include "app/saved_games.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

void close_dialog(AppState& app) {
  app.open_dialog.reset();
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace

std::string_view elite_initiative_dialog_name(GameKind game) {
  return game == GameKind::Ilvret ? "QWELITEINITDLG" : "VORELITEINITDLG";
}

void show_elite_initiative_dialog(AppState& app) {
  if (app.open_dialog || !app.play || !app.hud) return;
  PlayState& play = *app.play;
  const auto request = std::find_if(play.dialog_events.begin(), play.dialog_events.end(), [](const DialogEvent& e) {
    return std::holds_alternative<EliteInitiativeChoice>(e);
  });
  if (request == play.dialog_events.end()) return;
  // In a network battle only the machine that commands the leader's side
  // asks; the other machine's answer arrives as its order.
  if (app.net && app.net->battle_started) {
    const Unit* leader = unit_at(play.game.battle, std::get<EliteInitiativeChoice>(*request).leader);
    const std::size_t side = leader && leader->army == play.game.sides[0].army_nation ? 0 : 1;
    if (!leader || !app.net->local_sides[side]) {
      play.dialog_events.erase(request);
      return;
    }
  }
  OpenDialog dialog;
  dialog.resource = std::string(elite_initiative_dialog_name(detect_game_folder(app.data_dir)));
  dialog.purpose = dialog_purpose::BattleResult{*request};
  // A question that cannot be drawn could never be answered: it keeps
  // waiting instead of hiding the battle behind an invisible dialog.
  if (!dialog_template_of(*app.hud, dialog)) return;
  play.dialog_events.erase(request);
  app.open_dialog = std::move(dialog);
  compose_screen(app);
  app_request_redraw(app);
}

DialogPointer dialog_pointer_at(const AppState& app) {
  DialogPointer pointer;
  if (!app.open_dialog || !app.hud) return pointer;
  const ViewSize size = view_size_in_pixels(app);
  const ImagePoint point = image_point(app, app.cursor);
  const OpenDialog& dialog = *app.open_dialog;
  const DialogHit hit = dialog_control_hit(*app.hud, dialog, size.width, size.height, point.x, point.y);
  pointer.inside = hit.inside;
  if (hit.control != 0) pointer.control = hit.control;
  if (const auto row = dialog_list_hit(*app.hud, dialog, size.width, size.height, point.x, point.y)) {
    pointer.list_row = static_cast<std::size_t>(*row);
  }
  if (const auto press = dialog_slider_press(*app.hud, dialog, size.width, size.height, point.x, point.y)) {
    pointer.slider = std::pair<std::size_t, std::uint16_t>{press->index, press->value};
  }
  return pointer;
}

void game_dialog_click(AppState& app) {
  if (!app.open_dialog) return;
  if (!app.hud || !dialog_template_of(*app.hud, *app.open_dialog)) {
    close_dialog(app);
    return;
  }
  const DialogPointer pointer = dialog_pointer_at(app);
  const DialogPurpose purpose = app.open_dialog->purpose;
  if (dialog_is<dialog_purpose::LoadSave>(purpose)) {
    load_save_dialog_event(app, pointer);
    return;
  }
  if (dialog_is<dialog_purpose::Preferences>(purpose)) {
    preferences_dialog_event(app, pointer);
    return;
  }
  if (dialog_is<dialog_purpose::Network>(purpose) || dialog_is<dialog_purpose::NetChat>(purpose)) {
    network_dialog_click(app, pointer.inside, pointer.control.value_or(0), pointer.list_row);
    return;
  }
  if (dialog_is<dialog_purpose::VariantFolder>(purpose) || dialog_is<dialog_purpose::VariantList>(purpose)) {
    app.services->variant_dialog_click(app, pointer);
    compose_screen(app);
    app_request_redraw(app);
    return;
  }
  const DialogHit hit{pointer.inside, pointer.control.value_or(0)};
  if (!hit.inside || (hit.control != 1 && hit.control != 2)) return;
  if (dialog_is<dialog_purpose::MessageBox>(purpose)) {
    close_dialog(app);
    return;
  }
  if (const auto* result = std::get_if<dialog_purpose::BattleResult>(&purpose)) {
    if (!std::holds_alternative<EliteInitiativeChoice>(result->event)) return;
    app.open_dialog.reset();
    if (app.play) {
      play_elite_initiative(*app.play, hit.control == 1 ? 1 : 0);
      after_game_change(app);
    }
    show_elite_initiative_dialog(app);
    compose_screen(app);
    app_request_redraw(app);
  }
}

}  // namespace tolvaran
