// The campaign map of the synthetic first game drawn into a 1280 x 800 frame
// while a province dissolves from one shading to another, against a plain
// copy of such a frame. The map is redrawn every 40 ms during the dissolve.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench/ratio_to_copy.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "campaign/campaign_rounds.h"
#include "campaign/screen/campaign_map_draw.h"
#include "campaign/screen/campaign_screen.h"

namespace tolvaran {
namespace {

void BM_CampaignMapDraw(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  testkit::TempFolder root;
  const CampaignScreen screen = campaign_screen_load(testkit::write_game_folder(root.path()));
  CampaignState campaign = campaign_state_new(1);
  campaign_after_battle(campaign, true);
  campaign_begin_round(campaign);
  for (std::size_t p = 0; p < campaign.status.size(); ++p) {
    campaign.status[p] = 1;
    campaign.subjugation[p] = static_cast<std::uint8_t>(p % 3);
    campaign.units[p] = {57, 23};
  }
  campaign.current = 2;
  CampaignView view;
  view.report_lines = {"--- Round 1 --- 10 rounds left to conquer the world.", "12 infantry reinforcements gather in Area 0.",
                       "Press Battle to fight for Macedon."};
  view.changed_provinces = {{3, 1}};
  const Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
  view.changed_since = now - std::chrono::milliseconds(1000);  // half dissolved
  view.battle_enabled = true;
  const Canvas source = *canvas_new(1280, 800, 7);
  bench::measure_ratio_to_copy(state, source.pixels,
                               [&] { return campaign_map_draw(screen, campaign, view, 1280, 800, now); });
}
BENCHMARK(BM_CampaignMapDraw);

}  // namespace
}  // namespace tolvaran
