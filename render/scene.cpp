/*
 * Builds the picture of one battlefield. The terrain is copied first and the hex grid drawn over
 * it when shown. Decorations, debris, the landmark, units, runaway mounts and flags are then
 * gathered into one sprite list, which draw_sprites sorts by y and then layer and draws with
 * shadow blits, so nearer things cover farther ones. Missiles are sorted and drawn in a second
 * pass over everything. The region variant restores a box from the terrain and redraws only the
 * sprites that reach it, in that same order, so its pixels match a whole composition's;
 * flag_offset supplies each flag's sideways jitter.
 */
#include "render/scene.h"

#include <algorithm>
#include <array>

#include "render/terrain_grid.h"
#include "render/unit_figures.h"

namespace tolvaran {
namespace {

// Lists up to this length are insertion-sorted and longer ones stable_sorted; both keep ties in
// collection order, so lists of 20 and 21 sprites come out in the same order.
constexpr std::size_t kInsertionSortLimit = 20;

// Strict ordering: smaller y is drawn first, so larger y covers it; at equal y the lower layer
// goes first, which puts layer -1 debris under layer 0 figures.
bool before(const Sprite& a, const Sprite& b) { return a.y != b.y ? a.y < b.y : a.layer < b.layer; }

// The hex-grid images need one per neighbour mask.
constexpr std::size_t kHexGridImages = 16;

// The sprite keeps a pointer to the frame's image, so the art must outlive every draw of the
// sprite; the anchor is subtracted from the position only when drawing.
Sprite frame_sprite(const SpriteFrame& frame, PixelPoint at, std::int32_t layer) {
  return Sprite{&frame.image, at.x, at.y, frame.anchor_x, frame.anchor_y, layer};
}

// The grid lies on the terrain under every sprite: one image per painted
// position, chosen by the heights around it, at the position's art cell.
void draw_hex_grid(Canvas& canvas, const Battlefield& battlefield) {
  // Neighbour masks index images 0 to 15, so a shorter list means no grid at all rather than a
  // read past its end.
  if (battlefield.hex_grid.size() < kHexGridImages) return;
  auto grid = TerrainGrid::make(battlefield.map, battlefield.view);
  if (!grid) return;
  // The grid images are outlines: drawing only their opaque runs saves
  // testing every transparent byte of every cell.
  std::array<std::vector<OpaqueRun>, kHexGridImages> runs;
  for (std::size_t i = 0; i < kHexGridImages; ++i) runs[i] = canvas_opaque_runs(battlefield.hex_grid[i]);
  for (const ViewPos v : grid->painted_positions()) {
    const HexGridImageIndex index = hex_grid_image_index(*grid, v);
    // Image 0 is used whenever the index says the mask does not apply.
    const std::size_t image = index.use_mask ? index.mask : 0;
    // A position with no height is placed as if at height 0.
    const PixelPoint origin = grid->tile_origin(v, grid->height(v).value_or(0));
    canvas_blit_runs(canvas, battlefield.hex_grid[image], runs[image], origin.x, origin.y);
  }
}

// With sparse trees on the later games' terrain only the tree at the centre
// of each wooded hex stays.
void collect_decorations(std::vector<Sprite>& sprites, const Battlefield& battlefield) {
  // Indexed by the kind's byte value; the first art listed for a kind wins and later duplicates
  // are ignored.
  std::array<const DecorationArt*, 256> art_of_kind{};
  for (const DecorationArt& art : battlefield.decoration_art) {
    auto& slot = art_of_kind[static_cast<std::uint8_t>(art.kind)];
    if (!slot) slot = &art;
  }
  // Sparse trees apply only with painter kind 1; any other painter keeps every tree.
  const bool sparse = battlefield.sparse_trees != 0 && battlefield.painter_kind == 1;
  for (const Decoration& d : battlefield.decorations) {
    const bool tree = d.kind == DecorationKind::Trees || d.kind == DecorationKind::SnowTrees;
    // A centre tree is one with dx and dy both 0; off-centre trees are dropped.
    if (sparse && tree && (d.dx != 0 || d.dy != 0)) continue;
    const DecorationArt* art = art_of_kind[static_cast<std::uint8_t>(d.kind)];
    // A missing kind or an out-of-range variant (such as 99) is skipped rather than indexed.
    if (!art || d.variant >= art->frames.size()) continue;
    auto at = hex_to_screen(battlefield.map, battlefield.view, d.column, d.row, d.dx, d.dy);
    if (at) sprites.push_back(frame_sprite(art->frames[d.variant], *at, 0));
  }
}

// Debris of kind 30 and above is a spent missile of kind - 30 (kinds beyond
// 7 drawn as 7), lying under the figures; lower kinds come from the unit
// art.
std::optional<Sprite> debris_item_sprite(const Battlefield& battlefield, const DebrisItem& item) {
  if (item.kind < 30) {
    const UnitArt* art = battlefield_unit_art(battlefield, item.unit_type);
    if (!art) return std::nullopt;
    const RoutDebrisArt* generic = battlefield.rout_debris_art ? &*battlefield.rout_debris_art : nullptr;
    return debris_sprite(battlefield, battlefield.view, item, *art, generic);
  }
  if (!battlefield.missile_debris_art) return std::nullopt;
  // Example: kind 45 gives 15, drawn as key 7; kind 30 gives key 0. The kind is at least 30 here,
  // so the subtraction cannot wrap.
  const auto key = static_cast<std::uint8_t>(std::min<std::uint64_t>(item.kind - 30, 7));
  const auto& entries = *battlefield.missile_debris_art;
  auto entry =
      std::find_if(entries.begin(), entries.end(), [&](const MissileDebrisArt& e) { return e.key == key; });
  // The empty check comes before the modulo below, which would otherwise divide by zero.
  if (entry == entries.end() || entry->frames.empty()) return std::nullopt;
  const SpriteFrame& frame = entry->frames[item.frame_seed % entry->frames.size()];
  auto at = hex_to_screen(battlefield.map, battlefield.view, item.col, item.row, item.dx, item.dy);
  if (!at) return std::nullopt;
  // Layer -1 puts debris under a figure at the same y; one pixel lower, debris covers the figure.
  return frame_sprite(frame, *at, -1);
}

void collect_landmark(std::vector<Sprite>& sprites, const Battlefield& battlefield) {
  if (!battlefield.landmark) return;
  const Landmark& landmark = *battlefield.landmark;
  // Offsets and frames are paired by index; any surplus on either side is ignored.
  const std::size_t count = std::min(landmark.offsets.size(), landmark.frames.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto at = hex_to_screen(battlefield.map, battlefield.view, landmark.col, landmark.row,
                            landmark.offsets[i].first, landmark.offsets[i].second);
    if (at) sprites.push_back(frame_sprite(landmark.frames[i], *at, 0));
  }
}

void collect_units(std::vector<Sprite>& sprites, const Battlefield& battlefield,
                   std::span<const UnitSpriteState> units) {
  for (const UnitSpriteState& state : units) {
    const UnitArt* art = battlefield_unit_art(battlefield, state.unit_type);
    if (!art) continue;
    const WalkAnimGroup* walk = nullptr;
    // Without walk animation data a null group is passed on.
    if (battlefield.walk_animation) {
      walk = walk_anim_group(*battlefield.walk_animation, figure_class_name(unit_art_class(state.unit_type)));
    }
    const std::vector<Sprite> figures = unit_sprites(battlefield, battlefield.view, state, *art, walk);
    sprites.insert(sprites.end(), figures.begin(), figures.end());
  }
}

void collect_mounts(std::vector<Sprite>& sprites, const Battlefield& battlefield,
                    std::span<const RunawayMount> mounts) {
  for (const RunawayMount& mount : mounts) {
    auto art = std::find_if(battlefield.mount_art.begin(), battlefield.mount_art.end(),
                            [&](const MountArt& m) { return m.key == mount.key; });
    if (art == battlefield.mount_art.end()) continue;
    if (auto s = runaway_mount_sprite(battlefield, battlefield.view, art->art, mount.path, mount.progress,
                                      mount.frame)) {
      sprites.push_back(*s);
    }
  }
}

void collect_flags(std::vector<Sprite>& sprites, const Battlefield& battlefield,
                   std::span<const UnitSpriteState> units, std::span<const std::uint64_t> flagged_units) {
  // No flag art, no units or no flagged indices: nothing to draw.
  if (!battlefield.flag_art || units.empty() || flagged_units.empty()) return;
  // A sorted copy lets each unit be found by binary search; flagged indices that match no unit are
  // ignored, and units without art still get their flags.
  std::vector<std::uint64_t> flagged(flagged_units.begin(), flagged_units.end());
  std::sort(flagged.begin(), flagged.end());
  for (const UnitSpriteState& state : units) {
    if (!std::binary_search(flagged.begin(), flagged.end(), state.unit_index)) continue;
    const std::vector<Sprite> flag = activation_flag_sprites(battlefield, battlefield.view, state,
                                                             flag_offset(battlefield.seed, state.unit_index),
                                                             *battlefield.flag_art, battlefield.tick);
    sprites.insert(sprites.end(), flag.begin(), flag.end());
  }
}

}  // namespace

Canvas compose_scene(const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                     std::span<const std::uint64_t> flagged_units, std::span<const DebrisItem> debris,
                     std::span<const MissileFlight> flights, std::span<const RunawayMount> mounts) {
  Canvas canvas;
  compose_scene_into(canvas, battlefield, units, flagged_units, debris, flights, mounts);
  return canvas;
}

void compose_scene_into(Canvas& canvas, const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                        std::span<const std::uint64_t> flagged_units, std::span<const DebrisItem> debris,
                        std::span<const MissileFlight> flights, std::span<const RunawayMount> mounts) {
  // assign reuses the canvas's storage once it has the terrain's size.
  canvas.pixels.assign(battlefield.terrain.pixels.begin(), battlefield.terrain.pixels.end());
  canvas.width = battlefield.terrain.width;
  canvas.height = battlefield.terrain.height;
  // The grid is drawn before any sprite, so sprites cover it.
  if (battlefield.show_grid) draw_hex_grid(canvas, battlefield);

  std::vector<Sprite> sprites;
  // A capacity estimate only; more sprites just reallocate.
  sprites.reserve(battlefield.decorations.size() + debris.size() + units.size() * 9 + mounts.size() +
                  2 * flagged_units.size());
  collect_decorations(sprites, battlefield);
  for (const DebrisItem& item : debris) {
    if (auto sprite = debris_item_sprite(battlefield, item)) sprites.push_back(*sprite);
  }
  collect_landmark(sprites, battlefield);
  collect_units(sprites, battlefield, units);
  collect_mounts(sprites, battlefield, mounts);
  collect_flags(sprites, battlefield, units, flagged_units);
  // All field sprites are sorted together, so debris, figures and decorations interleave by depth.
  draw_sprites(canvas, sprites, battlefield.shade_table);

  // Missiles fly over everything, so they are drawn in a pass of their own.
  sprites.clear();
  // Flights whose key has no missile art are skipped.
  for (const MissileFlight& flight : flights) {
    auto art = std::find_if(battlefield.missile_art.begin(), battlefield.missile_art.end(),
                            [&](const MissileArt& m) { return m.key == flight.key; });
    if (art == battlefield.missile_art.end()) continue;
    if (auto sprite = missile_flight_sprite(flight, *art)) sprites.push_back(*sprite);
  }
  draw_sprites(canvas, sprites, battlefield.shade_table);
}

Canvas compose_scene_default(const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                             std::span<const std::uint64_t> flagged_units) {
  return compose_scene(battlefield, units, flagged_units, {}, {}, {});
}

std::vector<Sprite> scene_sprites_default(const Battlefield& battlefield, std::span<const UnitSpriteState> units,
                                          std::span<const std::uint64_t> flagged_units) {
  // The order of compose_scene without debris, mounts or missiles.
  std::vector<Sprite> sprites;
  sprites.reserve(battlefield.decorations.size() + units.size() * 9 + 2 * flagged_units.size());
  collect_decorations(sprites, battlefield);
  collect_landmark(sprites, battlefield);
  collect_units(sprites, battlefield, units);
  collect_flags(sprites, battlefield, units, flagged_units);
  return sprites;
}

PixelBox sprite_box(const Sprite& sprite) {
  // A sprite without an image has an empty box and so never reaches a region.
  if (!sprite.image) return {};
  // Taken in 64 bits, as in draw_sprites, so extreme anchors cannot overflow.
  const std::int64_t x = std::int64_t{sprite.x} - sprite.anchor_x, y = std::int64_t{sprite.y} - sprite.anchor_y;
  return {x, y, x + static_cast<std::int64_t>(sprite.image->width), y + static_cast<std::int64_t>(sprite.image->height)};
}

void compose_scene_default_region(Canvas& image, const Battlefield& battlefield,
                                  std::span<const UnitSpriteState> units,
                                  std::span<const std::uint64_t> flagged_units, PixelBox box) {
  compose_scene_default_region(image, battlefield, units, flagged_units,
                               scene_sprites_default(battlefield, units, flagged_units), box);
}

void compose_scene_default_region(Canvas& image, const Battlefield& battlefield,
                                  std::span<const UnitSpriteState> units,
                                  std::span<const std::uint64_t> flagged_units, std::span<const Sprite> sprites,
                                  PixelBox box) {
  const Canvas& terrain = battlefield.terrain;
  // A size mismatch or an inconsistent canvas leaves the image untouched.
  if (image.width != terrain.width || image.height != terrain.height || !canvas_is_consistent(image) ||
      !canvas_is_consistent(terrain)) {
    return;
  }
  box = box_intersection(box, PixelBox{0, 0, static_cast<std::int64_t>(image.width),
                                       static_cast<std::int64_t>(image.height)});
  if (box.empty()) return;
  // Row offsets use each canvas's own width; the two widths are equal after the check above.
  const auto w = static_cast<std::uint64_t>(box.x1 - box.x0), h = static_cast<std::uint64_t>(box.y1 - box.y0);
  const auto at = [&](const Canvas& c, std::uint64_t row) {
    return static_cast<std::ptrdiff_t>((static_cast<std::uint64_t>(box.y0) + row) * c.width +
                                       static_cast<std::uint64_t>(box.x0));
  };
  // The grid's outlines are not redrawn per sprite, so with the grid shown the whole scene is
  // composed and the box copied out of it.
  if (battlefield.show_grid) {
    // The grid is drawn over the whole terrain: the whole scene is composed.
    const Canvas whole = compose_scene_default(battlefield, units, flagged_units);
    for (std::uint64_t row = 0; row < h; ++row) {
      std::copy_n(whole.pixels.begin() + at(whole, row), w, image.pixels.begin() + at(image, row));
    }
    return;
  }
  // The terrain is restored inside the box first, erasing any sprites drawn there before.
  for (std::uint64_t row = 0; row < h; ++row) {
    std::copy_n(terrain.pixels.begin() + at(terrain, row), w, image.pixels.begin() + at(image, row));
  }
  // Only sprites that reach the box, in the order of a whole composition,
  // each drawn only inside the box.
  std::vector<Sprite> reaching;
  for (const Sprite& s : sprites) {
    if (!box_intersection(sprite_box(s), box).empty()) reaching.push_back(s);
  }
  // The same stable key as draw_sprites over sprites in collection order, so overlaps inside the
  // box resolve as in a whole composition.
  std::stable_sort(reaching.begin(), reaching.end(), before);
  for (const Sprite& s : reaching) {
    if (s.image) {
      // Clipped to the box, so pixels outside it keep their earlier contents.
      canvas_blit_shadow_within(image, *s.image, std::int64_t{s.x} - s.anchor_x, std::int64_t{s.y} - s.anchor_y,
                                battlefield.shade_table, box);
    }
  }
}

void draw_sprites(Canvas& canvas, std::span<Sprite> sprites, const ShadowTable& shadow) {
  if (sprites.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < sprites.size(); ++i) {
      const Sprite s = sprites[i];
      std::size_t j = i;
      // Shifting only while strictly before leaves equal keys in their original order, matching
      // stable_sort.
      for (; j > 0 && before(s, sprites[j - 1]); --j) sprites[j] = sprites[j - 1];
      sprites[j] = s;
    }
  } else {
    std::stable_sort(sprites.begin(), sprites.end(), before);
  }
  for (const Sprite& s : sprites) {
    if (!s.image) continue;
    // Anchors come from 16-bit cel fields and positions from the geometry,
    // so the difference is taken in 64 bits and saturated.
    const auto x = std::clamp<std::int64_t>(std::int64_t{s.x} - s.anchor_x, INT32_MIN, INT32_MAX);
    const auto y = std::clamp<std::int64_t>(std::int64_t{s.y} - s.anchor_y, INT32_MIN, INT32_MAX);
    canvas_blit_shadow(canvas, *s.image, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), shadow);
  }
}

