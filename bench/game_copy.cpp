// Copying the whole state of a 60 x 60 battle with 200 units (undo, replay
// checks and the computer players copy it), beside a plain copy of as many
// bytes as the state holds. The counter "ratio_to_copy" is the state copy's
// time over the byte copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "formats/map.h"
#include "game/game.h"
#include "testkit/game/battle_builder.h"

namespace {

using namespace tolvaran;

constexpr std::int32_t kSize = 60;
constexpr int kUnitsPerSide = 100;

const Game& battle() {
  static const Game game = [] {
    testkit::BattleBuilder b(kSize, kSize);
    std::uint32_t x = 4321;
    const auto next = [&](std::uint32_t n) {
      x = x * 22695477u + 1u;
      return ((x >> 16) & 0x7fffu) % n;
    };
    for (std::int32_t r = 0; r < kSize; ++r) {
      for (std::int32_t c = 0; c < kSize; ++c) {
        b.terrain(Hex{c, r}, static_cast<std::uint8_t>(1 + (c / 7 + r / 9) % 3));
        const std::uint32_t roll = next(10);
        if (roll == 0) b.hex_feature(Hex{c, r}, 1);
        if (roll == 1) b.hex_feature(Hex{c, r}, 12);
        if (roll == 2) b.side_feature(Hex{c, r}, 2, 6);
      }
    }
    // Two armies in lines facing each other, a leader to every ten units.
    for (int army = 0; army < 2; ++army) {
      for (int i = 0; i < kUnitsPerSide; ++i) {
        const Hex hex{10 + i % 40, army == 0 ? 20 + i / 40 : 38 - i / 40};
        const auto a = static_cast<std::uint8_t>(army);
        if (i % 10 == 0) {
          b.add(testkit::make_leader(4, hex, army == 0 ? 4 : 8, a, 3));
        } else {
          b.add(testkit::make_unit(1 + i % 3, hex, army == 0 ? 4 : 8, a));
        }
      }
    }
    return b.build();
  }();
  return game;
}

template <class T>
std::size_t heap_bytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

// The bytes a battle's state occupies: the record itself and what its
// containers hold.
std::size_t state_bytes(const Game& g) {
  std::size_t n = sizeof(Game) + heap_bytes(g.battle.units) + heap_bytes(g.map.terrain) +
                  heap_bytes(g.map.feature_codes) + heap_bytes(g.map.feature_starts) +
                  heap_bytes(g.activation.leaders) + heap_bytes(g.activation.finished) + g.map.name.capacity();
  for (const Unit& u : g.battle.units) n += u.name.capacity();
  return n;
}

double copy_seconds(std::size_t bytes) {
  std::vector<std::uint8_t> src(bytes, 1);
  std::vector<std::uint8_t> dst(bytes);
  const int reps = 2000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  return d.count() / reps;
}

void BM_GameCopy(benchmark::State& state) {
  const Game& src = battle();
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Game copy = src;
    benchmark::DoNotOptimize(copy);
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    seconds += d.count();
  }
  const std::size_t bytes = state_bytes(src);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["state_bytes"] = static_cast<double>(bytes);
  state.counters["ratio_to_copy"] = seconds / static_cast<double>(state.iterations()) / copy_seconds(bytes);
}
BENCHMARK(BM_GameCopy);

}  // namespace
