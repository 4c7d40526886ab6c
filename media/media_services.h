#pragma once

// The application's media services: videos through the decoder the
// environment names, the games' programs as presentations or processes.
// Every other service keeps its absent answer.

#include "app/environment.h"
#include "app/services.h"

namespace tolvaran {

class MediaServices : public AppServices {
 public:
  explicit MediaServices(EnvLookup env) : env_(std::move(env)) {}

  std::optional<VideoPlayer> start_video(const std::filesystem::path& video, const Palette& palette, bool own_palette,
                                         std::chrono::steady_clock::time_point now) override;
  std::optional<SlideShow> open_presentation(const std::filesystem::path& program,
                                             const std::filesystem::path& data_dir,
                                             std::chrono::steady_clock::time_point now) override;
  bool start_program(const std::filesystem::path& program, const std::filesystem::path& working_dir) override;

 private:
  EnvLookup env_;
};

}  // namespace tolvaran
