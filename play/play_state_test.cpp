/*
 * Exercises the play controller on a small two-army battle. It covers the start with and without
 * deployment, what commands do while units are placed, the status and log formats, the undo stack,
 * ending activations and turns, computer sides, elite-initiative requests, the reported outcome
 * and hidden-figure trimming. Computer sides run a plan with no orders, so their leaders'
 * activations end at once. The replay tests compare play_replay_commands with live play: first
 * against a scripted battle, then against long logs of random play, both whole and cut at random
 * points.
 */
#include "play/play_state.h"

#include <gtest/gtest.h>

#include <utility>

#include "game/activation.h"
#include "game/end_activation.h"
#include "testkit/ai/ai_files.h"
#include "game/command_range.h"
#include "play/battle_animations.h"
#include "play/unit_orders.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/scripted_battle.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;

// Two armies (nations 1 and 2) facing each other across a 12 x 8 field, each
// with a leader and two units.
Game two_armies(std::int32_t gap = 6) {
  // Army 2's pieces are shifted by gap along the first coordinate. With gap 0, army 2's leader and
  // first unit share hexes with army 1's cohort and leader.
  BattleBuilder b(12, 8);
  b.side(0, 1, 100).side(1, 2, 100);
  Unit l1 = make_leader(2, {1, 3}, 4, 1, 5);
  l1.name = "Leader 1";
  b.add(l1);
  Unit c1 = make_unit(6, {2, 3}, 4, 1);
  c1.name = "Cohort 1";
  b.add(c1);
  b.add(make_unit(6, {2, 4}, 4, 1));
  Unit l2 = make_leader(2, {2 + gap, 3}, 7, 2, 4);
  l2.name = "Leader 2";
  b.add(l2);
  b.add(make_unit(6, {1 + gap, 3}, 7, 2));
  b.add(make_unit(6, {1 + gap, 4}, 7, 2));
  Game game = b.build();
  // Each army gets its own retreat edge.
  for (Unit& u : game.battle.units) u.retreat_edge = u.army == 1 ? 7 : 3;
  return game;
}

TEST(PlayStateNew, StartsWithOrWithoutDeployment) {
  // No deploy request, and a request the rules cannot meet (armies too close
  // for a deployment line): the battle begins at once.
  for (const auto& [deploy, gap] : {std::pair{false, 6}, std::pair{true, 0}}) {
    SCOPED_TRACE(testing::Message() << "deploy " << deploy << " gap " << gap);
    PlayState play = play_state_new(two_armies(gap), {}, deploy);
    EXPECT_FALSE(play.deploying);
    EXPECT_FALSE(play.deployment_played);
    EXPECT_FALSE(play.game.deployment_limit);
    ASSERT_TRUE(play.active_leader);
    const std::string leader = play.game.battle.units[*play.active_leader].name;
    // The turn line comes before the activation line because the first turn begins before the
    // leader is announced.
    EXPECT_EQ(play.log, (std::vector<std::string>{"--- Turn #1 ---", leader + " is now active."}));
    EXPECT_TRUE(play.status.ends_with("| battle begins")) << play.status;
    EXPECT_EQ(play.sounds, (std::vector<SoundEvent>{SoundEvent{SoundTag::StartMusic, 0}}));
    // The presentation seed keeps its default.
    EXPECT_EQ(play.seed, 12345u);
    // The view spans the whole 12 x 8 map.
    EXPECT_EQ(play.view, (BattlefieldView{12, 8, 0, 0}));
  }

  PlayState play = play_state_new(two_armies(), {}, true);
  EXPECT_TRUE(play.deploying);
  EXPECT_TRUE(play.deployment_played);
  EXPECT_TRUE(play.game.deployment_limit);
  EXPECT_FALSE(play.active_leader);
  EXPECT_TRUE(play.log.empty());
  // With no leader, no command points and no selection, the format reduces to the turn, "-" and
  // the message.
  EXPECT_EQ(play.status, "Turn 1 - | deploy your units, then finish");
  EXPECT_EQ(play.sounds, (std::vector<SoundEvent>{SoundEvent{SoundTag::StartMusic, 0}}));
  // Both sides are human: their armies get the elite-initiative choice.
  EXPECT_EQ(play.game.activation.human_armies, (std::vector<std::uint8_t>{1, 2}));

  // Finishing the deployment is logged and begins turn 1; a second finish is
  // logged and does nothing more.
  play_finish_deployment(play);
  EXPECT_FALSE(play.deploying);
  EXPECT_TRUE(play.deployment_played);
  EXPECT_FALSE(play.game.deployment_limit);
  EXPECT_EQ(play.log.front(), "--- Turn #1 ---");
  EXPECT_TRUE(play.status.ends_with("| battle begins")) << play.status;
  const std::size_t log_lines = play.log.size();
  play_finish_deployment(play);
  // The second finish adds a logged command but no log lines.
  EXPECT_EQ(play.log.size(), log_lines);
  EXPECT_EQ(play.commands, (CommandLog{Command{CommandKind::EndDeployment}, Command{CommandKind::EndDeployment}}));
}

