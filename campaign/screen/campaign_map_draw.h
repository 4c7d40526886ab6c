#pragma once

// Drawing the campaign-map screen and the campaign's result screen from
// scratch into 8-bit images the size of the frame. Nothing here keeps state
// or changes the campaign, its view or its art.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "render/canvas.h"
#include "campaign/campaign_rounds.h"
#include "campaign/campaign_state.h"
#include "campaign/campaign_view.h"
#include "campaign/screen/campaign_screen.h"

namespace tolvaran {

// One troop icon as placed on the screen.
struct CampaignIconPlacement {
  std::uint64_t troop_kind = 0;  // 0 infantry, 1 cavalry
  std::uint64_t cel = 0;         // into the kind's icon list
  std::uint16_t denomination = 0;
  std::int32_t x = 0, y = 0;  // dialog coordinates

  bool operator==(const CampaignIconPlacement&) const = default;
};

using CampaignIconSplits = std::map<std::pair<std::uint64_t, std::uint64_t>, std::array<std::uint16_t, 4>>;

// The dialog's top-left in the frame (centred; may be negative).
CampaignPoint campaign_dialog_origin(const CampaignScreen& screen, std::int64_t frame_width,
                                     std::int64_t frame_height);

// The troop icons of province p, infantry row first, each row from fifties
// to ones. Nothing for a province outside the screen's tables or the state's
// list.
std::vector<CampaignIconPlacement> campaign_unit_icon_layout(const CampaignScreen& screen,
                                                             std::span<const std::array<std::uint16_t, 2>> units,
                                                             std::uint64_t p, std::int32_t scroll,
                                                             const CampaignIconSplits& splits);

// The image with the blocks of one side of the fixed dissolve order cleared:
// the first floor(f x n) blocks of the order are marked; keep_marked keeps
// those, else the others.
Canvas campaign_dissolve_mask(const Canvas& source, float f, bool keep_marked, std::uint64_t block);

// A one-pixel outline of the rectangle, clipped to the image.
void campaign_outline_rect(Canvas& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           std::uint8_t colour);

// The campaign map in a frame of the given size; `now` times the dissolve.
Canvas campaign_map_draw(const CampaignScreen& screen, const CampaignState& state, const CampaignView& view,
                         std::int64_t frame_width, std::int64_t frame_height,
                         std::chrono::steady_clock::time_point now);

// The result screen in a frame of the given size.
Canvas campaign_result_draw(const CampaignScreen& screen, const CampaignResult& result, std::int64_t frame_width,
                            std::int64_t frame_height);

}  // namespace tolvaran
