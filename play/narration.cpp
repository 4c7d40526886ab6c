/*
 * Turns the game's queued rule events into presentation: message-log lines, sounds, animation
 * items for the battle view, combat-result entries and the masks of fallen figures.
 * play_narrate_events drains the event list and hands each event to the narrate overload for its
 * type. A shock opens a result entry and a Shock item, which later hit, rout and elimination
 * events of its units update. Figure losses go through play_target_hidden_mask and
 * play_drop_figures, which keep the per-unit target_masks and shown_masks. Every random choice
 * draws from play.seed through presentation_draw, so the number and order of draws fix what a
 * replay shows.
 */
#include "play/narration.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "formats/unit_types.h"
#include "game/hex_grid.h"
#include "render/missiles_and_mounts.h"
#include "render/unit_figures.h"
#include "play/play_state.h"

namespace tolvaran {

namespace {

// Sprite fields are unsigned. Hits are clamped into 0..65535 (70000 gives 65535, -5 gives 0), and
// coordinates only lose negative values, so a bad value lands on column or row 0 instead of
// wrapping.
std::uint16_t clamp_u16(std::int32_t v) { return static_cast<std::uint16_t>(std::clamp<std::int32_t>(v, 0, 0xFFFF)); }
std::uint64_t clamp_coord(std::int32_t v) { return v < 0 ? 0 : static_cast<std::uint64_t>(v); }

// A unit as the battle view draws it standing at (col, row) with `hits`.
UnitSpriteState standing_state(const Unit& unit, std::int32_t col, std::int32_t row, std::int32_t hits) {
  UnitSpriteState s;
  s.col = clamp_coord(col);
  s.row = clamp_coord(row);
  s.unit_type = unit.unit_type;
  s.unit_index = unit.scenario_index;
  s.hits = clamp_u16(hits);
  s.hit_limit = unit.troop_quality;
  // This is the unit's current facing; callers narrating an event overwrite it with the facing the
  // event records.
  s.facing = unit.facing;
  s.flag_kind = unit.nation;
  return s;
}

std::uint64_t figures_left(const Unit& unit, std::int32_t hits) {
  // Negative hits are raised to 0 before the lookup by art class, hits and troop quality.
  return figures_after_hits(unit_art_class(unit.unit_type), clamp_u16(std::max(hits, 0)), unit.troop_quality);
}

// The newest combat-result entry that lists the unit (attackers first).
CombatResultUnit* newest_result_of(std::vector<CombatResultEntry>& results, UnitIndex unit) {
  // Entries are walked newest first, so hits, routs and eliminations land in the latest combat
  // listing the unit. Within an entry attackers are searched before defenders, and the first match
  // wins.
  for (auto entry = results.rbegin(); entry != results.rend(); ++entry) {
    for (auto* side : {&entry->attackers, &entry->defenders}) {
      for (CombatResultUnit& u : *side) {
        if (u.unit == unit) return &u;
      }
    }
  }
  return nullptr;
}

// The last queued item when it is a Shock in which the unit takes part.
animation::Shock* shock_of(PlayState& play, UnitIndex unit) {
  // Only the last queued item is examined. Once anything else is queued after a Shock, later falls
  // of its units become items of their own.
  if (play.animations.empty()) return nullptr;
  auto* shock = std::get_if<animation::Shock>(&play.animations.back());
  if (!shock) return nullptr;
  const bool takes_part = std::any_of(shock->participants.begin(), shock->participants.end(),
                                      [&](const ShockParticipant& p) { return p.unit == unit; });
  return takes_part ? shock : nullptr;
}

std::string joined_names(const PlayState& play, const std::vector<UnitIndex>& units) {
  return fmt::format("{}", fmt::join(unit_names(play, units), ", "));
}

std::uint8_t kind_by_class(std::size_t unit_type) {
  const auto entry = unit_type_entry(static_cast<UnitTypeId>(unit_type));
  // A missing entry or class byte counts as class 0 and takes the default kind 5.
  const std::uint8_t cls = entry && entry->class_byte ? *entry->class_byte : 0;
  switch (cls) {
    case 7: return 6;
    case 8: return 4;
    case 9:
    case 10: return 5;
    case 11: return 4;
    default: return 5;
  }
}

// The view-grid position (u, v) of a map hex and back, as the runaway path
// walks it.
struct GridHex {
  std::uint64_t u = 0, v = 0;
};
// Unturned, columns keep their order and rows are flipped: with height 8, hex (3, 2) is grid (3,
// 5). Turned, columns are flipped and odd columns move down one: with width 10, hex (3, 2) is grid
// (6, 3).
GridHex to_grid(const BattlefieldView& view, std::uint64_t col, std::uint64_t row) {
  if (view.turned) return {view.map_width - 1 - col, row + (col & 1)};
  return {col, view.map_height - 1 - row};
}
// Inverts to_grid: grid (6, 3) on the turned 10-wide view gives column 3, which is odd, so the row
// is 3 - 1 = 2. A v of 0 in an odd column, which to_grid never yields, is held at row 0 instead of
// wrapping.
MapHex to_map(const BattlefieldView& view, GridHex g) {
  if (view.turned) {
    const std::uint64_t col = view.map_width - 1 - g.u;
    const std::uint64_t odd = col & 1;
    return {col, g.v >= odd ? g.v - odd : 0};
  }
  return {g.u, view.map_height - 1 - g.v};
}

bool has_road_or_track(const BattleMap& map, MapHex hex) {
  for (std::uint16_t code : map_features_at_hex(map, static_cast<std::int64_t>(hex.col),
                                                static_cast<std::int64_t>(hex.row))) {
    // Any feature code 12 or 13 at the hex counts; runaway paths prefer such hexes.
    if (code == 12 || code == 13) return true;
  }
  return false;
}

std::uint8_t turned_sprite_index(const PlayState& play, std::uint8_t facing) {
  // The XOR with 4 applies only on a turned view. The sum is then shifted by one and wrapped to
  // 0..7: facing 2 gives 3 unturned and 7 turned, and facing 7 unturned gives 0.
  return static_cast<std::uint8_t>((((play.view.turned ? 4u : 0u) ^ facing) + 1u) & 7u);
}

// ---------------------------------------------------------------------------
// One handler per event kind

void narrate(PlayState& play, const MoveEvent& e) {
  const Unit& unit = play.game.battle.units.at(e.unit);
  // Off-map hexes are dropped, so a path that leaves the edge animates only its on-map part.
  std::vector<Hex> path;
  for (const Hex& h : e.path) {
    if (hex_on_map(play.game.map, h)) path.push_back(h);
  }
  // A quiet move is flagged as rout flight (bit 0) and also suppresses the acknowledge sound;
  // leaders never get that sound.
  const std::uint8_t rout = e.quiet ? 1 : 0;
  const UnitClass cls = unit_type_class(static_cast<UnitTypeId>(unit.unit_type));
  if (cls != UnitClass::Leader && !(rout & 1)) {
    play.sounds.push_back(SoundEvent{SoundTag::Acknowledge, unit_class_index(cls)});
  }
  // A path with fewer than two map hexes has nothing to animate, so no Move is queued, although
  // the sound still is.
  if (path.size() > 1) play.animations.emplace_back(animation::Move{std::move(path), e.unit, rout});
}

void narrate(PlayState& play, const VolleyEvent& e) {
  const Unit& shooter = play.game.battle.units.at(e.shooter);
  const Unit& target = play.game.battle.units.at(e.target);
  play_log_line(play, fmt::format("{} shoots at {}.", shooter.name, target.name));
  const std::uint8_t art = volley_art_kind(shooter.unit_type, e.missile_type);
  std::optional<DebrisItem> debris;
  const BattleMap& map = play.game.map;
  // Debris only lies on a map hex whose terrain code is not 0. The generator is drawn only then,
  // so volleys elsewhere leave its sequence untouched.
  if (hex_on_map(map, target.hex()) &&
      map.terrain[static_cast<std::size_t>(target.row) * map.width + static_cast<std::size_t>(target.col)] != 0) {
    // There are three draws in a fixed order. d1 sets the x offset (-26 down to -38). d2 sets the
    // y offset (-19 to -27 for art kinds 0, 2 and 3, otherwise -25 to -36). d3 is the debris seed.
    const std::uint32_t d1 = presentation_draw(play.seed);
    const std::uint32_t d2 = presentation_draw(play.seed);
    const std::uint32_t d3 = presentation_draw(play.seed);
    const bool low = art == 0 || art == 2 || art == 3;
    debris = DebrisItem{static_cast<std::uint64_t>(target.col),
                        static_cast<std::uint64_t>(target.row),
                        target.unit_type,
                        kDebrisMissileFirst + art,
                        d3,
                        -26 - static_cast<std::int32_t>(d1 % 13),
                        low ? -19 - static_cast<std::int32_t>(d2 % 9) : -25 - static_cast<std::int32_t>(d2 % 12)};
  }
  const SoundEvent sound{e.hit ? SoundTag::MissileHit : SoundTag::Missile, e.missile_type};
  play.animations.emplace_back(animation::Volley{debris, e.shooter, e.target, sound, art});
}

void narrate(PlayState& play, const CohesionHitsEvent& e) {
  const Unit& unit = play.game.battle.units.at(e.unit);
  play_log_line(play,
                fmt::format("{} takes {} cohesion hit{}.", unit.name, e.hits, e.hits == 1 ? "" : "s"));
  // Only shock hits count toward the combat results, and they go into the newest entry listing the
  // unit.
  if (e.cause == HitCause::Shock) {
    if (CombatResultUnit* r = newest_result_of(play.combat_results, e.unit)) r->hits += e.hits;
  }
  // The mask is taken at the hits before this event, because e.total already includes them. The
  // 64-bit subtraction and clamp keep an extreme difference from wrapping.
  const std::int64_t before = static_cast<std::int64_t>(e.total) - e.hits;
  const std::uint32_t mask = play_target_hidden_mask(
      play, e.unit,
      static_cast<std::int32_t>(std::clamp<std::int64_t>(before, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max())));
  const std::int64_t n = static_cast<std::int64_t>(figure_count(unit_art_class(unit.unit_type)));
  const std::int64_t r = static_cast<std::int64_t>(figures_left(unit, e.total));
  // Figures to fall are those drawn minus those already hidden minus those that should remain.
  // With 12 figures, 3 hidden and 7 left at the new total, 2 fall. The result is never below 0.
  const std::int64_t k = std::max<std::int64_t>(n - std::popcount(mask) - r, 0);

  SlotPreference preference{};
  // kNoSlotPreference in the first entry is the default, kept unless a shock below overwrites
  // every entry.
  preference[0] = kNoSlotPreference;
  if (e.cause == HitCause::Shock) {
    if (const animation::Shock* shock = shock_of(play, e.unit)) {
      for (const ShockParticipant& p : shock->participants) {
        if (p.unit != e.unit) continue;
        // Entry k takes bit k of the participant's exposure, so it is 1 when an opponent lies in
        // relative direction k; only the first matching participant is used.
        for (std::size_t bit = 0; bit < preference.size(); ++bit) preference[bit] = (p.exposure >> bit) & 1;
        break;
      }
    }
  }
  const std::vector<std::uint64_t> figures =
      pick_figure_slots(unit.unit_type, mask, static_cast<std::uint64_t>(k), preference);
  // The hit cause is passed as the debris kind, and only debris kind 0 can send off runaway mounts
  // in play_drop_figures.
  play_drop_figures(play, e.unit, e.hex.col, e.hex.row, e.facing, mask, figures,
                    static_cast<std::uint8_t>(e.cause), 0);
}

void narrate(PlayState& play, const EliminatedEvent& e) {
  const Unit& unit = play.game.battle.units.at(e.unit);
  play_log_line(play, fmt::format("{} is eliminated!", unit.name));
  if (CombatResultUnit* r = newest_result_of(play.combat_results, e.unit)) r->eliminated = 1;
  const std::uint32_t mask = play_target_hidden_mask(play, e.unit, unit.cohesion_hits);
  // Every figure still shown falls at once, not just a hit count's worth.
  const std::vector<std::uint64_t> figures =
      visible_figure_indices(mask, figure_count(unit_art_class(unit.unit_type)));
  play.still_drawn.insert(e.unit);
  // Debris kind 3 is not 0, so an elimination never sends off mounts.
  play_drop_figures(play, e.unit, e.hex.col, e.hex.row, e.facing, mask, figures, 3, 1);
}

// Bow debris offsets from each figure's place, indexed by the turned sprite index 0..7.
constexpr std::array<PixelPoint, 8> kBowOffsets{{{-30, -30}, {-20, -15}, {0, 0}, {-13, -29},
                                                 {-1, -26}, {-17, -14}, {0, 0}, {-28, -20}}};

void narrate(PlayState& play, const RoutingEvent& e) {
  const Unit& unit = play.game.battle.units.at(e.unit);
  play_log_line(play, fmt::format("{} is routing!", unit.name));
  if (CombatResultUnit* r = newest_result_of(play.combat_results, e.unit)) r->routed = 1;

  // One draw from play.seed seeds a local generator z for all of this rout's debris, so the main
  // sequence advances by exactly one whatever the number of figures.
  std::uint32_t z = presentation_draw(play.seed);
  animation::Rout item;
  item.unit = e.unit;
  const std::uint8_t art_class = unit_art_class(unit.unit_type);
  // Only art classes up to kFigureMounted leave weapon debris; others queue a Rout with no debris.
  if (art_class <= kFigureMounted) {
    // The debris lies where the unit stood when it routed, facing as it was
    // then, not where its flight ends.
    const std::uint8_t s = turned_sprite_index(play, e.facing);
    const FormationOffsets offsets = formation_offsets(unit.unit_type, s + 1u);
    // The variant shield kind is used only for sprite indices 0, 1 and 3; index 2 and 4..7 use the
    // plain shield.
    const std::uint64_t shield_kind = s < 4 ? (s == 2 ? kDebrisShield : kDebrisShieldU) : kDebrisShield;
    UnitSpriteState state = standing_state(unit, e.hex.col, e.hex.row, unit.cohesion_hits);
    state.facing = e.facing;
    state.has_mask = 1;
    // Only figures not hidden at the unit's current hits drop weapons.
    state.figure_mask = play_target_hidden_mask(play, e.unit, unit.cohesion_hits);
    for (const FigurePlace& place : unit_figure_offsets(play.view, state)) {
      auto add = [&](std::uint64_t kind, std::uint32_t seed, PixelPoint offset) {
        item.debris.push_back(DebrisItem{place.col, place.row, unit.unit_type, kind, seed,
                                         place.offset_x + offset.x, place.offset_y + offset.y});
      };
      const std::uint32_t d = presentation_draw(z);
      // Missile types 1 and 6 leave a bow per figure. Others leave a spear by sprite index and,
      // except for mounted art, a shield, which takes a second draw from z.
      if (unit.missile_type == 1 || unit.missile_type == 6) {
        add(kDebrisBow, d, kBowOffsets[s]);
      } else {
        add(kDebrisSpearFirst + s, d, offsets.spear);
        if (art_class != kFigureMounted) add(shield_kind, presentation_draw(z), offsets.shield);
      }
    }
  }
  play.animations.emplace_back(std::move(item));
}

void narrate(PlayState& play, const ShockEvent& e) {
  // A single attacker takes the verb's s, giving "A attacks B"; two give "A, C attack B".
  play_log_line(play, fmt::format("{} attack{} {}.", joined_names(play, e.attackers),
                                  e.attackers.size() == 1 ? "s" : "", joined_names(play, e.defenders)));
  CombatResultEntry entry;
  for (UnitIndex u : e.attackers) entry.attackers.push_back(CombatResultUnit{u, 0, 0, 0});
  for (UnitIndex u : e.defenders) entry.defenders.push_back(CombatResultUnit{u, 0, 0, 0});
  // Without defenders the entry keeps its default hex.
  if (!e.defenders.empty()) entry.hex = play.game.battle.units.at(e.defenders.front()).hex();
  // Later events of these units in the same list find this entry through newest_result_of.
  play.combat_results.push_back(std::move(entry));

  animation::Shock item;
  const std::vector<Unit>& units = play.game.battle.units;
  // Attackers come first, each facing its nearest defender, then defenders facing their nearest
  // attacker.
  for (UnitIndex u : e.attackers) item.participants.push_back(play_face_nearest_hex(units, u, e.defenders));
  for (UnitIndex u : e.defenders) item.participants.push_back(play_face_nearest_hex(units, u, e.attackers));
  const bool elephant = std::any_of(item.participants.begin(), item.participants.end(), [&](const ShockParticipant& p) {
    return unit_type_class(static_cast<UnitTypeId>(units.at(p.unit).unit_type)) == UnitClass::Elephant;
  });
  item.sound = SoundEvent{SoundTag::Shock, static_cast<std::uint8_t>(elephant ? 1 : 0)};
  // Queued last, so falls of its participants narrated right after go inside it through shock_of.
  play.animations.emplace_back(std::move(item));
}

}  // namespace

std::uint32_t presentation_draw(std::uint32_t& state) {
  // The state wraps modulo 2^32, and bits 16..30 are returned (0..32767). From state 0 the state
  // becomes 1 and 0 is returned; the next call makes it 22695478 and returns 346.
  state = state * 22695477u + 1u;
  return (state >> 16) & 0x7fffu;
}

void play_narrate_events(PlayState& play) {
  // Moving the list out first keeps the game's list empty while narrating; the clear puts the
  // moved-from vector into a known empty state.
  std::vector<GameEvent> events = std::move(play.game.events);
  play.game.events.clear();
  for (const GameEvent& event : events) {
    // Each event picks its narrate overload at compile time, so a new GameEvent alternative
    // without one does not compile.
    std::visit([&](const auto& e) { narrate(play, e); }, event);
  }
}

std::uint8_t volley_art_kind(std::size_t shooter_type, std::uint8_t missile_type) {
  const auto entry = unit_type_entry(static_cast<UnitTypeId>(shooter_type));
  // For unit types from kFirstIlvretType with an extra value 0..7, the art comes from that value
  // through the table (extra 3 gives 7).
  if (shooter_type >= kFirstIlvretType && entry && entry->extra && *entry->extra <= 7) {
    constexpr std::array<std::uint8_t, 8> kByExtra{0, 2, 1, 7, 4, 5, 6, 3};
    return kByExtra[*entry->extra];
  }
  const bool first_game = shooter_type < 45;
  switch (missile_type) {
    case 3: return 3;
    case 4:
    // Types 4 and 7 give 1 for unit types below 45 and the class-based kind for the rest.
    case 7: return first_game ? 1 : kind_by_class(shooter_type);
    case 8: return 2;
    case 9: return 7;
    default: return 0;  // 1, 6 and the codes that never occur
  }
}

std::uint32_t play_target_hidden_mask(const PlayState& play, UnitIndex unit_index, std::int32_t hits) {
  const Unit& unit = play.game.battle.units.at(unit_index);
  const auto target = play.target_masks.find(unit_index);
  // Before any fall is recorded for the unit, the renderer's own choice for these hits is used.
  if (target == play.target_masks.end()) {
    return hidden_figure_mask(standing_state(unit, unit.col, unit.row, hits));
  }
  std::uint32_t mask = target->second;
  const auto shown = play.shown_masks.find(unit_index);
  // Once the shown mask has caught up with the target, the mask is cut to the number of figures
  // the hits should hide by clearing its lowest set bits. With 12 figures and 9 left, 3 may be
  // hidden, so 0b11110 becomes 0b11100. A mask with fewer bits is kept.
  if (shown != play.shown_masks.end() && shown->second == mask) {
    const std::uint64_t count = figure_count(unit_art_class(unit.unit_type));
    const std::uint64_t left = figures_left(unit, hits);
    const std::uint64_t hidden = left > count ? 0 : count - left;
    while (mask != 0 && static_cast<std::uint64_t>(std::popcount(mask)) > hidden) mask &= mask - 1;
  }
  return mask;
}

void play_drop_figures(PlayState& play, UnitIndex unit_index, std::int32_t col, std::int32_t row,
                       std::uint8_t facing, std::uint32_t mask_before, const std::vector<std::uint64_t>& figures,
                       std::uint8_t debris_kind, std::uint8_t eliminated) {
  std::uint32_t target = mask_before;
  // Slot bits wrap at 32, as in visible_figure_indices, so slot 33 marks bit 1.
  for (std::uint64_t slot : figures) target |= std::uint32_t{1} << (slot % 32);
  // The target takes the new figures at once, so a later event for the same unit starts from them
  // even before this fall is shown.
  play.target_masks[unit_index] = target;
  // Until its fall has been shown the unit keeps the figures it showed: a unit
  // drawn without a shown mask would have the renderer hide figures of its
  // own choosing for the new hits at once.
  play.shown_masks.try_emplace(unit_index, mask_before);

  const Unit& unit = play.game.battle.units.at(unit_index);
  // Off the map the fall keeps no figures, debris or mounts, but it is still queued with its
  // masks.
  const bool on_map = hex_on_map(play.game.map, Hex{col, row});
  FigureFall fall;
  fall.unit = unit_index;
  fall.mask_before = mask_before;
  fall.eliminated = eliminated;
  if (on_map) {
    fall.figures = figures;
    UnitSpriteState state = standing_state(unit, col, row, unit.cohesion_hits);
    state.facing = facing;
    state.has_mask = 1;
    state.figure_mask = mask_before;
    // Places are computed with the figures shown before the fall, so each falling figure is found
    // where it stood.
    const std::vector<FigurePlace> places = unit_figure_offsets(play.view, state);
    for (std::size_t ordinal = 0; ordinal < figures.size(); ++ordinal) {
      const auto place = std::find_if(places.begin(), places.end(),
                                      [&](const FigurePlace& p) { return p.figure == figures[ordinal]; });
      // A figure without a place gets no debris and takes no draws.
      if (place == places.end()) continue;
      const std::uint32_t d = presentation_draw(play.seed);
      fall.debris.push_back(
          DebrisItem{place->col, place->row, unit.unit_type, debris_kind, d, place->offset_x, place->offset_y});
      if (debris_kind != 0) continue;
      const std::uint32_t a = presentation_draw(play.seed) % 100;
      const std::uint32_t b = presentation_draw(play.seed) % 100;
      // The mount kind comes from two draws in 0..99. The path then draws from play.seed after
      // them.
      const std::uint8_t kind = runaway_mount_kind(unit.unit_type, a, b);
      if (kind == kMountNone) continue;
      // The ordinal is the figure's position in figures, not its slot.
      fall.mounts.push_back(MountRun{ordinal, kind,
                                     runaway_mount_path(play.game.map, play.view, static_cast<std::uint64_t>(col),
                                                        static_cast<std::uint64_t>(row), play.seed)});
    }
  }
  // A fall of a unit in the last queued Shock is kept with that combat; otherwise it is an item of
  // its own.
  if (animation::Shock* shock = shock_of(play, unit_index)) {
    shock->falls.push_back(std::move(fall));
  } else {
    play.animations.emplace_back(std::move(fall));
  }
}

ShockParticipant play_face_nearest_hex(const std::vector<Unit>& units, UnitIndex unit_index,
                                       const std::vector<UnitIndex>& opponents) {
  const Unit& unit = units.at(unit_index);
  ShockParticipant out{unit_index, unit.facing, 0};
  // With no opponents the unit keeps its facing and shows no exposure.
  if (opponents.empty()) return out;
  std::optional<UnitIndex> nearest;
  std::int32_t best = 0;
  for (UnitIndex o : opponents) {
    const std::int32_t d = hex_distance(unit.hex(), units.at(o).hex());
    // The strict comparison keeps the first of equally near opponents: distances 3, 2, 2 pick the
    // second.
    if (!nearest || d < best) nearest = o, best = d;
    const int direction = hex_direction(unit.col, unit.row, units.at(o).col, units.at(o).row);
    // A direction of 0 or less sets no bit. Otherwise the relative direction, masked to 0..15,
    // sets one exposure bit.
    if (direction > 0) {
      out.exposure |= static_cast<std::uint16_t>(
          1u << (facing_delta(unit.facing, static_cast<std::uint8_t>(direction)) & 15u));
    }
  }
  const Unit& near = units.at(*nearest);
  const int g = hex_direction(unit.col, unit.row, near.col, near.row);
  // The unit turns toward its nearest opponent only when that direction is positive.
  if (g > 0) out.facing = static_cast<std::uint8_t>(g);
  return out;
}

std::vector<std::uint64_t> visible_figure_indices(std::uint32_t mask, std::uint64_t count) {
  std::vector<std::uint64_t> out;
  // For example, count 4 with mask 0b0101 gives slots 1 and 3.
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!(mask & (std::uint32_t{1} << (i % 32)))) out.push_back(i);
  }
  return out;
}

