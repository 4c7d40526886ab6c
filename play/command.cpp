/*
 * Converts play commands to and from a short text form of space-separated words: a one-letter word
 * alone for kinds without an argument, a letter and one word for turns, finishing, elite
 * initiative and group orders, and "c x y l|r" for hex clicks. command_to_text writes what
 * command_from_text reads back. Both directions use kLetters and kGroupOrderWords, so a change to
 * either table changes both.
 */
#include "play/command.h"

#include <array>
#include <fmt/format.h>
#include <optional>

#include "formats/text.h"

namespace tolvaran {
namespace {

// The kinds written as one letter, without argument.
struct Letter {
  char letter;
  CommandKind kind;
};
// Each letter and each kind appears once, so the letter-to-kind lookup when reading and the
// kind-to-letter lookup when writing are inverses.
constexpr std::array<Letter, 9> kLetters = {{
    {'a', CommandKind::FireMode},
    {'b', CommandKind::AboutFace},
    {'d', CommandKind::EndDeployment},
    {'g', CommandKind::GroupMove},
    {'k', CommandKind::BackwardMovement},
    {'s', CommandKind::ComputerStep},
    {'u', CommandKind::Undo},
    {'v', CommandKind::RecoverCohesion},
    {'y', CommandKind::Rally},
}};

// A group order's argument is its index here: 0 is retreat and 3 is extend.
constexpr std::array<std::string_view, 4> kGroupOrderWords = {"retreat", "attack", "restore", "extend"};

// An optional single sign, then one or more ASCII digits, within i32.
std::optional<std::int32_t> parse_i32(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  if (word.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping at 2147483648 keeps the int64 from overflowing and still lets "-2147483648"
    // through. "+2147483648" passes this check and is refused once the sign is applied.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

Command make(CommandKind kind, std::uint8_t argument) { return Command{kind, argument, 0, 0}; }

}  // namespace

std::string command_to_text(const Command& command) {
  const std::uint8_t arg = command.argument;
  switch (command.kind) {
    // Argument 1 is written "r"; any other value is written "l".
    case CommandKind::HexClick: return fmt::format("c {} {} {}", command.x, command.y, arg == 1 ? "r" : "l");
    case CommandKind::Turn: return arg == 1 ? "t l" : "t r";
    case CommandKind::FinishActivation: return arg == 1 ? "f 1" : "f 0";
    case CommandKind::EliteInitiative: return arg == 1 ? "e 1" : "e 0";
    case CommandKind::IssueGroupOrder:
      // An argument beyond the table is written as "retreat", so it reads back as argument 0.
      return fmt::format("G {}", kGroupOrderWords[arg < kGroupOrderWords.size() ? arg : 0]);
    default: break;
  }
  for (const Letter& l : kLetters) {
    if (l.kind == command.kind) return std::string(1, l.letter);
  }
  // Kinds in neither the switch nor kLetters have no text form.
  return "";
}

Command command_from_text(std::string_view text) {
  const std::vector<std::string_view> words = split_unicode_words(text);
  const Command invalid{};
  // Every form begins with a one-character word; anything else gives the value-initialised
  // Command.
  if (words.empty() || words[0].size() != 1) return invalid;
  const char first = words[0][0];
  switch (words.size()) {
    case 1:
      for (const Letter& l : kLetters) {
        if (l.letter == first) return make(l.kind, 0);
      }
      return invalid;
    case 2: {
      const std::string_view second = words[1];
      switch (first) {
        // Any second word other than "1" reads as 0, so "f x" is accepted as "f 0".
        case 'f': return make(CommandKind::FinishActivation, second == "1" ? 1 : 0);
        case 't': return make(CommandKind::Turn, second == "l" ? 1 : 0);
        case 'e': return make(CommandKind::EliteInitiative, second == "1" ? 1 : 0);
        case 'G':
          for (std::size_t i = 0; i < kGroupOrderWords.size(); ++i) {
            if (second == kGroupOrderWords[i]) return make(CommandKind::IssueGroupOrder, static_cast<std::uint8_t>(i));
          }
          return invalid;
        default: return invalid;
      }
    }
    case 4: {
      if (first != 'c') return invalid;
      const auto x = parse_i32(words[1]);
      const auto y = parse_i32(words[2]);
      if (!x || !y) return invalid;
      // The coordinates keep their sign; the button word reads as 1 only for "r".
      return Command{CommandKind::HexClick, static_cast<std::uint8_t>(words[3] == "r" ? 1 : 0), *x, *y};
    }
    default: return invalid;
  }
}

}  // namespace tolvaran
