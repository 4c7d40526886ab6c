/*
 * Builds cursor resources with CursorBuilder and checks the decoded result: pixel colours from the
 * two masks, bottom-up rows, row padding, the colour table's two-entry limit, size limits and
 * refusals, and lookup through a named group.
 */
#include "formats/cursor_resource.h"

#include <gtest/gtest.h>

#include "testkit/exe_resource_builders.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::CursorBuilder;
using Rgba = std::array<std::uint8_t, 4>;

// Pixels are RGBA, four bytes each, in rows from the top.
Rgba pixel(const CursorImage& img, std::uint32_t x, std::uint32_t y) {
  std::size_t at = (static_cast<std::size_t>(y) * img.width + x) * 4;
  return {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], img.rgba[at + 3]};
}

TEST(Cursor, MasksGiveColoursTransparencyAndBlack) {
  CursorBuilder b;
  b.hotspot_x = 3, b.hotspot_y = 30;
  b.colours = {{200, 10, 20}, {5, 100, 250}};
  b.set(0, 0, false, false);   // colour entry 0
  b.set(1, 0, true, false);    // colour entry 1
  b.set(2, 0, false, true);    // transparent
  b.set(3, 0, true, true);     // opaque black
  b.set(31, 31, true, false);  // the bottom row is stored first
  ByteVec data = b.build();
  // The size is the 4-byte hotspot, a 40-byte header, two 4-byte colours and two masks of 32 rows
  // of 4 bytes each.
  ASSERT_EQ(data.size(), 4u + 40 + 8 + 2 * 32 * 4);
  auto img = cursor_image_read(data);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 32u);
  EXPECT_EQ(img->height, 32u);
  EXPECT_EQ(img->hotspot_x, 3);
  EXPECT_EQ(img->hotspot_y, 30);
  ASSERT_EQ(img->rgba.size(), 32u * 32 * 4);
  EXPECT_EQ(pixel(*img, 0, 0), (Rgba{200, 10, 20, 255}));
  EXPECT_EQ(pixel(*img, 1, 0), (Rgba{5, 100, 250, 255}));
  EXPECT_EQ(pixel(*img, 2, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*img, 3, 0), (Rgba{0, 0, 0, 255}));
  // A pixel set in neither call reads as clear.
  EXPECT_EQ(pixel(*img, 4, 0), (Rgba{0, 0, 0, 0}));
  // Image row 31 is the first row stored, so this checks that rows are flipped.
  EXPECT_EQ(pixel(*img, 31, 31), (Rgba{5, 100, 250, 255}));
  EXPECT_EQ(pixel(*img, 31, 0), (Rgba{0, 0, 0, 0}));
}

TEST(Cursor, RowsArePaddedToFourBytes) {
  CursorBuilder b;
  b.width = 33, b.height = 2;
  b.set(32, 0, true, false);
  b.set(0, 1, true, false);
  ByteVec data = b.build();
  // 33 pixels need two 32-bit words per row, so each row is 8 bytes.
  ASSERT_EQ(data.size(), 4u + 40 + 8 + 2 * 2 * 8);  // two 8-byte rows per mask
  auto img = cursor_image_read(data);
  ASSERT_TRUE(img);
  // Entry 1 of the builder's default table reads as white here.
  EXPECT_EQ(pixel(*img, 32, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*img, 0, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*img, 31, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*img, 32, 1), (Rgba{0, 0, 0, 0}));
}

