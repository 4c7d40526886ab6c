/*
 * Paints the battle HUD into an 8-bit indexed canvas that starts all zero: paint calls one routine
 * per element in a fixed order, so later elements cover earlier ones, and hud_draw runs it on a
 * fresh canvas. HudPicture::draw builds a HudPictureKey from every input that changes pixels and
 * compares it and the open dialog with what it painted last. It repaints its kept buffer only when
 * one of them differs. The painting and the key both take the wrapped message lines and the
 * buttons' disabled states from the same functions, so they agree. overview_map_hit turns a
 * pointer position back into map fractions using the map origin that draw_overview computes when
 * cel 0 is shown.
 */
#include "ui/hud_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/exe_resources.h"
#include "play/unit_orders.h"
#include "ui/bitmap_font.h"
#include "ui/dialog.h"

namespace tolvaran {

namespace {

// Fixed rows and limits used below: the top row of the overview art, the top row of its map, how
// many message lines the window keeps, and the width a wrapped line must stay under.
constexpr std::int32_t kOverviewTop = 53;
constexpr std::int32_t kOverviewMapTop = 79;
constexpr std::size_t kMessageWindowLines = 7;
constexpr std::int64_t kMessageLineWidth = 247;

// Saturates a 64-bit coordinate into the int32 range taken by canvas_blit and the font calls, so
// far-off positions clip instead of wrapping around.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Truncates toward zero, saturating; NaN gives 0.
std::int64_t trunc64(double v) {
  if (std::isnan(v)) return 0;
  // Values beyond about ±9.2e18 saturate to the int64 limits rather than overflowing the cast.
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::int64_t width_of(const Canvas& c) { return static_cast<std::int64_t>(c.width); }
std::int64_t height_of(const Canvas& c) { return static_cast<std::int64_t>(c.height); }

void put(Canvas& canvas, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  // Off-canvas points, negative ones included, are dropped, so callers can plot without clipping
  // first.
  if (x < 0 || y < 0 || x >= width_of(canvas) || y >= height_of(canvas)) return;
  canvas.pixels[static_cast<std::size_t>(y) * canvas.width + static_cast<std::size_t>(x)] = colour;
}

// Fills a rectangle clipped to the canvas before the loops run.
void fill(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t colour) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  // If the clipped range is empty vertically the row loop does not run; if it is empty
  // horizontally the count below is clamped to 0.
  const std::int64_t x1 = std::min(x + w, width_of(canvas)), y1 = std::min(y + h, height_of(canvas));
  for (std::int64_t r = y0; r < y1; ++r) {
    std::fill_n(canvas.pixels.begin() + static_cast<std::ptrdiff_t>(r * width_of(canvas) + x0),
                std::max<std::int64_t>(x1 - x0, 0), colour);
  }
}

// Linear search by group name that returns the first match; null when no group has that name.
const std::vector<Canvas>* overview_group(const HudContext& hud, std::string_view name) {
  for (const auto& [group, cels] : hud.overview_art) {
    if (group == name) return &cels;
  }
  return nullptr;
}

void draw_overview(const HudContext& hud, Canvas& canvas, const OverviewModel& model) {
  const std::vector<Canvas>* cels = overview_group(hud, model.battle_name);
  // At least three cels are needed because cel 2 is the map, and turned must index an existing
  // cel; otherwise not even the art is drawn.
  if (!cels || cels->size() < 3 || model.turned >= cels->size()) return;
  const Canvas& art = (*cels)[model.turned];
  const Canvas& map = (*cels)[2];
  const std::int64_t w = width_of(canvas);
  const std::int64_t mw = width_of(map), mh = height_of(map);
  // The map area starts 30 pixels right of the art's left edge, which is placed 4 pixels in from
  // the canvas's right edge. With W = 640 and an 80-wide cel, the art is at x = 556 and the map at
  // x = 586.
  const std::int64_t left = w - width_of(art) + 26;
  canvas_blit(canvas, art, clamp32(w - width_of(art) - 4), kOverviewTop);
  const auto on_map = [&](std::int64_t x, std::int64_t y) {
    return left <= x && x < left + mw && kOverviewMapTop <= y && y < kOverviewMapTop + mh;
  };
  const auto plot = [&](std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (on_map(x, y)) put(canvas, x, y, colour);
  };
  for (const OverviewMarker& marker : model.markers) {
    // Marker fractions are scaled by the map size and truncated, then drawn as a 2 x 2 dot.
    // Fractions outside 0..1 land off the map and are dropped by plot. For example, 0.5 on a
    // 20-wide map gives column left + 10.
    const std::int64_t px = left + trunc64(static_cast<double>(marker.x) * static_cast<double>(mw));
    const std::int64_t py = kOverviewMapTop + trunc64(static_cast<double>(marker.y) * static_cast<double>(mh));
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) plot(px + dx, py + dy, marker.colour);
  }
  // View fractions are clamped to 0..1 and NaN becomes 0. That keeps every edge on the map, unlike
  // the markers, whose positions are not clamped.
  const auto unit = [](float v) { return std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0); };
  const std::int64_t x0 = left + trunc64(unit(model.left) * static_cast<double>(mw));
  // The far edges subtract one, so right = 1 puts the outline on the map's last column rather than
  // one past it.
  const std::int64_t x1 = left - 1 + trunc64(unit(model.right) * static_cast<double>(mw));
  const std::int64_t y0 = kOverviewMapTop + trunc64(unit(model.top) * static_cast<double>(mh));
  const std::int64_t y1 = kOverviewMapTop - 1 + trunc64(unit(model.bottom) * static_cast<double>(mh));
  // Every coordinate lies within the map area, so the loops are bounded by it.
  for (std::int64_t x = x0; x <= x1; ++x) {
    plot(x, y0, 255);
    plot(x, y1, 255);
  }
  for (std::int64_t y = y0; y <= y1; ++y) {
    plot(x0, y, 255);
    plot(x1, y, 255);
  }
}

