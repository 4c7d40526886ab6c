#include "app/platform/event_loop.h"
#include "editor/editor_app.h"
#include "media/media_services.h"
#include "start/start_services.h"

namespace tolvaran {
namespace {

// Every subsystem above the application that is part of the program: the
// program's own screens and game library, the scenario editor, with the
// media subsystem's videos, presentations and programs.
class ProgramServices : public EditorServices<StartServices> {
 public:
  explicit ProgramServices(const EnvLookup& env) : EditorServices<StartServices>(env), media_(env) {}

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

 private:
  MediaServices media_;
};

}  // namespace
}  // namespace tolvaran

int main(int argc, char** argv) {
  using namespace tolvaran;
  return app_main(argc, argv, std::make_unique<ProgramServices>(process_environment()));
}
