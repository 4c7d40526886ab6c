/*
 * Renders the campaign map screen and the end-of-campaign result screen into 8-bit canvases.
 * campaign_map_draw works in layers. The map and each province's shading, troop numbers, icons and
 * flags go into a viewport canvas. The viewport is copied into a dialog canvas, which also gets
 * the dragged image, the report box and the push buttons. The dialog is centred in the frame, and
 * any notice is drawn onto the frame last. Icon positions come from campaign_unit_icon_layout in
 * dialog coordinates, so callers outside the draw path can reuse them. Shading changes fade in and
 * out block by block through campaign_dissolve_mask.
 */
#include "campaign/screen/campaign_map_draw.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include <fmt/format.h>

#include "ui/bitmap_font.h"
#include "campaign/campaign_report.h"

namespace tolvaran {

namespace {

using Seconds = std::chrono::duration<double>;

// Bounds-checked lookup that gives nullptr past the end, so callers skip a missing asset or index
// instead of reading out of range.
template <typename T>
const T* entry(const std::vector<T>& list, std::uint64_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

// Negative sizes become 0. If canvas_new fails, the result is an empty Canvas, so later blits have
// nothing to write into.
Canvas blank(std::int64_t width, std::int64_t height) {
  const auto w = static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0));
  const auto h = static_cast<std::uint64_t>(std::max<std::int64_t>(height, 0));
  return canvas_new(w, h, 0).value_or(Canvas{});
}

// How often a level's shading is laid over its province.
int shade_count(std::uint8_t level) { return level == 0 ? 2 : level == 1 ? 1 : 0; }

// The campaign's provinces the screen can draw: within both its tables and
// every list of the state it reads.
std::uint64_t drawable_provinces(const CampaignScreen& screen, const CampaignState& state) {
  // draw_province indexes every one of these with [] and no check, so the province loop must stay
  // below this minimum.
  return std::min({screen.area_origins.size(), screen.name_points.size(), screen.icon_origins.size(),
                   screen.numeral_points.size(), screen.flag_points.size(), state.status.size(),
                   state.subjugation.size(), state.units.size()});
}

// One box per battle label, in map coordinates before scrolling; province is the index whose
// status decides whether the label appears.
struct LabelBox {
  std::int32_t x, y, w, h;
  std::uint64_t province;
};
// A box's position here is also its index into screen.battle_labels and the value looked for in
// state.pending.
constexpr std::array<LabelBox, 10> kBattleLabels{{
    {79, 127, 74, 11, 0},
    {186, 24, 43, 11, 0},
    {49, 69, 36, 11, 0},
    {183, 102, 55, 15, 1},
    {318, 183, 23, 11, 2},
    {428, 122, 74, 11, 4},
    {677, 51, 82, 11, 6},
    {769, 29, 62, 11, 6},
    {803, 129, 47, 11, 7},
    {839, 156, 59, 11, 7},
}};

// Clamps into [low, high]; a range with crossed bounds gives its low bound.
std::int32_t clamp_low(std::int32_t v, std::int32_t low, std::int32_t high) {
  // Example: a 20-pixel-wide image in the range [45, 554 - 20] with cursor 10 gives 0 - 10 = -10,
  // which is clamped to 45.
  if (high < low) return low;
  return std::clamp(v, low, high);
}

// Removes every '&' so the caption is measured and drawn with the same characters.
std::string without_ampersands(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != '&') out.push_back(c);
  }
  return out;
}

