/*
 * Mixes one-shot voices and sink queues into interleaved float frames, under one mutex shared with
 * every MixerSink. Each Voice owns an SDL audio stream made on its first mix, fed in chunks of at
 * most kChunkFrames and read only as far as the output needs, so a sound is resampled as it plays.
 * mix zeroes the buffer and adds each one-shot at its volume. It then plays each sink's current
 * voice and queue in order, drops the voices that have ended, and clamps the sum to ±1. Each
 * MixerSink holds shared pointers to the mixer and to its Sink, so the mixer lives as long as any
 * of its sinks.
 */
#include "media/platform/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

namespace tolvaran {

// A sound on its way to the device, with the converter that turns its frames
// into the device's as they are needed.
struct SoundMixer::Voice {
  SoundSamples sound;
  // mix_voice multiplies this by the gain it is given; sink voices are made at 1 and take the
  // sink's volume as that gain.
  float volume = 1;
  std::uint64_t next_frame = 0;  // the first frame not yet given to the converter
  SDL_AudioStream* stream = nullptr;
  bool flushed = false;  // every frame given, and the converter told so

  Voice(SoundSamples s, float v) : sound(std::move(s)), volume(v) {}
  ~Voice() {
    if (stream) SDL_FreeAudioStream(stream);
  }
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
};

struct SoundMixer::Sink {
  std::deque<SoundSamples> queue;
  // The voice playing now, made from the queue's front by mix once the previous one has ended.
  std::unique_ptr<Voice> current;
  // mix reads this on every call, so a change takes effect on the next buffer.
  float volume = 1;
};

namespace {

// The most frames given to a converter at once.
constexpr std::uint64_t kChunkFrames = 4096;

struct Mixed {
  std::size_t frames = 0;  // frames added to the output
  bool ended = false;      // nothing more will come
};

// Adds the voice's next frames, up to out.size() / channels, into `out` at
// the voice's volume times `gain`.
Mixed mix_voice(SoundMixer::Voice& v, std::span<float> out, float gain, std::uint32_t rate,
                std::uint16_t channels, std::vector<float>& scratch) {
  const std::uint16_t in_channels = v.sound.channels;
  // A sound without channels or rate ends at once, adding nothing.
  if (in_channels == 0 || v.sound.rate == 0) return {0, true};
  const std::uint64_t total = v.sound.samples.size() / in_channels;
  // The converter is made on the first mix, turning 16-bit input into float at the mixer's rate
  // and channels; if SDL cannot make one, the voice ends.
  if (!v.stream) {
    v.stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(in_channels), static_cast<int>(v.sound.rate),
                                  AUDIO_F32SYS, static_cast<Uint8>(channels), static_cast<int>(rate));
    if (!v.stream) return {0, true};
  }
  const std::size_t frame_bytes = sizeof(float) * channels;
  const std::size_t frames = out.size() / channels;
  // The scratch buffer only grows and is shared by all voices under the mixer's lock.
  if (scratch.size() < out.size()) scratch.resize(out.size());
  std::size_t produced = 0;
  const float volume = v.volume * gain;
  while (produced < frames) {
    const std::size_t want = (frames - produced) * frame_bytes;
    // Feeds the converter until it holds the bytes wanted, or until the whole sound has gone in
    // and been flushed.
    while (static_cast<std::size_t>(SDL_AudioStreamAvailable(v.stream)) < want && !v.flushed) {
      if (v.next_frame < total) {
        // About as many frames as the output still wants, at least one.
        const std::uint64_t short_by = (want - SDL_AudioStreamAvailable(v.stream)) / frame_bytes + 1;
        // Input frames for short_by output frames at the sound's rate, plus one: a 1 frame/s sound
        // playing into 48000 that is 1025 frames short gives 1025 * 1 / 48000 + 1 = 1 frame.
        std::uint64_t chunk = short_by * v.sound.rate / rate + 1;
        chunk = std::min({chunk, kChunkFrames, total - v.next_frame});
        // A failed put ends the voice but keeps the frames already produced.
        if (SDL_AudioStreamPut(v.stream, v.sound.samples.data() + v.next_frame * in_channels,
                               static_cast<int>(chunk * in_channels * sizeof(std::int16_t))) != 0)
          return {produced, true};
        v.next_frame += chunk;
      } else {
        // The flush releases the converter's held-back tail; no input may follow it.
        if (SDL_AudioStreamFlush(v.stream) != 0) return {produced, true};
        v.flushed = true;
      }
    }
    const int got = SDL_AudioStreamGet(v.stream, scratch.data(), static_cast<int>(want));
    // Once flushed, the converter can hold less than wanted, and nothing left ends the loop.
    if (got <= 0) break;
    const std::size_t got_frames = static_cast<std::size_t>(got) / frame_bytes;
    float* into = out.data() + produced * channels;
    // Adds rather than writes, so the voices sum in out.
    for (std::size_t i = 0; i < got_frames * channels; ++i) into[i] += scratch[i] * volume;
    produced += got_frames;
  }
  // Ended only once every frame has gone in, been flushed and been read out.
  return {produced, v.flushed && SDL_AudioStreamAvailable(v.stream) == 0};
}

}  // namespace

