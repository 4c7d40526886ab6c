#pragma once

// One order given to a running battle and its one-line text form, used by the
// command log, saved games and the two-player protocol.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvaran {

enum class CommandKind : std::uint8_t {
  HexClick = 0,
  FireMode = 1,
  BackwardMovement = 2,
  EndDeployment = 3,
  GroupMove = 4,
  Rally = 5,
  RecoverCohesion = 6,
  Turn = 7,
  AboutFace = 8,
  Undo = 9,
  FinishActivation = 10,
  ComputerStep = 11,
  IssueGroupOrder = 12,
  EliteInitiative = 13,
  // Text that is no valid order (only command_from_text makes it).
  Invalid = 255,
};

// argument: HexClick 1 = right button; Turn 1 = left; FinishActivation 1 =
// try for momentum; IssueGroupOrder the group order 0..3 (retreat, attack,
// restore, extend); EliteInitiative 1 = taken; 0 for the other kinds.
// x, y: the hex of a click (column, row from 0); 0 for the other kinds.
struct Command {
  CommandKind kind = CommandKind::Invalid;
  std::uint8_t argument = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Command&, const Command&) = default;
};

// Every command given to one battle, in order; it only grows (an undo is a
// command of its own, and refused commands are logged too).
using CommandLog = std::vector<Command>;

// The order text: "c 3 -4 r", "a", "t l", "f 1", "G extend", ... Never given
// kind Invalid; group-order arguments are 0..3.
std::string command_to_text(const Command& command);

// Reads one order text; words are split at Unicode white space and letters
// compared exactly. Text that is no valid order gives kind Invalid with every
// other field 0.
Command command_from_text(std::string_view text);

}  // namespace tolvaran
