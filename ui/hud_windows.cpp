/*
 * Draws the HUD's modal windows onto a palette canvas and answers clicks on them. Each window is
 * centred by hud_window_origin, using its art's size or a fixed fallback size. Its controls come
 * from the matching dialog template by id, or from a fallback rectangle in dialog units when the
 * template or id is missing. The drawing and the hit functions compute the origin and control
 * rectangles the same way, so a click lands on what was drawn. Texts come from the string table
 * through hud_texts. Coordinates stay in int64 until clamp32 narrows them for the font and blit
 * calls.
 */
#include "ui/hud_windows.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "ui/bitmap_font.h"
#include "ui/dialog.h"
#include "ui/hud_texts.h"

namespace tolvaran {

namespace {

using Rect4 = std::array<std::int16_t, 4>;

// Fallback control rectangles as x, y, cx, cy in dialog units. item_rect converts them exactly
// like template items.
constexpr Rect4 kViewUnitClose{67, 174, 50, 14};
constexpr Rect4 kOverallClose{41, 108, 50, 14};
constexpr Rect4 kOverallList{23, 22, 91, 48};
constexpr Rect4 kDetailsClose{131, 118, 50, 14};
constexpr Rect4 kOverviewClose{128, 133, 50, 14};
constexpr Rect4 kOverviewSide0{12, 133, 89, 14};
constexpr Rect4 kOverviewSide1{205, 133, 89, 14};
constexpr Rect4 kArmyDetailsClose{43, 269, 50, 14};
constexpr Rect4 kEndOfGameOverview{59, 266, 50, 14};
constexpr Rect4 kEndOfGameClose{106, 266, 50, 14};
constexpr Rect4 kEndOfGameLeave{155, 266, 50, 14};

constexpr std::array<std::string_view, 6> kEndOfGameWords{"Greek", "Persian", "Macedonian",
                                                          "Indian", "Danubian", "Persian"};

// Saturates rather than wraps. A window origin far outside int32 reaches the drawing calls pinned
// to the int32 limits.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Every '&' is removed, wherever it occurs in the title.
std::string without_ampersands(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '&') out.push_back(c);
  }
  return out;
}

void text(const BitmapFont& font, Canvas& canvas, std::string_view s, std::int64_t x, std::int64_t y) {
  bitmap_font_draw_text(font, canvas, s, clamp32(x), clamp32(y));
}

// One pixel, when it lies on the canvas.
void put(Canvas& canvas, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= canvas.width ||
      static_cast<std::uint64_t>(y) >= canvas.height) {
    return;
  }
  canvas.pixels[static_cast<std::size_t>(y) * canvas.width + static_cast<std::size_t>(x)] = colour;
}

// The columns x..x+w-1 of row y, clipped to the canvas before the loop.
void row_fill(Canvas& canvas, std::int64_t x, std::int64_t w, std::int64_t y, std::uint8_t colour) {
  if (y < 0 || static_cast<std::uint64_t>(y) >= canvas.height) return;
  const std::int64_t from = std::max<std::int64_t>(x, 0);
  // Clipping to [max(x,0), min(x+w,width)) leaves an empty range when w <= 0 or the span lies
  // wholly off the canvas.
  const std::int64_t to = std::min<std::int64_t>(x + w, static_cast<std::int64_t>(canvas.width));
  for (std::int64_t c = from; c < to; ++c) put(canvas, c, y, colour);
}

// A list box's face: frame rows at top and bottom, frame columns at the
// sides and white between.
void list_box(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0) return;
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  // Rows are clipped to the canvas, but the frame tests compare with the unclipped y. A box
  // starting above the canvas therefore gets no top frame on row 0.
  const std::int64_t bottom = std::min<std::int64_t>(y + h, static_cast<std::int64_t>(canvas.height));
  for (std::int64_t r = top; r < bottom; ++r) {
    // With h == 1 the top and bottom frame are the same row.
    if (r == y || r == y + h - 1) {
      row_fill(canvas, x, w, r, kDialogFrame);
    } else {
      // For w == 1 the interior width is -1, so nothing is filled and both side puts hit the same
      // column.
      row_fill(canvas, x + 1, w - 2, r, kDialogField);
      put(canvas, x, r, kDialogFrame);
      put(canvas, x + w - 1, r, kDialogFrame);
    }
  }
}

