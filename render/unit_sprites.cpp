/*
 * Turns a unit's sprite state into the sprites to draw: one per visible figure for standing,
 * walk-step and melee poses, plus helpers for a unit's activation flag and for fallen figures and
 * dropped weapons. unit_sprites picks the pose from state.action: melee first, then a walk step
 * when a walk group is given, and standing otherwise, including whenever a walk step cannot be
 * drawn. Every pose takes its figure places from unit_figure_offsets and projects each through
 * screen_at, doing pixel sums in 64 bits and rejecting points outside 32 bits. A figure whose
 * point fails is usually just dropped; only a walk step gives up on the whole unit.
 */
#include "render/unit_sprites.h"

#include <array>
#include <limits>
#include <span>

#include "render/unit_figures.h"

namespace tolvaran {
namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Offsets and sums are computed in 64 bits and narrowed only after this range check.
bool fits_32(std::int64_t v) { return v >= kMin32 && v <= kMax32; }

// The sprite anchor of a hex plus an offset at full-size scale; none off the
// map or beyond 32 bits.
std::optional<PixelPoint> screen_at(const Battlefield& bf, const BattlefieldView& view, std::uint64_t col,
                                    std::uint64_t row, std::int64_t dx, std::int64_t dy) {
  // Checking dx and dy first keeps the narrowing casts exact.
  if (!fits_32(dx) || !fits_32(dy)) return std::nullopt;
  return hex_to_screen(bf.map, view, col, row, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy));
}

