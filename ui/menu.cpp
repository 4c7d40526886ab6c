/*
 * Lays out, draws and hit-tests a menu bar with drop-down lists whose titles come from a menu
 * resource of the executable and whose text uses the game's bitmap font. title_spans gives every
 * title's position and menu_dropdown_rect builds on it, so drawing and both hit tests share one
 * geometry, recomputed from the Menu on each call with no state kept between calls. Labels follow
 * the "&" accelerator and tab shortcut convention that menu_parse_label splits, and every width
 * measurement goes through it. Enabled and checked states come from callbacks at draw time, and
 * menu_insert_item edits the title list beforehand.
 */
#include "ui/menu.h"

#include <algorithm>

#include "render/game_folder.h"

namespace tolvaran {

namespace {

constexpr std::int32_t kTitleLeft = 4;
constexpr std::int32_t kTitlePadding = 12;
constexpr std::int32_t kItemHeight = 17;
constexpr std::int32_t kSeparatorHeight = 8;
constexpr std::int32_t kDropdownMargin = 3;
constexpr std::int32_t kDropdownExtraWidth = 42;
constexpr std::int32_t kDropdownExtraHeight = 6;

// The byte length of the UTF-8 character that starts with `lead` (an invalid
// lead byte is a character of its own).
std::size_t char_length(unsigned char lead) {
  // Lead bytes F8..FF and continuation bytes 80..BF count as one byte each, so a stray byte never
  // swallows the text after it.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The byte offset of character `n` of a text (its length when shorter).
std::size_t char_offset(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  // Each step is clamped to the bytes left, so a cut-off sequence cannot push the offset past the
  // end: for "a\xE2" and n = 2 the offset goes 1, then 2.
  for (std::size_t i = 0; i < n && at < text.size(); ++i) at += std::min(char_length(text[at]), text.size() - at);
  return at;
}

std::int32_t text_width(const BitmapFont& font, std::string_view text) { return bitmap_font_text_width(font, text); }

std::int32_t label_width(const BitmapFont& font, std::string_view text) {
  return text_width(font, menu_parse_label(text).label);
}

// Corners are inclusive and clipped to the canvas; an inverted or fully outside range, or a
// zero-sized canvas, draws nothing, and an inconsistent canvas is left untouched.
void fill(Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint8_t colour) {
  if (!canvas_is_consistent(canvas)) return;
  const std::int64_t w = static_cast<std::int64_t>(canvas.width), h = static_cast<std::int64_t>(canvas.height);
  x0 = std::max<std::int64_t>(x0, 0), y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
  for (std::int64_t y = y0; y <= y1; ++y)
    for (std::int64_t x = x0; x <= x1; ++x) canvas.pixels[static_cast<std::size_t>(y * w + x)] = colour;
}

// The left edge and width of every title.
struct TitleSpan {
  std::int32_t x = 0, width = 0;
};
// Titles sit side by side from x = 4, each as wide as its label plus 12 pixels; labels 30 and 40
// pixels wide give spans (4, 42) and (46, 52).
std::vector<TitleSpan> title_spans(const Menu& menu) {
  std::vector<TitleSpan> spans;
  std::int32_t x = kTitleLeft;
  for (const MenuItem& title : menu.titles) {
    const std::int32_t w = label_width(menu.font, title.text) + kTitlePadding;
    spans.push_back({x, w});
    x += w;
  }
  return spans;
}

// An empty text marks a separator, 8 pixels high instead of 17.
std::int32_t item_height(const MenuItem& item) { return item.text.empty() ? kSeparatorHeight : kItemHeight; }

void draw_check_mark(Canvas& canvas, std::int32_t x, std::int32_t top, std::uint8_t colour) {
  // Seven columns from x + 8, each a 3-pixel vertical stroke whose top follows kRows down and then
  // up, forming a tick.
  constexpr std::int32_t kRows[7] = {8, 9, 10, 9, 8, 7, 6};
  for (std::int32_t i = 0; i < 7; ++i) fill(canvas, x + 8 + i, top + kRows[i], x + 8 + i, top + kRows[i] + 2, colour);
}

}  // namespace

// Reads the executable from the data folder; the other overload takes one already read.
Menu menu_load(const std::filesystem::path& data_dir, std::string_view name) {
  return menu_load(data_dir, read_game_executable(data_dir), name);
}

Menu menu_load(const std::filesystem::path& data_dir, const GameExecutable& exe, std::string_view name) {
  Menu menu;
  // Without resources or without a menu of that name the menu has no titles but still gets the
  // font and colour.
  if (exe.resources)
    if (auto titles = pe_menu(*exe.resources, name)) menu.titles = std::move(*titles);
  menu.font = bitmap_font_load(data_dir);
  // Colour 1 is used when the font carries no text colour.
  menu.colour = menu.font.has_text_colour ? menu.font.text_colour : 1;
  return menu;
}

// Text after the first tab becomes the shortcut unchanged. In the label "&&" yields one "&" and a
// single "&" marks the following character, counting characters rather than bytes; only the first
// mark counts. "Sa&ve\tCtrl+S" gives label "Save", accelerator 2 and shortcut "Ctrl+S". A trailing
// "&" is dropped but still records the accelerator at the label's length.
ParsedLabel menu_parse_label(std::string_view text) {
  ParsedLabel parsed;
  std::string_view label = text;
  if (const auto tab = text.find('\t'); tab != std::string_view::npos) {
    label = text.substr(0, tab);
    parsed.shortcut = std::string(text.substr(tab + 1));
  }
  std::size_t count = 0;  // characters output so far
  std::size_t i = 0;
  while (i < label.size()) {
    if (label[i] == '&') {
      if (i + 1 == label.size()) {
        if (!parsed.accelerator) parsed.accelerator = count;
        break;
      }
      if (label[i + 1] == '&') {
        parsed.label += '&';
        ++count;
        i += 2;
        continue;
      }
      if (!parsed.accelerator) parsed.accelerator = count;
      // Falls through to the copy below, so the marked character is output and counted like any
      // other.
      ++i;  // the marked character is copied below
    }
    const std::size_t n = std::min(char_length(label[i]), label.size() - i);
    parsed.label.append(label.substr(i, n));
    ++count;
    i += n;
  }
  return parsed;
}

void menu_draw_label(const Menu& menu, Canvas& destination, std::string_view text, std::int32_t x, std::int32_t y,
                     std::uint8_t colour, bool disabled) {
  const ParsedLabel parsed = menu_parse_label(text);
  // Disabled labels are embossed, white one pixel down and right with the shadow colour over it,
  // and get no underline.
  if (disabled) {
    bitmap_font_draw_text_colour(menu.font, destination, parsed.label, x + 1, y + 1, kMenuWhite);
    bitmap_font_draw_text_colour(menu.font, destination, parsed.label, x, y, kMenuShadow);
    return;
  }
  bitmap_font_draw_text_colour(menu.font, destination, parsed.label, x, y, colour);
  if (!parsed.accelerator) return;
  const std::string_view label = parsed.label;
  // The accelerator's character index becomes byte offsets to measure the text before it (o) and
  // the marked character itself (t).
  const std::size_t at = char_offset(label, *parsed.accelerator);
  const std::int64_t o = text_width(menu.font, label.substr(0, at));
  const std::size_t next = char_offset(label, *parsed.accelerator + 1);
  const std::int64_t t = at < label.size() ? text_width(menu.font, label.substr(at, next - at)) : 0;
  // The underline sits on row y + 12 and spans max(t, 2) - 1 pixels, so a 7-pixel glyph gets 6
  // pixels and a trailing accelerator with t = 0 gets a single pixel.
  fill(destination, x + o, y + 12, x + o + std::max<std::int64_t>(t, 2) - 2, y + 12, colour);
}

void menu_draw(const Menu& menu, Canvas& destination, const MenuOpenState& open, const MenuItemStates& states) {
  if (!canvas_is_consistent(destination) || destination.width == 0 || destination.height == 0) return;
  const std::int64_t width = static_cast<std::int64_t>(destination.width);
  fill(destination, 0, 0, width - 1, kMenuBarHeight - 1, kMenuFace);
  // The shadow line at row 18 is only drawn when the canvas reaches that row.
  if (destination.height > 18) fill(destination, 0, 18, width - 1, 18, kMenuShadow);
  const std::vector<TitleSpan> spans = title_spans(menu);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const bool is_open = open.title && *open.title == i;
    // The open title's highlight covers rows 1..17 and its label turns white.
    if (is_open) fill(destination, spans[i].x, 1, spans[i].x + spans[i].width - 1, 17, kMenuHighlight);
    menu_draw_label(menu, destination, menu.titles[i].text, spans[i].x + 6, 3, is_open ? kMenuWhite : menu.colour,
                    false);
  }
  // An open index past the titles draws only the bar.
  if (!open.title || *open.title >= menu.titles.size()) return;
  const MenuRect r = menu_dropdown_rect(menu, *open.title);
  const std::int64_t x = r.x, y = r.y, w = r.width, h = r.height;
  // A raised frame: white inner top and left lines, menu colour on the outer bottom and right
  // edges, and shadow one pixel inside those.
  fill(destination, x, y, x + w - 1, y + h - 1, kMenuFace);
  fill(destination, x + 1, y + 1, x + w - 2, y + 1, kMenuWhite);
  fill(destination, x + 1, y + 1, x + 1, y + h - 2, kMenuWhite);
  fill(destination, x, y + h - 1, x + w - 1, y + h - 1, menu.colour);
  fill(destination, x + w - 1, y, x + w - 1, y + h - 1, menu.colour);
  fill(destination, x + 1, y + h - 2, x + w - 2, y + h - 2, kMenuShadow);
  fill(destination, x + w - 2, y + 1, x + w - 2, y + h - 2, kMenuShadow);
  // Rows advance 17 pixels per item and 8 per separator, the same steps item_height gives the hit
  // test, so drawn rows and hit rows line up.
  std::int32_t line = r.y + kDropdownMargin;
  const auto& items = menu.titles[*open.title].children;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (item.text.empty()) {
      fill(destination, x + 3, line + 3, x + w - 4, line + 3, kMenuShadow);
      fill(destination, x + 3, line + 4, x + w - 4, line + 4, kMenuWhite);
      line += kSeparatorHeight;
      continue;
    }
    // Without an enabled callback every item counts as enabled.
    const bool enabled = !states.enabled || states.enabled(item.id);
    const bool highlighted = open.item && *open.item == i;
    if (highlighted) fill(destination, x + 3, line, x + w - 4, line + 16, kMenuHighlight);
    const std::uint8_t n = highlighted ? kMenuWhite : menu.colour;
    const std::uint8_t text_colour = enabled ? n : kMenuShadow;
    // A highlighted disabled item is drawn flat in the shadow colour rather than embossed.
    menu_draw_label(menu, destination, item.text, r.x + 21, line + 2, text_colour, !enabled && !highlighted);
    const ParsedLabel parsed = menu_parse_label(item.text);
    if (!parsed.shortcut.empty()) {
      // Shortcuts are right-aligned 21 pixels inside the drop-down's right edge.
      const std::int32_t sx = r.x + r.width - 21 - text_width(menu.font, parsed.shortcut);
      if (!enabled && !highlighted)
        bitmap_font_draw_text_colour(menu.font, destination, parsed.shortcut, sx + 1, line + 3, kMenuWhite);
      bitmap_font_draw_text_colour(menu.font, destination, parsed.shortcut, sx, line + 2, text_colour);
    }
    // The tick uses white on the highlighted row and the menu colour otherwise, whether or not the
    // item is enabled.
    if (states.checked && states.checked(item.id)) draw_check_mark(destination, r.x, line, n);
    line += kItemHeight;
  }
}