// While units are placed, every command but a hex click and the end of the
// deployment is logged and changes nothing else: no phase ends, no leader
// becomes active.
TEST(PlayDeployment, OnlyHexClicksAndTheFinishAct) {
  PlayState play = play_state_new(two_armies(), {}, true);
  ASSERT_TRUE(play.deploying);
  play_apply_command(play, Command{CommandKind::HexClick, 0, 2, 3});  // selects Cohort 1
  ASSERT_EQ(play.selection, std::optional<UnitIndex>{1});
  const Game game = play.game;
  const std::string status = play.status;
  const std::vector<std::string> log = play.log;
  // Every other kind of command, including both momentum values and four group-order arguments.
  const std::vector<Command> commands = {
      {CommandKind::FinishActivation, 0}, {CommandKind::FinishActivation, 1}, {CommandKind::FireMode},
      {CommandKind::BackwardMovement},    {CommandKind::GroupMove},           {CommandKind::Rally},
      {CommandKind::RecoverCohesion},     {CommandKind::Turn, 1},             {CommandKind::AboutFace},
      {CommandKind::Undo},                {CommandKind::ComputerStep},        {CommandKind::IssueGroupOrder, 0},
      {CommandKind::IssueGroupOrder, 1},  {CommandKind::IssueGroupOrder, 2},  {CommandKind::IssueGroupOrder, 3},
      {CommandKind::EliteInitiative, 1}};
  for (const Command& command : commands) {
    SCOPED_TRACE(testing::Message() << "kind " << int(command.kind) << " argument " << int(command.argument));
    const std::size_t logged = play.commands.size();
    play_apply_command(play, command);
    EXPECT_TRUE(play.deploying);
    EXPECT_FALSE(play.active_leader);
    // The whole Game is compared, so any change made by an order during deployment fails here.
    EXPECT_EQ(play.game, game);
    EXPECT_EQ(play.status, status);
    EXPECT_EQ(play.log, log);
    EXPECT_EQ(play.selection, std::optional<UnitIndex>{1});
    EXPECT_FALSE(play.backward_mode);
    EXPECT_FALSE(play.target_mode);
    // Every command is logged but the elite answer without a pending choice.
    if (command.kind != CommandKind::EliteInitiative) {
      ASSERT_EQ(play.commands.size(), logged + 1);
      EXPECT_EQ(play.commands.back(), command);
    }
  }
  // Only the end of deployment makes a leader active.
  play_apply_command(play, Command{CommandKind::EndDeployment});
  EXPECT_FALSE(play.deploying);
  EXPECT_TRUE(play.active_leader);
}

TEST(PlayStatus, NamesTurnLeaderCommandPointsAndSelection) {
  PlayState play = play_state_new(two_armies(), {}, true);
  play.game.activation.turn = 2;
  play.active_leader = 3;
  play.game.order_state = OrderState{OrderPhase::LeaderActive, 0, 5, 2};
  play.selection = 1;
  Unit& cohort = play.game.battle.units[1];
  cohort.name = "Cohort 7";
  cohort.movement_left = 4;
  cohort.cohesion_hits = 1;
  cohort.troop_quality = 6;
  play_set_status(play, "moved");
  // Turn 2 shows as Turn 3, unit 3 is Leader 2, and 5 points with 2 used show as Com 3/5.
  EXPECT_EQ(play.status, "Turn 3 Leader 2 Com 3/5 | Cohort 7 MP 4 hits 1/6 | moved");
}

