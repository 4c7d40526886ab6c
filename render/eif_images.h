#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/eif.h"
#include "render/canvas.h"
#include "render/sprite.h"

namespace tolvaran {

// Groups are found by exact, case-sensitive name; the first match in library
// order wins.
const EifGroup* find_eif_group(const EifLibrary& library, std::string_view name);

// Each cel of the group as an image. None when the group is missing or any
// cel fails to decode.
std::optional<std::vector<Canvas>> decode_eif_group(const EifLibrary& library, std::string_view name);

// As decode_eif_group, with every transparent pixel inside a shadow run
// turned into 255, the shadow mark of canvas_blit_shadow.
std::optional<std::vector<Canvas>> decode_eif_group_shadowed(const EifLibrary& library,
                                                             std::string_view name);

// The images of the library's first group; empty for a library without
// groups or with a cel that fails to decode.
std::vector<Canvas> decode_first_eif_group(const EifLibrary& library);

// The group's images paired in order with the cels' anchors; empty when the
// group is missing or a cel fails to decode.
std::vector<SpriteFrame> find_group_frames(const EifLibrary& library, std::string_view name);

// One frame list per name, in the order of the names.
std::vector<std::vector<SpriteFrame>> find_group_frames(const EifLibrary& library,
                                                        std::span<const std::string> names);

// Frames of the cels that decode, in order; a cel that fails is left out.
std::vector<SpriteFrame> cel_frames(std::span<const EifCel> cels);

// Ground debris of one missile kind (0 arrows .. 7 axes).
struct MissileDebrisArt {
  std::uint8_t key = 0;
  std::vector<SpriteFrame> frames;

  bool operator==(const MissileDebrisArt&) const = default;
};

// The eight missile kinds' debris from the "Missile Debris" library, keys 0..7
// in order; a missing or failing group leaves that kind without frames.
std::vector<MissileDebrisArt> missile_debris_art(const EifLibrary& library);

}  // namespace tolvaran
