/*
 * Turns a leader's name into the spellings under which a plan may name that leader's orders block,
 * then finds the block in a plan. The candidate keys are tried in a fixed order of preference.
 * Each key is compared against every orders block, ignoring ASCII case.
 */
#include "ai/ai_orders_lookup.h"

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

// Every character that is not an ASCII letter or digit as "_".
std::string name_underscored(std::string_view text) {
  std::string out;
  // Each decoded UTF-8 character, or each byte that does not decode, yields exactly one output
  // character, so a two-byte character becomes a single "_".
  for (std::size_t at = 0; at < text.size();) {
    const auto ch = decode_utf8(text, at);
    const std::size_t len = ch ? ch->len : 1;
    out.push_back(len == 1 && is_ascii_alnum(text[at]) ? text[at] : '_');
    at += len;
  }
  return out;
}

bool needs_leading_underscore(std::string_view spelling) {
  return spelling.empty() || (spelling[0] >= '0' && spelling[0] <= '9');
}

}  // namespace

std::string ai_plan_identifier(std::string_view name) {
  // "_" itself stays "_", so this is the underscored spelling.
  std::string out = name_underscored(name);
  // An empty or digit-led spelling gets a prefix. For example, "3 Rd" becomes "3_Rd" and then
  // "_3_Rd", and an empty name becomes "_".
  if (needs_leading_underscore(out)) out.insert(out.begin(), '_');
  return out;
}

std::string ai_name_alnum(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (is_ascii_alnum(c)) out.push_back(c);
  }
  return out;
}

std::string ai_leader_group_block_name(std::string_view leader_name, std::uint16_t group) {
  return fmt::format("{}_G{}", ai_plan_identifier(leader_name), group);
}

// Keys are listed in order of preference. For "Red Fox" with group 3 they are "Red_Fox_G3",
// "RedFox", "Red" and "Red_Fox". The first-word key is an empty string when the name has no words.
std::vector<std::string> ai_leader_block_keys(std::string_view leader_name, std::optional<std::uint16_t> group) {
  std::vector<std::string> keys;
  if (group) keys.push_back(ai_leader_group_block_name(leader_name, *group));
  keys.push_back(ai_name_alnum(leader_name));
  const auto words = split_unicode_words(leader_name);
  keys.emplace_back(words.empty() ? std::string_view{} : words[0]);
  std::string underscored = name_underscored(leader_name);
  const bool lead = needs_leading_underscore(underscored);
  keys.push_back(underscored);
  if (lead) keys.push_back("_" + underscored);
  return keys;
}

std::optional<std::size_t> ai_find_leader_orders(const AiPlanBlock& block, std::string_view leader_name,
                                                 std::optional<std::uint16_t> group) {
  // Group-specific keys count only in the generated plan; in any other plan the group is ignored.
  if (block.name != kAiGeneratedPlanName) group.reset();
  // The outer loop over keys makes preference win over block order: a match on an earlier key
  // beats a match on a later one anywhere in the block list.
  for (const std::string& key : ai_leader_block_keys(leader_name, group)) {
    for (std::size_t i = 0; i < block.orders.size(); ++i) {
      if (equal_ignoring_ascii_case(block.orders[i].name, key)) return i;
    }
  }
  return std::nullopt;
}

}  // namespace tolvaran
