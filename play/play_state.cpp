/*
 * Carries out every command through the game rules and keeps the player's view of the battle in
 * step with them. play_apply_command routes a command by kind. The handlers here append their own
 * Command to play.commands, nearly always before any check, so play_replay_commands can feed a
 * saved log back and rebuild the same state. Ending an activation goes through play_end_phase,
 * which draws the next leader or ends the turn and checks for a winner; computer leaders then play
 * until a human leader is active. While replaying is set, the status is deferred, nothing is
 * printed, and undo steps a later finish will clear skip their copy of the game.
 */
#include "play/play_state.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "ai/ai_run.h"
#include "game/deployment.h"
#include "game/end_activation.h"
#include "game/shock_resolution.h"
#include "game/turn_sequence.h"
#include "render/unit_figures.h"
#include "play/battle_animations.h"
#include "play/unit_orders.h"

namespace tolvaran {
namespace {

// Flushes after each line so a message reaches standard output at once, even when output is
// buffered.
void print_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Uses at(), so an index outside the battle's units throws std::out_of_range.
const Unit& unit_of(const PlayState& play, UnitIndex index) { return play.game.battle.units.at(index); }

// Each optional piece carries its own leading space, so it simply vanishes when absent. With turn
// 3, Leader 2, 5 points of which 2 are used and Cohort 7 selected, the line reads "Turn 3 Leader 2
// Com 3/5 | Cohort 7 MP 4 hits 1/6 | moved". With neither piece it reads "Turn 1 - | ...".
std::string status_line(const StatusParts& parts) {
  std::string command_points;
  if (parts.command_points) {
    command_points = fmt::format(" Com {}/{}", parts.command_points->first, parts.command_points->second);
  }
  std::string selected;
  if (parts.has_selection) {
    selected = fmt::format(" | {} MP {} hits {}/{}", parts.selected_name, parts.movement_left, parts.cohesion_hits,
                           parts.troop_quality);
  }
  return fmt::format("Turn {} {}{}{} | {}", parts.turn, parts.leader, command_points, selected, parts.message);
}

void log_turn_line(PlayState& play) {
  // activation.turn counts from 0, so turn 0 is logged as "--- Turn #1 ---".
  play_log_line(play, fmt::format("--- Turn #{} ---", play.game.activation.turn + 1));
}

// Lets computer leaders play one after another while a leader of a computer
// side is active, unless both sides are computers (then the computer step
// plays them one at a time).
//
// A battle whose human side has no leader left to draw would hand every
// activation to the computer until the battle is won, possibly never; the
// command then stops after a fixed number of computer leaders, the same on
// every replay, and the next command goes on.
void play_computer_leaders(PlayState& play) {
  if (play.all_computer) return;
  // The empty loop runs until play_computer_leader reports false (no active leader, a human
  // leader, or a won battle) or kComputerLeadersPerCommand leaders have played.
  for (std::size_t played = 0; played < kComputerLeadersPerCommand && play_computer_leader(play); ++played) {
  }
}

// The order matters. The leader is drawn before the status is set, so the status names it. The
// turn line is logged before the leader's activation line. Computer leaders play last, starting
// from the drawn leader.
void begin_first_turn(PlayState& play) {
  play.active_leader = game_begin_turn(play.game);
  play_set_status(play, "battle begins");
  log_turn_line(play);
  play_leader_active(play);
  play_computer_leaders(play);
}

bool is_computer_nation(const PlayState& play, std::uint8_t nation) {
  return std::any_of(play.computer_sides.begin(), play.computer_sides.end(),
                     [&](const ComputerSide& side) { return side.nation == nation; });
}

}  // namespace

PlayState play_state_new(Game game, std::vector<ComputerSide> computer_sides, bool deploy) {
  PlayState play;
  play.game = std::move(game);
  play.computer_sides = std::move(computer_sides);
  // Counts entries, not distinct nations. Two or more computer sides make the computer step play
  // leaders one at a time instead of in a run.
  play.all_computer = play.computer_sides.size() >= 2;

  // Rebuilt from the game's sides, replacing any list the game came with: a side whose army nation
  // has no computer side is human.
  play.game.activation.human_armies.clear();
  for (const SideInfo& side : play.game.sides) {
    if (!is_computer_nation(play, side.army_nation)) play.game.activation.human_armies.push_back(side.army_nation);
  }

  play.sounds.push_back(SoundEvent{SoundTag::StartMusic, 0});
  play.view = BattlefieldView{play.game.map.width, play.game.map.height, 0, 0};

  // The limit is sought only on request, and the rules may find none (as with armies too close
  // together). Then the battle begins at once, as if no deployment had been asked for.
  std::optional<DeploymentLimit> limit = deploy ? game_deployment_limit(play.game) : std::nullopt;
  play.game.deployment_limit = limit;
  if (limit) {
    play.deploying = true;
    play.deployment_played = true;
    play_set_status(play, "deploy your units, then finish");
  } else {
    begin_first_turn(play);
  }
  return play;
}

// All unit orders go to play_unit_order. FinishActivation treats any nonzero argument as a
// momentum request. Invalid returns without logging anything.
void play_apply_command(PlayState& play, const Command& command) {
  switch (command.kind) {
    case CommandKind::HexClick:
    case CommandKind::BackwardMovement:
    case CommandKind::GroupMove:
    case CommandKind::Rally:
    case CommandKind::RecoverCohesion:
    case CommandKind::Turn:
    case CommandKind::AboutFace:
    case CommandKind::IssueGroupOrder:
    case CommandKind::FireMode:
      play_unit_order(play, command);
      return;
    case CommandKind::EndDeployment:
      play_finish_deployment(play);
      return;
    case CommandKind::Undo:
      play_undo(play);
      return;
    case CommandKind::FinishActivation:
      play_end_activation(play, command.argument != 0);
      return;
    case CommandKind::ComputerStep:
      play_computer_step(play);
      return;
    case CommandKind::EliteInitiative:
      play_elite_initiative(play, command.argument);
      return;
    case CommandKind::Invalid:
      return;
  }
}

void play_replay_commands(PlayState& play, const CommandLog& commands) {
  // The previous flag is restored at the end, so a replay started during a replay leaves the outer
  // flag as it was.
  const bool was_replaying = std::exchange(play.replaying, true);
  // An undo step is dropped for certain by the next finish of an activation
  // (which empties the stack, or finds the battle already over, and so
  // emptied) unless an undo comes first: such a step need not copy the game.
  std::vector<bool> dropped(commands.size(), false);
  bool finish_next = false;
  // Scans backward: finish_next says whether a FinishActivation follows before any Undo, and an
  // entry is set before its own command is looked at. For Click, Undo, Click, Finish this marks 0
  // false, 1 true, 2 true and 3 false. So only the first click, which the undo can still reach,
  // keeps a copy.
  for (std::size_t i = commands.size(); i-- > 0;) {
    dropped[i] = finish_next;
    if (commands[i].kind == CommandKind::FinishActivation) finish_next = true;
    if (commands[i].kind == CommandKind::Undo) finish_next = false;
  }
  std::vector<AnimationItem> items;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    play.undo_snapshot_dropped = dropped[i];
    play_apply_command(play, commands[i]);
    play_narrate_events(play);
    // The queued animations are swapped into items and the list is emptied before any is applied,
    // so the loop walks a list that applying cannot change.
    items.swap(play.animations);
    play.animations.clear();
    for (const AnimationItem& item : items) play_apply_animation(play, item);
    items.clear();
  }
  play.undo_snapshot_dropped = false;
  play.replaying = was_replaying;
  // play_log_line lets a replay's log grow to twice kPlayLogLines; here it is cut back to the
  // newest kPlayLogLines.
  if (play.log.size() > kPlayLogLines) play.log.erase(play.log.begin(), play.log.end() - kPlayLogLines);
  // Only the last status set during the replay is formatted, and only once.
  if (play.pending_status) {
    play.status = status_line(*play.pending_status);
    play.pending_status.reset();
  }
  // Sounds and dialog requests are discarded, including any queued before the replay, such as the
  // start music.
  play.sounds.clear();
  play.dialog_events.clear();
}

