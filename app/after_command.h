#pragma once

// The after-command pass: the one place where what a command did to a battle
// reaches the player: the new events are narrated, the sounds played, the
// animation items queued (or applied at once when their animation is
// switched off), the autosave written once per new turn, and the picture
// renewed. Also the start of the next queued animation item.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/app_state.h"

namespace tolvaran {

// The same on the application state.
std::optional<ActiveAnimation> play_next_game_event(AppState& app, AnimationClock::time_point now);

// The pass after every change to a battle; an animation it starts starts at
// `now` (by default the time of what happens now, `app_now`).
void after_game_change(AppState& app, AnimationClock::time_point now);
void after_game_change(AppState& app);

// A player's order to the battle through `order`, an operation of the play
// controller that answers whether it changed the battle. The after-command
// pass runs when it did, and also when the rules refused the order with a new
// status line: the status bar and the window title show the refusal in the
// same event.
void run_player_order(AppState& app, const std::function<bool(PlayState&)>& order);

// Everything of the battle that one frame of a zoom level draws at `now`:
// the units (walking, firing, routing or fighting while an item plays), the
// debris, the missiles in flight and the riderless mounts.
struct BattleFrame {
  std::vector<UnitSpriteState> units;
  std::vector<DebrisItem> debris;
  std::vector<MissileFlight> missiles;
  std::vector<RunawayMount> mounts;
};
BattleFrame battle_frame(const AppState& app, const Battlefield& level, AnimationClock::time_point now);

// The battlefield of the current zoom level, when the battle view has one.
const Battlefield* current_battlefield(const AppState& app);

}  // namespace tolvaran