// A sink handed out by the mixer. Dropping it takes its sound out of the mix.
class MixerSink final : public AudioSink {
 public:
  MixerSink(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundMixer::Sink> sink)
      : mixer_(std::move(mixer)), sink_(std::move(sink)) {}
  ~MixerSink() override {
    std::unique_ptr<SoundMixer::Voice> current;  // freed outside the lock
    std::lock_guard lock(mixer_->mutex_);
    auto& sinks = mixer_->sinks_;
    // Removed under the lock, so mix never sees the sink half gone.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    // The voice and its SDL stream are freed when current goes, after the lock guard, which was
    // declared later, has been released.
    current = std::move(sink_->current);
  }
  void append(SoundSamples sound) override {
    std::lock_guard lock(mixer_->mutex_);
    sink_->queue.push_back(std::move(sound));
  }
  void set_volume(float volume) override {
    std::lock_guard lock(mixer_->mutex_);
    sink_->volume = volume;
  }
  void stop() override {
    std::unique_ptr<SoundMixer::Voice> current;
    std::deque<SoundSamples> queue;
    std::lock_guard lock(mixer_->mutex_);
    // Both are moved into locals declared before the lock, so their sounds and streams are freed
    // outside it; the sink still takes new sounds afterwards.
    current = std::move(sink_->current);
    queue = std::move(sink_->queue);
    // A moved-from deque is only left valid, so it is cleared to be sure it is empty.
    sink_->queue.clear();
  }
  bool empty() const override {
    std::lock_guard lock(mixer_->mutex_);
    // mix resets current only when a voice has been read to its end, so this turns true only after
    // the device has taken every frame.
    return !sink_->current && sink_->queue.empty();
  }

 private:
  std::shared_ptr<SoundMixer> mixer_;
  std::shared_ptr<SoundMixer::Sink> sink_;
};

std::shared_ptr<SoundMixer> SoundMixer::create(std::uint32_t rate, std::uint16_t channels) {
  // A zero rate or channel count becomes 1, so mix and mix_voice never divide by zero.
  return std::shared_ptr<SoundMixer>(new SoundMixer(std::max<std::uint32_t>(rate, 1), std::max<std::uint16_t>(channels, 1)));
}

SoundMixer::SoundMixer(std::uint32_t rate, std::uint16_t channels) : rate_(rate), channels_(channels) {}

SoundMixer::~SoundMixer() = default;

void SoundMixer::play_once(SoundSamples sound, float volume) {
  // Built before the lock is taken, so the device thread waits only for the push.
  auto voice = std::make_unique<Voice>(std::move(sound), volume);
  std::lock_guard lock(mutex_);
  once_.push_back(std::move(voice));
}

std::unique_ptr<AudioSink> SoundMixer::new_sink() {
  auto sink = std::make_shared<Sink>();
  {
    std::lock_guard lock(mutex_);
    sinks_.push_back(sink);
  }
  // shared_from_this needs the mixer to be owned by a shared pointer, which create always makes.
  return std::make_unique<MixerSink>(shared_from_this(), std::move(sink));
}

void SoundMixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  // A trailing partial frame stays zero: 7 floats with 2 channels mix 6.
  const std::size_t whole = out.size() - out.size() % channels_;
  const std::span<float> frames = out.first(whole);
  std::lock_guard lock(mutex_);
  for (auto it = once_.begin(); it != once_.end();) {
    const Mixed mixed = mix_voice(**it, frames, 1.0f, rate_, channels_, scratch_);
    it = mixed.ended ? once_.erase(it) : std::next(it);
  }
  for (const auto& sink : sinks_) {
    std::size_t done = 0;
    // Keeps taking queued sounds until the buffer is full, so a sound that ends mid-buffer is
    // followed at once by the next.
    while (done < frames.size() / channels_) {
      if (!sink->current) {
        if (sink->queue.empty()) break;
        sink->current = std::make_unique<Voice>(std::move(sink->queue.front()), 1.0f);
        sink->queue.pop_front();
      }
      const Mixed mixed = mix_voice(*sink->current, frames.subspan(done * channels_), sink->volume, rate_,
                                    channels_, scratch_);
      done += mixed.frames;
      if (mixed.ended) {
        sink->current.reset();
      } else if (mixed.frames == 0) {
        break;
      }
    }
  }
  // Sums past full scale are held at ±1.
  for (float& sample : frames) sample = std::clamp(sample, -1.0f, 1.0f);
}

std::size_t SoundMixer::one_shots() const {
  std::lock_guard lock(mutex_);
  return once_.size();
}

std::size_t SoundMixer::sinks() const {
  std::lock_guard lock(mutex_);
  return sinks_.size();
}

}  // namespace tolvaran
