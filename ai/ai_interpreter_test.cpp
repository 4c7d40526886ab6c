/*
 * Checks the interpreter end to end by compiling plan text through an in-memory reader into a
 * runtime and parsing expressions against that runtime's name table. A recording host stands in
 * for the game: it returns fixed values for the names it is given and logs every call and every
 * write. Expression tests evaluate with fresh locals each time. Run tests go through
 * ai_run_leader_orders, so the budget, the Conditions block and the orders lookup all take part.
 * Globals, the plan and the recorded calls persist across evaluations on the same runtime and
 * host, and several tests compare successive runs that way.
 */
#include "ai/ai_interpreter.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

#include "ai/ai_lexer.h"
#include "ai/ai_parser.h"
#include "testkit/ai/ai_files.h"

namespace tolvaran {
namespace {

using testkit::MemoryAiReader;
using testkit::RecordingAiHost;

AiRuntime runtime_of(std::string plan_text) {
  MemoryAiReader reader;
  reader.file("plan.ai", std::move(plan_text));
  auto plan = ai_plan_compile("plan.ai", reader);
  EXPECT_TRUE(plan) << plan.error();
  // When compiling fails, the expectation above fails, and an empty plan lets the test go on
  // instead of dereferencing an error.
  return ai_runtime_new(plan ? std::move(*plan) : ai_plan_new());
}

AiExpr parse_expr(AiRuntime& rt, std::string_view text) {
  auto tokens = ai_lex(text, "e.ai");
  EXPECT_TRUE(tokens) << tokens.error();
  // The parser gets the runtime's names, so identifiers receive the name numbers that the runtime
  // indexes constants, globals and procedures by, as the interpreter requires.
  AiParser p{std::move(*tokens), "e.ai", 0, &rt.plan.names};
  auto e = ai_parse_binary(p, 0);
  EXPECT_TRUE(e) << e.error();
  return e ? std::move(*e) : AiExpr{};
}

AiRun<std::int32_t> eval(AiRuntime& rt, std::string_view text, AiHost& host) {
  // Each call gets fresh locals, so a local that one expression creates is gone before the next
  // eval; only globals carry over.
  AiLocals locals;
  const AiExpr e = parse_expr(rt, text);
  return ai_eval_expr(rt, e, locals, host);
}

TEST(AiInterpreter, ArithmeticWrapsAndDivisionNeverFails) {
  struct Case {
    std::string expr;
    std::int32_t want;
  };
  // Worked values: 65537 * 65537 is 2^32 + 131073, so wrapping leaves 131073. 3 > 2 > 1 groups as
  // (3 > 2) > 1, which is 1 > 1, which is 0. Division truncates toward zero and gives 0 both for a
  // zero divisor and for the one quotient that overflows. not, and and or give only 0 or 1, and
  // their keywords match in any case. TRUE, True and NORTH read 1, FALSE reads 0, and an unknown
  // name reads 0.
  const Case cases[] = {
      {"7 / 0", 0},
      {"(-2147483647 - 1) / -1", 0},
      {"(-2147483647 - 1) / 1", -2147483647 - 1},
      {"-7 / 2", -3},
      {"7 / -2", -3},
      {"2147483647 + 1", -2147483647 - 1},
      {"-2147483647 - 2", 2147483647},
      {"-(-2147483647 - 1)", -2147483647 - 1},
      {"65536 * 65536", 0},
      {"65537 * 65537", 131073},
      {"7 - 3 - 2", 2},
      {"3 > 2 > 1", 0},
      {"1 < 2 == 1", 1},
      {"-1 < 0", 1},
      {"5 <= 5", 1},
      {"5 >= 6", 0},
      {"4 != 4", 0},
      {"not 0", 1},
      {"not -3", 0},
      {"3 or 0", 1},
      {"0 OR 0", 0},
      {"2 and -1", 1},
      {"2 And 0", 0},
      {"NORTH + TRUE + True - FALSE", 3},
      {"undefined + 1", 1},
  };
  AiRuntime rt = runtime_of("");
  RecordingAiHost host;
  for (const auto& c : cases) {
    const auto v = eval(rt, c.expr, host);
    ASSERT_TRUE(v) << c.expr << ": " << v.error();
    EXPECT_EQ(*v, c.want) << c.expr;
  }
}

TEST(AiInterpreter, BothOperandsAreAlwaysEvaluatedLeftFirst) {
  AiRuntime rt = runtime_of("");
  RecordingAiHost host;
  // Host replies are registered in lower case; F() below still reaches "f" because host calls use
  // the lower-cased name.
  host.returns("f", 1).returns("g", 0);
  EXPECT_EQ(eval(rt, "f() or g()", host), 1);
  EXPECT_EQ(eval(rt, "g() and F()", host), 0);
  // There are four calls, not two: or and and never short-circuit, and each pair runs its left
  // operand first.
  EXPECT_EQ(host.call_names(), (std::vector<std::string>{"f", "g", "g", "f"}));
  // A call the host does not know still reaches it with the lower-cased name and the arguments,
  // but the error keeps the spelling from the script.
  EXPECT_EQ(eval(rt, "f() + Nothing(1, 2)", host).error(), "unknown procedure Nothing");
  EXPECT_EQ(host.calls.back().name, "nothing");
  EXPECT_EQ(host.calls.back().arguments, (std::vector<std::int32_t>{1, 2}));
}

TEST(AiInterpreter, ScriptProceduresOverrideHostFunctionsOfTheirArgumentCount) {
  AiRuntime rt = runtime_of(
      "procedure move(a) { return a * 10 }\n"
      "procedure hold(a)\n"
      "procedure twice(x) { x = x * 2; return }\n"
      "procedure swap(var a, var b) { var t; t = a; a = b; b = t; }\n"
      "procedure north() { NORTH = 42; return NORTH }\n");
  RecordingAiHost host;
  host.returns("move", -1).returns("hold", 5);
  EXPECT_EQ(eval(rt, "move(2)", host), 20);
  // Script procedure names match exactly, so MOVE goes to the host, and so does move with two
  // arguments, since the script's move takes one.
  EXPECT_EQ(eval(rt, "MOVE(2)", host), -1);
  EXPECT_EQ(eval(rt, "move(2, 3)", host), -1);
  // A bodiless declaration such as hold(a) does not hide the host function of the same name.
  EXPECT_EQ(eval(rt, "hold(1)", host), 5);
  // A bare return yields 0, whatever the parameter was changed to.
  EXPECT_EQ(eval(rt, "twice(4)", host), 0);
  EXPECT_EQ(host.call_names(), (std::vector<std::string>{"move", "move", "hold"}));

  // ai_call reports each parameter's final value; swap's var parameters come back exchanged.
  const auto call = ai_call(rt, "swap", std::vector<std::int32_t>{1, 2}, host);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->parameters, (std::vector<std::int32_t>{2, 1}));

