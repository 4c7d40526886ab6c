#pragma once

// Tokens of the AI plan language: names, non-negative numbers, string
// literals and symbols, each with the line on which it begins.

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace tolvaran {

enum class AiTokenKind : std::uint8_t { Id, Num, Str, Sym };

struct AiToken {
  AiTokenKind kind = AiTokenKind::Sym;
  // Id: the name as written; Str: the literal without quotes; Sym: the symbol.
  std::string text;
  // Num: the value (0..2147483647).
  std::int32_t number = 0;
  std::uint64_t line = 1;
};

// Splits the whole text of one plan file into tokens. Errors read
// "{file}:{line}: bad number" or "{file}:{line}: unexpected character '{c}'".
tl::expected<std::vector<AiToken>, std::string> ai_lex(std::string_view text, std::string_view file_name);

// The token as parse errors show it: Id("name"), Num(5), Str("text"), Sym(";").
std::string ai_token_debug(const AiToken& token);

}  // namespace tolvaran
