#pragma once

// The mixer of the audio output: one-shot sounds and sinks added up into the
// device's interleaved 32-bit float frames. Each sound is converted to the
// device's rate and channels a little at a time as it plays, never whole (a
// sound of one frame per second would grow by the device's rate). The
// device's thread calls mix; every other call comes from the main thread and
// may come while it mixes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "media/sound_output.h"

namespace tolvaran {

class SoundMixer : public std::enable_shared_from_this<SoundMixer> {
 public:
  // A mixer for a device of this rate (frames per second) and channel count.
  static std::shared_ptr<SoundMixer> create(std::uint32_t rate, std::uint16_t channels);
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  void play_once(SoundSamples sound, float volume);
  // A sink of this mixer; it stays playable as long as the sink lives.
  std::unique_ptr<AudioSink> new_sink();
  // The next out.size() / channels frames, written over `out`.
  void mix(std::span<float> out);

  std::uint32_t rate() const { return rate_; }
  std::uint16_t channels() const { return channels_; }
  // The one-shot sounds still playing and the sinks that live.
  std::size_t one_shots() const;
  std::size_t sinks() const;

  struct Voice;
  struct Sink;

 private:
  SoundMixer(std::uint32_t rate, std::uint16_t channels);
  friend class MixerSink;

  std::uint32_t rate_;
  std::uint16_t channels_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Voice>> once_;
  std::vector<std::shared_ptr<Sink>> sinks_;
  std::vector<float> scratch_;
};

}  // namespace tolvaran
