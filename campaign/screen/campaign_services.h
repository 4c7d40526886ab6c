#pragma once

// The campaign's screens as the application's services: the program's main
// hands each campaign call of AppServices to one of these.

#include <memory>
#include <utility>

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

// The application's services with their campaign calls answered by the
// campaign's screens; Base answers the rest.
template <typename Base>
class CampaignServices : public Base {
 public:
  template <typename... Args>
  explicit CampaignServices(std::shared_ptr<const CampaignClock> clock, Args&&... args)
      : Base(std::forward<Args>(args)...), campaign_(std::move(clock)) {}

  void campaign_new(AppState& app, GameKind) override { campaign_.campaign_new(app); }
  std::optional<Canvas> compose_campaign_screen(const AppState& app, std::uint64_t width,
                                                std::uint64_t height) override {
    return campaign_.compose(app, width, height);
  }
  bool campaign_map_mouse_button(AppState& app, bool pressed) override { return campaign_.mouse_button(app, pressed); }
  void campaign_map_mouse_move(AppState& app) override { campaign_.mouse_move(app); }
  bool campaign_click(AppState& app) override { return campaign_.click(app); }
  void campaign_battle_end(AppState& app, std::uint8_t outcome) override { campaign_.battle_end(app, outcome); }
  std::optional<bool> campaign_battle_result(AppState& app) override { return campaign_.battle_result(app); }
  std::optional<std::chrono::steady_clock::time_point> campaign_tick(
      AppState& app, std::chrono::steady_clock::time_point now) override {
    return campaign_.tick(app, now);
  }

 private:
  CampaignScreens campaign_;
};

}  // namespace tolvaran
