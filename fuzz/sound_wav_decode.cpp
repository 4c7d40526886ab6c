/*
 * Feeds arbitrary bytes to the WAV decoder and traps on any decoded sound with a zero rate, a
 * channel count outside 1..2, a partial frame or too many samples.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/platform/sound_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto sound = tolvaran::decode_wav(std::span<const std::uint8_t>(data, size));
  if (sound && (sound->rate == 0 || sound->channels < 1 || sound->channels > 2 ||
                sound->samples.size() % sound->channels != 0 || sound->samples.size() > tolvaran::kMaxDecodedSamples))
    __builtin_trap();
  return 0;
}
