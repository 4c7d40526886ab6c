#pragma once

// The battle view's information windows drawn in the game's own art: unit
// details, the combat results list with one entry's details, the end of
// game picture, the game overview and the army details. Each is a picture
// centred on the overlay with texts at fixed offsets and push buttons placed
// by the executable's dialog template of the same name; built-in sizes and
// rectangles stand in for what is missing. The hit tests use the same
// geometry as the drawing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "play/battle_reports.h"
#include "render/canvas.h"
#include "ui/hud_assets.h"

namespace tolvaran {

// The army name of a nation 0..5 (string 31 + 0, 2, 1, 4, 3, 5); empty above.
std::optional<std::uint16_t> army_name_string_id(std::uint8_t nation);
std::string army_name(const HudContext& hud, std::uint8_t nation);
// The army word of the end-of-game pictures, none above index 5.
std::optional<std::string_view> end_of_game_army_word(std::uint8_t army);

// A window's picture size, or its built-in size without a picture.
struct HudWindowSize {
  std::int64_t width = 0, height = 0;
  bool operator==(const HudWindowSize&) const = default;
};
inline constexpr HudWindowSize kViewUnitSize{434, 314};
inline constexpr HudWindowSize kOverallCombatResultsSize{230, 202};
inline constexpr HudWindowSize kCombatResultsSize{551, 220};
inline constexpr HudWindowSize kGameOverviewSize{539, 254};
inline constexpr HudWindowSize kArmyDetailsSize{346, 470};
inline constexpr HudWindowSize kEndOfGameSize{474, 470};

// A control's pixel rectangle.
struct HudRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
  bool contains(std::int64_t px, std::int64_t py) const {
    return x <= px && px < x + width && y <= py && py < y + height;
  }
  bool operator==(const HudRect&) const = default;
};

// The top-left corner of a window of that size centred in W x H.
struct HudOrigin {
  std::int64_t x = 0, y = 0;
  bool operator==(const HudOrigin&) const = default;
};
HudOrigin hud_window_origin(HudWindowSize size, std::int64_t width, std::int64_t height);

// The rectangle of control `id` of a template at an origin, or the
// built-in rectangle (template units) when the template has no such control.
HudRect hud_control_rect(const std::optional<DialogTemplate>& dialog_template, std::uint16_t id, HudOrigin origin,
                         const std::array<std::int16_t, 4>& fallback);

// Drawing, each onto the HUD canvas of the overlay's size.
void hud_draw_unit_details(const HudContext& hud, Canvas& canvas, const UnitDetails& details);
void hud_draw_combat_results(const HudContext& hud, Canvas& canvas, const CombatResultsView& view);
void hud_draw_end_of_game(const HudContext& hud, Canvas& canvas, EndOfBattleOutcome outcome);
void hud_draw_game_overview(const HudContext& hud, Canvas& canvas, const BattleEndSummary& summary);
void hud_draw_army_details(const HudContext& hud, Canvas& canvas, const SideReport& report);

// Hit tests in overlay pixels of a W x H overlay.
bool view_unit_hit(const HudContext& hud, std::int64_t width, std::int64_t height, std::int32_t x, std::int32_t y);
bool army_details_hit(const HudContext& hud, std::int64_t width, std::int64_t height, std::int32_t x,
                      std::int32_t y);
// The combat results windows: the list's Close, a row, the details' Close.
struct CombatResultsHit {
  enum class Kind : std::uint8_t { Nothing, Close, Row, DetailsClose } kind = Kind::Nothing;
  std::uint64_t row = 0;
  bool operator==(const CombatResultsHit&) const = default;
};
CombatResultsHit combat_results_hit(const HudContext& hud, const CombatResultsView& view, std::int64_t width,
                                    std::int64_t height, std::int32_t x, std::int32_t y);
std::optional<std::uint16_t> game_overview_hit(const HudContext& hud, std::int64_t width, std::int64_t height,
                                               std::int32_t x, std::int32_t y);
std::optional<std::uint16_t> end_of_game_hit(const HudContext& hud, EndOfBattleOutcome outcome, std::int64_t width,
                                             std::int64_t height, std::int32_t x, std::int32_t y);

// The end-of-game picture of an army and result, or none.
std::optional<Canvas> end_of_game_art(const HudContext& hud, std::uint8_t army, std::uint8_t victory);

}  // namespace tolvaran