void play_set_status(PlayState& play, std::string_view message) {
  StatusParts now;
  // During a replay the parts go to pending_status, created on first use and overwritten by each
  // later call. Outside a replay they fill a local that is formatted at once.
  if (play.replaying && !play.pending_status) play.pending_status.emplace();
  StatusParts& parts = play.replaying ? *play.pending_status : now;
  const Game& game = play.game;
  parts.turn = static_cast<std::uint16_t>(game.activation.turn + 1);
  parts.leader = play.active_leader ? unit_of(play, *play.active_leader).name : std::string("-");
  parts.command_points.reset();
  // Command points show only while an order phase runs, as points left of total: 5 points with 2
  // used give Com 3/5.
  if (game.order_state.phase != OrderPhase::NoLeader) {
    parts.command_points.emplace(game.order_state.points - game.order_state.used, game.order_state.points);
  }
  parts.has_selection = play.selection.has_value();
  if (play.selection) {
    const Unit& unit = unit_of(play, *play.selection);
    parts.selected_name = unit.name;
    parts.movement_left = unit.movement_left;
    parts.cohesion_hits = unit.cohesion_hits;
    parts.troop_quality = unit.troop_quality;
  }
  parts.message = message;
  if (play.replaying) return;
  play.status = status_line(parts);
  print_line(message);
}

