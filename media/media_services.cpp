/*
 * Gives the rest of the program one object for video, slide shows, starting external programs and
 * sound. The video and presentation starters return nothing when the underlying start fails and
 * otherwise wrap the handle they got. Every sound call is a no-op until sound_new has built a
 * manager from the stored environment; the calls that depend on timing pass SoundClock::now()
 * themselves, so callers supply no clock.
 */
#include "media/media_services.h"

#include "media/process.h"
#include "media/slides.h"
#include "media/video.h"

namespace tolvaran {

std::optional<VideoPlayer> MediaServices::start_video(const std::filesystem::path& video, const Palette& palette,
                                                      bool own_palette, std::chrono::steady_clock::time_point now) {
  // The tolvaran:: qualifier selects the namespace-level function rather than this member of the
  // same name; it also applies to the sound calls below.
  auto player = tolvaran::start_video(video_decoder(env_), video, palette, own_palette, now);
  if (!player) return std::nullopt;
  return VideoPlayer{std::move(player)};
}

std::optional<SlideShow> MediaServices::open_presentation(const std::filesystem::path& program,
                                                          const std::filesystem::path& data_dir,
                                                          std::chrono::steady_clock::time_point now) {
  auto show = open_director_projector(program, data_dir, now);
  if (!show) return std::nullopt;
  return SlideShow{std::move(show)};
}

bool MediaServices::start_program(const std::filesystem::path& program, const std::filesystem::path& working_dir) {
  return start_detached_program(program, working_dir);
}

void MediaServices::sound_new(const std::filesystem::path& data_dir) {
  // The old manager's output closes before the new one opens.
  sound_manager_.reset();
  // If this yields an empty manager, the guard on every later sound call turns those calls into
  // no-ops until sound_new is called again.
  sound_manager_ = tolvaran::sound_new(data_dir, env_, sound_);
}

void MediaServices::sound_set_volumes(float effects, float ambient, float music) {
  if (sound_manager_) tolvaran::sound_set_volumes(*sound_manager_, effects, ambient, music);
}

void MediaServices::sound_set_music_state(std::uint8_t state) {
  // State values above Playlist's are ignored rather than cast to an unlisted MusicState.
  if (sound_manager_ && state <= static_cast<std::uint8_t>(MusicState::Playlist))
    tolvaran::sound_set_music_state(*sound_manager_, static_cast<MusicState>(state), SoundClock::now());
}

void MediaServices::sound_play_event(std::uint16_t event) {
  if (sound_manager_) tolvaran::sound_play_event(*sound_manager_, event, SoundClock::now());
}

void MediaServices::sound_set_ambient(bool on) {
  if (sound_manager_) tolvaran::sound_set_ambient(*sound_manager_, on, SoundClock::now());
}

void MediaServices::sound_update() {
  // Takes the current time on each call, so time-based work in the manager advances only as often
  // as this is called.
  if (sound_manager_) tolvaran::sound_update(*sound_manager_, SoundClock::now());
}

void MediaServices::sound_play_voice(std::vector<std::uint8_t> sound) {
  if (sound_manager_) tolvaran::sound_play_voice(*sound_manager_, sound);
}

void MediaServices::sound_stop_voice() {
  if (sound_manager_) tolvaran::sound_stop_voice(*sound_manager_);
}

void MediaServices::sound_channel_play_pcm(std::uint16_t channel, std::uint32_t rate,
                                           std::span<const std::int16_t> samples) {
  if (sound_manager_) tolvaran::sound_channel_play_pcm(*sound_manager_, channel, rate, samples);
}

void MediaServices::sound_channel_play_file(std::uint16_t channel, const std::filesystem::path& file) {
  if (sound_manager_) tolvaran::sound_channel_play_file(*sound_manager_, channel, file);
}

void MediaServices::sound_channel_fade_out(std::uint16_t channel, float seconds) {
  // The fade is timed from the moment of this call.
  if (sound_manager_) tolvaran::sound_channel_fade_out(*sound_manager_, channel, seconds, SoundClock::now());
}

void MediaServices::sound_remove_channels() {
  if (sound_manager_) tolvaran::sound_remove_channels(*sound_manager_);
}

}  // namespace tolvaran
