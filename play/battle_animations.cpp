/*
 * Turns the game's queued animation items into what is drawn each frame and what remains
 * afterwards. next_game_event pops the front item and gives it a step length and total time, both
 * shorter when more items wait; elapsed time divided by the step drives the frame functions, which
 * patch a list of unit draw records, matched by scenario index, for that step.
 * play_apply_animation writes an item's lasting debris, figure masks and eliminations into
 * PlayState, and a figure fall is applied at once when it is popped. The flip functions turn an
 * item's debris and mount paths half way round.
 */
#include "play/battle_animations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "game/command_range.h"
#include "game/deployment.h"
#include "game/group_orders.h"
#include "game/hex_grid.h"
#include "game/movement.h"
#include "game/unit_moves.h"
#include "render/geometry.h"
#include "render/unit_art.h"
#include "render/unit_figures.h"
#include "play/play_state.h"

namespace tolvaran {

namespace {

// Linear search for the first record with this scenario index; the pointer is good only until the
// list grows.
UnitSpriteState* record_of(std::vector<UnitSpriteState>& list, std::uint64_t scenario_index) {
  for (UnitSpriteState& s : list) {
    if (s.unit_index == scenario_index) return &s;
  }
  return nullptr;
}

// One fifth of the zoom level's hex width (130, 66 or 34 pixels), a whole
// number: the unit both a volley's length and a missile's flight are counted in.
std::int32_t hex_width_fifth(std::uint8_t zoom) {
  // Zoom levels above 2 use the smallest width, and division truncates: 26, 13 and 6 pixels, since
  // 34 / 5 is 6.8.
  static constexpr std::int32_t kHexWidth[3] = {130, 66, 34};
  return kHexWidth[std::min<std::uint8_t>(zoom, 2)] / 5;
}

const Unit* unit_of(const PlayState& play, UnitIndex index) { return unit_at(play.game.battle, index); }

// The unit's resting look: its shown-figure mask when play holds one, cohesion hits clamped into
// 16 bits, troop quality as the hit limit, and the alternate art only while routed.
UnitSpriteState record_for(const PlayState& play, UnitIndex index, const Unit& unit) {
  UnitSpriteState s;
  if (const auto mask = play_shown_hidden_mask(play, index)) {
    s.has_mask = 1;
    s.figure_mask = *mask;
  }
  s.col = static_cast<std::uint64_t>(unit.col);
  s.row = static_cast<std::uint64_t>(unit.row);
  s.unit_type = unit.unit_type;
  s.unit_index = unit.scenario_index;
  s.hits = static_cast<std::uint16_t>(std::clamp<std::int32_t>(unit.cohesion_hits, 0, 0xFFFF));
  s.hit_limit = unit.troop_quality;
  s.alternate_art = unit.status == UnitStatus::Routed ? 1 : 0;
  s.facing = unit.facing;
  s.flag_kind = unit.nation;
  return s;
}

std::uint8_t sprite_direction_of(const Battlefield& battlefield, std::uint8_t facing) {
  return sprite_direction(facing, battlefield.view.turned != 0);
}

// Marks the first count figures of the fall, capped at those listed; figure numbers wrap at 32, so
// figure 33 sets bit 1.
void append_fall_mask(const FigureFall& fall, std::uint64_t count, std::uint32_t& mask) {
  for (std::uint64_t j = 0; j < count && j < fall.figures.size(); ++j) {
    mask |= std::uint32_t{1} << (fall.figures[j] % 32);
  }
}

}  // namespace

std::uint64_t animation_elapsed_steps(double elapsed, float step) {
  // A zero, negative or NaN step counts no steps; the negated comparison is what sends NaN to this
  // return.
  if (!(step > 0)) return 0;
  return saturating_u64(elapsed / static_cast<double>(step));
}

std::uint64_t shock_fall_step(std::uint64_t j, std::uint64_t n) {
  // Figure j of n falls at 7200 (j + 1/2) / n: n equal slots of 7200 steps each drop one figure at
  // their middle. For n = 4 that is steps 900, 2700, 4500 and 6300, all before a shock's 7600
  // steps end; n = 0 is taken as 1.
  return (14400 * j + 7200) / (2 * std::max<std::uint64_t>(n, 1));
}

std::optional<MoveState> move_state_at(const animation::Move& move, double steps, double seconds) {
  const std::size_t l = move.path.size();
  if (l < 2) return std::nullopt;
  const double t = std::isnan(steps) || steps < 0 ? 0.0 : steps;
  // The segment is the whole step count capped at the last one, so past the end the unit holds at
  // the final hex: with four hexes, 2.4 steps give hexes 2 to 3 at progress 0.4, and 5 steps give
  // hexes 2 to 3 at progress 1.
  const std::size_t s = static_cast<std::size_t>(std::min<std::uint64_t>(saturating_u64(t), l - 2));
  MoveState state;
  state.unit = move.unit;
  state.from = move.path[s];
  state.to = move.path[s + 1];
  state.progress = static_cast<float>(std::clamp(t - static_cast<double>(s), 0.0, 1.0));
  state.walk_counter = saturating_u64(seconds / 0.1);
  state.rout = move.rout;
  return state;
}

std::vector<UnitSpriteState> unit_draw_records(const PlayState& play) {
  std::vector<UnitSpriteState> out;
  const std::vector<Unit>& units = play.game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    const Unit& unit = units[i];
    // A unit off the map stays drawn while in still_drawn, which play_apply_animation empties of
    // eliminated units once their fall is applied; negative coordinates are never drawn.
    if (!status_on_map(unit.status) && !play.still_drawn.contains(i)) continue;
    if (unit.col < 0 || unit.row < 0) continue;
    out.push_back(record_for(play, i, unit));
  }
  return out;
}

