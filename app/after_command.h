#pragma once

// The after-command pass: the one place where what a command did to a battle
// reaches the player: the new events are narrated, the sounds played, the
// animation items queued (or applied at once when their animation is
// switched off), the autosave written once per new turn, and the picture
// renewed. Also the start of the next queued animation item, faster the
// longer the queue.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "viewer/app_state.h"

namespace tolvaran {

// The walk length in milliseconds of each step of a path (steps without a
// length left out). With `own_direction` each step is asked for with its own
// direction, else with `direction`.
std::vector<std::int32_t> walk_step_lengths(const Battlefield& battlefield, std::size_t unit_type,
                                            const std::vector<Hex>& path, bool own_direction,
                                            std::uint8_t direction);

// Starts the front item of the queue at `now`: its step and total lengths
// come from the queue length (counting the item), the battlefield's art and
// walk lengths (none: the defaults), and the battle (none: only moves and
// shocks start). Sounds of volleys and shocks go to `play_sound`; a figure
// fall is applied to the battle at once. None for an empty queue.
std::optional<ActiveAnimation> next_game_event(std::deque<AnimationItem>& queue, PlayState* play,
                                               const Battlefield* battlefield, AnimationClock::time_point now,
                                               const std::function<void(const SoundEvent&)>& play_sound);

// The same on the application state.
std::optional<ActiveAnimation> play_next_game_event(AppState& app, AnimationClock::time_point now);

// The pass after every change to a battle.
void after_game_change(AppState& app, AnimationClock::time_point now = AnimationClock::now());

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