void play_log_line(PlayState& play, std::string line) {
  play.log.push_back(std::move(line));
  // A replay drops the old lines in batches, and the last lines at its end.
  const std::size_t most = play.replaying ? 2 * kPlayLogLines : kPlayLogLines;
  if (play.log.size() > most) play.log.erase(play.log.begin(), play.log.end() - kPlayLogLines);
}

Game play_undo_snapshot(const PlayState& play) {
  // A dropped step keeps an empty Game. Only play_replay_commands sets the flag, and only for
  // steps that a later finish clears before any undo could restore them.
  if (play.replaying && play.undo_snapshot_dropped) return Game{};
  return play.game;
}

void play_push_undo(PlayState& play, UnitIndex actor, Game snapshot) {
  // The stack holds one actor's steps. A step for a different unit first clears the older ones, so
  // two steps of unit 1 followed by one of unit 2 leave a single entry.
  if (!play.undo.empty() && play.undo.back().actor != actor) play.undo.clear();
  play.undo.push_back(UndoEntry{actor, std::move(snapshot)});
}

bool play_undo(PlayState& play) {
  // The undo is logged even when nothing is undone, so a saved log replays it and the dropped-step
  // scan sees it.
  play.commands.push_back(Command{CommandKind::Undo, 0, 0, 0});
  if (play.undo.empty()) return false;
  UndoEntry entry = std::move(play.undo.back());
  play.undo.pop_back();
  // The whole game comes back, command points included. The message log is not rolled back.
  play.game = std::move(entry.snapshot);
  // Events held in the snapshot are cleared, so an undo leaves no events behind to narrate.
  play.game.events.clear();
  play.selection = entry.actor;
  play_set_status(play, "undone");
  return true;
}

