#pragma once

// The third game's campaign: a pursuit of five enemy armies over 13
// provinces. Enemy armies 0 to 2 set out from their home provinces on routes
// towards province 3, by land or carried by the enemy's two fleets; army 4
// goes with whichever army stands beside it; each army the player's army
// catches brings a battle, and victories at provinces 3 and 9 raise the
// penalty on the hero's troop quality.

#include <cstdint>
#include <span>

#include "campaign/campaign_rounds.h"
#include "campaign/campaign_state.h"

namespace tolvaran {

// Resolves the third game's turn (called by campaign_resolve_round and
// campaign_finish_turn for that game).
CampaignStep campaign_resolve_round_ilvret(CampaignState& state, bool won);

// The provinces the player's army may reach in one turn from `from`, besides
// staying; empty for a province off the map. Not symmetric.
std::span<const std::uint64_t> campaign_ilvret_marches(std::uint64_t from);

// The third game's branches of the shared operations.
CampaignStep ilvret_finish_turn(CampaignState& state);
bool ilvret_can_march_to(const CampaignState& state, std::uint64_t province);
bool ilvret_battle_ahead(const CampaignState& state);
CampaignResult ilvret_final_result(const CampaignState& state);

}  // namespace tolvaran
