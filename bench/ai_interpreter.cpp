// The AI interpreter running a plan's Conditions: one for loop whose body is
// three assignments of arithmetic on globals and the loop variable, sized to
// use the whole run budget (5,000,000 statements). "ns_per_statement" is the
// time of one run over the statements it executed; "ratio_to_native" is that
// time over the same loop compiled natively (wrapping 32-bit arithmetic,
// division by zero giving 0), measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "ai/ai_compiler.h"
#include "ai/ai_interpreter.h"
#include "testkit/ai/ai_files.h"

namespace {

using namespace tolvaran;

// One statement for the loop and three per iteration.
constexpr std::int32_t kIterations = (kAiRunBudget - 1) / 3;
constexpr double kStatements = 1.0 + 3.0 * kIterations;

const std::string kPlan =
    "var a, b, c;\n"
    "Plan {\n"
    "  conditions {\n"
    "    for i = 1 to " + std::to_string(kIterations) + " {\n"
    "      a = a + i * 3;\n"
    "      b = (b + a) / 2 - i;\n"
    "      c = c + (a - b) * 2;\n"
    "    }\n"
    "  }\n"
    "  orders for L { }\n"
    "}\n";

class NoHost : public AiHost {
 public:
  std::optional<std::int32_t> call(std::string_view, std::span<const std::int32_t>) override { return std::nullopt; }
  void print(std::string_view, std::span<const std::int32_t>) override {}
};

std::int32_t add(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}
std::int32_t sub(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
}
std::int32_t mul(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
}
std::int32_t div(std::int32_t x, std::int32_t y) {
  if (y == 0 || (x == std::numeric_limits<std::int32_t>::min() && y == -1)) return 0;
  return x / y;
}

std::int32_t native_loop(std::int32_t two) {
  std::int32_t a = 0, b = 0, c = 0;
  for (std::int32_t i = 1; i <= kIterations; ++i) {
    a = add(a, mul(i, 3));
    b = sub(div(add(b, a), two), i);
    c = add(c, mul(sub(a, b), two));
    benchmark::DoNotOptimize(c);
  }
  return add(add(a, b), c);
}

double native_seconds() {
  const int reps = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < reps; ++r) {
    std::int32_t two = 2;
    benchmark::DoNotOptimize(two);
    benchmark::DoNotOptimize(native_loop(two));
  }
  const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  return d.count() / reps;
}

void BM_NativeLoop(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t two = 2;
    benchmark::DoNotOptimize(two);
    benchmark::DoNotOptimize(native_loop(two));
  }
}
BENCHMARK(BM_NativeLoop)->Unit(benchmark::kMillisecond);

void BM_InterpreterLoop(benchmark::State& state) {
  testkit::MemoryAiReader reader;
  reader.file("plan.ai", kPlan);
  auto plan = ai_plan_compile("plan.ai", reader);
  if (!plan) {
    state.SkipWithError(plan.error().c_str());
    return;
  }
  AiRuntime runtime = ai_runtime_new(std::move(*plan));
  NoHost host;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto ran = ai_run_leader_orders(runtime, "L", host);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    seconds += d.count();
    if (!ran || runtime.budget != kAiRunBudget - static_cast<std::uint32_t>(kStatements)) {
      state.SkipWithError("the loop did not run as planned");
      return;
    }
  }
  const double per_run = seconds / static_cast<double>(state.iterations());
  state.counters["ns_per_statement"] = per_run / kStatements * 1e9;
  state.counters["s_per_budget"] = per_run / kStatements * kAiRunBudget;
  state.counters["ratio_to_native"] = per_run / native_seconds();
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

}  // namespace
