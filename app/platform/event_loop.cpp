#include "app/platform/event_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pthread.h>
#include <tl/expected.hpp>

#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/platform/gl_presenter.h"
#include "app/platform/net_sockets.h"
#include "app/scheduler.h"
#include "app/window_events.h"

namespace tolvaran {

namespace {

std::uint32_t modifier_bits(Uint16 mod) {
  std::uint32_t bits = 0;
  if (mod & KMOD_SHIFT) bits |= kModShift;
  if (mod & KMOD_CTRL) bits |= kModControl;
  if (mod & KMOD_ALT) bits |= kModAlt;
  if (mod & KMOD_GUI) bits |= kModLogo;
  return bits;
}

std::optional<window_event::Key> key_of(const SDL_KeyboardEvent& key) {
  window_event::Key out;
  out.pressed = key.type == SDL_KEYDOWN;
  switch (key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out.key = NamedKey::Enter; return out;
    case SDLK_TAB: out.key = NamedKey::Tab; return out;
    case SDLK_SPACE: out.key = NamedKey::Space; return out;
    case SDLK_LEFT: out.key = NamedKey::ArrowLeft; return out;
    case SDLK_RIGHT: out.key = NamedKey::ArrowRight; return out;
    case SDLK_UP: out.key = NamedKey::ArrowUp; return out;
    case SDLK_DOWN: out.key = NamedKey::ArrowDown; return out;
    case SDLK_ESCAPE: out.key = NamedKey::Escape; return out;
    case SDLK_BACKSPACE: out.key = NamedKey::Backspace; return out;
    case SDLK_DELETE: out.key = NamedKey::Delete; return out;
    case SDLK_HOME: out.key = NamedKey::Home; return out;
    case SDLK_END: out.key = NamedKey::End; return out;
    case SDLK_PAGEUP: out.key = NamedKey::PageUp; return out;
    case SDLK_PAGEDOWN: out.key = NamedKey::PageDown; return out;
    case SDLK_KP_PLUS: out.key = std::string("+"); return out;
    case SDLK_KP_MINUS: out.key = std::string("-"); return out;
    default: break;
  }
  const SDL_Keycode sym = key.keysym.sym;
  if (sym >= 0x20 && sym < 0x7f) {
    // Shift+"=" is the "+" key on many layouts.
    char c = static_cast<char>(sym);
    if (c == '=' && (key.keysym.mod & KMOD_SHIFT)) c = '+';
    out.key = std::string(1, c);
    return out;
  }
  return std::nullopt;
}

// Window pixels of SDL's logical coordinates.
WindowPoint physical(const Presenter& presenter, double x, double y) {
  const double f = presenter.scale_factor();
  return {x * f, y * f};
}

std::optional<WindowEvent> translate(const SDL_Event& e, const Presenter& presenter) {
  switch (e.type) {
    case SDL_QUIT: return window_event::CloseRequested{};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return window_event::CloseRequested{};
        case SDL_WINDOWEVENT_SIZE_CHANGED: return window_event::Resized{presenter.inner_size()};
        case SDL_WINDOWEVENT_EXPOSED: return window_event::RedrawRequested{};
        case SDL_WINDOWEVENT_LEAVE: return window_event::CursorLeft{};
        default: return std::nullopt;
      }
    case SDL_MOUSEMOTION: return window_event::CursorMoved{physical(presenter, e.motion.x, e.motion.y)};
    case SDL_MOUSEWHEEL: return wheel_event(e.wheel);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button = MouseButton::Other;
      if (e.button.button == SDL_BUTTON_LEFT) button = MouseButton::Left;
      if (e.button.button == SDL_BUTTON_RIGHT) button = MouseButton::Right;
      if (e.button.button == SDL_BUTTON_MIDDLE) button = MouseButton::Middle;
      return window_event::Button{button, e.type == SDL_MOUSEBUTTONDOWN};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (auto key = key_of(e.key)) return *key;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// SDL's video drivers that draw nowhere a player can see.
bool draws_unseen(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Starts SDL's video. A driver named in SDL_VIDEODRIVER is taken as it
// stands. Otherwise SDL tries its drivers in turn and, when no display
// answers, settles on drawing off screen, where the program would run
// unseen; and a busy display server can refuse a connection for a moment.
// So the windowing drivers are tried again, a little later each time (about
// six seconds in all), before the program says it found no display.
tl::expected<void, std::string> start_video(const EnvLookup& env) {
  if (env("SDL_VIDEODRIVER")) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return tl::unexpected(std::string(SDL_GetError()));
    return {};
  }
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && !draws_unseen(driver)) return {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::vector<std::string> drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (const char* name = SDL_GetVideoDriver(i); name != nullptr && !draws_unseen(name)) drivers.emplace_back(name);
  }
  if (drivers.empty()) return tl::unexpected(std::string("no display found (no video driver for a window)"));
  std::vector<std::string> why;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SDL_Delay(static_cast<Uint32>(100 * attempt));
    why.clear();
    for (const std::string& driver : drivers) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
      const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
      if (started) return {};
      why.push_back(SDL_GetError());
    }
  }
  return tl::unexpected(fmt::format("no display found ({})", fmt::join(why, "; ")));
}

}  // namespace

