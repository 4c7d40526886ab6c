#pragma once

#include <deque>
#include <optional>
#include <string_view>

namespace tolvaran {

struct ScriptPoint {
  double x = 0, y = 0;  // window pixels

  bool operator==(const ScriptPoint&) const = default;
};

// One scripted input: a click at `from`, or with `to` a press at `from` and a
// release at `to`.
struct ClickScriptItem {
  ScriptPoint from;
  std::optional<ScriptPoint> to;

  bool operator==(const ClickScriptItem&) const = default;
};

// "x,y": two decimal numbers (sign, fraction and exponent allowed) separated
// by the first ",", blanks around each trimmed. Read the same under every
// locale; numbers that are not finite are refused.
std::optional<ScriptPoint> parse_number_pair(std::string_view text);

// "x,y" for a click or "x,y>x,y" for a drag; an empty or bad second point
// leaves a click, pieces after the second are ignored.
std::optional<ClickScriptItem> parse_click_script_item(std::string_view text);

// The items of a YELT_CLICKS text split at every ";"; rejected items are
// skipped and the others keep their order.
std::deque<ClickScriptItem> parse_click_script(std::string_view text);

}  // namespace tolvaran