std::optional<std::size_t> menu_bar_hit_test(const Menu& menu, std::int32_t x, std::int32_t y) {
  // Rows 0 through 18 count as the bar, including the shadow line.
  if (y < 0 || y > 18) return std::nullopt;
  const std::vector<TitleSpan> spans = title_spans(menu);
  for (std::size_t i = 0; i < spans.size(); ++i)
    if (spans[i].x <= x && std::int64_t{x} < std::int64_t{spans[i].x} + spans[i].width) return i;
  return std::nullopt;
}

std::optional<std::size_t> menu_dropdown_hit_test(const Menu& menu, std::size_t title, std::int32_t x,
                                                  std::int32_t y) {
  if (title >= menu.titles.size()) return std::nullopt;
  const MenuRect r = menu_dropdown_rect(menu, title);
  if (x < r.x || std::int64_t{x} >= std::int64_t{r.x} + r.width || y < r.y ||
      std::int64_t{y} >= std::int64_t{r.y} + r.height) {
    return std::nullopt;
  }
  std::int64_t line = r.y + kDropdownMargin;
  const auto& items = menu.titles[title].children;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::int64_t h = item_height(items[i]);
    if (line <= y && y < line + h) {
      // A separator row hits nothing so it can never be chosen; the margins above and below the
      // items also return none.
      if (items[i].text.empty()) return std::nullopt;
      return i;
    }
    line += h;
  }
  return std::nullopt;
}