std::vector<UnitSpriteState> play_unit_draw_list(const PlayState& play, const Battlefield& battlefield) {
  return play_unit_draw_list(play, battlefield, std::nullopt, {});
}

std::vector<UnitSpriteState> play_unit_draw_list(const PlayState& play, const Battlefield& battlefield,
                                                 const std::optional<MoveState>& current,
                                                 const std::deque<AnimationItem>& queued) {
  std::vector<UnitSpriteState> list = unit_draw_records(play);
  std::vector<const animation::Move*> moves;
  for (const AnimationItem& item : queued) {
    if (const auto* move = std::get_if<animation::Move>(&item)) moves.push_back(move);
  }
  // Adds a record, with the alternate art, for a moving unit that has none yet.
  auto add_mover = [&](UnitIndex index) {
    const Unit* unit = unit_of(play, index);
    if (!unit || record_of(list, unit->scenario_index)) return;
    UnitSpriteState s = record_for(play, index, *unit);
    s.alternate_art = 1;
    list.push_back(s);
  };
  if (current) add_mover(current->unit);
  for (const animation::Move* move : moves) add_mover(move->unit);
  // Walking the queued moves backwards leaves a unit with several pending moves at the start of
  // its earliest one.
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    const Unit* unit = unit_of(play, (*it)->unit);
    if (!unit || (*it)->path.empty()) continue;
    if (UnitSpriteState* s = record_of(list, unit->scenario_index)) {
      s->col = static_cast<std::uint64_t>((*it)->path.front().col);
      s->row = static_cast<std::uint64_t>((*it)->path.front().row);
    }
  }
  // The current move overrides the queued positions: the unit sits at its from hex, shifted by
  // progress times the screen vector to the next hex, so progress 0.5 between anchors 66 pixels
  // apart draws it 33 pixels along.
  if (current) {
    const Unit* unit = unit_of(play, current->unit);
    UnitSpriteState* s = unit ? record_of(list, unit->scenario_index) : nullptr;
    if (s) {
      s->moving = 1;
      s->move_frame = current->walk_counter;
      s->col = static_cast<std::uint64_t>(current->from.col);
      s->row = static_cast<std::uint64_t>(current->from.row);
      // Negative coordinates are clamped to 0 before conversion; if either hex has no screen point
      // the offset is left unset.
      auto anchor = [&](Hex h) {
        return hex_to_screen(battlefield.map, battlefield.view, static_cast<std::uint64_t>(std::max(h.col, 0)),
                             static_cast<std::uint64_t>(std::max(h.row, 0)), 0, 0);
      };
      const auto a = anchor(current->from), b = anchor(current->to);
      if (a && b) {
        s->move_dx = saturating_i32(static_cast<double>(b->x - a->x) * current->progress);
        s->move_dy = saturating_i32(static_cast<double>(b->y - a->y) * current->progress);
      }
      const int direction = hex_direction(current->from.col, current->from.row, current->to.col, current->to.row);
      // Bit 0 of rout marks a routing move: the alternate art is shown and the unit turns to the
      // step when hex_direction gives a value above 0.
      if (current->rout & 1) {
        s->alternate_art = 1;
        if (direction > 0) s->facing = static_cast<std::uint8_t>(direction);
      }
      const std::uint8_t walk_direction =
          sprite_direction_of(battlefield, static_cast<std::uint8_t>(std::max(direction, 0)));
      const auto length =
          walk_step_length(battlefield, s->unit_type, sprite_direction_of(battlefield, s->facing), walk_direction,
                           static_cast<std::uint64_t>(std::max(current->from.col, 0)),
                           static_cast<std::uint64_t>(std::max(current->from.row, 0)),
                           static_cast<std::uint64_t>(std::max(current->to.col, 0)),
                           static_cast<std::uint64_t>(std::max(current->to.row, 0)));
      // The walk's action time is progress times the step's length, so the walk cycle keeps pace
      // with the slide; with no known length no walk action is set.
      if (length) {
        s->action = kUnitActionWalkStep;
        s->action_time = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(saturating_u64(static_cast<double>(current->progress) * *length), 0xFFFFFFFFu));
        s->action_step = walk_direction;
      }
    }
  }
  return list;
}