std::vector<WindowEvent> window_events(const SDL_Event& e, const Presenter& presenter, bool text_entry,
                                       std::uint32_t& modifiers) {
  std::vector<WindowEvent> out;
  // The modifiers held with a key are the key event's own. SDL's keyboard
  // state is where the keyboard stood after the last event SDL queued: by
  // the time a fast chord's letter is read from the queue its Control may
  // already be up there.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    if (const std::uint32_t held = modifier_bits(e.key.keysym.mod); held != modifiers) {
      modifiers = held;
      out.emplace_back(window_event::ModifiersChanged{held});
    }
  }
  // Text entry takes characters as the typed text (with Shift and composed
  // letters), not as key names, unless a shortcut's modifier is held.
  const bool editing = text_entry && (modifiers & (kModControl | kModLogo | kModAlt)) == 0;
  if (editing && e.type == SDL_TEXTINPUT) {
    out.emplace_back(window_event::Key{std::string(e.text.text), true});
  } else if (auto event = translate(e, presenter)) {
    const auto* key = std::get_if<window_event::Key>(&*event);
    const bool typed = key != nullptr && (std::holds_alternative<std::string>(key->key) ||
                                          std::get<NamedKey>(key->key) == NamedKey::Space);
    if (!(editing && typed)) out.push_back(std::move(*event));
  }
  return out;
}

window_event::Wheel wheel_event(const SDL_MouseWheelEvent& wheel) {
  // SDL counts a tilt to the right as positive x, but a turn away from the
  // user (revealing what lies above) as positive y.
  double dx = -wheel.x, dy = wheel.y;
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
  return window_event::Wheel{dx, dy, true};
}

int app_main(int argc, char** argv, std::unique_ptr<AppServices> services) {
  pthread_setname_np(pthread_self(), "main");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  if (!services) services = std::make_unique<AppServices>();
  auto started = app_start(StartInputs{std::move(args), process_environment(), Clock::now(), std::move(services)});
  if (!started) {
    std::fputs(start_error_text(started.error()).c_str(), stderr);
    return 1;
  }
  AppState app = std::move(*started);
  app.net_transport = make_tcp_transport();

  if (auto video = start_video(app.env); !video) {
    std::fputs(start_error_text({fmt::format("event loop: {}", video.error()), {}}).c_str(), stderr);
    return 1;
  }
  GlPresenter* window = nullptr;
  auto resumed = app_resumed(app, [&]() -> tl::expected<std::unique_ptr<Presenter>, std::string> {
    auto made = GlPresenter::create(1280, 800);
    if (!made) return tl::unexpected(made.error());
    window = made->get();
    return std::unique_ptr<Presenter>(std::move(*made));
  });
  int status = 0;
  if (!resumed) {
    fmt::print(stderr, "error: {}\n", resumed.error());
    status = 1;
  } else {
    std::uint32_t modifiers = 0;
    bool running = true;
    // The scheduler's pass after every batch of events sets the next wake-up.
    struct Control : EventLoopControl {
      Clock::time_point wake = Clock::now();
      bool* running = nullptr;
      void wait_until(Clock::time_point deadline) override { wake = deadline; }
      void exit() override { *running = false; }
    } control;
    control.running = &running;
    while (running) {
      SDL_Event e;
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(control.wake - Clock::now()).count();
      bool have = SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<long long>(wait, 0, 1000))) != 0;
      while (have && running) {
        // While a dialog's edit field has the focus, and while the editor is
        // open, characters come as the typed text.
        const bool text_entry = (app.open_dialog && app.open_dialog->focused_edit) || app.editor;
        for (const WindowEvent& event : window_events(e, *window, text_entry, modifiers)) {
          if (app_window_event(app, event) == LoopControl::Exit) {
            running = false;
            break;
          }
        }
        have = SDL_PollEvent(&e) != 0;
      }
      if (running) app_about_to_wait(app, control, Clock::now());
      if (running && window->take_redraw_request()) app_window_event(app, window_event::RedrawRequested{});
      window->show_cursor(app.cursor_shown);
    }
  }
  // The window goes before the video part of SDL.
  app.presenter.reset();
  SDL_Quit();
  return status;
}

}  // namespace tolvaran
