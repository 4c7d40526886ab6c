#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/eif.h"
#include "formats/map.h"
#include "render/sprite.h"
#include "render/terrain_later.h"

namespace tolvaran {

// Kinds of terrain decoration, each with its own art group.
enum class DecorationKind : std::uint8_t {
  Trees = 0,
  Stones = 1,
  GreenStones = 2,
  SnowTrees = 3,
  Tower = 4,
  TowerReverse = 5,
  Baecula = 6,
  BaeculaReverse = 7,
  Walls = 8,
};
inline constexpr std::uint8_t kDecorationKindCount = 9;

// One scattered piece of terrain art, drawn as a sprite with the units.
struct Decoration {
  std::uint64_t column = 0;  // the map hex
  std::uint64_t row = 0;
  std::int32_t dx = 0;  // from the hex's sprite anchor, at full-size scale
  std::int32_t dy = 0;
  std::uint32_t variant = 0;  // frame of the kind's art
  DecorationKind kind = DecorationKind::Trees;

  bool operator==(const Decoration&) const = default;
};

// The frames of one decoration kind.
struct DecorationArt {
  DecorationKind kind = DecorationKind::Trees;
  std::vector<SpriteFrame> frames;

  bool operator==(const DecorationArt&) const = default;
};

// The kind's group ("Trees", "Stones", "Stones (Green)", "Snow Trees", "Tower",
// "Tower Reverse", "Baecula", "Baecula Reverse", "Walls") with anchors; none
// when it is missing or fails to decode, or for a kind beyond 8.
std::optional<DecorationArt> decoration_art(const EifLibrary& library, std::uint8_t kind);

// First-game decorations: stones on rocky land, clusters of trees in woods.
// The same map and seed give the same list in the same order.
std::vector<Decoration> decoration_scatter(const BattleMap& map, std::uint32_t seed);

// Second- and third-game decorations: trees, stones, the third game's walls,
// the battle's towers and fixed battle art. tree_count is the number of tree
// frames (snow trees with snow). The same input gives the same list.
std::vector<Decoration> decoration_scatter_vorland(const BattleMap& map,
                                                   const VorlandBattleSettings& settings, bool turned,
                                                   std::uint64_t tree_count, bool third_game,
                                                   std::uint32_t seed);

// Eight frame lists, one per direction N, NE, E, SE, S, SW, W, NW; when any
// direction is missing or fails, the library's "Stone" frames serve all eight;
// none without either.
std::optional<std::array<std::vector<SpriteFrame>, 8>> direction_art_set(const EifLibrary& library);

}  // namespace tolvaran