std::vector<DebrisItem> play_animation_frame(std::vector<UnitSpriteState>& draw_list, const PlayState& play,
                                             const AnimationItem& item, std::uint64_t steps) {
  std::vector<DebrisItem> out;
  const auto* shock = std::get_if<animation::Shock>(&item);
  // Only shock items change the frame; any other item gives no debris and leaves the list as it
  // is.
  if (!shock) return out;
  for (const ShockParticipant& p : shock->participants) {
    const Unit* unit = unit_of(play, p.unit);
    UnitSpriteState* s = unit ? record_of(draw_list, unit->scenario_index) : nullptr;
    if (!s) continue;
    s->action = kUnitActionMelee;
    s->melee_facing = p.facing;
    s->melee_directions = p.exposure;
    s->action_time = static_cast<std::uint32_t>(std::min<std::uint64_t>(steps, 0xFFFFFFFFu));
  }
  for (const FigureFall& fall : shock->falls) {
    // Counts the figures whose fall step has come: with 4 figures at 3000 steps, 900 and 2700 have
    // passed but 4500 has not, so 2 are down and the same number of debris items, capped at those
    // listed, is shown.
    const std::uint64_t n = fall.figures.size();
    std::uint64_t fallen = 0;
    while (fallen < n && steps >= shock_fall_step(fallen, n)) ++fallen;
    const Unit* unit = unit_of(play, fall.unit);
    if (UnitSpriteState* s = unit ? record_of(draw_list, unit->scenario_index) : nullptr) {
      s->has_mask = 1;
      // The mask is rebuilt from mask_before each frame, so it does not depend on earlier frames.
      s->figure_mask = fall.mask_before;
      append_fall_mask(fall, fallen, s->figure_mask);
    }
    const std::size_t shown = static_cast<std::size_t>(std::min<std::uint64_t>(fallen, fall.debris.size()));
    out.insert(out.end(), fall.debris.begin(), fall.debris.begin() + static_cast<std::ptrdiff_t>(shown));
  }
  return out;
}

std::vector<MissileFlight> play_volley_missiles(const PlayState& play, const Battlefield& battlefield,
                                                std::vector<UnitSpriteState>& draw_list, UnitIndex shooter,
                                                UnitIndex target, std::uint8_t art_kind, std::uint64_t steps) {
  std::vector<MissileFlight> out;
  const Unit* s_unit = unit_of(play, shooter);
  const Unit* t_unit = unit_of(play, target);
  if (!s_unit || !t_unit) return out;
  UnitSpriteState* s = record_of(draw_list, s_unit->scenario_index);
  UnitSpriteState* t = record_of(draw_list, t_unit->scenario_index);
  if (!s || !t) return out;
  s->action = kUnitActionMissile;
  // The shooter's missile action runs to step 12, and missiles exist only from step 6; this return
  // also keeps steps - 6 in play_volley_scatter from going below zero.
  s->action_step = std::min<std::uint64_t>(steps, 12);
  if (steps < 6) return out;
  const std::vector<FigurePosition> targets = unit_figure_positions(battlefield.map, battlefield.view, *t);
  if (targets.empty()) return out;
  const std::vector<FigurePosition> shooters = unit_figure_positions(battlefield.map, battlefield.view, *s);
  // The seed mixes both units' scenario indices, so every frame of one volley scatters alike, and
  // it is passed by reference so each shooter figure draws its own numbers.
  std::uint32_t seed = static_cast<std::uint32_t>(s_unit->scenario_index) * 0x9E3779B1u ^
                       static_cast<std::uint32_t>(t_unit->scenario_index) * 0x9E37u;
  const std::uint64_t direction = sprite_direction_of(battlefield, s->facing);
  for (const FigurePosition& from : shooters) {
    MissileFlight flight =
        play_volley_scatter(battlefield.view.zoom, from.x, from.y, targets, seed, direction, art_kind, steps);
    // A key still 255 marks a missile that has already landed.
    if (flight.key != 255) out.push_back(flight);
  }
  return out;
}