  // By-reference parameters come back into plain variables only.
  AiLocals locals;
  // The plan declares neither name, so both assignments make new locals.
  ai_assign_variable(rt, locals, "x", 1);
  ai_assign_variable(rt, locals, "y", 2);
  const AiExpr swap_xy = parse_expr(rt, "swap(x, y) + swap(x, 9) + swap(x + 0, 5)");
  ASSERT_TRUE(ai_eval_expr(rt, swap_xy, locals, host));
  // swap(x, y) exchanged them; swap(x, 9) set x to 9; the third copied nothing back.
  EXPECT_EQ(ai_lookup_variable(rt, locals, "x"), 9);
  EXPECT_EQ(ai_lookup_variable(rt, locals, "y"), 1);

  // A constant assigned inside a procedure is a local of that call.
  EXPECT_EQ(eval(rt, "north() * 100 + NORTH", host), 4201);
  AiLocals outer;
  // In a fresh scope NORTH is the built-in constant again with value 1, which is where the 1 in
  // 4201 comes from.
  EXPECT_EQ(ai_lookup_variable(rt, outer, "NORTH"), 1);
}

TEST(AiInterpreter, LookupGoesLocalsGlobalsConstantsAndIsCaseSensitive) {
  // Count and count differ only in case, so each lookup below hits exactly one of them.
  AiRuntime rt = runtime_of("var count, g; const Count 7;");
  RecordingAiHost host;
  AiLocals locals;
  EXPECT_EQ(ai_lookup_variable(rt, locals, "Count"), 7);
  EXPECT_EQ(ai_lookup_variable(rt, locals, "count"), 0);
  ai_assign_variable(rt, locals, "count", 3);  // the global
  ai_assign_variable(rt, locals, "Count", 4);  // a new local hiding the constant
  ai_assign_variable(rt, locals, "fresh", 5);
  EXPECT_EQ(ai_global(rt, "count"), 3);
  // fresh was never declared with var, so it became a local and no global exists under that name.
  EXPECT_EQ(ai_global(rt, "fresh"), std::nullopt);
  EXPECT_EQ(ai_lookup_variable(rt, locals, "Count"), 4);
  AiLocals other;
  // A second scope sees the constant and the global, but none of the first scope's locals.
  EXPECT_EQ(ai_lookup_variable(rt, other, "Count"), 7);
  EXPECT_EQ(ai_lookup_variable(rt, other, "count"), 3);
  EXPECT_EQ(ai_lookup_variable(rt, other, "fresh"), 0);
}

// Runs the Conditions of a plan once for leader "L"; the plan's text goes
// inside the conditions block.
struct ConditionsRun {
  AiRuntime rt;
  RecordingAiHost host;
  AiRun<bool> result;
};
ConditionsRun run_conditions(const std::string& body, std::string procedures = "") {
  // g is the only global; every other name the cases assign becomes a local of the Conditions.
  ConditionsRun run{runtime_of(procedures + " var g; Plan { conditions { " + body + " } orders for L { } }"), {}, false};
  run.host.returns("tick", 0);
  run.result = ai_run_leader_orders(run.rt, "L", run.host);
  return run;
}

TEST(AiInterpreter, StatementsLoopsAndTheirBudget) {
  struct Case {
    std::string conditions;
    std::string want;  // the printed values, or the error
  };
  // An empty for range leaves its variable unset, so it reads 0. The upper bound is read once, so
  // n growing inside the loop does not extend it. The loop stops at 2147483647 without wrapping,
  // and it runs once when both bounds are that value. A repeated var resets a to 0. In write,
  // "label" is not printed, 1 -2 parses as 1 - 2, and the comma starts the next value.
  const Case cases[] = {
      {"for i = 1 to 5 n = n + i; write n", "15"},
      {"for i = 3 to 2 n = 1; write i n", "0 0"},
      {"n = 3; for i = 1 to n n = n + 1; write i n", "3 6"},
      {"for i = 1 to 10 i = i + 1; write i", "10"},
      {"for i = 2147483640 to 2147483647 n = n + 1; write i n", "2147483647 8"},
      {"for i = 2147483647 to 2147483647 { } write i", "2147483647"},
      {"for i = -2147483647 - 1 to -2147483647 n = n + 1; write n", "2"},
      {"while n < 4 n = n + 1; write n", "4"},
      {"var a, b; a = 1; var a; write a b", "0 0"},
      {"if 0 write 1 else write 2", "2"},
      {"n = 1; return; write n", ""},
      {"write \"label\" 1 -2, 3", "-1 3"},
      {"for i = 1 to 2147483647 { }", "script ran too long"},
      {"g = f(200)", ""},
      {"g = f(300)", "recursion too deep"},
      {"x = f(1) + unknown()", "unknown procedure unknown"},
  };
  for (const auto& c : cases) {
    // f(n) nests n + 1 calls, so f(200) stays under the 256-call limit and f(300) goes over it.
    ConditionsRun run = run_conditions(c.conditions, "procedure f(n) { if n > 0 return f(n - 1) + 1 }");
    std::string got;
    if (!run.result) {
      got = run.result.error();
    } else {
      // The values of every write in the run are joined with spaces, so an empty string means
      // nothing was printed.
      for (const auto& p : run.host.prints) {
        for (const auto v : p.values) got += (got.empty() ? "" : " ") + std::to_string(v);
      }
    }
    EXPECT_EQ(got, c.want) << c.conditions;
  }
}

TEST(AiInterpreter, ManyLocalsKeepTheirOwnValues) {
  // Past a handful of locals they are found through an index.
  std::string body;
  std::string sum = "g";
  // Forty locals go past the 16 that are scanned in turn, so the later ones are found through the
  // index by name number.
  for (int i = 0; i < 40; ++i) {
    body += "v" + std::to_string(i) + " = " + std::to_string(i) + "; ";
    sum += " + v" + std::to_string(i);
  }
  // var v3 resets v3 to 0 and v39 is doubled, so the sum is 1000 + 780 (0 through 39) - 3 + 39.
  ConditionsRun run = run_conditions(body + "g = 1000; var v3; v39 = v39 * 2; write " + sum + ";");
  ASSERT_TRUE(run.result) << run.result.error();
  ASSERT_EQ(run.host.prints.size(), 1u);
  EXPECT_EQ(run.host.prints[0].values, (std::vector<std::int32_t>{1000 + 780 - 3 + 39}));
  // g was declared as a global, so the value set in the Conditions outlives the run.
  EXPECT_EQ(ai_global(run.rt, "g"), 1000);
}

TEST(AiInterpreter, AnEndlessWhileFailsInItsTwoAndAHalfMillionthIteration) {
  // One unit for the while, then one per iteration and one per body statement.
  ConditionsRun run = run_conditions("while 1 g = g + 1");
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.result.error(), "script ran too long");
  // After 2,499,999 full iterations, the while's unit plus two units per iteration make 4,999,999
  // of the 5,000,000, so the next iteration runs out before its assignment lands.
  EXPECT_EQ(ai_global(run.rt, "g"), 2'499'999);
  // The next run starts with a full budget again.
  EXPECT_FALSE(ai_run_leader_orders(run.rt, "L", run.host));
  // Globals persist across runs while the budget is refilled, so g picks up at 2,499,999 and gains
  // as many again.
  EXPECT_EQ(ai_global(run.rt, "g"), 2 * 2'499'999);
}

