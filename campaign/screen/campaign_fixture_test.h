#pragma once

// A small campaign screen built in memory for the drawing and input tests:
// every image one colour, provinces side by side 50 pixels apart, a font
// whose glyphs are drawn in the colour of their character code (so a row of
// pixels reads back as the text drawn there), shading that halves an index.

#include <string>

#include "campaign/campaign_state.h"
#include "campaign/screen/campaign_screen.h"
#include "testkit/campaign_art_builder.h"

namespace tolvaran::campaign_fixture {

namespace cc = testkit::campaign_colour;

inline constexpr std::uint8_t kButton = 150, kButtonPressed = 151;

inline Canvas solid(std::uint64_t width, std::uint64_t height, std::uint8_t colour) {
  return Canvas{std::vector<std::uint8_t>(width * height, colour), width, height};
}

// Glyphs of codes 33 to 126: two columns of ink in the code's colour and a
// transparent third column.
inline BitmapFont code_font() {
  BitmapFont font;
  for (int code = 33; code <= 126; ++code) {
    Canvas glyph = solid(3, 9, static_cast<std::uint8_t>(code));
    for (std::uint64_t row = 0; row < 9; ++row) glyph.pixels[row * 3 + 2] = 0;
    font.glyphs.push_back(Glyph{glyph, 9});
  }
  return font;
}

// The text drawn along row y from x on: the colours of the ink runs, blanks
// and the background's colour left out.
inline std::string read_text(const Canvas& image, std::int64_t x, std::int64_t y, std::int64_t length = 400,
                             std::uint8_t background = 0) {
  std::string text;
  std::uint8_t last = 0;
  for (std::int64_t i = x; i < x + length && i < static_cast<std::int64_t>(image.width); ++i) {
    const std::uint8_t p = image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(i)];
    const bool ink = p >= 33 && p <= 126 && p != background;
    if (ink && p != last) text.push_back(static_cast<char>(p));
    last = ink ? p : 0;
  }
  return text;
}

inline std::uint8_t pixel(const Canvas& image, std::int64_t x, std::int64_t y) {
  return image.pixels.at(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x));
}

inline DialogItem button(std::uint16_t id, std::int16_t x, const std::string& title) {
  DialogItem item;
  item.id = id;
  item.x = x;
  item.y = 260;
  item.cx = 60;
  item.cy = 14;
  item.title = title;
  return item;
}

// game 0, 1 or 2; province p's area at map (10 + 50 p, 20), its name at
// (10 + 50 p, 60), numerals at (10 + 50 p, 80), icons at (10 + 50 p, 100),
// flag at (10 + 50 p, 140).
inline CampaignScreen small_screen(std::uint8_t game = 0) {
  CampaignScreen s;
  s.game = game;
  const std::size_t n = game == 1 ? 10 : game == 2 ? 13 : 8;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t x = 10 + 50 * static_cast<std::int32_t>(i);
    s.area_origins.push_back({x, 20});
    s.name_points.push_back(game == 0 ? std::optional<CampaignPoint>({x, 60}) : std::nullopt);
    s.numeral_points.push_back(game == 0 ? std::optional<CampaignPoint>({x, 80}) : std::nullopt);
    s.icon_origins.push_back({x, 100});
    s.flag_points.push_back({x, 140});
    if (game != 2) s.area_shadows.push_back(solid(40, 30, 255));
    s.area_blackouts.push_back(solid(40, 30, cc::kBlackout));
    s.area_outlines.push_back(solid(40, 30, cc::kOutline));
    if (game == 0) s.area_names.push_back(solid(20, 6, cc::kAreaName));
    s.province_names.push_back("Area " + std::to_string(i));
  }
  s.view_origin = game == 1 ? CampaignPoint{35, 8} : game == 2 ? CampaignPoint{35, 15} : CampaignPoint{35, 17};
  s.map_top = game == 1 ? 11 : 0;
  s.dissolve_block = game == 0 ? 5 : 2;
  s.battle_labels_shown = game == 0;
  s.button_font = code_font();
  s.report_font = code_font();
  for (std::uint8_t k = 0; k < 3; ++k) s.scroll_ends.push_back(solid(4, 4, static_cast<std::uint8_t>(cc::kScrollEnd + k)));
  if (game != 2) {
    for (std::uint8_t cel = 0; cel < 4; ++cel) {
      s.infantry_icons.push_back(solid(8, 8, static_cast<std::uint8_t>(cc::kInfantry + cel)));
      s.cavalry_icons.push_back(solid(8, 8, static_cast<std::uint8_t>(cc::kCavalry + cel)));
    }
  }
  if (game == 0) {
    for (std::uint8_t d = 0; d < 10; ++d) s.numerals.push_back(solid(4, 6, static_cast<std::uint8_t>(cc::kNumeral + d)));
    for (std::uint8_t i = 0; i < 10; ++i) s.battle_labels.push_back(solid(6, 4, static_cast<std::uint8_t>(cc::kLabel + i)));
  }
  s.push_button = {solid(60, 20, kButton), solid(60, 20, kButtonPressed)};
  s.dialog_background = solid(600, 450, cc::kDialog);
  s.map = solid(1000, 357, cc::kMap);
  s.navy_marker = solid(6, 6, cc::kNavy);
  s.army_flag = solid(10, 12, cc::kFlag);
  if (game == 2) {
    s.enemy_flag = solid(10, 12, cc::kEnemyFlag);
    s.last_enemy_flag = solid(10, 12, cc::kLastEnemy);
    s.navy_points = {{0, {376, 190}}, {1, {461, 142}}};
  } else {
    s.navy_points = {{1, {211, 170}}};
  }
  s.victory_picture = solid(300, 200, cc::kVictory);
  s.defeat_picture = solid(300, 200, cc::kDefeat);
  if (game != 0) {
    s.victory_inset = solid(50, 40, cc::kVictoryInset);
    s.defeat_inset = solid(50, 40, cc::kDefeatInset);
  }
  DialogTemplate dialog;
  dialog.items = {button(10, 30, "&Battle"), button(11, 100, "&Subjugate"), button(9, 170, "&Help"),
                  button(2, 240, "&Quit")};
  s.dialog = dialog;
  for (int i = 0; i < 256; ++i) s.shadow_table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 2);
  return s;
}

// A state of the screen's game with every province visible and wholly
// subjugated, no troops, the army outside the map.
inline CampaignState small_state(std::uint8_t game = 0) {
  CampaignState state = game == 1 ? campaign_state_new_vorsanth(1) : game == 2 ? campaign_state_new_ilvret(1)
                                                                               : campaign_state_new(1);
  for (auto& s : state.status) s = 1;
  for (auto& s : state.subjugation) s = 2;
  for (auto& u : state.units) u = {0, 0};
  for (std::size_t i = 0; i < state.navy.size(); ++i) state.navy[i] = false;
  state.armies = {};
  state.fleets = {};
  state.pending.clear();
  state.current = 99;
  return state;
}

// A frame point of map point (x, y) on the small screen drawn at 600 x 450.
inline std::pair<std::int64_t, std::int64_t> on_map(const CampaignScreen& s, std::int32_t x, std::int32_t y,
                                                    std::int32_t scroll = 0) {
  return {s.view_origin.x + x - scroll, s.view_origin.y + y + s.map_top};
}

}  // namespace tolvaran::campaign_fixture