void draw_toolbar_strip(const HudContext& hud, Canvas& canvas) {
  // A zero-width tile would make the column step below zero and the loop endless, so such a tile
  // draws no strip at all.
  if (!hud.blocks_tile || hud.blocks_tile->width == 0 || hud.blocks_tile->height == 0) return;
  const Canvas& tile = *hud.blocks_tile;
  // The strip fills at most 30 rows from kToolbarTop, and fewer for a shorter tile. A 20-row tile
  // fills rows 19 to 38.
  const std::int64_t rows = std::min<std::int64_t>(height_of(tile), 30);
  const std::int64_t w = width_of(canvas);
  for (std::int64_t k = 0; k < rows; ++k) {
    const std::int64_t y = kToolbarTop + k;
    if (y >= height_of(canvas)) break;
    const std::uint8_t* source = tile.pixels.data() + static_cast<std::size_t>(k) * tile.width;
    std::uint8_t* target = canvas.pixels.data() + static_cast<std::size_t>(y) * canvas.width;
    for (std::int64_t x = 0; x < w; x += width_of(tile)) {
      const std::int64_t n = std::min(width_of(tile), w - x);
      // Tile rows are copied verbatim, including index 0, so the strip is opaque. The last copy
      // across a row is cut to the canvas width.
      std::copy_n(source, n, target + x);
    }
  }
}

