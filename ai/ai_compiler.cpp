/*
 * Builds an AiPlan from a plan file. A new plan is seeded with the predefined constants, then each
 * file is read through the caller's reader, lexed and parsed into that same plan. ai_script_load
 * records each file's lower-cased name before parsing, so a file reached again in any letter case
 * is skipped rather than read twice.
 */
#include "ai/ai_compiler.h"

#include <fmt/format.h>

#include "formats/text.h"
#include "ai/ai_parser.h"

namespace tolvaran {
namespace {

struct Predefined {
  std::string_view name;
  std::int32_t value;
};

// The query codes, the directions and the plain values every plan starts
// with. The editor's generated plans write True and False, so those spellings
// are predefined beside TRUE and FALSE.
constexpr Predefined kPredefined[] = {
    {"TQ", 1},        {"COHESION_HIT", 2},   {"SIZE", 3},           {"MOVEMENT_POINTS", 4},
    {"MOVEMENT_REMAINING", 5},               {"MISSLE_TYPE", 6},    {"MISSLE_RANGE", 7},
    {"MISSLES_REMAINING", 8},                {"UNIT_TYPE", 9},      {"FAILED", 0},
    {"CENTER", 0},    {"NORTH", 1},          {"NORTHEAST", 2},      {"EAST", 3},
    {"SOUTHEAST", 4}, {"SOUTH", 5},          {"SOUTHWEST", 6},      {"WEST", 7},
    {"NORTHWEST", 8}, {"FALSE", 0},          {"TRUE", 1},           {"CLOCKWISE", 1},
    {"COUNTERCLOCKWISE", 2},                 {"False", 0},          {"True", 1},
};

}  // namespace

AiPlan ai_plan_new() {
  AiPlan plan;
  // Keys keep their exact case, so TRUE and True are separate entries; the 25 table rows give 25
  // constants.
  for (const auto& c : kPredefined) plan.constants.emplace(std::string(c.name), c.value);
  return plan;
}

tl::expected<AiPlan, std::string> ai_plan_compile(std::string_view file_name, AiIncludeReader& reader) {
  AiPlan plan = ai_plan_new();
  // The first load error is returned as is and the partly built plan is dropped.
  if (auto r = ai_script_load(plan, file_name, reader); !r) return tl::make_unexpected(std::move(r.error()));
  return plan;
}

tl::expected<void, std::string> ai_script_load(AiPlan& plan, std::string_view file_name, AiIncludeReader& reader,
                                               std::uint32_t import_depth) {
  // The name is recorded before the file is read, so a file that imports itself, or a file still
  // being loaded, stops at this check instead of loading again.
  std::string lowered = ascii_lowered(file_name);
  for (const auto& f : plan.included_files) {
    if (f == lowered) return {};
  }
  plan.included_files.push_back(std::move(lowered));
  // The reader gets the name as written; only the duplicate check uses the lowered form.
  const tl::expected<std::string, std::string> text = reader.read(file_name);
  if (!text) return tl::make_unexpected(text.error());
  auto tokens = ai_lex(*text, file_name);
  if (!tokens) return tl::make_unexpected(std::move(tokens.error()));
  AiParser parser;
  parser.tokens = std::move(*tokens);
  parser.file_name = std::string(file_name);
  // The parser numbers names into the plan's one table, so the trees of every file share a single
  // numbering.
  parser.names = &plan.names;
  parser.import_depth = import_depth;
  // The parser gets the plan and the reader, so any imports it meets load further files into this
  // same plan at the given depth.
  return ai_parse_declarations(parser, plan, reader, false);
}

}  // namespace tolvaran
