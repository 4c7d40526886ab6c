/*
 * Gives AppServices its default answers, which a subclass overrides one function at a time. Most
 * bodies ignore their arguments and do nothing or return an empty value, false or nullopt, so each
 * caller takes its fallback path. Four functions instead forward to the namespace's free functions
 * of the same name: battle loading, the HUD, the menu bar and menu item insertion. Nothing here
 * keeps state between calls, so the functions can be called in any order.
 */
#include "app/services.h"

#include <fmt/format.h>

namespace tolvaran {

std::vector<GameKind> AppServices::imported_games(std::span<const GameKind>) { return {}; }

std::optional<std::filesystem::path> AppServices::imported_data_dir(GameKind) { return std::nullopt; }

// A default-constructed palette with only its name set; its colours are whatever Palette's own
// defaults give.
Palette AppServices::content_manager_palette() {
  Palette palette;
  palette.name = "tolvaran";
  return palette;
}

std::optional<StartScreens> AppServices::build_start_screens(const std::filesystem::path&,
                                                             const GameExecutable&) {
  return std::nullopt;
}

// The return type is a plain Canvas rather than an optional, so the absent answer has to be a tiny
// placeholder image instead of none.
Canvas AppServices::build_start_state(const StartScreens&) { return Canvas{{0}, 1, 1}; }

tl::expected<BattleSetup, std::string> AppServices::load_battle(const BattleFolders& folders,
                                                                 const BattleRequest& request) {
  // Qualified with the namespace because, inside this member, an unqualified call would find
  // AppServices::load_battle itself and recurse forever.
  return tolvaran::load_battle(folders, request);
}

std::optional<HudContext> AppServices::hud_load(const std::filesystem::path& data_dir,
                                                const GameExecutable& exe) {
  // The leading :: makes the call reach the free function rather than this member, for the same
  // reason as in load_battle.
  return ::tolvaran::hud_load(data_dir, exe);
}

Menu AppServices::menu_load(const std::filesystem::path& data_dir, const GameExecutable& exe) {
  // Always asks for the CHILDMENU resource; a subclass that needs another menu has to override the
  // whole function.
  return ::tolvaran::menu_load(data_dir, exe, "CHILDMENU");
}

void AppServices::sound_set_volumes(float, float, float) {}

void AppServices::sound_set_music_state(std::uint8_t) {}

void AppServices::menu_insert_item(std::vector<MenuItem>& menu_bar, std::uint16_t after, std::uint16_t id,
                                   const std::string& text) {
  ::tolvaran::menu_insert_item(menu_bar, after, id, text);
}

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

// Answering none makes compose_overlay fall back: the start screen stays the base layer, or a
// blank canvas is made to carry the help reader or dialog.
std::optional<Canvas> AppServices::compose_campaign_screen(const AppState&, std::uint64_t, std::uint64_t) {
  return std::nullopt;
}

bool AppServices::campaign_map_mouse_button(AppState&, bool) { return false; }

void AppServices::campaign_map_mouse_move(AppState&) {}

bool AppServices::campaign_click(AppState&) { return false; }

void AppServices::campaign_battle_end(AppState&, std::uint8_t) {}

std::optional<std::chrono::steady_clock::time_point> AppServices::campaign_tick(AppState&,
                                                                                std::chrono::steady_clock::time_point) {
  return std::nullopt;
}

bool AppServices::load_scenario_from_folder(AppState&, const std::filesystem::path&, const std::string&) {
  return false;
}

std::optional<bool> AppServices::campaign_battle_result(AppState&) { return std::nullopt; }

// report_status_line calls this after storing the start screens' status, so by default the new
// text is stored but the start screen picture is not rebuilt from it.
void AppServices::show_start_screen(AppState&) {}

bool AppServices::start_screen_click(AppState&) { return false; }

void AppServices::variant_dialog_click(AppState&, const DialogPointer&) {}

void AppServices::open_scenario_editor(AppState&) {}

void AppServices::show_editor_screen(AppState&) {}

void AppServices::editor_press(AppState&) {}

void AppServices::editor_release(AppState&) {}

void AppServices::editor_drag(AppState&, double, double, double, double) {}

void AppServices::editor_wheel(AppState&, double, double, bool) {}

void AppServices::editor_key(AppState&, const EditorKeyEvent&) {}

void AppServices::editor_step(AppState&) {}

}  // namespace tolvaran
