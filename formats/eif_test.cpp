#include "formats/eif.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testkit/eif_builder.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::EifBuilder;
using testkit::EifCelSpec;
using testkit::RleWriter;

ByteVec bytes(std::initializer_list<std::uint8_t> b) { return ByteVec(b); }

TEST(EifRead, GroupsAndCels) {
  const ByteVec pixels = {1, 2, 3, 4, 5, 6};
  EifBuilder b;
  b.title = "Units (Half size)";
  b.header_word_1 = 0x1234;
  b.header_word_2 = 0xfffe;
  b.group("Standing").raw_cel("N", 3, 2, pixels, 65535, 7).rle_cel("NE", 2, 3, pixels, {}, 1, 2);
  b.group("Empty");
  b.group("Walking").cel(EifCelSpec{"odd", 1, 1, 0, 0, 6, bytes({9, 9, 9}), -1});
  auto lib = eif_read(b.build());
  ASSERT_TRUE(lib) << lib.error().text();
  EXPECT_EQ(lib->title, "Units (Half size)");
  EXPECT_EQ(lib->header_word_1, 0x1234);
  EXPECT_EQ(lib->header_word_2, 0xfffe);
  ASSERT_EQ(lib->groups.size(), 3u);
  EXPECT_EQ(lib->groups[0].name, "Standing");
  EXPECT_EQ(lib->groups[1].name, "Empty");
  EXPECT_TRUE(lib->groups[1].cels.empty());
  ASSERT_EQ(lib->groups[0].cels.size(), 2u);
  const EifCel& n = lib->groups[0].cels[0];
  EXPECT_EQ(n.name, "N");
  EXPECT_EQ(n.width, 3);
  EXPECT_EQ(n.height, 2);
  EXPECT_EQ(n.anchor_x, 65535);  // unsigned, kept as stored
  EXPECT_EQ(n.anchor_y, 7);
  EXPECT_EQ(n.kind, 1);
  EXPECT_EQ(n.data, bytes({1, 2, 3, 0, 4, 5, 6, 0}));
  EXPECT_EQ(lib->groups[0].cels[1].kind, 4);
  EXPECT_EQ(lib->groups[2].cels[0].data, bytes({9, 9, 9}));  // kept undecoded

  auto a = eif_decode_cel(n);
  ASSERT_TRUE(a) << a.error().text();
  EXPECT_EQ(a->pixels, pixels);
  auto c = eif_decode_cel(lib->groups[0].cels[1]);
  ASSERT_TRUE(c) << c.error().text();
  EXPECT_EQ(c->width, 2u);
  EXPECT_EQ(c->height, 3u);
  EXPECT_EQ(c->pixels, pixels);
}

TEST(EifRead, HeaderOnlyAndNames) {
  EifBuilder b;
  auto lib = eif_read(b.build());
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->title, "TESTLIB");
  EXPECT_TRUE(lib->groups.empty());

  // A name runs to its first zero byte, or fills the field; bytes are Latin-1.
  b.title = std::string("AB\0CD", 5);
  b.group(std::string(128, 'g')).raw_cel("caf\xe9", 0, 0, {});
  lib = eif_read(b.build());
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->title, "AB");
  EXPECT_EQ(lib->groups[0].name, std::string(128, 'g'));
  EXPECT_EQ(lib->groups[0].cels[0].name, "caf\xc3\xa9");
}

