/*
 * Checks parse_click_script_item against a table of accepted texts with their points and of
 * refused texts, and checks that parse_click_script keeps only the accepted items in order.
 */
#include "app/click_script.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

TEST(ClickScript, Items) {
  struct Case {
    const char* text;
    std::optional<ClickScriptItem> item;
  } cases[] = {
      {"10,20", ClickScriptItem{{10, 20}, std::nullopt}},
      {" +1.5e1 , -2 ", ClickScriptItem{{15, -2}, std::nullopt}},
      {"1,2>3,4", ClickScriptItem{{1, 2}, ScriptPoint{3, 4}}},
      {"1,2>3,4>5,6", ClickScriptItem{{1, 2}, ScriptPoint{3, 4}}},
      {"1,2>", ClickScriptItem{{1, 2}, std::nullopt}},
      {"1,2>x", ClickScriptItem{{1, 2}, std::nullopt}},
      {"1,2,3", std::nullopt},
      {"1", std::nullopt},
      {",", std::nullopt},
      {"+-1,2", std::nullopt},
      {"inf,2", std::nullopt},
      {"1,2 x", std::nullopt},
      {">1,2", std::nullopt},
  };
  // Each failing case prints its input text.
  for (const auto& c : cases) EXPECT_EQ(parse_click_script_item(c.text), c.item) << c.text;
}

TEST(ClickScript, QueueKeepsTheAcceptedItemsInOrder) {
  EXPECT_TRUE(parse_click_script("").empty());
  EXPECT_TRUE(parse_click_script(";;;").empty());
  // "bad" and the empty piece after the final ";" are dropped, which leaves two items.
  auto q = parse_click_script("1,1;bad;2,2>3,3;");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].from, (ScriptPoint{1, 1}));
  EXPECT_EQ(q[1].to, (ScriptPoint{3, 3}));
}

}  // namespace
}  // namespace tolvaran
