/*
 * Holds the fixed table of optional rules: each row ties a text key and a help line to a member
 * pointer into RuleOptions. Lookup, reading and parsing all scan the table for an exact key match,
 * so an unknown key is never an error. Writing walks the same table, so the text always lists keys
 * in table order and parsing it gives back the same options.
 */
#include "game/rule_options.h"

#include "formats/text.h"

namespace tolvaran {
namespace {

// The row order fixes the order of the text form; a new flag needs a row here and a larger size in
// the array and the span alike.
constexpr std::array<RuleOptionInfo, 15> kTable = {{
    {"manual_turning", "Manual: elephants and chariots (and heavy horse) pay 2 MP to turn",
     &RuleOptions::manual_turning},
    {"manual_shock", "Manual: shock with terrain shifts, its charge, size ratio and leader rules",
     &RuleOptions::manual_shock},
    {"manual_missiles", "Manual: woods protect, replenishment, 15% leader hits",
     &RuleOptions::manual_missiles},
    {"manual_movement", "Manual: leaving zones of control, skirmishers' flank zone, slopes",
     &RuleOptions::manual_movement},
    {"manual_command", "Manual: group order odds, leaders' withdrawal risk and zones, Gallic rallies",
     &RuleOptions::manual_command},
    {"manual_victory", "Manual: rout points, turn limits and battles' special rules",
     &RuleOptions::manual_victory},
    {"printed_clash", "Manual: clash values as Vorsanth's and Ilvret's manuals print them",
     &RuleOptions::printed_clash},
    {"pursuit", "Talvorian: cavalry pursue broken units (from Vorsanth)", &RuleOptions::pursuit},
    {"deployment", "Talvorian: deploy before the battle (from Vorsanth)", &RuleOptions::deployment},
    {"backward", "Talvorian: backward movement (from Vorsanth)", &RuleOptions::backward},
    {"group_orders", "Talvorian: group retreat, attack, restore cohesion (from Vorsanth)",
     &RuleOptions::group_orders},
    {"roads", "Talvorian, Vorsanth: road to road costs 1 MP (from Ilvret)", &RuleOptions::roads},
    {"rally_mark", "Talvorian, Vorsanth: rallied units stay shaken (from Ilvret)", &RuleOptions::rally_mark},
    {"staff_leaders", "Talvorian, Vorsanth: staff leaders command at no extra cost (from Ilvret)",
     &RuleOptions::staff_leaders},
    {"no_stacked_superiority", "Vorsanth: superiority doesn't stack (from Ilvret)",
     &RuleOptions::no_stacked_superiority},
}};

}  // namespace

std::span<const RuleOptionInfo, 15> rule_option_table() { return kTable; }

// Returns a pointer into the caller's options, so it lives only as long as they do; null for any
// text that is not a key.
bool* rule_option_lookup(RuleOptions& options, std::string_view key) {
  for (const auto& row : kTable) {
    if (row.key == key) return &(options.*row.flag);
  }
  return nullptr;
}

bool rule_option_get(const RuleOptions& options, std::string_view key) {
  for (const auto& row : kTable) {
    if (row.key == key) return options.*row.flag;
  }
  return false;
}

// Starts from all flags off, so only listed keys end up on; repeated or unknown words change
// nothing.
RuleOptions rule_options_parse(std::string_view text) {
  RuleOptions options;
  for (const std::string_view word : split_unicode_words(text)) {
    if (bool* flag = rule_option_lookup(options, word)) *flag = true;
  }
  return options;
}

// A space goes in only between keys, so pursuit and roads give "pursuit roads" with no leading or
// trailing blank.
std::string rule_options_to_text(const RuleOptions& options) {
  std::string out;
  for (const auto& row : kTable) {
    if (!(options.*row.flag)) continue;
    if (!out.empty()) out += ' ';
    out += row.key;
  }
  return out;
}

}  // namespace tolvaran
