/*
 * Builds the application state from the arguments, environment, clock and services before any
 * window exists. app_start picks the data folder from the first argument or the imported games,
 * starts sound, reads the first palette found and loads preferences. It then either loads the
 * battle named by the second argument or builds the start screens. Last come the canvases, zoom
 * level, view centre, HUD, menu and scripted-click timers. Any failure comes back as a StartError
 * instead of the state.
 */
#include "app/app_start.h"

#include <array>

#include <fmt/format.h>

#include "formats/text.h"
#include "app/battle_start.h"
#include "app/game_files.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

tl::unexpected<StartError> fail(std::string message, std::vector<std::string> causes = {}) {
  return tl::unexpected(StartError{std::move(message), std::move(causes)});
}

constexpr std::array<GameKind, 3> kGames{GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret};
// Tried in this order in whatever folder is used, not matched to kGames.
constexpr std::array<const char*, 3> kPaletteNames{"GAME.PAL", "VORSANTH.PAL", "ILVRET.PAL"};

}  // namespace

std::string start_error_text(const StartError& error) {
  std::string text = fmt::format("Error: {}\n", error.message);
  for (const std::string& cause : error.causes) text += fmt::format("  caused by: {}\n", cause);
  return text;
}

std::string usage_text() {
  return "usage: tolvaran  (the content manager, or the imported game's start screen)\n"
         "       tolvaran <DATA dir> [MAP or SCN file] [ai|demo]";
}

std::uint16_t computer_sides_word(std::optional<std::string_view> argument) {
  // An absent argument equals neither word and gives 0.
  if (argument == "demo") return 0x0101;
  if (argument == "ai") return 0x0100;
  return 0;
}

tl::expected<AppState, StartError> app_start(StartInputs inputs) {
  const std::vector<std::string>& args = inputs.args;
  // A missing service set is replaced by a default one, so the calls below always have an object.
  if (!inputs.services) inputs.services = std::make_unique<AppServices>();
  AppServices& services = *inputs.services;

  // Help only as the first argument, returned as a start error carrying the usage text.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) return fail(usage_text());

  AppState app;
  app.env = inputs.env;
  app.settings = settings_load(inputs.env);

  // The data folder and the current game.
  if (!args.empty()) {
    app.data_dir = args[0];
    // A folder given by hand belongs to no imported game.
    app.current_game = GameKind::None;
  } else {
    const std::vector<GameKind> imported = services.imported_games(kGames);
    // The saved game wins if it is imported, else the first imported one, else none and no folder.
    if (std::find(imported.begin(), imported.end(), app.settings.game) != imported.end()) {
      app.current_game = app.settings.game;
    } else if (!imported.empty()) {
      app.current_game = imported.front();
    }
    if (app.current_game != GameKind::None) {
      if (auto dir = services.imported_data_dir(app.current_game)) app.data_dir = *dir;
    }
  }

  // The sound and music of that game's folder.
  services.sound_new(app.data_dir);

  // The palette: the first of the three names found and read.
  std::optional<Palette> palette;
  if (!app.data_dir.empty()) {
    for (const char* name : kPaletteNames) {
      auto path = find_file_ignore_case(app.data_dir, name);
      if (!path) continue;
      auto bytes = read_regular_file(*path, kPaletteLimit);
      // Only an oversized file ends the start; other read failures move on to the next name.
      if (!bytes && bytes.error().failure == FileReadFailure::TooLarge) {
        return fail(file_read_error_text(bytes.error(), path->string()));
      }
      if (!bytes) continue;
      auto read = palette_read(*bytes);
      // A palette that is found but does not parse ends the start, with its path in front.
      if (!read) return fail(fmt::format("{}: {}", path->string(), read.error().text()));
      palette = std::move(*read);
      break;
    }
  }
  if (!palette) {
    // With a folder given by hand a missing palette is fatal; otherwise the content manager's
    // palette stands in.
    if (!args.empty()) return fail(fmt::format("GAME.PAL not found in {}", args[0]));
    palette = services.content_manager_palette();
  }
  app.palette = std::move(*palette);

  // The preferences first: a battle takes its Triarii rule and sparse trees
  // from them.
  app.preferences = preferences_load(preferences_path(inputs.env));

  // A battle from the command line, else the start screens. The command line
  // may name the battle file by a path.
  bool battle = false;
  if (args.size() >= 2) {
    const std::uint16_t sides =
        computer_sides_word(args.size() >= 3 ? std::optional<std::string_view>(args[2]) : std::nullopt);
    BattleRequest request;
    request.file = args[1];
    request.trusted_path = true;
    request.computer_sides = sides;
    request.rules.options = app.settings.options;
    request.rules.triarii = app.preferences.triarii != 0;
    // The level shown first is built now, the others after the first frame.
    request.first_level = 1;
    auto setup = services.load_battle(battle_folders(app), request);
    if (!setup) return fail(setup.error());
    record_battle_origin(app, args[1], request.trusted_path, *setup, app.data_dir);
    install_battle(app, std::move(*setup));
    // A battle started here is announced at its end like every other.
    app.end_of_battle_announced = false;
    app.computer_sides = sides;
    battle = true;
  } else if (!args.empty() || app.current_game != GameKind::None) {
    app.start_screens = services.build_start_screens(app.data_dir, current_game_executable(app));
  }
  if (!battle) {
    app.canvases.clear();
    if (app.start_screens) {
      app.canvases.push_back(services.build_start_state(*app.start_screens));
    } else {
      // So the zoom level and view centre below always have a picture.
      app.canvases.push_back(Canvas{{0}, 1, 1});
    }
  }
  // Reached only when installing the battle left no canvases.
  if (app.canvases.empty()) return fail("battle set-up gave no pictures");

  // With two or more canvases the second is shown first, matching first_level = 1; three canvases
  // give zoom 1, centred at half that canvas's width and height.
  app.zoom_level = app.canvases.size() >= 2 ? 1 : 0;
  const Canvas& level = app.canvases[app.zoom_level];
  app.view_centre = {static_cast<float>(level.width) / 2, static_cast<float>(level.height) / 2};

  app.hud = services.hud_load(app.data_dir, current_game_executable(app));
  app.hud_picture.forget();
  app.menu_bar = services.menu_load(app.data_dir, current_game_executable(app));
  // The shell screen only with no arguments and no imported game.
  if (args.empty() && app.current_game == GameKind::None) app.shell_screen = ShellScreen{};

  // A script that is not valid text counts as none.
  const std::string clicks = inputs.env("YELT_CLICKS").value_or("");
  // Invalid UTF-8 leaves the click script as it was.
  if (is_valid_utf8(clicks)) app.click_script = parse_click_script(clicks);
  // The first scripted click waits three seconds; blinking, computer steps and the water cycle are
  // due at once.
  app.next_scripted_click = inputs.now + std::chrono::seconds(3);
  app.blink_due = app.computer_step_due = app.water_cycle_due = inputs.now;
  // Moved last: `services` above refers to the object, which the move hands to the state without
  // moving it.
  app.services = std::move(inputs.services);
  return app;
}

}  // namespace tolvaran
