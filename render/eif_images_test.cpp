/*
 * Tests for the EIF image helpers, using testkit to build raw and run-length cels plus one cel of
 * an unknown kind that never decodes. The tests cover exact first-match group lookup, whole-group
 * failure, shadow marking, the widening of anchors, per-name frame lists, the dropping of failing
 * cels by cel_frames, and the fixed eight-entry debris table.
 */
#include "render/eif_images.h"

#include <gtest/gtest.h>

#include "testkit/eif_builder.h"

namespace tolvaran {
namespace {

using testkit::raw_rows;
using testkit::rle_encode;

EifCel raw_cel(std::vector<std::uint8_t> pixels, std::uint16_t w, std::uint16_t h, std::uint16_t ax = 0,
               std::uint16_t ay = 0) {
  // The last field picks the cel's encoding: 1 goes with raw rows here, rle_cel uses 4, and
  // broken_cel's 9 is unknown.
  return EifCel{"raw", raw_rows(pixels, w, h), w, h, ax, ay, 1};
}

EifCel rle_cel(std::vector<std::uint8_t> pixels, std::vector<std::uint8_t> effect, std::uint16_t w,
               std::uint16_t h) {
  return EifCel{"rle", rle_encode(pixels, effect, w, h), w, h, 0, 0, 4};
}

EifCel broken_cel() { return EifCel{"bad", {1, 2, 3}, 2, 2, 0, 0, 9}; }  // unknown kind

// Builds the expected canvas from its pixels, width and height.
Canvas canvas_of(std::vector<std::uint8_t> pixels, std::uint64_t w, std::uint64_t h) {
  return Canvas{std::move(pixels), w, h};
}

TEST(DecodeEifGroup, FindsTheFirstExactNameAndFailsWhole) {
  EifLibrary lib;
  // A lowercase "arrow" comes first and two groups are named "Arrow"; the lookup must pick the
  // first "Arrow" and its two cels.
  lib.groups = {
      {"arrow", {raw_cel({9}, 1, 1)}},
      {"Arrow", {raw_cel({1, 2, 3, 4, 5, 6}, 3, 2), raw_cel({7}, 1, 1)}},
      {"Arrow", {raw_cel({8}, 1, 1)}},
      {"Broken", {raw_cel({1}, 1, 1), broken_cel()}},
      {"Empty", {}},
  };
  auto images = decode_eif_group(lib, "Arrow");
  ASSERT_TRUE(images);
  ASSERT_EQ(images->size(), 2u);
  EXPECT_EQ((*images)[0], canvas_of({1, 2, 3, 4, 5, 6}, 3, 2));
  EXPECT_EQ((*images)[1], canvas_of({7}, 1, 1));
  EXPECT_TRUE(canvas_is_consistent((*images)[0]));

  // Matching is case-sensitive, so "ARROW" finds no group.
  EXPECT_EQ(decode_eif_group(lib, "ARROW"), std::nullopt);
  EXPECT_EQ(decode_eif_group(lib, "Broken"), std::nullopt);
  EXPECT_EQ(decode_eif_group_shadowed(lib, "Broken"), std::nullopt);
  // A group with no cels decodes to an empty list, not to none.
  EXPECT_EQ(decode_eif_group(lib, "Empty"), std::vector<Canvas>{});

  // The first group (the hex grid of a battlefield).
  EXPECT_EQ(decode_first_eif_group(lib), std::vector<Canvas>{canvas_of({9}, 1, 1)});
  EXPECT_TRUE(decode_first_eif_group(EifLibrary{}).empty());
  EifLibrary broken_first;
  broken_first.groups = {{"Grid", {broken_cel()}}, {"Next", {raw_cel({1}, 1, 1)}}};
  // A broken first group gives an empty result even though the next group would decode; nothing
  // falls back to it.
  EXPECT_TRUE(decode_first_eif_group(broken_first).empty());
}

TEST(DecodeEifGroup, ShadowRunsBecomeShadowMarks) {
  // Row 0: shadow run of 3 (effect 3) then a colour; row 1: effect 4 then a skip.
  const std::vector<std::uint8_t> pixels = {0, 0, 0, 42, 0, 0, 0, 0};
  const std::vector<std::uint8_t> effect = {3, 3, 3, 0, 4, 4, 0, 0};
  EifLibrary lib;
  lib.groups = {{"Unit", {rle_cel(pixels, effect, 4, 2), raw_cel({0, 5, 255, 0}, 2, 2)}}};

  auto plain = decode_eif_group(lib, "Unit");
  auto shadowed = decode_eif_group_shadowed(lib, "Unit");
  ASSERT_TRUE(plain && shadowed);
  EXPECT_EQ((*plain)[0].pixels, pixels);
  // Effects 3 and 4 both mark shadow. Pixel 42 keeps its colour, and the two pixels with effect 0
  // stay 0.
  EXPECT_EQ((*shadowed)[0].pixels, (std::vector<std::uint8_t>{255, 255, 255, 42, 255, 255, 0, 0}));
  EXPECT_EQ((*shadowed)[1], (*plain)[1]);  // raw cels carry no shadow runs
}

TEST(FindGroupFrames, AnchorsAndMissingGroups) {
  EifLibrary lib;
  lib.groups = {
      {"Walk", {raw_cel({1}, 1, 1, 3, 4), raw_cel({2, 3}, 2, 1, 65535, 0)}},
      {"Bad", {broken_cel()}},
  };
  const auto frames = find_group_frames(lib, "Walk");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (SpriteFrame{canvas_of({1}, 1, 1), 3, 4}));
  EXPECT_EQ(frames[1].anchor_x, 65535);  // widened without sign extension
  EXPECT_TRUE(find_group_frames(lib, "Bad").empty());
  EXPECT_TRUE(find_group_frames(lib, "None").empty());

