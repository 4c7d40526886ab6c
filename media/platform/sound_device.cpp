/*
 * Opens SDL's default audio device for float frames at kOutputRate and kOutputChannels, and the
 * device's callback pulls each buffer from a SoundMixer. The returned output owns the device and a
 * share of the mixer, and play_once and new_sink go straight to the mixer. Destroying the output
 * closes the device before it quits SDL's audio subsystem. machine_sound_platform bundles this
 * opener with the WAV and Ogg decoders.
 */
#include "media/platform/sound_device.h"

#include <SDL.h>

#include "media/platform/sound_decode.h"
#include "media/platform/sound_mixer.h"

namespace tolvaran {

namespace {

void fill(void* mixer, Uint8* stream, int length) {
  // SDL gives the length in bytes, which becomes a float count; a negative length gives an empty
  // buffer.
  const std::size_t count = static_cast<std::size_t>(length < 0 ? 0 : length) / sizeof(float);
  static_cast<SoundMixer*>(mixer)->mix(std::span<float>(reinterpret_cast<float*>(stream), count));
}

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput(std::shared_ptr<SoundMixer> mixer, SDL_AudioDeviceID device)
      : mixer_(std::move(mixer)), device_(device) {}
  ~SdlAudioOutput() override {
    // Closing waits for the device's thread, which uses the mixer.
    SDL_CloseAudioDevice(device_);
    // Balances the SDL_InitSubSystem in open_default_audio_output; SDL counts these calls, so each
    // output quits only its own.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void play_once(SoundSamples sound, float volume) override { mixer_->play_once(std::move(sound), volume); }
  std::unique_ptr<AudioSink> new_sink() override { return mixer_->new_sink(); }

 private:
  std::shared_ptr<SoundMixer> mixer_;
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<AudioOutput> open_default_audio_output() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto mixer = SoundMixer::create(kOutputRate, kOutputChannels);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kOutputRate);
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(kOutputChannels);
  want.samples = 1024;
  want.callback = fill;
  // The callback gets the raw mixer; the output made below holds the shared pointer for as long as
  // the device is open.
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts the mix to whatever the device takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    // The subsystem was initialised above, so a failed open must quit it again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto output = std::make_unique<SdlAudioOutput>(std::move(mixer), device);
  // Unpaused only once the output exists, so the callback never runs without an owner keeping the
  // mixer alive.
  SDL_PauseAudioDevice(device, 0);
  return output;
}

SoundPlatform machine_sound_platform() {
  return SoundPlatform{open_default_audio_output, decode_wav, decode_ogg};
}

}  // namespace tolvaran
