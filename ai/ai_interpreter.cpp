/*
 * Runs AI plan scripts: it evaluates expressions, executes statement lists and calls script
 * procedures against an AiRuntime, and hands any call without a script body to the AiHost under
 * its lower-cased name. The runtime holds parallel caches indexed by name id (globals, constants,
 * procedure overloads, lower-cased names), which sync_names extends before each entry point runs.
 * One Machine per entry point shares the runtime's step budget, nesting counter, call depth and
 * argument stack across all recursion. ai_run_leader_orders resets the budget and refreshes
 * constants; the other entry points spend whatever budget the runtime already holds.
 */
#include "ai/ai_interpreter.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

#include "formats/text.h"

namespace tolvaran {
namespace {

// Nested lists, expressions and calls of one evaluation, all counted together:
// far more than any plan needs, and small enough that the deepest of them
// (each level of nested loops takes a few kilobytes of native stack in a
// checked build) stays well within the native stack.
constexpr std::uint32_t kMaxNesting = 1024;

constexpr std::string_view kTooLong = "script ran too long";
constexpr std::string_view kTooDeep = "recursion too deep";

// Converts to the error of any AiRun<T>, so every failure path can return it directly.
tl::unexpected<std::string> fail(std::string_view message) { return tl::make_unexpected(std::string(message)); }

// Numbers every name of the plan that the caches do not cover yet.
void sync_names(AiRuntime& rt) {
  // lower_names.size() counts the ids already cached, so only names interned since the last sync
  // are added; each new id gets one entry in every parallel cache, and its global slot starts
  // empty, meaning the name is not a global.
  const std::size_t n = rt.plan.names.texts.size();
  for (std::size_t id = rt.lower_names.size(); id < n; ++id) {
    const std::string& name = rt.plan.names.texts[id];
    rt.globals.emplace_back();
    const auto c = rt.plan.constants.find(name);
    rt.constant_of.push_back(c == rt.plan.constants.end() ? std::nullopt : std::optional<std::int32_t>(c->second));
    auto& procs = rt.procedures_of.emplace_back();
    // The lower_bound on arity 0 finds the first overload of this name, and the loop collects each
    // arity with a pointer to its procedure.
    for (auto it = rt.plan.procedures.lower_bound(AiProcedureKey{name, 0});
         it != rt.plan.procedures.end() && it->first.first == name; ++it) {
      procs.emplace_back(it->first.second, &it->second);
    }
    rt.lower_names.push_back(ascii_lowered(name));
  }
}

// The constants map may have changed since the caches were made.
void refresh_constants(AiRuntime& rt) {
  sync_names(rt);
  // Clearing first means a constant erased from the map also leaves the cache; map names that were
  // never interned are skipped.
  std::fill(rt.constant_of.begin(), rt.constant_of.end(), std::nullopt);
  for (const auto& [name, value] : rt.plan.constants) {
    if (const auto id = rt.plan.names.find(name)) rt.constant_of[*id] = value;
  }
}

// Locals shadow globals, which shadow constants; an unknown name reads as 0.
std::int32_t lookup(const AiRuntime& rt, AiLocals& locals, std::uint32_t id) {
  if (const std::int32_t* v = locals.find(id)) return *v;
  if (const auto& g = rt.globals[id]) return *g;
  return rt.constant_of[id].value_or(0);
}

// A name that is neither local nor global becomes a new local, so assigning to a constant shadows
// it and never changes the constant.
void assign(AiRuntime& rt, AiLocals& locals, std::uint32_t id, std::int32_t value) {
  if (std::int32_t* v = locals.find(id)) {
    *v = value;
  } else if (auto& g = rt.globals[id]) {
    *g = value;
  } else {
    locals.add(id, value);
  }
}

// Unlike assign, never touches a global: parameters and var declarations always create or reset a
// local.
void set_local(AiLocals& locals, std::uint32_t id, std::int32_t value) {
  if (std::int32_t* v = locals.find(id)) {
    *v = value;
  } else {
    locals.add(id, value);
  }
}

// Only an exact argument count matches; nullptr sends the call to the host.
const AiProcedure* find_procedure(const AiRuntime& rt, std::uint32_t id, std::uint64_t argc) {
  for (const auto& [count, proc] : rt.procedures_of[id]) {
    if (count == argc) return proc;
  }
  return nullptr;
}

// Both operands arrive already evaluated, so Or and And do not short-circuit. Add, Sub and Mul
// wrap through unsigned arithmetic: 2147483647 + 1 gives -2147483648. Division by zero and
// -2147483648 / -1 both give 0.
std::int32_t apply(std::uint8_t op, std::int32_t a, std::int32_t b) {
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case kAiOr: return (a != 0 || b != 0) ? 1 : 0;
    case kAiAnd: return (a != 0 && b != 0) ? 1 : 0;
    case kAiEq: return a == b;
    case kAiNe: return a != b;
    case kAiLt: return a < b;
    case kAiLe: return a <= b;
    case kAiGt: return a > b;
    case kAiGe: return a >= b;
    case kAiAdd: return static_cast<std::int32_t>(ua + ub);
    case kAiSub: return static_cast<std::int32_t>(ua - ub);
    case kAiMul: return static_cast<std::int32_t>(ua * ub);
    case kAiDiv:
      if (b == 0 || (a == std::numeric_limits<std::int32_t>::min() && b == -1)) return 0;
      return a / b;
    default: return 0;
  }
}

// Holds one level of nesting of the evaluation.
class Nest {
 public:
  // rt.nesting is shared by the whole evaluation, and the destructor undoes the count on every
  // return path; too_deep is checked after the increment, so level 1025 fails.
  explicit Nest(AiRuntime& rt) : rt_(rt) { ++rt_.nesting; }
  ~Nest() { --rt_.nesting; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
  bool too_deep() const { return rt_.nesting > kMaxNesting; }

 private:
  AiRuntime& rt_;
};

// Pops the argument values of one call when it ends.
class ArgumentFrame {
 public:
  // The base is the stack size before this call pushes anything, so nested calls can push and pop
  // above it, and the destructor drops exactly this call's values.
  explicit ArgumentFrame(AiRuntime& rt) : rt_(rt), base_(rt.argument_stack.size()) {}
  ~ArgumentFrame() { rt_.argument_stack.resize(base_); }
  ArgumentFrame(const ArgumentFrame&) = delete;
  ArgumentFrame& operator=(const ArgumentFrame&) = delete;
  std::size_t base() const { return base_; }
  std::span<const std::int32_t> values() const {
    return std::span<const std::int32_t>(rt_.argument_stack).subspan(base_);
  }