  // Missing and repeated names each get their own slot, in order.
  const std::vector<std::string> names = {"None", "Walk", "Bad", "Walk"};
  const auto lists = find_group_frames(lib, names);
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_TRUE(lists[0].empty());
  EXPECT_EQ(lists[1], frames);
  EXPECT_TRUE(lists[2].empty());
  EXPECT_EQ(lists[3], frames);
}

TEST(CelFrames, LeavesOutCelsThatFail) {
  // The broken middle cel is dropped, and each remaining frame keeps its own cel's anchors.
  const std::vector<EifCel> cels = {raw_cel({1}, 1, 1, 1, 2), broken_cel(), raw_cel({3}, 1, 1, 5, 6)};
  const auto frames = cel_frames(cels);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (SpriteFrame{canvas_of({1}, 1, 1), 1, 2}));
  EXPECT_EQ(frames[1], (SpriteFrame{canvas_of({3}, 1, 1), 5, 6}));
}

TEST(MissileDebrisArt, EightKindsAlways) {
  EifLibrary lib;
  lib.groups = {{"Arrow", {raw_cel({1}, 1, 1)}},
                {"Javelin", {raw_cel({2}, 1, 1), raw_cel({3}, 1, 1)}},
                {"Stone", {broken_cel()}}};
  const auto art = missile_debris_art(lib);
  ASSERT_EQ(art.size(), 8u);
  // Key 3 is Stone, whose only cel is broken, so it gets no frames. The other keys take one Arrow
  // frame or two Javelin frames.
  const std::size_t counts[8] = {1, 2, 1, 0, 2, 2, 2, 2};
  for (std::size_t key = 0; key < 8; ++key) {
    EXPECT_EQ(art[key].key, key);
    EXPECT_EQ(art[key].frames.size(), counts[key]) << key;
  }
  EXPECT_EQ(art[2].frames[0].image.pixels, (std::vector<std::uint8_t>{1}));  // bolts use the arrow art

  // An empty library still yields all eight keys, each without frames.
  const auto none = missile_debris_art(EifLibrary{});
  ASSERT_EQ(none.size(), 8u);
  for (const auto& entry : none) EXPECT_TRUE(entry.frames.empty());
}

}  // namespace
}  // namespace tolvaran
