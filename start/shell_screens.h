#pragma once

// The program's own four screens: the content manager (import the games the
// user owns), settings (choose the current game), rules (the fifteen
// optional rules) and the battle list. Each is one picture at the window's
// logical size, shown in place of the battlefield with the shell palette;
// clicks are resolved against the rectangles collected while drawing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "app/app_state.h"
#include "start/folder_picker.h"
#include "start/import.h"
#include "start/shell_kit.h"

namespace tolvaran {

struct ShellPicture {
  Canvas image;
  std::vector<ShellButton> buttons;  // in drawing order
};

// The label of each row of the rules screen, in the rules table's order.
std::span<const std::string_view, 15> shell_rule_labels();

// The drawing at W x H pixels (each at least 1); pure.
ShellPicture shell_draw_screen(const ShellScreen& screen, const ShellView& view, std::int32_t width,
                               std::int32_t height);

// What drawing needs of the application now.
ShellView shell_view(const AppState& app);

// Draws the current shell screen at the window's logical size (the display
// scale back at the base scale first) and makes it the only picture shown,
// with the shell palette and no overlay. Nothing when no shell screen is set.
void show_shell_screen(AppState& app);

// Replaces the shell screen, clears the status line and shows it.
void set_shell_screen(AppState& app, ShellScreen screen);

// What a click on the shell screens needs besides the application.
struct ShellClickServices {
  FolderPicker* picker = nullptr;
  std::shared_ptr<ImportFiles> files;
};

// A click (left or right alike) at the cursor.
void shell_click(AppState& app, const ShellClickServices& services);

// The button under a shell-image point: the first in drawing order.
std::optional<ShellButton> shell_button_at(std::span<const ShellButton> buttons, std::int32_t x, std::int32_t y);

// The wheel over the battle list: dy in lines or in pixels (positive: away
// from the user, toward the top of the list).
void shell_wheel(AppState& app, double dy, bool lines);

}  // namespace tolvaran