// Cross-fades one province's shading from the previous level to the current one. Both masks come
// from the same shuffled block order, so the fresh and old masks cover complementary blocks.
void draw_dissolve(const CampaignScreen& screen, Canvas& viewport, const Canvas& shadow, std::int32_t ax,
                   std::int32_t ay, std::uint8_t level, std::uint8_t previous,
                   const std::optional<std::chrono::steady_clock::time_point>& since,
                   std::chrono::steady_clock::time_point now) {
  float f = 0;
  // The fade starts 0.5 s after the change and is complete 1 s later. For example, 0.8 s elapsed
  // gives f = 0.3. With no start time f stays 0, so only the previous level's shading shows.
  if (since) f = static_cast<float>(std::clamp(Seconds(now - *since).count() - 0.5, 0.0, 1.0));
  const Canvas fresh = campaign_dissolve_mask(shadow, f, true, screen.dissolve_block);
  const Canvas old = campaign_dissolve_mask(shadow, f, false, screen.dissolve_block);
  for (int i = 0; i < shade_count(level); ++i) canvas_blit_shadow(viewport, fresh, ax, ay, screen.shadow_table);
  for (int i = 0; i < shade_count(previous); ++i) canvas_blit_shadow(viewport, old, ax, ay, screen.shadow_table);
}

// Draws province p into the viewport, whose coordinates are map coordinates shifted left by the
// scroll and down by map_top. The caller guarantees p is below drawable_provinces.
void draw_province(const CampaignScreen& screen, const CampaignState& state, const CampaignView& view,
                   Canvas& viewport, std::uint64_t p, std::chrono::steady_clock::time_point now) {
  const std::int32_t scroll = view.scroll;
  const std::int32_t ax = screen.area_origins[p].x - scroll;
  const std::int32_t ay = screen.area_origins[p].y + screen.map_top;
  // The area: hidden provinces blacked out (the second game shades them like
  // the others), else the shading of the subjugation level.
  if (screen.game != 1 && state.status[p] == 0) {
    if (const Canvas* blackout = entry(screen.area_blackouts, p)) canvas_blit(viewport, *blackout, ax, ay);
  } else if (const Canvas* shadow = entry(screen.area_shadows, p)) {
    // Only the first entry of changed_provinces is animated. Any other changed province is drawn
    // at its current level at once.
    if (!view.changed_provinces.empty() && view.changed_provinces.front().first == p) {
      draw_dissolve(screen, viewport, *shadow, ax, ay, state.subjugation[p], view.changed_provinces.front().second,
                    view.changed_since, now);
    } else {
      for (int i = 0; i < shade_count(state.subjugation[p]); ++i) {
        canvas_blit_shadow(viewport, *shadow, ax, ay, screen.shadow_table);
      }
    }
  }
  // The drop target under the cursor.
  if (view.hover_valid && view.hovered_province == p) {
    if (const Canvas* outline = entry(screen.area_outlines, p)) canvas_blit(viewport, *outline, ax, ay);
    const Canvas* name = entry(screen.area_names, p);
    if (screen.name_points[p] && name) {
      canvas_blit(viewport, *name, screen.name_points[p]->x - scroll, screen.name_points[p]->y + screen.map_top);
    }
  }
  // The troop total.
  const auto total = static_cast<std::uint16_t>(state.units[p][0] + state.units[p][1]);
  if (total > 0 && screen.numeral_points[p]) {
    std::int32_t x = screen.numeral_points[p]->x - scroll;
    const std::int32_t y = screen.numeral_points[p]->y + screen.map_top;
    // Totals above 999 are shown as 999, so at most three digit images are drawn.
    for (const char digit : fmt::format("{}", std::min<std::uint16_t>(total, 999))) {
      if (const Canvas* image = entry(screen.numerals, static_cast<std::uint64_t>(digit - '0'))) {
        canvas_blit(viewport, *image, x, y);
        // Each digit advances by its own image width plus a 1-pixel gap, so digits of different
        // widths pack tightly.
        x += static_cast<std::int32_t>(image->width) + 1;
      }
    }
  }
  // The troop icons.
  for (const CampaignIconPlacement& icon :
       campaign_unit_icon_layout(screen, state.units, p, scroll, view.icon_splits)) {
    const auto& icons = icon.troop_kind == 0 ? screen.infantry_icons : screen.cavalry_icons;
    if (const Canvas* image = entry(icons, icon.cel)) {
      // The layout returns dialog coordinates, so view_origin is subtracted to land in the
      // viewport.
      canvas_blit(viewport, *image, icon.x - screen.view_origin.x, icon.y - screen.view_origin.y);
    }
  }
  // The army's flag, unless it is being dragged.
  if (p == state.current && view.drag_kind != kCampaignDragFlag && screen.army_flag) {
    canvas_blit(viewport, *screen.army_flag, screen.flag_points[p].x - scroll, screen.flag_points[p].y + screen.map_top);
  }
}

