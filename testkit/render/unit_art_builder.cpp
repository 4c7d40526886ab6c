/*
 * Builds EIF unit-art libraries in which each cel is a solid block of one colour, numbering
 * colours from 1 in the order cels are added and recording them per group. colour() and origin()
 * map between group names, frames and colours, while build(), library() and art() carry the same
 * EIF data through parsing and build_unit_art, throwing when either fails. full_unit_art and
 * flag_art_library put together the usual sets of groups.
 */
#include "testkit/render/unit_art_builder.h"

#include <stdexcept>

namespace tolvaran::testkit {

ColouredArtBuilder& ColouredArtBuilder::group(std::string name, std::size_t frames) {
  eif_.group(std::move(name));
  std::vector<std::uint8_t> colours;
  for (std::size_t i = 0; i < frames; ++i) {
    // next_ starts at 1 and stops before 255, so at most 254 cels get colours; by the time this
    // throws, the group is already in eif_.
    if (next_ == 255) throw std::length_error("coloured art: more than 254 cels");
    const std::uint8_t c = next_++;
    // cel_width and cel_height are read at each call, so changing them affects only cels added
    // later.
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cel_width) * cel_height, c);
    eif_.raw_cel("cel", cel_width, cel_height, pixels, anchor_x, anchor_y);
    colours.push_back(c);
  }
  colours_.push_back(std::move(colours));
  return *this;
}

ColouredArtBuilder& ColouredArtBuilder::directions(std::string_view prefix, std::size_t frames) {
  // One group for each entry of kDirectionSuffixes, named through direction_group_name.
  for (std::size_t d = 0; d < kDirectionSuffixes.size(); ++d) group(direction_group_name(prefix, d), frames);
  return *this;
}

ColouredArtBuilder& ColouredArtBuilder::broken_group(std::string name) {
  eif_.group(std::move(name));
  EifCelSpec cel;
  cel.width = 2;
  cel.height = 2;
  cel.kind = 4;  // run-length rows, but no data
  eif_.cel(cel);
  // The empty colour list keeps colours_ aligned index by index with eif_.groups.
  colours_.push_back({});
  return *this;
}

std::uint8_t ColouredArtBuilder::colour(std::string_view name, std::size_t frame) const {
  for (std::size_t g = 0; g < eif_.groups.size(); ++g) {
    if (eif_.groups[g].name != name) continue;
    // Only the first group with that name is looked at, even when a later one has the frame.
    return frame < colours_[g].size() ? colours_[g][frame] : 0;
  }
  return 0;
}

std::uint8_t ColouredArtBuilder::colour(std::string_view prefix, std::size_t direction,
                                        std::size_t frame) const {
  return colour(direction_group_name(prefix, direction), frame);
}

std::optional<ColouredArtBuilder::Origin> ColouredArtBuilder::origin(std::uint8_t colour) const {
  for (std::size_t g = 0; g < colours_.size(); ++g) {
    for (std::size_t f = 0; f < colours_[g].size(); ++f) {
      // No colour is given twice, so the first match is the only one; broken groups hold none.
      if (colours_[g][f] == colour) return Origin{eif_.groups[g].name, f};
    }
  }
  return std::nullopt;
}

ByteVec ColouredArtBuilder::build() const { return eif_.build(); }

EifLibrary ColouredArtBuilder::library() const {
  auto lib = eif_read(build());
  if (!lib) throw std::runtime_error("coloured art: " + lib.error().text());
  return std::move(*lib);
}

UnitArt ColouredArtBuilder::art() const {
  auto art = build_unit_art(library());
  if (!art) throw std::runtime_error("coloured art: no \"Standing\" group");
  return std::move(*art);
}

ColouredArtBuilder full_unit_art(std::size_t frames) {
  ColouredArtBuilder b;
  b.group("Standing", 8);
  b.directions("", frames);
  b.directions("Rout", frames);
  b.directions("M", frames);
  b.directions("Drop", frames);
  b.directions("C", frames);
  for (const char* name : {"Shock", "Arrow", "Trample", "General"}) b.group(name, 2);
  b.directions("Spear", 1);
  b.group("Shield", 1).group("Shield U", 1).group("Bow", 1);
  return b;
}

ColouredArtBuilder flag_art_library(std::size_t frames) {
  ColouredArtBuilder b;
  for (const char* name : {"Macedonian Flag", "Persian Flag", "Indian Flag", "Greek Flag"}) b.group(name, frames);
  b.group("Stem", 1);
  return b;
}

std::uint8_t frame_colour(const SpriteFrame& frame) {
  // An empty image gives 0, a colour no cel receives.
  return frame.image.pixels.empty() ? 0 : frame.image.pixels.front();
}

}  // namespace tolvaran::testkit
