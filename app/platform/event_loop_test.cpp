#include "app/platform/event_loop.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/recording_presenter_test.h"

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

// One SDL event of a key chord: a key going down or up with the modifiers
// SDL gave it, or the text a press typed.
struct ChordStep {
  enum Kind : std::uint8_t { Down, Up, Text } kind;
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  const char* text = "";
};

SDL_Event sdl_event(const ChordStep& step) {
  SDL_Event e{};
  if (step.kind == ChordStep::Text) {
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", step.text);
    return e;
  }
  e.type = step.kind == ChordStep::Down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = step.kind == ChordStep::Down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = step.key;
  e.key.keysym.mod = step.mod;
  return e;
}

std::string mods(std::uint32_t modifiers) { return fmt::format("mods {:#x}", modifiers); }

std::string describe(const WindowEvent& event) {
  if (const auto* m = std::get_if<window_event::ModifiersChanged>(&event)) return mods(m->modifiers);
  if (const auto* k = std::get_if<window_event::Key>(&event)) {
    const std::string name = std::holds_alternative<std::string>(k->key)
                                 ? std::get<std::string>(k->key)
                                 : fmt::format("named {}", static_cast<int>(std::get<NamedKey>(k->key)));
    return fmt::format("key {} {}", name, k->pressed ? "down" : "up");
  }
  return fmt::format("event {}", event.index());
}

// A chord pressed fast reaches SDL's queue whole before the loop reads it:
// SDL's keyboard state then already has Control up again. Each key must
// come with the modifiers its own event carries, so the shortcut acts on the
// first press, in a battle and while an edit field or the editor takes
// typed text; typing with Shift still comes as the typed text.
TEST(EventLoop, KeysComeWithTheModifiersOfTheirOwnEvent) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  struct Case {
    const char* what;
    bool text_entry;
    std::vector<ChordStep> steps;
    std::vector<std::string> events;
  } cases[] = {
      {"Control+L in a battle",
       false,
       {{ChordStep::Down, SDLK_LCTRL, KMOD_LCTRL},
        {ChordStep::Down, SDLK_l, KMOD_LCTRL},
        {ChordStep::Up, SDLK_l, KMOD_LCTRL},
        {ChordStep::Up, SDLK_LCTRL, KMOD_NONE}},
       {mods(kModControl), "key l down", "key l up", mods(0)}},
      {"right Control+S with an edit field focused",
       true,
       {{ChordStep::Down, SDLK_RCTRL, KMOD_RCTRL},
        {ChordStep::Down, SDLK_s, KMOD_RCTRL},
        {ChordStep::Up, SDLK_s, KMOD_RCTRL},
        {ChordStep::Up, SDLK_RCTRL, KMOD_NONE}},
       {mods(kModControl), "key s down", "key s up", mods(0)}},
      {"Shift+M typed into an edit field",
       true,
       {{ChordStep::Down, SDLK_LSHIFT, KMOD_LSHIFT},
        {ChordStep::Down, SDLK_m, KMOD_LSHIFT},
        {ChordStep::Text, SDLK_UNKNOWN, KMOD_NONE, "M"},
        {ChordStep::Up, SDLK_m, KMOD_LSHIFT},
        {ChordStep::Up, SDLK_LSHIFT, KMOD_NONE}},
       {mods(kModShift), "key M down", mods(0)}},
  };
  testing_presenter::Recording recording;
  const testing_presenter::FakePresenter presenter(&recording);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ChordStep& step : c.steps) {
      SDL_Event e = sdl_event(step);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    SDL_SetModState(KMOD_NONE);  // the keyboard as it stands after the chord
    std::uint32_t modifiers = 0;
    std::vector<std::string> events;
    for (SDL_Event e; SDL_PollEvent(&e) != 0;) {
      for (const WindowEvent& event : window_events(e, presenter, c.text_entry, modifiers)) {
        events.push_back(describe(event));
      }
    }
    EXPECT_EQ(events, c.events);
  }
  SDL_Quit();
}

}  // namespace
}  // namespace tolvaran