// Draws each dialog item as a centred push-button image with its caption. Item positions are
// scaled from dialog units to pixels by 7/4 horizontally and 13/8 vertically. For example, x = 40
// becomes 70 and cy = 14 becomes 22.
void draw_push_buttons(const CampaignScreen& screen, const CampaignView& view, Canvas& dialog, CampaignPoint origin) {
  if (!screen.dialog) return;
  // The pointer is in frame coordinates; subtracting the dialog origin puts it in the same space
  // as the scaled item rectangles.
  const std::int32_t px = view.pointer_x - origin.x, py = view.pointer_y - origin.y;
  for (const DialogItem& item : screen.dialog->items) {
    const bool enabled = item.id == 11 ? view.subjugate_enabled : item.id == 10 ? view.battle_enabled : true;
    const std::int32_t x = item.x * 7 / 4, y = item.y * 13 / 8, w = item.cx * 7 / 4, h = item.cy * 13 / 8;
    const bool inside = px >= x && px < x + w && py >= y && py < y + h;
    // A button shows as pressed only while the mouse is held inside it and the button is enabled.
    // A pressed button uses the second image and shifts its caption 1 pixel right and down.
    const std::int32_t pressed = enabled && view.button_held && inside ? 1 : 0;
    if (!screen.push_button.empty()) {
      const Canvas& image = screen.push_button[pressed == 1 && screen.push_button.size() > 1 ? 1 : 0];
      canvas_blit(dialog, image, x + (w - static_cast<std::int32_t>(image.width)) / 2,
                  y + (h - static_cast<std::int32_t>(image.height)) / 2);
    }
    const std::string caption = without_ampersands(item.title);
    const std::int32_t text_width = bitmap_font_text_width(screen.button_font, caption);
    // The caption is centred on an assumed text height of 11 pixels.
    const std::int32_t tx = x + (w - text_width) / 2, ty = y + (h - 11) / 2;
    if (enabled) {
      bitmap_font_draw_text(screen.button_font, dialog, caption, tx + pressed, ty + pressed);
    } else {
      // A disabled caption is drawn twice, once in colour 255 offset by one pixel and then in 248
      // on top, and never moves when pressed.
      bitmap_font_draw_text_colour(screen.button_font, dialog, caption, tx + 1, ty + 1, 255);
      bitmap_font_draw_text_colour(screen.button_font, dialog, caption, tx, ty, 248);
    }
  }
}

// Draws the flag or troop icon being dragged, centred on the cursor but kept inside the map area
// of the dialog.
void draw_dragged(const CampaignScreen& screen, const CampaignView& view, Canvas& dialog) {
  const Canvas* image = nullptr;
  if (view.drag_kind == kCampaignDragFlag && screen.army_flag) {
    image = &*screen.army_flag;
  } else if (view.drag_kind == kCampaignDragIcon) {
    const auto& icons = view.drag_troop_kind == 0 ? screen.infantry_icons : screen.cavalry_icons;
    // Maps the dragged denomination to the same cel campaign_unit_icon_layout uses: 50→3, 10→2,
    // 5→1, anything else→0.
    const std::uint64_t cel = view.drag_denomination == 50 ? 3 : view.drag_denomination == 10 ? 2
                              : view.drag_denomination == 5  ? 1
                                                             : 0;
    image = entry(icons, cel);
  }
  if (!image) return;
  const auto w = static_cast<std::int32_t>(image->width), h = static_cast<std::int32_t>(image->height);
  const std::int32_t top = screen.game == 1 ? 8 : screen.game == 2 ? 15 : 17;
  const std::int32_t bottom = screen.game == 1 ? 359 : screen.game == 2 ? 366 : 368;
  // clamp_low keeps the image's left edge at 45 or more even when the image is wider than the
  // allowed span.
  const std::int32_t x = clamp_low(view.drag_cursor_x - w / 2, 45, 554 - w);
  const std::int32_t y = clamp_low(view.drag_cursor_y - h / 2, top, bottom - h);
  canvas_blit(dialog, *image, x, y);
}

