#pragma once

// The game menu in the battle view: which items can be chosen and which are
// checked, the bar drawn over the overlay, its clicks and hover, and what
// each command id does.

#include <cstdint>

#include "render/canvas.h"
#include "app/app_state.h"
#include "app/camera.h"

namespace tolvaran {

// Whether a menu item can be chosen now (for 250 and 251: whether it is
// checked). Without a battle only 101, 102 and 238.
bool battle_menu_item_state(const AppState& app, std::uint16_t id);

// The items with a check mark: 223 while the view is turned, 216 to 218 for
// the current zoom level, 239 while the message window is on.
bool menu_item_checked(const AppState& app, std::uint16_t id);

// Draws the menu bar and the open drop-down over the frame image.
void draw_battle_menu_bar(const AppState& app, Canvas& image);

// A click at an image point while a drop-down is open: closes it and runs
// the enabled item under the point, or opens another title. Composes and
// redraws.
void menu_open_click(AppState& app, ImagePoint point);

// A click on the menu bar (y < 19) with no drop-down open: opens the title
// under the point unless a window is modal. Composes and redraws.
void menu_bar_click(AppState& app, ImagePoint point);

// The pointer moved while a drop-down is open: the item under it is
// highlighted, and another title under it opens.
void menu_pointer_moved(AppState& app, ImagePoint point);

// Carries out one menu command; ids without an action only compose and
// redraw.
void run_menu_command(AppState& app, std::uint16_t id);

}  // namespace tolvaran
