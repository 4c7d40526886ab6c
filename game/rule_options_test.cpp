/*
 * Tests the optional-rule keys as text: splitting at Unicode white space, exact case-sensitive
 * keys, a round trip of every flag in table order, and malformed UTF-8, which is kept inside a
 * word and never taken for a separator.
 */
#include "game/rule_options.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

TEST(RuleOptions, ParseSplitsAtUnicodeBlanksAndIgnoresUnknownWords) {
  // Spaces, a tab and a no-break space separate words; the repeated roads and the unknown nokey do
  // nothing.
  const RuleOptions o = rule_options_parse("  pursuit\troads\xC2\xA0roads  nokey ");
  RuleOptions want;
  want.pursuit = true;
  want.roads = true;
  EXPECT_EQ(o, want);
  EXPECT_EQ(rule_options_to_text(o), "pursuit roads");
}

TEST(RuleOptions, KeysAreExactAndCaseSensitive) {
  // A capitalised key and an empty text both leave every flag off.
  EXPECT_EQ(rule_options_parse("Pursuit"), RuleOptions{});
  EXPECT_EQ(rule_options_parse(""), RuleOptions{});
  RuleOptions o;
  o.staff_leaders = true;
  EXPECT_FALSE(rule_option_get(o, "staff"));
  EXPECT_TRUE(rule_option_get(o, "staff_leaders"));
  // A key with an extra trailing letter is no key, so lookup gives null.
  EXPECT_EQ(rule_option_lookup(o, "staff_leaderss"), nullptr);
  bool* flag = rule_option_lookup(o, "no_stacked_superiority");
  ASSERT_NE(flag, nullptr);
  *flag = true;
  EXPECT_TRUE(o.no_stacked_superiority);
}

TEST(RuleOptions, AllFlagsRoundTripInTableOrder) {
  RuleOptions all;
  for (const auto& row : rule_option_table()) all.*row.flag = true;
  const std::string text = rule_options_to_text(all);
  EXPECT_EQ(text,
            "manual_turning manual_shock manual_missiles manual_movement manual_command manual_victory "
            "printed_clash pursuit deployment backward group_orders roads rally_mark staff_leaders "
            "no_stacked_superiority");
  // Parsing the full text must give back every flag, proving each key maps to its own member.
  EXPECT_EQ(rule_options_parse(text), all);
  EXPECT_EQ(rule_options_to_text(RuleOptions{}), "");
}

TEST(RuleOptions, EachTableRowSwitchesItsOwnFlag) {
  for (const auto& row : rule_option_table()) {
    // Each key alone must write back exactly itself, so no two rows share a flag.
    RuleOptions o = rule_options_parse(row.key);
    EXPECT_EQ(rule_options_to_text(o), row.key);
    EXPECT_FALSE(row.help.empty());
  }
}

TEST(RuleOptions, MalformedUtf8IsPartOfAWordNeverABlank) {
  struct Case {
    std::string text;
    bool roads;
    bool pursuit;
  };
  const Case cases[] = {
      // Every White_Space character outside ASCII separates words.
      {"roads\xE2\x80\x80pursuit", true, true},    // U+2000
      {"roads\xE3\x80\x80pursuit", true, true},    // U+3000
      {"roads\xC2\x85pursuit", true, true},        // U+0085
      {"roads\xE2\x80\x8Bpursuit", false, false},  // U+200B is not white space
      // A stray or truncated sequence joins the word it touches.
      {"roads\xC2", false, false},
      {"roads \xA0pursuit", true, false},
      {"\xE2\x80 roads", true, false},
      {"roads\xE2\x80", false, false},
      {std::string("roads\0pursuit", 13), false, false},
  };
  for (const auto& c : cases) {
    const RuleOptions o = rule_options_parse(c.text);
    EXPECT_EQ(o.roads, c.roads) << c.text;
    EXPECT_EQ(o.pursuit, c.pursuit) << c.text;
  }
}

}  // namespace
}  // namespace tolvaran