TEST(Cursor, ColourTableHoldsAtMostTwoEntries) {
  // Sixteen stored colours: only the first two are used, and the masks start
  // after all sixteen.
  CursorBuilder many;
  many.width = many.height = 8;
  many.colours_used = 16;
  many.colours.assign(16, {9, 9, 9});
  many.colours[1] = {1, 2, 3};
  many.set(0, 0, true, false);
  // The masks would be read from the wrong place if they were taken to follow two entries instead
  // of sixteen.
  EXPECT_EQ(pe_cursor_palette(many.build()).size(), 2u);
  auto img = cursor_image_read(many.build());
  ASSERT_TRUE(img);
  EXPECT_EQ(pixel(*img, 0, 0), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(pixel(*img, 1, 0), (Rgba{0, 0, 0, 0}));

  // One stored colour: entry 1 is black.
  CursorBuilder one = many;
  one.colours_used = 1;
  one.colours = {{50, 60, 70}};
  one.set(1, 0, false, false);
  EXPECT_EQ(pe_cursor_palette(one.build()), (std::vector<std::array<std::uint8_t, 3>>{{50, 60, 70}}));
  img = cursor_image_read(one.build());
  ASSERT_TRUE(img);
  // The colour bit picks entry 1, which is absent, so the pixel is opaque black.
  EXPECT_EQ(pixel(*img, 0, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel(*img, 1, 0), (Rgba{50, 60, 70, 255}));

  // A colour count far beyond the data puts the masks outside it.
  CursorBuilder huge = many;
  huge.colours_used = 0xFFFFFFFF;
  EXPECT_FALSE(cursor_image_read(huge.build()));
  // The table itself is still read as two entries, each beyond the data reading black.
  EXPECT_EQ(pe_cursor_palette(huge.build()).size(), 2u);
}

TEST(Cursor, SizesAndRefusals) {
  CursorBuilder zero_width;
  zero_width.width = 0;
  zero_width.height = 5;
  auto img = cursor_image_read(zero_width.build());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 0u);
  EXPECT_EQ(img->height, 5u);
  // A zero width still returns an image, keeping the height but holding no pixels.
  EXPECT_TRUE(img->rgba.empty());

  CursorBuilder odd;  // a stored height of 65 is an image of 32 rows
  odd.stored_height = 65;
  img = cursor_image_read(odd.build());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->height, 32u);

  // An 8-pixel-wide cursor reads one byte of each 4-byte row: the padding of
  // the last row may be missing, the byte itself may not.
  CursorBuilder narrow;
  narrow.width = narrow.height = 8;
  // Dropping 3 bytes cuts only the last row's padding; dropping 4 below also removes the byte that
  // is read.
  narrow.drop_tail = 3;
  EXPECT_TRUE(cursor_image_read(narrow.build()));

  CursorBuilder largest;
  // 256 is the largest side accepted.
  largest.width = largest.height = 256;
  img = cursor_image_read(largest.build());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->rgba.size(), 256u * 256u * 4u);

  struct Case {
    const char* what;
    CursorBuilder b;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    CursorBuilder b;
    change(b);
    cases.push_back({what, b});
  };
  with("4-bit", [](CursorBuilder& b) { b.bit_count = 4; });
  with("negative width", [](CursorBuilder& b) { b.width = -32; });
  with("negative height", [](CursorBuilder& b) { b.stored_height = -64; });
  with("last mask byte missing", [](CursorBuilder& b) { b.drop_tail = 4; });
  with("257 wide", [](CursorBuilder& b) { b.width = 257; });
  // A height of 257 is a stored height of 514, and 514 / 2 = 257 is over the limit.
  with("257 high", [](CursorBuilder& b) { b.height = 257; });
  with("huge size", [](CursorBuilder& b) {
    b.width = 0x7FFFFFFF;
    b.stored_height = 0x7FFFFFFE;
    // Sides this large are refused by the size check before any mask offset is used, even though
    // the data holds no masks.
    b.masks = false;
  });
  for (const auto& c : cases) EXPECT_FALSE(cursor_image_read(c.b.build())) << c.what;
  // 39 bytes is one short of the smallest cursor read.
  EXPECT_FALSE(cursor_image_read(ByteVec(39, 0)));
}

TEST(Cursor, FoundThroughItsGroupIgnoringCase) {
  CursorBuilder b;
  b.hotspot_x = 11;
  ExeResources res = {
      {testkit::cursor_group(7), ResourceName::id(12), ResourceName::named("ARROW")},
      {testkit::cursor_group(8), ResourceName::id(12), ResourceName::named("BUSY")},
      {testkit::cursor_group(9), ResourceName::id(12), ResourceName::named("SHORT")},
      {b.build(), ResourceName::id(1), ResourceName::id(7)},
  };
  // 19 bytes is one short of the 20 a group needs to hold its first entry.
  res[2].data.resize(19);
  auto img = pe_cursor(res, "arrow");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->hotspot_x, 11);
  EXPECT_TRUE(pe_cursor(res, "ArRoW"));
  // Group 8 names cursor 8, but only cursor 7 exists.
  EXPECT_FALSE(pe_cursor(res, "BUSY"));   // its cursor resource is missing
  EXPECT_FALSE(pe_cursor(res, "SHORT"));  // group shorter than one entry
  EXPECT_FALSE(pe_cursor(res, "ARROWS"));
}

}  // namespace
}  // namespace tolvaran
