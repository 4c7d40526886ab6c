/*
 * Starts the game folder's programs, presentations and videos, and restores the screen when they
 * end. Each start or stop changes what AppState holds (slides, video, intro flag), sets the music
 * state through the services, reapplies the palette, then composes the screen and requests a
 * redraw. slide_palette gives the show's colours while slides hold a show. compose_video_screen
 * enlarges a video frame by a whole factor and centres it on the video's black.
 */
#include "app/programs.h"

#include <algorithm>

#include "formats/folder.h"
#include "render/game_folder.h"
#include "app/screen.h"

namespace tolvaran {

void show_not_available_message(AppState& app) {
  const GameKind game = detect_game_folder(app.data_dir);
  // Talvorian, or no recognised game, gets message id 83; every other kind gets the fixed line.
  if (game == GameKind::Talvorian || game == GameKind::None)
    show_message_ids(app, {83});
  else
    show_message_lines(app, {"See the game's manual for details."});
}

void run_game_program(AppState& app, std::string_view name, Clock::time_point now) {
  const auto path = find_file_ignore_case(app.data_dir, name);
  if (!path) {
    show_not_available_message(app);
    return;
  }
  // The file is kept as a presentation only when one with a show comes back; otherwise it is
  // started as a program, and a failure to start gives the not-available message.
  if (auto show = app.services->open_presentation(*path, app.data_dir, now); show && show->show) {
    app.services->sound_set_music_state(2);
    app.slides = std::move(show);
    apply_palette(app);
    compose_screen(app);
    app_request_redraw(app);
    return;
  }
  if (!app.services->start_program(*path, app.data_dir)) show_not_available_message(app);
}

void close_slides_to_start(AppState& app) {
  // Reset first: slide_palette keeps the show's colours for as long as app.slides holds a show.
  app.slides.reset();
  app.services->sound_remove_channels();
  apply_palette(app);
  // Without the game's start screens the screen shown before the show comes
  // back as it was.
  if (app.start_screens) {
    app.services->sound_set_music_state(3);
    app.services->show_start_screen(app);
  }
  compose_screen(app);
  app_request_redraw(app);
}

bool start_app_video(AppState& app, const std::filesystem::path& video, bool own_palette, bool intro,
                     Clock::time_point now) {
  auto player = app.services->start_video(video, app.palette, own_palette, now);
  // A player without a stream counts as no video, and the app state is left untouched.
  if (!player || !player->stream) return false;
  app.services->sound_set_music_state(2);
  // The sound track is taken from the stream and handed to the voice channel, which
  // stop_intro_video stops.
  if (auto sound = player->stream->take_sound()) app.services->sound_play_voice(std::move(*sound));
  app.video = std::move(player);
  app.intro_playing = intro;
  apply_palette(app);
  compose_screen(app);
  app_request_redraw(app);
  return true;
}

void stop_intro_video(AppState& app) {
  app.intro_playing = false;
  app.video.reset();
  apply_palette(app);
  app.services->sound_stop_voice();
  app.services->sound_set_music_state(3);  // the start tune
  compose_screen(app);
  app_request_redraw(app);
}

void start_intro(AppState& app, Clock::time_point now) {
  if (!app.preferences.intro_video || app.data_dir.empty()) return;
  // INTRO.EXE takes precedence over the intro video; when it opened as a presentation, any open
  // dialog is closed so the show is not covered.
  if (find_file_ignore_case(app.data_dir, "INTRO.EXE")) {
    run_game_program(app, "INTRO.EXE", now);
    if (app.slides) app.open_dialog.reset();
    return;
  }
  // The intro video uses its own palette and is marked as the intro, so any key or press stops it.
  if (auto avi = intro_video_path(app.data_dir)) start_app_video(app, *avi, true, true, now);
}

std::optional<std::filesystem::path> intro_video_path(const std::filesystem::path& data_dir) {
  const auto folder = game_folder_of(data_dir);
  if (!folder) return std::nullopt;
  return find_file_ignore_case(*folder, "INTRO.AVI");
}

Palette slide_palette(const AppState& app) {
  Palette palette = app.palette;
  if (app.slides && app.slides->show) palette.rgb = app.slides->show->colours();
  return palette;
}

std::optional<Canvas> compose_video_screen(const VideoPlayer& video, std::uint64_t width, std::uint64_t height) {
  if (!video.stream) return std::nullopt;
  const VideoStream& stream = *video.stream;
  // The background is index 1 when the video brings its own palette, else the stream's own black
  // index.
  const std::uint8_t black = stream.own_palette() ? 1 : stream.black_index();
  auto screen = canvas_new(width, height, black);
  if (!screen) return std::nullopt;
  const Canvas* frame = stream.image();
  // A missing or empty frame gives the plain background; it also keeps the divisions below from
  // dividing by zero.
  if (!frame || frame->width == 0 || frame->height == 0) return std::move(*screen);
  // Example: a 320 x 200 frame on 1280 x 800 gives min(4, 4) = 4; on 300 x 100 the quotients are 0
  // and the factor is clamped to 1, so an oversized frame is drawn unscaled and cropped.
  const std::uint64_t g = std::max<std::uint64_t>(std::min(height / frame->height, width / frame->width), 1);
  // The offset goes negative when the scaled frame is larger than the screen: 320 on 300 gives
  // -10, and the rows and columns outside are skipped below.
  const std::int64_t left = (static_cast<std::int64_t>(width) - static_cast<std::int64_t>(frame->width * g)) / 2;
  const std::int64_t top = (static_cast<std::int64_t>(height) - static_cast<std::int64_t>(frame->height * g)) / 2;
  for (std::uint64_t fy = 0; fy < frame->height; ++fy) {
    for (std::uint64_t dy = 0; dy < g; ++dy) {
      const std::int64_t y = top + static_cast<std::int64_t>(fy * g + dy);
      if (y < 0 || y >= static_cast<std::int64_t>(height)) continue;
      for (std::uint64_t fx = 0; fx < frame->width; ++fx) {
        const std::uint8_t v = frame->pixels[fy * frame->width + fx];
        for (std::uint64_t dx = 0; dx < g; ++dx) {
          const std::int64_t x = left + static_cast<std::int64_t>(fx * g + dx);
          if (x < 0 || x >= static_cast<std::int64_t>(width)) continue;
          screen->pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = v;
        }
      }
    }
  }
  return std::move(*screen);
}

}  // namespace tolvaran