TEST(AiInterpreter, DeepTreesAndRecursionEndInErrorsNotCrashes) {
  AiRuntime rt = runtime_of("procedure f(n) { if n > 0 return f(n - 1) + 1 }");
  RecordingAiHost host;
  std::string chain = "1";
  // Each " - -1" adds 1, so 100,000 of them give 100001; this long left-leaning chain has to
  // evaluate without exhausting the native stack.
  for (int i = 0; i < 100000; ++i) chain += " - -1";
  EXPECT_EQ(eval(rt, chain, host), 100001);
  // f(n) makes n + 1 nested calls, so f(255) is exactly kAiMaxCallDepth deep and f(256) is one too
  // many.
  EXPECT_EQ(eval(rt, "f(255)", host), 255);
  EXPECT_EQ(eval(rt, "f(256)", host).error(), "recursion too deep");
  // A deep call chain whose body nests expressions as deep as the parser allows.
  std::string nested = "0";
  // Each wrap adds 1, so nested is 200 and g(10) returns 10 × 200; g(0) ends without a return and
  // yields 0.
  for (int i = 0; i < 200; ++i) nested = "(" + nested + " + 1)";
  AiRuntime deep = runtime_of("procedure g(n) { if n > 0 return g(n - 1) + " + nested + "}");
  EXPECT_EQ(eval(deep, "g(10)", host), 2000);
  EXPECT_EQ(eval(deep, "g(256)", host).error(), "recursion too deep");
}

