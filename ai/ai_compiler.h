#pragma once

// A computer side's plan: the plan file with every file it imports, compiled
// into one AiPlan of globals, constants, procedures and the plan block with
// its Conditions and "Orders for" blocks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "ai/ai_syntax.h"

namespace tolvaran {

struct AiProcedure {
  std::vector<std::string> parameters;
  std::vector<std::uint32_t> parameter_ids;
  // One per parameter: set for a parameter written with "var".
  std::vector<bool> by_reference;
  // Absent for a declaration without body.
  std::optional<std::vector<AiStatement>> body;
};

// One line of an "Orders for" block: a condition variable and the order.
struct AiOrderLine {
  std::string variable;
  std::uint32_t variable_id = 0;
  AiExpr order;
};

struct AiOrdersBlock {
  std::string name;  // as written after "Orders for"
  std::vector<AiOrderLine> lines;
};

struct AiPlanBlock {
  std::string name;  // the name of the last plan block opened
  std::vector<AiStatement> conditions;
  std::vector<AiOrdersBlock> orders;
};

// Procedures are told apart by name (exact text) and parameter count.
using AiProcedureKey = std::pair<std::string, std::uint64_t>;

struct AiPlan {
  std::vector<std::string> global_names;  // in declaration order
  std::vector<std::string> included_files;  // lower-cased, the plan file first
  std::optional<AiPlanBlock> block;
  std::map<std::string, std::int32_t, std::less<>> constants;
  std::map<AiProcedureKey, AiProcedure> procedures;
  // Every name that appears in the plan's trees, numbered.
  AiNames names;
};

// Gives the text of a plan file or library by its name as written in the
// scenario or an import, or why there is none: "{name} not found" when there
// is no such file, else the reader's own message (a file too large). The
// compiler neither opens files nor changes the name's letter case.
class AiIncludeReader {
 public:
  virtual ~AiIncludeReader() = default;
  virtual tl::expected<std::string, std::string> read(std::string_view name) = 0;
};

// A new plan with the predefined constants (TQ .. UNIT_TYPE, FAILED, the
// directions, FALSE/TRUE and False/True, CLOCKWISE, COUNTERCLOCKWISE).
AiPlan ai_plan_new();

// Compiles the plan file and its imports. Errors: the reader's ("{name} not
// found"), or the first lexing or parse error of any file.
tl::expected<AiPlan, std::string> ai_plan_compile(std::string_view file_name, AiIncludeReader& reader);

// Loads one file into the plan unless a file of that name (in any letter
// case) was loaded already. `import_depth` counts the imports that led here.
tl::expected<void, std::string> ai_script_load(AiPlan& plan, std::string_view file_name, AiIncludeReader& reader,
                                               std::uint32_t import_depth = 0);

}  // namespace tolvaran
