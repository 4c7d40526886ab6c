#pragma once

// The battle view's HUD overlay: the overview window, the toolbar strip and
// its buttons, the status bar, the message window, the information windows,
// the open game dialog and the tooltip, painted in that order into an image
// of the overlay's size whose index 0 is see-through.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "play/play_state.h"
#include "render/canvas.h"
#include "ui/hud_assets.h"
#include "ui/hud_windows.h"
#include "ui/open_dialog.h"

namespace tolvaran {

// A unit's dot on the overview map.
struct OverviewMarker {
  float x = 0, y = 0;  // 0..1 of the level picture's width and height
  std::uint8_t colour = 0;
  bool operator==(const OverviewMarker&) const = default;
};

// What the overview window shows: the art group of the battle, the unit
// dots and the part of the field in view.
struct OverviewModel {
  std::vector<OverviewMarker> markers;
  std::string battle_name;                         // the overview art group
  float left = 0, top = 0, right = 0, bottom = 0;  // the view, normalised like the markers
  std::uint8_t turned = 0;                         // the cel shown: 1 while the field is turned
  bool operator==(const OverviewModel&) const = default;
};

// Everything one HUD picture shows besides the HUD's own art.
struct HudFrame {
  const PlayState* play = nullptr;  // the buttons' states; none: every button enabled but the always-off ones
  std::array<std::string, 3> status;  // hint or status line, turn, zoom label
  std::optional<OverviewModel> overview;
  std::optional<UnitDetails> unit_details;
  std::optional<CombatResultsView> combat_results;
  std::optional<BattleEndSummary> end_summary;
  std::span<const std::string> message_lines;  // empty: no message window
  std::optional<SideReport> side_report;
  EndOfBattleOutcome outcome;
  const OpenDialog* dialog = nullptr;
};

// The toolbar's button rows and the top of the buttons.
inline constexpr std::int32_t kToolbarTop = 19;
inline constexpr std::int32_t kToolbarButtonTop = 23;
inline constexpr std::int32_t kToolbarButtonBottom = 45;  // exclusive
inline constexpr std::int32_t kToolbarBottom = 49;        // the battlefield starts here
inline constexpr std::int32_t kStatusBarHeight = 50;

// Whether a toolbar button shows its disabled image for this battle.
bool hud_button_disabled(const PlayState* play, std::uint32_t code);

// The HUD picture of a W x H overlay.
Canvas hud_draw(const HudContext& hud, std::uint32_t width, std::uint32_t height, const HudFrame& frame);

// Everything a HUD picture shows besides the HUD's art and the open dialog,
// by value: pictures drawn from equal keys and equal dialogs with the same
// art are the same pixels.
struct HudPictureKey {
  std::uint32_t width = 0, height = 0;
  std::array<std::string, 3> status;
  std::optional<OverviewModel> overview;
  std::vector<bool> disabled_buttons;  // per toolbar button
  bool message_window = false;
  std::vector<std::string> message_lines;  // the lines the message window shows
  std::optional<UnitDetails> unit_details;
  std::optional<CombatResultsView> combat_results;
  std::optional<BattleEndSummary> end_summary;
  std::optional<SideReport> side_report;
  EndOfBattleOutcome outcome;
  bool pointer_held = false;
  std::int32_t pointer_x = 0, pointer_y = 0;
  TooltipCell tooltip;

  bool operator==(const HudPictureKey&) const = default;
};
HudPictureKey hud_picture_key(const HudContext& hud, std::uint32_t width, std::uint32_t height,
                              const HudFrame& frame);

// The last HUD picture drawn and what it shows: drawn again only when what
// it shows changes, into the same pixels (no allocation once the size is
// set). The open dialog, whose texts may be long (a save's description), is
// compared where it lies and copied only when it changed. The art of a
// HudContext does not change once loaded; a HudContext replaced in place
// (another game's) calls for forget().
class HudPicture {
 public:
  // The HUD picture of a W x H overlay; the same pixels as hud_draw.
  const Canvas& draw(const HudContext& hud, std::uint32_t width, std::uint32_t height, const HudFrame& frame);
  // The next draw paints whatever it shows.
  void forget() {
    key_.reset();
    dialog_.reset();
  }
  // How many times draw has painted the picture (tests).
  std::uint64_t paints() const { return paints_; }

 private:
  std::optional<HudPictureKey> key_;
  std::optional<OpenDialog> dialog_;  // the dialog the picture shows, with key_
  const HudContext* hud_ = nullptr;  // the art the picture was painted with
  Canvas canvas_;
  std::uint64_t paints_ = 0;
};

// The lines the message window shows for a message list: every message
// broken into lines under 247 pixels of the game font, the last 7 of all.
std::vector<std::string> hud_message_window_lines(const BitmapFont& font, std::span<const std::string> messages);

// The map position (fractions of width and height) under a point of the
// overview window, or none off its map.
std::optional<std::pair<float, float>> overview_map_hit(const HudContext& hud, std::string_view group,
                                                        std::uint32_t width, std::int32_t x, std::int32_t y);

}  // namespace tolvaran
