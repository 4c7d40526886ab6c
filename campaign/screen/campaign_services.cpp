/*
 * Hands each campaign service call to its campaign function, adding the current instant where the
 * call needs one. That instant comes from now(), so every call made within one scheduler pass sees
 * the same time.
 */
#include "campaign/screen/campaign_services.h"

#include "campaign/screen/campaign_map_input.h"

namespace tolvaran {

// While a scheduler pass runs, app.pass_time holds its instant, so calls within that pass agree on
// the time instead of each reading the clock.
std::chrono::steady_clock::time_point CampaignScreens::now(const AppState& app) const {
  return app.pass_time ? *app.pass_time : clock_->now();
}

// Passes the clock itself rather than one instant, so campaign_new reads the time for itself.
void CampaignScreens::campaign_new(AppState& app) { tolvaran::campaign_new(app, *clock_); }

std::optional<Canvas> CampaignScreens::compose(const AppState& app, std::uint64_t width, std::uint64_t height) const {
  return compose_campaign_screen(app, width, height, now(app));
}

bool CampaignScreens::mouse_button(AppState& app, bool pressed) {
  return campaign_map_mouse_button(app, pressed, now(app));
}

void CampaignScreens::mouse_move(AppState& app) { campaign_map_mouse_move(app); }

bool CampaignScreens::click(AppState& app) { return campaign_click(app, now(app)); }

void CampaignScreens::battle_end(AppState& app, std::uint8_t outcome) {
  campaign_battle_ended(app, outcome, now(app));
}

std::optional<bool> CampaignScreens::battle_result(const AppState& app) const { return campaign_pending_result(app); }

// The tick is given its instant by the caller, so it does not consult pass_time or the clock.
std::optional<std::chrono::steady_clock::time_point> CampaignScreens::tick(AppState& app,
                                                                          std::chrono::steady_clock::time_point now) {
  return campaign_centring_tick(app, now);
}

}  // namespace tolvaran
