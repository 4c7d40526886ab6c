#pragma once

// The one place where a click becomes an action: the screen, window or
// control under the pointer is found in a fixed order of precedence and its
// handler called; on the battle view's battlefield the hex under the pointer
// takes a hex click.

#include "app/app_state.h"
#include "app/camera.h"

namespace tolvaran {

// A click at the cursor (left, or right).
void dispatch_click(AppState& app, bool right);

// The battlefield point under a window point: the image point plus the top
// left corner of the view on the current level's canvas.
ImagePoint battlefield_point(const AppState& app, WindowPoint point);

}  // namespace tolvaran