void draw_report(const CampaignScreen& screen, const CampaignView& view, Canvas& dialog) {
  const auto dw = static_cast<std::int32_t>(dialog.width), dh = static_cast<std::int32_t>(dialog.height);
  // The dialog must reach row 374 and column 47, or the fill below would start outside the pixel
  // buffer.
  if (dh < 375 || dw < 48) return;
  // Clears rows 374–416 from column 47 up to column 551 or the dialog edge, inside the outline
  // drawn next.
  for (std::int32_t row = 374; row < std::min(dh, 417); ++row) {
    const auto start = static_cast<std::size_t>(row) * dialog.width;
    std::fill(dialog.pixels.begin() + static_cast<std::ptrdiff_t>(start + 47),
              dialog.pixels.begin() + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(std::min(dw, 552))),
              std::uint8_t{255});
  }
  campaign_outline_rect(dialog, 47, 374, 505, 43, 248);
  // A notice keeps the first row to itself (draw_notice).
  const std::size_t rows = view.notice.empty() ? 3 : 2;
  const std::int32_t top = view.notice.empty() ? 376 : 388;
  const std::size_t n = view.report_lines.size();
  const std::size_t first = n > rows ? n - rows : 0;
  for (std::size_t i = first; i < n; ++i) {
    bitmap_font_draw_text(screen.report_font, dialog, view.report_lines[i], 50,
                          top + 12 * static_cast<std::int32_t>(i - first));
  }
}

// The notice in the report's first row, drawn into the frame: in a frame
// too small for the dialog it moves into the frame, on a band of the
// report's colour, so that it is seen at any window size.
void draw_notice(const CampaignScreen& screen, const std::string& notice, Canvas& frame,
                 CampaignPoint origin) {
  // canvas_is_consistent is checked before the row fills below index pixels directly.
  if (notice.empty() || !canvas_is_consistent(frame)) return;
  const auto fw = static_cast<std::int64_t>(frame.width), fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t width = bitmap_font_text_width(screen.report_font, notice);
  // Placed at dialog (50, 376), the report's first row, when that fits. Otherwise it is pulled
  // left or up to stay in the frame. Example: a 400×300 frame with origin.y = -80 gives y =
  // min(296, 288) = 288.
  const std::int64_t x =
      std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t{origin.x} + 50, fw - width));
  const std::int64_t y =
      std::max<std::int64_t>(1, std::min<std::int64_t>(std::int64_t{origin.y} + 376, fh - 12));
  // Clears a band from one row above the text through row y + 11, and 2 pixels either side, so the
  // notice is readable over whatever the dialog left there.
  for (std::int64_t row = std::max<std::int64_t>(y - 1, 0); row < std::min(y + 12, fh); ++row) {
    const std::int64_t left = std::max<std::int64_t>(x - 2, 0), right = std::min(x + width + 2, fw);
    if (left >= right) continue;
    const auto start = static_cast<std::ptrdiff_t>(row * fw);
    std::fill(frame.pixels.begin() + start + left, frame.pixels.begin() + start + right, std::uint8_t{255});
  }
  bitmap_font_draw_text(screen.report_font, frame, notice, static_cast<std::int32_t>(x),
                        static_cast<std::int32_t>(y));
}

}  // namespace

// Centres the dialog. The origin is negative on an axis where the frame is smaller than the
// dialog.
CampaignPoint campaign_dialog_origin(const CampaignScreen& screen, std::int64_t frame_width,
                                     std::int64_t frame_height) {
  return {static_cast<std::int32_t>((frame_width - campaign_dialog_width(screen)) / 2),
          static_cast<std::int32_t>((frame_height - campaign_dialog_height(screen)) / 2)};
}

