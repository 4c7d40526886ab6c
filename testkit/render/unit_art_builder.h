#pragma once

// Unit-type art libraries whose every cel is a solid block of its own colour,
// so that a pixel sampled from a drawn sprite tells which group and frame
// (and so which direction and action) was drawn; the figure drawn follows
// from where the pixel lies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/eif.h"
#include "render/unit_art.h"
#include "testkit/bytes.h"
#include "testkit/eif_builder.h"

namespace tolvaran::testkit {

class ColouredArtBuilder {
 public:
  // Size and anchor of the cels added from now on.
  std::uint16_t cel_width = 2;
  std::uint16_t cel_height = 2;
  std::uint16_t anchor_x = 1;
  std::uint16_t anchor_y = 1;

  // A group of `frames` cels, each of a colour not used before (1..254).
  ColouredArtBuilder& group(std::string name, std::size_t frames);
  // The eight groups prefix + "N" .. prefix + "NW", `frames` cels each.
  ColouredArtBuilder& directions(std::string_view prefix, std::size_t frames);
  // A group whose one cel fails to decode.
  ColouredArtBuilder& broken_group(std::string name);

  // The colour of frame `frame` of the first group named `name`; 0 when there
  // is no such group or frame.
  std::uint8_t colour(std::string_view name, std::size_t frame) const;
  // The same for the group prefix + the suffix of direction index 0..7.
  std::uint8_t colour(std::string_view prefix, std::size_t direction, std::size_t frame) const;

  // Group name and frame index of a colour (of the group that took it).
  struct Origin {
    std::string group;
    std::size_t frame = 0;
    bool operator==(const Origin&) const = default;
  };
  std::optional<Origin> origin(std::uint8_t colour) const;

  ByteVec build() const;
  EifLibrary library() const;  // the built bytes, parsed
  UnitArt art() const;         // build_unit_art of the library; the library must have "Standing"

 private:
  EifBuilder eif_;
  std::vector<std::vector<std::uint8_t>> colours_;  // per group in eif_.groups order
  std::uint8_t next_ = 1;
};

// A library with every set of a unit's art: "Standing" (8 frames), and
// `frames` frames in each walking, "Rout", "M", "Drop" and "C" direction
// group; "Shock", "Arrow", "Trample" and "General" with 2 frames; one frame
// of each "Spear" direction, "Shield", "Shield U" and "Bow".
ColouredArtBuilder full_unit_art(std::size_t frames = 4);

// A flag library: the four cloth groups with `frames` frames each and "Stem".
ColouredArtBuilder flag_art_library(std::size_t frames = 3);

// The colour of a frame's first pixel: the colour the builders gave it.
std::uint8_t frame_colour(const SpriteFrame& frame);

}  // namespace tolvaran::testkit
