#pragma once

// What a running plan can ask of the battle: the host functions (queries and
// orders) and the lines of write and watch statements.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tolvaran {

class AiHost {
 public:
  virtual ~AiHost() = default;
  // A host function by its lower-case name; nothing when there is no function
  // of that name.
  virtual std::optional<std::int32_t> call(std::string_view name, std::span<const std::int32_t> arguments) = 0;
  // One write or watch line: its label (empty when none) and its values.
  virtual void print(std::string_view label, std::span<const std::int32_t> values) = 0;
};

}  // namespace tolvaran
