#pragma once

// Screen composition: the overlay of the current screen, the window title,
// the palette in use and the game's MESSAGEBOX dialog.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"

namespace tolvaran {

// Zoom labels by level: "Zoom In", "Normal", "Zoom Out" (above 2 as 2).
std::string_view zoom_label(std::uint8_t level);

// Rebuilds the overlay for what is shown and uploads it (or removes it). It
// requests no redraw.
void compose_screen(AppState& app);

// The overlay image compose_screen uploads, or none when the overlay is
// removed.
std::optional<Canvas> compose_overlay(const AppState& app);

// Asks the window for a redraw; nothing before the window exists.
void app_request_redraw(AppState& app);

// The title of the current screen, and setting it on the window.
std::string window_title(const AppState& app);
void update_window_title(AppState& app);

// String 1 of the game executable's string table, else "tolvaran".
std::string game_exe_title(const GameExecutable& exe);
// The same of the executable beside a data folder, read now.
std::string game_exe_title(const std::filesystem::path& data_dir);

// The palette of the current screen (with the water colours of the phase)
// uploaded; nothing before the window exists.
Palette current_palette(const AppState& app);
void apply_palette(AppState& app);

// Opens the game's "MESSAGEBOX" dialog with up to three texts (controls 101,
// 102, 103), composes and requests a redraw.
void show_message_lines(AppState& app, const std::vector<std::string>& lines);
void show_message_ids(AppState& app, const std::vector<std::uint16_t>& ids);

// A line the player should see: written on standard error and shown at once
// on the status line of the battle (in the status bar and the window title)
// or, without a battle, of the start screens; composes and requests a redraw.
void report_status_line(AppState& app, std::string_view line);

}  // namespace tolvaran