// Returns the art's pixel size, or the fallback when there is no art.
HudWindowSize size_of(const std::optional<Canvas>& art, HudWindowSize fallback) {
  if (!art) return fallback;
  return {static_cast<std::int64_t>(art->width), static_cast<std::int64_t>(art->height)};
}

// Returns the origin even without art, so the controls are laid out on the fallback size while
// nothing is blitted.
HudOrigin place(Canvas& canvas, const std::optional<Canvas>& art, HudWindowSize fallback) {
  const HudOrigin origin = hud_window_origin(size_of(art, fallback), static_cast<std::int64_t>(canvas.width),
                                             static_cast<std::int64_t>(canvas.height));
  if (art) canvas_blit(canvas, *art, clamp32(origin.x), clamp32(origin.y));
  return origin;
}

void push_button(const HudContext& hud, Canvas& canvas, const HudRect& r, std::string_view label) {
  dialog_draw_push_button(hud, canvas, clamp32(r.x), clamp32(r.y), clamp32(r.width), clamp32(r.height), label);
}

// Dialog-unit position and size become pixels offset from the window origin.
HudRect item_rect(const DialogItem& item, HudOrigin origin) {
  return {origin.x + dialog_units_x(item.x), origin.y + dialog_units_y(item.y), dialog_units_x(item.cx),
          dialog_units_y(item.cy)};
}

// Every control of a template as a push button with its own title.
void template_buttons(const HudContext& hud, Canvas& canvas, const std::optional<DialogTemplate>& dialog_template,
                      HudOrigin origin) {
  if (!dialog_template) return;
  for (const DialogItem& item : dialog_template->items) push_button(hud, canvas, item_rect(item, origin), item.title);
}

// Builds a group name from the army word plus "Victory" when victory is 1, and "Defeat" for any
// other value. It returns the first group with that exact name. The pointer points into
// hud.end_of_game_pictures and lives as long as hud.
const Canvas* end_of_game_picture(const HudContext& hud, std::uint8_t army, std::uint8_t victory) {
  const auto word = end_of_game_army_word(army);
  if (!word) return nullptr;
  const std::string name = fmt::format("{} {}", *word, victory == 1 ? "Victory" : "Defeat");
  for (const auto& [group, picture] : hud.end_of_game_pictures) {
    if (group == name) return &picture;
  }
  return nullptr;
}

// Uses the picture's size when one is found, otherwise kEndOfGameSize. Drawing and end_of_game_hit
// both call this, so they centre identically.
HudOrigin end_of_game_origin(const HudContext& hud, EndOfBattleOutcome outcome, std::int64_t width,
                             std::int64_t height) {
  const Canvas* picture = end_of_game_picture(hud, outcome.army, outcome.victory);
  const HudWindowSize size = picture ? HudWindowSize{static_cast<std::int64_t>(picture->width),
                                                     static_cast<std::int64_t>(picture->height)}
                                     : kEndOfGameSize;
  return hud_window_origin(size, width, height);
}

std::string decimal(std::int64_t value) { return fmt::format("{}", value); }

}  // namespace

std::optional<std::uint16_t> army_name_string_id(std::uint8_t nation) {
  // Nation n maps to string 31 + kOffsets[n]: nation 1 gives 33, nation 2 gives 32. Nations 6 and
  // up have no id.
  constexpr std::array<std::uint16_t, 6> kOffsets{0, 2, 1, 4, 3, 5};
  if (nation >= kOffsets.size()) return std::nullopt;
  return static_cast<std::uint16_t>(31 + kOffsets[nation]);
}

