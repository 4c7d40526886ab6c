#pragma once

// Parser of the AI plan language: declarations into a plan, statements and
// expressions into trees. Every error reads
// "{file}:{line}: {message} (found {token})".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "ai/ai_compiler.h"
#include "ai/ai_lexer.h"
#include "ai/ai_syntax.h"

namespace tolvaran {

// Blocks, statements and expressions nest at most this deep, and imports
// chain at most this deep.
inline constexpr std::uint32_t kAiMaxNesting = 256;

struct AiParser {
  std::vector<AiToken> tokens;
  std::string file_name;  // as requested, for messages
  std::size_t position = 0;
  AiNames* names = nullptr;  // where the names of new trees are numbered
  std::uint32_t depth = 0;         // nesting of the rule being parsed
  std::uint32_t import_depth = 0;  // imports that led to this file
};

template <typename T>
using AiParse = tl::expected<T, std::string>;

// Parses declarations until the tokens end or, in a plan block, up to a "}"
// that is left unconsumed, and applies each to the plan.
AiParse<void> ai_parse_declarations(AiParser& parser, AiPlan& plan, AiIncludeReader& reader, bool in_block);

AiParse<AiStatement> ai_parse_statement(AiParser& parser);
AiParse<std::vector<AiStatement>> ai_parse_statement_or_block(AiParser& parser);
AiParse<std::vector<AiStatement>> ai_parse_block(AiParser& parser);

// Level 0 is a whole expression; level 5 is a primary.
AiParse<AiExpr> ai_parse_binary(AiParser& parser, int level);
AiParse<AiExpr> ai_parse_primary(AiParser& parser);

}  // namespace tolvaran