void draw_toolbar_buttons(const HudContext& hud, Canvas& canvas, const PlayState* play) {
  // Rows without an image list are skipped. hud_picture_key uses the same count, so the key and
  // the picture cover the same buttons.
  const std::size_t n = std::min(hud.toolbar.buttons.size(), hud.button_images.size());
  const std::int64_t px = hud.pointer_x, py = hud.pointer_y;
  for (std::size_t i = 0; i < n; ++i) {
    const ToolbarButton& button = hud.toolbar.buttons[i];
    const std::int64_t centre = button.x_centre;
    // A button is pressed while the pointer is held inside the 24-pixel-wide box centred on
    // x_centre, between the button rows' top and their exclusive bottom.
    const bool pressed = hud.pointer_held && centre - 12 <= px && px < centre + 12 && kToolbarButtonTop <= py &&
                         py < kToolbarButtonBottom;
    // The image index is 0 for normal, 1 for pressed, 2 for disabled and 3 for pressed and
    // disabled. A list lacking that index draws nothing for the button.
    const std::size_t state = (pressed ? 1 : 0) + (hud_button_disabled(play, button.code) ? 2 : 0);
    const std::vector<Canvas>& images = hud.button_images[i];
    if (images.size() > state) canvas_blit(canvas, images[state], clamp32(centre - 12), kToolbarButtonTop);
  }
}

void draw_status_bar(const HudContext& hud, Canvas& canvas, const std::array<std::string, 3>& status) {
  // Only a set of exactly four pieces is drawn: left cap, repeated middle, right cap and
  // separator.
  if (hud.status_bar_art.size() != 4) return;
  const std::int64_t w = width_of(canvas), h = height_of(canvas);
  const std::int32_t y = clamp32(h - kStatusBarHeight);
  const Canvas& middle = hud.status_bar_art[1];
  if (middle.width > 0) {
    // The middle is tiled first so the caps and separators overwrite it. The zero-width guard
    // keeps the loop from never advancing.
    for (std::int64_t x = 0; x < w; x += width_of(middle)) canvas_blit(canvas, middle, clamp32(x), y);
  }
  canvas_blit(canvas, hud.status_bar_art[0], 0, y);
  canvas_blit(canvas, hud.status_bar_art[2], clamp32(w - width_of(hud.status_bar_art[2])), y);
  const std::int64_t half = width_of(hud.status_bar_art[3]) / 2;
  // The separators are centred at 3/4 and 6/7 of the width, which is 480 and 548 for W = 640. The
  // second and third texts start 4 pixels past each separator's right half.
  const std::int64_t s1 = w * 3 / 4, s2 = w * 6 / 7;
  for (std::int64_t s : {s1, s2}) canvas_blit(canvas, hud.status_bar_art[3], clamp32(s - half), y);
  const std::int32_t text_y = clamp32(h - 32);
  bitmap_font_draw_text(hud.text_font, canvas, status[0], clamp32(width_of(hud.status_bar_art[0]) + 4), text_y);
  bitmap_font_draw_text(hud.text_font, canvas, status[1], clamp32(s1 + half + 4), text_y);
  bitmap_font_draw_text(hud.text_font, canvas, status[2], clamp32(s2 + half + 4), text_y);
}

