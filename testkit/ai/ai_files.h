#pragma once

// Plan files held in memory for the AI compiler, a host that records what a
// plan asks of it, and a helper that compiles one plan text.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai_compiler.h"
#include "ai/ai_host.h"

namespace tolvaran::testkit {

// Files by exact name; counts every read.
class MemoryAiReader : public AiIncludeReader {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::vector<std::string> reads;

  MemoryAiReader& file(std::string name, std::string text) {
    files.insert_or_assign(std::move(name), std::move(text));
    return *this;
  }
  tl::expected<std::string, std::string> read(std::string_view name) override {
    reads.emplace_back(name);
    const auto it = files.find(name);
    if (it == files.end()) return tl::unexpected(std::string(name) + " not found");
    return it->second;
  }
};

// Records every call and print; answers calls from `functions` (by the
// lower-case name), a name it does not know with nothing.
class RecordingAiHost : public AiHost {
 public:
  struct Call {
    std::string name;
    std::vector<std::int32_t> arguments;
  };
  struct Print {
    std::string label;
    std::vector<std::int32_t> values;
  };
  std::map<std::string, std::function<std::int32_t(std::span<const std::int32_t>)>, std::less<>> functions;
  std::vector<Call> calls;
  std::vector<Print> prints;

  // A function that returns a fixed value.
  RecordingAiHost& returns(std::string name, std::int32_t value) {
    functions.insert_or_assign(std::move(name), [value](std::span<const std::int32_t>) { return value; });
    return *this;
  }
  std::optional<std::int32_t> call(std::string_view name, std::span<const std::int32_t> arguments) override {
    calls.push_back(Call{std::string(name), {arguments.begin(), arguments.end()}});
    const auto it = functions.find(name);
    if (it == functions.end()) return std::nullopt;
    return it->second(arguments);
  }
  void print(std::string_view label, std::span<const std::int32_t> values) override {
    prints.push_back(Print{std::string(label), {values.begin(), values.end()}});
  }
  // The names called, in order.
  std::vector<std::string> call_names() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.name);
    return out;
  }
};

}  // namespace tolvaran::testkit
