#pragma once

// The battle view's toolbar and pointer: the command codes of the toolbar
// buttons, which battle menu items are available, and what the pointer does
// over the battle view: the hovered button (for its hint and tooltip),
// scrolling at the window's edges with the MOVE cursors, and the cursor that
// tells what a click on the hex under it would do.

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/app_state.h"
#include "app/camera.h"

namespace tolvaran {

// The toolbar's command codes.
namespace toolbar_code {
inline constexpr std::uint32_t kNextPhase = 1;
inline constexpr std::uint32_t kCentreOnLeader = 2;
inline constexpr std::uint32_t kTurnLeft = 3;
inline constexpr std::uint32_t kTurnRight = 4;
inline constexpr std::uint32_t kAboutFace = 5;
inline constexpr std::uint32_t kMissileVolley = 6;
inline constexpr std::uint32_t kRecoverCohesion = 7;
inline constexpr std::uint32_t kRally = 8;
inline constexpr std::uint32_t kUnitDetails = 9;
inline constexpr std::uint32_t kOverview = 10;
inline constexpr std::uint32_t kHexGrid = 11;
inline constexpr std::uint32_t kTurnAbout = 12;
inline constexpr std::uint32_t kZoomIn = 13;
inline constexpr std::uint32_t kZoomNormal = 14;
inline constexpr std::uint32_t kZoomOut = 15;
inline constexpr std::uint32_t kUndo = 19;
inline constexpr std::uint32_t kBackwardMovement = 23;
}  // namespace toolbar_code

// Runs a toolbar command code on the battle; then composes the screen and
// asks for a redraw (codes 20, 21, 22 and 24 hand over to the menu commands).
void run_battle_command(AppState& app, std::uint32_t code);

// The menu command a toolbar code hands over to, if any.
std::optional<std::uint16_t> toolbar_menu_command(std::uint32_t code);

// The code of the toolbar button under an overlay point: the first whose
// centre lies less than 12 pixels away, on the buttons' rows.
std::optional<std::uint32_t> toolbar_code_at(const AppState& app, ImagePoint point);

// Edge scrolling's direction for a pointer in a W x H view: -1, 0 or 1 each.
struct EdgeScroll {
  std::int32_t dx = 0, dy = 0;
  bool operator==(const EdgeScroll&) const = default;
};
EdgeScroll edge_scroll_direction(ImagePoint point, ViewSize view);
// The MOVE cursor of a scroll direction; none for (0, 0).
std::optional<std::string_view> edge_scroll_cursor(EdgeScroll direction);

// Whether the pointer lies on the battlefield part of the battle view.
bool pointer_in_battlefield_area(const AppState& app, ImagePoint point);

// The pointer moved over the battle view (the cursor is already updated):
// the toolbar hover, edge scrolling and the cursor.
void on_pointer_moved_battle(AppState& app);

// Shows the cursor of that name (empty: the default arrow).
void set_pointer_cursor(AppState& app, std::string_view name);

// The scheduler's tooltip step: raises the hovered button's tooltip once the
// pointer has rested 500 ms; gives the instant to wake up for it, if any.
std::optional<Clock::time_point> toolbar_tooltip_step(AppState& app, Clock::time_point now);

// The scheduler's edge-scroll step: 16 image pixels per pass while on.
bool edge_scroll_step(AppState& app);

}  // namespace tolvaran
