#include "media/video_convert.h"

#include <algorithm>
#include <array>
#include <climits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TOLVARAN_VIDEO_AVX2 1
#else
#define TOLVARAN_VIDEO_AVX2 0
#endif

namespace tolvaran {

namespace {


constexpr std::uint32_t kRedLevels[6] = {0, 51, 102, 153, 204, 255};
constexpr std::uint32_t kGreenLevels[7] = {0, 42, 85, 127, 170, 212, 255};
constexpr std::uint32_t kThreshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// v div 4080, exact for every value the dithering produces (at most
// 96 x 255 + 255 x 15), in 32-bit arithmetic.
inline std::uint32_t div4080(std::uint32_t v) { return (v * 131587u) >> 29; }

}  // namespace

std::vector<std::uint8_t> video_build_rgb555_table(const Palette& palette) {
  std::vector<std::uint8_t> table(32768);
  std::int32_t pr[256], pg[256], pb[256];
  for (int i = 0; i < 256; ++i) {
    pr[i] = palette.rgb[3 * static_cast<std::size_t>(i)];
    pg[i] = palette.rgb[3 * static_cast<std::size_t>(i) + 1];
    pb[i] = palette.rgb[3 * static_cast<std::size_t>(i) + 2];
  }
  auto expand = [](std::uint32_t x) { return static_cast<std::int32_t>((x * 2156535u) >> 18); };
  for (std::uint32_t c = 0; c < 32768; ++c) {
    const std::int32_t r = expand((c >> 10) & 31), g = expand((c >> 5) & 31), b = expand(c & 31);
    std::int32_t best = 1;
    std::int32_t best_d = INT32_MAX;
    for (std::int32_t i = 1; i < 256; ++i) {
      const std::int32_t dr = pr[i] - r, dg = pg[i] - g, db = pb[i] - b;
      const std::int32_t d = dr * dr + dg * dg + db * db;
      if (d < best_d) best_d = d, best = i;
    }
    table[c] = static_cast<std::uint8_t>(best);
  }
  return table;
}

namespace {

void map_rgb24_scalar(const std::uint8_t* rgb, std::size_t pixels, const std::uint8_t* lut, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + 4 <= pixels; i += 4, rgb += 12) {
    const std::uint32_t a = (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3);
    const std::uint32_t b = (rgb[3] >> 3) << 10 | (rgb[4] >> 3) << 5 | (rgb[5] >> 3);
    const std::uint32_t c = (rgb[6] >> 3) << 10 | (rgb[7] >> 3) << 5 | (rgb[8] >> 3);
    const std::uint32_t d = (rgb[9] >> 3) << 10 | (rgb[10] >> 3) << 5 | (rgb[11] >> 3);
    out[i] = lut[a];
    out[i + 1] = lut[b];
    out[i + 2] = lut[c];
    out[i + 3] = lut[d];
  }
  for (; i < pixels; ++i, rgb += 3) out[i] = lut[(rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3)];
}

#if TOLVARAN_VIDEO_AVX2
// Sixteen pixels (48 bytes) as three vectors of 16-bit channel values. The
// low half of each 256-bit register works on pixels 0-7 (bytes 0-23), the
// high half on pixels 8-15 (bytes 24-47): `x` holds bytes 0-15 and 24-39,
// `y` bytes 8-23 and 32-47, so channel c of pixels 0-4 of a half is byte
// 3p + c of `x` and of pixels 5-7 byte 3p + c - 8 of `y`, the same byte
// shuffle in both halves. -128 picks a zero byte.
#define TOLVARAN_X_PICK(c)                                                                                        \
  c, -128, 3 + c, -128, 6 + c, -128, 9 + c, -128, 12 + c, -128, -128, -128, -128, -128, -128, -128
#define TOLVARAN_Y_PICK(c)                                                                                        \
  -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 7 + c, -128, 10 + c, -128, 13 + c, -128
alignas(32) constexpr std::int8_t kPickX[3][32] = {{TOLVARAN_X_PICK(0), TOLVARAN_X_PICK(0)},
                                                   {TOLVARAN_X_PICK(1), TOLVARAN_X_PICK(1)},
                                                   {TOLVARAN_X_PICK(2), TOLVARAN_X_PICK(2)}};
alignas(32) constexpr std::int8_t kPickY[3][32] = {{TOLVARAN_Y_PICK(0), TOLVARAN_Y_PICK(0)},
                                                   {TOLVARAN_Y_PICK(1), TOLVARAN_Y_PICK(1)},
                                                   {TOLVARAN_Y_PICK(2), TOLVARAN_Y_PICK(2)}};
#undef TOLVARAN_X_PICK
#undef TOLVARAN_Y_PICK

// Vectors pass by reference only: these functions are built for AVX2 inside
// a program that is not.
__attribute__((target("avx2"), always_inline)) inline void load_channels16(const std::uint8_t* rgb,
                                                                            __m256i (&channel)[3]) {
  const __m256i x = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rgb + 24),
                                        reinterpret_cast<const __m128i*>(rgb));
  const __m256i y = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rgb + 32),
                                        reinterpret_cast<const __m128i*>(rgb + 8));
  for (int c = 0; c < 3; ++c) {
    const __m256i from_x = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPickX[c]));
    const __m256i from_y = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPickY[c]));
    channel[c] = _mm256_or_si256(_mm256_shuffle_epi8(x, from_x), _mm256_shuffle_epi8(y, from_y));
  }
}