void play_end_phase(PlayState& play, bool momentum) {
  // Selection and undo steps never outlive an activation.
  play.selection.reset();
  play.undo.clear();

  EndOfActivation end = game_end_activation(play.game, momentum);
  play.active_leader = end.next_leader;
  // Shocks are counted as outcomes; routed sums the routed and eliminated units over all outcomes.
  std::size_t shocks = end.outcomes.size();
  std::size_t routed = 0;
  for (const ShockOutcome& outcome : end.outcomes) {
    routed += outcome.routed_units.size() + outcome.eliminated_units.size();
  }

  if (play.active_leader) {
    play_leader_active(play);
    play_set_status(play, fmt::format("{} shocks, {} routed", shocks, routed));
    return;
  }

  const std::optional<std::uint8_t> winner = game_end_turn(play.game);
  // A winner index outside the sides is not taken as a win, and play goes on to a new turn.
  if (winner && *winner < play.game.sides.size()) {
    play.battle_over = true;
    play.winner = winner;
    const std::uint8_t nation = play.game.sides[*winner].army_nation;
    // The defeat sound (argument 0) plays only when exactly one side is the computer's and that
    // side's nation won. Two human or two computer sides always get argument 1.
    const bool defeat = play.computer_sides.size() == 1 && play.computer_sides.front().nation == nation;
    play.sounds.push_back(SoundEvent{SoundTag::VictoryDefeat, static_cast<std::uint8_t>(defeat ? 0 : 1)});
    play_set_status(play, fmt::format("army of nation {} wins", nation));
    return;
  }
  // The next turn begins at once, so its turn line is logged before its first leader's activation
  // line.
  play.new_turn = true;
  play.active_leader = game_begin_turn(play.game);
  log_turn_line(play);
  play_leader_active(play);
  play_set_status(play, fmt::format("{} shocks, {} routed; new turn", shocks, routed));
}

bool play_end_activation(PlayState& play, bool momentum) {
  // Logged before any check, so a refused finish still appears in the log and replays the same
  // way.
  play.commands.push_back(Command{CommandKind::FinishActivation, static_cast<std::uint8_t>(momentum ? 1 : 0), 0, 0});
  // While units are being placed only hex clicks and the end of deployment act.
  if (play.battle_over || play.deploying) return false;
  const Game& game = play.game;
  // A momentum result is reported only when an order phase runs, at least one point was spent, no
  // group-move roll is waiting and an activation is active. Otherwise the momentum flag still
  // reaches play_end_phase, but no result dialog follows.
  const bool momentum_try = momentum && game.order_state.phase != OrderPhase::NoLeader &&
                            game.order_state.used >= 1 && !game.group_move_roll &&
                            game.activation.active.has_value();
  if (momentum_try) {
    const std::optional<UnitIndex> leader = play.active_leader;
    const std::uint8_t count = game.activation.momentum_count;
    play_end_phase(play, true);
    // The count is read before the end changes it; the dialog appears only when it was at most 1.
    // Success means the same leader was drawn again.
    if (count <= 1 && leader) {
      play.dialog_events.push_back(MomentumResult{play.active_leader == leader, *leader});
    }
  } else {
    play_end_phase(play, momentum);
  }
  play_computer_leaders(play);
  return true;
}

void play_leader_active(PlayState& play) {
  if (!play.active_leader) return;
  const UnitIndex leader = *play.active_leader;
  play_log_line(play, fmt::format("{} is now active.", unit_of(play, leader).name));
  if (!play.game.activation.choice_pending) return;
  const EliteInitiativeChoice request{leader};
  // Each call logs the activation line again; only the elite choice is kept from being queued
  // twice for the same leader.
  const bool queued = std::any_of(play.dialog_events.begin(), play.dialog_events.end(), [&](const DialogEvent& e) {
    const auto* choice = std::get_if<EliteInitiativeChoice>(&e);
    return choice && *choice == request;
  });
  if (!queued) play.dialog_events.push_back(request);
}

void play_finish_deployment(PlayState& play) {
  // Logged even when it does nothing; only the first finish while deploying begins turn 1.
  play.commands.push_back(Command{CommandKind::EndDeployment, 0, 0, 0});
  if (!play.deploying) return;
  play.deploying = false;
  play.game.deployment_limit.reset();
  play.selection.reset();
  begin_first_turn(play);
}

