// Whole campaigns played by a random policy: every state the rules reach
// survives the campaign text, and the same seed plays the same campaign, also
// across a save in the middle.

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "campaign/campaign_rounds.h"
#include "campaign/campaign_state.h"
#include "campaign/campaign_text.h"
#include "testkit/campaign/campaign_policy.h"

namespace tolvaran {
namespace {

CampaignState fresh(std::uint8_t game, std::uint32_t seed) {
  return game == 1 ? campaign_state_new_vorsanth(seed)
                   : game == 2 ? campaign_state_new_ilvret(seed) : campaign_state_new(seed);
}

CampaignState without_events(CampaignState s) {
  s.events.clear();
  return s;
}

TEST(CampaignPlay, EveryStateReachedSurvivesTheText) {
  constexpr std::uint32_t kSeeds = 100;
  for (std::uint8_t game = 0; game < 3; ++game) {
    std::uint64_t states = 0;
    std::uint64_t overs = 0;
    std::int16_t furthest = 0;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
      CampaignState s = fresh(game, seed * 2654435761u);
      CampaignPolicy policy{.rng = seed, .win_percent = 50 + static_cast<int>(seed % 50)};
      const CampaignStep end = campaign_policy_play(s, policy, [&](const CampaignState& reached) {
        ++states;
        const std::string text = campaign_save_write(reached);
        const std::optional<CampaignState> read = campaign_save_read(text);
        ASSERT_TRUE(read.has_value()) << "game " << int{game} << " seed " << seed << "\n" << text;
        ASSERT_EQ(*read, without_events(reached)) << "game " << int{game} << " seed " << seed << "\n" << text;
      });
      if (HasFatalFailure()) return;
      overs += end.kind == CampaignStepKind::Over ? 1 : 0;
      furthest = std::max(furthest, s.round);
    }
    // Every campaign comes to an end within its ten rounds.
    EXPECT_EQ(overs, kSeeds) << "game " << int{game};
    // The policy reaches the last round and beyond, not just early defeats.
    EXPECT_GT(states, 5 * kSeeds) << "game " << int{game};
    EXPECT_GE(furthest, 11) << "game " << int{game};
  }
}

TEST(CampaignPlay, SameSeedSameCampaignAlsoAcrossASave) {
  for (std::uint8_t game = 0; game < 3; ++game) {
    SCOPED_TRACE(int{game});
    // The first policy whose campaign lasts long enough to save in its middle.
    std::uint64_t policy_seed = 1;
    while (true) {
      CampaignState trial = fresh(game, 20261214u);
      CampaignPolicy trial_policy{.rng = policy_seed, .win_percent = 90};
      campaign_policy_play(trial, trial_policy);
      if (trial.round >= 6) break;
      ASSERT_LT(++policy_seed, 1000u);
    }
    const auto play_whole = [&] {
      CampaignState s = fresh(game, 20261214u);
      CampaignPolicy policy{.rng = policy_seed, .win_percent = 90};
      const CampaignStep end = campaign_policy_play(s, policy);
      return std::pair{s, end};
    };
    const auto [first, first_end] = play_whole();
    const auto [second, second_end] = play_whole();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_end, second_end);
    EXPECT_EQ(first_end.kind, CampaignStepKind::Over);

    // Played to the middle, saved, read back and played on.
    CampaignState s = fresh(game, 20261214u);
    CampaignPolicy policy{.rng = policy_seed, .win_percent = 90};
    CampaignStep step = campaign_after_battle(s, true);
    while (step.kind == CampaignStepKind::Map && s.round < first.round / 2) {
      step = campaign_policy_turn(s, policy);
    }
    ASSERT_EQ(step.kind, CampaignStepKind::Map);
    const std::size_t logged = s.events.size();
    std::optional<CampaignState> loaded = campaign_save_read(campaign_save_write(s));
    ASSERT_TRUE(loaded.has_value());
    while (step.kind == CampaignStepKind::Map) step = campaign_policy_turn(*loaded, policy);
    EXPECT_EQ(step, first_end);
    EXPECT_EQ(without_events(*loaded), without_events(first));
    EXPECT_EQ(loaded->events, std::vector<CampaignEvent>(first.events.begin() + static_cast<std::ptrdiff_t>(logged),
                                                         first.events.end()));
  }
}

}  // namespace
}  // namespace tolvaran
