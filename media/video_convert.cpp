#include "media/video_convert.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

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

// Colour by colour, the entry with the smallest squared distance, the lower
// index on equal distance. Worked entry by entry over the 1024 colours of
// one red level at a time, each colour keeping the nearest entry so far (a
// later entry must be strictly nearer), which the compiler vectorises; the
// squared difference along each channel comes from a table per entry and
// 5-bit level.
std::vector<std::uint8_t> video_build_rgb555_table(const Palette& palette) {
  // square[(channel x 256 + entry) x 32 + level], the level expanded to 8 bits as x * 255 / 31.
  std::vector<std::int32_t> square(3 * 256 * 32);
  for (std::uint32_t entry = 1; entry < 256; ++entry)
    for (std::uint32_t channel = 0; channel < 3; ++channel)
      for (std::uint32_t level = 0; level < 32; ++level) {
        const std::int32_t d = std::int32_t{palette.rgb[3 * entry + channel]} -
                               static_cast<std::int32_t>((level * 2156535u) >> 18);
        square[(channel * 256 + entry) * 32 + level] = d * d;
      }
  std::vector<std::uint8_t> table(32768);
  for (std::uint32_t r = 0; r < 32; ++r) {
    // Local arrays, so that the compiler sees they overlap nothing else.
    std::int32_t best_d[1024], best[1024];
    std::fill(std::begin(best_d), std::end(best_d), INT32_MAX);
    std::fill(std::begin(best), std::end(best), 1);
    for (std::int32_t entry = 1; entry < 256; ++entry) {
      const std::int32_t dr = square[static_cast<std::size_t>(entry) * 32 + r];
      const std::int32_t* dg = &square[(256 + static_cast<std::size_t>(entry)) * 32];
      const std::int32_t* db = &square[(512 + static_cast<std::size_t>(entry)) * 32];
      for (std::uint32_t g = 0; g < 32; ++g) {
        const std::int32_t base = dr + dg[g];
        std::int32_t* near_d = &best_d[32 * g];
        std::int32_t* near = &best[32 * g];
        for (std::uint32_t b = 0; b < 32; ++b) {
          const std::int32_t d = base + db[b];
          const bool nearer = d < near_d[b];
          near_d[b] = nearer ? d : near_d[b];
          near[b] = nearer ? entry : near[b];
        }
      }
    }
    for (std::size_t k = 0; k < 1024; ++k) table[r * 1024 + k] = static_cast<std::uint8_t>(best[k]);
  }
  return table;
}

namespace {

void map_rgb24_scalar(const std::uint8_t* rgb, std::size_t pixels, const std::uint8_t* lut,
                      std::uint8_t* out) {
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
// The table's entries for `count` indexes (a multiple of 4), written four
// bytes at a time. Kept out of line so that it is built for the baseline
// processor: inside the vector code the compiler would assemble the four
// bytes in vector registers, which is slower than this.
//
// The vector code below clears the upper halves of the vector registers
// (vzeroupper) itself before it calls plain code or returns: the compiler
// leaves that out before these calls, and plain SSE code that runs while
// they are dirty, here or anywhere in the program afterwards, runs several
// times slower.
__attribute__((noinline)) void look_up4(const std::uint16_t* index, std::size_t count,
                                        const std::uint8_t* lut, std::uint8_t* out) {
  for (std::size_t k = 0; k < count; k += 4) {
    const std::uint32_t four = std::uint32_t{lut[index[k]]} | std::uint32_t{lut[index[k + 1]]} << 8 |
                               std::uint32_t{lut[index[k + 2]]} << 16 |
                               std::uint32_t{lut[index[k + 3]]} << 24;
    std::memcpy(out + k, &four, 4);
  }
}

// Sixteen pixels (48 bytes) as three vectors of 16-bit channel values. The
// low half of each 256-bit register works on pixels 0-7 (bytes 0-23), the
// high half on pixels 8-15 (bytes 24-47): `x` holds bytes 0-15 and 24-39,
// `y` bytes 8-23 and 32-47, so channel c of pixels 0-4 of a half is byte
// 3p + c of `x` and of pixels 5-7 byte 3p + c - 8 of `y`, the same byte
// shuffle in both halves. -128 picks a zero byte.
#define TOLVARAN_X_PICK(c) \
  c, -128, 3 + c, -128, 6 + c, -128, 9 + c, -128, 12 + c, -128, -128, -128, -128, -128, -128, -128
#define TOLVARAN_Y_PICK(c) \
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
  const __m256i x =
      _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rgb + 24), reinterpret_cast<const __m128i*>(rgb));
  const __m256i y = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rgb + 32),
                                        reinterpret_cast<const __m128i*>(rgb + 8));
  for (int c = 0; c < 3; ++c) {
    const __m256i from_x = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPickX[c]));
    const __m256i from_y = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPickY[c]));
    channel[c] = _mm256_or_si256(_mm256_shuffle_epi8(x, from_x), _mm256_shuffle_epi8(y, from_y));
  }
}