// A recursive procedure whose body nests statements as deep as the parser
// allows stops with an error before the native stack runs out, whatever the
// statements; one nesting a few levels still recurses far.
TEST(AiInterpreter, RecursionThroughDeeplyNestedStatementsEndsInAnError) {
  struct Case {
    const char* shape;
    int levels;
    std::string want;
  };
  const Case cases[] = {
      {"if n > 0 ", 250, "recursion too deep"},
      {"for i = 1 to 1 ", 250, "recursion too deep"},
      {"while n > 0 ", 250, "recursion too deep"},
      {"if n > 0 ", 15, "recursion too deep"},
      {"for i = 1 to 1 ", 15, "recursion too deep"},
      {"if n > 0 ", 5, "100"},
  };
  for (const auto& c : cases) {
    std::string body;
    // f(100) makes 101 nested calls. Statements nested inside each call count toward the nesting
    // that is checked and end in the same recursion error, so 15 levels already fail while 5 do
    // not.
    for (int i = 0; i < c.levels; ++i) body += c.shape;
    AiRuntime rt = runtime_of("procedure f(n) { if n > 0 { " + body + "return f(n - 1) + 1 } }");
    RecordingAiHost host;
    const auto v = eval(rt, "f(100)", host);
    EXPECT_EQ(v ? std::to_string(*v) : v.error(), c.want) << c.levels << " x " << c.shape;
  }
}

