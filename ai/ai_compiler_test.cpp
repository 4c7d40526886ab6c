/*
 * Tests the plan compiler against in-memory files. It covers import deduplication by
 * case-insensitive name, merging procedures by name and parameter count, and predefined constants
 * replaced by later declarations. It also covers plan blocks merging into one, the exact error
 * texts with file and line, keyword case rules and the bound on import chains. Each test fills a
 * MemoryAiReader, compiles, and inspects the AiPlan or its error.
 */
#include "ai/ai_compiler.h"

#include <gtest/gtest.h>

#include "testkit/ai/ai_files.h"

namespace tolvaran {
namespace {

using testkit::MemoryAiReader;

// Compiles from plan.ai unless another entry file is named.
tl::expected<AiPlan, std::string> compile(MemoryAiReader& reader, std::string_view name = "plan.ai") {
  return ai_plan_compile(name, reader);
}

// Assumes a body whose first statement is a return of a plain number, and reads that number.
std::int32_t body_return(const AiProcedure& p) {
  const AiStatement& s = p.body->at(0);
  return s.exprs.at(0).number;
}

TEST(AiCompiler, ImportsLoadEachFileOnceWhateverItsLetterCase) {
  MemoryAiReader reader;
  // BASICMAN.AI and Plan.AI name files already loaded, in another case, so neither is read again
  // and reads lists each file once in load order.
  reader.file("plan.ai", "import \"basicman.ai\"; import \"BASICMAN.AI\"; import \"plan.ai\"; var after;")
      .file("basicman.ai", "var lib; import \"Plan.AI\"; import \"basicman.ai\";")
      .file("BASICMAN.AI", "this file is never read");
  auto plan = compile(reader);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(reader.reads, (std::vector<std::string>{"plan.ai", "basicman.ai"}));
  EXPECT_EQ(plan->included_files, (std::vector<std::string>{"plan.ai", "basicman.ai"}));
  // The import's declarations come before those after the import.
  EXPECT_EQ(plan->global_names, (std::vector<std::string>{"lib", "after"}));
}

TEST(AiCompiler, ProceduresMergeByNameAndParameterCount) {
  MemoryAiReader reader;
  // p with one parameter gets a body and then a bodyless var form; q gets two bodies; p with two
  // parameters and P differ by count or by case.
  reader.file("plan.ai",
              "procedure p(a) { return 1 }\n"
              "procedure p(var b)\n"
              "procedure q() { return 7 } procedure q() { return 8 }\n"
              "procedure p(a, VAR b) { return 2 }\n"
              "procedure P(a) { return 3 }\n");
  auto plan = compile(reader);
  ASSERT_TRUE(plan) << plan.error();
  const AiProcedure& p1 = plan->procedures.at({"p", 1});
  // The declaration without body kept the body and replaced the parameters.
  EXPECT_EQ(body_return(p1), 1);
  EXPECT_EQ(p1.parameters, (std::vector<std::string>{"b"}));
  EXPECT_EQ(p1.by_reference, (std::vector<bool>{true}));
  // Of two bodies the later replaces the earlier, so q returns 8.
  EXPECT_EQ(body_return(plan->procedures.at({"q", 0})), 8);
  const AiProcedure& p2 = plan->procedures.at({"p", 2});
  EXPECT_EQ(body_return(p2), 2);
  EXPECT_EQ(p2.by_reference, (std::vector<bool>{false, true}));
  // Names are case-sensitive, so P is a fourth procedure beside p/1, p/2 and q/0.
  EXPECT_EQ(body_return(plan->procedures.at({"P", 1})), 3);
  EXPECT_EQ(plan->procedures.size(), 4u);
}

TEST(AiCompiler, ConstantsStartPredefinedAndLaterOnesReplaceThem) {
  MemoryAiReader reader;
  // lib.ai is imported first, so its K 9 is replaced by plan.ai's K 1 while its True 4 stands;
  // "Low - 3" shows a leading minus giving -3.
  reader.file("plan.ai", "import \"lib.ai\"; const TRUE 5, Low - 3; const K 1;").file("lib.ai", "const K 9, True 4;");
  auto plan = compile(reader);
  ASSERT_TRUE(plan) << plan.error();
  const auto& c = plan->constants;
  EXPECT_EQ(c.at("TRUE"), 5);
  EXPECT_EQ(c.at("True"), 4);
  EXPECT_EQ(c.at("False"), 0);
  EXPECT_EQ(c.at("FALSE"), 0);
  EXPECT_EQ(c.at("Low"), -3);
  EXPECT_EQ(c.at("K"), 1);
  EXPECT_EQ(c.at("UNIT_TYPE"), 9);
  EXPECT_EQ(c.at("NORTHWEST"), 8);
  EXPECT_EQ(c.at("COUNTERCLOCKWISE"), 2);
  // Only the listed spellings exist; lower-case true is not predefined.
  EXPECT_EQ(c.count("true"), 0u);
  EXPECT_EQ(ai_plan_new().constants.size(), 25u);
}

TEST(AiCompiler, PlanBlocksShareConditionsAndOrdersAndTheLastNameWins) {
  MemoryAiReader reader;
  // lib.ai's Base block is parsed first, then Romans adds to it: conditions and orders append, the
  // name becomes Romans, empty statements add no order lines, and a var inside a block becomes a
  // global.
  reader.file("plan.ai",
              "import \"lib.ai\";\n"
              "Romans { CONDITIONS { a = 1 } Orders For Lucius { ; go move(1); stop hold() ; } }\n")
      .file("lib.ai", "Base { var g; conditions { b = 2; } orders for Vel { } }");
  auto plan = compile(reader);
  ASSERT_TRUE(plan) << plan.error();
  ASSERT_TRUE(plan->block);
  EXPECT_EQ(plan->block->name, "Romans");
  ASSERT_EQ(plan->block->conditions.size(), 2u);
  EXPECT_EQ(plan->block->conditions[0].names[0], "b");
  ASSERT_EQ(plan->block->orders.size(), 2u);
  EXPECT_EQ(plan->block->orders[0].name, "Vel");
  const AiOrdersBlock& lucius = plan->block->orders[1];
  ASSERT_EQ(lucius.lines.size(), 2u);
  EXPECT_EQ(lucius.lines[0].variable, "go");
  EXPECT_EQ(lucius.lines[1].order.name, "hold");
  EXPECT_EQ(plan->global_names, (std::vector<std::string>{"g"}));

  // An empty file compiles to a plan with no block and no procedures.
  MemoryAiReader none;
  none.file("plan.ai", "");
  auto empty = compile(none);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->block);
  EXPECT_TRUE(empty->procedures.empty());
}

TEST(AiCompiler, ErrorsNameTheFileAndTheToken) {
  struct Case {
    std::string plan;
    std::string want;
  };
  // Each error gives file and line, what was expected, and the token found, None at end of input.
  const Case cases[] = {
      {"import foo;", "plan.ai:1: expected a file name (found Some(Id(\"foo\")))"},
      {"import \"Missing.AI\";", "Missing.AI not found"},
      {"import \"lib.ai\"\nvar x;", "plan.ai:2: expected ; (found Some(Id(\"var\")))"},
      {"import \"bad.ai\";", "bad.ai:2: unexpected character '&'"},
      {"import \"broken.ai\";", "broken.ai:1: expected a declaration (found Some(Num(3)))"},
      {"const A x;", "plan.ai:1: expected a number (found Some(Id(\"x\")))"},
      {"const A - - 1;", "plan.ai:1: expected a number (found Some(Sym(\"-\")))"},
      {"var a b;", "plan.ai:1: expected ; (found Some(Id(\"b\")))"},
      {"}", "plan.ai:1: expected a declaration (found Some(Sym(\"}\")))"},
      {"x = 1;", "plan.ai:1: expected a declaration (found Some(Id(\"x\")))"},
      {"\"s\"", "plan.ai:1: expected a declaration (found Some(Str(\"s\")))"},
      {"conditions x = 1;", "plan.ai:1: expected a declaration (found Some(Id(\"conditions\")))"},
      {"Side { x }", "plan.ai:1: expected a declaration (found Some(Id(\"x\")))"},
      {"Side { Imports { } }", "plan.ai:1: expected a declaration (found Some(Id(\"Imports\")))"},
      {"Side { orders Lucius { } }", "plan.ai:1: expected for (found Some(Id(\"Lucius\")))"},
      {"Side { orders for Lucius { go } }", "plan.ai:1: expected an expression (found Some(Sym(\"}\")))"},
      {"Side { orders for Lucius { go f() }", "plan.ai:1: expected ; (found Some(Sym(\"}\")))"},
      {"Side { conditions { x = 1;", "plan.ai:1: unclosed block (found None)"},
      {"Side { var a;", "plan.ai:1: expected } (found None)"},
      {"procedure p(a b) { }", "plan.ai:1: expected ) (found Some(Id(\"b\")))"},
      {"procedure p(var) { }", "plan.ai:1: expected a name (found Some(Sym(\")\")))"},
      {"procedure p(a) { x = 1 ", "plan.ai:1: expected ; (found None)"},
      {"procedure p(a) {\n x = 1;\n", "plan.ai:2: unclosed block (found None)"},
  };
  for (const auto& c : cases) {
    MemoryAiReader reader;
    // bad.ai fails in the lexer on its second line, broken.ai in the parser after a valid var.
    reader.file("plan.ai", c.plan).file("lib.ai", "").file("bad.ai", "var a;\n&").file("broken.ai", "var a; 3");
    auto plan = compile(reader);
    ASSERT_FALSE(plan) << c.plan;
    EXPECT_EQ(plan.error(), c.want) << c.plan;
  }
  MemoryAiReader nothing;
  // With no files at all, the entry file's name is reported in the case it was given.
  EXPECT_EQ(compile(nothing, "Side.AI").error(), "Side.AI not found");
}

TEST(AiCompiler, KeywordsAreCaseInsensitiveAndReservedOnlyWhereLookedFor) {
  MemoryAiReader reader;
  // Keywords match in any case, yet Imports is taken as a plan block's name; a bodyless procedure
  // needs no semicolon before the next declaration.
  reader.file("plan.ai", "VAR a; Const B 2; PROCEDURE p() Imports { VAR c; }");
  auto plan = compile(reader);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->block->name, "Imports");
  EXPECT_EQ(plan->global_names, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(plan->procedures.at({"p", 0}).body);

  // At the top level "conditions" is a plan block's name like any other.
  MemoryAiReader top;
  top.file("plan.ai", "conditions { }");
  auto named = compile(top);
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(named->block->name, "conditions");
}

TEST(AiCompiler, ImportChainsAreBounded) {
  MemoryAiReader reader;
  // Files f0 to f299 each import the next; the chain fails when f256 tries to import f257, so the
  // error names f256's line and the string it imports.
  for (int i = 0; i < 300; ++i) reader.file("f" + std::to_string(i) + ".ai", "import \"f" + std::to_string(i + 1) + ".ai\";");
  reader.file("f300.ai", "var last;");
  auto plan = compile(reader, "f0.ai");
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error(), "f256.ai:1: nesting too deep (found Some(Str(\"f257.ai\")))");

  MemoryAiReader shorter;
  // A chain of 100 imports stays within the bound and reaches the last file's global.
  for (int i = 0; i < 100; ++i) shorter.file("f" + std::to_string(i) + ".ai", "import \"f" + std::to_string(i + 1) + ".ai\";");
  shorter.file("f100.ai", "var last;");
  auto ok = compile(shorter, "f0.ai");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->global_names, (std::vector<std::string>{"last"}));
}

}  // namespace
}  // namespace tolvaran