std::string army_name(const HudContext& hud, std::uint8_t nation) {
  const auto id = army_name_string_id(nation);
  return id ? hud_plain_string(hud, *id) : std::string{};
}

std::optional<std::string_view> end_of_game_army_word(std::uint8_t army) {
  if (army >= kEndOfGameWords.size()) return std::nullopt;
  return kEndOfGameWords[army];
}

HudOrigin hud_window_origin(HudWindowSize size, std::int64_t width, std::int64_t height) {
  // Integer halving centres the window. A 400x300 window on 640x480 gives (120, 90). A window
  // larger than the canvas gives a negative origin, which the drawing code clips.
  return {(width - size.width) / 2, (height - size.height) / 2};
}

HudRect hud_control_rect(const std::optional<DialogTemplate>& dialog_template, std::uint16_t id, HudOrigin origin,
                         const std::array<std::int16_t, 4>& fallback) {
  if (dialog_template) {
    // The first item with the id wins. Without a template or a match, the fallback is converted
    // the same way as an item.
    for (const DialogItem& item : dialog_template->items) {
      if (item.id == id) return item_rect(item, origin);
    }
  }
  DialogItem item;
  item.x = fallback[0], item.y = fallback[1], item.cx = fallback[2], item.cy = fallback[3];
  return item_rect(item, origin);
}

std::optional<Canvas> end_of_game_art(const HudContext& hud, std::uint8_t army, std::uint8_t victory) {
  if (const Canvas* picture = end_of_game_picture(hud, army, victory)) return *picture;
  return std::nullopt;
}

void hud_draw_unit_details(const HudContext& hud, Canvas& canvas, const UnitDetails& d) {
  const HudOrigin o = place(canvas, hud.unit_overview_art, kViewUnitSize);
  // The width must match the size used by place, otherwise the name would not be centred in the
  // blitted art.
  const std::int64_t w = size_of(hud.unit_overview_art, kViewUnitSize).width;
  const BitmapFont& font = hud.game_font;
  // The name is centred horizontally in the window. Rows follow 17 pixels apart from y 69.
  text(font, canvas, d.name, o.x + (w - bitmap_font_text_width(font, d.name)) / 2, o.y + 44);

  const auto plain = [&](std::uint16_t id) { return hud_plain_string(hud, id); };
  struct Row {
    std::int64_t y;
    std::string label;
    std::int64_t label_x;
    std::string value;
  };
  const std::array<Row, 8> rows{{
      {69, hud_string(hud, 48), 60, plain(d.acted ? 49 : 50)},
      {86, hud_string(hud, 51), 60, plain(d.routed ? 53 : 52)},
      {103, hud_string(hud, 54), 60, decimal(d.troop_quality)},
      {120, hud_string(hud, 55), 60, hud_int_text(d.cohesion_hits)},
      {137, plain(56), 60, {}},
      {154, hud_string(hud, 57), 83, hud_int_text(d.movement_allowance)},
      {171, hud_string(hud, 58), 83, hud_int_text(d.movement_left)},
      {188, hud_string(hud, 59), 60, decimal(d.size)},
  }};
  for (const Row& row : rows) {
    text(font, canvas, row.label, o.x + row.label_x, o.y + row.y);
    // Every value starts at the same column, x + 160, whatever its label's width.
    text(font, canvas, row.value, o.x + 160, o.y + row.y);
  }
  // Without a missile, every value in the right-hand column shows string 63.
  const std::string none = plain(63);
  const std::array<Row, 5> missile{{
      {69, plain(60), 251, {}},
      {86, hud_string(hud, 61), 251, d.has_missile ? plain(d.missile_kind_text) : none},
      {103, hud_string(hud, 62), 251, d.has_missile ? hud_int_text(d.missile_range) : none},
      {120, hud_string(hud, 57), 251, d.has_missile ? decimal(d.missile_allowance) : none},
      {137, hud_string(hud, 58), 251, d.has_missile ? decimal(d.missiles_left) : none},
  }};
  for (const Row& row : missile) {
    text(font, canvas, row.label, o.x + row.label_x, o.y + row.y);
    text(font, canvas, row.value, o.x + 322, o.y + row.y);
  }
  if (!hud.view_unit_template) return;
  for (const DialogItem& item : hud.view_unit_template->items) {
    const HudRect r = item_rect(item, o);
    // Only the first push_button_art image is used. It is centred in each control's rectangle, and
    // the text is centred over it assuming a height of 11.
    if (!hud.push_button_art.empty()) {
      const Canvas& image = hud.push_button_art[0];
      canvas_blit(canvas, image, clamp32(r.x + (r.width - static_cast<std::int64_t>(image.width)) / 2),
                  clamp32(r.y + (r.height - static_cast<std::int64_t>(image.height)) / 2));
    }
    const std::string title = without_ampersands(item.title);
    text(hud.text_font, canvas, title, r.x + (r.width - bitmap_font_text_width(hud.text_font, title)) / 2,
         r.y + (r.height - 11) / 2);
  }
}