TEST(PlayLog, KeepsTheLastHundredLines) {
  PlayState play = play_state_new(two_armies(), {}, true);
  // With 101 lines, "0" is dropped and "1" through "100" remain.
  for (int i = 0; i < 101; ++i) play_log_line(play, std::to_string(i));
  ASSERT_EQ(play.log.size(), kPlayLogLines);
  EXPECT_EQ(play.log.front(), "1");
  EXPECT_EQ(play.log.back(), "100");
}

TEST(PlayUndo, HoldsOneActorsStepsAndRestoresTheGameOnly) {
  PlayState play = play_state_new(two_armies(), {}, true);
  const std::string status = play.status;

  // An empty stack: the undo is logged and nothing else changes.
  EXPECT_FALSE(play_undo(play));
  EXPECT_EQ(play.commands, CommandLog{Command{CommandKind::Undo}});
  EXPECT_EQ(play.status, status);

  // Two steps of unit 1, then one of unit 2: only unit 2's step is left.
  Game before_a = play.game;
  play.game.battle.units[1].col = 3;
  play_push_undo(play, 1, before_a);
  play_push_undo(play, 1, play.game);
  Game before_b = play.game;
  play.game.battle.units[2].facing = 7;
  play.game.order_state.used = 1;  // command points are part of the game
  // Both unit 1 steps share an actor and stack up; unit 2's push clears them.
  play_push_undo(play, 2, before_b);
  ASSERT_EQ(play.undo.size(), 1u);

  // An event added after the snapshot must be gone after the undo, while the log line written
  // since must stay.
  play.game.events.push_back(EliminatedEvent{2, {2, 4}, 7});
  play_log_line(play, "written since");
  EXPECT_TRUE(play_undo(play));
  Game want = before_b;
  // The game equals the snapshot taken before unit 2's change, so the spent command point is
  // undone as well.
  EXPECT_EQ(play.game, want);
  EXPECT_TRUE(play.game.events.empty());
  EXPECT_EQ(play.selection, UnitIndex{2});
  EXPECT_TRUE(play.status.ends_with("| undone")) << play.status;
  EXPECT_EQ(play.log.back(), "written since");
  // The stack is now empty, so a second undo reports false.
  EXPECT_FALSE(play_undo(play));
}

TEST(PlayEndActivation, AfterTheBattleIsWonOrdersAreLoggedAndChangeNothing) {
  PlayState play = play_state_new(two_armies(), {}, false);
  // The battle is marked as won by hand instead of being played to the end.
  play.battle_over = true;
  play.winner = 1;
  play_set_status(play, "army of nation 2 wins");
  const Game game = play.game;
  const std::string status = play.status;
  const std::size_t log_lines = play.log.size();

  // Four commands parsed from text are applied. Each is logged, and none changes the game, the
  // status or the log.
  for (const char* text : {"f 1", "c 2 3 l", "s", "f 0"}) play_apply_command(play, command_from_text(text));
  EXPECT_EQ(play.commands.size(), 4u);
  EXPECT_EQ(play.game, game);
  EXPECT_EQ(play.status, status);
  EXPECT_EQ(play.log.size(), log_lines);
  // Direct calls refuse as well.
  EXPECT_FALSE(play_end_activation(play, true));
  EXPECT_FALSE(play_computer_leader(play));
}

