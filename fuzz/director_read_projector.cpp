/*
 * Reads the whole input as a projector; on failure it only formats the error text. Otherwise it
 * runs four member decoders on every member number from 1 up to the cast size, capped at 256.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/director.h"

// The projector reader, then every member decoder on every cast member.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto movie = tolvaran::director_read_projector(std::vector<std::uint8_t>(data, data + size));
  if (!movie) {
    (void)movie.error().text();
    return 0;
  }
  const std::size_t members = std::min<std::size_t>(movie->cast.size(), 256);
  for (std::size_t m = 1; m <= members; ++m) {
    const auto member = static_cast<std::uint16_t>(m);
    (void)tolvaran::director_bitmap_member(*movie, member);
    (void)tolvaran::director_sound_member(*movie, member);
    (void)tolvaran::director_palette_member(*movie, member);
    (void)tolvaran::director_transition_info(*movie, member);
  }
  return 0;
}
