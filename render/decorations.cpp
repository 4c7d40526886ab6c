/*
 * Builds the decoration lists of a battle map and looks up their sprite art. decoration_scatter
 * and decoration_scatter_vorland walk every hex column by column and read its feature codes. For
 * woods and rocky hexes they emit several Decorations at offsets drawn from a generator seeded by
 * the caller. Generator calls happen in a fixed order, so adding or moving one changes every later
 * decoration. The Vorland variant then adds walls, towers and the fixed pieces of one battle.
 * decoration_art and direction_art_set fetch frames by group name and refuse groups whose frame
 * count differs from their cel count.
 */
#include "render/decorations.h"

#include <string_view>

#include "render/eif_images.h"
#include "render/terrain_grid.h"
#include "render/terrain_random.h"

namespace tolvaran {
namespace {

// Entry i names the group of the kind with value i, since decoration_art uses the same number for
// both.
constexpr std::array<std::string_view, kDecorationKindCount> kDecorationGroups = {
    "Trees",         "Stones",  "Stones (Green)",  "Snow Trees", "Tower",
    "Tower Reverse", "Baecula", "Baecula Reverse", "Walls"};

constexpr std::uint16_t kWoods = 1;
constexpr std::uint16_t kRocky = 2;

// Walls are the side codes 9 and 11.
bool wall_at(const BattleMap& map, std::uint64_t col, std::uint64_t row, int side) {
  const auto codes =
      map_features_at_side(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row), side % 6);
  return has_code(codes, 9) || has_code(codes, 11);
}

// A tower on the hex numbered column x 100 + row, when it lies on the map.
void add_tower(std::vector<Decoration>& out, const BattleMap& map, std::uint16_t number, bool turned) {
  // For example, 709 gives column 7, row 9; numbers past the map edge are dropped, not clamped.
  const std::uint64_t col = number / 100, row = number % 100;
  if (col >= map.width || row >= map.height) return;
  out.push_back({col, row, 0, 0, 0, turned ? DecorationKind::TowerReverse : DecorationKind::Tower});
}

// The fixed art of one battle, in each view: hex number and offset.
struct FixedArt {
  std::uint16_t hex;
  std::int32_t dx;
  std::int32_t dy;
};
constexpr std::array<std::uint16_t, 6> kBaeculaTowers = {308, 318, 709, 712, 715, 718};
// Each piece's position in its list becomes its variant when decoration_scatter_vorland draws it.
constexpr std::array<FixedArt, 7> kBaeculaNormal = {{{19, 6, 23},
                                                     {419, 7, -71},
                                                     {717, 60, 20},
                                                     {711, 68, 24},
                                                     {709, 124, -172},
                                                     {308, 66, -32},
                                                     {8, -3, 23}}};
constexpr std::array<FixedArt, 7> kBaeculaTurned = {{{19, 0, 11},
                                                     {419, 0, 122},
                                                     {711, -65, -12},
                                                     {717, -63, -9},
                                                     {709, -130, 179},
                                                     {308, -60, 73},
                                                     {8, 0, -14}}};

}  // namespace

// A kind past the table, a missing group or a frame count unequal to the cel count all give
// nullopt, so callers get either every frame or none.
std::optional<DecorationArt> decoration_art(const EifLibrary& library, std::uint8_t kind) {
  if (kind >= kDecorationKindCount) return std::nullopt;
  const std::string_view name = kDecorationGroups[kind];
  const EifGroup* group = find_eif_group(library, name);
  if (!group) return std::nullopt;
  std::vector<SpriteFrame> frames = find_group_frames(library, name);
  if (frames.size() != group->cels.size()) return std::nullopt;
  return DecorationArt{static_cast<DecorationKind>(kind), std::move(frames)};
}

std::vector<Decoration> decoration_scatter(const BattleMap& map, std::uint32_t seed) {
  std::vector<Decoration> out;
  ShortRandom rng{seed};
  const DecorationKind stones = map.art_variant == 2 ? DecorationKind::GreenStones : DecorationKind::Stones;
  for (std::uint64_t col = 0; col < map.width; ++col) {
    for (std::uint64_t row = 0; row < map.height; ++row) {
      const std::size_t cell = static_cast<std::size_t>(row * map.width + col);
      // A cell beyond the terrain vector counts as not land, which only suppresses stones; woods
      // ignore land.
      const bool land = cell < map.terrain.size() && map.terrain[cell] != 0;
      for (const std::uint16_t code :
           map_features_at_hex(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row))) {
        if (code == kRocky && land) {
          rng.step();
          // (high & 3) | 4 is 4..7 and the loop includes n, so 5 to 8 stones per rocky hex, with
          // dx in -33..96 and dy in 0..31.
          const std::uint32_t n = (rng.high() & 3) | 4;
          for (std::uint32_t i = 0; i <= n; ++i) {
            const auto dx = static_cast<std::int32_t>(rng.next() % 130) - 33;
            rng.step();
            const auto dy = static_cast<std::int32_t>(rng.high() & 31);
            const std::uint32_t variant = rng.next() % 7;
            out.push_back({col, row, dx, dy, variant, stones});
          }
        } else if (code == kWoods) {
          // n is 6..8 and the loop includes it, giving 7 to 9 scattered trees plus one at (0, 21)
          // after the loop.
          const std::uint32_t n = rng.next() % 3 + 6;
          for (std::uint32_t i = 0; i <= n; ++i) {
            // Six slots in two rows of three; the first six trees take one
            // each, later ones a random slot.
            const std::uint32_t slot = i <= 5 ? i : ((rng.next() % 6) + i) % 6;
            // Each slot column adds 43, so dx spans -65..63. Slots 3..5 sit 21 lower, so dy is
            // 0..15 or 21..36.
            const auto dx = static_cast<std::int32_t>(rng.next() % 43 + 43 * (slot % 3)) - 65;
            rng.step();
            const auto dy = static_cast<std::int32_t>((rng.high() & 15) + (slot >= 3 ? 21 : 0));
            const std::uint32_t variant = rng.next() % 7;
            out.push_back({col, row, dx, dy, variant, DecorationKind::Trees});
          }
          out.push_back({col, row, 0, 21, 0, DecorationKind::Trees});
        }
      }
    }
  }
  return out;
}

