#pragma once

// The state of the campaign-map screen between two compositions: the round's
// report, the provinces brought into view one after the other, the drag in
// progress, the player's icon splits, the pointer, the scroll and the two
// action buttons. A plain value; the campaign screen's code reads and
// changes it, the application keeps it while the map is shown.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvaran {

// What is being dragged on the map.
inline constexpr std::uint16_t kCampaignDragFlag = 0;
inline constexpr std::uint16_t kCampaignDragIcon = 1;
inline constexpr std::uint16_t kCampaignDragScroll = 2;
inline constexpr std::uint16_t kCampaignDragNone = 0xFFFF;

struct CampaignView {
  bool hover_valid = false;  // the hovered province is a valid drop target
  std::uint64_t hovered_province = 0;
  std::vector<std::string> report_lines;  // the instruction line last
  // A line the player must see before anything else on this screen: it
  // takes the report's first row until their next press or click on the
  // map (empty: none).
  std::string notice;
  // The provinces whose subjugation changed when the round opened, with the
  // level before, front first; and when the front entry began to show.
  std::deque<std::pair<std::uint64_t, std::uint8_t>> changed_provinces;
  std::optional<std::chrono::steady_clock::time_point> changed_since;
  std::uint16_t drag_kind = kCampaignDragNone;
  std::uint16_t drag_denomination = 0;  // 50, 10, 5 or 1
  std::int32_t drag_start_scroll = 0;
  // Icon drag: the province the icon comes from; scroll drag: the cursor x
  // (dialog coordinates) at the press.
  std::uint64_t drag_source = 0;
  std::uint64_t drag_troop_kind = 0;  // 0 infantry, 1 cavalry
  std::int32_t drag_cursor_x = 0, drag_cursor_y = 0;  // dialog coordinates
  // (province, troop kind) to the counts of 50, 10, 5 and 1 icons shown.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::array<std::uint16_t, 4>> icon_splits;
  bool button_held = false;
  std::int32_t pointer_x = 0, pointer_y = 0;  // frame coordinates
  std::int32_t scroll = 0;                    // map pixels
  bool battle_enabled = false;                // push button 10
  bool subjugate_enabled = false;             // push button 11

  bool operator==(const CampaignView&) const = default;
};

// The last left press on the campaign map, for the double click.
struct CampaignPress {
  std::chrono::steady_clock::time_point time;
  std::int32_t x = 0, y = 0;  // frame coordinates

  bool operator==(const CampaignPress&) const = default;
};

}  // namespace tolvaran
