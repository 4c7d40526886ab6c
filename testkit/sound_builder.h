#pragma once

// Sound files for tests: RIFF WAVE files of 16-bit samples, Ogg Vorbis files
// encoded here, and tones to fill them with.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A PCM WAVE file: the format chunk and the data chunk of the interleaved
// samples, with the RIFF size of the whole.
ByteVec wav_file(std::uint32_t rate, std::uint16_t channels, std::span<const std::int16_t> samples);

// A mono WAVE file at 8000 Hz whose samples are the bytes of `name`, one each:
// a sound that says which file it came from.
ByteVec named_wav(std::string_view name);

// A sine of `hz` for `seconds` at `rate`, interleaved for `channels` (every
// channel alike), peak at `amplitude` of full scale.
std::vector<std::int16_t> tone(std::uint32_t rate, std::uint16_t channels, double hz, double seconds,
                               double amplitude = 0.5);

// An Ogg Vorbis file of the interleaved samples (quality 0.4).
ByteVec vorbis_file(std::uint32_t rate, std::uint16_t channels, std::span<const std::int16_t> samples);

}  // namespace tolvaran::testkit
