/*
 * Draws the start screens into paletted canvases and fits them to the window. build_start_state
 * uses s.state to pick one of four pictures: scenario list, sides, rout levels, or otherwise the
 * title. fit_start_screen centres that picture on a backdrop sized to the window at the chosen
 * scale, and keeps the backdrop in s.backdrop keyed by its size and inner size.
 * render_start_screen_fitted records the scale and picture origin on AppState, and
 * show_start_screen makes the result the app's only canvas. Dialog item coordinates are template
 * units, which start_pixel_rect turns into pixels at 7/4 across and 13/8 down.
 */
#include "start/start_screen_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "formats/text.h"
#include "render/geometry.h"
#include "ui/bitmap_font.h"
#include "app/app_resumed.h"
#include "app/camera.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

// Labels of the four extra buttons drawn under the title template; state_title and
// start_extra_button_label index them by k from 0 to 3.
constexpr std::array<std::string_view, 4> kExtraLabels{"Content Manager", "Settings", "All Battles",
                                                       "Scenario Editor"};
// Size of the title picture, also used as the minimum picture size when choosing the scale and as
// the threshold for a framed backdrop.
constexpr std::int32_t kTitleWidth = 640, kTitleHeight = 480;

// Saturates 64-bit coordinates to the int32 range, so sums of offsets cannot wrap when passed to
// the drawing calls.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Sizes below 1 become 1, and if canvas_new yields nothing the result is a 1×1 canvas of the fill
// colour, so callers always get something to draw on.
Canvas blank(std::int64_t w, std::int64_t h, std::uint8_t fill = 0) {
  auto made = canvas_new(static_cast<std::uint64_t>(std::max<std::int64_t>(w, 1)),
                         static_cast<std::uint64_t>(std::max<std::int64_t>(h, 1)), fill);
  return made ? std::move(*made) : Canvas{{fill}, 1, 1};
}

// Drops every '&', so "&Start" is drawn as "Start".
std::string without_ampersands(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '&') out.push_back(c);
  }
  return out;
}

// Position and size stay in template units; callers convert them with start_pixel_rect, directly
// or through draw_start_button.
StartRect item_units(const DialogItem& item) { return {item.x, item.y, item.cx, item.cy}; }

void text(const BitmapFont& font, Canvas& c, std::string_view t, std::int64_t x, std::int64_t y) {
  bitmap_font_draw_text(font, c, t, clamp32(x), clamp32(y));
}

void tile(Canvas& c, const std::optional<Canvas>& tile_image) {
  if (tile_image) canvas_fill_tiled(c, *tile_image, 0, 0);
}

// Clips the rectangle to the canvas before writing; for example x = -5, w = 10 fills columns 0 to
// 4. A zero or negative width gives x0 >= x1 and nothing is written, and rows past the bottom are
// skipped because y1 is capped.
void fill_rect(Canvas& c, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t colour) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(x + w, static_cast<std::int64_t>(c.width));
  const std::int64_t y1 = std::min<std::int64_t>(y + h, static_cast<std::int64_t>(c.height));
  for (std::int64_t row = y0; row < y1; ++row) {
    if (x0 >= x1) break;
    std::fill_n(c.pixels.begin() + row * static_cast<std::int64_t>(c.width) + x0, x1 - x0, colour);
  }
}

// Matches only items whose class is an ordinal rather than a name; the check-box test also
// requires the style bits masked by 0x0E to equal 2.
bool is_plain_button(const DialogItem& item) { return !item.class_name.as_name() && item.class_name.as_id() == 0x80; }
bool is_check_box(const DialogItem& item) { return is_plain_button(item) && (item.style & 0x0E) == 2; }
bool is_static(const DialogItem& item) { return !item.class_name.as_name() && item.class_name.as_id() == 0x82; }

// The cel of a tick-box style list, blitted when present.
void blit_cel(Canvas& c, const std::vector<Canvas>& cels, std::size_t cel, std::int64_t x, std::int64_t y) {
  // An index past the end of cels draws nothing.
  if (cel < cels.size()) canvas_blit(c, cels[cel], clamp32(x), clamp32(y));
}

