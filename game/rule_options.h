#pragma once

// The fifteen optional rules. Their text form (the enabled keys joined by one
// space) is used by settings, saved games and the two-player protocol.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvaran {

struct RuleOptions {
  bool manual_turning = false;
  bool manual_shock = false;
  bool manual_missiles = false;
  bool manual_movement = false;
  bool manual_command = false;
  bool manual_victory = false;
  bool printed_clash = false;
  bool pursuit = false;
  bool deployment = false;
  bool backward = false;
  bool group_orders = false;
  bool roads = false;
  bool rally_mark = false;
  bool staff_leaders = false;
  bool no_stacked_superiority = false;
  friend bool operator==(const RuleOptions&, const RuleOptions&) = default;
};

// One row of the fixed table of optional rules, in table order.
struct RuleOptionInfo {
  std::string_view key;
  std::string_view help;
  bool RuleOptions::*flag;
};

// The fifteen rules in their fixed order (the order of the text form and of
// the rules screen).
std::span<const RuleOptionInfo, 15> rule_option_table();

// The flag of a key (exact, case-sensitive match), or null for a text that is
// not a key.
bool* rule_option_lookup(RuleOptions& options, std::string_view key);

// The value of a key's flag; false for a text that is not a key.
bool rule_option_get(const RuleOptions& options, std::string_view key);

// Reads the text form: every word (split at Unicode white space) that is a
// key switches its rule on; other words are ignored. Never fails.
RuleOptions rule_options_parse(std::string_view text);

// The enabled keys in table order joined by one space; empty when none.
std::string rule_options_to_text(const RuleOptions& options);

}  // namespace tolvaran
