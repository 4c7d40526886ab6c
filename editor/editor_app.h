#pragma once

// The scenario editor in the application: opening it from the third game's
// start screen, showing its screen as the window's only picture, and the
// window's input while it is open (the left press and release, drags, the
// wheel, keys), the test battle and leaving.

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/services.h"

namespace tolvaran {

// The two lines shown when the third game is not imported.
std::vector<std::string> editor_missing_game_lines();

void open_scenario_editor(AppState& app);
// Lays out and uploads the editor's screen for the window's size.
void show_editor_screen(AppState& app);
void editor_mouse_press(AppState& app);
void editor_mouse_release(AppState& app);
// A move of the held pointer between two window points.
void editor_mouse_drag(AppState& app, double from_x, double from_y, double to_x, double to_y);
void editor_mouse_wheel(AppState& app, double dx, double dy, bool lines);
void editor_key_event(AppState& app, const EditorKeyEvent& key);
// The scheduler's pass while the editor is open.
void editor_scheduler_step(AppState& app);

// The services of the editor, to be mixed into the program's services.
template <typename Base>
class EditorServices : public Base {
 public:
  using Base::Base;
  void open_scenario_editor(AppState& app) override { tolvaran::open_scenario_editor(app); }
  void show_editor_screen(AppState& app) override { tolvaran::show_editor_screen(app); }
  void editor_press(AppState& app) override { editor_mouse_press(app); }
  void editor_release(AppState& app) override { editor_mouse_release(app); }
  void editor_drag(AppState& app, double from_x, double from_y, double to_x, double to_y) override {
    editor_mouse_drag(app, from_x, from_y, to_x, to_y);
  }
  void editor_wheel(AppState& app, double dx, double dy, bool lines) override {
    editor_mouse_wheel(app, dx, dy, lines);
  }
  void editor_key(AppState& app, const EditorKeyEvent& key) override { editor_key_event(app, key); }
  void editor_step(AppState& app) override { editor_scheduler_step(app); }
};

}  // namespace tolvaran
