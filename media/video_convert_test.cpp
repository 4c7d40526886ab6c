#include "media/video_convert.h"

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tolvaran {
namespace {

TEST(VideoConvertTest, NearestTableAndDithering) {
  Palette p;
  p.rgb.fill(0);
  // Index 0 is never chosen; 5 and 9 are equally near to pure red.
  p.rgb[0] = 255;
  p.rgb[3 * 5] = 245;
  p.rgb[3 * 9] = 255, p.rgb[3 * 9 + 1] = 10;
  p.rgb[3 * 200 + 2] = 255;
  const auto table = video_build_rgb555_table(p);
  EXPECT_EQ(table[31 << 10], 5);
  EXPECT_EQ(table[31], 200);
  EXPECT_EQ(table[0], 1);  // black: the first of the many black entries
  const std::uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
  std::uint8_t out[2];
  video_map_rgb24_table(rgb, 2, table, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 200);

  // White dithers to 252 and black to 1 at every position of the matrix.
  std::vector<std::uint8_t> white(16 * 3, 255), black(16 * 3, 0), got(16);
  video_dither_rgb24(white.data(), 16, 4, got.data());
  EXPECT_EQ(got, std::vector<std::uint8_t>(16, 252));
  video_dither_rgb24(black.data(), 16, 4, got.data());
  EXPECT_EQ(got, std::vector<std::uint8_t>(16, 1));
  // Mid grey 128 lands between cube levels and follows the threshold matrix.
  std::vector<std::uint8_t> grey(4 * 3, 128), row(4);
  video_dither_rgb24(grey.data(), 4, 4, row.data());
  // r = (80*128 + 255m) div 4080: m 0 -> 2, m 8 -> 3; g = (96*128 + 255m) div 4080: 3 either way.
  EXPECT_EQ(row[0], 1 + 42 * 2 + 6 * 3 + 2);
  EXPECT_EQ(row[1], 1 + 42 * 3 + 6 * 3 + 3);
  // Rows of five: the matrix column restarts at each row and the row moves on.
  std::vector<std::uint8_t> grey10(10 * 3, 128), two_rows(10);
  video_dither_rgb24(grey10.data(), 10, 5, two_rows.data());
  EXPECT_EQ(two_rows[4], 1 + 42 * 2 + 6 * 3 + 2);  // (4, 0): m 0
  EXPECT_EQ(two_rows[5], 1 + 42 * 3 + 6 * 3 + 3);  // (0, 1): m 12

  const Palette own = video_own_palette(Palette{});
  EXPECT_EQ(own.rgb[3 * 252], 255);
  EXPECT_EQ(own.rgb[3 * 252 + 1], 255);
  EXPECT_EQ(own.rgb[3 * (1 + 6) + 1], 42);
  for (std::size_t i : {0, 253, 254, 255})
    EXPECT_EQ(own.rgb[3 * i] + own.rgb[3 * i + 1] + own.rgb[3 * i + 2], 0);
}

// The straightforward per-pixel conversions, against which the fast ones are
// checked on frames of many widths, partial last rows and every channel
// value at every position of the threshold matrix.
std::vector<std::uint8_t> reference_nearest(const std::vector<std::uint8_t>& rgb,
                                            const std::vector<std::uint8_t>& table) {
  std::vector<std::uint8_t> out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = table[(rgb[3 * i] >> 3) << 10 | (rgb[3 * i + 1] >> 3) << 5 | (rgb[3 * i + 2] >> 3)];
  }
  return out;
}

std::vector<std::uint8_t> reference_dither(const std::vector<std::uint8_t>& rgb, std::size_t width) {
  static constexpr std::uint32_t kMatrix[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<std::uint8_t> out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint32_t t = 255 * kMatrix[(i / width) & 3][(i % width) & 3];
    const std::uint32_t r = std::min<std::uint32_t>((80 * rgb[3 * i] + t) / 4080, 5);
    const std::uint32_t g = std::min<std::uint32_t>((96 * rgb[3 * i + 1] + t) / 4080, 6);
    const std::uint32_t b = std::min<std::uint32_t>((80 * rgb[3 * i + 2] + t) / 4080, 5);
    out[i] = static_cast<std::uint8_t>(1 + 42 * r + 6 * g + b);
  }
  return out;
}

// The nearest entry of every 15-bit colour searched colour by colour.
std::vector<std::uint8_t> reference_table(const Palette& p) {
  std::vector<std::uint8_t> table(32768);
  for (std::uint32_t c = 0; c < 32768; ++c) {
    const std::int32_t want[3] = {static_cast<std::int32_t>(((c >> 10) & 31) * 255 / 31),
                                  static_cast<std::int32_t>(((c >> 5) & 31) * 255 / 31),
                                  static_cast<std::int32_t>((c & 31) * 255 / 31)};
    std::int32_t best = 1, best_d = INT32_MAX;
    for (std::int32_t i = 1; i < 256; ++i) {
      std::int32_t d = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::int32_t diff = p.rgb[3 * static_cast<std::size_t>(i) + k] - want[k];
        d += diff * diff;
      }
      if (d < best_d) best_d = d, best = i;
    }
    table[c] = static_cast<std::uint8_t>(best);
  }
  return table;
}

