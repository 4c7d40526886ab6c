#include "app/screen.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "formats/exe_resources.h"
#include "render/water_palette.h"
#include "ui/dialog.h"
#include "ui/text_window.h"
#include "app/battle_hud.h"
#include "app/camera.h"
#include "app/game_files.h"
#include "app/menu_commands.h"
#include "app/programs.h"
#include "app/services.h"

namespace tolvaran {

std::string_view zoom_label(std::uint8_t level) {
  switch (level) {
    case 0: return "Zoom In";
    case 1: return "Normal";
    default: return "Zoom Out";
  }
}

std::optional<Canvas> compose_overlay(const AppState& app) {
  // The content manager and the editor draw into the base layer.
  if (app.shell_screen || app.editor) return std::nullopt;
  const ViewSize size = view_size_in_pixels(app);
  auto blank = [&] { return canvas_new(size.width, size.height, 0); };
  if (app.intro_playing && app.video) return compose_video_screen(*app.video, size.width, size.height);
  if (app.slides && app.slides->show) return app.slides->show->compose(size.width, size.height);
  // The open game dialog lies on top of whatever else the overlay shows.
  // The help reader's text window and then the open game dialog lie on top
  // of whatever else the overlay shows; in a battle the menu bar tops all.
  auto with_dialog = [&](Canvas image) {
    if (app.help_reader && app.hud) modal_window_draw(*app.hud, image, *app.help_reader);
    if (app.open_dialog && app.hud) dialog_draw(*app.hud, image, *app.open_dialog);
    if (app.play && !app.start_screens) draw_battle_menu_bar(app, image);
    return image;
  };
  if (app.start_screens) {
    // The campaign's map or result lies over the start screen.
    if (auto campaign = app.services->compose_campaign_screen(app, size.width, size.height)) {
      return with_dialog(std::move(*campaign));
    }
    // Without a campaign picture, help reader or dialog the start screen
    // itself is the base layer.
    if (!app.open_dialog && !app.help_reader) return std::nullopt;
    auto image = blank();
    if (!image) return std::nullopt;
    return with_dialog(std::move(*image));
  }
  if (app.play) {
    // The HUD draws the open game dialog itself; the help reader lies above
    // the HUD, a dialog above the reader, and the menu bar tops all.
    Canvas image = compose_battle_hud(app, size.width, size.height);
    if (app.help_reader && app.hud) {
      modal_window_draw(*app.hud, image, *app.help_reader);
      if (app.open_dialog) dialog_draw(*app.hud, image, *app.open_dialog);
    }
    if (!app.start_screens) draw_battle_menu_bar(app, image);
    return image;
  }
  if (app.open_dialog || app.help_reader) {
    auto image = blank();
    if (!image) return std::nullopt;
    return with_dialog(std::move(*image));
  }
  return std::nullopt;
}

void compose_screen(AppState& app) {
  std::optional<Canvas> overlay = compose_overlay(app);
  if (overlay) {
    app.overlay_size = WindowSize{static_cast<std::uint32_t>(overlay->width),
                                  static_cast<std::uint32_t>(overlay->height)};
  } else {
    app.overlay_size.reset();
  }
  if (app.presenter) app.presenter->upload_overlay_image(overlay ? &*overlay : nullptr);
}

void app_request_redraw(AppState& app) {
  if (app.presenter) app.presenter->request_redraw();
}

namespace {

// A whole scale prints without decimals ("2"), others as the shortest form.
std::string scale_text(float scale) {
  if (std::floor(scale) == scale) return fmt::format("{}", static_cast<long long>(scale));
  return fmt::format("{}", scale);
}

}  // namespace

std::string window_title(const AppState& app) {
  if (app.shell_screen) return "tolvaran";
  if (app.editor) return "tolvaran: Scenario editor";
  if (app.start_screens) return fmt::format("tolvaran: {}", app.title);
  std::string status;
  if (app.play) status = fmt::format(" | {}", app.play->status);
  return fmt::format("tolvaran: {} ({}, {}x){}", app.title, zoom_label(app.zoom_level), scale_text(app.display_scale),
                     status);
}

void update_window_title(AppState& app) {
  if (app.presenter) app.presenter->set_title(window_title(app));
}

std::string game_exe_title(const GameExecutable& exe) {
  if (exe.resources) {
    // An empty entry is no title: the window's title never goes empty.
    if (auto title = pe_string(*exe.resources, 1); title && !title->empty()) return *title;
  }
  return "tolvaran";
}

std::string game_exe_title(const std::filesystem::path& data_dir) {
  return game_exe_title(read_game_executable(data_dir));
}

Palette current_palette(const AppState& app) {
  if (app.shell_screen) return app.services->content_manager_palette();
  if (app.slides && app.slides->show) return slide_palette(app);
  if (app.video && app.video->stream && app.video->stream->own_palette()) return *app.video->stream->own_palette();
  Palette palette = app.palette;
  GameKind game = detect_game_folder(app.data_dir);
  const std::uint8_t game_index = game == GameKind::None ? 0 : static_cast<std::uint8_t>(game);
  cycle_water_palette(std::span<std::uint8_t, 768>(palette.rgb), app.water_phase, game_index);
  return palette;
}

void apply_palette(AppState& app) {
  if (!app.presenter) return;
  app.presenter->upload_palette(current_palette(app));
}

void show_message_lines(AppState& app, const std::vector<std::string>& lines) {
  app.open_dialog = message_box_dialog(lines);
  compose_screen(app);
  app_request_redraw(app);
}

void show_message_ids(AppState& app, const std::vector<std::uint16_t>& ids) {
  const ExeResources* resources = current_game_executable(app).resources.get();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < ids.size() && i < 3; ++i) {
    std::optional<std::string> text;
    if (resources) text = pe_string(*resources, ids[i]);
    lines.push_back(text.value_or(""));
  }
  show_message_lines(app, lines);
}

void report_status_line(AppState& app, std::string_view line) {
  fmt::print(stderr, "{}\n", line);
  if (app.play) {
    app.play->status = std::string(line);
    update_window_title(app);
  } else if (app.start_screens) {
    app.start_screens->status = std::string(line);
    app.services->show_start_screen(app);
  }
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace tolvaran
