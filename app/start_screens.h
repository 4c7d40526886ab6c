#pragma once

// The imported game's own start screens as the application keeps them: the
// art, fonts, colours and dialog templates of its four screens, one entry per
// playable scenario in each of the per-scenario lists, and the state of the
// screens. start/ builds, draws and answers them; the application owns them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/dialog_template.h"
#include "render/canvas.h"
#include "ui/bitmap_font.h"

namespace tolvaran {

struct StartScreens {
  // Art and fonts.
  BitmapFont start_font;  // MSSANS.EIF "Alphanumeric"
  BitmapFont game_font;   // the game's text font
  std::vector<Canvas> push_button, big_push_button, radio, check_box;  // cel 0 up, cel 1 down
  std::vector<Canvas> battle_marks;
  std::optional<Canvas> start_picture;
  std::optional<Canvas> scenario_map;
  std::optional<Canvas> background_tile;
  std::optional<DialogTemplate> startgame_template, scenario_template, intro_template, army_rout_template;

  // Palette indexes.
  std::uint8_t highlight_colour = 251, bright_colour = 255, dark_colour = 248, frame_colour = 248;
  std::array<std::uint8_t, 256> dim_table{};

  // One entry per available scenario; the lists after `files` may be shorter
  // for scenarios loaded from a folder.
  std::vector<std::string> files;
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> descriptions;
  std::vector<std::array<std::int32_t, 4>> label_rects;  // x, y, width, height
  std::vector<std::optional<Canvas>> overview_pictures;
  std::vector<std::vector<std::pair<std::string, std::string>>> variants;  // (file, title)
  std::vector<std::pair<std::string, std::string>> side_names;
  std::vector<std::uint32_t> rout_levels;  // side 0 low, side 1 high
  std::vector<std::string> nation_names;   // nations 0..11

  // Where the second and third games print the chosen scenario's picture and
  // description: x, y, width.
  std::array<std::int32_t, 3> text_box{33, 246, 393};

  // State.
  std::uint8_t game = 0;   // 0, 1, 2
  std::uint8_t state = 0;  // 0 title, 1 scenarios, 2 sides, 3 rout levels
  std::array<std::uint8_t, 2> computer{0, 1};
  std::array<std::uint16_t, 2> rout{100, 100};
  std::size_t selected = 0;
  std::size_t row = 0;
  std::uint8_t check_14 = 0;
  std::uint8_t check_other = 1;
  // A line for the player across the foot of the screen (empty: none); the
  // next action on the screens clears it.
  std::string status;
  // The left button while held, in pixels of the state's picture.
  bool pressed = false;
  std::int32_t press_x = 0, press_y = 0;

  // The background last drawn behind a state's picture, by its size and the
  // picture's: every press and release draws the same one again.
  struct Backdrop {
    std::int64_t width = 0, height = 0, inner_width = 0, inner_height = 0;
    Canvas canvas;
  };
  std::optional<Backdrop> backdrop;
};

// An entry of a per-scenario list, or none past its end.
template <class T>
const T* start_list_entry(const std::vector<T>& list, std::size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

}  // namespace tolvaran
