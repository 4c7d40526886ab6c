/*
 * Checks the HUD text helpers against a small executable built by hud_fixture::resources. It
 * covers label suffixing, missing strings and missing resources, "%d" and "%%" handling, and the
 * int32 extremes of hud_int_text. A table of button cases exercises the overview and grid toggles,
 * an empty tooltip, a duplicated code and an unknown code, and then repeats the lookup with no
 * button rows.
 */
#include "ui/hud_texts.h"

#include <climits>

#include <gtest/gtest.h>

#include "ui/hud_fixture_test.h"

namespace tolvaran {
namespace {

using hud_fixture::resources;

TEST(HudTexts, LabelsAndNumbers) {
  HudContext hud;
  // String 68 is kHudLabelSuffix, so every hud_string result in this test ends in ":".
  hud.resources = resources({{48, u"Acted"}, {68, u":"}, {123, u"Rout level %d%%"}, {124, u"%d of %d"},
                             {125, u"100%% sure"}});
  EXPECT_EQ(hud_string(hud, 48), "Acted:");
  EXPECT_EQ(hud_string(hud, 49), ":");  // a missing string is empty, the suffix stays
  EXPECT_EQ(hud_string_number(hud, 123, 40), "Rout level 40%");
  // Only the first "%d" is replaced, so the second stays literal.
  EXPECT_EQ(hud_string_number(hud, 124, 3), "3 of %d");
  EXPECT_EQ(hud_string_number(hud, 125, 7), "100% sure");
  // With no string 126 the lookup is empty and there is nothing to format.
  EXPECT_EQ(hud_string_number(hud, 126, 7), "");
  // A "%%" made by the replacement is not collapsed twice.
  EXPECT_EQ(hud_format_number("%%%d", 5), "%5");
  // A default HudContext has no resources, so even the suffix lookup is empty.
  EXPECT_EQ(hud_string(HudContext{}, 48), "");

  // INT_MIN has no positive counterpart in int32, so this checks that formatting does not negate
  // the value.
  EXPECT_EQ(hud_int_text(INT_MIN), "-2147483648");
  EXPECT_EQ(hud_int_text(0), "0");
  EXPECT_EQ(hud_int_text(-7), "-7");
  EXPECT_EQ(hud_int_text(2147483647), "2147483647");
}

TEST(HudTexts, ButtonTooltips) {
  HudContext hud;
  hud.button_texts = {{"Next phase", 1, "Ends the phase"}, {"Hide overview", 10, "Hides it"},
                      {"Grid on", 11, "Shows the grid"}, {"", 13, "hint without tooltip"},
                      {"First", 14, "one"}, {"Second", 14, "two"}};
  hud.alternative_overview_tooltip = "Show overview";
  hud.alternative_overview_hint = "Shows it";
  hud.alternative_grid_tooltip = "Grid off";
  hud.alternative_grid_hint = "Hides the grid";
  struct Case {
    std::uint8_t code;
    bool overview, grid;
    std::optional<ButtonTooltip> expected;
  };
  // Code 10 switches only when overview is false, and code 11 only when grid is true. The
  // remaining cases reach the button_texts rows.
  const std::vector<Case> cases{
      {1, true, true, ButtonTooltip{"Next phase", "Ends the phase"}},
      {10, true, false, ButtonTooltip{"Hide overview", "Hides it"}},
      {10, false, false, ButtonTooltip{"Show overview", "Shows it"}},
      {11, true, false, ButtonTooltip{"Grid on", "Shows the grid"}},
      {11, true, true, ButtonTooltip{"Grid off", "Hides the grid"}},
      {13, true, false, std::nullopt},  // an empty tooltip gives nothing, hint or not
      {14, true, false, ButtonTooltip{"First", "one"}},
      {99, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Streaming int{c.code} prints the failing code as a number rather than as a character.
    EXPECT_EQ(hud_button_tooltip(hud, c.code, c.overview, c.grid), c.expected) << int{c.code};
  }
  // Without texts (the executable failed the version test) nothing at all,
  // but the alternatives still answer for their toggles.
  hud.button_texts.clear();
  EXPECT_FALSE(hud_button_tooltip(hud, 1, true, false));
  // Code 10 with the overview hidden never consults button_texts, so the alternative still
  // answers.
  EXPECT_EQ(hud_button_tooltip(hud, 10, false, false), (ButtonTooltip{"Show overview", "Shows it"}));
}

}  // namespace
}  // namespace tolvaran
