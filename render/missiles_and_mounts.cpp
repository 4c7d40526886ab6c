/*
 * Picks the kind of mount that runs away from a unit and places missile and runaway-mount sprites
 * on the battlefield image. runaway_mount_kind only chooses a kind. The two sprite functions turn
 * per-frame state, a flight's progress or a mount's progress along its path, into a positioned
 * Sprite, or into none when the art or the map cannot supply one.
 */
#include "render/missiles_and_mounts.h"

#include <algorithm>
#include <cmath>

#include "formats/unit_types.h"
#include "render/unit_figures.h"

namespace tolvaran {
std::uint8_t runaway_mount_kind(std::uint64_t unit_type, std::uint32_t a, std::uint32_t b) {
  // Types 41 and 44 are tested before the chariot check, so a draw below 15 gives them the
  // armoured horse even if they count as chariots.
  if ((unit_type == 41 || unit_type == 44) && a < 15) return kMountCataphractedHorse;
  // The bound is checked before the cast, so a type out of range is never turned into a UnitTypeId
  // and is simply not a chariot.
  const bool chariot = unit_type < kUnitTypeCount && unit_type_is_chariot(static_cast<UnitTypeId>(unit_type));
  // Chariots accept a wider draw than horses: an a from 15 to 24 still yields a chariot kind, and
  // b picks running (25 or more) over dragging. For example, a 10 and b 30 give
  // kMountRunningChariot.
  if (a < 25 && chariot) {
    if (b >= 25) return kMountRunningChariot;
    return (unit_type == 22 || unit_type >= kFirstVorsanthType) ? kMountChariotDraggingPersian
                                                                : kMountChariotDraggingIndian;
  }
  if (a >= 15) return kMountNone;
  return unit_art_class(unit_type) == kFigureMounted ? kMountHorse : kMountNone;
}

std::optional<Sprite> missile_flight_sprite(const MissileFlight& flight, const MissileArt& art) {
  // direction is 1-based, so 0 and anything past the list size have no art.
  if (flight.direction == 0 || flight.direction > art.directions.size()) return std::nullopt;
  const std::vector<SpriteFrame>& list = art.directions[flight.direction - 1];
  if (list.empty()) return std::nullopt;
  // A NaN progress compares false and stays on frame 0. The min below lets one-frame art serve
  // both halves of the flight.
  const std::size_t index = (flight.progress >= 0.5f && flight.direction != 5) ? 1 : 0;
  const SpriteFrame& frame = list[std::min(index, list.size() - 1)];
  // Progress outside 0..1 is pinned to the end points, and NaN passes through unchanged.
  const float t = std::isnan(flight.progress) ? flight.progress : std::clamp(flight.progress, 0.0f, 1.0f);
  // The differences are taken in 64 bits, so a span from the lowest to the highest int32 does not
  // overflow.
  const auto dx = static_cast<float>(std::int64_t{flight.end_x} - flight.start_x);
  const auto dy = static_cast<float>(std::int64_t{flight.end_y} - flight.start_y);
  const float x = dx * t + static_cast<float>(flight.start_x);
  // The arc term is -4·arc·t·(1-t): zero at both ends and -arc at t 0.5, so y is smallest at the
  // middle. For example, arc 40 at t 0.49 gives about -39.98.
  const float y = dy * t + static_cast<float>(flight.start_y) +
                  static_cast<float>(flight.arc) * ((1.0f - t) * (-4.0f * t));
  return Sprite{&frame.image, saturating_i32(x), saturating_i32(y), frame.anchor_x, frame.anchor_y, 0};
}

std::optional<Sprite> runaway_mount_sprite(const Battlefield& battlefield, const BattlefieldView& view,
                                           const UnitArt& mount_art, const std::vector<MountStep>& path,
                                           float progress, std::uint64_t frame) {
  if (path.empty()) return std::nullopt;
  const std::uint64_t last = path.size() - 1;
  std::uint64_t d = 0;
  // d is the whole step: 0 for negative or NaN progress, last once progress reaches the final
  // step, and otherwise truncated, so 1.5 gives 1.
  if (progress > 0.0f) d = progress >= static_cast<float>(last) ? last : static_cast<std::uint64_t>(progress);
  const MountStep& step = path[d];
  const auto here = hex_to_screen(battlefield.map, view, step.col, step.row, 0, 0);
  if (!here) return std::nullopt;
  PixelPoint at = *here;
  if (d < last) {
    // Before the first step the mount waits on it.
    const float f = std::max(progress - static_cast<float>(d), 0.0f);
    const MountStep& next = path[d + 1];
    if (const auto there = hex_to_screen(battlefield.map, view, next.col, next.row, 0, 0))
      at = point_between(at, *there, f);
  }
  // The frame group comes from step d, so the running direction changes as soon as d advances.
  const SpriteFrame* image = art_frame_at(mount_art, step.group, frame);
  if (!image) return std::nullopt;
  return Sprite{&image->image, at.x, at.y, image->anchor_x, image->anchor_y, 0};
}

}  // namespace tolvaran