TEST(AiInterpreter, TheLeadersOrdersBlockIsChosenByName) {
  struct Case {
    std::string leader;
    std::vector<std::string> blocks;
    std::string want;  // the block whose order ran, "" for none
  };
  // Read together, the cases rank spellings. The name with everything but ASCII letters and digits
  // dropped beats the first word, and the first word beats the words joined by underscores.
  // Matching ignores case. The last word alone does not match, and a leading _ is accepted only
  // before a name that starts with a digit.
  const Case cases[] = {
      {"Lucius Vel", {"Lucius", "LUCIUSVEL"}, "LUCIUSVEL"},
      {"Lucius Vel", {"Lucius_Vel", "lucius"}, "lucius"},
      {"Lucius Vel", {"Other", "LUCIUS_vel"}, "LUCIUS_vel"},
      {"Lucius Vel", {"Vel"}, ""},
      {" \xE2\x80\x83Lucius\xC2\xA0Vel", {"Lucius"}, "Lucius"},
      {"O'Tor-Mak", {"OTorMak", "O_Tor_Mak"}, "OTorMak"},
      {"O'Tor-Mak", {"O_Tor_Mak"}, "O_Tor_Mak"},
      {"D\xC3\xA9" "cius M", {"D_cius_M"}, "D_cius_M"},
      {"", {"L"}, ""},
      // The editor's plans spell a name that starts with a digit with a
      // leading "_"; others stay as they are.
      {"2nd Cohort", {"Other", "_2nd_Cohort"}, "_2nd_Cohort"},
      {"", {"L", "_"}, "_"},
      {"Lucius Vel", {"_Lucius_Vel"}, ""},
  };
  for (const auto& c : cases) {
    // seen = 1 makes each block's only order line run, and order(i) passes the block's position so
    // the test can tell which block was picked.
    std::string plan = "Side { conditions { ran = 0; seen = 1 } ";
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      plan += "orders for " + c.blocks[i] + " { seen order(" + std::to_string(i) + "); } ";
    }
    plan += "}";
    AiRuntime rt = runtime_of(plan);
    RecordingAiHost host;
    host.returns("order", 0);
    const auto ran = ai_run_leader_orders(rt, c.leader, host);
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(*ran, !c.want.empty()) << c.leader;
    std::string got;
    // The first recorded argument is that position, mapped back to the block's spelling.
    if (!host.calls.empty()) got = c.blocks.at(static_cast<std::size_t>(host.calls[0].arguments[0]));
    EXPECT_EQ(got, c.want) << c.leader;
  }
}

TEST(AiInterpreter, TheFirstOrderLineWhoseVariableIsSetRuns) {
  // A generated plan writes True and False.
  AiRuntime rt = runtime_of(
      "var Attack;\n"
      "Plan {\n"
      "  conditions { Default = True; Hold = False; if Attack == 0 return 5; Hold = 1 }\n"
      "  orders for Lucius { Hold hold(); Default move(NORTH); Attack charge(); }\n"
      "}\n");
  RecordingAiHost host;
  host.returns("move", 0).returns("hold", 0).returns("charge", 0);
  // Order lines are tried in turn, and only the first whose variable is nonzero runs. Hold is 0
  // and is skipped, and the Attack line after Default is never reached.
  EXPECT_EQ(ai_run_leader_orders(rt, "Lucius", host), true);
  // A return in the Conditions ended them before Hold was set.
  EXPECT_EQ(host.call_names(), (std::vector<std::string>{"move"}));
  // NORTH is passed as its value, 1.
  EXPECT_EQ(host.calls[0].arguments, (std::vector<std::int32_t>{1}));

  // A leader without a block runs nothing, not even the Conditions.
  AiRuntime counting = runtime_of("Plan { conditions { count() } orders for Lucius { } }");
  RecordingAiHost quiet;
  quiet.returns("count", 0);
  EXPECT_EQ(ai_run_leader_orders(counting, "Vel", quiet), false);
  EXPECT_TRUE(quiet.calls.empty());
  // An empty block still runs the Conditions, but with no order line to run the result is false.
  EXPECT_EQ(ai_run_leader_orders(counting, "Lucius", quiet), false);
  EXPECT_EQ(quiet.call_names(), (std::vector<std::string>{"count"}));

  // No plan block: nothing runs.
  AiRuntime bare = runtime_of("var a;");
  EXPECT_EQ(ai_run_leader_orders(bare, "Lucius", quiet), false);

  // An error in the order line is the run's error.
  AiRuntime failing = runtime_of("Plan { orders for L { TRUE boom(); } }");
  EXPECT_EQ(ai_run_leader_orders(failing, "L", quiet).error(), "unknown procedure boom");
}

