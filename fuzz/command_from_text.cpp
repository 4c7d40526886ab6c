#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "play/command.h"

// Order text comes from saved games and from the peer. Reading never fails;
// a valid order writes back to a text that reads as the same command.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tolvaran::Command command = tolvaran::command_from_text(text);
  if (command.kind == tolvaran::CommandKind::Invalid) {
    if (command != tolvaran::Command{}) std::abort();
    return 0;
  }
  if (tolvaran::command_from_text(tolvaran::command_to_text(command)) != command) std::abort();
  return 0;
}
