#pragma once

// The application's media services: videos through the decoder the
// environment names, the games' programs as presentations or processes, and
// the sound and music of the current game. Every other service keeps its
// absent answer.

#include <optional>

#include "app/environment.h"
#include "app/services.h"
#include "media/sound_manager.h"

namespace tolvaran {

class MediaServices : public AppServices {
 public:
  // `sound` is the machine's audio (media/platform); the default has no
  // output and no decoders, and so is silent.
  explicit MediaServices(EnvLookup env, SoundPlatform sound = {}) : env_(std::move(env)), sound_(std::move(sound)) {}

  std::optional<VideoPlayer> start_video(const std::filesystem::path& video, const Palette& palette, bool own_palette,
                                         std::chrono::steady_clock::time_point now) override;
  std::optional<SlideShow> open_presentation(const std::filesystem::path& program,
                                             const std::filesystem::path& data_dir,
                                             std::chrono::steady_clock::time_point now) override;
  bool start_program(const std::filesystem::path& program, const std::filesystem::path& working_dir) override;

  // Sound: until sound_new has made a manager, every call does nothing.
  void sound_new(const std::filesystem::path& data_dir) override;
  void sound_set_volumes(float effects, float ambient, float music) override;
  void sound_set_music_state(std::uint8_t state) override;
  void sound_play_event(std::uint16_t event) override;
  void sound_set_ambient(bool on) override;
  void sound_update() override;
  void sound_play_voice(std::vector<std::uint8_t> sound) override;
  void sound_stop_voice() override;
  void sound_channel_play_pcm(std::uint16_t channel, std::uint32_t rate,
                              std::span<const std::int16_t> samples) override;
  void sound_channel_play_file(std::uint16_t channel, const std::filesystem::path& file) override;
  void sound_channel_fade_out(std::uint16_t channel, float seconds) override;
  void sound_remove_channels() override;

  const std::optional<SoundManager>& sound_manager() const { return sound_manager_; }

 private:
  EnvLookup env_;
  SoundPlatform sound_;
  std::optional<SoundManager> sound_manager_;
};

}  // namespace tolvaran