MissileFlight play_volley_scatter(std::uint8_t zoom, std::int32_t x1, std::int32_t y1,
                                  const std::vector<FigurePosition>& targets, std::uint32_t& seed,
                                  std::uint64_t direction, std::uint8_t art_kind, std::uint64_t steps) {
  // At zoom 0, e = 130 and c = 76 give t = 18: the end moves -18..18 sideways and -28..-10
  // vertically (0..18 less 9 less 19), and the start rises 45 pixels.
  static constexpr std::int32_t kE[3] = {130, 66, 34};
  static constexpr std::int32_t kC[3] = {76, 38, 19};
  const std::size_t z = std::min<std::size_t>(zoom, 2);
  const std::int64_t e = kE[z], c = kC[z];
  MissileFlight flight;
  flight.key = 255;
  if (targets.empty()) return flight;
  auto draw = [&]() {
    seed = seed * 22695477u + 1u;
    return (seed >> 16) & 0x7fffu;
  };
  const FigurePosition& aim = targets[draw() % targets.size()];
  const std::int64_t r2 = draw();
  const std::int64_t r3 = draw();
  const std::int64_t t = e / 7;
  std::int64_t x2 = aim.x, y2 = aim.y;
  std::int64_t ys = y1;
  x2 += r2 % (2 * t + 1) - t;
  ys -= (3 * c) / 5;
  y2 += r3 % (t + 1) - e / 14 - c / 4;
  const double dx = static_cast<double>(x2 - x1), dy = static_cast<double>(y2 - ys);
  const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  // The flight takes max(d in fifths + 8, 13) - 7 steps, at least 6: 260 pixels at zoom 0 are 10
  // fifths of 26, so 11 steps, progress running from 0 at step 6 to 1 at step 17.
  const std::int64_t k =
      std::max<std::int64_t>(saturating_i32(d / static_cast<float>(hex_width_fifth(zoom))) + 8, 13) - 7;
  const float progress = static_cast<float>(static_cast<double>(steps - 6) / static_cast<double>(k));
  flight.direction = direction;
  flight.start_x = x1;
  flight.start_y = saturating_i32(static_cast<double>(ys));
  flight.end_x = saturating_i32(static_cast<double>(x2));
  flight.end_y = saturating_i32(static_cast<double>(y2));
  flight.arc = saturating_i32(static_cast<double>(c / 4) + std::trunc(static_cast<double>(d) * 0.25));
  flight.progress = progress;
  // Only a missile still in the air gets the art kind; past progress 1 the key stays 255.
  if (progress <= 1.0f) flight.key = art_kind;
  return flight;
}

void play_rout_frame(std::vector<UnitSpriteState>& draw_list, const PlayState& play, const animation::Rout& rout,
                     std::uint64_t steps) {
  const Unit* unit = unit_of(play, rout.unit);
  if (!unit) return;
  if (UnitSpriteState* s = record_of(draw_list, unit->scenario_index)) {
    s->action = kUnitActionDrop;
    s->action_step = steps;
  }
}