MenuRect menu_dropdown_rect(const Menu& menu, std::size_t title) {
  MenuRect r;
  r.y = kMenuBarHeight;
  const std::vector<TitleSpan> spans = title_spans(menu);
  // An out-of-range title leaves x, width and height at their defaults.
  if (title >= spans.size()) return r;
  r.x = spans[title].x;
  const auto& items = menu.titles[title].children;
  // Width is the widest item plus 42 and height is 6 plus every item's height; two items around a
  // separator give 6 + 17 + 8 + 17 = 48.
  r.width = menu_widest_item(items, 0, menu.font) + kDropdownExtraWidth;
  r.height = kDropdownExtraHeight;
  for (const MenuItem& item : items) r.height += item_height(item);
  return r;
}

std::int32_t menu_widest_item(std::span<const MenuItem> items, std::int32_t start, const BitmapFont& font) {
  std::int32_t widest = start;
  for (const MenuItem& item : items) {
    const ParsedLabel parsed = menu_parse_label(item.text);
    std::int32_t w = text_width(font, parsed.label);
    // A shortcut adds its width and a 16-pixel gap; `start` acts as the minimum.
    if (!parsed.shortcut.empty()) w += text_width(font, parsed.shortcut) + 16;
    widest = std::max(widest, w);
  }
  return widest;
}

void menu_insert_item(std::vector<MenuItem>& titles, std::uint16_t anchor, std::uint16_t id, std::string text) {
  // Nothing is inserted when the id is already in any drop-down or when no drop-down holds the
  // anchor; otherwise the new item goes right after the anchor in the first drop-down that holds
  // it.
  for (const MenuItem& title : titles)
    for (const MenuItem& item : title.children)
      if (item.id == id) return;
  for (MenuItem& title : titles) {
    auto at = std::find_if(title.children.begin(), title.children.end(),
                           [&](const MenuItem& item) { return item.id == anchor; });
    if (at == title.children.end()) continue;
    title.children.insert(at + 1, MenuItem{std::move(text), {}, id});
    return;
  }
}

}  // namespace tolvaran