void hud_draw_combat_results(const HudContext& hud, Canvas& canvas, const CombatResultsView& view) {
  const HudOrigin o = place(canvas, hud.overall_combat_results_art, kOverallCombatResultsSize);
  const HudRect list = hud_control_rect(hud.overall_combat_results_template, 101, o, kOverallList);
  list_box(canvas, list.x, list.y, list.width, list.height);
  for (std::uint64_t r = 0; r < view.entry_count; ++r) {
    // List rows are 13 pixels high, starting 2 pixels below the list's top.
    const std::int64_t top = list.y + 2 + 13 * static_cast<std::int64_t>(r);
    // Stops at the first row that would cross the list's bottom edge. For a list 80 pixels high,
    // rows 0 to 5 fit (the last ends at 2+65+13=80), and row 6 is cut.
    if (top + 13 > list.y + list.height) break;
    if (view.has_selection && view.selected_row == r) {
      for (std::int64_t y = top; y < top + 13; ++y) row_fill(canvas, list.x + 1, list.width - 2, y, 252);
    }
    // Rows are labelled from 1 while the selection index stays 0-based.
    text(hud.game_font, canvas, fmt::format("Battle #{}", r + 1), list.x + 4, top + 1);
  }
  push_button(hud, canvas, hud_control_rect(hud.overall_combat_results_template, 1, o, kOverallClose), "&Close");
  // The details window is drawn over the overall one only when attackers are present.
  if (!view.attackers) return;

  const HudOrigin d = place(canvas, hud.combat_results_art, kCombatResultsSize);
  const auto side = [&](const std::vector<CombatResultRow>& rows, std::int64_t label_x,
                        const std::array<std::int64_t, 3>& columns) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const CombatResultRow& row = rows[i];
      const std::int64_t y = d.y + 100 + 16 * static_cast<std::int64_t>(i);
      if (y >= static_cast<std::int64_t>(canvas.height)) break;  // every later row lies lower still
      std::string label;
      if (row.routed) label += "* ";
      // A row that is both routed and eliminated gets "* ** " before the name.
      if (row.eliminated) label += "** ";
      label += row.name;
      text(hud.game_font, canvas, label, d.x + label_x, y);
      text(hud.game_font, canvas, decimal(row.hits), d.x + columns[0], y);
      text(hud.game_font, canvas, decimal(row.cohesion_hits), d.x + columns[1], y);
      // Negative remaining strength is shown as 0.
      text(hud.game_font, canvas, decimal(std::max(row.remaining, 0)), d.x + columns[2], y);
    }
  };
  // Both sides share one details window origin. They differ only in their label and column
  // offsets.
  side(*view.attackers, 10, {170, 210, 243});
  side(view.defenders, 290, {445, 485, 520});
  push_button(hud, canvas, hud_control_rect(hud.combat_results_template, 1, d, kDetailsClose), "&Close");
}