// A point moved by image pixels; none beyond 32 bits.
std::optional<PixelPoint> shifted(PixelPoint p, std::int64_t ox, std::int64_t oy) {
  // p.x is widened to 64 bits before the addition, so the sum cannot wrap.
  const std::int64_t x = p.x + ox;
  const std::int64_t y = p.y + oy;
  if (!fits_32(x) || !fits_32(y)) return std::nullopt;
  return PixelPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

Sprite sprite_of(const SpriteFrame& frame, PixelPoint at, std::int32_t layer) {
  // The sprite keeps a pointer to the frame's image and takes the frame's anchor, so the art must
  // outlive the returned sprites.
  return Sprite{&frame.image, at.x, at.y, frame.anchor_x, frame.anchor_y, layer};
}

const FrameList* alternate_or(const UnitSpriteState& state, const FrameList& alternate, const FrameList& plain) {
  // Alternate art is used only when the state asks for it and the alternate list has frames;
  // otherwise the plain list is returned, which may itself be empty.
  return state.alternate_art && !alternate.empty() ? &alternate : &plain;
}

// --- Standing -------------------------------------------------------------

constexpr std::array<std::uint64_t, 13> kMissileSequence = {0, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3};

// Frames are tried by priority: a walk frame while moving, then a drop frame, then a missile frame
// (plain art only), then the standing frame; each is tried only when the earlier ones gave none,
// so an empty list falls through. Every figure shares the one frame chosen.
std::vector<Sprite> standing_sprites(const Battlefield& bf, const BattlefieldView& view,
                                     const UnitSpriteState& state, const UnitArt& art) {
  // h is the 0-based drawing direction, the index into the per-direction lists.
  const std::size_t h = sprite_direction(state.facing, view.turned != 0) - 1u;
  const SpriteFrame* frame = nullptr;
  if (state.moving) {
    const FrameList& list = *alternate_or(state, art.walk_alt[h], art.walk[h]);
    if (!list.empty()) frame = &list[state.move_frame % list.size()];
  }
  if (!frame && state.action == kUnitActionDrop && !art.drop[h].empty()) {
    const FrameList& list = art.drop[h];
    // The drop animation moves one frame per two action steps and holds its last frame: step 7
    // gives frame 3, or the last one if the list is shorter.
    frame = &list[std::min<std::uint64_t>(list.size() - 1, state.action_step / 2)];
  }
  if (!frame && state.action == kUnitActionMissile && !state.alternate_art && !art.missile[h].empty()) {
    const FrameList& list = art.missile[h];
    // Steps past 12 hold the sequence's last entry; e.g. step 6 gives frame 2, which is then
    // clamped to the list's last frame.
    const std::uint64_t step = kMissileSequence[std::min<std::uint64_t>(state.action_step, 12)];
    frame = &list[std::min<std::uint64_t>(list.size() - 1, step)];
  }
  if (!frame) {
    const FrameList& list = state.alternate_art ? art.standing_alt : art.standing;
    // A standing list shorter than eight directions leaves no frame, and the unit draws nothing.
    if (h < list.size()) frame = &list[h];
  }
  if (!frame) return {};
  // The movement offset is in image pixels, added after projection and only while moving.
  const std::int64_t ox = state.moving ? state.move_dx : 0;
  const std::int64_t oy = state.moving ? state.move_dy : 0;
  std::vector<Sprite> sprites;
  for (const FigurePlace& place : unit_figure_offsets(view, state)) {
    auto at = screen_at(bf, view, place.col, place.row, place.offset_x, place.offset_y);
    // A figure off the map or beyond 32 bits is skipped; the rest are still drawn.
    if (!at) continue;
    auto moved = shifted(*at, ox, oy);
    if (!moved) continue;
    sprites.push_back(sprite_of(*frame, *moved, place.layer));
  }
  return sprites;
}

// --- Walk step ------------------------------------------------------------

std::optional<std::uint8_t> terrain_height(const BattleMap& map, std::uint64_t col, std::uint64_t row) {
  // Off-map hexes, and terrain shorter than width × height, give no height.
  if (col >= map.width || row >= map.height) return std::nullopt;
  const std::uint64_t i = row * map.width + col;  // both below the map's size, which fits its terrain
  if (i >= map.terrain.size()) return std::nullopt;
  return map.terrain[i];
}

// A waypoint offset: x in the low 16 bits, y in the high 16, both signed.
std::pair<std::int64_t, std::int64_t> unpack(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  // Each half is reinterpreted as int16, so 0xffff in the low half is x = −1.
  return {static_cast<std::int16_t>(u & 0xffff), static_cast<std::int16_t>(u >> 16)};
}

// The sprites of a walk step, or none when the unit must be drawn standing.
std::optional<std::vector<Sprite>> walk_step_sprites(const Battlefield& bf, const BattlefieldView& view,
                                                     const UnitSpriteState& state, const UnitArt& art,
                                                     const WalkAnimGroup& group) {
  // action_step is the walk's screen direction code, also used below as the neighbour code.
  const std::uint64_t g = state.action_step;
  // Unsigned wrap turns step 0 into a huge value, so only steps 1..8 pass.
  if (g - 1 >= 8) return std::nullopt;
  const FrameList& list = *alternate_or(state, art.walk_alt[g - 1], art.walk[g - 1]);
  if (list.empty()) return std::nullopt;
  // A walk step while not moving shows frame 0.
  const SpriteFrame& frame = list[(state.moving ? state.move_frame : 0) % list.size()];
  if (!bf.walk_animation) return std::nullopt;
  const WalkAnimLibrary& library = *bf.walk_animation;
  const std::size_t h = sprite_direction(state.facing, view.turned != 0) - 1u;

  std::vector<Sprite> sprites;
  for (const FigurePlace& place : unit_figure_offsets(view, state)) {
    const WalkAnimBlock* block = walk_anim_block(library, group, place.figure);
    const auto next = hex_neighbour_on_screen(view, place.col, place.row, g);
    // A figure with no animation block or no neighbour hex (codes 1 and 5 never have one) abandons
    // the whole step, discarding sprites built so far, so unit_sprites draws the unit standing.
    if (!block || !next) return std::nullopt;
    const WalkAnimRecord& record = block->records[h];
    const auto here_height = terrain_height(bf.map, place.col, place.row);
    const auto next_height = terrain_height(bf.map, next->col, next->row);
    // Missing terrain at either end drops only this figure.
    if (!here_height || !next_height) continue;  // off the map: not drawn
    // Variant 0 for equal heights, 2 when the next hex's height is greater, 1 when it is lower.
    const std::size_t variant = *next_height == *here_height ? 0 : *next_height > *here_height ? 2 : 1;
    // A record holds 18 values per walk direction and 6 per variant: three packed offsets, then
    // three durations. Example: direction 3 climbing reads values 2 × 18 + 2 × 6 = 48 through 53.
    const std::size_t base = (g - 1) * 18 + variant * 6;
    std::array<std::pair<std::int64_t, std::int64_t>, 3> offsets;
    std::array<float, 3> durations;
    for (std::size_t k = 0; k < 3; ++k) {
      offsets[k] = unpack(record.values[base + k]);
      const std::int32_t v = record.values[base + 3 + k];
      // Durations below 2 become 1, so a leg is never divided by zero.
      durations[k] = static_cast<float>(v < 2 ? 1 : v);
    }
    auto at = [&](const MapHex& hex, std::pair<std::int64_t, std::int64_t> o) {
      return screen_at(bf, view, hex.col, hex.row, o.first, o.second);
    };
    const MapHex here{place.col, place.row};
    // The path starts at the record's tail point on the current hex, each tail value narrowed to
    // int16, then the first offset on that hex.
    std::vector<std::optional<PixelPoint>> points = {
        at(here, {static_cast<std::int16_t>(record.tail_1), static_cast<std::int16_t>(record.tail_2)}),
        at(here, offsets[0])};
    // Level ground adds one point on the next hex, giving two legs; climbing adds two points
    // there, and descending one more on this hex and then one on the next, giving three legs.
    if (variant == 0) {
      points.push_back(at(*next, offsets[1]));
    } else if (variant == 2) {
      points.push_back(at(*next, offsets[1]));
      points.push_back(at(*next, offsets[2]));
    } else {
      points.push_back(at(here, offsets[1]));
      points.push_back(at(*next, offsets[2]));
    }
    bool all = true;
    for (const auto& p : points) all = all && p.has_value();
    // A figure with any path point that fails to project is dropped.
    if (!all) continue;

    // Each leg's duration is subtracted from action_time until the rest falls inside a leg, which
    // is interpolated; past the last leg the figure rests at the final point. Example: durations 4
    // and 4 with time 6 put the figure halfway along the second leg.
    float t = static_cast<float>(state.action_time);
    PixelPoint position = *points.back();
    for (std::size_t leg = 0; leg + 1 < points.size(); ++leg) {
      if (t < durations[leg]) {
        position = point_between(*points[leg], *points[leg + 1], std::clamp(t / durations[leg], 0.0f, 1.0f));
        break;
      }
      t -= durations[leg];
    }
    sprites.push_back(sprite_of(frame, position, place.layer));
  }
  return sprites;
}

// --- Melee ------------------------------------------------------------------

constexpr std::array<PixelPoint, 8> kLunge = {{{0, -10}, {20, -12}, {30, 0}, {20, 12}, {0, 10}, {-20, 12},
                                               {-30, 0}, {-20, -12}}};

// Frame index sequences for lunging forward and pulling back; each entry lasts 100 time units in
// melee_sprites.
struct MeleeSequences {
  std::span<const std::uint64_t> forward;
  std::span<const std::uint64_t> back;
};

MeleeSequences melee_sequences(std::uint8_t figure_class) {
  static constexpr std::uint64_t kPhalanxForward[] = {0, 1, 2, 3};
  static constexpr std::uint64_t kPhalanxBack[] = {3, 2, 1, 0};
  static constexpr std::uint64_t kMountedForward[] = {0, 1, 2, 3, 4};
  static constexpr std::uint64_t kMountedBack[] = {4, 3, 2, 1, 0};
  static constexpr std::uint64_t kOtherForward[] = {1, 2, 3};
  static constexpr std::uint64_t kOtherBack[] = {3, 3, 2, 2, 1, 1};
  if (figure_class == kFigurePhalanx) return {kPhalanxForward, kPhalanxBack};
  if (figure_class == kFigureMounted) return {kMountedForward, kMountedBack};
  return {kOtherForward, kOtherBack};
}

// The relative direction 1..8 a figure turns to: the engaged direction where
// its slot is most exposed (the lowest such direction among equals).
std::optional<std::uint64_t> engaged_direction(std::span<const ExposureRow> rows, std::uint64_t figure,
                                               std::uint16_t engaged) {
  // Figures past the table, and every figure of a class with an empty table, get no direction.
  if (figure >= rows.size()) return std::nullopt;
  const ExposureRow& row = rows[figure];
  std::optional<std::uint64_t> best;
  for (std::uint64_t j = 1; j <= 8; ++j) {
    // Bit j of engaged marks relative direction j; bit 0 is never read.
    if (!(engaged & (1u << j))) continue;
    const std::uint8_t rank = row.ranks[j - 1];
    // A rank at or above the base is not exposed and never chosen.
    if (rank >= row.base) continue;
    // The strict comparison keeps the lowest direction on ties.
    if (!best || rank < row.ranks[*best - 1]) best = j;
  }
  return best;
}

std::vector<Sprite> melee_sprites(const Battlefield& bf, const BattlefieldView& view,
                                  const UnitSpriteState& original, const UnitArt& art) {
  // The copy takes melee_facing as its facing, so places and directions follow the direction the
  // unit fights toward.
  UnitSpriteState state = original;
  state.facing = original.melee_facing;
  const std::uint64_t d = sprite_direction(state.facing, view.turned != 0);
  const std::uint64_t h = d - 1;
  // Figures that do not lunge use the plain standing frame, or draw nothing when that list lacks
  // this direction.
  const SpriteFrame* fallback = h < art.standing.size() ? &art.standing[h] : nullptr;
  const std::uint8_t cls = unit_art_class(state.unit_type);
  const std::span<const ExposureRow> rows = figure_exposure_table(cls);
  const MeleeSequences sequences = melee_sequences(cls);

  std::vector<Sprite> sprites;
  for (const FigurePlace& place : unit_figure_offsets(view, state)) {
    auto draw_default = [&] {
      if (!fallback) return;
      if (auto at = screen_at(bf, view, place.col, place.row, place.offset_x, place.offset_y))
        sprites.push_back(sprite_of(*fallback, *at, place.layer));
    };
    const std::uint64_t l = place.figure;
    std::uint64_t u = h;
    // Classes with exposure rows turn each figure toward its most exposed engaged direction, and a
    // figure with none stands; classes without rows lunge along the unit's own direction h.
    if (!rows.empty()) {
      const auto w = engaged_direction(rows, l, state.melee_directions);
      if (!w) {
        draw_default();
        continue;
      }
      // This maps relative direction w onto a 0-based absolute direction; w 1 keeps the unit's
      // own: with d 3, (3 + 1 + 6) % 8 = 2, which is direction 3.
      u = (d + *w + 6) % 8;
    }
    const FrameList& list = art.melee[u];
    if (list.empty()) {
      draw_default();
      continue;
    }
    // The seed depends only on figure and unit index, so each figure's timing and jitter stay the
    // same from frame to frame.
    std::uint32_t s = static_cast<std::uint32_t>(l) * 40503u ^ static_cast<std::uint32_t>(state.unit_index) * 0x9E3779B1u ^
                      0x5BD1u;
    auto draw = [&s] {
      s = s * 22695477u + 1u;
      return (s >> 16) & 32767u;
    };
    // These give a delay of 200..600 in steps of 100, an approach of 560..640, and jitter of
    // −10..10 in x and −5..5 in y.
    const std::uint32_t r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
    const std::uint32_t delay = 200 + 100 * (r1 % 5);
    const std::uint32_t approach = 640 - (r2 % 81);
    const std::int64_t jx = 10 - static_cast<std::int64_t>(r3 % 21);
    const std::int64_t jy = 5 - static_cast<std::int64_t>(r4 % 11);
    // Before its delay a figure stands at its place without jitter.
    if (state.action_time < delay) {
      draw_default();
      continue;
    }
    const std::uint32_t e = state.action_time - delay;
    const std::int32_t dx = kLunge[u].x, dy = kLunge[u].y;
    const PixelPoint rest{static_cast<std::int32_t>(jx), static_cast<std::int32_t>(jy)};
    const PixelPoint lunge{static_cast<std::int32_t>(dx + jx), static_cast<std::int32_t>(dy + jy)};
    // rest, lunge and deep are the jittered points at zero, one and two lunge steps.
    const PixelPoint deep{static_cast<std::int32_t>(2 * dx + jx), static_cast<std::int32_t>(2 * dy + jy)};
    std::span<const std::uint64_t> sequence = sequences.forward;
    PixelPoint from = rest, to = lunge;
    std::uint32_t p = e;
    // During the approach the figure moves from rest to lunge, and p = e steps through the forward
    // frames.
    float fraction = static_cast<float>(e) / static_cast<float>(approach);
    if (e >= approach) {
      const std::uint32_t e2 = e - approach;
      // After the approach time runs in swings of 1800: the first goes from lunge to deep, odd
      // ones from deep back to rest with the back frames, later even ones from rest to deep.
      // Example: e2 4000 is swing 2 at p 400, fraction about 0.22, from rest toward deep.
      const std::uint32_t k = e2 / 1800;
      p = e2 % 1800;
      fraction = static_cast<float>(p) / 1800.0f;
      if (k == 0) {
        from = lunge, to = deep;
      } else if (k % 2 == 1) {
        sequence = sequences.back;
        from = deep, to = rest;
      } else {
        from = rest, to = deep;
      }
    }
    const PixelPoint offset = point_between(from, to, fraction);
    // Frames advance every 100 units and hold the sequence's last entry, and the entry is clamped
    // again to the frame list.
    const std::uint64_t i = std::min<std::uint64_t>(p / 100, sequence.size() - 1);
    const SpriteFrame& frame = list[std::min<std::uint64_t>(sequence[i], list.size() - 1)];
    // The lunge offset is added in 64 bits, so screen_at's range check covers the sum.
    auto at = screen_at(bf, view, place.col, place.row, std::int64_t{place.offset_x} + offset.x,
                        std::int64_t{place.offset_y} + offset.y);
    if (at) sprites.push_back(sprite_of(frame, *at, place.layer));
  }
  return sprites;
}

}  // namespace