TEST(PlayEndActivation, MomentumWithoutAnOrderIsPassedOnWithoutAResult) {
  PlayState play = play_state_new(two_armies(), {}, false);
  ASSERT_TRUE(play.active_leader);
  // No command point has been spent, so the momentum result condition fails.
  ASSERT_EQ(play.game.order_state.used, 0);
  Game expected = play.game;
  // The rules run on a copy to learn which leader must follow a momentum end.
  const EndOfActivation end = game_end_activation(expected, true);
  EXPECT_TRUE(play_end_activation(play, true));
  EXPECT_EQ(play.active_leader, end.next_leader);
  // No momentum result is queued, even though momentum was passed on.
  EXPECT_TRUE(play.dialog_events.empty());
  EXPECT_TRUE(play.undo.empty());
  EXPECT_FALSE(play.selection);
  EXPECT_EQ(play.commands, (CommandLog{Command{CommandKind::FinishActivation, 1}}));
}

TEST(PlayEndActivation, TheTurnEndsWhenNoLeaderIsLeft) {
  PlayState play = play_state_new(two_armies(), {}, false);
  // Two leaders: finishing both (momentum aside) ends turn 1.
  for (int i = 0; i < 6 && play.game.activation.turn == 0; ++i) play_end_activation(play, false);
  EXPECT_EQ(play.game.activation.turn, 1);
  EXPECT_TRUE(play.new_turn);
  EXPECT_NE(std::find(play.log.begin(), play.log.end(), "--- Turn #2 ---"), play.log.end());
  EXPECT_TRUE(play.status.ends_with("routed; new turn")) << play.status;
}

// A side's plan that gives no orders: its leaders' activations end at once.
ComputerSide idle_side(std::uint8_t nation) {
  testkit::MemoryAiReader reader;
  reader.file("idle.ai", "Plan { conditions { } orders for Leader { } }");
  auto plan = ai_plan_compile("idle.ai", reader);
  // A failed compile fails the test and shows the error.
  EXPECT_TRUE(plan) << plan.error();
  return ComputerSide(nation, ai_runtime_new(std::move(*plan)));
}

std::vector<ComputerSide> idle_sides(std::vector<std::uint8_t> nations) {
  std::vector<ComputerSide> sides;
  for (std::uint8_t nation : nations) sides.push_back(idle_side(nation));
  return sides;
}

std::size_t activations_logged(const PlayState& play) {
  // One line for each leader made active.
  return static_cast<std::size_t>(std::count_if(play.log.begin(), play.log.end(),
                                                [](const std::string& l) { return l.ends_with(" is now active."); }));
}

TEST(PlayComputer, WithBothSidesComputerEachStepPlaysOneLeader) {
  PlayState play = play_state_new(two_armies(), idle_sides({2, 1}), false);
  // Two computer sides set all_computer, so construction plays no leader.
  EXPECT_TRUE(play.all_computer);
  ASSERT_TRUE(play.active_leader);
  EXPECT_EQ(activations_logged(play), 1u);  // drawn, not played
  for (std::size_t step = 1; step <= 6; ++step) {
    EXPECT_TRUE(play_computer_step(play));
    // Each step plays exactly one leader and makes the next active, adding one activation line.
    EXPECT_EQ(activations_logged(play), step + 1);
  }
  // Six steps give six logged commands.
  EXPECT_EQ(play.commands, CommandLog(6, Command{CommandKind::ComputerStep}));
}

TEST(PlayComputer, OneComputerSidePlaysUntilAHumanLeaderIsActive) {
  // Checked right after the start and again after two logged finishes; both times the computer
  // hands over at a human leader.
  for (const CommandLog& script : {CommandLog{}, CommandLog{command_from_text("f 1"), command_from_text("f 0")}}) {
    PlayState play = play_state_new(two_armies(), idle_sides({2}), false);
    for (const Command& c : script) play_apply_command(play, c);
    ASSERT_TRUE(play.active_leader);
    // The active leader belongs to army 1, the human army.
    EXPECT_EQ(play.game.battle.units[*play.active_leader].army, 1);
    EXPECT_EQ(play.game.activation.human_armies, std::vector<std::uint8_t>{1});
    // A human leader's side has no computer to play it.
    EXPECT_FALSE(play_computer_leader(play));
  }
}