TEST(EifRead, EndOfDataAtEachField) {
  // Header 0..131, group 132..269, cel 270..419, then 5 bytes of data.
  EifBuilder b;
  b.group("G").cel(EifCelSpec{"C", 1, 1, 0, 0, 1, bytes({1, 2, 3, 4, 5}), -1});
  const ByteVec full = b.build();
  ASSERT_EQ(full.size(), 425u);
  struct Case {
    std::size_t size;
    FormatError error;
  } cases[] = {
      {0, FormatError::eof(0, 128)},
      {127, FormatError::eof(0, 128)},
      {129, FormatError::eof(128, 2)},
      {131, FormatError::eof(130, 2)},
      {133, FormatError::eof(132, 128)},
      {261, FormatError::eof(260, 2)},
      {263, FormatError::eof(262, 4)},
      {269, FormatError::eof(266, 4)},
      {270, FormatError::eof(270, 128)},
      {399, FormatError::eof(398, 2)},
      {401, FormatError::eof(400, 2)},
      {403, FormatError::eof(402, 2)},
      {405, FormatError::eof(404, 2)},
      {407, FormatError::eof(406, 2)},
      {411, FormatError::eof(408, 4)},
      {413, FormatError::eof(412, 4)},
      {419, FormatError::eof(416, 4)},
      {424, FormatError::eof(420, 5)},
      // Extra bytes that do not form a group fail the whole file.
      {425 + 129, FormatError::eof(425 + 128, 2)},
      {425 + 10, FormatError::eof(425, 128)},
  };
  for (const auto& c : cases) {
    ByteVec data = full;
    data.resize(c.size, 0);
    auto r = eif_read(data);
    ASSERT_FALSE(r) << c.size;
    EXPECT_EQ(r.error(), c.error) << c.size << ": " << r.error().text();
  }

  // A data size far beyond the file is refused without allocating it.
  b.groups[0].cels[0].size = 0xffffffff;
  auto r = eif_read(b.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::eof(420, 0xffffffff));

  // A cel count beyond the cels present ends in the middle of the next cel.
  b.groups[0].cels[0].size = -1;
  b.groups[0].count = 2;
  r = eif_read(b.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::eof(425, 128));
}

TEST(EifDecode, RawRows) {
  EifCel cel{"c", bytes({1, 2, 3, 0xee, 4, 5, 6, 0xee}), 3, 2, 0, 0, 1};
  for (std::uint16_t kind : {1, 2, 3, 5}) {
    cel.kind = kind;
    auto d = eif_decode_cel(cel);
    ASSERT_TRUE(d) << kind;
    EXPECT_EQ(d->pixels, bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(d->effect, ByteVec(6, 0));
    EXPECT_EQ(d->width, 3u);
    EXPECT_EQ(d->height, 2u);
  }
  cel.data.push_back(77);  // bytes after the last row are ignored
  EXPECT_TRUE(eif_decode_cel(cel));

  cel.data.resize(7);
  auto d = eif_decode_cel(cel);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), FormatError::invalid(0, "raw cel 3x2 needs 8 bytes, has 7"));

  // Width 0: no bytes needed, no pixels.
  d = eif_decode_cel(EifCel{"z", {}, 0, 5, 0, 0, 2});
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->pixels.empty());
  EXPECT_EQ(d->height, 5u);

  // The largest header asks for 4 GiB; an empty cel proves none of it.
  d = eif_decode_cel(EifCel{"big", {}, 65535, 65535, 0, 0, 1});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), FormatError::invalid(0, "raw cel 65535x65535 needs 4294901760 bytes, has 0"));
}

TEST(EifDecode, UnknownKind) {
  for (std::uint16_t kind : {0, 7, 65535}) {
    auto d = eif_decode_cel(EifCel{"c", {}, 1, 1, 0, 0, kind});
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), FormatError::invalid(0, fmt::format("unknown cel kind {}", kind)));
  }
}

