#include "render/battlefield.h"

#include "render/unit_figures.h"

namespace tolvaran {

const UnitArt* battlefield_unit_art(const Battlefield& battlefield, std::uint64_t unit_type) {
  auto it = battlefield.unit_art.find(unit_type);
  if (it == battlefield.unit_art.end() || !it->second) return nullptr;
  return &*it->second;
}

std::optional<std::int32_t> walk_step_length(const Battlefield& battlefield, std::uint64_t unit_type, int record,
                                             int slot, std::uint64_t from_col, std::uint64_t from_row,
                                             std::uint64_t to_col, std::uint64_t to_row) {
  if (!battlefield.walk_animation) return std::nullopt;
  const WalkAnimGroup* group =
      walk_anim_group(*battlefield.walk_animation, figure_class_name(unit_art_class(unit_type)));
  if (!group) return std::nullopt;
  const BattleMap& map = battlefield.map;
  if (from_col >= map.width || to_col >= map.width || from_row >= map.height || to_row >= map.height) {
    return std::nullopt;
  }
  // Both indexes are below width x height, which the terrain must hold.
  const std::uint64_t from = from_row * map.width + from_col;
  const std::uint64_t to = to_row * map.width + to_col;
  if (from >= map.terrain.size() || to >= map.terrain.size()) return std::nullopt;
  const std::uint8_t here = map.terrain[from], there = map.terrain[to];
  const int variant = here == there ? 0 : (there < here ? 1 : 2);
  return walk_anim_pick(*battlefield.walk_animation, *group, record, slot, variant);
}

}  // namespace tolvaran