TEST(PlayComputer, ACommandEndsEvenWhenTheHumanSideHasNoLeader) {
  Game game = two_armies();
  game.battle.units[0].status = UnitStatus::NotArrived;  // the human side's only leader
  // The activation is rebuilt from the changed battle.
  game.activation = activation_new(game.battle, std::nullopt);
  // Construction returns after the cap of computer leaders instead of playing on until the battle
  // ends.
  PlayState play = play_state_new(std::move(game), idle_sides({2}), false);
  EXPECT_FALSE(play.battle_over);
  ASSERT_TRUE(play.active_leader);
  // A computer leader of army 2 is still active.
  EXPECT_EQ(play.game.battle.units[*play.active_leader].army, 2);
  // The next command goes on from there.
  play_apply_command(play, command_from_text("f 0"));
  EXPECT_TRUE(play.active_leader);
}

TEST(PlayEliteInitiative, WithoutAPendingChoiceNothingIsLogged) {
  PlayState play = play_state_new(two_armies(), {}, false);
  const std::size_t logged = play.commands.size();
  play_apply_command(play, Command{CommandKind::EliteInitiative, 1});
  // Neither route logs an answer when no choice is pending.
  play_elite_initiative(play, 0);
  EXPECT_EQ(play.commands.size(), logged);
}

TEST(PlayLeaderActive, QueuesOneEliteChoicePerLeader) {
  PlayState play = play_state_new(two_armies(), {}, true);
  play.active_leader = 0;
  play.game.activation.choice_pending = true;
  play_leader_active(play);
  play_leader_active(play);
  // Two calls log the activation twice but queue only one choice.
  EXPECT_EQ(play.dialog_events, std::vector<DialogEvent>{EliteInitiativeChoice{0}});
  EXPECT_EQ(play.log, (std::vector<std::string>{"Leader 1 is now active.", "Leader 1 is now active."}));
}

TEST(PlayBattleOutcome, ReportsTheHumanSideOrTheWinner) {
  struct Case {
    std::vector<std::uint8_t> computer_nations;
    std::uint8_t winner;
    BattleOutcome want;
  };
  const Case cases[] = {
      {{2}, 1, {1, false}},     // the one human side lost
      {{2}, 0, {1, true}},      // ... and won
      {{}, 1, {2, true}},       // two human sides: the winner
      {{1, 2}, 0, {1, true}},   // two computer sides: the winner
  };
  for (const Case& c : cases) {
    std::vector<ComputerSide> sides;
    // An empty plan is enough, since computing the outcome never runs a computer leader.
    for (std::uint8_t nation : c.computer_nations) sides.emplace_back(nation, ai_runtime_new(ai_plan_new()));
    PlayState play = play_state_new(two_armies(), std::move(sides), true);
    // No winner yet, so no outcome.
    EXPECT_FALSE(play_battle_outcome(play));
    play.winner = c.winner;
    EXPECT_EQ(play_battle_outcome(play), c.want);
  }
}

TEST(PlayShownHiddenMask, TrimsOnlyOnceTheDrawingHasCaughtUp) {
  PlayState play = play_state_new(two_armies(), {}, true);
  Unit& unit = play.game.battle.units[1];
  unit.unit_type = 2;  // foot: 8 figures, at least 3
  unit.troop_quality = 4;
  // Without a shown mask the result is none.
  EXPECT_FALSE(play_shown_hidden_mask(play, 1));

  struct Case {
    std::int32_t hits;
    std::optional<std::uint32_t> target;
    std::uint32_t shown;
    std::uint32_t want;
  };
  const Case cases[] = {
      {0, std::nullopt, 0b1011, 0b1011},  // no target: shown as it is
      {0, 0b1111, 0b1011, 0b1011},        // still catching up
      {0, 0b1011, 0b1011, 0},             // all cohesion regained: every figure back
      {2, 0b1011, 0b1011, 0b1010},        // 6 figures stay, so 2 hidden: the lowest bit goes
      {4, 0b11111, 0b11111, 0b11111},     // at full hits 5 are hidden
      {-3, 0b1, 0b1, 0},                  // negative hits count as none
  };
  for (const Case& c : cases) {
    unit.cohesion_hits = c.hits;
    play.shown_masks[1] = c.shown;
    // For the no-target case the target is erased, so an earlier case's entry cannot linger.
    if (c.target) play.target_masks[1] = *c.target; else play.target_masks.erase(1);
    EXPECT_EQ(play_shown_hidden_mask(play, 1), c.want) << c.hits;
  }
}