void draw_message_window(const HudContext& hud, Canvas& canvas, std::span<const std::string> messages) {
  if (messages.empty()) return;
  const std::int64_t w = width_of(canvas), h = height_of(canvas);
  // The window spans from 256 pixels in from the right edge to 3 pixels in, and from 162 rows up
  // to a bottom frame row 53 rows up. Both side frames cover the 108 rows in between.
  const std::int64_t left = w - 256, top = h - 162;
  fill(canvas, left, top, 254, 1, kDialogFrame);
  fill(canvas, left, h - 53, 254, 1, kDialogFrame);
  fill(canvas, left, top + 1, 1, 108, kDialogFrame);
  fill(canvas, w - 3, top + 1, 1, 108, kDialogFrame);
  // The title bar from the blocks tile, anchored at the window's corner.
  const bool tiled = hud.blocks_tile && hud.blocks_tile->width > 0 && hud.blocks_tile->height > 0;
  if (tiled) {
    const Canvas& tile = *hud.blocks_tile;
    const std::int64_t x_from = std::max<std::int64_t>(left + 1, 0), x_to = std::min<std::int64_t>(w - 3, w);
    // The title bar covers the 17 rows below the top frame. Tile coordinates are offsets from the
    // window's top-left corner, so tile pixel (0, 0) sits at the window corner and the modulo
    // operands are never negative.
    for (std::int64_t y = std::max<std::int64_t>(top + 1, 0); y <= std::min<std::int64_t>(h - 145, h - 1); ++y) {
      const std::int64_t ty = (y - top) % height_of(tile);
      for (std::int64_t x = x_from; x < x_to; ++x) {
        put(canvas, x, y, tile.pixels[static_cast<std::size_t>(ty * width_of(tile) + (x - left) % width_of(tile))]);
      }
    }
  } else {
    fill(canvas, left + 1, top + 1, 252, 17, kDialogFace);
  }
  fill(canvas, left + 1, h - 144, 252, 1, kDialogFrame);
  // The text field covers the 90 rows below the title separator, down to just above the bottom
  // frame.
  fill(canvas, left + 1, h - 143, 252, 90, kDialogField);
  std::string title;
  if (hud.resources) {
    // The title is the INFODLG template's title; without resources or that template it stays empty
    // and nothing visible is drawn.
    if (auto info = pe_dialog_template(*hud.resources, "INFODLG")) title = std::move(info->title);
  }
  bitmap_font_draw_text(hud.text_font, canvas, title,
                        clamp32(left + (254 - bitmap_font_text_width(hud.text_font, title)) / 2), clamp32(h - 159));
  // The same lines that hud_picture_key records are drawn here, 12 rows apart, from 142 rows above
  // the bottom.
  const std::vector<std::string> lines = hud_message_window_lines(hud.game_font, messages);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bitmap_font_draw_text(hud.game_font, canvas, lines[i], clamp32(w - 252),
                          clamp32(h - 142 + 12 * static_cast<std::int64_t>(i)));
  }
}

void draw_tooltip(const HudContext& hud, Canvas& canvas) {
  // The cell is borrowed only for the duration of this call.
  const TooltipSlot::Borrow cell = hud.tooltip.borrow();
  if (!cell->text) return;
  const std::int64_t w = width_of(canvas), h = height_of(canvas);
  const std::int64_t tw = bitmap_font_text_width(hud.game_font, *cell->text);
  // The box is 15 rows tall and starts 20 rows below the pointer, raised so that it ends one row
  // above the canvas bottom.
  const std::int64_t top = std::min<std::int64_t>(h - 16, std::int64_t{cell->y} + 20);
  // The box is shifted left so its right edge stays one pixel inside the canvas, then held at x ≥
  // 0. For W = 640, a 4-pixel text and x = 637, the box starts at 633.
  const std::int64_t left = std::max<std::int64_t>(0, std::min<std::int64_t>(w - tw - 7, cell->x));
  fill(canvas, left, top, tw + 6, 15, hud.tooltip_colour);
  frame_rect_outline(canvas, left, top, tw + 6, 15);
  bitmap_font_draw_text(hud.game_font, canvas, *cell->text, clamp32(left + 3), clamp32(top + 1));
}

}  // namespace

bool hud_button_disabled(const PlayState* play, std::uint32_t code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    // These codes are enabled even without a PlayState.
    case 15: return false;
    case 5: return !play || !play_can_about_face(*play);
    case 6: return !play || !play_can_pick_target(*play);
    case 9: return !play || !play->selection;
    // Undo needs a battle with at least one undo entry that has not ended. With play null, codes
    // 5, 6, 9 and 19 are disabled, and every code not listed is always disabled.
    case 19: return !play || play->undo.empty() || play->battle_over;
    default: return true;
  }
}

