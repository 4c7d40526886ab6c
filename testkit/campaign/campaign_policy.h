#pragma once

// Campaigns played by a random policy, for tests, fuzzers and benchmarks:
// each turn opens the round, moves some troops, marches to a province the
// rules allow (or stays), sometimes subjugates (second game), finishes the
// turn and wins or loses each battle by chance. The policy draws from its own
// generator, so the same policy seed on the same campaign plays the same.

#include <cstdint>
#include <functional>

#include "campaign/campaign_rounds.h"
#include "campaign/campaign_state.h"

namespace tolvaran {

struct CampaignPolicy {
  std::uint64_t rng = 0;
  int win_percent = 85;  // chance of winning each battle
  friend bool operator==(const CampaignPolicy&, const CampaignPolicy&) = default;
};

// Called with the state after every operation of the rules.
using CampaignVisit = std::function<void(const CampaignState&)>;

// The policy's next number below `bound` (bound > 0).
std::uint64_t campaign_policy_draw(CampaignPolicy& policy, std::uint64_t bound);

// One turn from the map shown: begin the round, transfers, a march, finish
// the turn and every battle it brings. Gives the step that ends the turn.
CampaignStep campaign_policy_turn(CampaignState& state, CampaignPolicy& policy, const CampaignVisit& visit = {});

// Opens a fresh campaign (round 0) and plays turns until it is over, or at
// most `max_turns` turns. Gives the last step.
CampaignStep campaign_policy_play(CampaignState& state, CampaignPolicy& policy, const CampaignVisit& visit = {},
                                  int max_turns = 64);

}  // namespace tolvaran