 private:
  AiRuntime& rt_;
  std::size_t base_;
};

struct Machine {
  AiRuntime& rt;
  AiHost& host;

  AiRun<std::int32_t> eval(const AiExpr& e, AiLocals& locals);
  AiRun<std::int32_t> eval_infix(const AiExpr& e, AiLocals& locals);
  AiRun<std::int32_t> eval_call(const AiExpr& e, AiLocals& locals);
  AiRun<AiFlow> exec(std::span<const AiStatement> list, AiLocals& locals);
  AiRun<AiFlow> exec_nested(std::span<const AiStatement> list, AiLocals& locals);
  AiRun<AiFlow> exec_for(const AiStatement& s, AiLocals& locals);
  // Runs a procedure's body with its own locals (parameters already set).
  AiRun<std::int32_t> run_body(const AiProcedure& proc, AiLocals& callee);
  // Each statement, each while iteration and each pass of an empty for body costs one step; at
  // zero the run fails.
  AiRun<void> take_budget() {
    if (rt.budget == 0) return fail(kTooLong);
    --rt.budget;
    return {};
  }
};

AiRun<std::int32_t> Machine::eval(const AiExpr& e, AiLocals& locals) {
  switch (e.kind) {
    // Leaves do not recurse, so they take no nesting level.
    case AiExprKind::Number: return e.number;
    case AiExprKind::Variable: return lookup(rt, locals, e.name_id);
    case AiExprKind::Not:
    case AiExprKind::Negate: {
      const Nest nest(rt);
      if (nest.too_deep()) return fail(kTooDeep);
      const auto v = eval(e.operands[0], locals);
      if (!v) return v;
      if (e.kind == AiExprKind::Not) return *v == 0 ? 1 : 0;
      // Negating through unsigned keeps -2147483648 as -2147483648.
      return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(*v));
    }
    case AiExprKind::Call: return eval_call(e, locals);
    case AiExprKind::Infix: return eval_infix(e, locals);
  }
  return 0;
}

AiRun<std::int32_t> Machine::eval_infix(const AiExpr& e, AiLocals& locals) {
  const Nest nest(rt);
  if (nest.too_deep()) return fail(kTooDeep);
  // A chain of left operands (a - b - c - ...) is as deep as it is long: walk
  // down it here and evaluate back up, recursing only into right operands.
  constexpr std::size_t kInline = 32;
  // For ((a - b) - c) the spine is [root, a - b] and the leaf is a; the loop below applies b at i
  // = 1, then c at i = 0, keeping left-to-right order. The first 32 nodes sit on the native stack.
  const AiExpr* inline_spine[kInline];
  std::vector<const AiExpr*> long_spine;
  std::size_t n = 0;
  const AiExpr* leaf = &e;
  while (leaf->kind == AiExprKind::Infix) {
    if (n < kInline) {
      inline_spine[n] = leaf;
    } else {
      // At the 33rd node the inline entries are copied once; the vector then holds the whole
      // spine.
      if (long_spine.empty()) long_spine.assign(inline_spine, inline_spine + kInline);
      long_spine.push_back(leaf);
    }
    ++n;
    leaf = &leaf->operands[0];
  }
  const AiExpr* const* spine = n <= kInline ? inline_spine : long_spine.data();
  auto left = eval(*leaf, locals);
  if (!left) return left;
  std::int32_t value = *left;
  for (std::size_t i = n; i-- > 0;) {
    const auto right = eval(spine[i]->operands[1], locals);
    if (!right) return right;
    value = apply(spine[i]->op, value, *right);
  }
  return value;
}

AiRun<std::int32_t> Machine::eval_call(const AiExpr& e, AiLocals& locals) {
  const Nest nest(rt);
  if (nest.too_deep()) return fail(kTooDeep);
  const ArgumentFrame frame(rt);
  // Arguments are evaluated left to right before the procedure is looked up, so the host also
  // receives them in this order.
  for (const AiExpr& arg : e.operands) {
    const auto v = eval(arg, locals);
    if (!v) return v;
    rt.argument_stack.push_back(*v);
  }
  const std::size_t argc = e.operands.size();
  const AiProcedure* proc = find_procedure(rt, e.name_id, argc);
  // A procedure declared without a body also goes to the host; a host nullopt becomes an error
  // naming the call as written.
  if (!proc || !proc->body) {
    const auto v = host.call(rt.lower_names[e.name_id], frame.values());
    if (!v) return tl::make_unexpected(fmt::format("unknown procedure {}", e.name));
    return *v;
  }
  AiLocals callee;
  for (std::size_t i = 0; i < argc; ++i) set_local(callee, proc->parameter_ids[i], rt.argument_stack[frame.base() + i]);
  const auto value = run_body(*proc, callee);
  if (!value) return value;
  // By-reference parameters written as a plain variable get the parameter's
  // final value back.
  for (std::size_t i = 0; i < argc && i < proc->by_reference.size(); ++i) {
    if (!proc->by_reference[i] || e.operands[i].kind != AiExprKind::Variable) continue;
    assign(rt, locals, e.operands[i].name_id, *callee.find(proc->parameter_ids[i]));
  }
  return value;
}

AiRun<std::int32_t> Machine::run_body(const AiProcedure& proc, AiLocals& callee) {
  // Call depth counts procedure bodies separately from nesting; it is decremented before the
  // result is checked, so a failing body also restores it.
  if (rt.call_depth >= kAiMaxCallDepth) return fail(kTooDeep);
  ++rt.call_depth;
  const auto flow = exec(*proc.body, callee);
  --rt.call_depth;
  if (!flow) return tl::make_unexpected(flow.error());
  return flow->value;
}

AiRun<AiFlow> Machine::exec_nested(std::span<const AiStatement> list, AiLocals& locals) {
  // An empty branch or body costs no nesting level.
  if (list.empty()) return AiFlow{};
  const Nest nest(rt);
  if (nest.too_deep()) return fail(kTooDeep);
  return exec(list, locals);
}

AiRun<AiFlow> Machine::exec_for(const AiStatement& s, AiLocals& locals) {
  const auto start = eval(s.exprs[0], locals);
  if (!start) return tl::make_unexpected(start.error());
  const auto end = eval(s.exprs[1], locals);
  if (!end) return tl::make_unexpected(end.error());
  // When end is below start, the body never runs and the loop variable is not assigned.
  if (*end < *start) return AiFlow{};
  const std::uint32_t id = s.name_ids[0];
  // The variable is read back after each pass, so a body that sets it to end or beyond stops the
  // loop; assign may target a global.
  assign(rt, locals, id, *start);
  while (true) {
    if (s.body.empty()) {
      // An empty body still costs its iterations.
      if (auto b = take_budget(); !b) return tl::make_unexpected(b.error());
    } else {
      const auto flow = exec_nested(s.body, locals);
      if (!flow || flow->returned) return flow;
    }
    const std::int32_t current = lookup(rt, locals, id);
    // Comparing before incrementing avoids overflow: with start 1 and end 3 the body runs for 1, 2
    // and 3, then 3 >= 3 ends it.
    if (current >= *end) return AiFlow{};  // also ends a loop at 2147483647
    assign(rt, locals, id, current + 1);
  }
}

AiRun<AiFlow> Machine::exec(std::span<const AiStatement> list, AiLocals& locals) {
  for (const AiStatement& s : list) {
    if (auto b = take_budget(); !b) return tl::make_unexpected(b.error());
    switch (s.kind) {
      case AiStatementKind::Var:
        // Resets an existing local to 0 as well.
        for (const std::uint32_t id : s.name_ids) set_local(locals, id, 0);
        break;
      case AiStatementKind::Assign: {
        const auto v = eval(s.exprs[0], locals);
        if (!v) return tl::make_unexpected(v.error());
        assign(rt, locals, s.name_ids[0], *v);
        break;
      }
      case AiStatementKind::Expr: {
        const auto v = eval(s.exprs[0], locals);
        if (!v) return tl::make_unexpected(v.error());
        break;
      }
      case AiStatementKind::If: {
        const auto c = eval(s.exprs[0], locals);
        if (!c) return tl::make_unexpected(c.error());
        // A return inside the chosen branch ends this list and passes its value outward.
        const auto flow = exec_nested(*c != 0 ? s.body : s.else_body, locals);
        if (!flow || flow->returned) return flow;
        break;
      }
      case AiStatementKind::For: {
        const auto flow = exec_for(s, locals);
        if (!flow || flow->returned) return flow;
        break;
      }
      case AiStatementKind::While:
        while (true) {
          const auto c = eval(s.exprs[0], locals);
          if (!c) return tl::make_unexpected(c.error());
          // The condition is evaluated before the iteration's step is charged, so a loop that
          // never runs costs nothing beyond the statement itself.
          if (*c == 0) break;
          if (auto b = take_budget(); !b) return tl::make_unexpected(b.error());
          const auto flow = exec_nested(s.body, locals);
          if (!flow || flow->returned) return flow;
        }
        break;
      case AiStatementKind::Return: {
        // A bare return yields 0.
        if (s.exprs.empty()) return AiFlow{true, 0};
        const auto v = eval(s.exprs[0], locals);
        if (!v) return tl::make_unexpected(v.error());
        return AiFlow{true, *v};
      }
      case AiStatementKind::Write: {
        // The frame pops the printed values once the host has them.
        const ArgumentFrame frame(rt);
        for (const AiExpr& e : s.exprs) {
          const auto v = eval(e, locals);
          if (!v) return tl::make_unexpected(v.error());
          rt.argument_stack.push_back(*v);
        }
        host.print(s.label, frame.values());
        break;
      }
    }
  }
  return AiFlow{};
}

}  // namespace

