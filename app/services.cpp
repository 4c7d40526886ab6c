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

std::optional<HudContext> AppServices::hud_load(const std::filesystem::path& data_dir) {
  return ::tolvaran::hud_load(data_dir);
}

std::vector<MenuItem> AppServices::menu_load(const std::filesystem::path&) { return {}; }

void AppServices::sound_set_volumes(float, float, float) {}

void AppServices::sound_set_music_state(std::uint8_t) {}

void AppServices::menu_insert_item(std::vector<MenuItem>&, std::uint16_t, std::uint16_t, const std::string&) {}

void AppServices::sound_play_event(std::uint16_t) {}

void AppServices::sound_set_ambient(bool) {}

void AppServices::sound_update() {}


bool AppServices::dispatch_click(bool) { return false; }

std::optional<VideoPlayer> AppServices::start_video(const std::filesystem::path&, const Palette&, bool,
                                                    std::chrono::steady_clock::time_point) {
  return std::nullopt;
}

std::optional<SlideShow> AppServices::open_presentation(const std::filesystem::path&, const std::filesystem::path&,
                                                        std::chrono::steady_clock::time_point) {
  return std::nullopt;
}

bool AppServices::start_program(const std::filesystem::path&, const std::filesystem::path&) { return false; }

void AppServices::sound_play_voice(std::vector<std::uint8_t>) {}

void AppServices::sound_stop_voice() {}

void AppServices::sound_channel_play_pcm(std::uint16_t, std::uint32_t, std::span<const std::int16_t>) {}

void AppServices::sound_channel_play_file(std::uint16_t, const std::filesystem::path&) {}

void AppServices::sound_channel_fade_out(std::uint16_t, float) {}

void AppServices::sound_remove_channels() {}

void AppServices::sound_new(const std::filesystem::path&) {}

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
