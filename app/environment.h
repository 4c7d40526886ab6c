#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvaran {

// Reads one environment variable; nothing when it is not set. Start-up and
// the user folders take one of these instead of reading the process
// environment themselves, so tests can give their own.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
EnvLookup process_environment();

}  // namespace tolvaran