// The words of the paragraphs gathered into lines: `width_at` gives the
// room of the line at a y; each line is drawn at the x it gives.
template <class Room>
void draw_paragraphs(const BitmapFont& font, Canvas& c, const std::vector<std::string>& paragraphs, std::int64_t y,
                     Room room) {
  // Each paragraph starts on a fresh line, and lines are 12 px apart. room is asked again before
  // each word, so the width may change as y moves down. A line only breaks when it already holds a
  // word, so a single word wider than the room is still drawn alone on its line.
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    for (std::string_view word : split_unicode_words(paragraph)) {
      const auto [x, width] = room(y);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (!line.empty() && bitmap_font_text_width(font, candidate) > width) {
        text(font, c, line, x, y);
        y += 12;
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
    }
    if (!line.empty()) {
      text(font, c, line, room(y).first, y);
      y += 12;
    }
  }
}

// The status line: the start font in the bright colour on a dark strip
// across the foot of the screen, from `x`.
void draw_status_line(const StartScreens& s, Canvas& c, std::int64_t x) {
  // The strip is 16 px high and spans the full canvas width; the text sits 2 px below its top.
  constexpr std::int64_t kHeight = 16;
  const auto height = static_cast<std::int64_t>(c.height);
  fill_rect(c, 0, height - kHeight, static_cast<std::int64_t>(c.width), kHeight, s.dark_colour);
  bitmap_font_draw_text_colour(s.start_font, c, s.status, clamp32(x), clamp32(height - kHeight + 2), s.bright_colour);
}

// Gives two empty names when selected is not a valid index into side_names.
std::pair<std::string, std::string> chosen_sides(const StartScreens& s) {
  if (const auto* sides = start_list_entry(s.side_names, s.selected)) return *sides;
  return {};
}

// Fixed 640×480: the start picture at the origin, each template item as a button, then the four
// extra buttons.
Canvas state_title(const StartScreens& s) {
  Canvas c = blank(kTitleWidth, kTitleHeight);
  if (s.start_picture) canvas_blit(c, *s.start_picture, 0, 0);
  if (s.startgame_template) {
    for (const DialogItem& item : s.startgame_template->items) draw_start_button(s, c, item_units(item), item.title);
  }
  for (std::size_t k = 0; k < 4; ++k) {
    draw_start_button(s, c, start_extra_button_rect(s.startgame_template, k), kExtraLabels[k]);
  }
  return c;
}

// Layout used when game is 0, on a fixed 405×396 canvas. The title of entry 10 is always drawn at
// (211,135).
Canvas state_scenarios_first_game(const StartScreens& s) {
  Canvas c = blank(405, 396);
  if (s.scenario_map) canvas_blit(c, *s.scenario_map, 0, 0);
  const std::string* last_title = start_list_entry(s.titles, 10);
  if (last_title) text(s.start_font, c, *last_title, 211, 135);
  if (s.selected == 1) {
    const std::size_t r = s.row;
    // Horizontal offsets from a label's left edge at which the mark for rows 0 to 9 is placed.
    constexpr std::array<std::int32_t, 10> kMarkDx{9, 9, 10, 9, 9, 9, 2, 1, 1, 2};
    const auto* label = start_list_entry(s.label_rects, r);
    if (r < 10 && r < s.battle_marks.size() && label) {
      // Works on a copy, so recolouring every non-zero pixel to the highlight colour leaves
      // s.battle_marks unchanged; zero pixels stay zero.
      Canvas mark = s.battle_marks[r];
      for (std::uint8_t& p : mark.pixels) {
        if (p != 0) p = s.highlight_colour;
      }
      canvas_blit(c, mark, clamp32(std::int64_t{(*label)[0]} + kMarkDx[r]), clamp32(std::int64_t{(*label)[1]} + 2));
    } else if (r == 10 && last_title) {
      // With row 10 selected, its title is drawn a second time, one pixel right of the first.
      text(s.start_font, c, *last_title, 212, 135);
    }
    if (const auto* title = start_list_entry(s.titles, r)) text(s.start_font, c, *title, 70, 196);
    if (const auto* description = start_list_entry(s.descriptions, r)) {
      // The description wraps in a fixed column at x = 70, 255 px wide, starting at y = 214.
      draw_paragraphs(s.start_font, c, *description, 214,
                      [](std::int64_t) { return std::pair<std::int64_t, std::int64_t>{70, 255}; });
    }
  }
  if (s.scenario_template) {
    for (const DialogItem& item : s.scenario_template->items) {
      // Only items whose template x is at most 228 are drawn.
      if (item.x <= 228) draw_start_button(s, c, item_units(item), item.title);
    }
  }
  return c;
}

