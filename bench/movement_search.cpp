// movement_search on a 60 x 60 map with 200 units of two armies placed over
// it, each search for the next unit in turn. The counter "ratio_to_map_pass"
// is the time of one search over the time of one pass over every hex of the
// map (reading each hex's level and centre features), measured in the same
// run; "us_per_search" is the plain time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <set>

#include "formats/map.h"
#include "game/game.h"
#include "game/movement.h"
#include "testkit/map_builder.h"

namespace {

using namespace tolvaran;

constexpr std::uint64_t kSize = 60;
constexpr int kUnits = 200;

struct Scene {
  Battle battle;
  BattleMap map;
};

// A fixed pseudo-random field: rolling levels, woods and rocky patches,
// streams, and units of the usual classes at distinct hexes.
const Scene& scene() {
  static const Scene s = [] {
    Scene sc;
    sc.map = map_new("bench", kSize, kSize);
    std::uint32_t x = 12345;
    const auto next = [&](std::uint32_t n) {
      x = x * 22695477u + 1u;
      return ((x >> 16) & 0x7fffu) % n;
    };
    for (std::uint64_t r = 0; r < kSize; ++r) {
      for (std::uint64_t c = 0; c < kSize; ++c) {
        sc.map.terrain[c + r * kSize] = static_cast<std::uint8_t>(1 + (c / 7 + r / 9) % 3);
        const auto col = static_cast<std::int64_t>(c);
        const auto row = static_cast<std::int64_t>(r);
        const std::uint32_t roll = next(10);
        static constexpr std::uint16_t kWoods = 1, kRocky = 2, kStream = 6;
        if (roll == 0) tolvaran::testkit::add_features(sc.map, map_hex_cell(sc.map, col, row), {kWoods});
        if (roll == 1) tolvaran::testkit::add_features(sc.map, map_hex_cell(sc.map, col, row), {kRocky});
        if (roll == 2) tolvaran::testkit::add_features(sc.map, map_side_cell(sc.map, col, row, 2), {kStream});
      }
    }
    static constexpr std::size_t kTypes[] = {1, 1, 3, 2, 8, 16, 17, 24, 11, 31};
    std::set<Hex> used;
    while (sc.battle.units.size() < static_cast<std::size_t>(kUnits)) {
      const Hex h{static_cast<std::int32_t>(next(kSize)), static_cast<std::int32_t>(next(kSize))};
      if (!used.insert(h).second) continue;
      Unit u;
      u.unit_type = kTypes[next(10)];
      u.col = h.col;
      u.row = h.row;
      u.army = static_cast<std::uint8_t>(sc.battle.units.size() % 2);
      u.facing = kFacings[next(6)];
      u.movement_allowance = 6;
      u.movement_left = 6;
      sc.battle.units.push_back(u);
    }
    return sc;
  }();
  return s;
}

double map_pass_seconds(const BattleMap& map) {
  const int reps = 2000;
  std::uint64_t sum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) {
    for (std::uint64_t r = 0; r < map.height; ++r) {
      for (std::uint64_t c = 0; c < map.width; ++c) {
        sum += map.terrain[c + r * map.width];
        sum += map_features_at_hex(map, static_cast<std::int64_t>(c), static_cast<std::int64_t>(r)).size();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  return d.count() / reps;
}

void BM_MapPass(benchmark::State& state) {
  const Scene& s = scene();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint64_t r = 0; r < s.map.height; ++r) {
      for (std::uint64_t c = 0; c < s.map.width; ++c) {
        sum += s.map.terrain[c + r * s.map.width];
        sum += map_features_at_hex(s.map, static_cast<std::int64_t>(c), static_cast<std::int64_t>(r)).size();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MapPass)->Unit(benchmark::kMicrosecond);

// Argument: the movement budget.
void BM_MovementSearch(benchmark::State& state) {
  const Scene& s = scene();
  const auto budget = static_cast<std::int32_t>(state.range(0));
  UnitIndex unit = 0;
  std::size_t reached = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const MovementSearch result = movement_search(s.battle, s.map, unit, budget);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    seconds += d.count();
    reached += result.reached.size();
    benchmark::DoNotOptimize(result);
    unit = (unit + 1) % s.battle.units.size();
  }
  const double per_search = seconds / static_cast<double>(state.iterations());
  state.counters["us_per_search"] = per_search * 1e6;
  state.counters["ratio_to_map_pass"] = per_search / map_pass_seconds(s.map);
  state.counters["hexes_reached"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MovementSearch)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
