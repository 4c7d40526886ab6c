/*
 * Parses arbitrary bytes with the video probe, which always returns a size, and traps unless width
 * and height both lie in 1..kVideoMaxSide.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/video.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto s = tolvaran::video_parse_probe(std::string_view(reinterpret_cast<const char*>(data), size));
  if (s.width == 0 || s.height == 0 || s.width > tolvaran::kVideoMaxSide || s.height > tolvaran::kVideoMaxSide)
    __builtin_trap();
  return 0;
}