Canvas state_scenarios(const StartScreens& s) {
  if (s.game == 0) return state_scenarios_first_game(s);
  std::int64_t w = 460, h = 422;
  if (s.scenario_template) {
    // Canvas size uses the same ratios as start_pixel_rect; for example cx 200, cy 160 gives
    // 350×260.
    w = std::int64_t{s.scenario_template->cx} * 7 / 4;
    h = std::int64_t{s.scenario_template->cy} * 13 / 8;
  }
  Canvas c = blank(w, h);
  if (s.scenario_map) canvas_blit(c, *s.scenario_map, 0, 0);
  if (s.selected == 1) {
    const std::size_t r = s.row;
    if (const auto* label = start_list_entry(s.label_rects, r)) {
      // The outline lies one pixel outside the label rectangle on every side.
      frame_rect_outline_colour(c, std::int64_t{(*label)[0]} - 1, std::int64_t{(*label)[1]} - 1,
                                std::int64_t{(*label)[2]} + 2, std::int64_t{(*label)[3]} + 2, s.bright_colour);
    }
    const std::int64_t bx = s.text_box[0], by = s.text_box[1], bw = s.text_box[2];
    std::int64_t pw = 0, ph = 0;
    const auto* picture = start_list_entry(s.overview_pictures, r);
    if (picture && *picture) {
      canvas_blit(c, **picture, clamp32(bx), clamp32(by));
      pw = static_cast<std::int64_t>((*picture)->width);
      ph = static_cast<std::int64_t>((*picture)->height);
    }
    if (const auto* description = start_list_entry(s.descriptions, r)) {
      // Lines starting above the picture's bottom (by + ph) begin 4 px right of the picture; later
      // lines use the box width less 4 px on each side. Example: bx 10, by 100, bw 200, picture
      // 60×40 gives x 74 and width 136 up to y 139, then x 14 and width 192.
      draw_paragraphs(s.game_font, c, *description, by + 2, [&](std::int64_t y) {
        if (y < by + ph) return std::pair<std::int64_t, std::int64_t>{bx + 4 + pw, bw - pw - 4};
        return std::pair<std::int64_t, std::int64_t>{bx + 4, bw - 8};
      });
    }
  }
  if (s.scenario_template) {
    for (const DialogItem& item : s.scenario_template->items) {
      // Only items whose left edge lies within the template width are drawn.
      if (item.x < s.scenario_template->cx) draw_start_button(s, c, item_units(item), item.title);
    }
  }
  return c;
}

Canvas state_sides(const StartScreens& s) {
  std::int64_t w = 341, h = 186;
  if (s.intro_template) {
    w = std::int64_t{s.intro_template->cx} * 7 / 4;
    h = std::int64_t{s.intro_template->cy} * 13 / 8;
  }
  Canvas c = blank(w, h);
  tile(c, s.background_tile);
  // Without the template only the tiled background is shown.
  if (!s.intro_template) return c;
  const auto sides = chosen_sides(s);
  for (const DialogItem& item : s.intro_template->items) {
    const StartRect r = start_pixel_rect(item_units(item));
    // Ids 101 and 102 show the first and second side names, id 1 is a push button, 103 to 106 are
    // radio rows, and anything else is plain text.
    if (item.id == 101 || item.id == 102) {
      text(s.start_font, c, item.id == 101 ? sides.first : sides.second, r.x, r.y);
    } else if (item.id == 1) {
      draw_start_button(s, c, item_units(item), item.title);
    } else if (item.id >= 103 && item.id <= 106) {
      // Ids 103 and 104 read computer[0], and 105 and 106 read computer[1]. 103 and 105 show cel f
      // and their partners the other cel, so computer[0] != 0 shows cel 1 for 103 and cel 0 for
      // 104.
      const std::uint8_t f = s.computer[(item.id - 103) / 2] != 0 ? 1 : 0;
      const std::size_t cel = (item.id == 103 || item.id == 105) ? f : 1 - f;
      blit_cel(c, s.radio, cel, r.x, r.y);
      text(s.start_font, c, item.title, std::int64_t{r.x} + 16, r.y);
    } else {
      text(s.start_font, c, item.title, r.x, r.y);
    }
  }
  return c;
}