// Lays out the troop icons of province p as two rows, infantry (kind 0) and cavalry (kind 1) 17
// pixels lower, in dialog coordinates. Each row runs from the largest denomination to the
// smallest. A province past icon_origins or units gives no placements.
std::vector<CampaignIconPlacement> campaign_unit_icon_layout(const CampaignScreen& screen,
                                                             std::span<const std::array<std::uint16_t, 2>> units,
                                                             std::uint64_t p, std::int32_t scroll,
                                                             const CampaignIconSplits& splits) {
  std::vector<CampaignIconPlacement> placements;
  if (p >= screen.icon_origins.size() || p >= units.size()) return placements;
  static constexpr std::array<std::uint16_t, 4> kDenominations{50, 10, 5, 1};
  for (std::uint64_t kind = 0; kind < 2; ++kind) {
    const std::int32_t y = screen.icon_origins[p].y + 17 * static_cast<std::int32_t>(kind) + screen.map_top +
                           screen.view_origin.y;
    std::int32_t x = screen.icon_origins[p].x + screen.view_origin.x - scroll;
    const auto split = splits.find({p, kind});
    // An entry in splits for (p, kind) replaces the counts computed from the unit total, so a row
    // can show a different breakdown.
    const std::array<std::uint16_t, 4> counts =
        split != splits.end() ? split->second : campaign_troop_denominations(units[p][kind]);
    const auto& icons = kind == 0 ? screen.infantry_icons : screen.cavalry_icons;
    for (std::size_t d = 0; d < 4; ++d) {
      const std::uint64_t cel = 3 - d;
      // Icons advance by their width plus 1, or by 16 when that cel's image is missing. A 3-pixel
      // gap follows each non-empty denomination group. Example with step 15 and counts {1,2,0,3}:
      // the 50 sits at x0, the 10s at x0+18 and x0+33, and the 1s at x0+51, x0+66 and x0+81.
      const std::int32_t step = cel < icons.size() ? static_cast<std::int32_t>(icons[cel].width) + 1 : 16;
      for (std::uint16_t i = 0; i < counts[d]; ++i) {
        placements.push_back({kind, cel, kDenominations[d], x, y});
        x += step;
      }
      if (counts[d] > 0) x += 3;
    }
  }
  return placements;
}

// Splits the image into block×block cells and blanks pixels by cell. With keep_marked, only the
// first floor(f·n) cells of a shuffled order keep their pixels; without it, only the other cells
// do. Example: a 10×10 image with block 4 has 3×3 = 9 cells, and f = 0.5 marks 4 of them.
Canvas campaign_dissolve_mask(const Canvas& source, float f, bool keep_marked, std::uint64_t block) {
  Canvas result = source;
  if (!canvas_is_consistent(source) || source.width == 0 || source.height == 0) return result;
  // A block of 0 is treated as 1, so the divisions below never divide by zero.
  const std::uint64_t b = std::max<std::uint64_t>(block, 1);
  const std::uint64_t cols = (source.width + b - 1) / b, rows = (source.height + b - 1) / b;
  const std::uint64_t n = cols * rows;
  std::vector<std::uint64_t> order(n);
  std::iota(order.begin(), order.end(), std::uint64_t{0});
  // The shuffle always starts from the same seed, so the block order is the same on every call and
  // for both masks of a cross-fade. A mask computed at a later f therefore only adds marked cells.
  std::uint32_t g = 625341585u;
  for (std::uint64_t j = n; j >= 2; --j) {
    g = g * 1103515245u + 12345u;
    std::uint64_t i = g >> 8;
    if (i >= j) i %= j;
    std::swap(order[j - 1], order[i]);
  }
  const double wanted = std::floor(static_cast<double>(f) * static_cast<double>(n));
  const std::uint64_t marked_count =
      wanted <= 0 ? 0 : std::min<std::uint64_t>(n, static_cast<std::uint64_t>(std::min(wanted, 1e18)));
  std::vector<bool> marked(n, false);
  for (std::uint64_t i = 0; i < marked_count; ++i) marked[order[i]] = true;
  for (std::uint64_t y = 0; y < source.height; ++y) {
    for (std::uint64_t x = 0; x < source.width; ++x) {
      // Cell index = (y / b) · cols + x / b. Example with b = 4 and cols = 3: pixel (5, 9) is in
      // cell 2·3 + 1 = 7.
      if (marked[(y / b) * cols + x / b] != keep_marked) result.pixels[y * source.width + x] = 0;
    }
  }
  return result;
}

