/*
 * Turns what a command did to a battle into what the player sees and hears, and builds each frame
 * of the battle view. after_game_change narrates events and plays the queued sounds. It then
 * queues animation items, or applies them at once when the preference turns their kind off, and
 * starts the next item when none is running. It autosaves once per new turn, then sends new
 * network orders and shows dialogs and levels. battle_frame times the running item against `now`
 * to place moving units and add missiles, rout poses or falling debris.
 */
#include "app/after_command.h"

#include <algorithm>
#include <string>
#include <utility>

#include "formats/text.h"
#include "app/net_game.h"
#include "app/dialog_events.h"
#include "app/result_dialogs.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "app/zoom_levels.h"

namespace tolvaran {

namespace {

// Case-insensitive; a path shorter than four characters never matches.
bool ends_with_scn(std::string_view path) {
  return path.size() >= 4 && equal_ignoring_ascii_case(path.substr(path.size() - 4), ".scn");
}

}  // namespace

BattleFrame battle_frame(const AppState& app, const Battlefield& level, AnimationClock::time_point now) {
  BattleFrame frame;
  if (!app.play) return frame;
  const PlayState& play = *app.play;
  frame.debris = play.displays;
  frame.mounts = animation_frame_indices(app.launched_mounts, now);
  const ActiveAnimation* running = app.animation ? &*app.animation : nullptr;
  double elapsed = 0;
  if (running) {
    elapsed = std::chrono::duration<double>(now - running->start).count();
    // Once `elapsed` reaches `total` the item draws nothing, and the units appear as at rest.
    if (!(elapsed < static_cast<double>(running->total))) running = nullptr;  // over: no frame of it
  }
  std::optional<MoveState> move;
  if (running) {
    if (const auto* m = std::get_if<animation::Move>(&running->item)) {
      // A step of zero gives 0 steps instead of dividing by it; 0.3 s at a step of 0.1 gives 3.0.
      const double steps = running->step > 0 ? elapsed / static_cast<double>(running->step) : 0.0;
      move = move_state_at(*m, steps, elapsed);
    }
  }
  // The units are listed once; the volley, rout and other branches below work on this list.
  frame.units = play_unit_draw_list(play, level, move, app.animation_queue);
  if (!running) return frame;
  const std::uint64_t steps = animation_elapsed_steps(elapsed, running->step);
  if (const auto* volley = std::get_if<animation::Volley>(&running->item)) {
    frame.missiles = play_volley_missiles(play, level, frame.units, volley->shooter, volley->target,
                                          volley->art_kind, steps);
  } else if (const auto* rout = std::get_if<animation::Rout>(&running->item)) {
    play_rout_frame(frame.units, play, *rout, steps);
  } else {
    const std::vector<DebrisItem> falls = play_animation_frame(frame.units, play, running->item, steps);
    frame.debris.insert(frame.debris.end(), falls.begin(), falls.end());
  }
  return frame;
}

const Battlefield* current_battlefield(const AppState& app) {
  if (app.zoom_level < app.battlefields.size()) return &app.battlefields[app.zoom_level];
  return nullptr;
}

std::optional<ActiveAnimation> play_next_game_event(AppState& app, AnimationClock::time_point now) {
  return next_game_event(app.animation_queue, app.play ? &*app.play : nullptr, current_battlefield(app), now,
                         [&](const SoundEvent& e) { app.services->sound_play_event(e.value()); });
}

void after_game_change(AppState& app, AnimationClock::time_point now) {
  if (app.play) {
    PlayState& play = *app.play;
    play_narrate_events(play);
    // std::exchange empties the play's sounds and items, so a later pass cannot replay them.
    for (const SoundEvent& e : std::exchange(play.sounds, {})) app.services->sound_play_event(e.value());
    for (AnimationItem& item : std::exchange(play.animations, {})) {
      const bool move = std::holds_alternative<animation::Move>(item);
      // Move items follow the movement preference, every other kind the combat preference.
      const bool shown = move ? app.preferences.movement_animation != 0 : app.preferences.combat_animation != 0;
      if (shown) {
        app.animation_queue.push_back(std::move(item));
      } else {
        play_apply_animation(play, item);
      }
    }
    // Only when nothing is running, so queued items play one after another in order.
    if (!app.animation) app.animation = play_next_game_event(app, now);

    const std::uint16_t turn = play.game.activation.turn;
    // Turn 5 after a save on turn 4 saves once; another pass on turn 5 does not, and neither does
    // a battle loaded from a file without ".scn".
    if (turn > app.last_autosaved_turn && !play.battle_over && app.preferences.auto_save &&
        ends_with_scn(app.battle_source)) {
      app.last_autosaved_turn = turn;
      write_autosave(app);
    }
  }
  // These run even without a battle.
  net_send_new_orders(app);
  // The oldest waiting result of the rules shows in its game dialog.
  show_result_dialog(app);
  show_new_levels(app);
}

void after_game_change(AppState& app) { after_game_change(app, app_now(app)); }

void run_player_order(AppState& app, const std::function<bool(PlayState&)>& order) {
  if (!app.play) return;
  const std::string status = app.play->status;
  const bool changed = order(*app.play);
  // The status was copied before the order, so a refusal that only changes the status line still
  // refreshes the screen.
  if (changed || app.play->status != status) after_game_change(app);
}

}  // namespace tolvaran
