#include "media/media_services.h"

#include "media/process.h"
#include "media/slides.h"
#include "media/video.h"

namespace tolvaran {

std::optional<VideoPlayer> MediaServices::start_video(const std::filesystem::path& video, const Palette& palette,
                                                      bool own_palette, std::chrono::steady_clock::time_point now) {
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

}  // namespace tolvaran
