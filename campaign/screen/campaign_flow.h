#pragma once

// The campaign in the application: a new campaign, acting on each step of
// the rules (a battle, the map with its report, the end with its result,
// film and music), the battles' ends, the map's push buttons and the
// composition of the campaign's picture.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "render/canvas.h"
#include "campaign/campaign_rounds.h"
#include "campaign/screen/campaign_screen.h"
#include "app/app_state.h"

namespace tolvaran {

// The clock of the campaign's screens: the wall clock seeds a new campaign,
// the steady clock times the map (double click, dissolve, centring).
class CampaignClock {
 public:
  virtual ~CampaignClock() = default;
  // Whole seconds since 1970-01-01 00:00 UTC (negative before).
  virtual std::int64_t unix_seconds() const;
  virtual std::chrono::steady_clock::time_point now() const;
};

// The seed of a new campaign: the seconds truncated to 32 bits, 1 before 1970.
std::uint32_t campaign_seed(std::int64_t unix_seconds);

// The battle files of a game's campaign, by battle index (11, 13 or 10).
std::span<const char* const> campaign_battle_files(std::uint8_t game);

// The campaign's art, loaded for the data folder when the application holds
// none.
const CampaignScreen& campaign_screen_get(AppState& app);

// A new campaign of the data folder's game, replacing any other.
void campaign_new(AppState& app, const CampaignClock& clock);

// Acts on a step of the rules.
void campaign_apply_step(AppState& app, const CampaignStep& step, std::chrono::steady_clock::time_point now);

// Starts the campaign battle of that index with the computer on the enemy's
// side; the running battle is then the campaign's own. A joined player's
// battle is refused (net_own_battle_allowed).
tl::expected<void, std::string> campaign_start_battle(AppState& app, std::uint64_t battle);

// The scroll that brings a province into view (0 for none), loading the art
// when needed.
std::int32_t campaign_scroll_to_province(std::optional<std::uint64_t> province, AppState& app);

// A battle's end was confirmed and the start screens show again: the
// campaign's own battle feeds its result (1 won, 0 lost) into the campaign;
// with no winner (2) the campaign waits without its map.
void campaign_battle_ended(AppState& app, std::uint8_t outcome, std::chrono::steady_clock::time_point now);

// The victory flag of the campaign's result while one is pending (the
// end-of-battle music plays it), else none.
std::optional<bool> campaign_pending_result(const AppState& app);

// A click on the start screens while no game dialog or help reader is open:
// dismisses a pending result, or acts on the map's push button under the
// cursor. True when the campaign took the click.
bool campaign_click(AppState& app, std::chrono::steady_clock::time_point now);

// The campaign's picture for a frame of this size while its art is loaded
// and no video plays: the pending result, else the map.
std::optional<Canvas> compose_campaign_screen(const AppState& app, std::uint64_t width, std::uint64_t height,
                                              std::chrono::steady_clock::time_point now);

}  // namespace tolvaran