Canvas state_rout_levels(const StartScreens& s) {
  std::int64_t w = 322, h = 273;
  if (s.army_rout_template) {
    w = std::int64_t{s.army_rout_template->cx} * 7 / 4;
    h = std::int64_t{s.army_rout_template->cy} * 13 / 8;
  }
  Canvas c = blank(w, h);
  tile(c, s.background_tile);
  const auto sides = chosen_sides(s);
  const BitmapFont& f = s.start_font;
  for (std::size_t side = 0; side < 2; ++side) {
    // The two sides sit in columns centred at x 88 and 245. Each has its name centred at y 16, a
    // 56×35 frame with the level centred in its left 40 px, and two small boxes for + and - at its
    // right edge.
    const std::int64_t centre = side == 0 ? 88 : 245;
    const std::string& name = side == 0 ? sides.first : sides.second;
    text(f, c, name, centre - bitmap_font_text_width(f, name) / 2, 16);
    frame_rect_outline_colour(c, centre - 28, 49, 56, 35, s.frame_colour);
    const std::string level = fmt::format("{}", s.rout[side]);
    text(f, c, level, centre - 28 + (40 - bitmap_font_text_width(f, level)) / 2, 61);
    frame_rect_outline_colour(c, centre + 12, 49, 16, 17, s.frame_colour);
    frame_rect_outline_colour(c, centre + 12, 66, 16, 18, s.frame_colour);
    text(f, c, "+", centre + 17, 50);
    text(f, c, "-", centre + 18, 67);
  }
  // The difficulty label uses the second side's name only when computer[0] is 1 and computer[1] is
  // 0; otherwise it uses the first side's.
  const bool person_second = s.computer[0] == 1 && s.computer[1] == 0;
  const std::string difficulty = fmt::format("{} Difficulty Level", person_second ? sides.second : sides.first);
  text(f, c, difficulty, (w - bitmap_font_text_width(f, difficulty)) / 2, 100);
  if (!s.army_rout_template) return c;
  for (const DialogItem& item : s.army_rout_template->items) {
    const StartRect r = start_pixel_rect(item_units(item));
    if (item.id >= 10 && item.id <= 13) {
      // Ids 10 to 13 are radio rows; the one with id - 10 equal to s.row shows cel 1.
      blit_cel(c, s.radio, static_cast<std::size_t>(item.id - 10) == s.row ? 1 : 0, r.x, r.y);
      text(f, c, without_ampersands(item.title), std::int64_t{r.x} + 16, r.y);
    } else if (is_check_box(item)) {
      // Id 14 takes its cel index from check_14, and every other check box from check_other.
      blit_cel(c, s.check_box, item.id == 14 ? s.check_14 : s.check_other, r.x, r.y);
      text(f, c, without_ampersands(item.title), std::int64_t{r.x} + 16, r.y);
    } else if (is_static(item)) {
      text(f, c, item.title, r.x, r.y);
    } else {
      draw_start_button(s, c, item_units(item), item.title);
    }
  }
  return c;
}

}  // namespace

// Integer division truncates toward zero; for example {8, 8, 40, 14} becomes {14, 13, 70, 22}.
StartRect start_pixel_rect(StartRect u) {
  return {clamp32(std::int64_t{u.x} * 7 / 4), clamp32(std::int64_t{u.y} * 13 / 8),
          clamp32(std::int64_t{u.width} * 7 / 4), clamp32(std::int64_t{u.height} * 13 / 8)};
}

// Half-open test; the far edges are summed in 64 bits, so a rectangle near INT32_MAX cannot
// overflow.
bool start_rect_contains(StartRect r, std::int32_t x, std::int32_t y) {
  return r.x <= x && std::int64_t{x} < std::int64_t{r.x} + r.width && r.y <= y &&
         std::int64_t{y} < std::int64_t{r.y} + r.height;
}