std::vector<Decoration> decoration_scatter_vorland(const BattleMap& map,
                                                   const VorlandBattleSettings& settings, bool turned,
                                                   std::uint64_t tree_count, bool third_game,
                                                   std::uint32_t seed) {
  std::vector<Decoration> out;
  LongRandom rng{seed};
  const DecorationKind trees = settings.snow ? DecorationKind::SnowTrees : DecorationKind::Trees;
  // A tree_count of 0 is raised to 1, which keeps the remainder below from dividing by zero and
  // gives variant 0.
  const std::uint64_t frames = std::max<std::uint64_t>(tree_count, 1);
  for (std::uint64_t col = 0; col < map.width; ++col) {
    for (std::uint64_t row = 0; row < map.height; ++row) {
      for (const std::uint16_t code :
           map_features_at_hex(map, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row))) {
        if (code == kWoods) {
          rng.step();
          // 4 or 5, so 5 or 6 trees, plus one at (0, 0) after the loop.
          const std::uint64_t n = (rng.high() & 1) | 4;
          for (std::uint64_t i = 0; i <= n; ++i) {
            // Four slots, two rows of two; the first four trees take one each.
            std::uint64_t slot = i;
            // Only the fifth and sixth trees draw a slot, so the number of generator steps per
            // tree depends on i.
            if (i > 3) {
              rng.step();
              slot = (rng.high() + i) & 3;
            }
            rng.step();
            // Even slots shift 65 left and slots 2 and 3 move 32 down, so dx is in -65..31 and dy
            // in -32..15.
            const auto dx = static_cast<std::int32_t>(rng.high() & 31) - (slot % 2 == 0 ? 65 : 0);
            rng.step();
            const auto dy = static_cast<std::int32_t>(rng.high() & 15) - 32 + (slot >= 2 ? 32 : 0);
            const auto variant = static_cast<std::uint32_t>(rng.next() % frames);
            out.push_back({col, row, dx, dy, variant, trees});
          }
          out.push_back({col, row, 0, 0, 0, trees});
        } else if (code == kRocky) {
          // Rocky hexes get one stone at a fixed offset, always of the plain Stones kind. The draw
          // of its variant, 0..2, still advances the shared generator.
          const auto variant = static_cast<std::uint32_t>(rng.next() % 3);
          out.push_back({col, row, -49, -22, variant, DecorationKind::Stones});
        }
      }
    }
  }
  if (third_game) {
    // Picks three consecutive sides: 0..2 when turned, 3..5 otherwise.
    const int d0 = turned ? 0 : 3;
    for (std::uint64_t col = 0; col < map.width; ++col) {
      for (std::uint64_t row = 0; row < map.height; ++row) {
        const bool w0 = wall_at(map, col, row, d0);
        const bool w1 = wall_at(map, col, row, d0 + 1);
        const bool w2 = wall_at(map, col, row, d0 + 2);
        if (w0) out.push_back({col, row, -65, 4, 0, DecorationKind::Walls});
        // A side wall takes variant 1 when the other side wall is present too, and 2 when it
        // stands alone.
        if (w1) out.push_back({col, row, -33, -20, w2 ? 1u : 2u, DecorationKind::Walls});
        if (w2) out.push_back({col, row, 32, -20, w1 ? 1u : 2u, DecorationKind::Walls});
      }
    }
  }
  for (const std::uint16_t tower : settings.towers) add_tower(out, map, tower, turned);
  if (settings.baecula) {
    for (const std::uint16_t tower : kBaeculaTowers) add_tower(out, map, tower, turned);
    const auto& pieces = turned ? kBaeculaTurned : kBaeculaNormal;
    const DecorationKind kind = turned ? DecorationKind::BaeculaReverse : DecorationKind::Baecula;
    // Pieces off the map are skipped without shifting the variants of the others.
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
      const std::uint64_t col = pieces[i].hex / 100, row = pieces[i].hex % 100;
      if (col >= map.width || row >= map.height) continue;
      out.push_back({col, row, pieces[i].dx, pieces[i].dy, i, kind});
    }
  }
  return out;
}

std::optional<std::array<std::vector<SpriteFrame>, 8>> direction_art_set(const EifLibrary& library) {
  static constexpr std::array<std::string_view, 8> kDirections = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  std::array<std::vector<SpriteFrame>, 8> set;
  bool complete = true;
  // Any missing direction group, or one whose frames differ in number from its cels, ends the
  // loop. Every direction then gets the Stone group's frames, and nullopt results only when that
  // group is missing too.
  for (std::size_t i = 0; i < kDirections.size() && complete; ++i) {
    const EifGroup* group = find_eif_group(library, kDirections[i]);
    if (!group) {
      complete = false;
      break;
    }
    set[i] = find_group_frames(library, kDirections[i]);
    complete = set[i].size() == group->cels.size();
  }
  if (complete) return set;
  if (!find_eif_group(library, "Stone")) return std::nullopt;
  const std::vector<SpriteFrame> stone = find_group_frames(library, "Stone");
  set.fill(stone);
  return set;
}

}  // namespace tolvaran