// Sixteen 16-bit values below 256 stored as bytes.
__attribute__((target("avx2"), always_inline)) inline void store_bytes16(std::uint8_t* out,
                                                                         const __m256i& v) {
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
      const __m256i v = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(c[0], top5), 7),
                                                        _mm256_slli_epi16(_mm256_and_si256(c[1], top5), 2)),
                                        _mm256_srli_epi16(c[2], 3));
      _mm256_store_si256(reinterpret_cast<__m256i*>(index + k), v);
    }
    _mm256_zeroupper();
    look_up4(index, run, lut, out + i);
    i += run;
  }
  _mm256_zeroupper();
  map_rgb24_scalar(rgb, pixels - i, lut, out + i);
}

#define TOLVARAN_AVX512 "avx512f,avx512bw,avx512vbmi,avx512vbmi2,avx512bitalg"

// Thirty-two pixels (96 bytes) as their 16-bit table indexes: one byte
// permute gathers each pixel's red and green into a 16-bit lane, another
// its blue.
// A byte permute over 96 bytes of pixels that puts channel `low` of pixel
// k in byte 2k and channel `high` (or nothing, -1) in byte 2k + 1.
constexpr std::array<std::uint8_t, 64> pick_channels(int low, int high) {
  std::array<std::uint8_t, 64> pick{};
  for (int k = 0; k < 32; ++k) {
    pick[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(3 * k + low);
    if (high >= 0) pick[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(3 * k + high);
  }
  return pick;
}
alignas(64) constexpr std::array<std::uint8_t, 64> kPickRedGreen = pick_channels(0, 1);
alignas(64) constexpr std::array<std::uint8_t, 64> kPickRed = pick_channels(0, -1);
alignas(64) constexpr std::array<std::uint8_t, 64> kPickGreen = pick_channels(1, -1);
alignas(64) constexpr std::array<std::uint8_t, 64> kPickBlue = pick_channels(2, -1);
constexpr std::uint64_t kEvenBytes = 0x5555555555555555u;

// Byte k of the result: byte `index[k]` of `bytes`. (The unmasked
// intrinsic leaves a deliberately undefined operand that the compiler warns
// about.)
__attribute__((target(TOLVARAN_AVX512), always_inline)) inline __m512i permute_bytes(__m512i index,
                                                                                     __m512i bytes) {
  return _mm512_maskz_permutexvar_epi8(~std::uint64_t{0}, index, bytes);
}

// One of the permutes above applied to 32 pixels (96 bytes).
__attribute__((target(TOLVARAN_AVX512), always_inline)) inline __m512i pick32(
    const std::uint8_t* rgb, const std::array<std::uint8_t, 64>& pick,
    std::uint64_t keep = ~std::uint64_t{0}) {
  const __m512i low = _mm512_loadu_si512(rgb);
  const __m512i high = _mm512_maskz_loadu_epi8(0xFFFFFFFFu, rgb + 64);
  return _mm512_maskz_permutex2var_epi8(keep, low, _mm512_load_si512(pick.data()), high);
}

__attribute__((target(TOLVARAN_AVX512), always_inline)) inline __m512i indexes32(const std::uint8_t* rgb) {
  const __m512i red_green = pick32(rgb, kPickRedGreen);
  const __m512i blue = pick32(rgb, kPickBlue, kEvenBytes);
  const __m512i r = _mm512_slli_epi16(_mm512_and_si512(red_green, _mm512_set1_epi16(0x00F8)), 7);
  const __m512i g = _mm512_srli_epi16(_mm512_and_si512(red_green, _mm512_set1_epi16(-0x800)), 6);
  return _mm512_ternarylogic_epi32(r, g, _mm512_srli_epi16(blue, 3), 0xFE);  // r | g | b
}

// Byte p of the result: the number of set bits of `m` at positions 0..p,
// less one; bit 0 must be set. Each byte counts the bits of its own group
// of eight up to itself and adds the totals of the groups before.
alignas(64) constexpr std::uint8_t kGroupOf[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3,
    4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7};
alignas(64) constexpr std::uint8_t kUpTo[64] = {1, 3, 7, 15, 31, 63, 127, 255, 1, 3, 7, 15, 31, 63, 127, 255,
                                                1, 3, 7, 15, 31, 63, 127, 255, 1, 3, 7, 15, 31, 63, 127, 255,
                                                1, 3, 7, 15, 31, 63, 127, 255, 1, 3, 7, 15, 31, 63, 127, 255,
                                                1, 3, 7, 15, 31, 63, 127, 255, 1, 3, 7, 15, 31, 63, 127, 255};

__attribute__((target(TOLVARAN_AVX512), always_inline)) inline __m512i ranks64(std::uint64_t m) {
  const __m512i group = _mm512_load_si512(kGroupOf);
  const __m512i own = permute_bytes(group, _mm512_set1_epi64(static_cast<long long>(m)));
  const __m512i within = _mm512_popcnt_epi8(_mm512_and_si512(own, _mm512_load_si512(kUpTo)));
  std::uint64_t c = m - ((m >> 1) & 0x5555555555555555u);
  c = (c & 0x3333333333333333u) + ((c >> 2) & 0x3333333333333333u);
  c = (c + (c >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  // Each group: the bits of the groups before it.
  const std::uint64_t before = (c * 0x0101010101010101u) << 8;
  const __m512i earlier = permute_bytes(group, _mm512_set1_epi64(static_cast<long long>(before)));
  return _mm512_sub_epi8(_mm512_add_epi8(within, earlier), _mm512_set1_epi8(1));
}

// Neighbouring pixels of a video frame mostly share their 15-bit colour, so
// only the pixels whose index differs from their left neighbour's (and the
// first of each 64) are looked up: per block of 64 their indexes are packed
// together, looked up in one go for a run of blocks, and spread back over
// the block by a byte permute with each pixel's rank among them.
__attribute__((target(TOLVARAN_AVX512))) void map_rgb24_avx512(const std::uint8_t* rgb, std::size_t pixels,
                                                               const std::uint8_t* lut, std::uint8_t* out) {
  constexpr std::size_t kRun = 512, kBlocks = kRun / 64;
  // Packing writes whole vectors and the look-up reads a multiple of four
  // entries: the slack keeps both inside, and a stale entry still indexes
  // the table.
  alignas(64) std::uint16_t changed[kRun + 32] = {};
  alignas(64) std::uint8_t colours[kRun + 64] = {};
  std::uint64_t masks[kBlocks];
  std::size_t starts[kBlocks];
  // Lane k takes lane k - 1 of the first vector, lane 0 lane 31 of the
  // second (a permute across two vectors numbers the second's lanes 32-63).
  alignas(64) constexpr std::uint16_t kLeft[32] = {63, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                                   21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  const __m512i left = _mm512_load_si512(kLeft);
  std::size_t i = 0;
  while (pixels - i >= 64) {
    const std::size_t blocks = std::min(kBlocks, (pixels - i) / 64);
    std::size_t count = 0;
    for (std::size_t q = 0; q < blocks; ++q, rgb += 192) {
      const __m512i low = indexes32(rgb), high = indexes32(rgb + 96);
      const std::uint32_t m_low =
          _mm512_cmpneq_epi16_mask(low, _mm512_permutex2var_epi16(low, left, low)) | 1u;
      const std::uint32_t m_high = _mm512_cmpneq_epi16_mask(high, _mm512_permutex2var_epi16(high, left, low));
      masks[q] = m_low | std::uint64_t{m_high} << 32;
      starts[q] = count;
      _mm512_storeu_si512(changed + count, _mm512_maskz_compress_epi16(m_low, low));
      count += static_cast<std::size_t>(__builtin_popcount(m_low));
      _mm512_storeu_si512(changed + count, _mm512_maskz_compress_epi16(m_high, high));
      count += static_cast<std::size_t>(__builtin_popcount(m_high));
    }
    _mm256_zeroupper();
    look_up4(changed, (count + 3) & ~std::size_t{3}, lut, colours);
    for (std::size_t q = 0; q < blocks; ++q) {
      const __m512i block = permute_bytes(ranks64(masks[q]), _mm512_loadu_si512(colours + starts[q]));
      _mm512_storeu_si512(out + i + 64 * q, block);
    }
    i += 64 * blocks;
  }
  _mm256_zeroupper();
  map_rgb24_scalar(rgb, pixels - i, lut, out + i);
}
#endif

bool supports(VideoKernel kernel) {
  switch (kernel) {
    case VideoKernel::plain: return true;
#if TOLVARAN_VIDEO_AVX2
    case VideoKernel::avx2: return __builtin_cpu_supports("avx2");
    case VideoKernel::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
             __builtin_cpu_supports("avx512bitalg");
#else
    default: return false;
#endif
  }
  return false;
}

VideoKernel best_kernel() {
  for (VideoKernel k : {VideoKernel::avx512, VideoKernel::avx2})
    if (supports(k)) return k;
  return VideoKernel::plain;
}

}  // namespace

std::vector<VideoKernel> video_kernels() {
  std::vector<VideoKernel> kernels;
  for (VideoKernel k : {VideoKernel::plain, VideoKernel::avx2, VideoKernel::avx512})
    if (supports(k)) kernels.push_back(k);
  return kernels;
}

void video_map_rgb24_table(const std::uint8_t* rgb, std::size_t pixels,
                           const std::vector<std::uint8_t>& table, std::uint8_t* out) {
  static const VideoKernel best = best_kernel();
  video_map_rgb24_table(rgb, pixels, table, out, best);
}

void video_map_rgb24_table(const std::uint8_t* rgb, std::size_t pixels,
                           const std::vector<std::uint8_t>& table, std::uint8_t* out, VideoKernel kernel) {
  if (!supports(kernel)) kernel = VideoKernel::plain;
#if TOLVARAN_VIDEO_AVX2
  if (kernel == VideoKernel::avx512) return map_rgb24_avx512(rgb, pixels, table.data(), out);
  if (kernel == VideoKernel::avx2) return map_rgb24_avx2(rgb, pixels, table.data(), out);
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
// The threshold terms below for `lanes` pixels from a column that is a
// multiple of 4: 51 m for red and blue, 85 m for green.
void dither_biases(const std::uint32_t* m, std::uint16_t* red, std::uint16_t* green, std::size_t lanes) {
  for (std::size_t k = 0; k < lanes; ++k) {
    red[k] = static_cast<std::uint16_t>(51 * m[k & 3]);
    green[k] = static_cast<std::uint16_t>(85 * m[k & 3]);
  }
}

// The cube index 1 + 42 r + 6 g + b of sixteen pixels starting at a column
// that is a multiple of 4, with the exact quotients of the tables above:
// (80 v + 255 m) div 4080 = (16 v + 51 m) div 816 and
// (96 v + 255 m) div 4080 = (32 v + 85 m) div 1360, each taken as a 16-bit
// high product and a shift (exact for every value these reach, below 4846
// and 9436).
__attribute__((target("avx2"))) std::size_t dither_row_avx2(const std::uint32_t* m, const std::uint8_t* rgb,
                                                            std::size_t n, std::uint8_t* out) {
  alignas(32) std::uint16_t red_bias_lanes[16], green_bias_lanes[16];
  dither_biases(m, red_bias_lanes, green_bias_lanes, 16);
  const __m256i red_bias = _mm256_load_si256(reinterpret_cast<const __m256i*>(red_bias_lanes));
  const __m256i green_bias = _mm256_load_si256(reinterpret_cast<const __m256i*>(green_bias_lanes));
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
    const __m256i index =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, times42), _mm256_mullo_epi16(g, times6)),
                         _mm256_add_epi16(b, one));
    store_bytes16(out + x, index);
  }
  return x;
}

// The same for 32 pixels at a time.
__attribute__((target(TOLVARAN_AVX512))) std::size_t dither_row_avx512(const std::uint32_t* m,
                                                                       const std::uint8_t* rgb, std::size_t n,
                                                                       std::uint8_t* out) {
  alignas(64) std::uint16_t red_bias_lanes[32], green_bias_lanes[32];
  dither_biases(m, red_bias_lanes, green_bias_lanes, 32);
  const __m512i red_bias = _mm512_load_si512(red_bias_lanes),
                green_bias = _mm512_load_si512(green_bias_lanes);
  const __m512i by816 = _mm512_set1_epi16(5141), by1360 = _mm512_set1_epi16(12337);
  const __m512i times42 = _mm512_set1_epi16(42), times6 = _mm512_set1_epi16(6), one = _mm512_set1_epi16(1);
  std::size_t x = 0;
  for (; x + 32 <= n; x += 32) {
    const std::uint8_t* p = rgb + 3 * x;
    const __m512i red = pick32(p, kPickRed, kEvenBytes), green = pick32(p, kPickGreen, kEvenBytes),
                  blue = pick32(p, kPickBlue, kEvenBytes);
    const __m512i r = _mm512_srli_epi16(
        _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_slli_epi16(red, 4), red_bias), by816), 6);
    const __m512i g = _mm512_srli_epi16(
        _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_slli_epi16(green, 5), green_bias), by1360), 8);
    const __m512i b = _mm512_srli_epi16(
        _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_slli_epi16(blue, 4), red_bias), by816), 6);
    const __m512i index =
        _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(r, times42), _mm512_mullo_epi16(g, times6)),
                         _mm512_add_epi16(b, one));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm512_maskz_cvtepi16_epi8(~0u, index));
  }
  _mm256_zeroupper();
  return x;
}
#undef TOLVARAN_AVX512
#endif

}  // namespace

void video_dither_rgb24(const std::uint8_t* rgb, std::size_t pixels, std::uint64_t width, std::uint8_t* out) {
  static const VideoKernel best = best_kernel();
  video_dither_rgb24(rgb, pixels, width, out, best);
}

void video_dither_rgb24(const std::uint8_t* rgb, std::size_t pixels, std::uint64_t width, std::uint8_t* out,
                        VideoKernel kernel) {
  if (width == 0) return;
  const DitherTables& d = dither_tables();
  if (!supports(kernel)) kernel = VideoKernel::plain;
  for (std::uint64_t row = 0, k = 0; k < pixels; ++row) {
    const std::uint32_t* m = kThreshold[row & 3];
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(width, pixels - k));
    std::size_t x = 0;
    // Each kernel starts at a column that is a multiple of 4, the first of a
    // row of the matrix; the remainder goes to the next smaller kernel.
#if TOLVARAN_VIDEO_AVX2
    if (kernel == VideoKernel::avx512) x = dither_row_avx512(m, rgb, n, out + k);
    if (kernel != VideoKernel::plain) x += dither_row_avx2(m, rgb + 3 * x, n - x, out + k + x);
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
