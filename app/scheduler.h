#pragma once

// The timed work of the program, one pass after every batch of window
// events: the scripted clicks, the sound upkeep, the battle's result
// windows, the computer's steps, the animations, the blink of the commanded
// units and the water colours. The pass never blocks; it ends by telling the
// event loop when to wake up next.

#include <vector>

#include "app/app_state.h"

namespace tolvaran {

// What the pass asks of the event loop.
class EventLoopControl {
 public:
  virtual ~EventLoopControl() = default;
  // Sleep at most until this instant (or the next window event).
  virtual void wait_until(Clock::time_point deadline) = 0;
  // End the loop.
  virtual void exit() = 0;
};

// One pass at `now`.
void app_about_to_wait(AppState& app, EventLoopControl& loop, Clock::time_point now);

// Drops the launched mounts whose path is run through (one step every
// 0.12 s), keeping the order of the others.
void effects_retain_live(std::vector<LaunchedMount>& mounts, Clock::time_point now);

// Whether the active leader commands at least one unit that may act now.
bool commanded_units_present(const PlayState& play);

// The 40 ms step of a running shock: the riderless mounts leave when their
// riders fall, and all of them at the end of the shock at the latest.
void animation_tick(AppState& app, Clock::time_point now);

}  // namespace tolvaran
