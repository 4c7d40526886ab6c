#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/map.h"
#include "render/geometry.h"
#include "render/unit_state.h"

namespace tolvaran {

// Figure-art classes: how a unit type is drawn as a crowd of figures. Their
// names also name the walk-animation groups.
enum : std::uint8_t {
  kFigurePhalanx = 0,
  kFigureFoot = 1,
  kFigureMounted = 2,
  kFigureElephant = 3,
  kFigureChariot = 4,
  kFigureOxybeles = 5,
  kFigureLeader = 6,
};

// The figure-art class of a unit-type code; leaders, codes 0 and 1 and codes
// outside the catalogue are drawn as one leader figure.
std::uint8_t unit_art_class(std::uint64_t unit_type);

// "Phalanx", "Foot", "Mounted", "Elephant", "Chariot", "Oxybeles", "Leader".
// Classes above 6 count as Leader here and below.
std::string_view figure_class_name(std::uint8_t figure_class);

// Figures of a class at full strength (20, 8, 6, 3, 3, 1, 1), and the fewest
// that cohesion hits leave (10, 3, 2, 3, 3, 0, 0).
std::uint64_t figure_count(std::uint8_t figure_class);
std::uint64_t fewest_figures(std::uint8_t figure_class);

// The figures still drawn with `hits` of `hit_limit` (0 keeps them all).
std::uint64_t figures_after_hits(std::uint8_t figure_class, std::uint16_t hits, std::uint16_t hit_limit);

// The drawing direction 1..8 (N, NE, .. NW) of a facing code in the normal or
// turned view.
std::uint8_t sprite_direction(std::uint8_t facing, bool turned);

// The map hex next to (col, row) in a screen direction code (2, 3, 4, 6, 7,
// 8); none for other codes, a hex off the map or a neighbour off the view.
std::optional<MapHex> hex_neighbour_on_screen(const BattlefieldView& view, std::uint64_t col, std::uint64_t row,
                                              std::uint64_t code);

// One visible figure of a unit: the hex it stands on and its place relative
// to that hex's sprite anchor, at full-size scale.
struct FigurePlace {
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  std::uint64_t figure = 0;  // 0 .. count - 1
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  std::int32_t layer = 0;  // sort key after y between figures of equal y

  bool operator==(const FigurePlace&) const = default;
};

// The unit's visible figures in index order. A phalanx's figures 5..9 and
// 15..19 stand on its second hex, the one behind it on screen, and are left
// out when that hex is off the view.
std::vector<FigurePlace> unit_figure_offsets(const BattlefieldView& view, const UnitSpriteState& state);

struct FigurePosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t layer = 0;

  bool operator==(const FigurePosition&) const = default;
};

// The figures' points on the battlefield image (plus the movement offset
// while moving); a figure whose hex is off the map or whose point lies beyond
// 32 bits is left out.
std::vector<FigurePosition> unit_figure_positions(const BattleMap& map, const BattlefieldView& view,
                                                  const UnitSpriteState& state);

// The unit's figure indexes in an order fixed by its unit index.
std::vector<std::uint64_t> figure_order(const UnitSpriteState& state);

// Bit i set: figure i is no longer drawn because of cohesion hits; the
// figures at the end of the unit's order go first.
std::uint32_t hidden_figure_mask(const UnitSpriteState& state);

// How exposed a formation slot is toward each relative direction 1..8
// (1 the unit's own drawing direction, then clockwise): exposed where the
// rank is below the base, the lower the more.
struct ExposureRow {
  std::uint8_t base = 9;
  std::array<std::uint8_t, 8> ranks{};
};

// The rows of a class, one per slot; empty for classes 5 and 6 (and above).
std::span<const ExposureRow> figure_exposure_table(std::uint8_t figure_class);

// A mode byte (2: no preference) and a flag per relative direction 1..8.
using SlotPreference = std::array<std::uint8_t, 9>;
inline constexpr std::uint8_t kNoSlotPreference = 2;

// Up to k formation slots not in `mask`, in the order picked, drawn from a
// generator seeded by the slot count; slots exposed toward a preferred
// direction are favoured.
std::vector<std::uint64_t> pick_figure_slots(std::uint64_t unit_type, std::uint32_t mask, std::uint64_t k,
                                             const SlotPreference& preference);

// Where a routing figure drops its weapons, relative to its place: `spear`
// from the class table, `shield` from the unit-type table.
struct FormationOffsets {
  PixelPoint spear;
  PixelPoint shield;

  bool operator==(const FormationOffsets&) const = default;
};

// The offsets for sprite direction d (0 counts as 1, above 8 as 8).
FormationOffsets formation_offsets(std::uint64_t unit_type, std::uint64_t d);

// The turn 1..8 from facing code a to facing code b (1: none).
std::uint8_t facing_delta(std::uint8_t a, std::uint8_t b);

}  // namespace tolvaran
