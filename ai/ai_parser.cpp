/*
 * Recursive-descent parser over a token vector, driven by one cursor, AiParser::position.
 * Declarations become entries of an AiPlan, while statements and expressions become trees whose
 * names are numbered through the parser's AiNames. Each rule peeks at the current token and
 * advances only over what it accepts. Failure comes back as a tl::expected error built from the
 * current token, so the first error ends the whole parse. Statements and primaries count nesting
 * in the shared depth field, while binary operators are parsed in per-level loops, so long flat
 * chains add no recursion.
 */
#include "ai/ai_parser.h"

#include <fmt/format.h>
#include <span>

#include "formats/text.h"

// Returns the error of a step that failed.
#define AI_TRY(expr)                                                              \
  do {                                                                            \
    if (auto r_ = (expr); !r_) return tl::make_unexpected(std::move(r_.error())); \
  } while (false)

namespace tolvaran {
namespace {

// Returns null past the last token, which every rule treats as the end of input.
const AiToken* peek(const AiParser& p, std::size_t ahead = 0) {
  const std::size_t at = p.position + ahead;
  return at < p.tokens.size() ? &p.tokens[at] : nullptr;
}

// The line is taken from the current token. At the end of input it is the last token's line, and
// with no tokens at all it is 0. An example is "t.ai:3: expected ) (found None)".
std::string ai_error(const AiParser& p, std::string_view message) {
  std::uint64_t line = 0;
  std::string found = "None";
  if (const AiToken* t = peek(p)) {
    line = t->line;
    found = fmt::format("Some({})", ai_token_debug(*t));
  } else if (!p.tokens.empty()) {
    line = p.tokens.back().line;
  }
  return fmt::format("{}:{}: {} (found {})", p.file_name, line, message, found);
}

tl::unexpected<std::string> fail(const AiParser& p, std::string_view message) {
  return tl::make_unexpected(ai_error(p, message));
}

bool at_sym(const AiParser& p, std::string_view sym) {
  const AiToken* t = peek(p);
  return t && t->kind == AiTokenKind::Sym && t->text == sym;
}

// Only Id tokens count as keywords, compared case-insensitively, so "IF" and "Else" match; a Str
// with the same text does not.
bool ai_at_keyword(const AiParser& p, std::string_view word) {
  const AiToken* t = peek(p);
  return t && t->kind == AiTokenKind::Id && equal_ignoring_ascii_case(t->text, word);
}

AiParse<void> ai_expect_symbol(AiParser& p, std::string_view c) {
  if (!at_sym(p, c)) return fail(p, fmt::format("expected {}", c));
  ++p.position;
  return {};
}

AiParse<std::string> ai_expect_name(AiParser& p) {
  const AiToken* t = peek(p);
  if (!t || t->kind != AiTokenKind::Id) return fail(p, "expected a name");
  ++p.position;
  return t->text;
}

void ai_skip_semicolon(AiParser& p) {
  if (at_sym(p, ";")) ++p.position;
}

// A ";" ends a statement and is consumed. A "}" or "else" also ends it but is left for the
// enclosing block or if, which is what allows "if a x = 1 else x = 2".
AiParse<void> ai_end_statement(AiParser& p) {
  if (at_sym(p, ";")) {
    ++p.position;
    return {};
  }
  if (at_sym(p, "}") || ai_at_keyword(p, "else")) return {};
  return fail(p, "expected ;");
}

// Holds one level of nesting while a nested rule is parsed.
class Nest {
 public:
  // Depth rises before too_deep is checked, and the destructor lowers it on every return path. A
  // failed rule therefore leaves the counter as it found it.
  explicit Nest(AiParser& p) : p_(p) { ++p_.depth; }
  ~Nest() { --p_.depth; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
  // Up to 256 levels may be open; the 257th fails.
  bool too_deep() const { return p_.depth > kAiMaxNesting; }

 private:
  AiParser& p_;
};

// name { "," name }
AiParse<void> parse_name_list(AiParser& p, std::vector<std::string>& names) {
  // At least one name is required. A comma with no name after it, as in "var a, ;", fails with
  // "expected a name".
  while (true) {
    auto name = ai_expect_name(p);
    if (!name) return tl::make_unexpected(std::move(name.error()));
    names.push_back(std::move(*name));
    if (!at_sym(p, ",")) return {};
    ++p.position;
  }
}

std::vector<std::uint32_t> intern_all(AiParser& p, const std::vector<std::string>& names) {
  std::vector<std::uint32_t> ids;
  ids.reserve(names.size());
  for (const auto& n : names) ids.push_back(p.names->intern(n));
  return ids;
}

AiExpr unary(AiExprKind kind, AiExpr operand) {
  AiExpr e;
  e.kind = kind;
  e.operands.push_back(std::move(operand));
  return e;
}

struct OperatorText {
  std::string_view text;
  std::uint8_t code;
};
// Level 0 binds loosest and level 4 tightest. ai_parse_binary climbs from level 0 to level 5, the
// primary.
constexpr OperatorText kLevel0[] = {{"or", kAiOr}};
constexpr OperatorText kLevel1[] = {{"and", kAiAnd}};
constexpr OperatorText kLevel2[] = {{"==", kAiEq}, {"!=", kAiNe}, {"<=", kAiLe},
                                    {">=", kAiGe}, {"<", kAiLt},  {">", kAiGt}};
constexpr OperatorText kLevel3[] = {{"+", kAiAdd}, {"-", kAiSub}};
constexpr OperatorText kLevel4[] = {{"*", kAiMul}, {"/", kAiDiv}};

std::optional<std::uint8_t> operator_at(const AiParser& p, int level) {
  const AiToken* t = peek(p);
  // Word operators are Id tokens matched whole and case-insensitively, so "orange" stays a
  // variable. Symbol operators must match exactly, and numbers or strings never act as operators.
  if (!t || (t->kind != AiTokenKind::Id && t->kind != AiTokenKind::Sym)) return std::nullopt;
  std::span<const OperatorText> ops;
  switch (level) {
    case 0: ops = kLevel0; break;
    case 1: ops = kLevel1; break;
    case 2: ops = kLevel2; break;
    case 3: ops = kLevel3; break;
    default: ops = kLevel4; break;
  }
  for (const auto& o : ops) {
    if (t->kind == AiTokenKind::Id ? equal_ignoring_ascii_case(t->text, o.text) : t->text == o.text) return o.code;
  }
  return std::nullopt;
}

AiParse<AiExpr> parse_expression(AiParser& p) { return ai_parse_binary(p, 0); }

// The grammar is: name "(" [ ["var"] name { "," ["var"] name } ] ")" [ block ]. A "var" marks its
// parameter as by reference.
AiParse<void> parse_procedure(AiParser& p, AiPlan& plan) {
  auto name = ai_expect_name(p);
  if (!name) return tl::make_unexpected(std::move(name.error()));
  if (auto r = ai_expect_symbol(p, "("); !r) return r;
  AiProcedure proc;
  if (at_sym(p, ")")) {
    ++p.position;
  } else {
    while (true) {
      bool by_ref = false;
      if (ai_at_keyword(p, "var")) {
        ++p.position;
        by_ref = true;
      }
      auto param = ai_expect_name(p);
      if (!param) return tl::make_unexpected(std::move(param.error()));
      proc.parameter_ids.push_back(p.names->intern(*param));
      proc.parameters.push_back(std::move(*param));
      proc.by_reference.push_back(by_ref);
      if (at_sym(p, ",")) {
        ++p.position;
        continue;
      }
      if (auto r = ai_expect_symbol(p, ")"); !r) return r;
      break;
    }
  }
  // The body is optional, so a procedure can be declared without one.
  if (at_sym(p, "{")) {
    auto body = ai_parse_block(p);
    if (!body) return tl::make_unexpected(std::move(body.error()));
    proc.body = std::move(*body);
  }
  // Procedures are keyed by name and parameter count, so f(a) and f(a, b) are separate entries.
  AiProcedureKey key{std::move(*name), proc.parameters.size()};
  const auto it = plan.procedures.find(key);
  if (it == plan.procedures.end()) {
    plan.procedures.emplace(std::move(key), std::move(proc));
  } else {
    // A repeated declaration replaces the parameter lists but keeps the earlier body if the new
    // one has none. A bodiless declaration after a definition therefore does not erase it.
    AiProcedure& old = it->second;
    old.parameters = std::move(proc.parameters);
    old.parameter_ids = std::move(proc.parameter_ids);
    old.by_reference = std::move(proc.by_reference);
    if (proc.body) old.body = std::move(proc.body);
  }
  return {};
}

// The grammar is name ["-"] number, repeated with "," and closed by ";". No "=" stands between
// name and value, as in "const a 5, b -3;".
AiParse<void> parse_const(AiParser& p, AiPlan& plan) {
  while (true) {
    auto name = ai_expect_name(p);
    if (!name) return tl::make_unexpected(std::move(name.error()));
    bool negative = false;
    if (at_sym(p, "-")) {
      ++p.position;
      negative = true;
    }
    const AiToken* t = peek(p);
    if (!t || t->kind != AiTokenKind::Num) return fail(p, "expected a number");
    ++p.position;
    // Numbers lie in 0..2147483647, so the negation cannot overflow. A repeated name takes the
    // later value.
    plan.constants.insert_or_assign(std::move(*name), negative ? -t->number : t->number);
    if (!at_sym(p, ",")) break;
    ++p.position;
  }
  return ai_expect_symbol(p, ";");
}

// "Orders" "for" name "{" { ";" | name expression ";" } "}"
AiParse<void> parse_orders(AiParser& p, AiPlanBlock& block) {
  if (!ai_at_keyword(p, "for")) return fail(p, "expected for");
  ++p.position;
  auto name = ai_expect_name(p);
  if (!name) return tl::make_unexpected(std::move(name.error()));
  if (auto r = ai_expect_symbol(p, "{"); !r) return r;
  AiOrdersBlock orders;
  orders.name = std::move(*name);
  // If the input ends before "}", ai_expect_name fails with "expected a name (found None)".
  while (true) {
    if (at_sym(p, ";")) {
      ++p.position;
      continue;
    }
    if (at_sym(p, "}")) {
      ++p.position;
      break;
    }
    auto variable = ai_expect_name(p);
    if (!variable) return tl::make_unexpected(std::move(variable.error()));
    auto order = parse_expression(p);
    if (!order) return tl::make_unexpected(std::move(order.error()));
    if (auto r = ai_expect_symbol(p, ";"); !r) return r;
    AiOrderLine line;
    line.variable_id = p.names->intern(*variable);
    line.variable = std::move(*variable);
    line.order = std::move(*order);
    orders.lines.push_back(std::move(line));
  }
  // Blocks for the same leader are appended, not merged, and ai_find_leader_orders returns the
  // first that matches.
  block.orders.push_back(std::move(orders));
  return {};
}

}  // namespace

AiParse<void> ai_parse_declarations(AiParser& p, AiPlan& plan, AiIncludeReader& reader, bool in_block) {
  while (const AiToken* t = peek(p)) {
    if (t->kind == AiTokenKind::Sym && t->text == ";") {
      ++p.position;
      continue;
    }
    // The "}" is left unconsumed; the caller that recursed with in_block expects it next.
    if (in_block && t->kind == AiTokenKind::Sym && t->text == "}") return {};
    if (t->kind != AiTokenKind::Id) return fail(p, "expected a declaration");
    if (ai_at_keyword(p, "import")) {
      ++p.position;
      const AiToken* file = peek(p);
      if (!file || file->kind != AiTokenKind::Str) return fail(p, "expected a file name");
      // The depth check runs before the string is consumed, so its error reports the file-name
      // token.
      if (p.import_depth >= kAiMaxNesting) return fail(p, "nesting too deep");
      ++p.position;
      if (auto r = ai_script_load(plan, file->text, reader, p.import_depth + 1); !r) return r;
      if (auto r = ai_expect_symbol(p, ";"); !r) return r;
    } else if (ai_at_keyword(p, "var")) {
      ++p.position;
      std::vector<std::string> names;
      if (auto r = parse_name_list(p, names); !r) return r;
      for (auto& n : names) {
        // Each global is interned in the parser's names and appended in declaration order; a
        // repeated name is appended again.
        p.names->intern(n);
        plan.global_names.push_back(std::move(n));
      }
      if (auto r = ai_expect_symbol(p, ";"); !r) return r;
    } else if (ai_at_keyword(p, "const")) {
      ++p.position;
      if (auto r = parse_const(p, plan); !r) return r;
    } else if (ai_at_keyword(p, "procedure")) {
      ++p.position;
      if (auto r = parse_procedure(p, plan); !r) return r;
    } else if (in_block && ai_at_keyword(p, "conditions")) {
      ++p.position;
      auto body = ai_parse_block(p);
      if (!body) return tl::make_unexpected(std::move(body.error()));
      auto& conditions = plan.block->conditions;
      for (auto& s : *body) conditions.push_back(std::move(s));
    } else if (in_block && ai_at_keyword(p, "orders")) {
      ++p.position;
      if (auto r = parse_orders(p, *plan.block); !r) return r;
    } else if (!in_block && peek(p, 1) && peek(p, 1)->kind == AiTokenKind::Sym && peek(p, 1)->text == "{") {
      // An existing block is reused and renamed, so conditions and orders from earlier blocks
      // accumulate in it.
      if (!plan.block) plan.block.emplace();
      plan.block->name = t->text;
      p.position += 2;
      if (auto r = ai_parse_declarations(p, plan, reader, true); !r) return r;
      if (auto r = ai_expect_symbol(p, "}"); !r) return r;
    } else {
      return fail(p, "expected a declaration");
    }
  }
  return {};
}

AiParse<std::vector<AiStatement>> ai_parse_block(AiParser& p) {
  if (auto r = ai_expect_symbol(p, "{"); !r) return tl::make_unexpected(std::move(r.error()));
  std::vector<AiStatement> list;
  while (true) {
    // Running out of tokens before "}" reports "unclosed block (found None)".
    if (!peek(p)) return fail(p, "unclosed block");
    if (at_sym(p, "}")) {
      ++p.position;
      return list;
    }
    if (at_sym(p, ";")) {
      ++p.position;
      continue;
    }
    auto s = ai_parse_statement(p);
    if (!s) return tl::make_unexpected(std::move(s.error()));
    list.push_back(std::move(*s));
  }
}

AiParse<std::vector<AiStatement>> ai_parse_statement_or_block(AiParser& p) {
  if (at_sym(p, "{")) return ai_parse_block(p);
  auto s = ai_parse_statement(p);
  if (!s) return tl::make_unexpected(std::move(s.error()));
  std::vector<AiStatement> list;
  list.push_back(std::move(*s));
  return list;
}

AiParse<AiStatement> ai_parse_statement(AiParser& p) {
  const AiToken* t = peek(p);
  if (!t || t->kind != AiTokenKind::Id) return fail(p, "expected a statement");
  // Each statement holds one nesting level while its nested bodies are parsed. The ASCII-lowered
  // word makes statement keywords case-insensitive.
  const Nest nest(p);
  if (nest.too_deep()) return fail(p, "nesting too deep");
  const std::string word = ascii_lowered(t->text);

  AiStatement s;
  const auto take_expr = [&]() -> AiParse<void> {
    auto e = parse_expression(p);
    if (!e) return tl::make_unexpected(std::move(e.error()));
    s.exprs.push_back(std::move(*e));
    return {};
  };
  const auto take_body = [&](std::vector<AiStatement>& into) -> AiParse<void> {
    auto b = ai_parse_statement_or_block(p);
    if (!b) return tl::make_unexpected(std::move(b.error()));
    into = std::move(*b);
    return {};
  };

  if (word == "if") {
    ++p.position;
    s.kind = AiStatementKind::If;
    AI_TRY(take_expr());
    AI_TRY(take_body(s.body));
    // One extra ";" may stand between the body and else, as in "if a x = 1;; else": the body takes
    // the first and this skips the second. Without an else the cursor is restored, so an if
    // without else consumes nothing past its body. else binds to the innermost if.
    const std::size_t saved = p.position;
    ai_skip_semicolon(p);
    if (ai_at_keyword(p, "else")) {
      ++p.position;
      AI_TRY(take_body(s.else_body));
    } else {
      p.position = saved;
    }
    return s;
  }
  if (word == "var") {
    ++p.position;
    s.kind = AiStatementKind::Var;
    AI_TRY(parse_name_list(p, s.names));
    s.name_ids = intern_all(p, s.names);
    AI_TRY(ai_end_statement(p));
    return s;
  }
  if (word == "for") {
    ++p.position;
    s.kind = AiStatementKind::For;
    auto name = ai_expect_name(p);
    if (!name) return tl::make_unexpected(std::move(name.error()));
    s.names.push_back(std::move(*name));
    s.name_ids = intern_all(p, s.names);
    // exprs[0] is the start value and exprs[1] the limit after "to".
    AI_TRY(ai_expect_symbol(p, "="));
    AI_TRY(take_expr());
    if (!ai_at_keyword(p, "to")) return fail(p, "expected to");
    ++p.position;
    AI_TRY(take_expr());
    AI_TRY(take_body(s.body));
    return s;
  }
  if (word == "while") {
    ++p.position;
    s.kind = AiStatementKind::While;
    AI_TRY(take_expr());
    AI_TRY(take_body(s.body));
    return s;
  }
  if (word == "write" || word == "watch") {
    ++p.position;
    s.kind = AiStatementKind::Write;
    if (const AiToken* label = peek(p); label && label->kind == AiTokenKind::Str) {
      s.label = label->text;
      ++p.position;
    }
    // Expressions continue until ";" (consumed) or "}" or else (left in place). Commas before an
    // expression are optional, so watch "v" a b, c holds three expressions. The end of input here
    // is an error.
    while (true) {
      if (!peek(p)) return fail(p, "expected an expression");
      if (at_sym(p, ";")) {
        ++p.position;
        break;
      }
      if (at_sym(p, "}") || ai_at_keyword(p, "else")) break;
      // A comma followed by ";" still demands an expression, so "write 1,;" fails.
      if (at_sym(p, ",")) ++p.position;
      AI_TRY(take_expr());
    }
    return s;
  }
  if (word == "return") {
    ++p.position;
    s.kind = AiStatementKind::Return;
    // The value is optional: a return followed directly by ";", "}" or else carries none.
    if (!at_sym(p, ";") && !at_sym(p, "}") && !ai_at_keyword(p, "else")) AI_TRY(take_expr());
    AI_TRY(ai_end_statement(p));
    return s;
  }
  // Keywords are tested first, so "If = 3" parses as an if whose condition starts at "=". Any
  // other name followed by "=" is an assignment.
  if (const AiToken* next = peek(p, 1); next && next->kind == AiTokenKind::Sym && next->text == "=") {
    s.kind = AiStatementKind::Assign;
    s.names.push_back(t->text);
    s.name_ids = intern_all(p, s.names);
    p.position += 2;
    AI_TRY(take_expr());
    AI_TRY(ai_end_statement(p));
    return s;
  }
  // Anything else that begins with a name, such as a call, becomes an expression statement.
  s.kind = AiStatementKind::Expr;
  AI_TRY(take_expr());
  AI_TRY(ai_end_statement(p));
  return s;
}

// For "7 - 3 - 2", the level 3 loop folds left into Infix(-, Infix(-, 7, 3), 2). Recursion depth
// is bounded by the six levels rather than by chain length, so binary parsing takes no Nest.
AiParse<AiExpr> ai_parse_binary(AiParser& p, int level) {
  if (level >= 5) return ai_parse_primary(p);
  auto left = ai_parse_binary(p, level + 1);
  if (!left) return left;
  while (const auto code = operator_at(p, level)) {
    ++p.position;
    auto right = ai_parse_binary(p, level + 1);
    if (!right) return right;
    AiExpr e;
    e.kind = AiExprKind::Infix;
    e.op = *code;
    e.operands.push_back(std::move(*left));
    e.operands.push_back(std::move(*right));
    *left = std::move(e);
  }
  return left;
}

AiParse<AiExpr> ai_parse_primary(AiParser& p) {
  const AiToken* t = peek(p);
  // Every primary, including each unary operator and each "(", holds one level, so 300 leading "("
  // or "-" exceed the limit. The depth check comes before the end-of-input check.
  const Nest nest(p);
  if (nest.too_deep()) return fail(p, "nesting too deep");
  if (!t) return fail(p, "expected an expression");
  // Unary minus and not take a primary, so they bind tighter than any binary operator. Thus "-a *
  // b" is (-a) * b, and "-1" becomes Negate(1) rather than a negative number.
  if (t->kind == AiTokenKind::Sym && t->text == "-") {
    ++p.position;
    auto operand = ai_parse_primary(p);
    if (!operand) return operand;
    return unary(AiExprKind::Negate, std::move(*operand));
  }
  if (t->kind == AiTokenKind::Id && equal_ignoring_ascii_case(t->text, "not")) {
    ++p.position;
    auto operand = ai_parse_primary(p);
    if (!operand) return operand;
    return unary(AiExprKind::Not, std::move(*operand));
  }
  if (t->kind == AiTokenKind::Num) {
    ++p.position;
    AiExpr e;
    e.kind = AiExprKind::Number;
    e.number = t->number;
    return e;
  }
  if (t->kind == AiTokenKind::Id) {
    ++p.position;
    AiExpr e;
    e.name = t->text;
    e.name_id = p.names->intern(e.name);
    // A name is a variable unless "(" follows directly; it is interned either way.
    if (!at_sym(p, "(")) {
      e.kind = AiExprKind::Variable;
      return e;
    }
    ++p.position;
    e.kind = AiExprKind::Call;
    if (at_sym(p, ")")) {
      ++p.position;
      return e;
    }
    // Arguments are separated by ",". A trailing comma makes the next parse_expression fail on
    // ")".
    while (true) {
      auto arg = parse_expression(p);
      if (!arg) return arg;
      e.operands.push_back(std::move(*arg));
      if (at_sym(p, ")")) {
        ++p.position;
        return e;
      }
      if (auto r = ai_expect_symbol(p, ","); !r) return tl::make_unexpected(std::move(r.error()));
    }
  }
  // Parentheses only group; the inner expression is returned without a node of its own.
  if (t->kind == AiTokenKind::Sym && t->text == "(") {
    ++p.position;
    auto inner = parse_expression(p);
    if (!inner) return inner;
    if (auto r = ai_expect_symbol(p, ")"); !r) return tl::make_unexpected(std::move(r.error()));
    return inner;
  }
  return fail(p, "expected an expression");
}

}  // namespace tolvaran
