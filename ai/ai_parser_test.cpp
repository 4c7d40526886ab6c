/*
 * Checks the parser against source snippets. Each snippet is lexed, parsed statement by statement,
 * and printed as a compact prefix dump to compare with an expected string. Infix nodes print their
 * numeric operator code, so the expectations also pin those codes down. Further tests cover errors
 * on an empty token list, the lines the lexer gives tokens, and a chain of ten thousand additions
 * that must parse without reaching the nesting limit.
 */
#include "ai/ai_parser.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ai/ai_lexer.h"

namespace tolvaran {
namespace {

// Operands are dumped first. Not and Negate always have one operand and Infix two, as
// ai_parse_primary and ai_parse_binary build them.
std::string dump(const AiExpr& e) {
  std::vector<std::string> parts;
  for (const auto& o : e.operands) parts.push_back(dump(o));
  switch (e.kind) {
    case AiExprKind::Number: return std::to_string(e.number);
    case AiExprKind::Variable: return e.name;
    case AiExprKind::Call: return fmt::format("{}({})", e.name, fmt::join(parts, ", "));
    case AiExprKind::Not: return fmt::format("Not({})", parts[0]);
    case AiExprKind::Negate: return fmt::format("Negate({})", parts[0]);
    // The operator prints as its code, for example 8 for "+" and 10 for "*".
    case AiExprKind::Infix: return fmt::format("Infix({}, {}, {})", e.op, parts[0], parts[1]);
  }
  return "?";
}

std::string dump(const std::vector<AiStatement>& list);

std::string dump(const AiStatement& s) {
  std::vector<std::string> exprs;
  for (const auto& e : s.exprs) exprs.push_back(dump(e));
  switch (s.kind) {
    case AiStatementKind::Var: return fmt::format("Var({})", fmt::join(s.names, ", "));
    case AiStatementKind::Assign: return fmt::format("Assign({}, {})", s.names[0], exprs[0]);
    case AiStatementKind::Expr: return fmt::format("Expr({})", exprs[0]);
    case AiStatementKind::If: return fmt::format("If({}, [{}], [{}])", exprs[0], dump(s.body), dump(s.else_body));
    case AiStatementKind::For:
      return fmt::format("For({}, {}, {}, [{}])", s.names[0], exprs[0], exprs[1], dump(s.body));
    case AiStatementKind::While: return fmt::format("While({}, [{}])", exprs[0], dump(s.body));
    // A return without a value has no expressions and prints as Return().
    case AiStatementKind::Return: return fmt::format("Return({})", fmt::join(exprs, ""));
    case AiStatementKind::Write: return fmt::format("Write(\"{}\", [{}])", s.label, fmt::join(exprs, ", "));
  }
  return "?";
}

std::string dump(const std::vector<AiStatement>& list) {
  std::vector<std::string> parts;
  for (const auto& s : list) parts.push_back(dump(s));
  return fmt::format("{}", fmt::join(parts, "; "));
}

// Statements of a source text, as a block's body is parsed; the dump or the
// first error.
std::string parse_statements(std::string_view source) {
  auto tokens = ai_lex(source, "t.ai");
  if (!tokens) return tokens.error();
  AiNames names;
  // Fills tokens, file_name, position and names in declaration order, leaving depth and
  // import_depth at zero.
  AiParser p{std::move(*tokens), "t.ai", 0, &names};
  std::vector<AiStatement> list;
  while (p.position < p.tokens.size()) {
    if (p.tokens[p.position].kind == AiTokenKind::Sym && p.tokens[p.position].text == ";") {
      ++p.position;
      continue;
    }
    auto s = ai_parse_statement(p);
    if (!s) return s.error();
    list.push_back(std::move(*s));
  }
  return dump(list);
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(AiParser, StatementsAndExpressionsParseToTreesOrErrors) {
  struct Case {
    std::string source;
    std::string want;
  };
  // Each case pairs a source with its dump or its first error. The expectations fix the Infix
  // codes: or 0, and 1, == 2, != 3, < 4, <= 5, > 6, >= 7, + 8, - 9, * 10, / 11. With 300 leading
  // "if a", the 256th if holds depth 256, so the primary "a" of its condition reaches 257 and is
  // the token the error names. By contrast, 100 parentheses stay within the limit.
  const Case cases[] = {
      // Operators: levels, left association, unary operators bind tightest.
      {"x = a - -b;", "Assign(x, Infix(9, a, Negate(b)))"},
      {"x = 1 + 2 * 3 - 4 / 5;", "Assign(x, Infix(9, Infix(8, 1, Infix(10, 2, 3)), Infix(11, 4, 5)))"},
      {"x = 7 - 3 - 2;", "Assign(x, Infix(9, Infix(9, 7, 3), 2))"},
      {"x = a < b < c;", "Assign(x, Infix(4, Infix(4, a, b), c))"},
      {"x = a == b != c <= d >= e > f;", "Assign(x, Infix(6, Infix(7, Infix(5, Infix(3, Infix(2, a, b), c), d), e), f))"},
      {"x = a OR b And c or d;", "Assign(x, Infix(0, Infix(0, a, Infix(1, b, c)), d))"},
      {"x = -a * b;", "Assign(x, Infix(10, Negate(a), b))"},
      {"x = NOT a == b;", "Assign(x, Infix(2, Not(a), b))"},
      {"x = (a + b) * ((c));", "Assign(x, Infix(10, Infix(8, a, b), c))"},
      {"x = f() + G(a, 1, h(b)); f(x); ", "Assign(x, Infix(8, f(), G(a, 1, h(b)))); Expr(f(x))"},
      {"x = orange + notice;", "Assign(x, Infix(8, orange, notice))"},
      // Numbers.
      {"x = 2147483647 + 0007;", "Assign(x, Infix(8, 2147483647, 7))"},
      {"x = 2147483648", "t.ai:1: bad number"},
      {"x = 99999999999999999999999", "t.ai:1: bad number"},
      // if / else and the statement end.
      {"if a x = 1 else x = 2;", "If(a, [Assign(x, 1)], [Assign(x, 2)])"},
      {"if a x = 1; else x = 2;", "If(a, [Assign(x, 1)], [Assign(x, 2)])"},
      {"if a x = 1;; else x = 2;", "If(a, [Assign(x, 1)], [Assign(x, 2)])"},
      {"if a x = 1;;; else y = 2", "t.ai:1: expected ; (found Some(Id(\"y\")))"},
      {"if a x = 1; y = 2;", "If(a, [Assign(x, 1)], []); Assign(y, 2)"},
      {"IF a { Return } ELSE { return 3; }", "If(a, [Return()], [Return(3)])"},
      {"if a return else return -1;", "If(a, [Return()], [Return(Negate(1))])"},
      {"if a if b x = 1 else x = 2;", "If(a, [If(b, [Assign(x, 1)], [Assign(x, 2)])], [])"},
      // Loops.
      {"While x > 0 x = x - 1;", "While(Infix(6, x, 0), [Assign(x, Infix(9, x, 1))])"},
      {"for i = 1 To n { f(i); var t, u; }", "For(i, 1, n, [Expr(f(i)); Var(t, u)])"},
      {"for i = 1 to 2 {}", "For(i, 1, 2, [])"},
      {"for i 1 to 2 x = 1", "t.ai:1: expected = (found Some(Num(1)))"},
      {"for i = 1 until 2 x = 1", "t.ai:1: expected to (found Some(Id(\"until\")))"},
      {"for 1 = 1 to 2 x = 1", "t.ai:1: expected a name (found Some(Num(1)))"},
      {"while x { y = 1;", "t.ai:1: unclosed block (found None)"},
      // write and watch: optional label, optional commas.
      {"write;", "Write(\"\", [])"},
      {"watch \"v\" a b, c;", "Write(\"v\", [a, b, c])"},
      {"write \"v\", a, b, c;", "Write(\"v\", [a, b, c])"},
      {"if a write 1 else write 2;", "If(a, [Write(\"\", [1])], [Write(\"\", [2])])"},
      {"write 1,;", "t.ai:1: expected an expression (found Some(Sym(\";\")))"},
      {"write 1", "t.ai:1: expected an expression (found None)"},
      // What may begin a statement.
      {"(x) = 1", "t.ai:1: expected a statement (found Some(Sym(\"(\")))"},
      {"-x;", "t.ai:1: expected a statement (found Some(Sym(\"-\")))"},
      {"5;", "t.ai:1: expected a statement (found Some(Num(5)))"},
      {"\"s\";", "t.ai:1: expected a statement (found Some(Str(\"s\")))"},
      {"If = 3;", "t.ai:1: expected an expression (found Some(Sym(\"=\")))"},
      {"Count = count;", "Assign(Count, count)"},
      // Errors inside expressions.
      {"x = 1 y = 2", "t.ai:1: expected ; (found Some(Id(\"y\")))"},
      {"x = f(a b)", "t.ai:1: expected , (found Some(Id(\"b\")))"},
      {"x = (a", "t.ai:1: expected ) (found None)"},
      {"x = \"a\tb\\\"", "t.ai:1: expected an expression (found Some(Str(\"a\\tb\\\\\")))"},
      {"x = 1;\n\n  y = );", "t.ai:3: expected an expression (found Some(Sym(\")\")))"},
      {"var a, ;", "t.ai:1: expected a name (found Some(Sym(\";\")))"},
      {"var a", "t.ai:1: expected ; (found None)"},
      // Lexing: comments, strings, white space, characters that are no token.
      {"x = 1; ' a comment ! \xC3\xA9\ny = 2;", "Assign(x, 1); Assign(y, 2)"},
      {"write \"abc\n5;", "Write(\"abc\", [5])"},
      {"write \"abc", "t.ai:1: expected an expression (found None)"},
      {"x = 1;\r\n\f\ty = 2;", "Assign(x, 1); Assign(y, 2)"},
      {"x = a ! b", "t.ai:1: unexpected character '!'"},
      {"x = 1\n\x0B", "t.ai:2: unexpected character '\\u{b}'"},
      {"x = \xC3\xA9", "t.ai:1: unexpected character '\xC3\x83'"},
      {"x = a & b", "t.ai:1: unexpected character '&'"},
      {"", ""},
      // Nesting is bounded; long flat chains are not.
      {"x = " + repeat("(", 300) + "1" + repeat(")", 300),
       "t.ai:1: nesting too deep (found Some(Sym(\"(\")))"},
      {"x = " + repeat("-", 300) + "1", "t.ai:1: nesting too deep (found Some(Sym(\"-\")))"},
      {repeat("if a ", 300) + "x = 1", "t.ai:1: nesting too deep (found Some(Id(\"a\")))"},
      {"x = " + repeat("(", 100) + "1" + repeat(")", 100) + ";", "Assign(x, 1)"},
  };
  // Each failing case is reported together with its source.
  for (const auto& c : cases) EXPECT_EQ(parse_statements(c.source), c.want) << c.source;
}

TEST(AiParser, AnErrorInAFileWithoutTokensIsOnLineZero) {
  AiNames names;
  AiParser p{{}, "empty.ai", 0, &names};
  // With no tokens there is neither a current nor a last token, so the line is 0 and the found
  // token is None.
  EXPECT_EQ(ai_parse_statement(p).error(), "empty.ai:0: expected a statement (found None)");
  // The block fails at once because no "{" is present.
  EXPECT_EQ(ai_parse_block(p).error(), "empty.ai:0: expected { (found None)");
  // A text holding only a comment and blank lines lexes to no tokens at all.
  auto tokens = ai_lex("  ' only a comment\n\n", "empty.ai");
  ASSERT_TRUE(tokens);
  EXPECT_TRUE(tokens->empty());
}

TEST(AiParser, TokensCarryTheirLineAndKind) {
  auto tokens = ai_lex("a \"s\n\" 12 <= ;", "t.ai");
  ASSERT_TRUE(tokens);
  std::vector<std::string> got;
  for (const auto& t : *tokens) got.push_back(fmt::format("{}@{}", ai_token_debug(t), t.line));
  // The string ends at the line end; its closing quote on the next line opens
  // a string of its own.
  EXPECT_EQ(got, (std::vector<std::string>{"Id(\"a\")@1", "Str(\"s\")@1", "Str(\" 12 <= ;\")@2"}));
}

TEST(AiParser, AFlatChainOfTenThousandTermsParsesAndFrees) {
  std::string source = "x = 1" + repeat(" + 1", 10000) + ";";
  auto tokens = ai_lex(source, "t.ai");
  ASSERT_TRUE(tokens);
  AiNames names;
  AiParser p{std::move(*tokens), "t.ai", 0, &names};
  // The tree is ten thousand levels deep, yet it is built by the loop in ai_parse_binary, so the
  // statement stays within the nesting limit.
  auto s = ai_parse_statement(p);
  ASSERT_TRUE(s) << s.error();
  int depth = 0;
  // Follows the left operand downward. Left association puts each "+" one level deeper on the
  // left, giving 10000 Infix nodes in all.
  for (const AiExpr* e = &s->exprs[0]; e->kind == AiExprKind::Infix; e = &e->operands[0]) ++depth;
  EXPECT_EQ(depth, 10000);
}

}  // namespace
}  // namespace tolvaran