TEST(PlayReplay, ReplayingTheLogGivesTheSameBattleWithoutSoundsOrDialogs) {
  const CommandLog script = {command_from_text("c 2 3 l"), command_from_text("d"), command_from_text("u"),
                             command_from_text("f 1"), command_from_text("s"), command_from_text("f 0")};
  PlayState live = play_state_new(two_armies(), idle_sides({2}), true);
  for (const Command& c : script) play_apply_command(live, c);

  PlayState replayed = play_state_new(two_armies(), idle_sides({2}), true);
  // Anything printed during the replay would appear in the captured text.
  testing::internal::CaptureStdout();
  play_replay_commands(replayed, live.commands);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // nothing is printed again
  EXPECT_FALSE(replayed.replaying);
  EXPECT_EQ(replayed.game, live.game);
  EXPECT_EQ(replayed.commands, live.commands);
  EXPECT_EQ(replayed.log, live.log);
  EXPECT_EQ(replayed.status, live.status);
  // Even the start music queued at construction is gone after the replay.
  EXPECT_TRUE(replayed.sounds.empty());
  EXPECT_TRUE(replayed.dialog_events.empty());
}

// The ordinary way: each command applied, narrated and its animations
// applied, as a battle on screen does.
void apply_one_by_one(PlayState& play, const CommandLog& commands) {
  for (const Command& c : commands) {
    play_apply_command(play, c);
    play_narrate_events(play);
    // std::exchange empties the queue before its animations are applied, as the replay's swap
    // does.
    for (const AnimationItem& item : std::exchange(play.animations, {})) play_apply_animation(play, item);
  }
  // Sounds and dialogs are cleared just as the replay clears them, so only state the replay keeps
  // is compared.
  play.sounds.clear();
  play.dialog_events.clear();
}

// Compares everything a replay should rebuild; sounds and dialogs are left out because both ways
// clear them.
void expect_same_play(const PlayState& fast, const PlayState& each) {
  EXPECT_EQ(fast.game, each.game);
  EXPECT_EQ(fast.commands, each.commands);
  EXPECT_EQ(fast.log, each.log);
  EXPECT_EQ(fast.status, each.status);
  EXPECT_EQ(fast.selection, each.selection);
  EXPECT_EQ(fast.active_leader, each.active_leader);
  EXPECT_EQ(fast.winner, each.winner);
  EXPECT_EQ(fast.battle_over, each.battle_over);
  EXPECT_EQ(fast.warned_leader, each.warned_leader);
  EXPECT_EQ(fast.combat_results, each.combat_results);
  EXPECT_EQ(fast.displays, each.displays);
  EXPECT_EQ(fast.shown_masks, each.shown_masks);
  EXPECT_EQ(fast.target_masks, each.target_masks);
  EXPECT_EQ(fast.still_drawn, each.still_drawn);
  EXPECT_EQ(fast.seed, each.seed);
  EXPECT_EQ(fast.target_mode, each.target_mode);
  EXPECT_EQ(fast.backward_mode, each.backward_mode);
  // Snapshots compare equal because every step a replay stores empty is cleared by a later finish
  // in the same log. A log cut mid-activation ends before that finish, so its steps keep full
  // copies.
  ASSERT_EQ(fast.undo.size(), each.undo.size());
  for (std::size_t i = 0; i < fast.undo.size(); ++i) {
    EXPECT_EQ(fast.undo[i].actor, each.undo[i].actor) << i;
    EXPECT_TRUE(fast.undo[i].snapshot == each.undo[i].snapshot) << i;
  }
  // The highlighted hexes must match as well.
  EXPECT_EQ(play_highlight_hexes(fast), play_highlight_hexes(each));
}

