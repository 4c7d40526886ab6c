#pragma once

// The program's own two files in the user data folder: settings.txt (the
// chosen game and the optional rules) and preferences.txt (volumes, switches),
// and the glue between the preferences and the game's PREFERENCES dialog.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "formats/game_kind.h"
#include "game/rule_options.h"
#include "ui/open_dialog.h"
#include "app/environment.h"

namespace tolvaran {

struct AppSettings {
  RuleOptions options;
  GameKind game = GameKind::None;  // the chosen game

  bool operator==(const AppSettings&) const = default;
};

struct Preferences {
  std::uint16_t volume = 5000;        // effects and ambience, 0..10000
  std::uint16_t music_volume = 5000;  // 0..10000
  std::uint8_t movement_animation = 1;
  std::uint8_t combat_animation = 1;
  std::uint8_t sounds = 1;
  std::uint8_t ambient_sounds = 1;
  std::uint8_t music = 1;
  std::uint8_t finish_leader_dialog = 1;
  std::uint8_t overall_combat_results = 1;
  std::uint8_t intro_video = 1;
  std::uint8_t auto_save = 1;
  std::uint8_t quiet_missiles = 0;
  std::uint8_t triarii = 1;
  std::uint8_t confirm_group = 1;
  std::uint8_t sparse_trees = 0;

  bool operator==(const Preferences&) const = default;
};

// One row of the preferences table, in file order: the key, and either a flag
// or a volume of the record.
struct PreferenceField {
  std::string_view key;
  std::uint8_t Preferences::*flag = nullptr;
  std::uint16_t Preferences::*volume = nullptr;
};
std::span<const PreferenceField, 15> preference_fields();

inline constexpr std::uint16_t kMaxVolume = 10000;

// The saves folder: YELT_SAVES, else APPDATA, else HOME, else the working
// folder, joined with "tolvaran/saves". Not created here.
std::filesystem::path saves_dir(const EnvLookup& env);

// The parent of the saves folder; "tolvaran" when it has none.
std::filesystem::path user_data_dir(const EnvLookup& env);

// settings.txt of the user data folder; a missing or unreadable file gives no
// chosen game and every option off.
AppSettings settings_load(const EnvLookup& env);
AppSettings settings_parse(std::string_view text);
std::string settings_to_text(const AppSettings& settings);

// Writes settings.txt (creating the folder). A failure is not fatal: it is
// printed as one "settings: {}" line on standard error and returned.
tl::expected<void, std::string> settings_save(const AppSettings& settings, const EnvLookup& env);

// preferences.txt beside the saves folder, or in the working folder when the
// saves folder has no parent.
std::filesystem::path preferences_path(const EnvLookup& env);

// Never fails: what cannot be read keeps its default.
Preferences preferences_load(const std::filesystem::path& path);
Preferences preferences_parse(std::string_view text);
std::string preferences_to_text(const Preferences& preferences);

// Writes the file (creating its folder); the caller prints an error as
// "preferences: {}".
tl::expected<void, std::string> preferences_save(const Preferences& preferences, const std::filesystem::path& path);

// The PREFERENCES dialog showing these preferences; the caller sets its
// purpose and opens it.
OpenDialog open_preferences_dialog(const Preferences& preferences, GameKind current_game);

// The preferences the dialog shows; quiet_missiles, which has no control,
// keeps its value, and so do both volumes unless the dialog has two sliders.
Preferences preferences_from_dialog(const Preferences& current, const OpenDialog& dialog);

// The check boxes of the dialog.
bool preferences_is_toggle(std::uint16_t control_id);

}  // namespace tolvaran
