/*
 * Reads a campaign text up to the first zero byte and, if it parses and a zero byte is present,
 * lets the bytes after it drive up to 24 steps on one CampaignView and one state. Each step picks
 * one of three screens and one of eight operations: setting every view field, drawing a frame, the
 * hit tests, a scroll offset, or a drop that may march or move troops. The view carries over from
 * step to step, so later draws and probes see earlier settings. The state changes only through
 * drops.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "campaign/campaign_text.h"
#include "campaign/screen/campaign_map_draw.h"
#include "campaign/screen/campaign_map_input.h"
#include "campaign/screen/campaign_screen.h"

// A campaign text (up to the first zero byte) from a saved game anyone can
// edit, of any game, drawn and hit-tested on each game's synthetic campaign
// screen; the bytes after the zero pick the view, the points and the drags.
// Nothing may read outside a table or an image (the sanitizers watch).
namespace {

using namespace tolvaran;

// Built on the first call through a static local and shared by every later input; each game is
// written to its own subfolder, named 0, 1 or 2, of one temporary folder.
const std::array<CampaignScreen, 3>& screens() {
  static const std::array<CampaignScreen, 3> loaded = [] {
    testkit::TempFolder root;
    std::array<CampaignScreen, 3> s;
    const GameKind games[] = {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret};
    for (std::size_t i = 0; i < 3; ++i) {
      const auto data = testkit::write_game_folder(root.path() / std::to_string(i), testkit::GameFolderSpec{games[i]});
      s[i] = campaign_screen_load(data);
    }
    return s;
  }();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  std::optional<CampaignState> state = campaign_save_read(input.substr(0, zero));
  // The text is read before the check for a zero byte, so an input without one still runs the
  // reader on all of its bytes.
  if (!state || zero == std::string_view::npos) return 0;
  std::string_view ops = input.substr(zero + 1);
  // Returns 0 once the bytes run out, so a step that starts with bytes left finishes on zeros
  // instead of reading past the end.
  const auto next = [&]() -> std::uint8_t {
    if (ops.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(ops.front());
    ops.remove_prefix(1);
    return b;
  };
  // Maps a byte to -100..920 in steps of 4 (0 gives -100, 25 gives 0, 255 gives 920), which
  // reaches points before and well past the 600 x 450 area probed below.
  const auto coordinate = [&]() -> std::int32_t { return static_cast<std::int32_t>(next() * 4) - 100; };
  CampaignView view;
  for (int steps = 0; !ops.empty() && steps < 24; ++steps) {
    const CampaignScreen& screen = screens()[next() % 3];
    switch (next() % 8) {
      case 0: {
        view.scroll = std::min<std::int32_t>(next() * 2, campaign_scroll_limit(screen));
        // The second byte is read only when the first byte mod 4 is not 3, so the bytes that every
        // later field reads shift with this choice.
        view.drag_kind = static_cast<std::uint16_t>(next() % 4 == 3 ? kCampaignDragNone : next() % 3);
        view.drag_denomination = static_cast<std::uint16_t>(std::array<int, 5>{50, 10, 5, 1, 7}[next() % 5]);
        view.drag_troop_kind = next() % 3;
        view.drag_source = next() % 16;
        view.drag_cursor_x = coordinate();
        view.drag_cursor_y = coordinate();
        view.hover_valid = next() & 1;
        view.hovered_province = next() % 16;
        view.changed_provinces = {{next() % 16, static_cast<std::uint8_t>(next() % 4)}};
        // Between 0 and 2550 ms after the clock's epoch; frames are drawn at 1 s, so the change
        // can fall before or after the drawing time.
        view.changed_since = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(next() * 10);
        view.button_held = next() & 1;
        view.pointer_x = coordinate();
        view.pointer_y = coordinate();
        view.report_lines.assign(next() % 5, "Line");
        break;
      }
      case 1: {
        // The frame is 200..965 pixels wide and 200..710 tall.
        const Canvas frame = campaign_map_draw(screen, *state, view, 200 + next() * 3, 200 + next() * 2,
                                               std::chrono::steady_clock::time_point{} + std::chrono::seconds(1));
        if (frame.pixels.size() != frame.width * frame.height) __builtin_trap();
        break;
      }
      case 2: campaign_hit_test(screen, *state, view, 600, 450, coordinate(), coordinate()); break;
      case 3: campaign_province_at(screen, *state, view, coordinate(), coordinate()); break;
      case 4: campaign_unit_icon_at(screen, *state, view, 600, 450, coordinate(), coordinate()); break;
      // The width is 600..855, while the height stays at 450.
      case 5: campaign_dialog_control_at(screen, 600 + next(), 450, coordinate(), coordinate()); break;
      case 6: campaign_scroll_offset(screen, next() % 20); break;
      // Operation 7 falls here.
      default: {
        // A drop: where a drag of the flag or an icon would end.
        const auto [valid, p] = campaign_province_at(screen, *state, view, coordinate(), coordinate());
        // A drop acts only on a province found under the point, and only for the drag kind the
        // view holds.
        if (valid && view.drag_kind == kCampaignDragFlag) campaign_march_to(*state, p);
        if (valid && view.drag_kind == kCampaignDragIcon) {
          campaign_transfer_troops(*state, view.drag_source, p, view.drag_troop_kind, view.drag_denomination);
        }
        break;
      }
    }
  }
  return 0;
}