// A log made by playing the battle with random clicks near the active
// command's units, undos, turns, about faces and finishes, from a seed.
CommandLog random_play(const Game& start, std::uint32_t seed, std::size_t length) {
  PlayState play = play_state_new(start, {}, false);
  // Clears whatever construction logged, so the returned log holds only the random commands.
  play.commands.clear();
  // A linear congruential step on the seed; bits from 16 upward are taken modulo n.
  const auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  // Stops early once the battle is won.
  for (std::size_t i = 0; i < length && !play.battle_over; ++i) {
    const std::vector<UnitIndex> commanded = game_commanded_units(play.game);
    // A pick below 12 clicks: below 4 on a commanded unit's own hex, otherwise up to 3 off in each
    // coordinate. 12 to 14 undo, 15 turns, 16 about-faces and 17 asks for backward movement. 18
    // and 19 keep the finish with a random momentum value. A click pick with no commanded unit
    // falls through to an undo.
    const std::uint32_t pick = next(20);
    Command c{CommandKind::FinishActivation, static_cast<std::uint8_t>(next(2)), 0, 0};
    if (pick < 12 && !commanded.empty()) {
      const Unit& u = play.game.battle.units[commanded[next(static_cast<std::uint32_t>(commanded.size()))]];
      const bool near = pick < 4;
      // The argument is 1 on one draw in eight.
      c = Command{CommandKind::HexClick, static_cast<std::uint8_t>(next(8) == 0),
                  u.col + (near ? 0 : static_cast<std::int32_t>(next(7)) - 3),
                  u.row + (near ? 0 : static_cast<std::int32_t>(next(7)) - 3)};
    } else if (pick < 15) {
      c = Command{CommandKind::Undo, 0, 0, 0};
    } else if (pick < 17) {
      c = Command{pick == 15 ? CommandKind::Turn : CommandKind::AboutFace, static_cast<std::uint8_t>(next(2)), 0, 0};
    } else if (pick == 17) {
      c = Command{CommandKind::BackwardMovement, 0, 0, 0};
    }
    play_apply_command(play, c);
    play_narrate_events(play);
    for (const AnimationItem& item : std::exchange(play.animations, {})) play_apply_animation(play, item);
  }
  return play.commands;
}

TEST(PlayReplay, FastReplayEqualsApplyingEachCommand) {
  struct Case {
    std::int32_t size;
    int units;
    GameKind kind;
    std::uint32_t seed;
  };
  const Case cases[] = {{30, 40, GameKind::Vorsanth, 1},
                        {24, 25, GameKind::Talvorian, 2},
                        {20, 30, GameKind::Ilvret, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    // Each case builds armies from its size, unit count and kind.
    const Game start = testkit::scripted_armies(c.size, c.units, c.kind);
    // Messages printed during the random play are captured and thrown away.
    testing::internal::CaptureStdout();
    const CommandLog log = random_play(start, c.seed, 400);
    testing::internal::GetCapturedStdout();
    // More than 100 commands, so the comparison spans many activations.
    ASSERT_GT(log.size(), 100u);
    // The whole log and logs cut at random points (a save made in the middle
    // of an activation keeps its undo steps).
    std::uint32_t cut_seed = c.seed;
    for (int cut = 0; cut < 4; ++cut) {
      cut_seed = cut_seed * 1103515245u + 12345u;
      // Cut 0 replays the whole log. Cuts 1 to 3 take a prefix of random length below the log's
      // size, drawn with the same generator step.
      const std::size_t length = cut == 0 ? log.size() : (cut_seed >> 16) % log.size();
      const CommandLog part(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(length));
      SCOPED_TRACE(testing::Message() << "commands " << length);
      // Both start from the same game with no computer sides: one is replayed fast, the other
      // applied command by command.
      PlayState fast = play_state_new(start, {}, false);
      PlayState each = play_state_new(start, {}, false);
      testing::internal::CaptureStdout();
      play_replay_commands(fast, part);
      apply_one_by_one(each, part);
      testing::internal::GetCapturedStdout();
      expect_same_play(fast, each);
    }
  }
}

}  // namespace
}  // namespace tolvaran
