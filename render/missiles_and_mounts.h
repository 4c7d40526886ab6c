#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/battlefield.h"
#include "render/geometry.h"
#include "render/sprite.h"
#include "render/unit_art.h"

namespace tolvaran {

// One missile in the air, kept and advanced by the play controller.
struct MissileFlight {
  std::uint64_t direction = 0;  // 1..8, N .. NW: the missile art's direction list
  std::int32_t start_x = 0;     // battlefield-image points
  std::int32_t start_y = 0;
  std::int32_t end_x = 0;
  std::int32_t end_y = 0;
  std::int32_t arc = 0;     // height of the arc at the middle of the flight, in pixels
  float progress = 0.0f;    // 0 at the start, 1 at the end
  std::uint8_t key = 0;     // missile kind 0..7

  bool operator==(const MissileFlight&) const = default;
};

// One step of a runaway mount's path.
struct MountStep {
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  std::uint64_t group = 0;  // 1-based frame group of the mount art: the running direction

  bool operator==(const MountStep&) const = default;
};

// A riderless mount or dragged chariot running along a path.
struct RunawayMount {
  std::vector<MountStep> path;
  float progress = 0.0f;  // in steps: 2.5 is halfway between the third and the fourth
  std::uint8_t key = 0;   // mount kind 0..4
  std::uint64_t frame = 0;

  bool operator==(const RunawayMount&) const = default;
};

// Mount kinds.
enum : std::uint8_t {
  kMountHorse = 0,
  kMountCataphractedHorse = 1,
  kMountRunningChariot = 2,
  kMountChariotDraggingPersian = 3,
  kMountChariotDraggingIndian = 4,
  kMountNone = 255,
};

// The kind of mount that runs away from a unit of this type, given two
// percentages 0..99 the play controller draws; kMountNone for none.
std::uint8_t runaway_mount_kind(std::uint64_t unit_type, std::uint32_t a, std::uint32_t b);

// The missile at its point along the arc; none for a direction without art.
std::optional<Sprite> missile_flight_sprite(const MissileFlight& flight, const MissileArt& art);

// The mount at its point along the path, between the anchors of two steps;
// none for an empty path, a hex off the map or a group without frames.
std::optional<Sprite> runaway_mount_sprite(const Battlefield& battlefield, const BattlefieldView& view,
                                           const UnitArt& mount_art, const std::vector<MountStep>& path,
                                           float progress, std::uint64_t frame);

}  // namespace tolvaran
