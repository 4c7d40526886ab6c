#pragma once

// Syntax trees of the AI plan language. Every name in a tree also carries its
// number in the plan's name table, so the interpreter finds variables and
// procedures without comparing texts.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvaran {

// The names of one plan, each numbered once in order of first appearance.
struct AiNames {
  std::vector<std::string> texts;
  std::map<std::string, std::uint32_t, std::less<>> ids;

  std::uint32_t intern(std::string_view name);
  std::optional<std::uint32_t> find(std::string_view name) const;
};

// Infix operator codes.
enum AiOperator : std::uint8_t {
  kAiOr = 0,
  kAiAnd = 1,
  kAiEq = 2,
  kAiNe = 3,
  kAiLt = 4,
  kAiLe = 5,
  kAiGt = 6,
  kAiGe = 7,
  kAiAdd = 8,
  kAiSub = 9,
  kAiMul = 10,
  kAiDiv = 11,
};

enum class AiExprKind : std::uint8_t { Number, Variable, Call, Not, Negate, Infix };

// An expression node; it owns its operands. A long chain of one operator
// (a + b + c + ...) is as deep as it is long, so the node is taken apart
// without recursion.
struct AiExpr {
  AiExprKind kind = AiExprKind::Number;
  std::int32_t number = 0;   // Number
  std::uint8_t op = 0;       // Infix: an AiOperator
  std::string name;          // Variable, Call
  std::uint32_t name_id = 0; // Variable, Call: the name's number in the plan
  // Call: the arguments; Not, Negate: the operand; Infix: left, right.
  std::vector<AiExpr> operands;

  AiExpr() = default;
  AiExpr(AiExpr&&) noexcept = default;
  AiExpr& operator=(AiExpr&&) noexcept;
  AiExpr(const AiExpr&) = delete;
  AiExpr& operator=(const AiExpr&) = delete;
  ~AiExpr();
};

enum class AiStatementKind : std::uint8_t { Var, Assign, Expr, If, For, While, Return, Write };

// A statement node.
//   Var: names.            Assign: names[0] = exprs[0].   Expr: exprs[0].
//   If: exprs[0], body (then), else_body.
//   For: names[0] = exprs[0] to exprs[1], body.   While: exprs[0], body.
//   Return: exprs holds the value when one was written.
//   Write (write and watch): label, exprs.
struct AiStatement {
  AiStatementKind kind = AiStatementKind::Expr;
  std::vector<std::string> names;
  std::vector<std::uint32_t> name_ids;
  std::vector<AiExpr> exprs;
  std::vector<AiStatement> body;
  std::vector<AiStatement> else_body;
  std::string label;
};

}  // namespace tolvaran
