/*
 * Turns the battle results queued in PlayState::dialog_events into the games' own dialogs, runs
 * the Next Phase step, and plays the music at a campaign battle's end. show_result_dialog takes
 * events from the front of the queue and opens at most one dialog per call through result_dialog.
 * Skipped events are consumed, and an elite initiative choice either waits at the front or is
 * dropped on a network machine that does not command that side. next_phase_or_momentum ends
 * deployment, asks the momentum question, or finishes the activation, and then recomposes the
 * screen. battle_end_music remembers the last outcome played in AppState::last_result_music, so
 * repeating an outcome plays nothing.
 */
#include "app/result_dialogs.h"

#include <fmt/format.h>

#include "ui/dialog.h"
#include "app/after_command.h"
#include "app/dialog_events.h"
#include "app/net_game.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

// Gives an empty name when the index names no unit, so the formatted texts below still build.
std::string unit_name(const PlayState& play, UnitIndex index) {
  const Unit* unit = unit_at(play.game.battle, index);
  return unit ? unit->name : std::string{};
}

// The music states of the end of a battle.
constexpr std::uint8_t kMusicDefeat = 0;
constexpr std::uint8_t kMusicVictory = 1;

// Returns "" only for 1, so 0 gives "0 cohesion hits" and 1 gives "1 cohesion hit".
std::string_view plural(std::int64_t n) { return n == 1 ? "" : "s"; }

// A leader-almost-finished warning is skipped when its preference is 0 or every side is
// computer-run. A volley result is skipped when quiet_missiles is nonzero. Every other event is
// always shown. The caller has already checked that app.play is set.
bool skipped(const AppState& app, const DialogEvent& event) {
  if (std::holds_alternative<LeaderAlmostFinished>(event)) {
    return app.preferences.finish_leader_dialog == 0 || app.play->all_computer;
  }
  if (std::holds_alternative<VolleyResult>(event)) return app.preferences.quiet_missiles != 0;
  return false;
}

// The side of the active leader is played on this machine (always true
// without a network link).
bool local_turn(const AppState& app) {
  if (!app.net) return true;
  // In a network game there is no local turn without an active leader.
  if (!app.play || !app.play->active_leader) return false;
  return network_turn_allows(app);
}

}  // namespace

// Each event alternative picks a template resource and fills texts keyed 101 to 103. An empty
// string clears a field of the template. Every alternative not named here, the elite initiative
// choice among them, takes a template name that depends on the game kind.
OpenDialog result_dialog(const PlayState& play, const DialogEvent& event, GameKind game) {
  OpenDialog dialog;
  dialog.purpose = dialog_purpose::BattleResult{event};
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, MomentumResult>) {
          dialog.resource = "INITIATIVERESULTS";
          // For example: "Hannibal tried for momentum and goes again!".
          dialog.texts[101] = fmt::format("{} tried for momentum and {}", unit_name(play, e.leader),
                                          e.success ? "goes again!" : "failed.");
          dialog.texts[102] = "";
        } else if constexpr (std::is_same_v<E, RallyResult>) {
          dialog.resource = "RALLYDLG";
          dialog.texts[101] = fmt::format("{} tries to rally.", unit_name(play, e.unit));
          // No hit count means the rally failed. A count of 0 still reads as a success, "It
          // rallies with 0 cohesion hits."
          dialog.texts[102] = e.hits ? fmt::format("It rallies with {} cohesion hit{}.", *e.hits, plural(*e.hits))
                                     : std::string("It fails and leaves the battle.");
          dialog.texts[103] = "";
        } else if constexpr (std::is_same_v<E, VolleyResult>) {
          dialog.resource = "MISSILERESULTS";
          dialog.texts[101] =
              fmt::format("{} suffers {} cohesion hit{}", unit_name(play, e.target), e.hits, plural(e.hits));
          dialog.texts[102] = e.target_out ? "and is routing!" : "from the volley.";
        } else if constexpr (std::is_same_v<E, LeaderAlmostFinished>) {
          dialog.resource = "LEADERALMOSTFINISHED";
        } else {
          dialog.resource = std::string(elite_initiative_dialog_name(game));
        }
      },
      event);
  return dialog;
}

