#pragma once

// The benches that measure a piece of work against a plain copy of the
// bytes it produces: each iteration times the copy, then the work, and the
// "ratio_to_copy" counter is the work's total time over the copies'.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tolvaran::bench {

// `work` returns what it made (or a pointer to what it wrote), kept from the
// optimiser and released after the timing.
template <class Work>
void measure_ratio_to_copy(benchmark::State& state, const std::vector<std::uint8_t>& source, Work&& work) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::uint8_t> copy(source.size());
  Clock::duration copy_time{}, work_time{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    auto result = work();
    benchmark::DoNotOptimize(&result);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    copy_time += t1 - t0;
    work_time += t2 - t1;
  }
  state.counters["ratio_to_copy"] =
      std::chrono::duration<double>(work_time).count() / std::chrono::duration<double>(copy_time).count();
}

}  // namespace tolvaran::bench