// Draws a one-pixel rectangle border. Each pixel is clipped on its own, so a partly off-image
// rectangle still draws its visible edges.
void campaign_outline_rect(Canvas& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           std::uint8_t colour) {
  if (!canvas_is_consistent(image) || w <= 0 || h <= 0) return;
  auto set = [&](std::int64_t px, std::int64_t py) {
    if (px < 0 || py < 0 || px >= static_cast<std::int64_t>(image.width) ||
        py >= static_cast<std::int64_t>(image.height)) {
      return;
    }
    image.pixels[static_cast<std::size_t>(py) * image.width + static_cast<std::size_t>(px)] = colour;
  };
  // right and bottom are computed in 64 bits so that x + w and y + h cannot overflow.
  const std::int64_t right = std::int64_t{x} + w - 1, bottom = std::int64_t{y} + h - 1;
  for (std::int64_t px = x; px <= right; ++px) {
    set(px, y);
    set(px, bottom);
  }
  for (std::int64_t py = y; py <= bottom; ++py) {
    set(x, py);
    set(right, py);
  }
}

// Builds one whole frame of the campaign map screen. The layer order below decides what covers
// what.
Canvas campaign_map_draw(const CampaignScreen& screen, const CampaignState& state, const CampaignView& view,
                         std::int64_t frame_width, std::int64_t frame_height,
                         std::chrono::steady_clock::time_point now) {
  Canvas frame = blank(frame_width, frame_height);
  Canvas dialog = blank(campaign_dialog_width(screen), campaign_dialog_height(screen));
  if (screen.dialog_background) canvas_blit(dialog, *screen.dialog_background, 0, 0);
  Canvas viewport = blank(screen.view_width, screen.view_height);
  const std::int32_t scroll = view.scroll;
  if (screen.map) canvas_blit(viewport, *screen.map, -scroll, screen.map_top);

  // Province 0 last, over every other.
  for (std::uint64_t p = drawable_provinces(screen, state); p-- > 0;) draw_province(screen, state, view, viewport, p, now);

  if (screen.battle_labels_shown) {
    for (std::size_t i = 0; i < kBattleLabels.size(); ++i) {
      const LabelBox& box = kBattleLabels[i];
      const std::uint8_t* status = entry(state.status, box.province);
      // A label is hidden while its province's status is 0. When its index is in state.pending, it
      // also gets an outline in colour 255.
      if (!status || *status == 0) continue;
      const std::int32_t x = box.x - scroll, y = box.y + screen.map_top;
      if (const Canvas* label = entry(screen.battle_labels, i)) canvas_blit(viewport, *label, x + 2, y + 2);
      if (std::find(state.pending.begin(), state.pending.end(), static_cast<std::int64_t>(i)) != state.pending.end()) {
        campaign_outline_rect(viewport, x, y, box.w, box.h, 255);
      }
    }
  }

  if (screen.game == 2) {
    // Enemy flags sit to the right of the army-flag point, offset by 5/4 of the army flag's width,
    // or by 31 pixels when there is no army flag.
    const std::int32_t dx = screen.army_flag ? static_cast<std::int32_t>(screen.army_flag->width) * 5 / 4 : 31;
    for (std::size_t k = 0; k < state.armies.size(); ++k) {
      if (!state.armies[k] || *state.armies[k] < 0) continue;
      const CampaignPoint* point = entry(screen.flag_points, static_cast<std::uint64_t>(*state.armies[k]));
      // Army slot 4 uses a separate image from the other slots.
      const std::optional<Canvas>& image = k == 4 ? screen.last_enemy_flag : screen.enemy_flag;
      if (point && image) canvas_blit(viewport, *image, point->x + dx - scroll, point->y + screen.map_top);
    }
  }

  for (const auto& [i, point] : screen.navy_points) {
    // The second game reads fleets and the others read navy. An index past either list shows no
    // marker.
    const bool shows = screen.game == 2 ? i < state.fleets.size() && state.fleets[i]
                                        : i < state.navy.size() && state.navy[i];
    if (shows && screen.navy_marker) canvas_blit(viewport, *screen.navy_marker, point.x - scroll, point.y + screen.map_top);
  }

  canvas_blit(dialog, viewport, screen.view_origin.x, screen.view_origin.y);
  // Cycles through three scroll-end images every 5 pixels of scroll. Example: scroll 37 gives 7 %
  // 3 = 1. A negative scroll gives a negative remainder, which the next check skips.
  const std::int32_t k = (scroll / 5) % 3;
  if (k >= 0) {
    if (const Canvas* ends = entry(screen.scroll_ends, static_cast<std::uint64_t>(k))) {
      canvas_blit_shadow(dialog, *ends, 24, 2, screen.shadow_table);
    }
  }
  draw_dragged(screen, view, dialog);
  draw_report(screen, view, dialog);
  // Buttons need the origin to convert the pointer from frame coordinates. The notice is drawn
  // onto the frame after the dialog so that it stays visible when the dialog is clipped.
  const CampaignPoint origin = campaign_dialog_origin(screen, frame_width, frame_height);
  draw_push_buttons(screen, view, dialog, origin);
  canvas_blit(frame, dialog, origin.x, origin.y);
  draw_notice(screen, view.notice, frame, origin);
  return frame;
}

