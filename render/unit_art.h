#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/eif.h"
#include "render/sprite.h"

namespace tolvaran {

using FrameList = std::vector<SpriteFrame>;

// Art lists per direction are indexed 0..7 in this order; sprite direction n
// (1..8) uses index n - 1. Group names built from a prefix append the suffix
// directly ("Rout" + "NE" is "RoutNE").
inline constexpr std::array<std::string_view, 8> kDirectionSuffixes = {"N", "NE", "E", "SE",
                                                                      "S", "SW", "W", "NW"};

// The group name of a prefix and a direction index 0..7.
std::string direction_group_name(std::string_view prefix, std::size_t direction);

// The weapons and shields a routing unit leaves on the field; also the
// battlefield's generic rout debris.
struct RoutDebrisArt {
  std::array<FrameList, 8> spear;  // "Spear" + direction
  FrameList shield;                // "Shield"
  FrameList shield_u;              // "Shield U"
  FrameList bow;                   // "Bow"

  bool operator==(const RoutDebrisArt&) const = default;
};

// Causes of a fall, the index of UnitArt::fallen.
enum : std::uint8_t {
  kFallenShock = 0,
  kFallenArrow = 1,
  kFallenTrample = 2,
  kFallenGeneral = 3,
};

// The frames of one unit type at one zoom level. Only `standing` comes from a
// required group; every other list may be empty.
struct UnitArt {
  FrameList standing;                  // "Standing", one frame per direction
  FrameList standing_alt;              // "StandingR", the first Rout/R frames, or `standing`
  std::array<FrameList, 8> walk;       // the group named by the direction suffix
  std::array<FrameList, 8> walk_alt;   // "Rout" + direction, else "R" + direction
  std::array<FrameList, 4> fallen;     // "Shock", "Arrow", "Trample", "General"
  std::array<FrameList, 8> missile;    // "M" + direction
  std::array<FrameList, 8> drop;       // "Drop" + direction
  std::array<FrameList, 8> melee;      // "C" + direction, else the suffix group
  RoutDebrisArt debris;

  bool operator==(const UnitArt&) const = default;
};

// The activation flags: cloths in the order Macedonian, Persian, Indian,
// Greek, and the pole they hang on.
struct FlagArt {
  std::array<FrameList, 4> flags;
  SpriteFrame stem;

  bool operator==(const FlagArt&) const = default;
};

// The art of a unit-type library (also of a riderless mount). None when the
// library has no group "Standing" or that group fails to decode.
std::optional<UnitArt> build_unit_art(const EifLibrary& library);

// Rout debris from a library; missing groups give empty lists.
RoutDebrisArt rout_debris_art(const EifLibrary& library);

// Flag art; none unless all four cloth groups and "Stem" give a frame.
std::optional<FlagArt> flag_art(const EifLibrary& library);

// Animation steps of direction n's drop sequence with two steps per frame:
// 2 x frames - 1; 0 for an empty list or n outside 1..8.
std::uint64_t unit_art_cycle_length(const UnitArt& art, std::uint64_t n);

// Frame i (modulo the list length) of the walk frames of direction n (1..8);
// null for n outside 1..8 or an empty list.
const SpriteFrame* art_frame_at(const UnitArt& art, std::uint64_t n, std::uint64_t i);

}  // namespace tolvaran