void hud_draw_end_of_game(const HudContext& hud, Canvas& canvas, EndOfBattleOutcome outcome) {
  // Victory value 2 draws nothing at all: no art and no buttons.
  if (outcome.victory == 2) return;
  const HudOrigin o = end_of_game_origin(hud, outcome, static_cast<std::int64_t>(canvas.width),
                                         static_cast<std::int64_t>(canvas.height));
  if (const Canvas* picture = end_of_game_picture(hud, outcome.army, outcome.victory)) {
    canvas_blit(canvas, *picture, clamp32(o.x), clamp32(o.y));
  }
  // The buttons come only from the template. With no template none are drawn, unlike the hit test,
  // which has fallbacks.
  template_buttons(hud, canvas, hud.end_of_game_template, o);
}

void hud_draw_game_overview(const HudContext& hud, Canvas& canvas, const BattleEndSummary& summary) {
  const HudOrigin o = place(canvas, hud.end_of_game_art, kGameOverviewSize);
  const std::int64_t w = size_of(hud.end_of_game_art, kGameOverviewSize).width;
  // Each side's name is centred on a quarter of the window width: the left on w/4, the right on
  // 3w/4.
  const std::array<std::int64_t, 2> centres{w / 4, w * 3 / 4};
  const auto letter = [&](char c) -> const Canvas* {
    if (c < 'A' || c > 'Z') return nullptr;
    const auto n = static_cast<std::size_t>(c - 'A');
    // Only 'A' to 'Z' map to images, by alphabet position, and only while letter_images is long
    // enough.
    return n < hud.letter_images.size() ? &hud.letter_images[n] : nullptr;
  };
  for (std::size_t s = 0; s < 2; ++s) {
    const BattleEndSide& side = summary.sides[s];
    std::string name = army_name(hud, side.army_nation);
    for (char& c : name) {
      // ASCII-only uppercasing. Other bytes are left alone and later count as 10-pixel gaps.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    std::int64_t measured = 0;
    for (char c : name) {
      if (const Canvas* image = letter(c)) {
        measured += static_cast<std::int64_t>(image->width);
      } else {
        // A character without a letter image counts 10 pixels toward the centred width.
        measured += 10;
      }
    }
    std::int64_t x = o.x + centres[s] - measured / 2;
    const std::int64_t top = o.y + 30;
    for (char c : name) {
      if (c < 'A' || c > 'Z') {
        x += 10;
        continue;
      }
      const Canvas* image = letter(c);
      if (!image) continue;
      // The letter tints what lies under it.
      const std::int64_t iw = static_cast<std::int64_t>(image->width), ih = static_cast<std::int64_t>(image->height);
      // The clip window inside the image. At x = -3 the first three columns are skipped, and x_to
      // stops at the canvas's right edge.
      const std::int64_t x_from = std::max<std::int64_t>(0, -x), y_from = std::max<std::int64_t>(0, -top);
      const std::int64_t x_to = std::min<std::int64_t>(iw, static_cast<std::int64_t>(canvas.width) - x);
      const std::int64_t y_to = std::min<std::int64_t>(ih, static_cast<std::int64_t>(canvas.height) - top);
      for (std::int64_t py = y_from; py < y_to; ++py) {
        for (std::int64_t px = x_from; px < x_to; ++px) {
          const std::uint8_t p = image->pixels[static_cast<std::size_t>(py * iw + px)];
          // Image value 0 leaves the canvas untouched.
          if (p == 0) continue;
          std::uint8_t& under = canvas.pixels[static_cast<std::size_t>(top + py) * canvas.width +
                                              static_cast<std::size_t>(x + px)];
          // Each canvas pixel is looked up in a remap table: table 0 under image value 252, table
          // 2 under any other non-zero value.
          under = hud.remap_tables[p == 252 ? 0 : 2][under];
        }
      }
      x += iw;
    }
    const std::int64_t tx = o.x + (s == 0 ? 40 : 330);
    const std::int64_t level = side.rout_level, lost = side.rout_points_lost;
    text(hud.game_font, canvas, hud_plain_string(hud, 75) + decimal(level), tx, o.y + 73);
    text(hud.game_font, canvas, hud_plain_string(hud, 76) + decimal(lost), tx, o.y + 89);
    // Computed in int64, so lost points above the level show a negative remainder.
    text(hud.game_font, canvas, hud_plain_string(hud, 77) + decimal(level - lost), tx, o.y + 105);
  }
  template_buttons(hud, canvas, hud.game_overview_template, o);
}

void hud_draw_army_details(const HudContext& hud, Canvas& canvas, const SideReport& report) {
  const HudOrigin o = place(canvas, hud.army_details_art, kArmyDetailsSize);
  const BitmapFont& font = hud.game_font;
  const std::string title = fmt::format("{} Army", army_name(hud, report.army_nation));
  // The title is centred on x + 170 of the window.
  text(font, canvas, title, o.x + 170 - bitmap_font_text_width(font, title) / 2, o.y + 52);
  const std::uint32_t level = report.rout_level;
  // Lost points are capped at the level before scaling. With level 40, 10 lost gives 25 and 50
  // lost gives 100. Level 0 gives 0, avoiding a division by zero.
  const std::uint32_t percent = level == 0 ? 0 : std::min<std::uint32_t>(level, report.rout_points_lost) * 100 / level;
  text(font, canvas, hud_string_number(hud, 123, level), o.x + 28, o.y + 76);
  text(font, canvas, hud_string_number(hud, 124, percent), o.x + 28, o.y + 100);
  text(font, canvas, hud_string_number(hud, 125, report.routed_strength), o.x + 28, o.y + 124);
  text(font, canvas, hud_string_number(hud, 126, report.rout_points_lost), o.x + 28, o.y + 148);
  if (hud.army_details_template) {
    for (const DialogItem& item : hud.army_details_template->items) {
      const HudRect r = item_rect(item, o);
      // Items whose class is the atom 0x80 become push buttons. Every other item is drawn as its
      // title text at the item's top-left.
      if (item.class_name.as_id() == std::optional<std::uint16_t>(0x80)) {
        push_button(hud, canvas, r, item.title);
      } else {
        text(font, canvas, item.title, r.x, r.y);
      }
    }
  }
  list_box(canvas, o.x + 16, o.y + 276, 309, 132);
  // At most 10 rows are shown from first_row on. The first_row bound is tested before the
  // subtraction, so a first_row past the end shows nothing instead of wrapping.
  for (std::uint64_t i = 0; i < 10 && report.first_row < report.rows.size() &&
                            i < report.rows.size() - report.first_row;
       ++i) {
    const SideReportRow& row = report.rows[report.first_row + i];
    const std::int64_t y = o.y + 280 + 12 * static_cast<std::int64_t>(i);
    // The first 23 characters of the name.
    std::string name;
    std::size_t characters = 0;
    for (std::size_t b = 0; b < row.name.size(); ++b) {
      const auto byte = static_cast<unsigned char>(row.name[b]);
      // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) count as characters. A
      // multi-byte character is kept whole, and the 24th lead byte stops the copy.
      if ((byte & 0xC0) != 0x80 && ++characters > 23) break;
      name.push_back(row.name[b]);
    }
    text(font, canvas, name, o.x + 19, y);
    // A missing troop quality or cohesion value shows as "-".
    text(font, canvas, row.troop_quality ? decimal(*row.troop_quality) : "-", o.x + 205, y);
    text(font, canvas, row.cohesion_hits ? hud_int_text(*row.cohesion_hits) : "-", o.x + 232, y);
    // The "X" and the point value appear only for eliminated rows.
    if (row.eliminated) {
      text(font, canvas, "X", o.x + 259, y);
      text(font, canvas, decimal(row.point_value), o.x + 286, y);
    }
  }
}

bool view_unit_hit(const HudContext& hud, std::int64_t width, std::int64_t height, std::int32_t x, std::int32_t y) {
  // Same origin and fallback as hud_draw_unit_details, so only the drawn Close control (id 1)
  // counts.
  const HudOrigin o = hud_window_origin(size_of(hud.unit_overview_art, kViewUnitSize), width, height);
  return hud_control_rect(hud.view_unit_template, 1, o, kViewUnitClose).contains(x, y);
}

bool army_details_hit(const HudContext& hud, std::int64_t width, std::int64_t height, std::int32_t x,
                      std::int32_t y) {
  const HudOrigin o = hud_window_origin(size_of(hud.army_details_art, kArmyDetailsSize), width, height);
  return hud_control_rect(hud.army_details_template, 1, o, kArmyDetailsClose).contains(x, y);
}

CombatResultsHit combat_results_hit(const HudContext& hud, const CombatResultsView& view, std::int64_t width,
                                    std::int64_t height, std::int32_t x, std::int32_t y) {
  using Kind = CombatResultsHit::Kind;
  // While the details window is up, only its Close counts. Clicks on the overall window beneath
  // are ignored.
  if (view.attackers) {
    const HudOrigin d = hud_window_origin(size_of(hud.combat_results_art, kCombatResultsSize), width, height);
    if (hud_control_rect(hud.combat_results_template, 1, d, kDetailsClose).contains(x, y)) return {Kind::DetailsClose};
    return {};
  }
  const HudOrigin o =
      hud_window_origin(size_of(hud.overall_combat_results_art, kOverallCombatResultsSize), width, height);
  if (hud_control_rect(hud.overall_combat_results_template, 1, o, kOverallClose).contains(x, y)) return {Kind::Close};
  const HudRect list = hud_control_rect(hud.overall_combat_results_template, 101, o, kOverallList);
  if (!list.contains(x, y)) return {};
  // The row comes from the offset below the list's top in 13-pixel steps: an offset of 30 gives
  // row 2. Rows at or past entry_count give nothing.
  const auto row = static_cast<std::uint64_t>((std::int64_t{y} - list.y) / 13);
  if (row < view.entry_count) return {Kind::Row, row};
  return {};
}

std::optional<std::uint16_t> game_overview_hit(const HudContext& hud, std::int64_t width, std::int64_t height,
                                               std::int32_t x, std::int32_t y) {
  const HudOrigin o = hud_window_origin(size_of(hud.end_of_game_art, kGameOverviewSize), width, height);
  // Checked in the order 1, 102, 101, and the first rectangle holding the point decides. The id is
  // returned, not a position.
  const std::array<std::pair<std::uint16_t, Rect4>, 3> controls{
      {{1, kOverviewClose}, {102, kOverviewSide0}, {101, kOverviewSide1}}};
  for (const auto& [id, fallback] : controls) {
    if (hud_control_rect(hud.game_overview_template, id, o, fallback).contains(x, y)) return id;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> end_of_game_hit(const HudContext& hud, EndOfBattleOutcome outcome, std::int64_t width,
                                             std::int64_t height, std::int32_t x, std::int32_t y) {
  // The origin comes from the end-of-game picture's size, as in hud_draw_end_of_game. Each control
  // falls back to its own rectangle when the template lacks it.
  const HudOrigin o = end_of_game_origin(hud, outcome, width, height);
  const std::array<std::pair<std::uint16_t, Rect4>, 3> controls{
      {{101, kEndOfGameOverview}, {102, kEndOfGameClose}, {1, kEndOfGameLeave}}};
  for (const auto& [id, fallback] : controls) {
    if (hud_control_rect(hud.end_of_game_template, id, o, fallback).contains(x, y)) return id;
  }
  return std::nullopt;
}

}  // namespace tolvaran