// Centres the victory or defeat picture and writes result fields below labels read from string
// resources. Each value line sits 15 pixels under its label.
Canvas campaign_result_draw(const CampaignScreen& screen, const CampaignResult& result, std::int64_t frame_width,
                            std::int64_t frame_height) {
  Canvas frame = blank(frame_width, frame_height);
  const std::optional<Canvas>& picture = result.victory ? screen.victory_picture : screen.defeat_picture;
  // Without a picture, a fixed 600×469 size is used so the text is still placed as if it were
  // there.
  const std::int64_t pw = picture ? static_cast<std::int64_t>(picture->width) : 600;
  const std::int64_t ph = picture ? static_cast<std::int64_t>(picture->height) : 469;
  const auto left = static_cast<std::int32_t>((frame_width - pw) / 2);
  const auto top = static_cast<std::int32_t>((frame_height - ph) / 2);
  if (picture) canvas_blit(frame, *picture, left, top);
  if (screen.game != 0) {
    const std::optional<Canvas>& inset = result.victory ? screen.victory_inset : screen.defeat_inset;
    if (inset) canvas_blit(frame, *inset, left + 174, top + 89);
  }
  // Returns an empty string when there are no resources or the id is not found, so a missing
  // string draws nothing.
  auto text = [&](std::uint16_t id) -> std::string {
    if (!screen.resources) return {};
    return pe_string(*screen.resources, id).value_or("");
  };
  auto line = [&](std::int32_t x, std::uint16_t label, std::int32_t y, const std::string& value) {
    bitmap_font_draw_text(screen.button_font, frame, text(label), x, top + y);
    bitmap_font_draw_text(screen.button_font, frame, value, x, top + y + 15);
  };
  const std::string message = result.message ? text(*result.message) : std::string();
  switch (screen.game) {
    case 0:
      line(left + 411, 44, 186, campaign_number_text(result.round));
      line(left + 411, 45, 272, fmt::format("{}", result.count));
      // The rating is capped at 1000 before being added to the base id, which bounds the resource
      // id looked up.
      line(left + 411, 46, 380, text(static_cast<std::uint16_t>(38 + std::min<std::uint64_t>(result.rating, 1000))));
      break;
    case 1:
      line(left + 15, 44, 141, campaign_number_text(result.round));
      line(left + 15, 45, 205, fmt::format("{}", result.count));
      line(left + 15, 166, 269, fmt::format("{}", result.subjugated));
      line(left + 15, 136, 335, message);
      break;
    default:
      line(left + 15, 44, 141, campaign_number_text(result.round));
      line(left + 15, 136, 205, message);
      break;
  }
  return frame;
}

}  // namespace tolvaran
