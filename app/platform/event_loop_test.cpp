#include "app/platform/event_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tolvaran {
namespace {

// The wheel reaches the application with positive deltas revealing what lies
// left and up, on both axes: the view moves the way the wheel is turned or
// tilted.
TEST(EventLoop, WheelDeltasRevealLeftAndUpWhenPositive) {
  struct Case {
    Sint32 x, y;
    double dx, dy;
  } cases[] = {
      {0, 1, 0, 1},    // turned up (away from the user)
      {0, -1, 0, -1},  // turned down
      {-1, 0, 1, 0},   // tilted left
      {1, 0, -1, 0},   // tilted right
  };
  for (const auto& c : cases) {
    SDL_MouseWheelEvent e{};
    e.type = SDL_MOUSEWHEEL;
    e.x = c.x;
    e.y = c.y;
    e.direction = SDL_MOUSEWHEEL_NORMAL;
    const window_event::Wheel wheel = wheel_event(e);
    EXPECT_EQ(wheel.dx, c.dx) << c.x << "," << c.y;
    EXPECT_EQ(wheel.dy, c.dy) << c.x << "," << c.y;
    EXPECT_TRUE(wheel.lines);
  }
}

}  // namespace
}  // namespace tolvaran
