/*
 * Runs the program's timed work once per wake of the event loop and tells the loop when to wake
 * next. app_about_to_wait sets pass_time for the length of one scheduler_pass. The pass works in a
 * fixed order: exit, import polling, deferred zoom levels, scripted clicks, sound and tooltip.
 * Then the editor, a slide show or a running video can end the pass early. Otherwise come network
 * polling, the campaign tick, edge scrolling, result windows, computer moves, animations, and the
 * blink and water cycles. Each step proposes a wake time to one Deadline, and finish hands the
 * earliest of them to loop.wait_until.
 */
#include "app/scheduler.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "game/command_range.h"
#include "app/after_command.h"
#include "app/battle_hud.h"
#include "app/battle_toolbar.h"
#include "app/click_dispatch.h"
#include "app/net_game.h"
#include "app/programs.h"
#include "app/screen.h"
#include "app/window_events.h"
#include "app/zoom_levels.h"

namespace tolvaran {

namespace {

using std::chrono::milliseconds;

// The earliest of the deadlines the steps of one pass propose.
struct Deadline {
  std::optional<Clock::time_point> earliest;
  // Keeps the minimum. If nothing was proposed, finish makes no wait_until call at all.
  void propose(Clock::time_point t) {
    if (!earliest || t < *earliest) earliest = t;
  }
};

// The result is negative when `to` is earlier than `from`.
double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// An open slide show or an intro video takes the whole click. A field click goes through the
// campaign map first and reaches dispatch_click only when the map took neither the press nor the
// release.
void replay_scripted_click(AppState& app, const ClickScriptItem& item) {
  if (app.slides) {
    close_slides_to_start(app);
    return;
  }
  if (app.intro_playing && app.video) {
    stop_intro_video(app);
  } else {
    // The campaign map takes the press, the move of a drag and the release
    // as it would take the pointer's.
    app.cursor = WindowPoint{item.from.x, item.from.y};
    pointer_button_changed(app, true);
    const bool pressed_on_map = app.services->campaign_map_mouse_button(app, true);
    if (item.to) {
      app.cursor = WindowPoint{item.to->x, item.to->y};
      // The drag's move goes to the map only if the map took the press.
      if (pressed_on_map) app.services->campaign_map_mouse_move(app);
    }
    pointer_button_changed(app, false);
    const bool released_on_map = app.services->campaign_map_mouse_button(app, false);
    if (!pressed_on_map && !released_on_map) dispatch_click(app, false);
  }
  app_request_redraw(app);
}

bool nothing_animates(const AppState& app) { return !app.animation && app.animation_queue.empty(); }

// Opens the windows that wait for the animations to end. Returns false when
// the pass is to end here.
bool result_windows(AppState& app) {
  // Result windows come in order: combat results, then the end-of-game window, then the new-turn
  // overview. Each waits until no animation is running or queued.
  if (app.combat_results_open || !app.play) return true;
  PlayState& play = *app.play;
  if (nothing_animates(app) && !play.combat_results.empty() && !play.all_computer) {
    // The combat results window is part of the battle view's interface art;
    // without it the results are not kept waiting for a window that never
    // opens.
    if (app.preferences.overall_combat_results && hud_windows_shown(app)) {
      app.combat_results_open = true;
      app.combat_results_window = {};
      compose_screen(app);
      app_request_redraw(app);
    } else {
      // Dropping the results and returning false ends this pass before computer steps and
      // animations. The deadlines proposed so far still apply.
      play.combat_results.clear();
      return false;
    }
  }
  if (!app.combat_results_open && !app.end_of_battle_announced && nothing_animates(app) && play.battle_over &&
      play.combat_results.empty()) {
    // end_of_battle_announced latches, so the end-of-game window opens only once per battle.
    app.end_of_game_window = true;
    app.end_of_battle_announced = true;
    compose_screen(app);
    app_request_redraw(app);
  }
  if (!app.overview_window && !app.combat_results_open && nothing_animates(app) && play.new_turn &&
      play.combat_results.empty() && !play.all_computer && hud_windows_shown(app)) {
    app.overview_window = true;
    compose_screen(app);
    app_request_redraw(app);
  }
  return true;
}

void computer_step(AppState& app, Clock::time_point now) {
  if (!nothing_animates(app) || !app.play || !app.play->all_computer) return;
  // The computer plays at most one step every 400 ms. The wait restarts even when
  // play_computer_step reports no change.
  if (now < app.computer_step_due) return;
  if (play_computer_step(*app.play)) after_game_change(app, now);
  app.computer_step_due = now + milliseconds(400);
}

}  // namespace

void effects_retain_live(std::vector<LaunchedMount>& mounts, Clock::time_point now) {
  std::erase_if(mounts, [&](const LaunchedMount& m) {
    // A mount stays while its path length exceeds the steps elapsed at 0.12 s each. For a two-step
    // path, 0.239 s gives 1.99 steps and the mount is kept; 0.24 s gives 2 and it is dropped.
    return !(static_cast<double>(m.path.size()) > seconds_between(m.launched, now) / 0.12);
  });
}

bool commanded_units_present(const PlayState& play) { return !game_commanded_units(play.game).empty(); }

// Only a Shock launches mounts. A mount leaves once the elapsed step count reaches the fall step
// of its rider's ordinal, and every mount leaves once the shock's total time has passed. With step
// 0.001 s and a fall at step 5400, launch comes at about 5.4 s.
void animation_tick(AppState& app, Clock::time_point now) {
  if (!app.animation) return;
  const auto* shock = std::get_if<animation::Shock>(&app.animation->item);
  if (!shock) return;
  const double elapsed = seconds_between(app.animation->start, now);
  const std::uint64_t b = animation_elapsed_steps(elapsed, app.animation->step);
  const bool running = elapsed < static_cast<double>(app.animation->total);
  for (std::size_t i = 0; i < shock->falls.size(); ++i) {
    const FigureFall& fall = shock->falls[i];
    for (std::size_t m = 0; m < fall.mounts.size(); ++m) {
      const MountRun& mount = fall.mounts[m];
      if (running && b < shock_fall_step(mount.ordinal, fall.figures.size())) continue;
      // launched_pairs holds (fall, mount) index pairs, so each mount launches once per shock.
      if (!app.launched_pairs.insert({i, m}).second) continue;
      app.launched_mounts.push_back(LaunchedMount{mount.path, mount.kind, now});
    }
  }
}

namespace {

void scheduler_pass(AppState& app, EventLoopControl& loop, Clock::time_point now) {
  Deadline deadline;
  // finish is called on every path except exit and import, which handle the loop themselves.
  auto finish = [&] {
    if (deadline.earliest) loop.wait_until(*deadline.earliest);
  };
  if (app.exit_requested) {
    // No wake is requested; the loop just ends.
    loop.exit();
    return;
  }
  // While an import runs a pass only follows its progress.
  if (app.shell.importing != GameKind::None) {
    app.services->import_poll(app);
    loop.wait_until(now + milliseconds(200));
    return;
  }
  // Levels held back for the first frame are built only after a frame has been presented.
  if (app.frame_presented) build_deferred_zoom_levels(app);

  if (!app.click_script.empty()) {
    if (now < app.next_scripted_click) {
      deadline.propose(app.next_scripted_click);
    } else {
      // The item is copied because pop_front destroys the original.
      const ClickScriptItem item = app.click_script.front();
      app.click_script.pop_front();
      replay_scripted_click(app, item);
      // Scripted clicks run two seconds apart.
      app.next_scripted_click = now + std::chrono::seconds(2);
      deadline.propose(app.next_scripted_click);
    }
  }

  app.services->sound_update();
  if (const auto due = toolbar_tooltip_step(app, now)) deadline.propose(*due);

  // The scenario editor owns the window while it is open: its deferred
  // render and redraw run once per pass.
  if (app.editor) {
    app.services->editor_step(app);
    return finish();
  }

  // A presentation or a video owns the screen while it runs.
  if (app.slides) {
    if (app.slides->show && app.slides->show->tick(*app.services, now)) {
      apply_palette(app);
      compose_screen(app);
      app_request_redraw(app);
    }
    // A slide show without a show object is closed too, so the start screen takes over.
    if (!app.slides->show || app.slides->show->finished()) close_slides_to_start(app);
    deadline.propose(now + milliseconds(15));
    return finish();
  }
  if (app.video) {
    if (!app.video->stream || app.video->stream->finished()) {
      // When the intro ends, the pass stops here. Any other finished video is dropped, and the
      // battle steps below run in the same pass.
      if (app.intro_playing) {
        stop_intro_video(app);
        return finish();
      }
      app.video.reset();
      apply_palette(app);
      compose_screen(app);
      app_request_redraw(app);
    } else {
      if (app.video->stream->pump(now)) {
        compose_screen(app);
        app_request_redraw(app);
      }
      deadline.propose(now + milliseconds(30));
      return finish();
    }
  }

  if (app.net) {
    net_poll(app);
    deadline.propose(now + milliseconds(100));
  }

  // The campaign map brings the provinces a new round changed into view.
  if (auto due = app.services->campaign_tick(app, now)) deadline.propose(*due);

  // While the view scrolls with nothing animating, the pass wakes every 30 ms and skips the steps
  // below.
  if (edge_scroll_step(app) && !app.animation && app.launched_mounts.empty()) {
    deadline.propose(now + milliseconds(30));
    return finish();
  }
  if (!result_windows(app)) return finish();
  computer_step(app, now);

  // Expired mounts are removed first, so a shock with no mounts left in flight stops driving the
  // 40 ms cadence.
  effects_retain_live(app.launched_mounts, now);
  if (app.animation || !app.launched_mounts.empty()) {
    animation_tick(app, now);
    if (app.animation &&
        seconds_between(app.animation->start, now) >= static_cast<double>(app.animation->total)) {
      // The animation is moved out before reset, so play_apply_animation can still read it.
      ActiveAnimation ended = std::move(*app.animation);
      app.animation.reset();
      // Only these kinds change the game state when they end; a Move does not.
      const bool applied_at_end = std::holds_alternative<animation::Volley>(ended.item) ||
                                  std::holds_alternative<animation::Rout>(ended.item) ||
                                  std::holds_alternative<animation::Shock>(ended.item);
      if (app.play && applied_at_end) play_apply_animation(*app.play, ended.item);
      // Pair indices belong to the ended shock and would otherwise block the next one's mounts.
      app.launched_pairs.clear();
      app.animation = play_next_game_event(app, now);
    }
    // All three levels are marked for rerender because animated figures appear on every zoom
    // level.
    app.rerender = {true, true, true};
    render_zoom_level(app);
    app_request_redraw(app);
    deadline.propose(now + milliseconds(40));
    return finish();
  }

  if (app.animation_on) {
    if (!app.start_screens && app.play && commanded_units_present(*app.play)) {
      // The blink advances every battlefield's tick each 100 ms but rerenders only the level in
      // view.
      if (now >= app.blink_due) {
        app.blink_due = now + milliseconds(100);
        for (Battlefield& level : app.battlefields) ++level.tick;
        if (app.zoom_level < app.rerender.size()) app.rerender[app.zoom_level] = true;
        render_zoom_level(app);
        app_request_redraw(app);
      }
      deadline.propose(app.blink_due);
    }
    if (now >= app.water_cycle_due) {
      // The water palette cycles through phases 0 to 3, one every 200 ms.
      app.water_phase = static_cast<std::uint8_t>((app.water_phase + 1) % 4);
      app.water_cycle_due = now + milliseconds(200);
      apply_palette(app);
      app_request_redraw(app);
    }
    deadline.propose(app.water_cycle_due);
  } else {
    // With animation off and nothing else due, the pass wakes once a second.
    deadline.propose(now + std::chrono::seconds(1));
  }
  finish();
}

}  // namespace

void app_about_to_wait(AppState& app, EventLoopControl& loop, Clock::time_point now) {
  // pass_time holds a value only while the pass runs, so code it calls reads this pass's instant
  // and not the clock.
  app.pass_time = now;
  scheduler_pass(app, loop, now);
  app.pass_time.reset();
}

}  // namespace tolvaran
