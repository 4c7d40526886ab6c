// Decoding the run-length cels of a large library, against copying the
// decoded bytes. The "ratio" counter is decode time / copy time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/eif.h"
#include "testkit/eif_builder.h"

namespace {

using tolvaran::DecodedCel;
using tolvaran::EifCel;

// 400 cels like a game's art: 320 standing figures 24..64 pixels wide (a body,
// a head, a spear beside them and a shadow to one side) and 80 hex terrain
// tiles of 64 x 56 pixels, transparent around the hexagon.
std::vector<EifCel> make_cels() {
  tolvaran::testkit::EifBuilder b;
  b.group("Art");
  auto colour = [](int x, int y, int i) {
    // The result always lies in 16..215 because the sum is never negative, so a drawn pixel is
    // never the 0 that the buffers start with.
    return static_cast<std::uint8_t>(16 + (x * 7 + y * 13 + i) % 200);
  };
  for (int i = 0; i < 320; ++i) {
    // Widths cycle through 24..64 in steps of 8 and heights through 32, 44, 56 and 68.
    const int w = 24 + (i % 6) * 8;
    const int h = 32 + (i % 4) * 12;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h)), effect(pixels.size());
    // For example, w = 40 and h = 44 give cx = 16, body_top = 11 and spear_x = 5.
    const int cx = w * 2 / 5, body_top = h / 4, spear_x = w / 8;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto at = static_cast<std::size_t>(y * w + x);
        const int bx = 2 * (x - cx), by = 2 * y - body_top - h;
        // This is an integer ellipse test with semi-axes w/4 and h/2, centred at (cx, (body_top +
        // h)/2). With w = 40 and h = 44 the semi-axes are 10 and 22 around y = 27.5, cut off above
        // body_top. The largest product, 64²·68², stays within int.
        const bool body = y >= body_top && bx * bx * h * h / 4 + by * by * w * w / 16 < w * w * h * h / 16;
        const int hx = x - cx, hy = y - body_top / 2;
        // The head is a circle of radius body_top/2 that touches the top edge.
        const bool head = hx * hx + hy * hy <= (body_top / 2) * (body_top / 2);
        const bool spear = (x == spear_x || x == spear_x + 1) && y < h - 2;
        // The shadow is a circle of radius w/3, squashed vertically by 3 and centred at (cx + w/4,
        // 7h/8).
        const int sx = x - cx - w / 4, sy = 3 * (y - h * 7 / 8);
        const bool shadow = sx * sx + sy * sy < (w / 3) * (w / 3);
        // Figure pixels take precedence, so the shadow only marks the effect plane where the
        // colour plane is still 0.
        if (body || head || spear) {
          pixels[at] = colour(x, y, i);
        } else if (shadow) {
          effect[at] = 3;
        }
      }
    }
    b.rle_cel("figure", static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), pixels, effect);
  }
  for (int i = 0; i < 80; ++i) {
    const int w = 64, h = 56;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
      // For h = 56, rows 0 and 55 get an inset of 15 (columns 15..48), while the middle rows 27
      // and 28 get 0 and span the full width.
      const int inset = std::abs(2 * y - h + 1) * 16 / h;  // the hexagon's slanted sides
      for (int x = inset; x < w - inset; ++x) pixels[static_cast<std::size_t>(y * w + x)] = colour(x, y, i);
    }
    b.rle_cel("tile", static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), pixels);
  }
  auto lib = tolvaran::eif_read(b.build());
  // If the library cannot be read, the result is empty and every loop below runs over no cels.
  return lib ? lib->groups[0].cels : std::vector<EifCel>{};
}

const std::vector<EifCel>& cels() {
  // Built once and shared by all three benchmarks.
  static const std::vector<EifCel> c = make_cels();
  return c;
}

std::vector<DecodedCel> decode_all() {
  std::vector<DecodedCel> out;
  out.reserve(cels().size());
  for (const auto& c : cels()) out.push_back(*tolvaran::eif_decode_cel(c));
  return out;
}

std::uint64_t decoded_bytes(const std::vector<DecodedCel>& d) {
  // Both planes count toward the decoded size.
  std::uint64_t n = 0;
  for (const auto& c : d) n += c.pixels.size() + c.effect.size();
  return n;
}

void BM_DecodeRunLength(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& c : cels()) {
      auto d = tolvaran::eif_decode_cel(c);
      benchmark::DoNotOptimize(d);
    }
  }
  // The byte count comes from a decode done after the timed loop, so it adds nothing to the
  // measured time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded_bytes(decode_all())));
}
BENCHMARK(BM_DecodeRunLength);

// The baseline: copying the decoded planes into new buffers.
void BM_CopyDecoded(benchmark::State& state) {
  // The cels are decoded before timing, so this loop measures copying alone.
  const auto decoded = decode_all();
  for (auto _ : state) {
    for (const auto& c : decoded) {
      DecodedCel copy = c;
      benchmark::DoNotOptimize(copy);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded_bytes(decoded)));
}
BENCHMARK(BM_CopyDecoded);

// Both in one run, alternating, reported as a ratio.
void BM_DecodeVsCopy(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto decoded = decode_all();
  Clock::duration decode_time{}, copy_time{};
  // Each iteration decodes and then copies, so both halves run under the same conditions. For
  // example, 6 ms of decoding against 2 ms of copying reports 3.
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const auto& c : cels()) {
      auto d = tolvaran::eif_decode_cel(c);
      benchmark::DoNotOptimize(d);
    }
    auto t1 = Clock::now();
    for (const auto& c : decoded) {
      DecodedCel copy = c;
      benchmark::DoNotOptimize(copy);
    }
    auto t2 = Clock::now();
    decode_time += t1 - t0;
    copy_time += t2 - t1;
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(decode_time).count() / std::chrono::duration<double>(copy_time).count();
}
BENCHMARK(BM_DecodeVsCopy);

}  // namespace
