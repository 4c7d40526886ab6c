/*
 * Implements the fake sound output. FakeOutput records one-shot sounds in the shared FakeAudio and
 * makes FakeSinks. Each FakeSink writes into a Sink record held in FakeAudio::sinks, so a test can
 * still read that record after the sink is destroyed.
 */
#include "testkit/media/fake_audio.h"

#include "media/platform/sound_decode.h"

namespace tolvaran::testkit {

namespace {

class FakeSink final : public AudioSink {
 public:
  explicit FakeSink(std::shared_ptr<FakeAudio::Sink> sink) : sink_(std::move(sink)) {}
  // Marks the record when the sink's owner destroys it.
  ~FakeSink() override { sink_->dropped = true; }
  void append(SoundSamples sound) override {
    // A sound is kept twice: appended holds the full history, while queue is what stop and
    // FakeAudio::finish empty.
    sink_->appended.push_back(sound);
    sink_->queue.push_back(std::move(sound));
  }
  void set_volume(float volume) override { sink_->volume = volume; }
  void stop() override {
    ++sink_->stops;
    sink_->queue.clear();
  }
  bool empty() const override { return sink_->queue.empty(); }

 private:
  std::shared_ptr<FakeAudio::Sink> sink_;
};

class FakeOutput final : public AudioOutput {
 public:
  explicit FakeOutput(std::shared_ptr<FakeAudio> audio) : audio_(std::move(audio)) {}
  void play_once(SoundSamples sound, float volume) override { audio_->once.push_back({std::move(sound), volume}); }
  std::unique_ptr<AudioSink> new_sink() override {
    // A refused request returns no sink and adds no record.
    if (audio_->refuse_sinks) return nullptr;
    auto sink = std::make_shared<FakeAudio::Sink>();
    audio_->sinks.push_back(sink);
    return std::make_unique<FakeSink>(std::move(sink));
  }

 private:
  std::shared_ptr<FakeAudio> audio_;
};

}  // namespace

SoundPlatform fake_sound_platform(std::shared_ptr<FakeAudio> audio, bool device) {
  SoundPlatform platform;
  // Without a device, open_output is left unset.
  if (device) {
    platform.open_output = [audio]() -> std::unique_ptr<AudioOutput> {
      ++audio->outputs_opened;
      return std::make_unique<FakeOutput>(audio);
    };
  }
  platform.decode_wav = decode_wav;
  platform.decode_ogg = decode_ogg;
  return platform;
}

}  // namespace tolvaran::testkit
