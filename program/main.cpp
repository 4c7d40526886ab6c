/*
 * Starts the program. It builds one services object that stacks the campaign, editor and start
 * layers and adds the media subsystem. That object goes to the application's main loop together
 * with the command line. Every media override forwards its arguments unchanged to the
 * MediaServices the object owns.
 */
#include "app/platform/event_loop.h"
#include "campaign/screen/campaign_services.h"
#include "editor/editor_app.h"
#include "media/media_services.h"
#include "media/platform/sound_device.h"
#include "start/start_services.h"

namespace tolvaran {
namespace {

// Every subsystem above the application that is part of the program: the
// program's own screens and game library, the scenario editor, with the
// media subsystem's videos, presentations, programs and sound, and the
// campaign's screens.
class ProgramServices : public CampaignServices<EditorServices<StartServices>> {
 public:
  // The campaign layer gets a new shared clock and the environment lookup; the media subsystem
  // gets the same lookup and the machine's sound platform.
  explicit ProgramServices(const EnvLookup& env)
      : CampaignServices(std::make_shared<CampaignClock>(), env), media_(env, machine_sound_platform()) {}

  // Video, presentation and program starts are answered entirely by the media subsystem.
  std::optional<VideoPlayer> start_video(const std::filesystem::path& video, const Palette& palette, bool own_palette,
                                         std::chrono::steady_clock::time_point now) override {
    return media_.start_video(video, palette, own_palette, now);
  }
  std::optional<SlideShow> open_presentation(const std::filesystem::path& program,
                                             const std::filesystem::path& data_dir,
                                             std::chrono::steady_clock::time_point now) override {
    return media_.open_presentation(program, data_dir, now);
  }
  bool start_program(const std::filesystem::path& program, const std::filesystem::path& working_dir) override {
    return media_.start_program(program, working_dir);
  }

  // Sound and music.
  void sound_new(const std::filesystem::path& data_dir) override { media_.sound_new(data_dir); }
  void sound_set_volumes(float effects, float ambient, float music) override {
    media_.sound_set_volumes(effects, ambient, music);
  }
  void sound_set_music_state(std::uint8_t state) override { media_.sound_set_music_state(state); }
  void sound_play_event(std::uint16_t event) override { media_.sound_play_event(event); }
  void sound_set_ambient(bool on) override { media_.sound_set_ambient(on); }
  void sound_update() override { media_.sound_update(); }
  // The voice bytes are moved on to the media subsystem, not copied.
  void sound_play_voice(std::vector<std::uint8_t> sound) override { media_.sound_play_voice(std::move(sound)); }
  void sound_stop_voice() override { media_.sound_stop_voice(); }
  void sound_channel_play_pcm(std::uint16_t channel, std::uint32_t rate,
                              std::span<const std::int16_t> samples) override {
    media_.sound_channel_play_pcm(channel, rate, samples);
  }
  void sound_channel_play_file(std::uint16_t channel, const std::filesystem::path& file) override {
    media_.sound_channel_play_file(channel, file);
  }
  void sound_channel_fade_out(std::uint16_t channel, float seconds) override {
    media_.sound_channel_fade_out(channel, seconds);
  }
  void sound_remove_channels() override { media_.sound_remove_channels(); }

 private:
  // Owned by value, so the media subsystem lives exactly as long as the services object.
  MediaServices media_;
};

}  // namespace
}  // namespace tolvaran

int main(int argc, char** argv) {
  using namespace tolvaran;
  // Ownership of the services passes to app_main, and its return value becomes the exit code.
  return app_main(argc, argv, std::make_unique<ProgramServices>(process_environment()));
}
