#include "viewer/after_command.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "formats/text.h"
#include "game/hex_grid.h"
#include "render/unit_art.h"
#include "render/unit_figures.h"
#include "viewer/screen.h"
#include "viewer/zoom_levels.h"

namespace tolvaran {

namespace {

float class_factor(std::size_t unit_type) {
  switch (unit_art_class(unit_type)) {
    case kFigurePhalanx:
    case kFigureFoot: return 0.67f;
    case kFigureMounted: return 0.9f;
    case kFigureElephant: return 0.5f;
    default: return 1.0f;
  }
}

std::uint64_t non_negative(std::int32_t v) { return v < 0 ? 0 : static_cast<std::uint64_t>(v); }

bool turned(const Battlefield* battlefield) { return battlefield && battlefield->view.turned != 0; }

// The distance of a volley in fifths of a hex width at the level's zoom.
double volley_distance(const Battlefield& battlefield, const Unit& shooter, const Unit& target) {
  static constexpr double kHexWidth[3] = {130, 66, 34};
  const auto a = hex_to_screen(battlefield.map, battlefield.view, non_negative(shooter.col),
                               non_negative(shooter.row), 0, 0);
  const auto b =
      hex_to_screen(battlefield.map, battlefield.view, non_negative(target.col), non_negative(target.row), 0, 0);
  if (!a || !b) return 0;
  const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y;
  return std::sqrt(dx * dx + dy * dy) / (kHexWidth[std::min<std::uint8_t>(battlefield.view.zoom, 2)] / 5.0);
}

bool ends_with_scn(std::string_view path) {
  return path.size() >= 4 && equal_ignoring_ascii_case(path.substr(path.size() - 4), ".scn");
}

}  // namespace

std::vector<std::int32_t> walk_step_lengths(const Battlefield& battlefield, std::size_t unit_type,
                                            const std::vector<Hex>& path, bool own_direction,
                                            std::uint8_t direction) {
  std::vector<std::int32_t> lengths;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Hex a = path[i - 1], b = path[i];
    const int d = hex_direction(a.col, a.row, b.col, b.row);
    const std::uint8_t f = sprite_direction(static_cast<std::uint8_t>(std::max(d, 0)), battlefield.view.turned != 0);
    const auto length = walk_step_length(battlefield, unit_type, own_direction ? f : direction, f,
                                         non_negative(a.col), non_negative(a.row), non_negative(b.col),
                                         non_negative(b.row));
    if (length) lengths.push_back(*length);
  }
  return lengths;
}

std::optional<ActiveAnimation> next_game_event(std::deque<AnimationItem>& queue, PlayState* play,
                                               const Battlefield* battlefield, AnimationClock::time_point now,
                                               const std::function<void(const SoundEvent&)>& play_sound) {
  if (queue.empty()) return std::nullopt;
  const float g = 1.0f + 0.25f * static_cast<float>(queue.size());
  const float h = std::min(g, 2.0f);
  ActiveAnimation active{std::move(queue.front()), now, 0, 0};
  queue.pop_front();

  if (const auto* move = std::get_if<animation::Move>(&active.item)) {
    active.step = 0.2f / g;
    const Unit* unit = play ? unit_at(play->game.battle, move->unit) : nullptr;
    if (unit && battlefield) {
      const bool rout = (move->rout & 1) != 0;
      const std::vector<std::int32_t> lengths = walk_step_lengths(
          *battlefield, unit->unit_type, move->path, rout, sprite_direction(unit->facing, turned(battlefield)));
      if (!lengths.empty()) {
        const double sum = std::accumulate(lengths.begin(), lengths.end(), 0.0);
        float w = static_cast<float>(sum / static_cast<double>(lengths.size()) / 1000.0);
        if (rout) w *= class_factor(unit->unit_type);
        active.step = w / g;
      }
    }
    // A path of fewer than two hexes takes no time at all.
    const std::size_t steps = move->path.size() < 2 ? 0 : move->path.size() - 1;
    active.total = static_cast<float>(steps) * active.step;
    return active;
  }
  if (const auto* shock = std::get_if<animation::Shock>(&active.item)) {
    play_sound(shock->sound);
    active.step = 0.001f / h;
    active.total = 7600.0f * active.step;
    return active;
  }
  if (const auto* volley = std::get_if<animation::Volley>(&active.item)) {
    play_sound(volley->sound);
    if (!play) return std::nullopt;
    double d = 0;
    const Unit* shooter = unit_at(play->game.battle, volley->shooter);
    const Unit* target = unit_at(play->game.battle, volley->target);
    if (battlefield && shooter && target) d = volley_distance(*battlefield, *shooter, *target);
    const double s = std::max(std::floor(d) + 8.0, 13.0) + 4.0;
    active.step = 0.1f / h;
    active.total = static_cast<float>(s) * active.step;
    return active;
  }
  if (!play) return std::nullopt;
  if (const auto* rout = std::get_if<animation::Rout>(&active.item)) {
    active.step = 0.1f / h;
    std::uint64_t cycle = 0;
    const Unit* unit = unit_at(play->game.battle, rout->unit);
    if (unit && battlefield) {
      if (const UnitArt* art = battlefield_unit_art(*battlefield, unit->unit_type)) {
        cycle = unit_art_cycle_length(*art, sprite_direction(unit->facing, turned(battlefield)));
      }
    }
    active.total = static_cast<float>(cycle) * active.step;
    return active;
  }
  const auto& fall = std::get<FigureFall>(active.item);
  play_apply_animation(*play, fall);
  active.step = 0;
  active.total = 0.15f / g;
  return active;
}

