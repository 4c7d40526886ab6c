/*
 * Turns named EIF groups into decoded images and sprite frames. Each lookup goes from
 * find_eif_group to group_images to cel_image. group_images fails as a whole if any cel fails,
 * while cel_frames leaves out only the cels that fail. A frame pairs an image with the anchors of
 * the cel it was decoded from.
 */
#include "render/eif_images.h"

#include <array>

namespace tolvaran {
namespace {

// In shadowed mode, a transparent pixel (0) whose effect byte is non-zero becomes 255; every other
// pixel stays as it is. For example, pixels {0, 0, 0, 42} with effects {3, 3, 3, 0} become {255,
// 255, 255, 42}.
std::optional<Canvas> cel_image(const EifCel& cel, bool shadowed) {
  auto decoded = eif_decode_cel(cel);
  if (!decoded) return std::nullopt;
  if (shadowed) {
    for (std::size_t i = 0; i < decoded->pixels.size(); ++i) {
      if (decoded->pixels[i] == 0 && decoded->effect[i] != 0) decoded->pixels[i] = 255;
    }
  }
  Canvas image;
  image.width = decoded->width;
  image.height = decoded->height;
  // Only the pixels move into the canvas; the effect bytes are dropped.
  image.pixels = std::move(decoded->pixels);
  return image;
}

// The first cel that fails returns none, with no partial list. A group without cels gives an empty
// list, not none.
std::optional<std::vector<Canvas>> group_images(const EifGroup& group, bool shadowed) {
  std::vector<Canvas> images;
  images.reserve(group.cels.size());
  for (const EifCel& cel : group.cels) {
    auto image = cel_image(cel, shadowed);
    if (!image) return std::nullopt;
    images.push_back(std::move(*image));
  }
  return images;
}

SpriteFrame frame_of(Canvas image, const EifCel& cel) {
  // The unsigned anchors are widened without sign change: 65535 stays 65535.
  return SpriteFrame{std::move(image), static_cast<std::int32_t>(cel.anchor_x),
                     static_cast<std::int32_t>(cel.anchor_y)};
}

}  // namespace

// Linear scan in library order; an exact, case-sensitive match returns the first such group.
const EifGroup* find_eif_group(const EifLibrary& library, std::string_view name) {
  for (const EifGroup& group : library.groups) {
    if (group.name == name) return &group;
  }
  return nullptr;
}

std::optional<std::vector<Canvas>> decode_eif_group(const EifLibrary& library, std::string_view name) {
  const EifGroup* group = find_eif_group(library, name);
  if (!group) return std::nullopt;
  return group_images(*group, false);
}

std::optional<std::vector<Canvas>> decode_eif_group_shadowed(const EifLibrary& library,
                                                             std::string_view name) {
  const EifGroup* group = find_eif_group(library, name);
  if (!group) return std::nullopt;
  return group_images(*group, true);
}

std::vector<Canvas> decode_first_eif_group(const EifLibrary& library) {
  if (library.groups.empty()) return {};
  auto images = group_images(library.groups.front(), false);
  // A failing cel in the first group gives the same empty result as a library with no groups.
  return images ? std::move(*images) : std::vector<Canvas>{};
}

std::vector<SpriteFrame> find_group_frames(const EifLibrary& library, std::string_view name) {
  const EifGroup* group = find_eif_group(library, name);
  if (!group) return {};
  auto images = group_images(*group, false);
  if (!images) return {};
  std::vector<SpriteFrame> frames;
  frames.reserve(images->size());
  // group_images keeps exactly one image per cel, in cel order, so index i pairs each image with
  // its own cel's anchors.
  for (std::size_t i = 0; i < images->size(); ++i)
    frames.push_back(frame_of(std::move((*images)[i]), group->cels[i]));
  return frames;
}

std::vector<std::vector<SpriteFrame>> find_group_frames(const EifLibrary& library,
                                                        std::span<const std::string> names) {
  std::vector<std::vector<SpriteFrame>> lists;
  lists.reserve(names.size());
  // A missing or failing name still takes an empty slot, so list indices stay aligned with the
  // names.
  for (const std::string& name : names) lists.push_back(find_group_frames(library, name));
  return lists;
}

std::vector<SpriteFrame> cel_frames(std::span<const EifCel> cels) {
  std::vector<SpriteFrame> frames;
  for (const EifCel& cel : cels) {
    if (auto image = cel_image(cel, false)) frames.push_back(frame_of(std::move(*image), cel));
  }
  return frames;
}

std::vector<MissileDebrisArt> missile_debris_art(const EifLibrary& library) {
  // The key indexes this table. Keys 0 and 2 share the Arrow art and key 3 uses Stone.
  static constexpr std::array<std::string_view, 8> kGroups = {"Arrow",   "Javelin", "Arrow",   "Stone",
                                                              "Javelin", "Javelin", "Javelin", "Javelin"};
  std::vector<MissileDebrisArt> art;
  art.reserve(kGroups.size());
  for (std::size_t key = 0; key < kGroups.size(); ++key) {
    // Each key looks its group up and decodes it again, even when an earlier key used the same
    // name.
    art.push_back(MissileDebrisArt{static_cast<std::uint8_t>(key), find_group_frames(library, kGroups[key])});
  }
  return art;
}

}  // namespace tolvaran