// Up to kScanned entries no index is built; the first add beyond that builds an id-to-position
// index over every entry, and later adds update it, a repeated id pointing at its latest entry.
void AiLocals::add(std::uint32_t id, std::int32_t value) {
  const auto at = static_cast<std::uint32_t>(entries_.size());
  entries_.emplace_back(id, value);
  if (index_.empty() && entries_.size() <= kScanned) return;
  if (index_.empty()) {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      const std::uint32_t e = entries_[i].first;
      if (e >= index_.size()) index_.resize(e + 1, kNone);
      index_[e] = i;
    }
    return;
  }
  if (id >= index_.size()) index_.resize(static_cast<std::size_t>(id) + 1, kNone);
  index_[id] = at;
}

// Global names are interned before the sync so they get cache slots; setting them to 0 is what
// marks them as globals.
AiRuntime ai_runtime_new(AiPlan plan) {
  AiRuntime rt;
  rt.plan = std::move(plan);
  std::vector<std::uint32_t> global_ids;
  for (const std::string& name : rt.plan.global_names) global_ids.push_back(rt.plan.names.intern(name));
  sync_names(rt);
  for (const std::uint32_t id : global_ids) rt.globals[id] = 0;
  return rt;
}

// The sync comes before the write so that a newly interned name has a slot.
void ai_runtime_set_constant(AiRuntime& runtime, std::string_view name, std::int32_t value) {
  runtime.plan.constants.insert_or_assign(std::string(name), value);
  const std::uint32_t id = runtime.plan.names.intern(name);
  sync_names(runtime);
  runtime.constant_of[id] = value;
}

