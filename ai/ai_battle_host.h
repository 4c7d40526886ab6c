#pragma once

// The battle as a computer side's plan sees it during one pass of the run
// driver (game/ai_run.h): the 57 host functions that scripts call by name,
// the list slots and the group list that are the scripts' only collections,
// and the lines of write and watch. Every host function reads and changes the
// battle only through the rules' operations; it never fails: a bad argument
// gives the function's neutral result and changes nothing.
//
// Values scripts pass: a unit is an index into the battle's units; a hex is
// column x 100 + row (usable when >= 0); a list is the number of a slot.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai_host.h"
#include "game/game.h"

namespace tolvaran {

// One list slot; items absent once the slot is released.
struct AiList {
  std::optional<std::vector<std::int32_t>> items = std::vector<std::int32_t>{};
  std::uint64_t cursor = 0;  // index of the next item for getnextinlist
};

// The host of one pass. It borrows the battle for the pass and keeps nothing
// beyond it.
class AiBattleHost final : public AiHost {
 public:
  // The group list starts as the active leader's group.
  explicit AiBattleHost(Game& game);

  std::vector<AiList> lists;
  std::vector<UnitIndex> group;
  std::uint64_t group_cursor = 0;
  // Lines of write and watch. At most `log_room` lines are kept; the rest are
  // only counted in `log_dropped`.
  std::vector<std::string> log;
  std::size_t log_room = 1000;
  std::uint64_t log_dropped = 0;
  // Units that designated a shock through attack in this pass.
  std::vector<UnitIndex> acted;
  Game& game;
  bool finish = false;  // set by finishleader

  std::optional<std::int32_t> call(std::string_view name, std::span<const std::int32_t> arguments) override;
  void print(std::string_view label, std::span<const std::int32_t> values) override;
};

// The host function `name` (lower case) with these arguments; none for a name
// that is not a host function.
std::optional<std::int32_t> ai_host_call(AiBattleHost& host, std::string_view name,
                                         std::span<const std::int32_t> arguments);

// The names of the host functions, in alphabetical order.
std::vector<std::string_view> ai_host_function_names();

// Appends the write or watch line: the label, one space and the values in
// decimal joined by single spaces, trailing white space removed.
void ai_host_print(AiBattleHost& host, std::string_view label, std::span<const std::int32_t> values);

// Does the target lie in the wedge of the facing seen from the hex: between
// the two hex sides next to the faced vertex, both included? False for an
// invalid facing and for the same hex.
bool ai_host_direction_ok(std::int32_t col, std::int32_t row, std::int32_t target_col,
                          std::int32_t target_row, int facing);

// Neighbour hexes of a unit by kind, as hex codes: 0 front, 1 flanks, 2 rear,
// 5 all six (neighbours of each of its hexes, its own hexes and repeats left
// out), 3 its own hexes; empty for other kinds and for a unit without a valid
// facing.
std::vector<std::int32_t> ai_host_adjacent_list(const AiBattleHost& host, UnitIndex unit, int kind);

// The hex code of a hex (column x 100 + row, wrapping to 32 bits).
std::int32_t ai_hex_code(Hex hex);

// May the active leader order the unit now: the leader itself until it has
// moved alone, any other unit while it is in the command list the Triarii
// rule leaves free.
bool ai_host_may_be_ordered(const Game& game, UnitIndex unit);

// An order to the unit goes ahead: it may be ordered, a leader is active,
// and it is the unit under orders already or an order is left, which is then
// spent (orders used + 1) and makes it the unit under orders.
bool ai_host_may_act(Game& game, UnitIndex unit);

}  // namespace tolvaran