TEST(VideoConvertTest, NearestTableMatchesTheColourByColourSearch) {
  std::uint32_t seed = 11;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::uint8_t>(seed >> 16); };
  Palette random, few_values, all_equal, zero_exact;
  for (auto& v : random.rgb) v = next();
  for (auto& v : few_values.rgb) v = next() & 0xC0;  // many entries at equal distance
  all_equal.rgb.fill(90);
  for (auto& v : zero_exact.rgb) v = next() | 1;
  zero_exact.rgb[0] = zero_exact.rgb[1] = zero_exact.rgb[2] = 0;  // entry 0 is black, never chosen
  const Palette* palettes[] = {&random, &few_values, &all_equal, &zero_exact};
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_EQ(video_build_rgb555_table(*palettes[k]), reference_table(*palettes[k])) << k;
}

// Frames of runs of one 15-bit colour, each pixel with its own low bits,
// runs of 1 to `longest` pixels, so that runs start and end anywhere within
// and across the kernels' blocks.
std::vector<std::uint8_t> runs_frame(std::size_t pixels, std::size_t longest, std::uint32_t seed) {
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  std::vector<std::uint8_t> rgb(pixels * 3);
  for (std::size_t i = 0; i < pixels;) {
    const std::size_t run = 1 + next() % longest;
    const std::uint32_t colour = next();
    for (std::size_t k = 0; k < run && i < pixels; ++k, ++i)
      for (std::size_t c = 0; c < 3; ++c)
        rgb[3 * i + c] = static_cast<std::uint8_t>(((colour >> (5 * c)) & 31) << 3 | (next() & 7));
  }
  return rgb;
}

