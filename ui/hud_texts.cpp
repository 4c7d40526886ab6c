/*
 * Turns string-table ids into HUD text. Every lookup goes through hud_plain_string, which gives
 * empty text when the context has no resources or the id has no string, so callers never need to
 * check for absence. Labels append string kHudLabelSuffix. Numbered strings pass through
 * hud_format_number. Button tooltips choose between the button_texts rows and the two alternative
 * texts.
 */
#include "ui/hud_texts.h"

#include <algorithm>

#include <fmt/format.h>

namespace tolvaran {

std::string hud_plain_string(const HudContext& hud, std::uint16_t id) {
  if (!hud.resources) return {};
  return pe_string(*hud.resources, id).value_or(std::string{});
}

std::string hud_string(const HudContext& hud, std::uint16_t id) {
  return hud_plain_string(hud, id) + hud_plain_string(hud, kHudLabelSuffix);
}

std::string hud_format_number(std::string text, std::uint32_t number) {
  if (const std::size_t at = text.find("%d"); at != std::string::npos) {
    text.replace(at, 2, fmt::format("{}", number));
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Collapsing runs after the replacement. On "%%%d" with 5, "%d" is first found at index 2,
    // giving "%%5", and the pair then collapses to "%5". A lone '%' is kept as it is.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

std::string hud_string_number(const HudContext& hud, std::uint16_t id, std::uint32_t number) {
  return hud_format_number(hud_plain_string(hud, id), number);
}

std::string hud_int_text(std::int32_t number) { return fmt::format("{}", number); }

std::optional<ButtonTooltip> hud_button_tooltip(const HudContext& hud, std::uint8_t code, bool overview_shown,
                                                bool grid_shown) {
  ButtonTooltip result;
  if (code == 10 && !overview_shown) {
    result = {hud.alternative_overview_tooltip, hud.alternative_overview_hint};
  } else if (code == 11 && grid_shown) {
    result = {hud.alternative_grid_tooltip, hud.alternative_grid_hint};
  } else {
    // find_if takes the first row that has the code, so later rows with the same code never show.
    const auto row = std::find_if(hud.button_texts.begin(), hud.button_texts.end(),
                                  [&](const ButtonText& text) { return text.code == code; });
    if (row == hud.button_texts.end()) return std::nullopt;
    result = {row->tooltip, row->hint};
  }
  // This check also covers the alternative texts, so an empty alternative tooltip gives nothing
  // for its toggle.
  if (result.tooltip.empty()) return std::nullopt;
  return result;
}

}  // namespace tolvaran
