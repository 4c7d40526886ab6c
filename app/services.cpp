#include "app/services.h"

#include <fmt/format.h>

namespace tolvaran {

std::vector<GameKind> AppServices::imported_games(std::span<const GameKind>) { return {}; }

std::optional<std::filesystem::path> AppServices::imported_data_dir(GameKind) { return std::nullopt; }

Palette AppServices::content_manager_palette() {
  Palette palette;
  palette.name = "tolvaran";
  return palette;
}

std::optional<StartScreens> AppServices::build_start_screens(const std::filesystem::path&) { return std::nullopt; }

Canvas AppServices::build_start_state(const StartScreens&) { return Canvas{{0}, 1, 1}; }

tl::expected<BattleSetup, std::string> AppServices::load_battle(const BattleFolders& folders,
                                                                 const BattleRequest& request) {
  return tolvaran::load_battle(folders, request);
}

std::optional<HudContext> AppServices::hud_load(const std::filesystem::path&) { return std::nullopt; }

std::vector<MenuItem> AppServices::menu_load(const std::filesystem::path&) { return {}; }

void AppServices::sound_set_volumes(float, float, float) {}

void AppServices::sound_set_music_state(std::uint8_t) {}

void AppServices::menu_insert_item(std::vector<MenuItem>&, std::uint16_t, std::uint16_t, const std::string&) {}

void AppServices::sound_play_event(std::uint16_t) {}

void AppServices::sound_set_ambient(bool) {}

void AppServices::sound_update() {}

void AppServices::write_autosave(const PlayState&, const std::string&) {}

bool AppServices::dispatch_click(bool) { return false; }

void AppServices::show_shell_screen(AppState&) {}

void AppServices::shell_click(AppState&) {}

void AppServices::shell_wheel(AppState&, double, bool) {}

void AppServices::import_poll(AppState&) {}

bool AppServices::switch_game(AppState&, GameKind) { return false; }

void AppServices::campaign_new(AppState&, GameKind) {}

bool AppServices::load_scenario_from_folder(AppState&, const std::filesystem::path&, const std::string&) {
  return false;
}

}  // namespace tolvaran