void play_elite_initiative(PlayState& play, std::uint8_t take) {
  // Checked before logging, so an answer with no pending choice leaves no trace in the command
  // log, and a replay never meets it.
  if (!play.game.activation.choice_pending) return;
  play.commands.push_back(Command{CommandKind::EliteInitiative, take, 0, 0});
  if (play.deploying) return;
  const std::optional<UnitIndex> before = play.active_leader;
  play.active_leader = game_activation_choice(play.game, take != 0);
  if (play.active_leader == before) return;
  play_leader_active(play);
  play_computer_leaders(play);
}

bool play_computer_leader(PlayState& play) {
  if (!play.active_leader || play.battle_over) return false;
  const Unit& leader = unit_of(play, *play.active_leader);
  // The active leader's army is matched against the computer sides' nations. A human leader finds
  // no match, and the call returns false.
  const auto side = std::find_if(play.computer_sides.begin(), play.computer_sides.end(),
                                 [&](const ComputerSide& s) { return s.nation == leader.army; });
  if (side == play.computer_sides.end()) return false;
  // The name is copied before the run because leader refers into the game, which game_run_ai
  // changes.
  const std::string name = leader.name;
  const auto run = game_run_ai(play.game, side->runtime);
  if (!play.replaying) {
    // A plan error is only printed. The activation still ends with momentum, and the call still
    // reports true.
    if (!run) print_line(fmt::format("AI error: {}", run.error()));
    print_line(fmt::format("computer: {}", name));
  }
  play_end_phase(play, true);
  return true;
}

bool play_computer_step(PlayState& play) {
  play.commands.push_back(Command{CommandKind::ComputerStep, 0, 0, 0});
  if (play.deploying) return false;
  return play_computer_leader(play);
}

std::optional<BattleOutcome> play_battle_outcome(const PlayState& play) {
  if (!play.winner) return std::nullopt;
  std::vector<std::uint8_t> humans;
  for (const SideInfo& side : play.game.sides) {
    if (!is_computer_nation(play, side.army_nation)) humans.push_back(side.army_nation);
  }
  const std::uint8_t winner_nation = play.game.sides[*play.winner].army_nation;
  // With exactly one human side, its nation is reported along with whether it won. With none or
  // two, the winner's nation is reported as won. For example, nation 1 human, nation 2 computer,
  // and side 1 (nation 2) winning gives {1, false}.
  if (humans.size() == 1) return BattleOutcome{humans.front(), humans.front() == winner_nation};
  return BattleOutcome{winner_nation, true};
}

std::optional<std::uint32_t> play_shown_hidden_mask(const PlayState& play, UnitIndex unit) {
  const auto shown = play.shown_masks.find(unit);
  if (shown == play.shown_masks.end()) return std::nullopt;
  std::uint32_t mask = shown->second;
  const auto target = play.target_masks.find(unit);
  // Until the drawing reaches the target mask, the shown mask is used as it is.
  if (target == play.target_masks.end() || target->second != mask) return mask;
  const Unit* u = unit_at(play.game.battle, unit);
  if (!u) return mask;
  const std::uint8_t art_class = unit_art_class(u->unit_type);
  const std::uint64_t count = figure_count(art_class);
  // Hits are clamped to 0..65535, so negative hits count as none.
  const auto hits = static_cast<std::uint16_t>(std::clamp<std::int32_t>(u->cohesion_hits, 0, 0xFFFF));
  const std::uint64_t remaining = figures_after_hits(art_class, hits, u->troop_quality);
  // If more figures would remain than the unit has, the mask stays as it is. Otherwise the lowest
  // set bits are cleared until at most count - remaining figures are hidden. For 8 figures with 6
  // left, 2 may hide, so 0b1011 becomes 0b1010; with no hits all 8 remain and the mask becomes 0.
  if (remaining > count) return mask;
  while (mask != 0 && static_cast<std::uint64_t>(std::popcount(mask)) > count - remaining) mask &= mask - 1;
  return mask;
}

}  // namespace tolvaran
