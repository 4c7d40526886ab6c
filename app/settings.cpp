/*
 * Reads and writes the program's two text files, settings.txt and preferences.txt, and maps the
 * preferences to and from the PREFERENCES dialog. Every path starts from saves_dir, which reads an
 * injected environment lookup; the user data folder and the preferences file both sit in the saves
 * folder's parent. Both files hold lines of a key, a space and a value. The parsers never fail:
 * they keep defaults for whatever they do not recognise, and the to_text functions write text
 * those parsers read back. kPreferenceFields drives both reading and writing preferences, while
 * kCheckBoxes drives the dialog in both directions.
 */
#include "app/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "formats/file_read.h"
#include "formats/file_replace.h"
#include "formats/text.h"

namespace tolvaran {

namespace {

// Row order is the order preferences_to_text writes the lines in. Every row sets exactly one of
// flag or volume, and preferences_parse tests flag first.
constexpr std::array<PreferenceField, 15> kPreferenceFields{{
    {"movement_animation", &Preferences::movement_animation, nullptr},
    {"combat_animation", &Preferences::combat_animation, nullptr},
    {"sounds", &Preferences::sounds, nullptr},
    {"ambient_sounds", &Preferences::ambient_sounds, nullptr},
    {"music", &Preferences::music, nullptr},
    {"finish_leader_dialog", &Preferences::finish_leader_dialog, nullptr},
    {"overall_combat_results", &Preferences::overall_combat_results, nullptr},
    {"intro_video", &Preferences::intro_video, nullptr},
    {"auto_save", &Preferences::auto_save, nullptr},
    {"quiet_missiles", &Preferences::quiet_missiles, nullptr},
    {"volume", nullptr, &Preferences::volume},
    {"music_volume", nullptr, &Preferences::music_volume},
    {"triarii", &Preferences::triarii, nullptr},
    {"confirm_group", &Preferences::confirm_group, nullptr},
    {"sparse_trees", &Preferences::sparse_trees, nullptr},
}};

// The dialog's check boxes in the order they are ticked, with their fields.
struct CheckBox {
  std::uint16_t id;
  std::uint8_t Preferences::*flag;
};
// The row order is the order the ids are pushed into dialog.ticked. quiet_missiles has no box
// here, and sparse_trees is shown through the id pair below.
constexpr std::array<CheckBox, 11> kCheckBoxes{{
    {101, &Preferences::movement_animation},
    {102, &Preferences::combat_animation},
    {104, &Preferences::sounds},
    {15, &Preferences::ambient_sounds},
    {103, &Preferences::music},
    {17, &Preferences::finish_leader_dialog},
    {20, &Preferences::overall_combat_results},
    {18, &Preferences::intro_video},
    {19, &Preferences::auto_save},
    {21, &Preferences::triarii},
    {22, &Preferences::confirm_group},
}};
// Exactly one of these two ids is always ticked. Only kSparseTreesOn is read back, so a dialog
// without 255 turns sparse trees off.
constexpr std::uint16_t kSparseTreesOff = 254;
constexpr std::uint16_t kSparseTreesOn = 255;

// Lines split at "\n", a "\r" before it removed.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Empty text gives no lines, and a final "\n" adds no empty last line: "a\r\nb\n" gives "a" and
  // "b". Empty lines inside the text are kept.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A "\r" at the very end of text that has no following "\n" is kept.
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// An unsigned 16-bit decimal number with an optional leading "+", read the
// same under every locale.
std::optional<std::uint16_t> parse_u16(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // This check rejects "+" alone, "-5", a second "+" and leading spaces before from_chars sees
  // them.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  std::uint16_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "70000" fails as out of range. "3x" and "1e3" stop before the end, so they fail too.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

tl::expected<void, std::string> create_folder(const std::filesystem::path& folder) {
  // An empty folder is the working folder, so there is nothing to create.
  if (folder.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return tl::unexpected(fmt::format("cannot create {}: {}", folder.string(), ec.message()));
  return {};
}

}  // namespace

std::span<const PreferenceField, 15> preference_fields() { return kPreferenceFields; }

std::filesystem::path saves_dir(const EnvLookup& env) {
  // YELT_SAVES is used exactly as given, without "tolvaran/saves" added.
  if (auto saves = env("YELT_SAVES")) return std::filesystem::path(*saves);
  std::filesystem::path base;
  if (auto appdata = env("APPDATA")) {
    base = *appdata;
  } else if (auto home = env("HOME")) {
    base = *home;
  }
  // When none of the variables is set, base stays empty and the result is the relative
  // "tolvaran/saves".
  return base / "tolvaran" / "saves";
}

std::filesystem::path user_data_dir(const EnvLookup& env) {
  return parent_folder(saves_dir(env)).value_or("tolvaran");
}

AppSettings settings_parse(std::string_view text) {
  AppSettings settings;
  const auto lines = split_lines(text);
  // "game " and "theme " lines both name the game, and the first recognised value wins: "game
  // nothing\ngame ilvret" gives Ilvret. The prefix match is case-sensitive, but the value is
  // trimmed and lowered.
  for (std::string_view line : lines) {
    std::string_view rest;
    if (line.starts_with("game ")) {
      rest = line.substr(5);
    } else if (line.starts_with("theme ")) {
      rest = line.substr(6);
    } else {
      continue;
    }
    if (auto game = game_kind_from_key(ascii_lowered(trim_ascii_space(rest)))) {
      settings.game = *game;
      break;
    }
  }
  // Only the first options line counts; any later ones are ignored.
  for (std::string_view line : lines) {
    if (line.starts_with("options ")) {
      settings.options = rule_options_parse(line.substr(8));
      break;
    }
  }
  return settings;
}

AppSettings settings_load(const EnvLookup& env) {
  auto text = read_text_file(user_data_dir(env) / "settings.txt", kSettingsLimit);
  return settings_parse(text ? *text : std::string());
}

std::string settings_to_text(const AppSettings& settings) {
  std::string text;
  // With no chosen game the game line is left out. The options line is always written, so the
  // defaults give "options \n".
  if (settings.game != GameKind::None) text += fmt::format("game {}\n", game_kind_key(settings.game));
  text += fmt::format("options {}\n", rule_options_to_text(settings.options));
  return text;
}

tl::expected<void, std::string> settings_save(const AppSettings& settings, const EnvLookup& env) {
  const std::filesystem::path folder = user_data_dir(env);
  // and_then writes the file only if the folder exists. The error of whichever step failed is
  // printed once and returned.
  auto written = create_folder(folder).and_then(
      [&] { return write_file_replacing(folder / "settings.txt", settings_to_text(settings)); });
  if (!written) fmt::print(stderr, "settings: {}\n", written.error());
  return written;
}

std::filesystem::path preferences_path(const EnvLookup& env) {
  auto parent = parent_folder(saves_dir(env));
  // Unlike user_data_dir, there is no "tolvaran" fallback here, so the file lands in the working
  // folder.
  if (!parent) return "preferences.txt";
  return *parent / "preferences.txt";
}

Preferences preferences_parse(std::string_view text) {
  Preferences prefs;
  for (std::string_view line : split_lines(text)) {
    // A line with no space at all, such as "sounds", is skipped and keeps its default.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, space);
    const std::string_view value = trim_ascii_space(line.substr(space + 1));
    for (const PreferenceField& field : kPreferenceFields) {
      if (field.key != key) continue;
      if (field.flag != nullptr) {
        // Any value other than exactly "1" clears the flag, including "yes" and an empty value.
        prefs.*field.flag = value == "1" ? 1 : 0;
      } else if (auto number = parse_u16(value)) {
        // A later line overrides an earlier one. An unparsable number keeps the previous value,
        // and 12000 is clamped to 10000.
        prefs.*field.volume = std::min(*number, kMaxVolume);
      }
    }
  }
  return prefs;
}

Preferences preferences_load(const std::filesystem::path& path) {
  auto text = read_text_file(path, kSettingsLimit);
  return text ? preferences_parse(*text) : Preferences{};
}

std::string preferences_to_text(const Preferences& prefs) {
  std::string text;
  for (const PreferenceField& field : kPreferenceFields) {
    const unsigned value = field.flag != nullptr ? unsigned{prefs.*field.flag} : unsigned{prefs.*field.volume};
    text += fmt::format("{} {}\n", field.key, value);
  }
  return text;
}

tl::expected<void, std::string> preferences_save(const Preferences& prefs, const std::filesystem::path& path) {
  // A bare file name has an empty parent path, so create_folder does nothing for it.
  return create_folder(path.parent_path()).and_then([&] {
    return write_file_replacing(path, preferences_to_text(prefs));
  });
}

OpenDialog open_preferences_dialog(const Preferences& prefs, GameKind current_game) {
  OpenDialog dialog;
  dialog.resource = "PREFERENCES";
  dialog.purpose = dialog_purpose::Preferences{};
  for (const CheckBox& box : kCheckBoxes) {
    // Only a flag whose value is exactly 1 ticks its box.
    if (prefs.*box.flag == 1) dialog.ticked.push_back(box.id);
  }
  dialog.ticked.push_back(prefs.sparse_trees == 1 ? kSparseTreesOn : kSparseTreesOff);
  // In Vorsanth and Ilvret the slider rows sit two units lower, at y 74 and 117 instead of 72 and
  // 115.
  const bool later_game = current_game == GameKind::Vorsanth || current_game == GameKind::Ilvret;
  dialog.sliders.push_back({13, later_game ? 74 : 72, prefs.volume});
  dialog.sliders.push_back({13, later_game ? 117 : 115, prefs.music_volume});
  return dialog;
}

Preferences preferences_from_dialog(const Preferences& current, const OpenDialog& dialog) {
  // Starting from current keeps quiet_missiles unchanged. It also keeps both volumes when the
  // dialog does not have exactly two sliders.
  Preferences prefs = current;
  auto ticked = [&](std::uint16_t id) {
    return std::find(dialog.ticked.begin(), dialog.ticked.end(), id) != dialog.ticked.end();
  };
  // Every box is rewritten, so a box whose id is missing from ticked is cleared.
  for (const CheckBox& box : kCheckBoxes) prefs.*box.flag = ticked(box.id) ? 1 : 0;
  prefs.sparse_trees = ticked(kSparseTreesOn) ? 1 : 0;
  if (dialog.sliders.size() == 2) {
    // The sliders are read by position, first volume and then music, with no clamping.
    prefs.volume = dialog.sliders[0].value;
    prefs.music_volume = dialog.sliders[1].value;
  }
  return prefs;
}

bool preferences_is_toggle(std::uint16_t control_id) {
  // Only the kCheckBoxes ids count, so 254 and 255 are not toggles.
  return std::any_of(kCheckBoxes.begin(), kCheckBoxes.end(),
                     [&](const CheckBox& box) { return box.id == control_id; });
}

}  // namespace tolvaran
