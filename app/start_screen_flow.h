#pragma once

// The application's side of the imported game's start screens: where a
// window point lies on the state's picture, and returning to the start
// screen when a battle ends.

#include <cstdint>
#include <optional>

#include "app/app_state.h"

namespace tolvaran {

// A window point as a point of the start state's picture: through the camera
// centre and display scale onto the fitted canvas, less the picture's origin.
struct StartPoint {
  std::int32_t x = 0, y = 0;

  bool operator==(const StartPoint&) const = default;
};
StartPoint start_screen_point(const AppState& app, WindowPoint point);

// The game the player chose on the start screens, which leaving a battle
// returns to: the settings' game when it is imported, else the first game
// imported; none when no game is.
std::optional<GameKind> chosen_game(const AppState& app);

// Ends the battle and everything of it, and shows the start screen of the
// game the user chose (switching to it when it is another), in state 0 with
// the start tune.
void leave_battle(AppState& app);

}  // namespace tolvaran
