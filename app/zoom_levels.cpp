/*
 * Keeps the battle's zoom levels, that is their battlefields, canvases, tile descriptors and GPU
 * layers, in step. render_zoom_level redraws only the current level and only when its rerender
 * flag is set; show_new_levels and flip_battlefield set every flag first.
 * build_deferred_zoom_levels finishes levels built later, keeps the viewer's tick and grid
 * settings, and leaves out any level that fails to build or exceeds the GPU's texture limit.
 * flip_battlefield reloads the graphics turned and turns everything shown with them, and
 * overview_model expresses the visible window as fractions of the current canvas.
 */
#include "app/zoom_levels.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "game/command_range.h"
#include "render/geometry.h"
#include "render/scene.h"
#include "app/app_resumed.h"
#include "app/after_command.h"
#include "play/battle_animations.h"
#include "play/battle_setup.h"
#include "app/battle_start.h"
#include "app/camera.h"
#include "app/screen.h"

namespace tolvaran {
namespace {

// Indexed by first_game_battle; an index past the last entry gives no overview.
constexpr std::array<const char*, 11> kBattleNames{"Chaeronea", "Lyginus",  "Pelium",   "Granicus",
                                                   "Issus",     "Gaugamela", "Samarkand", "Jaxartes",
                                                   "Arigaeum",  "Hydaspes", "Custom"};

// The battle goes on without the level: an empty battlefield and a 1 x 1
// picture, as before it was built, that the zoom keys refuse.
void leave_level_out(AppState& app, std::uint8_t zoom) {
  // A zoom index beyond any of the per-level vectors does nothing.
  if (zoom >= app.levels_left_out.size() || zoom >= app.battlefields.size() || zoom >= app.canvases.size()) return;
  app.battlefields[zoom] = Battlefield{};
  // A 1 x 1 canvas of one zero pixel keeps a valid, tiny texture for the level.
  app.canvases[zoom] = Canvas{{0}, 1, 1};
  app.rerender[zoom] = false;
  // flip_battlefield reads this flag to keep the level out after reloading.
  app.levels_left_out[zoom] = true;
}

}  // namespace

// One descriptor per battlefield in order, so the index matches the zoom level; a level without a
// background keeps the descriptor's default pixels and size.
std::vector<TileDescriptor> collect_tile_descriptors(std::span<const Battlefield> battlefields) {
  std::vector<TileDescriptor> tiles;
  for (const Battlefield& level : battlefields) {
    TileDescriptor tile;
    if (level.background) {
      tile.pixels = level.background->pixels;
      tile.width = static_cast<std::uint32_t>(level.background->width);
      tile.height = static_cast<std::uint32_t>(level.background->height);
    }
    tile.origin_x = static_cast<std::int32_t>(level.background_origin_x);
    tile.origin_y = level.background_origin_y;
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

void render_zoom_level(AppState& app) {
  if (!app.play) return;
  const std::uint8_t z = app.zoom_level;
  // Nothing happens while the current level's flag is clear or out of range.
  if (z >= app.rerender.size() || !app.rerender[z]) return;
  if (z < app.battlefields.size() && z < app.canvases.size()) {
    const PlayState& play = *app.play;
    const Battlefield& level = app.battlefields[z];
    const BattleFrame frame = battle_frame(app, level, app_now(app));
    std::vector<std::uint64_t> flagged;
    // The scenario indexes of the commanded units, which compose_scene_into gets as the flagged
    // units.
    for (UnitIndex i : game_commanded_units(play.game)) {
      if (const Unit* unit = unit_at(play.game.battle, i)) flagged.push_back(unit->scenario_index);
    }
    compose_scene_into(app.canvases[z], level, frame.units, flagged, frame.debris, frame.missiles, frame.mounts);
    battlefield_shade_hexes(app.canvases[z], level, play_highlight_hexes(play), app.palette);
  }
  if (app.presenter && z < app.canvases.size()) app.presenter->update_layer(z, app.canvases[z]);
  // The flag is cleared even when the level had no battlefield or canvas to draw.
  app.rerender[z] = false;
}

void show_new_levels(AppState& app) {
  app.rerender = {true, true, true};
  render_zoom_level(app);
  update_window_title(app);
  compose_screen(app);
  app_request_redraw(app);
}

void build_deferred_zoom_levels(AppState& app) {
  if (!app.deferred_levels) return;
  // Taken out and cleared before building, so a failed build is not attempted again on a later
  // call.
  const DeferredLevels deferred = std::move(*app.deferred_levels);
  app.deferred_levels.reset();
  // What the viewer has set on the empty levels meanwhile carries over.
  std::vector<std::pair<std::uint64_t, std::uint8_t>> set;
  // Read from the current battlefields by index, before the build replaces them.
  for (const Battlefield& level : app.battlefields) set.emplace_back(level.tick, level.show_grid);
  if (auto built = build_deferred_levels(deferred, app.battlefields, app.canvases); !built) {
    std::fputs(fmt::format("zoom levels: {}\n", built.error()).c_str(), stderr);
    // On failure every deferred level is left out; the levels already built are untouched.
    for (std::uint8_t zoom : deferred.zooms) leave_level_out(app, zoom);
    return;
  }
  for (std::uint8_t zoom : deferred.zooms) {
    Battlefield& level = app.battlefields[zoom];
    // Restored only for levels that existed before the build.
    if (zoom < set.size()) std::tie(level.tick, level.show_grid) = set[zoom];
    level.sparse_trees = app.preferences.sparse_trees;
    if (zoom < app.rerender.size()) app.rerender[zoom] = true;
    // A level the GPU cannot hold is left out; the battle goes on at the
    // others.
    if (!app.presenter) continue;
    if (auto error = texture_size_error(app.canvases[zoom], app.presenter->max_texture_size())) {
      std::fputs(fmt::format("zoom level {}: {}; the battle goes on without it\n", zoom + 1, *error).c_str(),
                 stderr);
      leave_level_out(app, zoom);
    }
  }
  // Collected after any levels are left out, so the descriptors match the final battlefields.
  app.level_tiles = collect_tile_descriptors(app.battlefields);
  if (auto layers = rebuild_gpu_layers(app); !layers) {
    // The layers stay as they were, empty for these levels: so do the levels.
    std::fputs(fmt::format("zoom levels: {}\n", layers.error()).c_str(), stderr);
    // Descriptors are collected again because leaving the levels out changed them.
    for (std::uint8_t zoom : deferred.zooms) leave_level_out(app, zoom);
    app.level_tiles = collect_tile_descriptors(app.battlefields);
  }
}

void flip_battlefield(AppState& app) {
  if (!app.play || app.zoom_level >= app.battlefields.size() || app.zoom_level >= app.canvases.size()) return;
  PlayState& play = *app.play;
  const Battlefield& current = app.battlefields[app.zoom_level];
  // The new orientation is the opposite of the current level's: turned 0 loads the turned
  // graphics.
  const bool turned = current.view.turned == 0;
  const std::uint8_t show_grid = current.show_grid;
  const bool all_types = play.game.battle.raw_game_kind == GameKind::Editor;
  auto levels = load_battle_graphics(app.data_dir, app.map_file, play.game.map, turned, all_types);
  if (!levels) {
    std::fputs(fmt::format("reverse view: {}\n", levels.error()).c_str(), stderr);
    return;
  }
  // The play state's displays and animations turn only when its own orientation differs, so a
  // repeated flip to the same side cannot turn them twice.
  if ((turned ? 1 : 0) != play.view.turned) {
    play.view.turned = turned ? 1 : 0;
    for (DebrisItem& item : play.displays) debris_item_flip(item);
    for (AnimationItem& item : play.animations) animation_item_flip(item);
  }
  // What the battle view shows turns with the view.
  for (AnimationItem& item : app.animation_queue) animation_item_flip(item);
  if (app.animation) animation_item_flip(app.animation->item);
  for (LaunchedMount& mount : app.launched_mounts) {
    // Turns each step to the opposite of eight directions: 1 gives 5, 5 gives 1, 8 gives 4.
    for (PathStep& step : mount.path) step.direction = ((step.direction + 3) & 7) + 1;
  }
  const Canvas& canvas = app.canvases[app.zoom_level];
  // Mirrors the centre through the current canvas: width 1000 and centre x 300 give 700.
  app.view_centre = {static_cast<float>(canvas.width) - app.view_centre.x,
                     static_cast<float>(canvas.height) - app.view_centre.y};
  app.battlefields = std::move(*levels);
  app.deferred_levels.reset();
  for (Battlefield& level : app.battlefields) {
    level.show_grid = show_grid;
    level.sparse_trees = app.preferences.sparse_trees;
  }
  // A level left out stays out: turned, it is no smaller.
  for (std::uint8_t zoom = 0; zoom < app.levels_left_out.size(); ++zoom) {
    // The reloaded levels are full size, so each level left out before is emptied again.
    if (app.levels_left_out[zoom]) leave_level_out(app, zoom);
  }
  app.level_tiles = collect_tile_descriptors(app.battlefields);
  if (auto layers = rebuild_gpu_layers(app); !layers) {
    // A failed rebuild is only reported; the reloaded levels stay.
    std::fputs(fmt::format("reverse view: {}\n", layers.error()).c_str(), stderr);
  }
  app.rerender = {true, true, true};
  render_zoom_level(app);
}

std::vector<OverviewMarker> overview_unit_markers(std::span<const Unit> units, const Battlefield& level,
                                                  std::uint8_t own_nation) {
  std::vector<OverviewMarker> markers;
  const float width = static_cast<float>(level.terrain.width);
  const float height = static_cast<float>(level.terrain.height);
  // A zero-sized terrain would divide by zero, so it gives no markers.
  if (width <= 0 || height <= 0) return markers;
  for (const Unit& unit : units) {
    // Units off the map or with negative coordinates get no marker.
    if (!status_on_map(unit.status) || unit.col < 0 || unit.row < 0) continue;
    const auto point = hex_to_screen(level.map, level.view, static_cast<std::uint64_t>(unit.col),
                                     static_cast<std::uint64_t>(unit.row), 0, 0);
    if (!point) continue;
    // Positions are fractions of the terrain's size; the colour index differs for the own nation's
    // units and all others.
    markers.push_back(OverviewMarker{static_cast<float>(point->x) / width, static_cast<float>(point->y) / height,
                                     static_cast<std::uint8_t>(unit.nation == own_nation ? 249 : 252)});
  }
  return markers;
}

std::optional<OverviewModel> overview_model(const AppState& app) {
  // No overview without a battle in play and the overview switch on.
  if (!app.play || !app.overview_switch) return std::nullopt;
  const Game& game = app.play->game;
  if (!game.first_game_battle || *game.first_game_battle >= kBattleNames.size()) return std::nullopt;
  if (app.zoom_level >= app.battlefields.size() || app.zoom_level >= app.canvases.size()) return std::nullopt;
  const Battlefield& level = app.battlefields[app.zoom_level];
  const Canvas& canvas = app.canvases[app.zoom_level];
  // An empty canvas, such as a level left out, gives no overview.
  if (canvas.width == 0 || canvas.height == 0) return std::nullopt;

  OverviewModel model;
  model.battle_name = kBattleNames[*game.first_game_battle];
  model.markers = overview_unit_markers(game.battle.units, level, game.sides[0].army_nation);
  // Without a presenter a 1 x 1 window is assumed.
  WindowSize window{1, 1};
  if (app.presenter) window = app.presenter->inner_size();
  const float s = app.display_scale;
  // The clamped centre, so that the rectangle matches what the view actually shows.
  const ViewCentre c = clamp_view_centre(app, app.view_centre);
  const float left = c.x - (static_cast<float>(window.width) / 2) / s;
  const float top = c.y - (static_cast<float>(window.height) / 2) / s;
  const float w = static_cast<float>(canvas.width);
  const float h = static_cast<float>(canvas.height);
  model.left = left / w;
  model.top = top / h;
  // The far edges use the window size in canvas pixels rounded up: width 801 at scale 2 spans 401
  // pixels.
  model.right = (left + std::ceil(static_cast<float>(window.width) / s)) / w;
  model.bottom = (top + std::ceil(static_cast<float>(window.height) / s)) / h;
  model.turned = level.view.turned;
  return model;
}

}  // namespace tolvaran
