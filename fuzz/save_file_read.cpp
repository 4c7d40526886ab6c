#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "play/saved_game.h"

// Saved games come from the saves folder, which anyone may fill. Reading
// never crashes; what it reads writes back to a text that reads again and
// writes back to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto save = tolvaran::save_file_read(text);
  if (!save) return 0;
  const auto written = tolvaran::save_file_text(*save);
  if (!written) return 0;  // a scenario path the file cannot hold, a text over the limit
  const auto again = tolvaran::save_file_read(*written);
  if (!again) std::abort();
  const auto rewritten = tolvaran::save_file_text(*again);
  if (!rewritten || *rewritten != *written) std::abort();
  return 0;
}
