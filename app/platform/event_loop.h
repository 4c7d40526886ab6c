#pragma once

#include "app/window_events.h"

struct SDL_MouseWheelEvent;

namespace tolvaran {

// A turn or tilt of the wheel in lines; positive deltas reveal what lies
// left and up, as the application's scrolling expects.
window_event::Wheel wheel_event(const SDL_MouseWheelEvent& wheel);

// The program: start-up with the given services (default: every service
// absent), the window's event loop, and the exit status (0 when the loop
// ends normally, 1 after a start-up, window or GPU error).
int app_main(int argc, char** argv, std::unique_ptr<AppServices> services = nullptr);

}  // namespace tolvaran