TEST(AiInterpreter, GlobalsLastTheBattleAndLeaderConstantsJoinAtRunTime) {
  // turns is a global that counts runs; go is a Conditions local copied from Vel, which reads 0
  // until it is set as a constant.
  AiRuntime rt = runtime_of("var turns; Plan { conditions { turns = turns + 1; go = Vel } orders for L { go note(turns); } }");
  RecordingAiHost host;
  host.returns("note", 0);
  EXPECT_EQ(ai_run_leader_orders(rt, "L", host), false);
  ai_runtime_set_constant(rt, "Vel", 12);
  // With Vel at 12, go is nonzero, so this second run calls note with turns equal to 2.
  EXPECT_EQ(ai_run_leader_orders(rt, "L", host), true);
  // Constants changed in the plan itself are seen by the next run too.
  rt.plan.constants["Vel"] = 0;
  EXPECT_EQ(ai_run_leader_orders(rt, "L", host), false);
  // go was 0 again in the third run, so only the second run called note, while turns counted all
  // three runs.
  EXPECT_EQ(ai_global(rt, "turns"), 3);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].arguments, (std::vector<std::int32_t>{2}));
}

// A runtime's procedure look-ups point into its own plan: it moves, plan and
// all, and cannot be copied (a copy would point into the original's plan).
static_assert(!std::is_copy_constructible_v<AiRuntime> && !std::is_copy_assignable_v<AiRuntime>);
static_assert(std::is_nothrow_move_constructible_v<AiRuntime> && std::is_nothrow_move_assignable_v<AiRuntime>);

TEST(AiInterpreter, AMovedRuntimeOutlivesItsOriginalAndRunsOnItsOwn) {
  const std::string plan =
      "var turns; procedure step(n) { return n + 1 }\n"
      "Plan { conditions { turns = step(turns); go = True } orders for L { go note(step(turns)); } }";
  RecordingAiHost host;
  host.returns("note", 0);
  const auto run = [&host](AiRuntime& rt) { return ai_run_leader_orders(rt, "L", host); };

  // Moved out of, then the original destroyed (what is left of its plan with it).
  auto original = std::make_unique<AiRuntime>(runtime_of(plan));
  // In the original, turns becomes 1 and note gets step(1), which is 2.
  ASSERT_EQ(run(*original), true);
  AiRuntime moved(std::move(*original));
  original.reset();
  // assigned starts with a different plan whose step returns n unchanged; the move-assignment
  // below replaces that plan and the look-ups into it.
  AiRuntime assigned = runtime_of("var other; procedure step(n) { return n }");
  auto source = std::make_unique<AiRuntime>(runtime_of(plan));
  assigned = std::move(*source);
  source.reset();

  ASSERT_EQ(run(moved), true);
  ASSERT_EQ(run(assigned), true);
  // moved carries on the original's state, so turns goes from 1 to 2 and note gets 3. assigned's
  // source had never run, so turns is 1, note gets 2, and other is gone with the replaced plan.
  EXPECT_EQ(ai_global(moved, "turns"), 2);
  EXPECT_EQ(ai_global(assigned, "turns"), 1);
  EXPECT_EQ(ai_global(assigned, "other"), std::nullopt);
  ASSERT_EQ(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[1].arguments, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(host.calls[2].arguments, (std::vector<std::int32_t>{2}));
}

TEST(AiInterpreter, NameAlnumKeepsAsciiLettersAndDigits) {
  // Spaces, apostrophes, dashes, underscores and bytes outside ASCII are dropped, and case is
  // kept.
  EXPECT_EQ(ai_name_alnum("Lucius Vel"), "LuciusVel");
  EXPECT_EQ(ai_name_alnum("O'Tor-Mak 2nd"), "OTorMak2nd");
  EXPECT_EQ(ai_name_alnum("D\xC3\xA9" "cius_"), "Dcius");
}

}  // namespace
}  // namespace tolvaran