// Gives nullopt for a name never interned, not yet cached, or not a global.
std::optional<std::int32_t> ai_global(const AiRuntime& runtime, std::string_view name) {
  const auto id = runtime.plan.names.find(name);
  if (!id || *id >= runtime.globals.size()) return std::nullopt;
  return runtime.globals[*id];
}

std::int32_t ai_lookup_variable(AiRuntime& runtime, AiLocals& locals, std::string_view name) {
  // Interning adds an unknown name, so reading one grows the caches and yields 0.
  const std::uint32_t id = runtime.plan.names.intern(name);
  sync_names(runtime);
  return lookup(runtime, locals, id);
}

void ai_assign_variable(AiRuntime& runtime, AiLocals& locals, std::string_view name, std::int32_t value) {
  const std::uint32_t id = runtime.plan.names.intern(name);
  sync_names(runtime);
  assign(runtime, locals, id, value);
}

AiRun<AiFlow> ai_exec_statements(AiRuntime& runtime, std::span<const AiStatement> statements, AiLocals& locals,
                                 AiHost& host) {
  sync_names(runtime);
  Machine m{runtime, host};
  return m.exec(statements, locals);
}

AiRun<std::int32_t> ai_eval_expr(AiRuntime& runtime, const AiExpr& expr, AiLocals& locals, AiHost& host) {
  sync_names(runtime);
  Machine m{runtime, host};
  return m.eval(expr, locals);
}