// Sixteen 16-bit values below 256 stored as bytes.
__attribute__((target("avx2"), always_inline)) inline void store_bytes16(std::uint8_t* out, const __m256i& v) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

// The indexes of a run of pixels are worked out sixteen at a time into a
// buffer, then looked up one by one.
__attribute__((target("avx2"))) void map_rgb24_avx2(const std::uint8_t* rgb, std::size_t pixels,
                                                      const std::uint8_t* lut, std::uint8_t* out) {
  constexpr std::size_t kRun = 256;
  const __m256i top5 = _mm256_set1_epi16(0xF8);
  alignas(32) std::uint16_t index[kRun];
  std::size_t i = 0;
  while (i + 16 <= pixels) {
    const std::size_t run = std::min(kRun, (pixels - i) & ~std::size_t{15});
    for (std::size_t k = 0; k < run; k += 16, rgb += 48) {
      __m256i c[3];
      load_channels16(rgb, c);
      const __m256i v = _mm256_or_si256(
          _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(c[0], top5), 7),
                          _mm256_slli_epi16(_mm256_and_si256(c[1], top5), 2)),
          _mm256_srli_epi16(c[2], 3));
      _mm256_store_si256(reinterpret_cast<__m256i*>(index + k), v);
    }
    for (std::size_t k = 0; k < run; ++k) out[i + k] = lut[index[k]];
    i += run;
  }
  map_rgb24_scalar(rgb, pixels - i, lut, out + i);
}
#endif

}  // namespace

void video_map_rgb24_table(const std::uint8_t* rgb, std::size_t pixels, const std::vector<std::uint8_t>& table,
                           std::uint8_t* out) {
#if TOLVARAN_VIDEO_AVX2
  if (__builtin_cpu_supports("avx2")) {
    map_rgb24_avx2(rgb, pixels, table.data(), out);
    return;
  }
#endif
  map_rgb24_scalar(rgb, pixels, table.data(), out);
}

namespace {

// Each channel's share of the cube index (42 r, 6 g, b) for every threshold
// and channel value, so that a pixel costs three lookups.
struct DitherTables {
  std::array<std::array<std::uint8_t, 256>, 16> red, green, blue;
  DitherTables() {
    for (std::uint32_t m = 0; m < 16; ++m) {
      const std::uint32_t t = 255u * m;
      for (std::uint32_t v = 0; v < 256; ++v) {
        red[m][v] = static_cast<std::uint8_t>(42 * std::min<std::uint32_t>(div4080(80u * v + t), 5));
        green[m][v] = static_cast<std::uint8_t>(6 * std::min<std::uint32_t>(div4080(96u * v + t), 6));
        blue[m][v] = static_cast<std::uint8_t>(std::min<std::uint32_t>(div4080(80u * v + t), 5));
      }
    }
  }
};

const DitherTables& dither_tables() {
  static const DitherTables tables;
  return tables;
}

}  // namespace