BattleFrame battle_frame(const AppState& app, const Battlefield& level, AnimationClock::time_point now) {
  BattleFrame frame;
  if (!app.play) return frame;
  const PlayState& play = *app.play;
  frame.debris = play.displays;
  frame.mounts = animation_frame_indices(app.launched_mounts, now);
  const ActiveAnimation* running = app.animation ? &*app.animation : nullptr;
  double elapsed = 0;
  if (running) {
    elapsed = std::chrono::duration<double>(now - running->start).count();
    if (!(elapsed < static_cast<double>(running->total))) running = nullptr;  // over: no frame of it
  }
  std::optional<MoveState> move;
  if (running) {
    if (const auto* m = std::get_if<animation::Move>(&running->item)) {
      const double steps = running->step > 0 ? elapsed / static_cast<double>(running->step) : 0.0;
      move = move_state_at(*m, steps, elapsed);
    }
  }
  frame.units = play_unit_draw_list(play, level, move, app.animation_queue);
  if (!running) return frame;
  const std::uint64_t steps = animation_elapsed_steps(elapsed, running->step);
  if (const auto* volley = std::get_if<animation::Volley>(&running->item)) {
    frame.missiles = play_volley_missiles(play, level, frame.units, volley->shooter, volley->target,
                                          volley->art_kind, steps);
  } else if (const auto* rout = std::get_if<animation::Rout>(&running->item)) {
    play_rout_frame(frame.units, play, *rout, steps);
  } else {
    const std::vector<DebrisItem> falls = play_animation_frame(frame.units, play, running->item, steps);
    frame.debris.insert(frame.debris.end(), falls.begin(), falls.end());
  }
  return frame;
}

const Battlefield* current_battlefield(const AppState& app) {
  if (app.zoom_level < app.battlefields.size()) return &app.battlefields[app.zoom_level];
  return nullptr;
}

std::optional<ActiveAnimation> play_next_game_event(AppState& app, AnimationClock::time_point now) {
  return next_game_event(app.animation_queue, app.play ? &*app.play : nullptr, current_battlefield(app), now,
                         [&](const SoundEvent& e) { app.services->sound_play_event(e.value()); });
}

void after_game_change(AppState& app, AnimationClock::time_point now) {
  if (app.play) {
    PlayState& play = *app.play;
    play_narrate_events(play);
    for (const SoundEvent& e : std::exchange(play.sounds, {})) app.services->sound_play_event(e.value());
    for (AnimationItem& item : std::exchange(play.animations, {})) {
      const bool move = std::holds_alternative<animation::Move>(item);
      const bool shown = move ? app.preferences.movement_animation != 0 : app.preferences.combat_animation != 0;
      if (shown) {
        app.animation_queue.push_back(std::move(item));
      } else {
        play_apply_animation(play, item);
      }
    }
    if (!app.animation) app.animation = play_next_game_event(app, now);

    const std::uint16_t turn = play.game.activation.turn;
    if (turn > app.last_autosaved_turn && !play.battle_over && app.preferences.auto_save &&
        ends_with_scn(app.battle_source)) {
      app.last_autosaved_turn = turn;
      app.services->write_autosave(play, app.battle_source);
    }
  }
  // The games' result dialogs come with the game dialogs; their requests
  // wait in the battle until then.
  show_new_levels(app);
}

}  // namespace tolvaran
