#pragma once

// One click on the editor's screen: a panel control's action, or a map
// click by the current tab and brush (painting, hex sides, placing,
// selecting and moving units, a group's move target). The caller learns
// whether to redraw, to start the test battle or to leave.

#include <cstdint>
#include <filesystem>
#include <variant>

#include "editor/scenario_editor.h"

namespace tolvaran {

namespace editor_action {
struct Nothing {
  bool operator==(const Nothing&) const = default;
};
struct Redraw {
  bool operator==(const Redraw&) const = default;
};
// The scenario was saved: start a test battle from it.
struct Play {
  std::filesystem::path path;
  bool operator==(const Play&) const = default;
};
struct Leave {
  bool operator==(const Leave&) const = default;
};
}  // namespace editor_action

using EditorAction =
    std::variant<editor_action::Nothing, editor_action::Redraw, editor_action::Play, editor_action::Leave>;

// A click at (x, y) in a width x height window (logical pixels).
EditorAction editor_click(ScenarioEditor& editor, std::int64_t x, std::int64_t y, std::int64_t width,
                          std::int64_t height);

// The new map size of the File tab's steps and the Resize target's steps:
// widths stay odd.
std::int32_t editor_step_new_width(std::int32_t width, std::int32_t delta);
std::int32_t editor_step_new_height(std::int32_t height, std::int32_t delta);
std::int32_t editor_step_resize_width(std::int32_t width, std::int32_t delta);
std::int32_t editor_step_resize_height(std::int32_t height, std::int32_t delta);

}  // namespace tolvaran
