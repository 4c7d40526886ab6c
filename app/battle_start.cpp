#include "app/battle_start.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "formats/game_kind.h"
#include "formats/palette.h"
#include "render/game_folder.h"
#include "app/app_resumed.h"
#include "app/game_files.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/zoom_levels.h"

namespace tolvaran {

std::filesystem::path user_scenarios_dir(const EnvLookup& env) { return user_data_dir(env) / "scenarios"; }

BattleFolders battle_folders(const AppState& app) {
  return BattleFolders{app.data_dir, app.env ? user_scenarios_dir(app.env) : std::filesystem::path()};
}

void install_battle(AppState& app, BattleSetup setup) {
  app.play = std::move(setup.play);
  app.title = std::move(setup.title);
  app.map_file = std::move(setup.map_file);
  app.battlefields = std::move(setup.battlefields);
  for (Battlefield& level : app.battlefields) level.sparse_trees = app.preferences.sparse_trees;
  app.canvases = std::move(setup.canvases);
  app.level_tiles = collect_tile_descriptors(app.battlefields);
  app.levels_left_out = {};
  app.deferred_levels = std::move(setup.deferred);
}

std::string battle_source_of(const std::string& file, bool trusted_path,
                             const std::filesystem::path& file_read) {
  const std::filesystem::path path(file);
  if (!trusted_path || !path.has_parent_path()) return file;
  // A built battle always knows the file it read.
  assert(!file_read.empty());
  std::error_code ec;
  // The folder as it was given, links kept, when that names the file read;
  // ".." after a link names another place as text than the system found.
  std::filesystem::path given = std::filesystem::absolute(file_read, ec);
  if (ec) given = file_read;
  given = given.lexically_normal();
  if (std::filesystem::equivalent(given, file_read, ec) && !ec) return given.string();
  const std::filesystem::path real = std::filesystem::canonical(file_read, ec);
  // Only a file removed since it was read has no such path.
  return ec ? given.string() : real.string();
}

std::optional<GameKind> battle_game_of(const std::filesystem::path& data_dir) {
  const GameKind game = detect_game_folder(data_dir);
  if (game != GameKind::Talvorian && game != GameKind::Vorsanth && game != GameKind::Ilvret)
    return std::nullopt;
  return game;
}

void record_battle_origin(AppState& app, const std::string& file, bool trusted_path, const BattleSetup& setup,
                          const std::filesystem::path& data_dir) {
  app.battle_source = battle_source_of(file, trusted_path, setup.file_read);
  app.battle_game = battle_game_of(data_dir);
  app.battle_fingerprint = setup.fingerprint;
}

std::optional<std::string> fingerprint_mismatch(const BattleSetup& setup,
                                                const std::optional<BattleFingerprint>& saved) {
  if (!saved) return std::nullopt;
  const std::filesystem::path* differs = nullptr;
  if (!setup.fingerprint || setup.fingerprint->scenario != saved->scenario) {
    differs = &setup.file_read;
  } else if (setup.fingerprint->map != saved->map) {
    differs = &setup.map_read;
  }
  if (!differs) return std::nullopt;
  return fmt::format("{} is not the file this game was saved with", differs->string());
}

BattleFlags battle_start_flags(const AppState& app) {
  // The extra-victory rules are the start screens' check box 14.
  return BattleFlags{app.preferences.triarii != 0, app.start_screens && app.start_screens->check_14 != 0};
}

tl::expected<void, std::string> start_battle(AppState& app, const std::string& file, std::uint16_t computer_sides,
                                             std::uint32_t rout_levels, bool trusted_path) {
  return start_battle(
      app, BattleStart{file, computer_sides, rout_levels, trusted_path, false, std::nullopt, std::nullopt});
}

tl::expected<void, std::string> start_battle(AppState& app, const BattleStart& start) {
  const std::string& file = start.file;
  const std::uint16_t computer_sides = start.computer_sides;
  const bool trusted_path = start.trusted_path;
  // The options and the deployment request are used up whatever happens.
  const bool save_options = app.pending_save_options.has_value();
  RuleOptions options = app.settings.options;
  if (app.pending_save_options) {
    options = *app.pending_save_options;
  } else if (app.pending_peer_options) {
    options = *app.pending_peer_options;
  }
  app.pending_save_options.reset();
  app.pending_peer_options.reset();
  // A loaded save brings the flags it was played with, the network host
  // sends its own; otherwise the preferences decide.
  const std::optional<BattleFlags> frozen = std::exchange(app.pending_save_rules, std::nullopt);
  const BattleFlags flags = frozen ? *frozen : app.pending_peer_flags.value_or(battle_start_flags(app));
  app.pending_peer_flags.reset();
  // The battle is built in another imported game's folder when asked; that
  // game becomes current only once its battle is built. A game that is not
  // imported cannot be played.
  BattleFolders folders = battle_folders(app);
  std::optional<GameKind> switch_to;
  if (start.game && *start.game != detect_game_folder(app.data_dir)) {
    const auto dir = app.services->imported_data_dir(*start.game);
    if (!dir) {
      return tl::unexpected(
          fmt::format("{} must be imported to play this battle", game_kind_title(*start.game)));
    }
    folders.data = *dir;
    switch_to = start.game;
  }
  const GameKind folder_game = detect_game_folder(folders.data);
  const bool deploy = app.pending_deployment.value_or(!save_options && folder_game == GameKind::Talvorian &&
                                                      options.deployment);
  app.pending_deployment.reset();

  BattleRequest request;
  request.file = file;
  request.trusted_path = trusted_path;
  request.exact_path = start.exact_path;
  request.computer_sides = computer_sides;
  request.deploy = deploy;
  request.rules.options = options;
  request.rules.rout_levels = start.rout_levels;
  request.rules.campaign_penalty = std::exchange(app.pending_campaign_penalty, 0);
  request.rules.triarii = flags.triarii;
  request.rules.extra_victory_rules = flags.extra_victory ? 1 : 0;
  auto setup = app.services->load_battle(folders, request);
  if (!setup) return tl::unexpected(setup.error());
  // A save's orders replay only on the files it was played on.
  if (auto mismatch = fingerprint_mismatch(*setup, start.fingerprint)) {
    return tl::unexpected(std::move(*mismatch));
  }
  // The GPU takes the battle's pictures before anything of the application
  // changes: should it refuse them (one too large, say), the running battle
  // or screen and the current game stay as they were. The battle takes the
  // start screens' place; a program screen still shown keeps the layers
  // without background tiles.
  if (app.presenter) {
    const auto layers =
        set_gpu_layers(app, setup->canvases, collect_tile_descriptors(setup->battlefields), true);
    if (!layers) return tl::unexpected(layers.error());
  }
  if (switch_to && !app.services->switch_game(app, *switch_to)) {
    // The GPU shows what it showed before.
    if (auto layers = rebuild_gpu_layers(app); !layers) fmt::print(stderr, "battle: {}\n", layers.error());
    return tl::unexpected(fmt::format("{} could not be made current", game_kind_title(*switch_to)));
  }
  app.menu_bar = app.services->menu_load(app.data_dir, current_game_executable(app));
  if (folder_game == GameKind::Talvorian) {
    if (options.group_orders) {
      app.services->menu_insert_item(app.menu_bar.titles, 212, 260, "Group Restore &Cohesion");
      app.services->menu_insert_item(app.menu_bar.titles, 212, 259, "Group &Attack");
      app.services->menu_insert_item(app.menu_bar.titles, 212, 248, "Group &Retreat");
    }
    if (options.backward) app.services->menu_insert_item(app.menu_bar.titles, 235, 246, "&Backward Movement");
  }

  app.start_screens.reset();
  // A campaign battle is marked so by the campaign once it runs.
  app.campaign_battle = false;
  record_battle_origin(app, file, trusted_path, *setup, folders.data);
  app.current_save.reset();
  app.computer_sides = computer_sides;
  app.end_of_battle_announced = false;
  app.overview_window = false;
  app.end_of_game_window = false;
  app.army_details_open = false;
  app.combat_results_open = false;
  app.unit_details.reset();
  app.combat_results_window = {};
  app.toolbar_hover.reset();
  app.open_dialog.reset();
  app.last_autosaved_turn = 0;
  app.animation_queue.clear();
  app.animation.reset();
  app.launched_mounts.clear();
  app.launched_pairs.clear();

  // The river ambience where the battle's map has water (terrain 0).
  bool water = false;
  if (setup->play) {
    const std::vector<std::uint8_t>& terrain = setup->play->game.map.terrain;
    water = std::find(terrain.begin(), terrain.end(), 0) != terrain.end();
  }
  app.services->sound_set_ambient(water);

  install_battle(app, std::move(*setup));

  app.zoom_level = 1;
  app.display_scale = app.base_scale;
  if (app.canvases.size() > 1) {
    app.view_centre = {static_cast<float>(app.canvases[1].width) / 2, static_cast<float>(app.canvases[1].height) / 2};
  }
  // The switch showed the new game's start screen meanwhile: the battle's
  // pictures, taken once already, go back. Only a fault of the GPU itself
  // could refuse them now, with the battle running.
  if (switch_to) {
    if (auto layers = rebuild_gpu_layers(app); !layers) fmt::print(stderr, "battle: {}\n", layers.error());
  }

  if (app.play) {
    for (const SoundEvent& event : app.play->sounds) app.services->sound_play_event(event.value());
    app.play->sounds.clear();
  }
  show_new_levels(app);
  return {};
}

}  // namespace tolvaran
