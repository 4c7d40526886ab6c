#pragma once

#include <array>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "app/app_state.h"

namespace tolvaran {

// The game's mouse cursors, in the order they are loaded.
inline constexpr std::array<std::string_view, 13> kCursorNames{
    "SWORD",     "SLING",         "ARROW",         "BOLT",      "JAVELIN",       "MOVENORTH",     "MOVENORTHEAST",
    "MOVESOUTHEAST", "MOVESOUTH", "MOVESOUTHWEST", "MOVENORTHWEST", "MOVEEAST", "MOVEWEST"};

// The first resumed notification: creates the window and the presenter,
// uploads the pictures and the palette, applies the preferences, loads the
// cursors and draws the first frame. Later calls do nothing. An error (the
// window, the GPU, a picture too large for it) leaves no presenter; the loop
// prints it as "error: {}" and ends with status 1.
tl::expected<void, std::string> app_resumed(AppState& app, const PresenterFactory& create);

// Hands the GPU these pictures as its layers, with the battlefields'
// background tiles while a battle is the base layer and none while a whole
// screen is (the start screens, the program's own screens, the editor).
// `battle_replaces_start_screens`: the pictures are a battle about to take
// the start screens' place. On an error (a picture too large for the GPU)
// the old layers stay. Nothing without a presenter.
tl::expected<void, std::string> set_gpu_layers(AppState& app, const std::vector<Canvas>& canvases,
                                               const std::vector<TileDescriptor>& tiles,
                                               bool battle_replaces_start_screens = false);

// set_gpu_layers with the application's own pictures and tiles.
tl::expected<void, std::string> rebuild_gpu_layers(AppState& app);

// The volumes the preferences give: effects, ambience, music, each 0..1.
std::array<float, 3> preference_volumes(const Preferences& preferences);

}  // namespace tolvaran
