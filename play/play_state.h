#pragma once

// The battle being played and its play controller: every change to a battle,
// whatever its source (a click, a key, a menu, a computer leader, the network
// peer, a replayed save), is one Command that is logged and then carried out
// through the rules. The controller owns what the player is told (status
// line, message log, result-dialog requests, sounds), the undo stack, the
// phases of a turn and the computer leaders' play.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ai/ai_interpreter.h"
#include "game/game.h"
#include "render/geometry.h"
#include "render/unit_sprites.h"
#include "play/command.h"
#include "play/narration.h"
#include "play/sound_event.h"

namespace tolvaran {

// A side the computer plays: the army nation it plays and its running plan.
// A runtime points into its own plan, so a side can be moved but not copied.
struct ComputerSide {
  std::uint8_t nation = 0;
  AiRuntime runtime;

  ComputerSide(std::uint8_t nation_, AiRuntime runtime_) : nation(nation_), runtime(std::move(runtime_)) {}
  ComputerSide(ComputerSide&&) = default;
  ComputerSide& operator=(ComputerSide&&) = default;
  ComputerSide(const ComputerSide&) = delete;
  ComputerSide& operator=(const ComputerSide&) = delete;
};

// One undo step: the unit whose action it undoes and the game before it.
struct UndoEntry {
  UnitIndex actor = 0;
  Game snapshot;
};

// Requests for the games' result dialogs, shown in the order queued.
struct MomentumResult {
  bool success = false;  // the same leader is active again
  UnitIndex leader = 0;
  friend bool operator==(const MomentumResult&, const MomentumResult&) = default;
};
struct RallyResult {
  UnitIndex unit = 0;
  std::optional<std::int32_t> hits;  // after a successful rally; none when it failed
  friend bool operator==(const RallyResult&, const RallyResult&) = default;
};
struct VolleyResult {
  bool target_out = false;  // the target is no longer in play
  std::int32_t hits = 0;
  UnitIndex target = 0;
  friend bool operator==(const VolleyResult&, const VolleyResult&) = default;
};
struct LeaderAlmostFinished {
  friend bool operator==(const LeaderAlmostFinished&, const LeaderAlmostFinished&) = default;
};
struct EliteInitiativeChoice {
  UnitIndex leader = 0;
  friend bool operator==(const EliteInitiativeChoice&, const EliteInitiativeChoice&) = default;
};
using DialogEvent =
    std::variant<MomentumResult, RallyResult, VolleyResult, LeaderAlmostFinished, EliteInitiativeChoice>;

// The most lines the message log keeps.
inline constexpr std::size_t kPlayLogLines = 100;

// What the status line is made of, taken when a status is set: a replay
// keeps only the last one and writes the line once, at its end.
struct StatusParts {
  std::uint16_t turn = 0;
  std::string leader;  // "-" without an active leader
  std::optional<std::pair<std::int32_t, std::int32_t>> command_points;  // left, of
  std::string selected_name;
  bool has_selection = false;
  std::int32_t movement_left = 0;
  std::int32_t cohesion_hits = 0;
  std::uint16_t troop_quality = 0;
  std::string message;
};

// The most computer leaders that play within one command.
inline constexpr std::size_t kComputerLeadersPerCommand = 1000;

struct PlayState {
  Game game;
  std::optional<UnitIndex> selection;
  std::optional<UnitIndex> active_leader;  // none during deployment and once no leader is left
  std::optional<std::uint8_t> winner;      // side 0 or 1, once the battle is won
  std::optional<UnitIndex> warned_leader;  // last leader warned that its orders run out
  std::vector<CombatResultEntry> combat_results;
  std::vector<std::string> log;  // oldest first
  std::vector<SoundEvent> sounds;
  std::vector<AnimationItem> animations;
  std::vector<DebrisItem> displays;  // what lies on the field
  std::vector<ComputerSide> computer_sides;
  std::string status;
  std::vector<DialogEvent> dialog_events;
  CommandLog commands;
  std::vector<UndoEntry> undo;  // newest last
  BattlefieldView view;         // zoom 0; turned as the battle view
  // Hidden-figure masks as far as the animations have shown them, and as the
  // rules' results demand. Looked up by unit only.
  std::map<UnitIndex, std::uint32_t> shown_masks;
  std::map<UnitIndex, std::uint32_t> target_masks;
  std::set<UnitIndex> still_drawn;  // out of play, elimination not shown yet
  std::uint32_t seed = 12345;       // the presentation's own random state
  bool new_turn = false;
  bool target_mode = false;
  bool deploying = false;
  bool deployment_played = false;
  bool backward_mode = false;
  bool all_computer = false;  // computer leaders play one per computer step
  bool battle_over = false;
  // While a saved log is replayed: the status lines and the computer's
  // reports are not printed again, the status line is written once at the
  // end from the last status set, and undo steps that a later command of
  // the log is sure to drop before any undo keep no copy of the game.
  bool replaying = false;
  bool undo_snapshot_dropped = false;
  std::optional<StatusParts> pending_status;
};

// A new battle from its game, its computer sides and the deploy request.
// Without deployment the first turn begins and computer leaders play.
PlayState play_state_new(Game game, std::vector<ComputerSide> computer_sides, bool deploy);

// Applies one command of any kind but Invalid (which is ignored).
void play_apply_command(PlayState& play, const Command& command);

// Applies a saved command log: every command is narrated and its animations
// applied at once; the replay neither sounds, prints nor opens result
// dialogs.
void play_replay_commands(PlayState& play, const CommandLog& commands);

// "Turn {} {}{}{} | {}" with the active leader, its command points and the
// selected unit; the message alone also goes to standard output.
void play_set_status(PlayState& play, std::string_view message);

// Appends a line to the message log, which keeps the last 100.
void play_log_line(PlayState& play, std::string line);

// The game as an undo step keeps it: a copy of the game, or an empty game
// while a replay knows that the step is dropped before any undo.
Game play_undo_snapshot(const PlayState& play);
// Pushes an undo step; a step of another actor first empties the stack.
void play_push_undo(PlayState& play, UnitIndex actor, Game snapshot);
// Logs an undo command and undoes the newest step; false when there is none.
bool play_undo(PlayState& play);

// Ends the active leader's activation (momentum asks for another one) and
// draws the next leader, or ends the turn.
void play_end_phase(PlayState& play, bool momentum);
// The logged finish of an activation; false once the battle is over.
bool play_end_activation(PlayState& play, bool momentum);
// Tells the log that the active leader is active and queues the elite
// initiative choice when the rules wait for it.
void play_leader_active(PlayState& play);
// The logged end of deployment: turn 1 begins.
void play_finish_deployment(PlayState& play);
// The logged answer to the elite-initiative choice (1 = take it); nothing,
// not even a log entry, when no choice is pending.
void play_elite_initiative(PlayState& play, std::uint8_t take);

// Lets the active leader's computer side play it; false when no computer
// leader is active or the battle is over.
bool play_computer_leader(PlayState& play);
// The same as a logged computer-step command.
bool play_computer_step(PlayState& play);

struct BattleOutcome {
  std::uint8_t nation = 0;
  bool won = false;
  friend bool operator==(const BattleOutcome&, const BattleOutcome&) = default;
};
// None before the battle is won; else the one human side's nation and
// whether it won, or (with no or two human sides) the winner's nation.
std::optional<BattleOutcome> play_battle_outcome(const PlayState& play);

// The hidden-figure mask to draw a unit with, once the shown mask has caught
// up bringing back figures for regained cohesion; none without a shown mask.
std::optional<std::uint32_t> play_shown_hidden_mask(const PlayState& play, UnitIndex unit);

}  // namespace tolvaran
