#pragma once

// The games' own programs, presentations and videos in the application:
// starting them, what they show, and going back when they end.

#include <filesystem>
#include <optional>
#include <string_view>

#include "formats/palette.h"
#include "render/canvas.h"
#include "app/app_state.h"

namespace tolvaran {

// Plays the data folder's program (letter case ignored) as a presentation
// when it is one, else starts it as a process in the data folder; a missing
// program, or one that cannot start, gives the "not available" message.
void run_game_program(AppState& app, std::string_view name, Clock::time_point now);

// The game's "not available" message: string 83 for the first game (or an
// unknown one), else "See the game's manual for details.".
void show_not_available_message(AppState& app);

// Ends a presentation: its sounds stop, the game's palette and start tune
// come back.
void close_slides_to_start(AppState& app);

// Starts a video as the application's video; with `intro` set it is the
// intro that any key or press stops. False when no video starts.
bool start_app_video(AppState& app, const std::filesystem::path& video, bool own_palette, bool intro,
                     Clock::time_point now);
// Ends the intro: the video, its palette and its sound track go.
void stop_intro_video(AppState& app);
// The game's intro at start when the preference asks for it: INTRO.EXE from
// the data folder, else the intro video.
void start_intro(AppState& app, Clock::time_point now);
// The intro video: INTRO.AVI (letter case ignored) in the game folder
// (game_folder_of); nothing when either is missing.
std::optional<std::filesystem::path> intro_video_path(const std::filesystem::path& data_dir);

// The palette of a presentation: the game palette's name and remap tables
// with the show's colours.
Palette slide_palette(const AppState& app);

// The intro video's picture for a screen of this size: the frame enlarged by
// a whole factor and centred on the video's black.
std::optional<Canvas> compose_video_screen(const VideoPlayer& video, std::uint64_t width, std::uint64_t height);

}  // namespace tolvaran
