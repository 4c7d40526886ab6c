/*
 * Splits script text into identifier, number, string and symbol tokens, each tagged with the line
 * it starts on, and stops at the first oversized number or unknown character with a file:line
 * message. A single quote starts a comment that runs to the end of the line, and a double-quoted
 * string ends at the next quote or at the line's end. Numbers are unsigned decimal literals, and
 * minus is always its own symbol, so negative values come from the parser. ai_token_debug renders
 * a token as its kind with its quoted text or number.
 */
#include "ai/ai_lexer.h"

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {
namespace {

// Underscore counts as a letter, so identifiers such as _2nd_Cohort may start with it.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Pairs are tried before single symbols so that "<=" is not split into "<" and "="; a "!" that
// does not start "!=" is an unexpected character.
constexpr std::string_view kPairs[] = {"==", "!=", "<=", ">="};
constexpr std::string_view kSingles = "{}();,=<>+-*/";

}  // namespace

tl::expected<std::vector<AiToken>, std::string> ai_lex(std::string_view text, std::string_view file_name) {
  std::vector<AiToken> tokens;
  std::uint64_t line = 1;
  std::size_t at = 0;
  const std::size_t n = text.size();
  while (at < n) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      ++at;
    } else if (c == '\t' || c == '\f' || c == '\r' || c == ' ') {
      ++at;
    } else if (c == '\'') {
      while (at < n && text[at] != '\n') ++at;
    } else if (c == '"') {
      const std::uint64_t start_line = line;
      // start skips the opening quote; the token keeps the line the string began on, even if the
      // text later moves on.
      const std::size_t start = ++at;
      while (at < n && text[at] != '"' && text[at] != '\n') ++at;
      AiToken token{AiTokenKind::Str, std::string(text.substr(start, at - start)), 0, start_line};
      // An unterminated string ends at the newline, which is consumed and counted here, or at the
      // end of the text; either way the token is kept without an error.
      if (at < n) {
        if (text[at] == '\n') ++line;
        ++at;
      }
      tokens.push_back(std::move(token));
    } else if (is_digit(c)) {
      std::uint64_t value = 0;
      bool too_big = false;
      while (at < n && is_digit(text[at])) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // The largest accepted literal is 2147483647 and "2147483648" fails, so the smallest
        // integer has to be written as -2147483647 - 1.
        if (value > 2147483647u) {
          too_big = true;
          value = 2147483648u;  // keeps the sum small until the run of digits ends
        }
        ++at;
      }
      // The whole run of digits is consumed before the error, which reports only the line.
      if (too_big) return tl::make_unexpected(fmt::format("{}:{}: bad number", file_name, line));
      // value is at most 2147483647 here, so the cast keeps it unchanged.
      tokens.push_back(AiToken{AiTokenKind::Num, {}, static_cast<std::int32_t>(value), line});
    } else if (is_letter(c)) {
      const std::size_t start = at;
      while (at < n && (is_letter(text[at]) || is_digit(text[at]))) ++at;
      tokens.push_back(AiToken{AiTokenKind::Id, std::string(text.substr(start, at - start)), 0, line});
    } else {
      bool pair = false;
      // Two characters must remain; the last character of the text can only be a single symbol.
      if (n - at >= 2) {
        for (const std::string_view p : kPairs) {
          if (text.substr(at, 2) == p) {
            tokens.push_back(AiToken{AiTokenKind::Sym, std::string(p), 0, line});
            at += 2;
            pair = true;
            break;
          }
        }
      }
      if (pair) continue;
      if (kSingles.find(c) == std::string_view::npos) {
        return tl::make_unexpected(
            fmt::format("{}:{}: unexpected character {}", file_name, line, quote_escaped(text.substr(at, 1), '\'')));
      }
      tokens.push_back(AiToken{AiTokenKind::Sym, std::string(1, c), 0, line});
      ++at;
    }
  }
  return tokens;
}

std::string ai_token_debug(const AiToken& token) {
  switch (token.kind) {
    case AiTokenKind::Id: return fmt::format("Id({})", quote_escaped(token.text, '"'));
    case AiTokenKind::Num: return fmt::format("Num({})", token.number);
    case AiTokenKind::Str: return fmt::format("Str({})", quote_escaped(token.text, '"'));
    case AiTokenKind::Sym: return fmt::format("Sym({})", quote_escaped(token.text, '"'));
  }
  // Reached only for a kind value outside the four cases above.
  return {};
}

}  // namespace tolvaran
