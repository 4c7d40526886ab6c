#pragma once

// The campaign's screens as the application's services: the program's main
// hands each campaign call of AppServices to one of these.

#include <memory>

#include "app/services.h"
#include "campaign/screen/campaign_flow.h"

namespace tolvaran {

class CampaignScreens {
 public:
  explicit CampaignScreens(std::shared_ptr<const CampaignClock> clock = std::make_shared<CampaignClock>())
      : clock_(std::move(clock)) {}

  void campaign_new(AppState& app);
  std::optional<Canvas> compose(const AppState& app, std::uint64_t width, std::uint64_t height) const;
  bool mouse_button(AppState& app, bool pressed);
  void mouse_move(AppState& app);
  bool click(AppState& app);
  void battle_end(AppState& app, std::uint8_t outcome);
  std::optional<bool> battle_result(const AppState& app) const;
  std::optional<std::chrono::steady_clock::time_point> tick(AppState& app, std::chrono::steady_clock::time_point now);

 private:
  // The scheduler pass's instant while one runs, else the clock's.
  std::chrono::steady_clock::time_point now(const AppState& app) const;

  std::shared_ptr<const CampaignClock> clock_;
};

}  // namespace tolvaran
