#pragma once

// The HUD's texts: labels from the game executable's string table, numbers
// written the way the windows show them, and the toolbar buttons' tooltips
// and hover hints.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ui/hud_assets.h"

namespace tolvaran {

// String 68 of the game's string table: the suffix every label ends with.
inline constexpr std::uint16_t kHudLabelSuffix = 68;

// String `id` of the game's string table; empty without resources or string.
std::string hud_plain_string(const HudContext& hud, std::uint16_t id);

// String `id` directly followed by the label suffix.
std::string hud_string(const HudContext& hud, std::uint16_t id);

// String `id` with its first "%d" replaced by the number, then every "%%"
// replaced by "%".
std::string hud_string_number(const HudContext& hud, std::uint16_t id, std::uint32_t number);
// The same on a text already looked up.
std::string hud_format_number(std::string text, std::uint32_t number);

// A signed number in decimal, "-" before a negative one.
std::string hud_int_text(std::int32_t number);

// The tooltip and hover hint of the toolbar button with this command code:
// the overview and grid buttons take their alternative texts when their
// switch calls for the opposite wording. None when no row has the code or
// its tooltip is empty.
struct ButtonTooltip {
  std::string tooltip;
  std::string hint;

  bool operator==(const ButtonTooltip&) const = default;
};
std::optional<ButtonTooltip> hud_button_tooltip(const HudContext& hud, std::uint8_t code, bool overview_shown,
                                                bool grid_shown);

}  // namespace tolvaran
