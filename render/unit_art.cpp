/*
 * Turns a decoded EIF library into the frame sets one unit type draws, the flag art and lookups on
 * built art. Each set is fetched by group name, most by a prefix plus a direction suffix. The
 * helpers differ in how strictly they treat missing or failing groups: decoded_frames rejects any
 * failing cel, first_frames needs all eight directions, and per_direction takes what
 * find_group_frames returns. build_unit_art fails only on "Standing" and falls back between groups
 * for the alternate standing, alternate walk and melee sets.
 */
#include "render/unit_art.h"

#include "render/eif_images.h"

namespace tolvaran {
namespace {

// The frames of a group that exists and decodes (possibly none); nothing for
// a missing group or one with a cel that fails.
std::optional<FrameList> decoded_frames(const EifLibrary& library, std::string_view name) {
  const EifGroup* group = find_eif_group(library, name);
  if (!group) return std::nullopt;
  FrameList frames = cel_frames(group->cels);
  // cel_frames gives fewer frames than cels when one fails, so a size mismatch marks the group
  // broken; a group with zero cels passes with an empty list.
  if (frames.size() != group->cels.size()) return std::nullopt;
  return frames;
}

// The first frame of each direction's group of `prefix`; nothing unless all
// eight exist, decode and hold a frame.
std::optional<FrameList> first_frames(const EifLibrary& library, std::string_view prefix) {
  FrameList frames;
  for (std::size_t d = 0; d < kDirectionSuffixes.size(); ++d) {
    auto group = decoded_frames(library, direction_group_name(prefix, d));
    // A group with no frames counts as missing here, so an incomplete set falls through to the
    // caller's next choice.
    if (!group || group->empty()) return std::nullopt;
    frames.push_back(std::move(group->front()));
  }
  return frames;
}

std::array<FrameList, 8> per_direction(const EifLibrary& library, std::string_view prefix) {
  std::array<FrameList, 8> lists;
  for (std::size_t d = 0; d < lists.size(); ++d)
    lists[d] = find_group_frames(library, direction_group_name(prefix, d));
  return lists;
}

// The frames of the first of the names whose group exists and decodes; empty
// when none does.
FrameList first_decoding(const EifLibrary& library, std::string_view first, std::string_view second) {
  if (auto frames = decoded_frames(library, first)) return std::move(*frames);
  if (auto frames = decoded_frames(library, second)) return std::move(*frames);
  return {};
}

}  // namespace

std::string direction_group_name(std::string_view prefix, std::size_t direction) {
  std::string name(prefix);
  // .at throws std::out_of_range for a direction of 8 or more instead of reading past the suffix
  // table.
  name += kDirectionSuffixes.at(direction);
  return name;
}

std::optional<UnitArt> build_unit_art(const EifLibrary& library) {
  auto standing = decoded_frames(library, "Standing");
  if (!standing) return std::nullopt;
  UnitArt art;
  art.standing = std::move(*standing);

  // StandingR is taken only with at least eight frames, one per direction; otherwise the complete
  // Rout set, then the complete R set, then a copy of the standing frames.
  if (auto alt = decoded_frames(library, "StandingR"); alt && alt->size() >= 8) {
    art.standing_alt = std::move(*alt);
  } else if (auto rout = first_frames(library, "Rout")) {
    art.standing_alt = std::move(*rout);
  } else if (auto r = first_frames(library, "R")) {
    art.standing_alt = std::move(*r);
  } else {
    art.standing_alt = art.standing;
  }

  art.walk = per_direction(library, "");
  for (std::size_t d = 0; d < 8; ++d) {
    art.walk_alt[d] =
        first_decoding(library, direction_group_name("Rout", d), direction_group_name("R", d));
    // Without a decoding C group, melee reuses the walking group named by the bare suffix.
    art.melee[d] = first_decoding(library, direction_group_name("C", d), kDirectionSuffixes[d]);
  }
  // The order matches the kFallen index constants.
  static constexpr std::array<std::string_view, 4> kFallen = {"Shock", "Arrow", "Trample", "General"};
  for (std::size_t i = 0; i < kFallen.size(); ++i) art.fallen[i] = find_group_frames(library, kFallen[i]);
  art.missile = per_direction(library, "M");
  art.drop = per_direction(library, "Drop");
  art.debris = rout_debris_art(library);
  return art;
}

RoutDebrisArt rout_debris_art(const EifLibrary& library) {
  RoutDebrisArt debris;
  debris.spear = per_direction(library, "Spear");
  debris.shield = find_group_frames(library, "Shield");
  debris.shield_u = find_group_frames(library, "Shield U");
  debris.bow = find_group_frames(library, "Bow");
  return debris;
}

std::optional<FlagArt> flag_art(const EifLibrary& library) {
  static constexpr std::array<std::string_view, 4> kFlags = {"Macedonian Flag", "Persian Flag",
                                                             "Indian Flag", "Greek Flag"};
  FlagArt art;
  for (std::size_t i = 0; i < kFlags.size(); ++i) {
    const EifGroup* group = find_eif_group(library, kFlags[i]);
    if (!group) return std::nullopt;
    art.flags[i] = cel_frames(group->cels);
    // A cloth needs at least one decoded frame; failing cels are dropped rather than rejecting the
    // group.
    if (art.flags[i].empty()) return std::nullopt;
  }
  const EifGroup* stem = find_eif_group(library, "Stem");
  if (!stem) return std::nullopt;
  FrameList stems = cel_frames(stem->cels);
  if (stems.empty()) return std::nullopt;
  art.stem = std::move(stems.front());
  return art;
}

std::uint64_t unit_art_cycle_length(const UnitArt& art, std::uint64_t n) {
  if (n < 1 || n > 8) return 0;
  const FrameList& drop = art.drop[n - 1];
  if (drop.empty()) return 0;
  // Four drop frames give 7 steps; a single frame gives 1.
  return 2 * static_cast<std::uint64_t>(drop.size()) - 1;
}

const SpriteFrame* art_frame_at(const UnitArt& art, std::uint64_t n, std::uint64_t i) {
  if (n < 1 || n > 8) return nullptr;
  const FrameList& walk = art.walk[n - 1];
  if (walk.empty()) return nullptr;
  // The index wraps: a four-frame walk asked for step 10 returns frame 2.
  return &walk[i % walk.size()];
}

}  // namespace tolvaran