TEST(EifDecode, RunLengthRows) {
  // Row 0: skip 1, literal AA BB, shadow 3 over 2; row 1: shadow 4 over 1,
  // skip 4 (to the end); row 2: empty.
  ByteVec data =
      RleWriter{}.row().skip(1).literal({0xaa, 0xbb}).shadow(2).row().shadow(1, 4).skip(4).row().take();
  data.push_back(0x55);  // bytes after the last row are ignored
  auto d = eif_decode_rle(data, 5, 3);
  ASSERT_TRUE(d) << d.error().text();
  EXPECT_EQ(d->pixels, bytes({0, 0xaa, 0xbb, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d->effect, bytes({0, 0, 0, 3, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Kinds 4 and 6 decode alike.
  for (std::uint16_t kind : {4, 6}) {
    auto c = eif_decode_cel(EifCel{"c", data, 5, 3, 0, 0, kind});
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, *d);
  }

  // Height 0 reads nothing.
  d = eif_decode_rle({}, 7, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width, 7u);
  EXPECT_TRUE(d->pixels.empty());

  // Round trip of the encoder over every class of run.
  ByteVec pixels(40 * 9), effect(40 * 9);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint8_t>(i % 7 < 3 ? 0 : i);
    effect[i] = static_cast<std::uint8_t>(pixels[i] == 0 && i % 5 == 0 ? 3 + i % 2 : 0);
  }
  d = eif_decode_rle(testkit::rle_encode(pixels, effect, 40, 9), 40, 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixels, pixels);
  EXPECT_EQ(d->effect, effect);
}

TEST(EifDecode, RunLengthErrors) {
  const ByteVec ok_row = RleWriter{}.row().literal({1, 2, 3}).take();  // 7 bytes
  auto with_row = [&](ByteVec second) {
    ByteVec d = ok_row;
    d.insert(d.end(), second.begin(), second.end());
    return d;
  };
  struct Case {
    const char* what;
    ByteVec data;
    std::uint16_t width, height;
    FormatError error;
  } cases[] = {
      {"literal past the row's length", bytes({6, 0, 3, 0x20, 0xaa, 0xbb, 0xcc}), 3, 1,
       FormatError::invalid(7, "row 0 overruns its length")},
      {"width checked before the operation", bytes({4, 0, 5, 0x90}), 4, 1,
       FormatError::invalid(2, "row 0 overflows width 4")},
      {"counts add up across operations", bytes({6, 0, 2, 0x10, 3, 0x30}), 4, 1,
       FormatError::invalid(4, "row 0 overflows width 4")},
      {"operation 0", bytes({4, 0, 1, 0x00}), 4, 1, FormatError::invalid(2, "unknown RLE op 0")},
      {"operation 15", bytes({4, 0, 0, 0xf0}), 4, 1, FormatError::invalid(2, "unknown RLE op 15")},
      {"row length below 2", bytes({1, 0, 1, 0x10}), 4, 1,
       FormatError::invalid(2, "row 0 overruns its length")},
      {"odd row length", bytes({3, 0, 1, 0x10}), 4, 1, FormatError::invalid(4, "row 0 overruns its length")},
      {"no row length", {}, 4, 1, FormatError::eof(0, 2)},
      {"half a row length", bytes({2}), 4, 1, FormatError::eof(0, 2)},
      {"row length past the data", bytes({8, 0, 1, 0x10}), 4, 1, FormatError::eof(4, 2)},
      {"half an operation word", bytes({4, 0, 1}), 4, 1, FormatError::eof(2, 2)},
      {"literal past the data", bytes({7, 0, 3, 0x20, 0xaa}), 4, 1, FormatError::eof(4, 3)},
      {"second row missing", ok_row, 3, 2, FormatError::eof(7, 2)},
      {"errors name the row", with_row(bytes({4, 0, 4, 0x10})), 3, 2,
       FormatError::invalid(9, "row 1 overflows width 3")},
  };
  for (const auto& c : cases) {
    auto d = eif_decode_rle(c.data, c.width, c.height);
    ASSERT_FALSE(d) << c.what;
    EXPECT_EQ(d.error(), c.error) << c.what << ": " << d.error().text();
  }
  // The same row with the right length decodes.
  auto d = eif_decode_rle(bytes({7, 0, 3, 0x20, 0xaa, 0xbb, 0xcc}), 3, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixels, bytes({0xaa, 0xbb, 0xcc}));
}

TEST(EifDecode, HugeCelsAreRefused) {
  // 8193 empty rows prove their height but not their width: 65535 x 8193
  // pixels would be 1 GiB of planes.
  RleWriter w;
  for (int i = 0; i < 8193; ++i) w.row();
  const ByteVec rows = w.take();
  auto d = eif_decode_rle(rows, 65535, 8193);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), FormatError::invalid(0, "cel 65535x8193 too large"));

  // Malformed rows fail with their own error first.
  ByteVec bad = rows;
  bad[2 * 8000] = 1;
  d = eif_decode_rle(bad, 65535, 8193);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), FormatError::invalid(2 * 8000 + 2, "row 8000 overruns its length"));

  // 64 Mi pixels is the largest accepted; one row more is refused.
  d = eif_decode_rle(rows, 8192, 8192);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixels.size(), kEifMaxCelPixels);
  d = eif_decode_rle(rows, 8192, 8193);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), FormatError::invalid(0, "cel 8192x8193 too large"));

  // A raw cel whose data covers more than the limit is refused too.
  EifCel raw{"r", ByteVec(8192u * 8193u), 8192, 8193, 0, 0, 1};
  d = eif_decode_cel(raw);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), FormatError::invalid(0, "cel 8192x8193 too large"));
}

}  // namespace
}  // namespace tolvaran
