#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/walk_anim.h"
#include "render/battlefield.h"
#include "render/geometry.h"
#include "render/sprite.h"
#include "render/unit_art.h"
#include "render/unit_state.h"

namespace tolvaran {

// Debris kinds below 30 (above are missile debris of kind `kind` - 30).
enum : std::uint64_t {
  kDebrisFallenFirst = 0,  // 0..9: fallen figures (0 shock, 1 arrow, 2 trample, 3..9 general)
  kDebrisSpearFirst = 11,  // 11..18: spears, screen direction index kind - 11
  kDebrisShield = 20,
  kDebrisShieldU = 21,
  kDebrisBow = 22,
  kDebrisMissileFirst = 30,
};

// Something lying on the field.
struct DebrisItem {
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  std::uint64_t unit_type = 0;   // whose art it comes from
  std::uint64_t kind = 0;        // see above
  std::uint64_t frame_seed = 0;  // picks the frame, modulo the frame count
  std::int32_t dx = 0;           // offset from the hex at full-size scale
  std::int32_t dy = 0;

  bool operator==(const DebrisItem&) const = default;
};

// The sprites of a unit's figures in figure order: standing (or walking in
// place, or showing its missile or drop sequence), stepping to a neighbouring
// hex along the walk-animation paths of its figure class, or fighting in
// melee. `walk_group` is the battlefield's walk-animation group of the unit's
// figure class, if any. Figures whose hex is off the map, or whose point
// lies beyond 32 bits, are left out. The sprites point into `art`.
std::vector<Sprite> unit_sprites(const Battlefield& battlefield, const BattlefieldView& view,
                                 const UnitSpriteState& state, const UnitArt& art,
                                 const WalkAnimGroup* walk_group);

// The activation flag over a unit: the stem, then the cloth, which sorts with
// the stem and is drawn after it. `jitter` moves the flag sideways; the
// cloth's frame advances with `tick`. Empty when the unit's hex is off the
// map or the chosen cloth has no frames.
std::vector<Sprite> activation_flag_sprites(const Battlefield& battlefield, const BattlefieldView& view,
                                            const UnitSpriteState& state, std::int32_t jitter,
                                            const FlagArt& flags, std::uint64_t tick);

// A fallen figure (kinds 0..9) or a dropped weapon (11..18, 20..22), taken
// from the unit's art, weapons falling back to the generic rout debris. None
// for other kinds, missing art or a hex off the map.
std::optional<Sprite> debris_sprite(const Battlefield& battlefield, const BattlefieldView& view,
                                    const DebrisItem& debris, const UnitArt& art,
                                    const RoutDebrisArt* generic);

}  // namespace tolvaran