TEST(VideoConvertTest, ConvertedFramesEqualThePerPixelConversion) {
  Palette p;
  std::uint32_t seed = 7;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::uint8_t>(seed >> 16); };
  for (auto& v : p.rgb) v = next();
  const auto table = video_build_rgb555_table(p);
  struct Case {
    std::size_t width, pixels, longest_run;  // a run of 0: every byte at random
  };
  const Case cases[] = {{1, 7, 0},
                        {5, 23, 0},
                        {16, 64, 0},
                        {17, 70, 0},
                        {31, 31 * 5 + 9, 0},
                        {37, 37 * 9, 0},
                        {640, 640 * 6 + 33, 0},
                        {1, 1, 3},
                        {7, 63, 5},
                        {8, 64, 70},
                        {13, 65, 2},
                        {64, 511, 64},
                        {32, 512, 600},
                        {19, 513, 9},
                        {640, 640 * 7 + 61, 40},
                        {100, 1100, 1}};
  for (VideoKernel kernel : video_kernels()) {
    SCOPED_TRACE(static_cast<int>(kernel));
    for (const Case& c : cases) {
      std::vector<std::uint8_t> rgb(c.pixels * 3);
      if (c.longest_run == 0)
        for (auto& v : rgb) v = next();
      else
        rgb = runs_frame(c.pixels, c.longest_run, seed++);
      std::vector<std::uint8_t> got(c.pixels, 0);
      video_map_rgb24_table(rgb.data(), c.pixels, table, got.data(), kernel);
      EXPECT_EQ(got, reference_nearest(rgb, table)) << c.pixels;
      std::fill(got.begin(), got.end(), 0);
      video_dither_rgb24(rgb.data(), c.pixels, c.width, got.data(), kernel);
      EXPECT_EQ(got, reference_dither(rgb, c.width)) << c.pixels;
    }
    // One colour throughout.
    const std::vector<std::uint8_t> flat(3 * 1000, 77);
    std::vector<std::uint8_t> got(1000, 0);
    video_map_rgb24_table(flat.data(), got.size(), table, got.data(), kernel);
    EXPECT_EQ(got, reference_nearest(flat, table));
    // Every value of each channel at all four columns of the matrix, on all
    // four rows, and every 15-bit colour.
    const std::size_t width = 1024;
    std::vector<std::uint8_t> sweep(width * 4 * 3);
    for (std::size_t i = 0; i < width * 4; ++i) {
      const std::size_t v = (i % width) >> 2;
      sweep[3 * i] = static_cast<std::uint8_t>(v);
      sweep[3 * i + 1] = static_cast<std::uint8_t>(v * 7 + 1);
      sweep[3 * i + 2] = static_cast<std::uint8_t>(v * 13 + 5);
    }
    got.assign(width * 4, 0);
    video_dither_rgb24(sweep.data(), got.size(), width, got.data(), kernel);
    EXPECT_EQ(got, reference_dither(sweep, width));
    std::vector<std::uint8_t> colours(32768 * 3);
    for (std::size_t c = 0; c < 32768; ++c) {
      colours[3 * c] = static_cast<std::uint8_t>((c >> 10) << 3 | 7);
      colours[3 * c + 1] = static_cast<std::uint8_t>(((c >> 5) & 31) << 3);
      colours[3 * c + 2] = static_cast<std::uint8_t>((c & 31) << 3 | (c & 7));
    }
    std::vector<std::uint8_t> mapped(32768, 0);
    video_map_rgb24_table(colours.data(), mapped.size(), table, mapped.data(), kernel);
    EXPECT_EQ(mapped, table);
  }
  EXPECT_EQ(video_kernels().front(), VideoKernel::plain);
}

// The vector kernels read whole groups of pixels: a frame that ends where
// readable memory ends must still be read no further than its last byte.
TEST(VideoConvertTest, FramesEndingAtUnreadableMemoryAreReadNoFurther) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* map = ::mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* base = static_cast<std::uint8_t*>(map);
  ASSERT_EQ(::mprotect(base + 3 * page, page, PROT_NONE), 0);
  Palette p;
  for (std::size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<std::uint8_t>(i * 7);
  const auto table = video_build_rgb555_table(p);
  for (std::size_t pixels : {1, 31, 32, 64, 95, 96, 130, 1000}) {
    std::uint8_t* rgb = base + 3 * page - 3 * pixels;
    const auto frame = runs_frame(pixels, 5, static_cast<std::uint32_t>(pixels));
    std::copy(frame.begin(), frame.end(), rgb);
    std::vector<std::uint8_t> got(pixels);
    for (VideoKernel kernel : video_kernels()) {
      video_map_rgb24_table(rgb, pixels, table, got.data(), kernel);
      EXPECT_EQ(got, reference_nearest(frame, table)) << pixels;
      video_dither_rgb24(rgb, pixels, 64, got.data(), kernel);
      EXPECT_EQ(got, reference_dither(frame, 64)) << pixels;
    }
  }
  ::munmap(map, 4 * page);
}

}  // namespace
}  // namespace tolvaran