// Calls a procedure from outside a script, with no nesting level taken. Besides the value, it
// returns each parameter's final value in declaration order, so callers can read by-reference
// results.
AiRun<AiCallResult> ai_call(AiRuntime& runtime, std::string_view name, std::span<const std::int32_t> arguments,
                            AiHost& host) {
  const std::uint32_t id = runtime.plan.names.intern(name);
  sync_names(runtime);
  const AiProcedure* proc = find_procedure(runtime, id, arguments.size());
  if (!proc || !proc->body) {
    const auto v = host.call(runtime.lower_names[id], arguments);
    if (!v) return tl::make_unexpected(fmt::format("unknown procedure {}", name));
    return AiCallResult{*v, {}};
  }
  AiLocals callee;
  for (std::size_t i = 0; i < arguments.size(); ++i) set_local(callee, proc->parameter_ids[i], arguments[i]);
  Machine m{runtime, host};
  const auto value = m.run_body(*proc, callee);
  if (!value) return tl::make_unexpected(value.error());
  AiCallResult result{*value, {}};
  for (const std::uint32_t pid : proc->parameter_ids) result.parameters.push_back(*callee.find(pid));
  return result;
}

AiRun<bool> ai_run_leader_orders(AiRuntime& runtime, std::string_view leader_name, AiHost& host,
                                 std::optional<std::uint16_t> leader_group) {
  // Each run gets a fresh step budget and sees the current constants map.
  runtime.budget = kAiRunBudget;
  refresh_constants(runtime);
  if (!runtime.plan.block) return false;
  const AiPlanBlock& block = *runtime.plan.block;

  const auto found = ai_find_leader_orders(block, leader_name, leader_group);
  if (!found) return false;
  const AiOrdersBlock& orders = block.orders[*found];

  Machine m{runtime, host};
  AiLocals locals;
  // The conditions share locals with the order lines, so their assignments set the flags read
  // below; a return inside them only ends them early.
  if (const auto flow = m.exec(block.conditions, locals); !flow) return tl::make_unexpected(flow.error());
  for (const AiOrderLine& line : orders.lines) {
    // The first line whose variable is nonzero has its order evaluated, with the result discarded,
    // and the run reports true; if no line qualifies, it reports false.
    if (lookup(runtime, locals, line.variable_id) == 0) continue;
    if (const auto v = m.eval(line.order, locals); !v) return tl::make_unexpected(v.error());
    return true;
  }
  return false;
}

}  // namespace tolvaran