std::vector<std::string> unit_names(const PlayState& play, const std::vector<UnitIndex>& units) {
  std::vector<std::string> names;
  names.reserve(units.size());
  // at() makes an index beyond the unit list throw std::out_of_range.
  for (UnitIndex u : units) names.push_back(play.game.battle.units.at(u).name);
  return names;
}

std::vector<PathStep> runaway_mount_path(const BattleMap& map, const BattlefieldView& view, std::uint64_t col,
                                         std::uint64_t row, std::uint32_t& seed) {
  std::vector<PathStep> path;
  // t starts in 1..8. Both draws come before the bounds check, so every call advances the caller's
  // generator by exactly two, even for an empty path. The second seeds the local generator y that
  // makes every later choice.
  std::uint8_t t = static_cast<std::uint8_t>((presentation_draw(seed) & 7u) + 1u);
  std::uint32_t y = presentation_draw(seed);
  if (view.map_width == 0 || view.map_height == 0 || col >= view.map_width || row >= view.map_height) return path;
  const std::uint64_t width = view.map_width, height = view.map_height;
  GridHex h = to_grid(view, col, row);
  auto store = [&](GridHex g, std::uint8_t direction) {
    const MapHex m = to_map(view, g);
    path.push_back(PathStep{m.col, m.row, direction});
  };
  auto step_y = [&]() {
    y = y * 22695477u + 1u;
    return y;
  };
  // Start codes 1 and 5 are not screen direction codes, so bit 16 of y replaces them: 1 becomes 8
  // or 2, and 5 becomes 4 or 6. That first step is stored before the loop.
  if (t == 1 || t == 5) {
    t = (step_y() & 0x10000u) ? static_cast<std::uint8_t>(((t + 6u) & 7u) + 1u) : static_cast<std::uint8_t>(t + 1u);
    store(h, t);
    const auto next = hex_neighbour_bounded(view, h.u, h.v, t);
    // If that first step leaves the view, the path is that single step.
    if (!next) return path;
    h = GridHex{next->p, next->q};
  }
  // A run on any map reaches an edge long before this bound; it only keeps a
  // malformed map from running forever.
  const std::uint64_t limit = width * height * 6;
  while (path.size() < limit) {
    // The candidates are straight on and the two neighbouring directions.
    std::array<std::uint8_t, 3> dirs{t, rotate_hex_direction(t, -1), rotate_hex_direction(t, 1)};
    std::array<std::optional<ViewHex>, 3> hexes;
    bool edge = false;
    for (std::size_t i = 0; i < 3; ++i) {
      hexes[i] = hex_neighbour_bounded(view, h.u, h.v, dirs[i]);
      edge = edge || !hexes[i];
    }
    // A hex with any candidate neighbour outside the view ends the run, storing that hex with the
    // current direction.
    if (edge) {
      store(h, t);
      break;
    }
    // a, b, c and d measure how close the hex is to each side of the grid. Only a strictly
    // smallest a, b or c picks its branch; every tie falls to the last one, so a = b = 2 with c =
    // d = 5 excludes 8 and 2.
    const std::uint64_t a = h.v, b = height - h.v, c = h.u, d = width - h.u;
    std::array<bool, 3> keep{true, true, true};
    auto exclude = [&](std::uint8_t direction) {
      for (std::size_t i = 0; i < 3; ++i) {
        if (dirs[i] == direction) keep[i] = false;
      }
    };
    if (a < b && a < c && a < d) {
      exclude(3);
    } else if (b < a && b < c && b < d) {
      exclude(7);
    } else if (c < a && c < b && c < d) {
      exclude(6), exclude(4);
    } else {
      exclude(8), exclude(2);
    }
    // The first allowed candidate whose map hex has a road or track becomes the only choice.
    for (std::size_t i = 0; i < 3; ++i) {
      if (keep[i] && has_road_or_track(map, to_map(view, GridHex{hexes[i]->p, hexes[i]->q}))) {
        keep = {false, false, false};
        keep[i] = true;
        break;
      }
    }
    // Bits 16..17 of y pick where the cyclic search starts, and 3 folds to 0, so straight on is
    // tried first half the time and each turn a quarter.
    std::uint32_t i = (step_y() >> 16) & 3u;
    if (i == 3) i = 0;
    std::optional<std::size_t> chosen;
    for (std::uint32_t j = 0; j < 3 && !chosen; ++j) {
      if (keep[(i + j) % 3]) chosen = (i + j) % 3;
    }
    // With every candidate excluded, the run stops where it is.
    if (!chosen) {
      store(h, t);
      break;
    }
    // Each stored step is the hex being left and its direction of travel.
    store(h, dirs[*chosen]);
    h = GridHex{hexes[*chosen]->p, hexes[*chosen]->q};
    t = dirs[*chosen];
  }
  return path;
}

}  // namespace tolvaran
