/*
 * Checks the report's words against fixed expected lines. It covers every event kind and branch
 * without string resources, the first lines each game shows after its opening battle, the
 * instruction and march prompts, number text, and the before-levels from changed provinces.
 */
#include "campaign/campaign_report.h"

#include <gtest/gtest.h>

#include "campaign/campaign_rounds.h"

namespace tolvaran {
namespace {

// Builds an event with only these five fields set. Here number is the count or round, and value is
// the province or troop kind.
CampaignEvent event(std::uint8_t kind, std::int16_t number = 0, std::uint64_t value = 0, std::uint8_t level = 0,
                    bool rose = false) {
  CampaignEvent e;
  e.kind = kind;
  e.number = number;
  e.value = value;
  e.level = level;
  e.rose = rose;
  return e;
}

TEST(CampaignReport, EveryKindOfEventHasItsLine) {
  // Three names let provinces 0 to 2 be named while 12 falls back to its number.
  const std::vector<std::string> names = {"Home", "Thrace", "Pass"};
  struct Case {
    CampaignEvent event;
    std::uint8_t game;
    std::string line;
  };
  const Case cases[] = {
      {event(0, 1), 0, "--- Round 1 --- 10 rounds left to conquer the world."},
      {event(0, 10), 0, "--- Round 10 --- 1 round left to conquer the world."},
      {event(0, 9), 1, "--- Round 9 --- 2 rounds left to subdue Italy."},
      {event(0, 3), 2, "--- Round 3 --- 8 rounds left to win the civil war."},
      {event(1), 0, "--- The results of the last round ---"},
      {event(2, 4), 0, ""},
      {event(3, 0, 1), 2, "Ilvret beats the Varrenian forces in Thrace."},
      {event(4, 0, 2), 2, "Ilvret marches into Pass."},
      {event(4, 0, 12), 2, "Ilvret marches into Province 12."},
      {event(6, 0, 1, 2, true), 0, "Thrace is now wholly subjugated."},
      {event(6, 0, 1, 1, true), 0, "Thrace is now partly subjugated."},
      {event(6, 0, 2, 0, false), 0, "Pass is wholly free of Macedon."},
      {event(6, 0, 2, 1, false), 1, "Pass is partly free of Carthage."},
      {event(6, 0, 12, 0, false), 2, "Province 12 is wholly free of Rome."},
      {event(7, 0, 0), 0, "No infantry reinforcements this round."},
      {event(7, 0, 1), 0, "No cavalry reinforcements this round."},
      {event(7, 1, 1), 0, "1 cavalry reinforcement gather in Home."},
      {event(7, 12, 0), 0, "12 infantry reinforcements gather in Home."},
      // Without the executable's strings a string event has no line.
      {event(5, 140), 0, ""},
      {event(9), 0, ""},
  };
  for (const Case& c : cases) {
    // Resources are always null here, so kind 5 yields nothing, as do kind 2 and the unknown kind
    // 9.
    EXPECT_EQ(campaign_round_report_text(c.event, names, c.game, nullptr), c.line) << int{c.event.kind};
  }
  EXPECT_EQ(campaign_province_name({}, 0), "Province 0");
}

TEST(CampaignReport, EachGameOpensWithItsRound) {
  struct Case {
    CampaignState state;
    std::vector<std::string> first_lines;
  };
  // Thirteen names, one for each province of the third game's map.
  const std::vector<std::string> names = {"Home", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"};
  Case cases[] = {
      {campaign_state_new(7),
       {"--- Round 1 --- 10 rounds left to conquer the world.", "12 infantry reinforcements gather in Home.",
        "3 cavalry reinforcements gather in Home."}},
      {campaign_state_new_vorsanth(7), {"--- Round 1 --- 10 rounds left to subdue Italy."}},
      {campaign_state_new_ilvret(7), {"--- Round 1 --- 10 rounds left to win the civil war."}},
  };
  for (Case& c : cases) {
    campaign_after_battle(c.state, true);
    const std::vector<CampaignEvent> events = campaign_begin_round(c.state);
    // The opening round's lines may come from the state's log or from the events that
    // campaign_begin_round returns; the events are used only when the log gives no line.
    std::vector<std::string> lines = campaign_report_lines(c.state.events, names, c.state.game, nullptr);
    if (lines.empty()) lines = campaign_report_lines(events, names, c.state.game, nullptr);
    // Only the leading lines are compared, so later lines are allowed.
    ASSERT_GE(lines.size(), c.first_lines.size()) << int{c.state.game};
    for (std::size_t i = 0; i < c.first_lines.size(); ++i) EXPECT_EQ(lines[i], c.first_lines[i]);
  }
}

TEST(CampaignReport, InstructionAndMarchLines) {
  EXPECT_EQ(campaign_instruction_line(0, 1), "Press Battle to fight for Macedon.");
  EXPECT_EQ(campaign_instruction_line(0, 2),
            "Drag the army's flag to march on a province, or press Subjugate to stay.");
  EXPECT_EQ(campaign_instruction_line(1, 1),
            "Drag the army's flag to march on a province, or press Subjugate to stay.");
  EXPECT_EQ(campaign_instruction_line(2, 10), "Drag Ilvret's flag to march on a province, then press Finish.");
  // Round 11 is past the last round and gets no line.
  EXPECT_EQ(campaign_instruction_line(0, 11), std::nullopt);
  EXPECT_EQ(campaign_march_line(0, true, "Thrace"), "Press Battle to fight for Thrace.");
  EXPECT_EQ(campaign_march_line(1, false, "Thrace"), "Press Subjugate to hold Thrace this round.");
  EXPECT_EQ(campaign_march_line(2, true, "Gaul"), "Press Finish to fight the Varrenians in Gaul.");
  // An empty province name is still formatted in.
  EXPECT_EQ(campaign_march_line(2, false, ""), "Press Finish to march into .");
  EXPECT_EQ(campaign_number_text(-3), "-3");
  EXPECT_EQ(campaign_number_text(10), "10");
}

TEST(CampaignReport, ChangedProvincesKeepTheLevelBefore) {
  const std::vector<CampaignEvent> events = {event(6, 0, 3, 2, true), event(0, 2), event(6, 0, 5, 0, false),
                                             event(6, 0, 1, 1, true)};
  // The kind-0 event is skipped. A rise to 2, a fall to 0 and a rise to 1 give before-levels of 1,
  // 1 and 0.
  const std::vector<std::pair<std::uint64_t, std::uint8_t>> expected = {{3, 1}, {5, 1}, {1, 0}};
  EXPECT_EQ(campaign_changed_provinces(events), expected);
}

}  // namespace
}  // namespace tolvaran