void show_result_dialog(AppState& app) {
  // While a dialog is open nothing is taken, so repeated calls never stack dialogs or consume
  // results.
  if (app.open_dialog || !app.play) return;
  PlayState& play = *app.play;
  // The game kind chooses which game's template the elite initiative dialog uses.
  const GameKind game = detect_game_folder(app.data_dir);
  while (!play.dialog_events.empty()) {
    const DialogEvent event = play.dialog_events.front();
    if (const auto* choice = std::get_if<EliteInitiativeChoice>(&event)) {
      // In a network battle only the machine that commands the leader's
      // side asks; the other machine's answer arrives as its order.
      if (app.net && app.net->battle_started) {
        const Unit* leader = unit_at(play.game.battle, choice->leader);
        // The leader is on side 0 when its army matches side 0's army_nation, and on side 1
        // otherwise.
        const std::size_t side = leader && leader->army == play.game.sides[0].army_nation ? 0 : 1;
        // Dropped without a dialog. The other machine's answer arrives as its order instead.
        if (!leader || !app.net->local_sides[side]) {
          play.dialog_events.erase(play.dialog_events.begin());
          continue;
        }
      }
      // A question that cannot be drawn could never be answered: it keeps
      // waiting instead of hiding the battle behind an invisible dialog.
      OpenDialog dialog = result_dialog(play, event, game);
      // Returns with the event still at the front, so a later call retries once the HUD can draw
      // the template.
      if (!app.hud || !dialog_template_of(*app.hud, dialog)) return;
      play.dialog_events.erase(play.dialog_events.begin());
      app.open_dialog = std::move(dialog);
      return;
    }
    // The event is erased before the skip test, so skipped results are consumed too.
    play.dialog_events.erase(play.dialog_events.begin());
    if (skipped(app, event)) continue;
    app.open_dialog = result_dialog(play, event, game);
    return;
  }
}

// Needs a leader phase, at least one order used, no group move roll, an active leader and fewer
// than 2 momentum rolls. With momentum_count at 2 it is false.
bool momentum_possible(const PlayState& play) {
  const Game& game = play.game;
  return game.order_state.phase != OrderPhase::NoLeader && game.order_state.used != 0 && !game.group_move_roll &&
         game.activation.active.has_value() && game.activation.momentum_count < 2;
}

void next_phase_or_momentum(AppState& app) {
  // Does nothing without a battle or on a turn this machine does not play.
  if (!app.play || !local_turn(app)) return;
  PlayState& play = *app.play;
  if (play.battle_over) return;
  if (play.deploying) {
    play_finish_deployment(play);
    after_game_change(app);
  } else if (momentum_possible(play)) {
    // A question dialog with only its resource and purpose set. The answer is handled where
    // dialogs are clicked.
    app.open_dialog = OpenDialog{"MOMENTUMDLG", dialog_purpose::Momentum{}, {}, {}, {}, {}, {}, {}};
  } else {
    // The finish without momentum ("f 0"); the computer leaders that follow
    // play within it.
    run_player_order(app, [](PlayState& p) { return play_end_activation(p, false); });
  }
  // The screen is recomposed and a redraw requested after whichever branch ran.
  compose_screen(app);
  app_request_redraw(app);
}

void battle_end_music(AppState& app) {
  // The film, intro, open dialog and voice stop on every call, even when there is no campaign
  // result.
  app.video.reset();
  app.intro_playing = false;
  app.open_dialog.reset();
  app.services->sound_stop_voice();
  const std::optional<bool> won = app.services->campaign_battle_result(app);
  // With results true, true, false, this plays victory, then nothing, then defeat.
  if (!won || (app.last_result_music && *app.last_result_music == *won)) return;
  app.last_result_music = *won;
  app.services->sound_set_music_state(*won ? kMusicVictory : kMusicDefeat);
}

}  // namespace tolvaran
