/*
 * Checks that each art set is read from the expected group and that the fallbacks pick the right
 * alternative. Frames are compared by frame_colour against the builder's colour for a group and
 * frame index, so a match shows which group a set came from. Cases cover a full library, a minimal
 * one, broken and repeated groups, incomplete direction sets, empty groups and out-of-range
 * directions, for both unit art and flag art.
 */
#include "render/unit_art.h"

#include <gtest/gtest.h>

#include "testkit/render/unit_art_builder.h"

namespace tolvaran {
namespace {

using testkit::ColouredArtBuilder;
using testkit::frame_colour;

// Reduces a frame list to its colours so it can be compared with group_colours.
std::vector<std::uint8_t> colours(const FrameList& frames) {
  std::vector<std::uint8_t> out;
  for (const auto& f : frames) out.push_back(frame_colour(f));
  return out;
}

// The colours of a builder's group, frames 0..n-1.
std::vector<std::uint8_t> group_colours(const ColouredArtBuilder& b, std::string_view name, std::size_t n) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(b.colour(name, i));
  return out;
}

TEST(UnitArt, EverySetComesFromItsGroups) {
  const ColouredArtBuilder b = testkit::full_unit_art(3);
  const UnitArt art = b.art();
  EXPECT_EQ(colours(art.standing), group_colours(b, "Standing", 8));
  // Complete "Rout" groups: the alternate standing frames are their first frames.
  ASSERT_EQ(art.standing_alt.size(), 8u);
  for (std::size_t d = 0; d < 8; ++d) {
    const std::string s(kDirectionSuffixes[d]);
    // Each alternate standing frame must be frame 0 of direction d's Rout group.
    EXPECT_EQ(frame_colour(art.standing_alt[d]), b.colour("Rout", d, 0)) << s;
    EXPECT_EQ(colours(art.walk[d]), group_colours(b, s, 3)) << s;
    EXPECT_EQ(colours(art.walk_alt[d]), group_colours(b, "Rout" + s, 3)) << s;
    EXPECT_EQ(colours(art.missile[d]), group_colours(b, "M" + s, 3)) << s;
    EXPECT_EQ(colours(art.drop[d]), group_colours(b, "Drop" + s, 3)) << s;
    // The C groups exist in the full library, so melee comes from them rather than from the
    // walking groups.
    EXPECT_EQ(colours(art.melee[d]), group_colours(b, "C" + s, 3)) << s;
    EXPECT_EQ(colours(art.debris.spear[d]), group_colours(b, "Spear" + s, 1)) << s;
  }
  const char* fallen[] = {"Shock", "Arrow", "Trample", "General"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(colours(art.fallen[i]), group_colours(b, fallen[i], 2));
  EXPECT_EQ(colours(art.debris.shield), group_colours(b, "Shield", 1));
  EXPECT_EQ(colours(art.debris.shield_u), group_colours(b, "Shield U", 1));
  EXPECT_EQ(colours(art.debris.bow), group_colours(b, "Bow", 1));
  // Anchors and images come from the cels.
  EXPECT_EQ(art.walk[2][1].anchor_x, 1);
  EXPECT_EQ(art.walk[2][1].anchor_y, 1);
  EXPECT_EQ(art.walk[2][1].image.width, 2u);
  // The debris inside the unit art equals a standalone rout_debris_art of the same library.
  EXPECT_EQ(art.debris, rout_debris_art(b.library()));
}

TEST(UnitArt, OnlyStandingIsRequired) {
  ColouredArtBuilder only;
  only.group("Standing", 8);
  const UnitArt art = only.art();
  // No StandingR, Rout or R groups, so the alternate standing frames are a copy of Standing.
  EXPECT_EQ(art.standing_alt, art.standing);
  for (std::size_t d = 0; d < 8; ++d) {
    EXPECT_TRUE(art.walk[d].empty() && art.walk_alt[d].empty() && art.missile[d].empty() &&
                art.drop[d].empty() && art.melee[d].empty() && art.debris.spear[d].empty());
  }
  EXPECT_EQ(rout_debris_art(only.library()), RoutDebrisArt{});

  ColouredArtBuilder none;
  // Only the bare-suffix walking groups and no Standing, so the build fails.
  none.directions("", 2);
  EXPECT_FALSE(build_unit_art(none.library()));
  ColouredArtBuilder broken;
  broken.broken_group("Standing").group("Standing", 8);  // only the first group of a name counts
  EXPECT_FALSE(build_unit_art(broken.library()));
  ColouredArtBuilder empty;
  // A Standing group with no cels decodes to an empty list and still counts as present.
  empty.group("Standing", 0);
  auto art0 = build_unit_art(empty.library());
  ASSERT_TRUE(art0);
  EXPECT_TRUE(art0->standing.empty());

  // An optional group that fails to decode is empty; the first group of a
  // name counts.
  ColouredArtBuilder b;
  b.group("Standing", 8).broken_group("MN").group("MN", 2).group("Drop", 1).group("DropS", 2).group("DropS", 3);
  const UnitArt a = b.art();
  // The first MN is broken, so missile N stays empty although a good MN follows it.
  EXPECT_TRUE(a.missile[0].empty());
  // Index 4 is S: the first DropS, of two frames, is used, and the suffixless Drop group is never
  // read.
  EXPECT_EQ(a.drop[4].size(), 2u);
}

TEST(UnitArt, AlternateStandingFrames) {
  struct Case {
    const char* what;
    void (*add)(ColouredArtBuilder&);
    // Where standing_alt[d] comes from: a group name prefix and frame; "Standing" means a copy.
    const char* from;
  } cases[] = {
      {"StandingR of 8 frames", [](ColouredArtBuilder& b) { b.group("StandingR", 8).directions("Rout", 1); },
       "StandingR"},
      {"StandingR of 7 frames is passed over",
       [](ColouredArtBuilder& b) { b.group("StandingR", 7).directions("Rout", 1); }, "Rout"},
      {"Rout groups before R groups", [](ColouredArtBuilder& b) { b.directions("R", 2).directions("Rout", 2); },
       "Rout"},
      {"Rout lacking NW: the R groups",
       [](ColouredArtBuilder& b) {
         // Directions 0..6 only, so the Rout set lacks NW and is incomplete.
         for (std::size_t d = 0; d < 7; ++d) b.group(direction_group_name("Rout", d), 1);
         b.directions("R", 2);
       },
       "R"},
      {"only the first RoutE counts",
       [](ColouredArtBuilder& b) {
         b.directions("Rout", 1).directions("R", 1);
         // This empty RoutE follows a complete one, so the lookup never reaches it.
         b.group("RoutE", 0);  // a second RoutE is never looked at
       },
       "Rout"},
      {"a broken R group: a copy of Standing",
       [](ColouredArtBuilder& b) {
         // The broken RSW comes first and shadows the good one added by directions, so the R set
         // fails.
         b.broken_group("RSW");
         b.directions("R", 1);
       },
       "Standing"},
      {"neither set complete",
       [](ColouredArtBuilder& b) {
         // Rout misses N (d = 0) and R misses NW (d = 7), so neither set has all eight.
         for (std::size_t d = 1; d < 8; ++d) b.group(direction_group_name("Rout", d), 1);
         for (std::size_t d = 0; d < 7; ++d) b.group(direction_group_name("R", d), 1);
       },
       "Standing"},
  };
  for (const auto& c : cases) {
    ColouredArtBuilder b;
    b.group("Standing", 8);
    c.add(b);
    const UnitArt art = b.art();
    const std::string from = c.from;
    // A copy is checked as a whole; other sources are checked frame by frame.
    if (from == "Standing") {
      EXPECT_EQ(art.standing_alt, art.standing) << c.what;
      continue;
    }
    ASSERT_EQ(art.standing_alt.size(), 8u) << c.what;
    for (std::size_t d = 0; d < 8; ++d) {
      // StandingR frames are indexed by direction within one group; Rout and R frames are frame 0
      // of each direction's own group.
      const std::uint8_t want = from == "StandingR" ? b.colour("StandingR", d) : b.colour(from, d, 0);
      EXPECT_EQ(frame_colour(art.standing_alt[d]), want) << c.what << " " << d;
    }
  }

  // A RoutE without cels wins over RE for walking, yet fails the standing rule.
  ColouredArtBuilder b;
  // RoutE with zero cels exists and decodes, so it beats RE for walk_alt[2]; for standing it
  // counts as missing, and the R set supplies frame 0 of RE.
  b.group("Standing", 8).group("RoutE", 0).directions("R", 3);
  const UnitArt art = b.art();
  EXPECT_TRUE(art.walk_alt[2].empty());
  // No RoutSE, so direction 3 falls back to RSE.
  EXPECT_EQ(colours(art.walk_alt[3]), group_colours(b, "RSE", 3));
  EXPECT_EQ(frame_colour(art.standing_alt[2]), b.colour("RE", 0));
}

TEST(UnitArt, MeleeFallsBackToWalking) {
  ColouredArtBuilder b;
  // CN gives melee N, SW stands in for the absent CSW, S for the broken CS, and NE has neither
  // group.
  b.group("Standing", 8).group("CN", 2).group("SW", 3).group("S", 2).broken_group("CS");
  const UnitArt art = b.art();
  EXPECT_EQ(colours(art.melee[0]), group_colours(b, "CN", 2));
  EXPECT_EQ(art.melee[5], art.walk[5]);  // no CSW: the walking group SW
  EXPECT_EQ(colours(art.melee[4]), group_colours(b, "S", 2));  // CS fails to decode
  EXPECT_TRUE(art.melee[1].empty());
}

TEST(UnitArt, CycleLengthAndWalkFrames) {
  ColouredArtBuilder b;
  // Only DropNE (n = 2, 4 frames, 7 steps) and DropE (n = 3, 1 frame, 1 step) exist; DropN is
  // absent and 0 and 9 are out of range.
  b.group("Standing", 8).group("DropNE", 4).group("DropE", 1).group("E", 4);
  const UnitArt art = b.art();
  struct Case {
    std::uint64_t n, want;
  } cases[] = {{2, 7}, {3, 1}, {1, 0}, {0, 0}, {9, 0}};
  for (const auto& c : cases) EXPECT_EQ(unit_art_cycle_length(art, c.n), c.want) << c.n;

  // Direction 3 is E with 4 walk frames, so step 10 wraps to frame 2.
  const SpriteFrame* f = art_frame_at(art, 3, 10);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(frame_colour(*f), b.colour("E", 2));
  // The result points into the art itself.
  EXPECT_EQ(art_frame_at(art, 3, 0), &art.walk[2][0]);
  // NE has no walking group, so direction 2 has no frame.
  EXPECT_EQ(art_frame_at(art, 2, 0), nullptr);
  EXPECT_EQ(art_frame_at(art, 0, 0), nullptr);
  EXPECT_EQ(art_frame_at(art, 9, 0), nullptr);
}

TEST(FlagArt, AllFourClothsAndAStem) {
  const ColouredArtBuilder b = testkit::flag_art_library(3);
  auto art = flag_art(b.library());
  ASSERT_TRUE(art);
  const char* names[] = {"Macedonian Flag", "Persian Flag", "Indian Flag", "Greek Flag"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(colours(art->flags[i]), group_colours(b, names[i], 3));
  EXPECT_EQ(frame_colour(art->stem), b.colour("Stem", 0));

  // A cloth group whose cels partly fail keeps the ones that decode.
  ColouredArtBuilder partly;
  partly.broken_group("Persian Flag");
  auto lib = b.library();
  auto broken = partly.library();
  // Puts a failing cel ahead of the good Persian cels; relies on groups[1] being the Persian
  // group, the second the builder added.
  lib.groups[1].cels.insert(lib.groups[1].cels.begin(), broken.groups[0].cels[0]);
  art = flag_art(lib);
  ASSERT_TRUE(art);
  // The failing cel is dropped and the three good frames remain.
  EXPECT_EQ(colours(art->flags[1]), group_colours(b, "Persian Flag", 3));

  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::size_t>> groups;
  } cases[] = {
      {"no Indian flag", {{"Macedonian Flag", 1}, {"Persian Flag", 1}, {"Greek Flag", 1}, {"Stem", 1}}},
      {"an empty Greek flag",
       {{"Macedonian Flag", 1}, {"Persian Flag", 1}, {"Indian Flag", 1}, {"Greek Flag", 0}, {"Stem", 1}}},
      {"no stem", {{"Macedonian Flag", 1}, {"Persian Flag", 1}, {"Indian Flag", 1}, {"Greek Flag", 1}}},
      {"an empty stem",
       {{"Macedonian Flag", 1}, {"Persian Flag", 1}, {"Indian Flag", 1}, {"Greek Flag", 1}, {"Stem", 0}}},
  };
  for (const auto& c : cases) {
    ColouredArtBuilder nb;
    for (const auto& [name, n] : c.groups) nb.group(name, n);
    // Each library lacks a cloth or the stem, or has one with no frames, so flag_art gives
    // nothing.
    EXPECT_FALSE(flag_art(nb.library())) << c.what;
  }
}

}  // namespace
}  // namespace tolvaran
