/*
 * Turns the running battle's winner into the campaign's outcome code by comparing the winner's
 * army nation with the hero's.
 */
#include "app/battle_outcome.h"

#include "campaign/campaign_report.h"

namespace tolvaran {

std::uint8_t campaign_battle_outcome(const AppState& app) {
  // Only winners 0 and 1 index a side; a higher winner reports undecided.
  if (!app.play || !app.play->winner || *app.play->winner > 1) return 2;
  const std::uint8_t hero = campaign_hero_nation(app.campaign ? app.campaign->game : 0);
  return app.play->game.sides[*app.play->winner].army_nation == hero ? 1 : 0;
}

}  // namespace tolvaran