namespace {

// One message broken into lines under the message window's width: words
// separated by white space, at least one word a line, one empty line for a
// message without words. Widths add up character by character (a word
// always follows a space), so a line's width is kept as it grows.
void wrap_message(const BitmapFont& font, const std::string& message, std::vector<std::string>& lines) {
  const std::int64_t space = bitmap_font_text_width(font, " ");
  std::string line;
  std::int64_t line_width = 0;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t start = message.find_first_not_of(" \t\r\n\f\v", at);
    if (start == std::string::npos) break;
    std::size_t end = message.find_first_of(" \t\r\n\f\v", start);
    if (end == std::string::npos) end = message.size();
    const std::string_view word(message.data() + start, end - start);
    at = end;
    const std::int64_t word_width = bitmap_font_text_width(font, word);
    // The first word of a line is taken whatever its width, so a word wider than the window stands
    // alone on its own line.
    if (line.empty()) {
      line = word;
      line_width = word_width;
    } else if (line_width + space + word_width >= kMessageLineWidth) {
      lines.push_back(std::move(line));
      line = word;
      line_width = word_width;
    } else {
      line += ' ';
      line += word;
      line_width += space + word_width;
    }
  }
  // The last line is pushed even when empty, which gives the one empty line for a message without
  // words.
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> hud_message_window_lines(const BitmapFont& font, std::span<const std::string> messages) {
  // Each message wraps on its own, so only the last messages that give the
  // window's lines are wrapped, however long the log.
  std::vector<std::vector<std::string>> last;  // the last messages' lines, the latest first
  std::size_t count = 0;
  // The loop walks from the newest message back and stops once at least seven lines are collected.
  // For messages of 3, 3 and 1 lines, it wraps the last three and stops at 7.
  for (std::size_t i = messages.size(); i > 0 && count < kMessageWindowLines; --i) {
    last.emplace_back();
    wrap_message(font, messages[i - 1], last.back());
    count += last.back().size();
  }
  std::vector<std::string> lines;
  // The lists were collected newest first, so they are read in reverse to restore the log's order.
  for (auto message = last.rbegin(); message != last.rend(); ++message) {
    for (std::string& line : *message) lines.push_back(std::move(line));
  }
  if (lines.size() > kMessageWindowLines) {
    // The oldest message may add lines past seven, so only the last seven of the combined lines
    // are kept.
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kMessageWindowLines));
  }
  return lines;
}

namespace {

// Paints the whole HUD over a canvas of index 0.
void paint(const HudContext& hud, Canvas& canvas, const HudFrame& frame) {
  // The order is the stacking order: the information windows cover the HUD bars, the dialog covers
  // those, and the tooltip goes over everything.
  if (frame.overview) draw_overview(hud, canvas, *frame.overview);
  draw_toolbar_strip(hud, canvas);
  draw_toolbar_buttons(hud, canvas, frame.play);
  draw_status_bar(hud, canvas, frame.status);
  draw_message_window(hud, canvas, frame.message_lines);
  if (frame.unit_details) hud_draw_unit_details(hud, canvas, *frame.unit_details);
  if (frame.combat_results) hud_draw_combat_results(hud, canvas, *frame.combat_results);
  hud_draw_end_of_game(hud, canvas, frame.outcome);
  if (frame.end_summary) hud_draw_game_overview(hud, canvas, *frame.end_summary);
  if (frame.side_report) hud_draw_army_details(hud, canvas, *frame.side_report);
  if (frame.dialog) dialog_draw(hud, canvas, *frame.dialog);
  draw_tooltip(hud, canvas);
}

}  // namespace

Canvas hud_draw(const HudContext& hud, std::uint32_t width, std::uint32_t height, const HudFrame& frame) {
  // Widening width to size_t before multiplying keeps the pixel count from overflowing 32 bits.
  Canvas canvas{std::vector<std::uint8_t>(std::size_t{width} * height, 0), width, height};
  paint(hud, canvas, frame);
  return canvas;
}