StartRect start_extra_button_rect(const std::optional<DialogTemplate>& startgame, std::size_t k) {
  // Each later button is 16 units lower; k above 3 reuses the offset of k = 3, which is 48.
  const std::int32_t step = static_cast<std::int32_t>(16 * std::min<std::size_t>(k, 3));
  if (startgame) {
    std::optional<std::int32_t> left, right, bottom;
    // Bounding box, in template units, of the items with non-negative x.
    for (const DialogItem& item : startgame->items) {
      if (item.x < 0) continue;
      const std::int32_t r = item.x + item.cx, b = item.y + item.cy;
      left = left ? std::min<std::int32_t>(*left, item.x) : item.x;
      right = right ? std::max(*right, r) : r;
      bottom = bottom ? std::max(*bottom, b) : b;
    }
    if (left) {
      // The width is read as a signed 16-bit value. If it is under 140, the buttons stack under
      // the items; for example left 20, bottom 150, width 100 and k = 2 give {20, 192, 100, 14}.
      // Otherwise, or with no template, the fixed column at (4, 4) is used.
      const auto width = static_cast<std::int16_t>(static_cast<std::uint16_t>(*right - *left));
      if (width < 140) return {*left, *bottom + 10 + step, width, 14};
    }
  }
  return {4, 4 + step, 90, 14};
}

// Gives an empty view for k of 4 or more.
std::string_view start_extra_button_label(std::size_t k) { return k < 4 ? kExtraLabels[k] : std::string_view(); }

void draw_start_button(const StartScreens& s, Canvas& canvas, StartRect units, std::string_view label) {
  const StartRect r = start_pixel_rect(units);
  // A button shows as pressed only while s.pressed is set and the press point lies inside its
  // pixel rectangle.
  const bool pressed = s.pressed && start_rect_contains(r, s.press_x, s.press_y);
  // Items at least 70 units wide use the big art; the pressed look takes cel 1 only when the art
  // has one.
  const std::vector<Canvas>& art = units.width >= 70 ? s.big_push_button : s.push_button;
  if (!art.empty()) {
    const Canvas& cel = pressed && art.size() > 1 ? art[1] : art[0];
    // The art is centred on the rectangle and may overhang it.
    canvas_blit(canvas, cel, clamp32(r.x + (std::int64_t{r.width} - static_cast<std::int64_t>(cel.width)) / 2),
                clamp32(r.y + (std::int64_t{r.height} - static_cast<std::int64_t>(cel.height)) / 2));
  }
  const std::string t = without_ampersands(label);
  const std::int64_t p = pressed ? 1 : 0;
  // The label is centred assuming an 11 px text height and moves 1 px right and down while
  // pressed.
  text(s.start_font, canvas, t, r.x + p + (std::int64_t{r.width} - bitmap_font_text_width(s.start_font, t)) / 2,
       r.y + p + (std::int64_t{r.height} - 11) / 2);
}

void frame_rect_outline_colour(Canvas& c, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                               std::uint8_t colour) {
  // A zero or negative size, or an inconsistent canvas, draws nothing; otherwise four 1 px edges
  // are drawn, each clipped by fill_rect.
  if (w <= 0 || h <= 0 || !canvas_is_consistent(c)) return;
  fill_rect(c, x, y, w, 1, colour);
  fill_rect(c, x, y + h - 1, w, 1, colour);
  fill_rect(c, x, y, 1, h, colour);
  fill_rect(c, x + w - 1, y, 1, h, colour);
}

Canvas start_screen_picture(const StartScreens& s, std::int64_t width, std::int64_t height, std::int64_t inner_width,
                            std::int64_t inner_height) {
  Canvas c = blank(width, height);
  tile(c, s.background_tile);
  if (s.start_picture) {
    canvas_blit(c, *s.start_picture,
                clamp32((static_cast<std::int64_t>(c.width) - static_cast<std::int64_t>(s.start_picture->width)) / 2),
                clamp32((static_cast<std::int64_t>(c.height) - static_cast<std::int64_t>(s.start_picture->height)) / 2));
  }
  // Each pixel value is used as an index into dim_table to darken the background.
  for (std::uint8_t& p : c.pixels) p = s.dim_table[p];
  const std::int64_t ox = (static_cast<std::int64_t>(c.width) - inner_width) / 2;
  const std::int64_t oy = (static_cast<std::int64_t>(c.height) - inner_height) / 2;
  // Fills a block of the inner size offset 6 px down and right, then one 2 px larger on each side
  // around the inner area; the picture blitted later covers the interior.
  fill_rect(c, ox + 6, oy + 6, inner_width, inner_height, s.frame_colour);
  fill_rect(c, ox - 2, oy - 2, inner_width + 4, inner_height + 4, s.frame_colour);
  return c;
}

Canvas build_start_state(const StartScreens& s) {
  switch (s.state) {
    // Any other state, including 0, draws the title.
    case 1: return state_scenarios(s);
    case 2: return state_sides(s);
    case 3: return state_rout_levels(s);
    default: return state_title(s);
  }
}