std::vector<Sprite> unit_sprites(const Battlefield& battlefield, const BattlefieldView& view,
                                 const UnitSpriteState& state, const UnitArt& art,
                                 const WalkAnimGroup* walk_group) {
  // Melee takes priority over everything else; a walk step with step 0, no group, or one
  // walk_step_sprites declines is drawn standing.
  if (state.action == kUnitActionMelee) return melee_sprites(battlefield, view, state, art);
  if (state.action == kUnitActionWalkStep && walk_group && state.action_step != 0) {
    if (auto sprites = walk_step_sprites(battlefield, view, state, art, *walk_group)) return std::move(*sprites);
  }
  return standing_sprites(battlefield, view, state, art);
}

std::vector<Sprite> activation_flag_sprites(const Battlefield& battlefield, const BattlefieldView& view,
                                            const UnitSpriteState& state, std::int32_t jitter,
                                            const FlagArt& flags, std::uint64_t tick) {
  static constexpr std::array<std::size_t, 6> kListOfKind = {3, 1, 0, 2, 3, 1};
  // flag_kind picks one of the flag lists; kinds past the table use list 3.
  const std::size_t which = state.flag_kind < kListOfKind.size() ? kListOfKind[state.flag_kind] : 3;
  const FrameList& list = flags.flags[which];
  if (list.empty()) return {};
  // Adding unit_index staggers the flag animations of different units.
  const SpriteFrame& cloth = list[(tick + state.unit_index) % list.size()];
  const auto t = screen_at(battlefield, view, state.col, state.row, jitter, -12);
  // u lies 82 pixels above t and one to the right at full-size scale.
  const auto u = screen_at(battlefield, view, state.col, state.row, std::int64_t{jitter} + 1, -94);
  if (!t || !u) return {};
  const std::int64_t ox = state.moving ? state.move_dx : 0;
  const std::int64_t oy = state.moving ? state.move_dy : 0;
  const auto at = shifted(*t, ox, oy);
  // The cloth's anchor is moved by t − u, so when drawn at the stem's point the cloth's own anchor
  // lands at u, plus the movement offset.
  const std::int64_t ax = std::int64_t{t->x} + cloth.anchor_x - u->x;
  const std::int64_t ay = std::int64_t{t->y} + cloth.anchor_y - u->y;
  if (!at || !fits_32(ax) || !fits_32(ay)) return {};
  // The stem sits on layer 0 and the cloth on layer 1 above it.
  Sprite stem = sprite_of(flags.stem, *at, 0);
  Sprite flag{&cloth.image, at->x, at->y, static_cast<std::int32_t>(ax), static_cast<std::int32_t>(ay), 1};
  return {stem, flag};
}

