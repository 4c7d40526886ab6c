#include <cstddef>
#include <cstdint>
#include <vector>

#include <utility>

#include "testkit/ai/ai_files.h"
#include "testkit/game/battle_builder.h"
#include "play/battle_animations.h"
#include "play/narration.h"
#include "play/play_state.h"

// Commands reach the play controller from the player, saves and the network
// peer. Any sequence of commands (kinds and arguments in and out of range),
// with no, one or two computer sides: nothing crashes, the message log keeps
// at most its 100 lines, the undo stack holds one actor's steps only, and
// replaying the command log on a fresh battle gives the same game, log and
// status line. The live battle goes through what the program does after every
// command (its events narrated, its animations applied at once), as a replay
// does. Each command takes three bytes: the kind (low 4 bits) and the row of a
// hex click (high 4 bits), the argument, and the column of a hex click.

namespace {

using namespace tolvaran;

Game fuzz_battle() {
  testkit::BattleBuilder b(12, 8);
  b.side(0, 1, 20).side(1, 2, 20);
  b.add(testkit::make_leader(2, {1, 3}, 4, 1, 5));
  b.add(testkit::make_unit(6, {2, 3}, 4, 1));
  b.add(testkit::make_unit(6, {2, 4}, 4, 1));
  b.add(testkit::make_leader(2, {8, 3}, 7, 2, 4));
  b.add(testkit::make_unit(6, {7, 3}, 7, 2));
  b.add(testkit::make_unit(6, {7, 4}, 7, 2));
  Game game = b.build();
  for (Unit& u : game.battle.units) u.retreat_edge = u.army == 1 ? 7 : 3;
  return game;
}

std::vector<ComputerSide> sides(std::uint8_t choice) {
  std::vector<ComputerSide> out;
  for (std::uint8_t nation : {std::uint8_t{2}, std::uint8_t{1}}) {
    if (out.size() >= choice % 3) break;
    testkit::MemoryAiReader reader;
    reader.file("idle.ai", "Plan { conditions { } orders for Leader { } }");
    auto plan = ai_plan_compile("idle.ai", reader);
    if (!plan) std::abort();
    out.emplace_back(nation, ai_runtime_new(std::move(*plan)));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  const bool deploy = (data[1] & 1) != 0;
  PlayState live = play_state_new(fuzz_battle(), sides(choice), deploy);
  for (std::size_t at = 2; at + 2 < size && at < 2 + 3 * 64; at += 3) {
    Command command{static_cast<CommandKind>(data[at] % 16), data[at + 1], data[at + 2] % 13, data[at] / 16};
    if (data[at] % 16 > 13) command.kind = CommandKind::Invalid;
    play_apply_command(live, command);
    play_narrate_events(live);
    for (const AnimationItem& item : std::exchange(live.animations, {})) play_apply_animation(live, item);
    if (live.log.size() > kPlayLogLines) std::abort();
    for (const UndoEntry& entry : live.undo) {
      if (entry.actor != live.undo.front().actor) std::abort();
    }
  }
  PlayState replayed = play_state_new(fuzz_battle(), sides(choice), deploy);
  play_replay_commands(replayed, live.commands);
  if (!(replayed.game == live.game) || replayed.log != live.log || replayed.status != live.status ||
      replayed.commands != live.commands) {
    std::abort();
  }
  return 0;
}