std::int32_t flag_offset(std::uint32_t seed, std::uint64_t unit_index) {
  // unit_index + 1 steps of x = a x + c, composed by squaring so that a large
  // index costs no more than its bit count.
  std::uint32_t mul = 1, add = 0;  // the steps taken so far: x -> mul x + add
  // These describe 2^k steps of the generator at the k-th bit of n.
  std::uint32_t step_mul = 22695477, step_add = 1;
  // Example: unit_index 2 gives n = 3 (binary 11): bit 0 takes one step, the pair is doubled to
  // two steps, bit 1 takes those two, three steps in all.
  for (std::uint64_t n = unit_index + 1; n != 0; n >>= 1) {
    if (n & 1) {
      mul *= step_mul;
      // Applying the stored steps and then this block: x becomes step_mul (mul x + add) +
      // step_add.
      add = add * step_mul + step_add;
    }
    // Doubling: two applications of x -> m x + a give m^2 x + (a m + a); the add must be updated
    // before the mul it reads.
    step_add = step_add * step_mul + step_add;
    step_mul *= step_mul;
  }
  const std::uint32_t x = mul * seed + add;
  // The residue lies in 0..10, so the offset runs from 5 (residue 0) down to -5 (residue 10).
  return 5 - static_cast<std::int32_t>(((x >> 16) & 32767) % 11);
}

}  // namespace tolvaran
