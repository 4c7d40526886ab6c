/*
 * Plays a campaign by random choices. campaign_policy_draw advances the policy's own splitmix64
 * counter. campaign_policy_turn drives one turn of the rules: transfers, a march, the finish and
 * its battles. campaign_policy_play opens the campaign and repeats turns while the map is shown.
 * The visit callback sees the state after each rules call, and every choice comes from the policy,
 * so one seed replays one game.
 */
#include "testkit/campaign/campaign_policy.h"

#include <vector>

namespace tolvaran {

std::uint64_t campaign_policy_draw(CampaignPolicy& policy, std::uint64_t bound) {
  // splitmix64
  policy.rng += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = policy.rng;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return (z ^ (z >> 31)) % bound;
}

CampaignStep campaign_policy_turn(CampaignState& s, CampaignPolicy& policy, const CampaignVisit& visit) {
  const auto seen = [&] {
    if (visit) visit(s);
  };
  campaign_begin_round(s);
  seen();
  const std::uint64_t provinces = campaign_province_count(s.game);
  for (std::uint64_t n = campaign_policy_draw(policy, 4); n > 0; --n) {
    const std::uint64_t from = campaign_policy_draw(policy, provinces);
    const std::uint64_t to = campaign_policy_draw(policy, provinces);
    const std::uint64_t kind = campaign_policy_draw(policy, 2);
    // A province index past the held units counts as holding none, so the amount's bound below is
    // still at least 2.
    const std::uint64_t have = from < s.units.size() ? s.units[from][kind] : 0;
    // The amount is drawn from 0 to have + 1, so it can ask for one more troop than the province
    // holds.
    campaign_transfer_troops(s, from, to, kind, static_cast<std::uint16_t>(campaign_policy_draw(policy, have + 2)));
    seen();
  }
  std::vector<std::uint64_t> choices;
  for (std::uint64_t p = 0; p < provinces; ++p) {
    if (campaign_can_march_to(s, p)) choices.push_back(p);
  }
  // When any province is open, draws 1 to 4 of 0 to 4 march, so four turns in five.
  if (!choices.empty() && campaign_policy_draw(policy, 5) != 0) {
    campaign_march_to(s, choices[campaign_policy_draw(policy, choices.size())]);
    seen();
  }
  if (s.game == 1) s.subjugate = campaign_policy_draw(policy, 4) == 0;
  CampaignStep step = campaign_finish_turn(s);
  seen();
  while (step.kind == CampaignStepKind::Fight) {
    // With win_percent 85, draws 0 to 84 win and 85 to 99 lose.
    const bool won = campaign_policy_draw(policy, 100) < static_cast<std::uint64_t>(policy.win_percent);
    step = campaign_after_battle(s, won);
    seen();
  }
  return step;
}

CampaignStep campaign_policy_play(CampaignState& s, CampaignPolicy& policy, const CampaignVisit& visit,
                                  int max_turns) {
  CampaignStep step = campaign_after_battle(s, true);
  if (visit) visit(s);
  for (int turn = 0; turn < max_turns && step.kind == CampaignStepKind::Map; ++turn) {
    step = campaign_policy_turn(s, policy, visit);
  }
  return step;
}

}  // namespace tolvaran
