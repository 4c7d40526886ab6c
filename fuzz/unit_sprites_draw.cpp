// A unit of arbitrary state drawn on a small field, with a walk-animation
// library of arbitrary bytes: every branch of the unit sprites, flags,
// debris, missiles and mounts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/walk_anim.h"
#include "render/missiles_and_mounts.h"
#include "render/unit_figures.h"
#include "render/unit_sprites.h"

namespace {

using namespace tolvaran;

// A one-frame list whose image is a single pixel of the given colour, so each frame of the art can
// be told apart by its colour.
FrameList one_frame(std::uint8_t colour) {
  SpriteFrame f;
  f.image = Canvas{{colour}, 1, 1};
  return {f};
}

// Colours count up from 1 across the whole art: standing gets 1..8 (copied as the alternate set),
// then direction 0 takes walk 9, missile 10, drop 11, melee 12 and spear debris 13, and so on,
// with the fallen slots last.
UnitArt small_art() {
  UnitArt art;
  std::uint8_t c = 1;
  for (int i = 0; i < 8; ++i) art.standing.push_back(one_frame(c++).front());
  art.standing_alt = art.standing;
  for (std::size_t d = 0; d < 8; ++d) {
    art.walk[d] = one_frame(c++);
    art.missile[d] = one_frame(c++);
    art.drop[d] = one_frame(c++);
    art.melee[d] = one_frame(c++);
    art.debris.spear[d] = one_frame(c++);
  }
  for (auto& f : art.fallen) f = one_frame(c++);
  return art;
}

// Copies a T from the cursor with memcpy, so no alignment is needed, then advances the cursor; the
// caller must have enough bytes left.
template <class T>
T take(const std::uint8_t*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

// Every sprite handed back must carry an image; a null image traps.
void check(const Sprite& s) {
  if (!s.image) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fields read below take 38 bytes, within this header; the walk library always starts at
  // byte 48.
  constexpr std::size_t kHead = 48;
  if (size < kHead) return 0;
  // Built once and reused across runs, since the art does not depend on the input.
  static const UnitArt art = small_art();
  const std::uint8_t* p = data;
  Battlefield bf;
  // Each side is 1..12 from one byte, e.g. byte 13 gives 13 % 12 + 1 = 2; the two declarators are
  // read in order.
  const std::uint64_t w = 1 + take<std::uint8_t>(p) % 12, h = 1 + take<std::uint8_t>(p) % 12;
  bf.map = map_new("Fuzz", w, h);
  const std::uint8_t heights = take<std::uint8_t>(p);
  // Each cell takes two bits of one byte, shifted by the cell index mod 8, so heights repeat every
  // eight cells; e.g. 0b1101 gives cells 0, 1 and 2 the heights 1, 2 and 3.
  for (std::size_t i = 0; i < bf.map.terrain.size(); ++i) bf.map.terrain[i] = static_cast<std::uint8_t>((heights >> (i % 8)) & 3);
  // Braced initialisation reads the two bytes left to right; the third field takes 0..2 and the
  // fourth 0 or 1.
  bf.view = BattlefieldView{w, h, static_cast<std::uint8_t>(take<std::uint8_t>(p) % 3), static_cast<std::uint8_t>(take<std::uint8_t>(p) & 1)};

  UnitSpriteState s;
  s.moving = take<std::uint8_t>(p) & 1;
  s.move_frame = take<std::uint8_t>(p);
  s.move_dx = take<std::int32_t>(p);
  s.move_dy = take<std::int32_t>(p);
  s.has_mask = take<std::uint8_t>(p) & 1;
  s.figure_mask = take<std::uint32_t>(p);
  // Five values where 4 becomes kUnitActionNone, so the no-action case comes up as often as each
  // of 0..3.
  s.action = take<std::uint8_t>(p) % 5;
  if (s.action == 4) s.action = kUnitActionNone;
  s.melee_facing = take<std::uint8_t>(p);
  s.melee_directions = take<std::uint16_t>(p);
  s.action_time = take<std::uint32_t>(p);
  // Step takes 0..11 and column and row take 0..13, so a position can lie past a field that is at
  // most 12 wide.
  s.action_step = take<std::uint8_t>(p) % 12;
  s.col = take<std::uint8_t>(p) % 14;
  s.row = take<std::uint8_t>(p) % 14;
  s.unit_type = take<std::uint8_t>(p);
  s.unit_index = take<std::uint8_t>(p);
  s.hits = take<std::uint8_t>(p);
  s.hit_limit = take<std::uint8_t>(p);
  s.alternate_art = take<std::uint8_t>(p) & 1;
  s.facing = take<std::uint8_t>(p);
  s.flag_kind = take<std::uint8_t>(p);

  // Everything after the header is parsed as a walk-animation library; a failed parse leaves the
  // battlefield without one.
  auto lib = walk_anim_read(Bytes(data + kHead, size - kHead));
  if (lib) bf.walk_animation = std::move(*lib);
  // The group is looked up by the figure class of the unit type, with the first group as a
  // fallback so that a library lacking that class still drives the walk branch.
  const WalkAnimGroup* group =
      bf.walk_animation ? walk_anim_group(*bf.walk_animation, figure_class_name(unit_art_class(s.unit_type))) : nullptr;
  if (!group && bf.walk_animation && !bf.walk_animation->groups.empty()) group = &bf.walk_animation->groups[0];

  for (const Sprite& sprite : unit_sprites(bf, bf.view, s, art, group)) check(sprite);
  (void)unit_figure_positions(bf.map, bf.view, s);
  FlagArt flags;
  for (auto& f : flags.flags) f = one_frame(200);
  flags.stem = one_frame(201).front();
  for (const Sprite& sprite : activation_flag_sprites(bf, bf.view, s, s.move_dx, flags, s.move_frame)) check(sprite);
  // The debris item reuses the unit state; action_step * 3 spans 0..33.
  const DebrisItem debris{s.col, s.row, s.unit_type, s.action_step * 3, s.move_frame, s.move_dx, s.move_dy};
  if (auto sprite = debris_sprite(bf, bf.view, debris, art, &art.debris)) check(*sprite);

  float progress;
  // The action_time bits are read as a float, so progress may be NaN, infinite, negative or huge.
  std::memcpy(&progress, &s.action_time, sizeof progress);
  MissileArt missiles;
  for (int d = 0; d < 8; ++d) missiles.directions.push_back(art.missile[static_cast<std::size_t>(d)]);
  const MissileFlight flight{s.action_step, s.move_dx, s.move_dy, static_cast<std::int32_t>(s.figure_mask),
                             static_cast<std::int32_t>(s.action_time), s.move_dx, progress, 0};
  if (auto sprite = missile_flight_sprite(flight, missiles)) check(*sprite);
  // The second step swaps column and row, and move_frame % 9 gives 0..8.
  const std::vector<MountStep> path = {{s.col, s.row, s.action_step}, {s.row, s.col, s.move_frame % 9}};
  if (auto sprite = runaway_mount_sprite(bf, bf.view, art, path, progress, s.move_frame)) check(*sprite);
  (void)runaway_mount_kind(s.unit_type, s.hits, s.hit_limit);
  SlotPreference pref{};
  // Each of the low pref.size() bits of melee_directions sets that slot's preference to 0 or 2.
  for (std::size_t i = 0; i < pref.size(); ++i) pref[i] = static_cast<std::uint8_t>((s.melee_directions >> i) & 1) * 2;
  (void)pick_figure_slots(s.unit_type, s.figure_mask, s.move_frame % 25, pref);
  (void)formation_offsets(s.unit_type, s.action_step);
  return 0;
}
