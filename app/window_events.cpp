/*
 * Routes window events to the application. app_window_event visits the event variant, handles
 * close, modifier, cursor-left and redraw events inline, and passes the rest to the per-event
 * handle overloads. Most handlers give precedence in a fixed order, with the editor first, then
 * the shell screen, help reader, slides or intro, dialogs and start screens, and last the battle
 * view, returning at the first one that takes the event. Left presses and releases pass through
 * pointer_button_changed before the click logic. Exit comes only from a close request or an Escape
 * that nothing else takes.
 */
#include "app/window_events.h"

#include <cmath>

#include "formats/text.h"
#include "app/after_command.h"
#include "app/battle_toolbar.h"
#include "app/camera.h"
#include "app/click_dispatch.h"
#include "app/net_game.h"
#include "app/dialog_events.h"
#include "app/dialog_keys.h"
#include "app/help.h"
#include "app/menu_commands.h"
#include "app/result_dialogs.h"
#include "app/saved_games.h"
#include "app/programs.h"
#include "app/screen.h"
#include "app/start_screen_flow.h"
#include "play/unit_orders.h"

namespace tolvaran {

namespace {

// Pixels scrolled per arrow or WASD key, and per wheel line.
constexpr float kScrollStep = 64;
// Manhattan distance in window pixels below which a press and release count as a click.
constexpr double kClickDistance = 6;
// Upper end of the display scale; change_display_scale keeps it within 1 to this.
constexpr float kMaxDisplayScale = 8;

// The logo key counts as control too.
bool control_held(const AppState& app) { return (app.modifiers & (kModControl | kModLogo)) != 0; }

// NaN coordinates become 0 so that no NaN reaches the camera or scroll arithmetic.
double number_or_zero(double v) { return std::isnan(v) ? 0 : v; }

void change_display_scale(AppState& app, float delta) {
  // Steps of whole units: at scale 8 a further +1 stays 8, and at 1 a further -1 stays 1.
  app.display_scale = std::clamp(app.display_scale + delta, 1.0f, kMaxDisplayScale);
  update_window_title(app);
  app_request_redraw(app);
}

LoopControl handle(AppState& app, const window_event::Resized& e) {
  if (app.presenter) {
    // Zero window sizes are raised to 1 before reaching the presenter.
    app.presenter->resize({std::max<std::uint32_t>(e.size.width, 1), std::max<std::uint32_t>(e.size.height, 1)});
  }
  // The editor, shell and start screens lay themselves out again through
  // their own displays once they exist.
  if (app.shell_screen && !app.editor) app.services->show_shell_screen(app);
  // The start screens relayout only when neither the shell screen nor the editor is shown over
  // them.
  if (app.start_screens && !app.shell_screen && !app.editor) app.services->show_start_screen(app);
  if (app.editor) app.services->show_editor_screen(app);
  compose_screen(app);
  app_request_redraw(app);
  return LoopControl::Continue;
}

LoopControl handle(AppState& app, const window_event::CursorMoved& e) {
  // Every branch below uses the sanitised point, never the raw event point.
  const WindowPoint point{number_or_zero(e.point.x), number_or_zero(e.point.y)};
  if (app.editor) {
    // The editor paints or pans along the path of a held left button.
    const WindowPoint from = app.last_drag;
    app.cursor = point;
    if (app.drag_active) {
      app.last_drag = point;
      app.services->editor_drag(app, from.x, from.y, point.x, point.y);
    }
    return LoopControl::Continue;
  }
  // An open menu or a slider drag owns the pointer: the view neither scrolls nor gets battle
  // pointer moves.
  if (app.open_menu || app.slider_drag_active) {
    app.cursor = point;
    if (app.slider_drag_active && app.open_dialog) {
      dialog_slider_moved(app);
    } else if (app.open_menu) {
      menu_pointer_moved(app, image_point(app, point));
    }
    compose_screen(app);
    app_request_redraw(app);
    return LoopControl::Continue;
  }
  if (app.drag_active) {
    // The view moves against the pointer: moving the pointer 10 pixels right scrolls by -10, so
    // the picture follows the hand.
    scroll_view(app, static_cast<float>(app.last_drag.x - point.x), static_cast<float>(app.last_drag.y - point.y));
    app.last_drag = point;
  }
  app.cursor = point;
  if (app.campaign_view && app.campaign_view->drag_kind != kCampaignDragNone) app.services->campaign_map_mouse_move(app);
  on_pointer_moved_battle(app);
  return LoopControl::Continue;
}

LoopControl handle(AppState& app, const window_event::Wheel& e) {
  const double dx = number_or_zero(e.dx), dy = number_or_zero(e.dy);
  if (app.editor) {
    app.services->editor_wheel(app, dx, dy, e.lines);
    return LoopControl::Continue;
  }
  if (app.shell_screen && !app.editor) {
    app.services->shell_wheel(app, dy, e.lines);
    return LoopControl::Continue;
  }
  if (app.help_reader && !app.editor) {
    help_reader_wheel(app, dy, e.lines);
    return LoopControl::Continue;
  }
  // In line mode one wheel line is 64 pixels; a dy of 1 scrolls by -64. Pixel deltas pass through
  // unscaled.
  if (e.lines) {
    scroll_view(app, static_cast<float>(dx * -kScrollStep), static_cast<float>(dy * -kScrollStep));
  } else {
    scroll_view(app, static_cast<float>(-dx), static_cast<float>(-dy));
  }
  return LoopControl::Continue;
}

LoopControl handle(AppState& app, const window_event::Button& e) {
  // A press during the intro only stops it; during a presentation only ends it.
  if (e.pressed && app.intro_playing && app.video) {
    stop_intro_video(app);
    return LoopControl::Continue;
  }
  if (e.pressed && app.slides) {
    close_slides_to_start(app);
    return LoopControl::Continue;
  }
  if (app.editor) {
    // The editor acts on the left press; the release ends a drag and
    // records its changes as one undo step.
    if (e.button != MouseButton::Left) return LoopControl::Continue;
    if (e.pressed) {
      app.press_position = app.last_drag = app.cursor;
      app.services->editor_press(app);
      // The drag starts only if the editor still exists after editor_press, which may close it.
      app.drag_active = app.editor != nullptr;
    } else {
      app.drag_active = false;
      app.services->editor_release(app);
    }
    return LoopControl::Continue;
  }
  if (e.button == MouseButton::Left) {
    // Runs for every left press and release before the campaign map or click handling.
    pointer_button_changed(app, e.pressed);
    // The campaign map takes its drags and double clicks first.
    if (app.services->campaign_map_mouse_button(app, e.pressed)) {
      // Clearing the recorded press keeps the campaign map's release from also counting as a
      // click.
      app.press_recorded = false;
      return LoopControl::Continue;
    }
  }
  switch (e.button) {
    case MouseButton::Right:
      // A right click acts on the press; its release is ignored.
      if (e.pressed) dispatch_click(app, true);
      break;
    case MouseButton::Left:
      if (e.pressed) {
        // Over an open menu or a modal window the press does not drag the view.
        app.drag_active = !app.open_menu && !is_modal_active(app);
        app.press_recorded = true;
        app.press_position = app.cursor;
        app.last_drag = app.cursor;
        // A slider takes its press at once, so that its thumb follows the
        // pointer while the button is held; the release is then no click.
        if (dialog_slider_pressed(app)) app.press_recorded = false;
      } else {
        app.drag_active = false;
        const bool recorded = app.press_recorded;
        app.press_recorded = false;
        // Example: press at (100, 100), release at (103, 102) gives 5, a click; release at (104,
        // 102) gives 6, no click.
        const double distance =
            std::abs(app.cursor.x - app.press_position.x) + std::abs(app.cursor.y - app.press_position.y);
        if (recorded && distance < kClickDistance) dispatch_click(app, false);
        // Any release ends a slider's drag, also one its own click started.
        app.slider_drag_active = false;
      }
      break;
    default: break;
  }
  return LoopControl::Continue;
}

LoopControl control_key(AppState& app, const std::string& key) {
  // Load and save act outside a battle too; the remaining shortcuts need a battle in play.
  if (key == "l" || key == "o") open_load_save_dialog(app, false);
  if (key == "s") run_menu_command(app, 226);
  if (app.play) {
    if (key == "c") run_menu_command(app, 239);
    if (key == "m") run_menu_command(app, 219);
    if (key == "q") run_menu_command(app, 211);
    if (key == "z") run_menu_command(app, 255);
  }
  return LoopControl::Continue;
}

LoopControl named_key(AppState& app, NamedKey key) {
  switch (key) {
    case NamedKey::Enter:
      // Enter is left to an open dialog.
      if (!app.open_dialog) next_phase_or_momentum(app);
      break;
    case NamedKey::Space: app.animation_on = !app.animation_on; break;
    case NamedKey::ArrowLeft: scroll_view(app, -kScrollStep, 0); break;
    case NamedKey::ArrowRight: scroll_view(app, kScrollStep, 0); break;
    case NamedKey::ArrowUp: scroll_view(app, 0, -kScrollStep); break;
    case NamedKey::ArrowDown: scroll_view(app, 0, kScrollStep); break;
    case NamedKey::Escape:
      // Escape first closes an open menu or help reader; only with neither open does it end the
      // loop.
      if (app.open_menu || app.help_reader) {
        app.open_menu.reset();
        app.open_menu_item.reset();
        app.help_reader.reset();
        compose_screen(app);
        app_request_redraw(app);
        break;
      }
      return LoopControl::Exit;
    default: break;
  }
  return LoopControl::Continue;
}

// The battle's order keys: the play controller's operation as a player's
// order.
void battle_key(AppState& app, char c) {
  // Nothing happens without a battle in play.
  if (!app.play) return;
  // On the other player's turn the order keys do nothing.
  if (!network_turn_allows(app)) return;
  switch (c) {
    case 'm': run_player_order(app, [](PlayState& play) { return play_end_activation(play, true); }); break;
    case 'g': run_player_order(app, play_group_move); break;
    case 'c': run_player_order(app, play_recover_cohesion); break;
    case 'r': run_player_order(app, play_rally); break;
    // q and e both turn, passing 1 and 0 to play_turn.
    case 'q': run_player_order(app, [](PlayState& play) { return play_turn(play, 1); }); break;
    case 'e': run_player_order(app, [](PlayState& play) { return play_turn(play, 0); }); break;
    default: break;
  }
}

// Zoom, scale and WASD scrolling come first; any other character goes to battle_key, so 's' always
// scrolls and never reaches the battle orders.
LoopControl character_key(AppState& app, char c) {
  switch (c) {
    case '+':
    case '=': change_display_scale(app, 1); break;
    case '-': change_display_scale(app, -1); break;
    case '1': set_zoom_level(app, 0); break;
    case '2': set_zoom_level(app, 1); break;
    case '3': set_zoom_level(app, 2); break;
    case 'a': scroll_view(app, -kScrollStep, 0); break;
    case 'd': scroll_view(app, kScrollStep, 0); break;
    case 'w': scroll_view(app, 0, -kScrollStep); break;
    case 's': scroll_view(app, 0, kScrollStep); break;
    default: battle_key(app, c); break;
  }
  return LoopControl::Continue;
}

// A key as the editor knows it: the keys it acts on by name, any other
// named key without a name or text.
EditorKeyEvent editor_key_of(const window_event::Key& e) {
  // A text key carries only its text, with no name.
  EditorKeyEvent key;
  if (const auto* text = std::get_if<std::string>(&e.key)) {
    key.text = *text;
    return key;
  }
  switch (std::get<NamedKey>(e.key)) {
    case NamedKey::Backspace: key.name = EditorKeyName::Backspace; break;
    case NamedKey::Enter: key.name = EditorKeyName::Enter; break;
    case NamedKey::ArrowLeft: key.name = EditorKeyName::Left; break;
    case NamedKey::ArrowRight: key.name = EditorKeyName::Right; break;
    case NamedKey::ArrowUp: key.name = EditorKeyName::Up; break;
    case NamedKey::ArrowDown: key.name = EditorKeyName::Down; break;
    // Space reaches the editor as the text " ", not as a name.
    case NamedKey::Space: key.text = " "; break;
    // Other named keys leave both name and text empty.
    default: break;
  }
  return key;
}

LoopControl handle(AppState& app, const window_event::Key& e) {
  // Releases are ignored for every screen.
  if (!e.pressed) return LoopControl::Continue;
  // With a dialog open over the editor, the key falls through to the dialog handling below.
  if (app.editor && !app.open_dialog) {
    app.services->editor_key(app, editor_key_of(e));
    return LoopControl::Continue;
  }
  // The program's own screens take no keys.
  if (app.shell_screen && !app.editor) return LoopControl::Continue;
  if (app.slides) {
    close_slides_to_start(app);
    return LoopControl::Continue;
  }
  if (app.intro_playing && app.video) {
    stop_intro_video(app);
    return LoopControl::Continue;
  }
  {
    const auto* named = std::get_if<NamedKey>(&e.key);
    const auto* text = std::get_if<std::string>(&e.key);
    // An open dialog gets the first claim on the key, before the start screens and the battle.
    if (dialog_key_event(app, named ? std::optional(*named) : std::nullopt,
                         text ? std::optional<std::string_view>(*text) : std::nullopt)) {
      return LoopControl::Continue;
    }
  }
  // On the start screens only Escape matters, and it ends the loop.
  if (app.start_screens) {
    const auto* named = std::get_if<NamedKey>(&e.key);
    return named != nullptr && *named == NamedKey::Escape ? LoopControl::Exit : LoopControl::Continue;
  }
  if (const auto* named = std::get_if<NamedKey>(&e.key)) {
    // Named keys with control held do nothing.
    if (control_held(app)) return LoopControl::Continue;
    return named_key(app, *named);
  }
  const std::string& text = std::get<std::string>(e.key);
  // Text of more than one character is ignored.
  if (text.size() != 1) return LoopControl::Continue;
  // Lowered so that a shifted letter acts as the plain letter, also under control.
  const char c = ascii_lower(text[0]);
  if (control_held(app)) return control_key(app, std::string(1, c));
  return character_key(app, c);
}

}  // namespace

bool is_modal_active(const AppState& app) {
  // Any one of these open counts; the battle view then starts no drag on a left press.
  return app.open_dialog || app.help_reader || app.army_details_open || app.overview_window ||
         app.end_of_game_window || app.combat_results_open || app.unit_details;
}

void pointer_button_changed(AppState& app, bool pressed) {
  if (app.shell_screen) {
    // Where the button went down or up, in the shell image's pixels: a
    // button looks pushed in while it is held.
    const double scale = app.shell.scale > 0 ? app.shell.scale : 1;
    app.shell.button_down = pressed;
    // Truncated into shell pixels: cursor x 301 at scale 2 gives 150.
    app.shell.button_x = saturating_i32(std::trunc(app.cursor.x / scale));
    app.shell.button_y = saturating_i32(std::trunc(app.cursor.y / scale));
    app.services->show_shell_screen(app);
    return;
  }
  // The campaign map's push buttons look pushed in while the button is held.
  if (app.campaign_view) {
    // Not returned from: the campaign map's state is kept and the HUD below may update too.
    const ImagePoint point = image_point(app, app.cursor);
    app.campaign_view->button_held = pressed;
    app.campaign_view->pointer_x = point.x;
    app.campaign_view->pointer_y = point.y;
  }
  // The start screens draw a held button pressed in.
  if (app.start_screens && !app.campaign_view && !app.editor && !app.open_dialog && !app.help_reader) {
    const StartPoint point = start_screen_point(app, app.cursor);
    app.start_screens->pressed = pressed;
    app.start_screens->press_x = point.x;
    app.start_screens->press_y = point.y;
    app.services->show_start_screen(app);
    compose_screen(app);
    app_request_redraw(app);
    return;
  }
  // The HUD keeps the button state for the pressed look of push buttons; a
  // press takes the tooltip away. The shell and the start screens take the
  // button state here once they exist.
  if (app.hud) {
    const ImagePoint point = image_point(app, app.cursor);
    app.hud->pointer_held = pressed;
    app.hud->pointer_x = point.x;
    app.hud->pointer_y = point.y;
    // The tooltip text goes on a press only, not on a release.
    if (pressed) app.hud->tooltip.borrow()->text.reset();
  }
  compose_screen(app);
  app_request_redraw(app);
}

void app_redraw(AppState& app) {
  // Nothing is drawn without a presenter or with a zoom level that has no canvas.
  if (!app.presenter || app.zoom_level >= app.canvases.size()) return;
  app.presenter->draw(app.zoom_level, layer_view(app), overlay_view(app));
  // Set only after a frame was actually drawn.
  app.frame_presented = true;
}

LoopControl app_window_event(AppState& app, const WindowEvent& event) {
  return std::visit(
      [&](const auto& e) -> LoopControl {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, window_event::CloseRequested>) {
          return LoopControl::Exit;
        } else if constexpr (std::is_same_v<E, window_event::ModifiersChanged>) {
          app.modifiers = e.modifiers;
          return LoopControl::Continue;
        } else if constexpr (std::is_same_v<E, window_event::CursorLeft>) {
          app.edge_scroll_active = false;
          on_pointer_moved_battle(app);
          return LoopControl::Continue;
        } else if constexpr (std::is_same_v<E, window_event::RedrawRequested>) {
          app_redraw(app);
          return LoopControl::Continue;
        } else {
          return handle(app, e);
        }
      },
      event);
}

}  // namespace tolvaran