std::vector<RunawayMount> animation_frame_indices(const std::vector<LaunchedMount>& mounts,
                                                  AnimationClock::time_point now) {
  std::vector<RunawayMount> out;
  out.reserve(mounts.size());
  // Progress counts path steps of 0.12 seconds and the frame tenths of a second since launch;
  // neither is capped at the path's end.
  for (const LaunchedMount& m : mounts) {
    const double seconds = std::chrono::duration<double>(now - m.launched).count();
    RunawayMount r;
    for (const PathStep& step : m.path) r.path.push_back(MountStep{step.col, step.row, step.direction});
    r.progress = static_cast<float>(seconds / 0.12);
    r.key = m.kind;
    r.frame = saturating_u64(seconds / 0.1);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Hex> play_highlight_hexes(const PlayState& play) {
  std::vector<Hex> out;
  if (!play.selection) return out;
  const UnitIndex selected = *play.selection;
  const Unit* unit = unit_of(play, selected);
  if (!unit) return out;
  const Game& game = play.game;
  if (play.deploying) {
    for (std::uint64_t col = 0; col < game.map.width; ++col) {
      for (std::uint64_t row = 0; row < game.map.height; ++row) {
        const auto c = static_cast<std::int32_t>(col), r = static_cast<std::int32_t>(row);
        if (game_deploy_allowed(game, selected, c, r)) out.push_back(Hex{c, r});
      }
    }
    return out;
  }
  // The active leader shows group move destinations once a group move roll exists, otherwise the
  // leader's reach; a routed unit shows nothing, and backward mode lists only backward hexes.
  if (play.active_leader == selected) {
    return game.group_move_roll ? game_group_move_destinations(game) : game_leader_reach(game);
  }
  if (unit->status == UnitStatus::Routed) return out;
  if (play.backward_mode) return game_backward_hexes(game, selected);
  return unit_legal_destinations(game.battle, game.map, selected, unit->movement_left);
}

void battlefield_shade_hexes(Canvas& canvas, const Battlefield& battlefield, const std::vector<Hex>& hexes,
                             const Palette& palette) {
  // Every pixel in a hex-shaped patch passes through remap table 3; with fewer than four remaps
  // nothing is drawn, and a hex listed twice is remapped twice.
  if (palette.remaps.size() < 4) return;
  const auto& table = palette.remaps[3];
  static constexpr std::int64_t kA[3] = {32, 16, 8};
  static constexpr std::int64_t kW[3] = {65, 33, 17};
  const std::size_t z = std::min<std::size_t>(battlefield.view.zoom, 2);
  const std::int64_t a = kA[z], w = kW[z];
  for (const Hex& hex : hexes) {
    if (hex.col < 0 || hex.row < 0) continue;
    const auto centre = hex_to_pixel(battlefield.map, battlefield.view, static_cast<std::uint64_t>(hex.col),
                                     static_cast<std::uint64_t>(hex.row));
    if (!centre) continue;
    for (std::int64_t dy = -a; dy <= a; ++dy) {
      const std::int64_t y = centre->y + dy;
      if (y < 0 || static_cast<std::uint64_t>(y) >= canvas.height) continue;
      // The row's pixels are those with (|dx| a) >> 1 <= r, that is
      // |dx| a <= 2 r + 1: one span about the centre, cut to the canvas.
      const std::int64_t r = a * w - std::abs(dy) * w;
      if (r < 0) continue;
      // At zoom 0 (a = 32, w = 65): dy 0 gives r 2080 and reach 65, 131 pixels wide; dy 16 still
      // 65; dy 24 gives r 520 and reach 32; dy 32 gives r 0 and one pixel, so the patch tapers to
      // points above and below.
      const std::int64_t reach = std::min(w, (2 * r + 1) / a);
      const std::int64_t x0 = std::max<std::int64_t>(centre->x - reach, 0);
      const std::int64_t x1 = std::min<std::int64_t>(centre->x + reach, static_cast<std::int64_t>(canvas.width) - 1);
      std::uint8_t* row = canvas.pixels.data() + static_cast<std::size_t>(y) * canvas.width;
      for (std::int64_t x = x0; x <= x1; ++x) row[x] = table[row[x]];
    }
  }
}

void debris_item_flip(DebrisItem& d) {
  d.dx = -d.dx;
  d.dy = -d.dy;
  // Offsets are negated, and the eight kinds 11 to 18 move four places round: 11 becomes 15, 15
  // becomes 11, 18 becomes 14.
  if (d.kind >= 11 && d.kind <= 18) d.kind = ((d.kind + 1) & 7) + 11;
}

void animation_item_flip(AnimationItem& item) {
  const auto flip_debris = debris_item_flip;
  auto flip_fall = [&](FigureFall& fall) {
    for (DebrisItem& d : fall.debris) flip_debris(d);
    for (MountRun& m : fall.mounts) {
      // Mount path directions 1 to 8 move four places the same way: 1 becomes 5, 5 becomes 1, 8
      // becomes 4. Move items are left as they are.
      for (PathStep& s : m.path) s.direction = ((s.direction + 3) & 7) + 1;
    }
  };
  if (auto* v = std::get_if<animation::Volley>(&item)) {
    if (v->debris) flip_debris(*v->debris);
  } else if (auto* r = std::get_if<animation::Rout>(&item)) {
    for (DebrisItem& d : r->debris) flip_debris(d);
  } else if (auto* f = std::get_if<FigureFall>(&item)) {
    flip_fall(*f);
  } else if (auto* s = std::get_if<animation::Shock>(&item)) {
    for (FigureFall& fall : s->falls) flip_fall(fall);
  }
}

// Commits an item's lasting effects: its debris joins play.displays, a fall's mask with all its
// figures down goes into shown_masks, and an eliminated unit leaves still_drawn; moves change
// nothing here.
void play_apply_animation(PlayState& play, const AnimationItem& item) {
  auto apply_fall = [&](const FigureFall& fall) {
    play.displays.insert(play.displays.end(), fall.debris.begin(), fall.debris.end());
    std::uint32_t mask = fall.mask_before;
    append_fall_mask(fall, fall.figures.size(), mask);
    play.shown_masks[fall.unit] = mask;
    if (fall.eliminated) play.still_drawn.erase(fall.unit);
  };
  if (const auto* v = std::get_if<animation::Volley>(&item)) {
    if (v->debris) play.displays.push_back(*v->debris);
  } else if (const auto* r = std::get_if<animation::Rout>(&item)) {
    play.displays.insert(play.displays.end(), r->debris.begin(), r->debris.end());
  } else if (const auto* f = std::get_if<FigureFall>(&item)) {
    apply_fall(*f);
  } else if (const auto* s = std::get_if<animation::Shock>(&item)) {
    for (const FigureFall& fall : s->falls) apply_fall(fall);
  }
}

namespace {

// Multiplies a routing move's step time, so a factor below 1 shortens each step: foot and phalanx
// 0.67, mounted 0.9, elephants 0.5.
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
  // If either hex has no screen point the distance is 0, which next_game_event raises to its
  // shortest volley.
  const auto a = hex_to_screen(battlefield.map, battlefield.view, non_negative(shooter.col),
                               non_negative(shooter.row), 0, 0);
  const auto b =
      hex_to_screen(battlefield.map, battlefield.view, non_negative(target.col), non_negative(target.row), 0, 0);
  if (!a || !b) return 0;
  const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y;
  return std::sqrt(dx * dx + dy * dy) / static_cast<double>(hex_width_fifth(battlefield.view.zoom));
}

}  // namespace

std::vector<std::int32_t> walk_step_lengths(const Battlefield& battlefield, std::size_t unit_type,
                                            const std::vector<Hex>& path, bool own_direction,
                                            std::uint8_t direction) {
  std::vector<std::int32_t> lengths;
  // One length per path step, skipping steps whose length is unknown, so the result can be shorter
  // than the path; with own_direction each step faces its own direction, otherwise the given one.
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
  // g counts the item being taken, 1 + 0.25 per queued item, so 4 items halve a move's time and 8
  // cut it to a third, while h caps the speed-up of the other kinds at twice.
  const float g = 1.0f + 0.25f * static_cast<float>(queue.size());
  const float h = std::min(g, 2.0f);
  // The item leaves the queue first, so it is gone even when nothing is returned.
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
        // A move step lasts the mean walk length divided by 1000, then by g; without a unit,
        // battlefield or known lengths it stays 0.2 / g.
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
    // A shock lasts 7600 steps of 0.001 / h, which covers the 7200 steps that shock_fall_step
    // spreads falls over.
    active.step = 0.001f / h;
    active.total = 7600.0f * active.step;
    return active;
  }
  if (const auto* volley = std::get_if<animation::Volley>(&active.item)) {
    // The sound plays even when no play state is given and nothing is returned.
    play_sound(volley->sound);
    if (!play) return std::nullopt;
    double d = 0;
    const Unit* shooter = unit_at(play->game.battle, volley->shooter);
    const Unit* target = unit_at(play->game.battle, volley->target);
    if (battlefield && shooter && target) d = volley_distance(*battlefield, *shooter, *target);
    // Whole fifths of the distance plus 8, at least 13, plus 4: 10 fifths give 22 steps. At that
    // distance play_volley_scatter lands at step 17, leaving 5 steps after.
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
        // A rout lasts one cycle of the unit's art in its sprite direction; without art it takes
        // no time.
        cycle = unit_art_cycle_length(*art, sprite_direction(unit->facing, turned(battlefield)));
      }
    }
    active.total = static_cast<float>(cycle) * active.step;
    return active;
  }
  // The remaining case is taken as a figure fall: it is applied to play at once and holds the
  // queue only 0.15 / g, with no steps.
  const auto& fall = std::get<FigureFall>(active.item);
  play_apply_animation(*play, fall);
  active.step = 0;
  active.total = 0.15f / g;
  return active;
}

}  // namespace tolvaran
