/*
 * Checks the text form of battle orders in both directions. A table pairs input texts with the
 * Command that command_from_text must return, covering blanks, letter case, argument words, the
 * int32 range and Unicode separators. Fixed cases pin the exact command_to_text output. A round
 * trip writes and rereads every kind with every argument it takes.
 */
#include "play/command.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

using K = CommandKind;

// Fields go in declaration order. The defaults keep the argument and the hex at 0, which matches
// what command_from_text gives kinds that take neither.
Command cmd(K kind, std::uint8_t argument = 0, std::int32_t x = 0, std::int32_t y = 0) {
  return Command{kind, argument, x, y};
}

TEST(CommandText, ParsesEveryFormAndRejectsTheRest) {
  // A default Command is kind Invalid with every other field 0, which is exactly what
  // command_from_text must return for rejected text, so this one value serves every failing row.
  const Command bad{};
  struct Case {
    std::string text;
    Command want;
  };
  const Case cases[] = {
      {"a", cmd(K::FireMode)},
      {" \ta\t ", cmd(K::FireMode)},
      {"a\tb", bad},
      {"aa", bad},
      {"A", bad},
      {"", bad},
      {" \t ", bad},
      // Single letters of the kinds that need an argument.
      {"c", bad},
      {"e", bad},
      {"f", bad},
      {"t", bad},
      {"G", bad},
      {"x", bad},
      {"b", cmd(K::AboutFace)},
      {"d", cmd(K::EndDeployment)},
      {"g", cmd(K::GroupMove)},
      {"k", cmd(K::BackwardMovement)},
      {"s", cmd(K::ComputerStep)},
      {"u", cmd(K::Undo)},
      {"v", cmd(K::RecoverCohesion)},
      {"y", cmd(K::Rally)},
      // Arguments: only the exact word gives 1.
      {"f 1", cmd(K::FinishActivation, 1)},
      {"f 0", cmd(K::FinishActivation, 0)},
      {"f x", cmd(K::FinishActivation, 0)},
      {"f 10", cmd(K::FinishActivation, 0)},
      {"e 1", cmd(K::EliteInitiative, 1)},
      {"e 01", cmd(K::EliteInitiative, 0)},
      {"t l", cmd(K::Turn, 1)},
      {"t r", cmd(K::Turn, 0)},
      {"t L", cmd(K::Turn, 0)},
      {"t x", cmd(K::Turn, 0)},
      {"ff 1", bad},
      {"a 1", bad},
      {"G retreat", cmd(K::IssueGroupOrder, 0)},
      {"G attack", cmd(K::IssueGroupOrder, 1)},
      {"G restore", cmd(K::IssueGroupOrder, 2)},
      {"G extend", cmd(K::IssueGroupOrder, 3)},
      {"G Extend", bad},
      {"G retreat now", bad},
      {"g attack", bad},
      // Clicks.
      {"c 3 4 r", cmd(K::HexClick, 1, 3, 4)},
      {"c +3 -4 l", cmd(K::HexClick, 0, 3, -4)},
      {"c 3 4 R", cmd(K::HexClick, 0, 3, 4)},
      {"c 007 0 x", cmd(K::HexClick, 0, 7, 0)},
      {"c 3 4", bad},
      {"c 3 4 r r", bad},
      {"C 3 4 r", bad},
      {"c 2147483647 -2147483648 r", cmd(K::HexClick, 1, 2147483647, -2147483648)},
      {"c 2147483648 0 r", bad},
      {"c 0 -2147483649 r", bad},
      {"c 99999999999999999999 0 r", bad},
      {"c + 0 r", bad},
      {"c - 0 r", bad},
      {"c +-1 0 r", bad},
      {"c 1x 0 r", bad},
      {"c 0x1 0 r", bad},
      {"c \xEF\xBC\x91 0 r", bad},  // a full-width digit is no ASCII digit
      // Every Unicode blank separates words; other invisible characters do not.
      {"c\xC2\xA0" "1\xE2\x80\x83" "2\xE3\x80\x80r", cmd(K::HexClick, 1, 1, 2)},
      {"\xC2\x85" "t\x0B" "l\x0C\r\n", cmd(K::Turn, 1)},
      {"\xE1\x9A\x80G\xE2\x80\xA9" "attack\xE2\x81\x9F", cmd(K::IssueGroupOrder, 1)},
      {"t\xE2\x80\x8Bl", bad},
      {"\xEF\xBB\xBF" "a", bad},
      {"a\xC2", bad},
  };
  // The failure message quotes the input, so a row made only of invisible blanks can still be
  // found.
  for (const auto& c : cases) EXPECT_EQ(command_from_text(c.text), c.want) << '"' << c.text << '"';
}

TEST(CommandText, WritesTheTextOfEachKind) {
  EXPECT_EQ(command_to_text(cmd(K::HexClick, 1, -3, 12)), "c -3 12 r");
  EXPECT_EQ(command_to_text(cmd(K::HexClick, 0, 0, 0)), "c 0 0 l");
  EXPECT_EQ(command_to_text(cmd(K::Turn, 1)), "t l");
  EXPECT_EQ(command_to_text(cmd(K::Turn, 0)), "t r");
  EXPECT_EQ(command_to_text(cmd(K::IssueGroupOrder, 2)), "G restore");
  EXPECT_EQ(command_to_text(cmd(K::ComputerStep)), "s");
}

TEST(CommandText, EveryKindAndArgumentRoundTrips) {
  const std::int32_t coords[][2] = {{0, 0}, {5, 7}, {-1, -2}, {2147483647, -2147483648}};
  // Codes 0 to 13 cover every kind except Invalid, which command_to_text is never given.
  for (int code = 0; code <= 13; ++code) {
    const auto kind = static_cast<K>(code);
    // How many argument values each kind takes: IssueGroupOrder tries 0..3, the four kinds with a
    // flag try 0 and 1, and all others try only 0.
    const int arguments = kind == K::IssueGroupOrder ? 4
                          : (kind == K::HexClick || kind == K::Turn || kind == K::FinishActivation ||
                             kind == K::EliteInitiative)
                              ? 2
                              : 1;
    for (int arg = 0; arg < arguments; ++arg) {
      for (const auto& xy : coords) {
        // Only clicks carry a hex. Other kinds stay at (0, 0), so each is checked once per
        // coordinate pair with the same value, while clicks also cover the extreme int32 pair.
        const Command c = kind == K::HexClick ? cmd(kind, static_cast<std::uint8_t>(arg), xy[0], xy[1])
                                              : cmd(kind, static_cast<std::uint8_t>(arg));
        const std::string text = command_to_text(c);
        EXPECT_EQ(command_from_text(text), c) << text;
      }
    }
  }
}

}  // namespace
}  // namespace tolvaran
