#pragma once

#include <cstdint>
#include <vector>

#include "app/window_events.h"

union SDL_Event;
struct SDL_MouseWheelEvent;

namespace tolvaran {

// The application's events of one SDL event, in the order they are handled.
// A key event brings first the modifiers it was pressed or released with,
// when they differ from `modifiers` (kept up to date here). With
// `text_entry` (a dialog's edit field or the editor has the keyboard) and no
// Control, Alt or logo key held, characters come as the typed text and their
// keys are left out.
std::vector<WindowEvent> window_events(const SDL_Event& e, const Presenter& presenter, bool text_entry,
                                       std::uint32_t& modifiers);

// A turn or tilt of the wheel in lines; positive deltas reveal what lies
// left and up, as the application's scrolling expects.
window_event::Wheel wheel_event(const SDL_MouseWheelEvent& wheel);

// The program: start-up with the given services (default: every service
// absent), the window's event loop, and the exit status (0 when the loop
// ends normally, 1 after a start-up, window or GPU error).
int app_main(int argc, char** argv, std::unique_ptr<AppServices> services = nullptr);

}  // namespace tolvaran
