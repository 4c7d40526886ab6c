#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ai/ai_compiler.h"
#include "ai/ai_interpreter.h"
#include "testkit/ai/ai_files.h"

namespace {

// Answers every host function with 0 and drops printed lines.
class QuietHost : public tolvaran::AiHost {
 public:
  std::optional<std::int32_t> call(std::string_view, std::span<const std::int32_t>) override { return 0; }
  void print(std::string_view, std::span<const std::int32_t>) override {}
};

}  // namespace

// Plan files come from the game folder and the user's scenarios. The input is
// split at 0x01 bytes into files "0.ai", "1.ai", ...; "0.ai" is the plan.
// Compiling never crashes, and a compiled plan runs its Conditions and order
// lines on a small budget without crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tolvaran::testkit::MemoryAiReader reader;
  std::size_t start = 0;
  for (int i = 0;; ++i) {
    const std::size_t end = text.find('\x01', start);
    reader.file(std::to_string(i) + ".ai", std::string(text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  auto plan = tolvaran::ai_plan_compile("0.ai", reader);
  if (!plan) return 0;
  tolvaran::AiRuntime runtime = tolvaran::ai_runtime_new(std::move(*plan));
  if (!runtime.plan.block) return 0;
  QuietHost host;
  tolvaran::AiLocals locals;
  runtime.budget = 20000;
  (void)tolvaran::ai_exec_statements(runtime, runtime.plan.block->conditions, locals, host);
  for (const auto& orders : runtime.plan.block->orders) {
    for (const auto& line : orders.lines) (void)tolvaran::ai_eval_expr(runtime, line.order, locals, host);
  }
  return 0;
}
