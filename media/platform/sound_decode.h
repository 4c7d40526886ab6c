#pragma once

// The decoders of sound files held in memory: RIFF WAVE through SDL's loader
// and Ogg Vorbis through the Vorbis file library. Each gives interleaved
// 16-bit samples at the file's own rate, mono or stereo (more channels are
// mixed down to two), or none when the bytes are not such a file. Neither
// needs SDL to be initialised.

#include <cstdint>
#include <optional>
#include <span>

#include "media/sound_output.h"

namespace tolvaran {

// The most samples (all channels counted) a decoder gives: some 25 minutes of
// stereo at 44.1 kHz. A longer sound is cut there.
inline constexpr std::uint64_t kMaxDecodedSamples = std::uint64_t{1} << 26;

std::optional<SoundSamples> decode_wav(std::span<const std::uint8_t> bytes);
std::optional<SoundSamples> decode_ogg(std::span<const std::uint8_t> bytes);

}  // namespace tolvaran