namespace {

void dither_row_scalar(const DitherTables& d, const std::uint32_t* m, const std::uint8_t* rgb, std::size_t x,
                       std::size_t n, std::uint8_t* out) {
  for (; x < n; ++x) {
    const std::uint32_t t = m[x & 3];
    out[x] = static_cast<std::uint8_t>(1 + d.red[t][rgb[3 * x]] + d.green[t][rgb[3 * x + 1]] +
                                       d.blue[t][rgb[3 * x + 2]]);
  }
}

#if TOLVARAN_VIDEO_AVX2
// The cube index 1 + 42 r + 6 g + b of sixteen pixels starting at a column
// that is a multiple of 4, with the exact quotients of the tables above:
// (80 v + 255 m) div 4080 = (16 v + 51 m) div 816 and
// (96 v + 255 m) div 4080 = (32 v + 85 m) div 1360, each taken as a 16-bit
// high product and a shift (exact for every value these reach, below 4846
// and 9436).
__attribute__((target("avx2"))) std::size_t dither_row_avx2(const std::uint32_t* m, const std::uint8_t* rgb,
                                                              std::size_t n, std::uint8_t* out) {
  const __m256i red_bias = _mm256_setr_epi16(
      static_cast<short>(51 * m[0]), static_cast<short>(51 * m[1]), static_cast<short>(51 * m[2]),
      static_cast<short>(51 * m[3]), static_cast<short>(51 * m[0]), static_cast<short>(51 * m[1]),
      static_cast<short>(51 * m[2]), static_cast<short>(51 * m[3]), static_cast<short>(51 * m[0]),
      static_cast<short>(51 * m[1]), static_cast<short>(51 * m[2]), static_cast<short>(51 * m[3]),
      static_cast<short>(51 * m[0]), static_cast<short>(51 * m[1]), static_cast<short>(51 * m[2]),
      static_cast<short>(51 * m[3]));
  const __m256i green_bias = _mm256_setr_epi16(
      static_cast<short>(85 * m[0]), static_cast<short>(85 * m[1]), static_cast<short>(85 * m[2]),
      static_cast<short>(85 * m[3]), static_cast<short>(85 * m[0]), static_cast<short>(85 * m[1]),
      static_cast<short>(85 * m[2]), static_cast<short>(85 * m[3]), static_cast<short>(85 * m[0]),
      static_cast<short>(85 * m[1]), static_cast<short>(85 * m[2]), static_cast<short>(85 * m[3]),
      static_cast<short>(85 * m[0]), static_cast<short>(85 * m[1]), static_cast<short>(85 * m[2]),
      static_cast<short>(85 * m[3]));
  const __m256i by816 = _mm256_set1_epi16(5141), by1360 = _mm256_set1_epi16(12337);
  const __m256i times42 = _mm256_set1_epi16(42), times6 = _mm256_set1_epi16(6), one = _mm256_set1_epi16(1);
  std::size_t x = 0;
  for (; x + 16 <= n; x += 16) {
    __m256i c[3];
    load_channels16(rgb + 3 * x, c);
    const __m256i r = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_slli_epi16(c[0], 4), red_bias), by816), 6);
    const __m256i g = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_slli_epi16(c[1], 5), green_bias), by1360), 8);
    const __m256i b = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_slli_epi16(c[2], 4), red_bias), by816), 6);
    const __m256i index = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(r, times42), _mm256_mullo_epi16(g, times6)), _mm256_add_epi16(b, one));
    store_bytes16(out + x, index);
  }
  return x;
}
#endif

}  // namespace

void video_dither_rgb24(const std::uint8_t* rgb, std::size_t pixels, std::uint64_t width, std::uint8_t* out) {
  if (width == 0) return;
  const DitherTables& d = dither_tables();
#if TOLVARAN_VIDEO_AVX2
  const bool avx2 = __builtin_cpu_supports("avx2");
#endif
  for (std::uint64_t row = 0, k = 0; k < pixels; ++row) {
    const std::uint32_t* m = kThreshold[row & 3];
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(width, pixels - k));
    std::size_t x = 0;
#if TOLVARAN_VIDEO_AVX2
    if (avx2) x = dither_row_avx2(m, rgb, n, out + k);
#endif
    dither_row_scalar(d, m, rgb, x, n, out + k);
    rgb += 3 * n;
    k += n;
  }
}

Palette video_own_palette(const Palette& game) {
  Palette own;
  own.name = game.name;
  own.remaps = game.remaps;
  for (std::size_t r = 0; r < 6; ++r)
    for (std::size_t g = 0; g < 7; ++g)
      for (std::size_t b = 0; b < 6; ++b) {
        const std::size_t i = 1 + 42 * r + 6 * g + b;
        own.rgb[3 * i] = static_cast<std::uint8_t>(kRedLevels[r]);
        own.rgb[3 * i + 1] = static_cast<std::uint8_t>(kGreenLevels[g]);
        own.rgb[3 * i + 2] = static_cast<std::uint8_t>(kRedLevels[b]);
      }
  return own;
}

}  // namespace tolvaran
