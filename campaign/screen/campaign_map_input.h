#pragma once

// The campaign map's mouse input: hit tests of the army's flag, the troop
// icons, the provinces and the dialog's push buttons; dragging the flag to
// march, icons to move troops and the map to scroll; the double click that
// splits or merges icons; and the timed centring on the provinces a new
// round changed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "campaign/campaign_state.h"
#include "campaign/campaign_view.h"
#include "campaign/screen/campaign_screen.h"
#include "app/app_state.h"

namespace tolvaran {

// What a press on the map picked up.
struct CampaignHit {
  enum class Kind : std::uint8_t { None, Flag, Icon, Scroll };
  Kind kind = Kind::None;
  std::uint16_t denomination = 0;  // icon
  std::uint64_t province = 0;      // icon
  std::uint64_t troop_kind = 0;    // icon
  std::int32_t scroll = 0;         // scroll: the scroll at the press
  std::int32_t cursor_x = 0;       // scroll: the cursor x at the press (dialog coordinates)

  bool operator==(const CampaignHit&) const = default;
};

// The provinces of both the screen's tables and the state's lists.
std::uint64_t campaign_province_span(const CampaignScreen& screen, const CampaignState& state);

// How far the map scrolls: its width beyond the viewport, 0 without a map.
std::int32_t campaign_scroll_limit(const CampaignScreen& screen);

// The province under a point (dialog coordinates) and whether it takes what
// is dragged. The lowest province whose shape covers the point decides.
std::pair<bool, std::uint64_t> campaign_province_at(const CampaignScreen& screen, const CampaignState& state,
                                                   const CampaignView& view, std::int32_t x, std::int32_t y);

// What lies under a frame point: the army's flag, a troop icon or the map;
// none outside the viewport.
CampaignHit campaign_hit_test(const CampaignScreen& screen, const CampaignState& state, const CampaignView& view,
                              std::int64_t frame_width, std::int64_t frame_height, std::int32_t x, std::int32_t y);

// A double click on a troop icon: splits it into smaller icons, or merges
// five ones into a five; true when the icons changed.
bool campaign_unit_icon_at(const CampaignScreen& screen, const CampaignState& state, CampaignView& view,
                           std::int64_t frame_width, std::int64_t frame_height, std::int32_t x, std::int32_t y);

// The id of the "CAMPAIGNMAP" control under a frame point.
std::optional<std::uint16_t> campaign_dialog_control_at(const CampaignScreen& screen, std::int64_t frame_width,
                                                        std::int64_t frame_height, std::int32_t x, std::int32_t y);

// The scroll that centres province p in the viewport.
std::int32_t campaign_scroll_offset(const CampaignScreen& screen, std::uint64_t p);

// The campaign screen's frame size and the cursor in it.
struct CampaignFrame {
  std::int64_t width = 1, height = 1;
  std::int32_t cursor_x = 0, cursor_y = 0;
};
CampaignFrame campaign_frame(const AppState& app);

// A left press or release on the map at the cursor; true when the map took
// it. `now` times the double click.
bool campaign_map_mouse_button(AppState& app, bool pressed, std::chrono::steady_clock::time_point now);

// The cursor moved: the dragged image follows, a scroll drag scrolls, the
// province under the cursor is found again.
void campaign_map_mouse_move(AppState& app);

// One scheduler pass of the centring: holds the scroll on the front changed
// province, two seconds each. Gives when the next pass is due (none while
// nothing is to be centred).
std::optional<std::chrono::steady_clock::time_point> campaign_centring_tick(AppState& app,
                                                                           std::chrono::steady_clock::time_point now);

}  // namespace tolvaran