HudPictureKey hud_picture_key(const HudContext& hud, std::uint32_t width, std::uint32_t height,
                              const HudFrame& frame) {
  HudPictureKey key;
  key.width = width;
  key.height = height;
  key.status = frame.status;
  key.overview = frame.overview;
  // The button count matches draw_toolbar_buttons, so only states that can show an image are
  // recorded.
  const std::size_t buttons = std::min(hud.toolbar.buttons.size(), hud.button_images.size());
  key.disabled_buttons.reserve(buttons);
  for (std::size_t i = 0; i < buttons; ++i) {
    key.disabled_buttons.push_back(hud_button_disabled(frame.play, hud.toolbar.buttons[i].code));
  }
  key.message_window = !frame.message_lines.empty();
  // The key holds the wrapped lines rather than the log. Edits to messages that have scrolled out
  // of the window therefore leave the key equal and cause no repaint.
  if (key.message_window) key.message_lines = hud_message_window_lines(hud.game_font, frame.message_lines);
  key.unit_details = frame.unit_details;
  key.combat_results = frame.combat_results;
  key.end_summary = frame.end_summary;
  key.side_report = frame.side_report;
  key.outcome = frame.outcome;
  key.pointer_held = hud.pointer_held;
  key.pointer_x = hud.pointer_x;
  key.pointer_y = hud.pointer_y;
  // The tooltip cell is copied by value, so a later change to its text or position makes the keys
  // differ.
  key.tooltip = *hud.tooltip.borrow();
  return key;
}

const Canvas& HudPicture::draw(const HudContext& hud, std::uint32_t width, std::uint32_t height,
                               const HudFrame& frame) {
  HudPictureKey key = hud_picture_key(hud, width, height, frame);
  // Dialogs match when both are absent, or both present and equal by value; the copy is compared
  // with the dialog where it lies.
  const bool same_dialog = frame.dialog ? dialog_ && *dialog_ == *frame.dialog : !dialog_;
  // The HudContext pointer is part of the match, so a different context repaints even when
  // everything else is equal.
  if (key_ && hud_ == &hud && *key_ == key && same_dialog) return canvas_;
  const std::size_t count = std::size_t{width} * height;
  // A buffer of the right size is cleared in place; any other size is reallocated to all zeros.
  if (canvas_.pixels.size() == count) {
    std::fill(canvas_.pixels.begin(), canvas_.pixels.end(), std::uint8_t{0});
  } else {
    canvas_.pixels.assign(count, 0);
  }
  canvas_.width = width;
  canvas_.height = height;
  paint(hud, canvas_, frame);
  // The key and dialog are stored only after painting, so a repaint that leaves early would keep
  // the old key.
  key_ = std::move(key);
  if (!frame.dialog) {
    dialog_.reset();
  } else if (!same_dialog) {
    dialog_ = *frame.dialog;  // into the strings already held where they are large enough
  }
  hud_ = &hud;
  ++paints_;
  return canvas_;
}

std::optional<std::pair<float, float>> overview_map_hit(const HudContext& hud, std::string_view group,
                                                        std::uint32_t width, std::int32_t x, std::int32_t y) {
  const std::vector<Canvas>* cels = overview_group(hud, group);
  if (!cels || cels->size() < 3) return std::nullopt;
  const std::int64_t mw = width_of((*cels)[2]), mh = height_of((*cels)[2]);
  // The map's left edge is taken from cel 0 whatever cel is shown.
  const std::int64_t left = std::int64_t{width} - width_of((*cels)[0]) + 26;
  // The bounds are half-open, as in draw_overview's on_map. For W = 640 and a map 20 wide and 10
  // tall with an 80-wide cel 0, x runs from 586 to 605 and y from 79 to 88; point (596, 84) gives
  // (0.5, 0.5).
  if (x < left || x >= left + mw || y < kOverviewMapTop || y >= kOverviewMapTop + mh) return std::nullopt;
  return std::pair{static_cast<float>(x - left) / static_cast<float>(mw),
                   static_cast<float>(y - kOverviewMapTop) / static_cast<float>(mh)};
}

}  // namespace tolvaran