StartFit fit_start_screen(StartScreens& s, std::optional<WindowSize> window) {
  StartFit fit;
  Canvas picture = build_start_state(s);
  const auto w = static_cast<std::int64_t>(picture.width), h = static_cast<std::int64_t>(picture.height);
  // In single precision, as the scale is kept: 1280 / (800 / 480) is then
  // exactly 768.
  const float ww = window ? static_cast<float>(window->width) : static_cast<float>(w);
  const float wh = window ? static_cast<float>(window->height) : static_cast<float>(h);
  // The picture counts as at least 640×480, and the scale is never below 0.25. For example a
  // 1000×900 window with a 405×396 picture gives min(1.5625, 1.875) = 1.5625, so the canvas is
  // 640×576.
  const float scale = std::max(std::min(ww / static_cast<float>(std::max<std::int64_t>(w, kTitleWidth)),
                                        wh / static_cast<float>(std::max<std::int64_t>(h, kTitleHeight))),
                               0.25f);
  fit.scale = scale;
  // The canvas is never smaller than the picture.
  const std::int64_t cw = std::max<std::int64_t>(w, static_cast<std::int64_t>(std::ceil(ww / scale)));
  const std::int64_t ch = std::max<std::int64_t>(h, static_cast<std::int64_t>(std::ceil(wh / scale)));
  // A picture as large as the title picture has a plain tiled background
  // (inner size 0 in the cache's key), a smaller one the framed backdrop.
  const bool framed = w < kTitleWidth || h < kTitleHeight;
  const std::int64_t iw = framed ? w : 0, ih = framed ? h : 0;
  // The backdrop is rebuilt only when its size or inner size changes; otherwise the cached one is
  // reused.
  if (!s.backdrop || s.backdrop->width != cw || s.backdrop->height != ch || s.backdrop->inner_width != iw ||
      s.backdrop->inner_height != ih) {
    Canvas backdrop;
    if (framed) {
      backdrop = start_screen_picture(s, cw, ch, w, h);
    } else {
      backdrop = blank(cw, ch);
      tile(backdrop, s.background_tile);
    }
    s.backdrop = StartScreens::Backdrop{cw, ch, iw, ih, std::move(backdrop)};
  }
  fit.canvas = s.backdrop->canvas;
  // Centres the picture on the canvas; a 640 px canvas and a 405 px picture give an origin x of
  // 117.
  fit.origin_x = clamp32((static_cast<std::int64_t>(fit.canvas.width) - w) / 2);
  fit.origin_y = clamp32((static_cast<std::int64_t>(fit.canvas.height) - h) / 2);
  canvas_blit(fit.canvas, picture, fit.origin_x, fit.origin_y);
  // The status text starts 8 px right of the picture's left edge, while its strip spans the whole
  // canvas.
  if (!s.status.empty()) draw_status_line(s, fit.canvas, std::int64_t{fit.origin_x} + 8);
  return fit;
}

std::optional<Canvas> render_start_screen_fitted(AppState& app) {
  // With no start screens, nothing on app is changed.
  if (!app.start_screens) return std::nullopt;
  std::optional<WindowSize> window;
  // Without a presenter the window stays empty, so the fit uses the picture's own size.
  if (app.presenter) window = window_inner_size(app);
  StartFit fit = fit_start_screen(*app.start_screens, window);
  app.display_scale = fit.scale;
  app.start_origin_x = fit.origin_x;
  app.start_origin_y = fit.origin_y;
  return std::move(fit.canvas);
}

void show_start_screen(AppState& app) {
  auto canvas = render_start_screen_fitted(app);
  if (!canvas) return;
  // The view is centred on the new canvas, which replaces every existing canvas, and zoom resets
  // to level 0.
  app.view_centre = {static_cast<float>(canvas->width) / 2, static_cast<float>(canvas->height) / 2};
  app.canvases.clear();
  app.canvases.push_back(std::move(*canvas));
  app.zoom_level = 0;
  if (app.presenter) {
    // A failed rebuild of the GPU layers is only printed; the redraw is still requested.
    if (auto layers = rebuild_gpu_layers(app); !layers) fmt::print(stderr, "error: {}\n", layers.error());
  }
  app_request_redraw(app);
}

}  // namespace tolvaran
