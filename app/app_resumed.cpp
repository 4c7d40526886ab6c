#include "app/app_resumed.h"

#include <algorithm>

#include "formats/cursor_resource.h"
#include "app/camera.h"
#include "app/game_files.h"
#include "app/programs.h"
#include "app/screen.h"
#include "app/zoom_levels.h"

namespace tolvaran {

std::array<float, 3> preference_volumes(const Preferences& p) {
  auto level = [](std::uint16_t v, std::uint8_t on) { return on != 0 ? static_cast<float>(v) / kMaxVolume : 0.0f; };
  return {level(p.volume, p.sounds), level(p.volume, p.ambient_sounds), level(p.music_volume, p.music)};
}

tl::expected<void, std::string> set_gpu_layers(AppState& app, const std::vector<Canvas>& canvases,
                                               const std::vector<TileDescriptor>& tiles,
                                               bool battle_replaces_start_screens) {
  if (!app.presenter) return {};
  // Background tiles belong to battlefields: none while a whole screen is the
  // base layer.
  static const std::vector<TileDescriptor> kNoTiles;
  const bool screen_shown =
      (app.start_screens && !battle_replaces_start_screens) || app.shell_screen || app.editor;
  return app.presenter->set_layers(canvases, screen_shown ? kNoTiles : tiles);
}

tl::expected<void, std::string> rebuild_gpu_layers(AppState& app) {
  return set_gpu_layers(app, app.canvases, app.level_tiles);
}

tl::expected<void, std::string> app_resumed(AppState& app, const PresenterFactory& create) {
  if (app.presenter) return {};
  auto presenter = create();
  if (!presenter) return tl::unexpected(presenter.error());
  app.presenter = std::move(*presenter);
  app.base_scale = base_scale_from_factor(app.presenter->scale_factor());
  app.display_scale = app.base_scale;
  if (auto layers = rebuild_gpu_layers(app); !layers) {
    app.presenter.reset();
    return layers;
  }
  apply_palette(app);

  const auto volumes = preference_volumes(app.preferences);
  app.services->sound_set_volumes(volumes[0], volumes[1], volumes[2]);
  const GameExecutable& exe = current_game_executable(app);
  if (app.start_screens) app.title = game_exe_title(exe);

  app.cursor_names.clear();
  if (const ExeResources* resources = exe.resources.get()) {
    for (std::string_view name : kCursorNames) {
      auto image = pe_cursor(*resources, name);
      if (!image || !cursor_image_usable(*image)) continue;
      if (app.presenter->add_cursor(name, *image)) app.cursor_names.emplace_back(name);
    }
  }
  if (app.start_screens) app.services->sound_set_music_state(3);

  // A battle given on the command line: the river ambience where the map has
  // water (terrain 0), then the sounds it queued when it was built.
  if (app.play) {
    const std::vector<std::uint8_t>& terrain = app.play->game.map.terrain;
    app.services->sound_set_ambient(std::find(terrain.begin(), terrain.end(), 0) != terrain.end());
    for (const SoundEvent& event : app.play->sounds) app.services->sound_play_event(event.value());
    app.play->sounds.clear();
  }

  if (app.shell_screen) app.services->show_shell_screen(app);
  if (app.start_screens && !app.shell_screen && !app.editor) app.services->show_start_screen(app);
  show_new_levels(app);
  // The intro, where the game's start would show (no battle given).
  if (!app.play) start_intro(app, Clock::now());
  // YELT_EDITOR=1: the scenario editor opens at once, as the third game's
  // start screen opens it.
  if (!app.play && app.env && app.env("YELT_EDITOR") == "1") app.services->open_scenario_editor(app);
  return {};
}

}  // namespace tolvaran
