/*
 * Parses scripted clicks. ";" separates items, ">" separates a press point from a release point,
 * and "," separates x from y. Each number is read with std::from_chars, which does not depend on
 * the locale. parse_click_script keeps only the items that parse.
 */
#include "app/click_script.h"

#include <charconv>
#include <cmath>

#include "formats/text.h"

namespace tolvaran {

namespace {

// std::from_chars in general format takes fractions and exponents. The whole trimmed text must be
// used, so "2 x" is refused, and isfinite refuses "inf" and "nan".
std::optional<double> parse_decimal(std::string_view s) {
  s = trim_ascii_space(s);
  // from_chars takes a "-" but not a "+"; a "+" may not be followed by a
  // second sign.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ScriptPoint> parse_number_pair(std::string_view text) {
  text = trim_ascii_space(text);
  // Only the first comma splits the text, so "1,2,3" leaves "2,3" as y, which fails, and the pair
  // is refused.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto x = parse_decimal(text.substr(0, comma));
  auto y = parse_decimal(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return ScriptPoint{*x, *y};
}

std::optional<ClickScriptItem> parse_click_script_item(std::string_view text) {
  // With no ">", arrow is npos and the whole text is the first point. The second point is cut at
  // the next ">".
  const std::size_t arrow = text.find('>');
  auto from = parse_number_pair(text.substr(0, arrow));
  if (!from) return std::nullopt;
  ClickScriptItem item{*from, std::nullopt};
  if (arrow != std::string_view::npos) {
    std::string_view second = text.substr(arrow + 1);
    second = second.substr(0, second.find('>'));
    item.to = parse_number_pair(second);
  }
  return item;
}

std::deque<ClickScriptItem> parse_click_script(std::string_view text) {
  std::deque<ClickScriptItem> items;
  while (true) {
    // The text after the last ";" is parsed as well; an empty piece after a trailing ";" fails to
    // parse and is dropped.
    const std::size_t semi = text.find(';');
    if (auto item = parse_click_script_item(text.substr(0, semi))) items.push_back(*item);
    if (semi == std::string_view::npos) break;
    text.remove_prefix(semi + 1);
  }
  return items;
}

}  // namespace tolvaran
