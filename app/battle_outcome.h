#pragma once

// How the running battle ended for the campaign's hero, as the end-of-game
// window's confirmation hands it to the campaign.

#include <cstdint>

#include "app/app_state.h"

namespace tolvaran {

// 1 when the winning side's army nation is the hero's (2, 7 or 9 by the
// campaign's game; 2 without a campaign), 0 when another side won, 2 while
// no side has won or no battle runs.
std::uint8_t campaign_battle_outcome(const AppState& app);

}  // namespace tolvaran
