#pragma once

// Start-up: everything that happens before the window exists, as a function
// of the arguments, the environment and the clock.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "app/app_state.h"

namespace tolvaran {

// A start-up error: its message and the errors it wraps, outermost first.
struct StartError {
  std::string message;
  std::vector<std::string> causes;
};

// "Error: " and the message, then one "  caused by: {}" line per cause, each
// ending in a line end: what the program writes on standard error before it
// exits with status 1.
std::string start_error_text(const StartError& error);

// The two usage lines, without a final line end.
std::string usage_text();

// The computer-sides word of the third argument: 0x0101 for "demo", 0x0100
// for "ai", 0 for anything else or none.
std::uint16_t computer_sides_word(std::optional<std::string_view> argument);

struct StartInputs {
  std::vector<std::string> args;  // without the program itself
  EnvLookup env;
  Clock::time_point now;
  std::unique_ptr<AppServices> services;  // default: every service absent
};

// Reads settings and preferences, picks the data folder, the current game and
// its palette, builds the battle or the start screens, and assembles the
// application state; or the error that ends the start.
tl::expected<AppState, StartError> app_start(StartInputs inputs);

}  // namespace tolvaran
