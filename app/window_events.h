#pragma once

// The window's events as the application sees them, and their handler.

#include <cstdint>
#include <string>
#include <variant>

#include "app/app_state.h"

namespace tolvaran {

enum class NamedKey : std::uint8_t {
  Enter,
  Tab,
  Space,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  Escape,
  Backspace,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Other,
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Other };

namespace window_event {
struct Resized {
  WindowSize size;
};
struct CloseRequested {};
struct ModifiersChanged {
  std::uint32_t modifiers = 0;
};
struct CursorLeft {};
struct CursorMoved {
  WindowPoint point;
};
struct Wheel {
  double dx = 0, dy = 0;
  bool lines = true;  // else pixels
};
struct Button {
  MouseButton button = MouseButton::Left;
  bool pressed = true;
};
// A key without modifiers: a named key, or a character key with its text.
struct Key {
  std::variant<NamedKey, std::string> key;
  bool pressed = true;
};
struct RedrawRequested {};
}  // namespace window_event

using WindowEvent =
    std::variant<window_event::Resized, window_event::CloseRequested, window_event::ModifiersChanged,
                 window_event::CursorLeft, window_event::CursorMoved, window_event::Wheel, window_event::Button,
                 window_event::Key, window_event::RedrawRequested>;

enum class LoopControl : std::uint8_t { Continue, Exit };

// Handles one window event; Exit ends the event loop.
LoopControl app_window_event(AppState& app, const WindowEvent& event);

// Bookkeeping of every left-button press and release.
void pointer_button_changed(AppState& app, bool pressed);

// True while a game dialog or one of the battle view's windows is open.
bool is_modal_active(const AppState& app);

// Draws the frame (the redraw notification).
void app_redraw(AppState& app);

}  // namespace tolvaran