std::optional<Sprite> debris_sprite(const Battlefield& battlefield, const BattlefieldView& view,
                                    const DebrisItem& debris, const UnitArt& art, const RoutDebrisArt* generic) {
  const SpriteFrame* frame = nullptr;
  std::int32_t layer = 0;
  const std::uint64_t kind = debris.kind;
  // Kinds below 10 are fallen figures: kinds below kFallenGeneral draw from their own list
  // followed by the general list, the others from the general list alone. Example: own 3 frames,
  // general 2, seed 7 gives 7 % 5 = 2, the own list's third frame.
  if (kind < 10) {
    const FrameList& general = art.fallen[kFallenGeneral];
    const FrameList* own = kind < kFallenGeneral ? &art.fallen[kind] : nullptr;
    const std::uint64_t first = own ? own->size() : 0;
    const std::uint64_t pool = first + general.size();
    if (pool == 0) return std::nullopt;
    const std::uint64_t i = debris.frame_seed % pool;
    frame = i < first ? &(*own)[i] : &general[i - first];
  } else {
    // Weapon debris falls back to the generic rout art only when the unit's own list is empty, and
    // only when generic art is given.
    auto pick = [&](const FrameList& own, const FrameList* fallback) -> const FrameList* {
      if (!own.empty()) return &own;
      return fallback;
    };
    const FrameList* list = nullptr;
    // Spear debris covers eight consecutive kinds, one per direction.
    if (kind >= kDebrisSpearFirst && kind < kDebrisSpearFirst + 8) {
      const std::size_t d = kind - kDebrisSpearFirst;
      list = pick(art.debris.spear[d], generic ? &generic->spear[d] : nullptr);
    } else if (kind == kDebrisShield) {
      list = pick(art.debris.shield, generic ? &generic->shield : nullptr);
    } else if (kind == kDebrisShieldU) {
      list = pick(art.debris.shield_u, generic ? &generic->shield_u : nullptr);
    } else if (kind == kDebrisBow) {
      list = pick(art.debris.bow, generic ? &generic->bow : nullptr);
    }
    // Unknown kinds and empty lists give no sprite.
    if (!list || list->empty()) return std::nullopt;
    frame = &(*list)[debris.frame_seed % list->size()];
    // Weapons lie on layer −1, so they sort under layer-0 sprites of equal y.
    layer = -1;
  }
  const auto at = screen_at(battlefield, view, debris.col, debris.row, debris.dx, debris.dy);
  if (!at) return std::nullopt;
  return sprite_of(*frame, *at, layer);
}

}  // namespace tolvaran
