#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rule_options.h"

// Option text comes from settings, saves and the peer. Parsing never fails,
// and the written form of what was read reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tolvaran::RuleOptions options = tolvaran::rule_options_parse(text);
  if (tolvaran::rule_options_parse(tolvaran::rule_options_to_text(options)) != options) std::abort();
  return 0;
}
