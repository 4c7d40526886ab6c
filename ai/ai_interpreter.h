#pragma once

// Runs a compiled plan for one leader: picks the leader's "Orders for" block,
// runs the Conditions and evaluates the first order line whose condition
// variable is set. Values are signed 32-bit integers that wrap; a run is
// bounded by a statement budget and never stops the program: every failure is
// an error text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "ai/ai_compiler.h"
#include "ai/ai_host.h"
#include "ai/ai_orders_lookup.h"
#include "ai/ai_syntax.h"

namespace tolvaran {

// Statements one run may execute.
inline constexpr std::uint32_t kAiRunBudget = 5'000'000;
// Script procedure calls nest at most this deep ("recursion too deep").
inline constexpr std::uint32_t kAiMaxCallDepth = 256;

// Variables of one run or one procedure call, by name number. A few are
// searched in turn; past that an index by name number finds them.
class AiLocals {
 public:
  std::int32_t* find(std::uint32_t id) {
    if (!index_.empty()) {
      if (id >= index_.size() || index_[id] == kNone) return nullptr;
      return &entries_[index_[id]].second;
    }
    for (auto& e : entries_) {
      if (e.first == id) return &e.second;
    }
    return nullptr;
  }
  // Makes a new local; the name must not be one yet.
  void add(std::uint32_t id, std::int32_t value);
  std::size_t size() const { return entries_.size(); }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kScanned = 16;
  std::vector<std::pair<std::uint32_t, std::int32_t>> entries_;
  std::vector<std::uint32_t> index_;  // by name number: the entry, or kNone
};

struct AiRuntime {
  AiPlan plan;
  // By name number: the value of a global, nothing for a name that is none.
  std::vector<std::optional<std::int32_t>> globals;
  std::uint32_t budget = kAiRunBudget;

  // Filled by ai_runtime_new and kept up to date by ai_runtime_set_constant:
  // each name's constant, its procedures by parameter count, its lower-case
  // form for host calls.
  std::vector<std::optional<std::int32_t>> constant_of;
  std::vector<std::vector<std::pair<std::uint64_t, const AiProcedure*>>> procedures_of;
  std::vector<std::string> lower_names;
  // Nesting of the evaluation now running: script calls, and all nested
  // lists and expressions.
  std::uint32_t call_depth = 0;
  std::uint32_t nesting = 0;
  // Argument values of calls being evaluated.
  std::vector<std::int32_t> argument_stack;

  AiRuntime() = default;
  // procedures_of points into this runtime's own plan. A move carries the
  // plan's procedures along with it; a copy would point into the original.
  AiRuntime(AiRuntime&&) noexcept = default;
  AiRuntime& operator=(AiRuntime&&) noexcept = default;
  AiRuntime(const AiRuntime&) = delete;
  AiRuntime& operator=(const AiRuntime&) = delete;
};

struct AiFlow {
  bool returned = false;  // a return statement ended the list
  std::int32_t value = 0;
};

struct AiCallResult {
  std::int32_t value = 0;
  // Script procedures: the final value of each parameter.
  std::vector<std::int32_t> parameters;
};

template <typename T>
using AiRun = tl::expected<T, std::string>;

AiRuntime ai_runtime_new(AiPlan plan);

// Adds or replaces a constant of the plan (the leader constants of a run).
void ai_runtime_set_constant(AiRuntime& runtime, std::string_view name, std::int32_t value);

// The value of a global; nothing for a name that is no global.
std::optional<std::int32_t> ai_global(const AiRuntime& runtime, std::string_view name);

// Runs the plan for a leader: true when an order line was evaluated. The
// leader's block is found by ai_find_leader_orders (ai/ai_orders_lookup.h);
// the leader's group number singles it out in a generated plan.
AiRun<bool> ai_run_leader_orders(AiRuntime& runtime, std::string_view leader_name, AiHost& host,
                                 std::optional<std::uint16_t> leader_group = std::nullopt);

// The trees must come from the runtime's plan or be parsed with its names.
AiRun<AiFlow> ai_exec_statements(AiRuntime& runtime, std::span<const AiStatement> statements, AiLocals& locals,
                                 AiHost& host);
AiRun<std::int32_t> ai_eval_expr(AiRuntime& runtime, const AiExpr& expr, AiLocals& locals, AiHost& host);
AiRun<AiCallResult> ai_call(AiRuntime& runtime, std::string_view name, std::span<const std::int32_t> arguments,
                            AiHost& host);

// Locals, then globals, then constants; 0 for a name found nowhere.
std::int32_t ai_lookup_variable(AiRuntime& runtime, AiLocals& locals, std::string_view name);
// Sets a local, else a global, else makes a new local.
void ai_assign_variable(AiRuntime& runtime, AiLocals& locals, std::string_view name, std::int32_t value);


}  // namespace tolvaran
