#pragma once

// What the sound manager asks of the machine's audio: the decoders of sound
// files held in memory and the default output with its mixer. The real ones
// live in media/platform (SDL's audio and the Ogg Vorbis library); tests give
// their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tolvaran {

// A decoded sound: interleaved signed 16-bit samples at its own rate. The
// output converts it to the device's rate and channels while it plays.
struct SoundSamples {
  std::uint32_t rate = 1;      // frames per second, at least 1
  std::uint16_t channels = 1;  // 1 or 2
  std::vector<std::int16_t> samples;

  bool operator==(const SoundSamples&) const = default;
};

// A queue of sounds played one after another at a volume that may change
// while it plays. Dropping the sink silences it.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void append(SoundSamples sound) = 0;
  virtual void set_volume(float volume) = 0;
  // Ends what plays and empties the queue; the sink takes new sounds after.
  virtual void stop() = 0;
  // True when nothing is left to play.
  virtual bool empty() const = 0;
};

// The opened default output: one-shot sounds over whatever else plays, and
// sinks.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play_once(SoundSamples sound, float volume) = 0;
  // A new, empty sink playing at volume 1; null when none can be made.
  virtual std::unique_ptr<AudioSink> new_sink() = 0;
};

using SoundDecoder = std::function<std::optional<SoundSamples>(std::span<const std::uint8_t>)>;

// The machine's audio as the sound manager sees it.
struct SoundPlatform {
  // Opens the default output; null when there is none.
  std::function<std::unique_ptr<AudioOutput>()> open_output;
  SoundDecoder decode_wav;  // a RIFF WAVE file
  SoundDecoder decode_ogg;  // an Ogg Vorbis file
};

// The sound of a file: read as WAV, and when that fails as Ogg Vorbis; none
// when both fail (or a decoder is missing).
std::optional<SoundSamples> decode_sound_file(const SoundPlatform& platform, std::span<const std::uint8_t> bytes);

}  // namespace tolvaran
