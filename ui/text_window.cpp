/*
 * Lays out, draws and hit-tests the modal text window from a ModalWindow and the canvas size
 * alone. modal_window_geometry fixes the box, and modal_button_left fixes the row of buttons.
 * text_wrap_lines turns the paragraphs into WrappedLine rows; drawing and hit testing both rebuild
 * them from the same width, so a row index means the same line to each. window.scroll picks the
 * first row drawn and hit, and links maps a row's paragraph to its target. Drawing goes in this
 * order: frame, title, white area, text rows, then buttons.
 */
#include "ui/text_window.h"

#include <algorithm>
#include <limits>

#include "ui/dialog.h"

namespace tolvaran {

namespace {

// Palette indices for the frame's rules and sides, the plain face, the text area, and link text
// with its underline.
constexpr std::uint8_t kFrame = 248;
constexpr std::uint8_t kFace = 247;
constexpr std::uint8_t kTextArea = 255;
constexpr std::uint8_t kLink = 2;
// Pixels from one wrapped line's top to the next, in drawing and in hit tests alike.
constexpr std::int64_t kLineHeight = 13;

// Saturates a 64-bit coordinate into the int32 range that the font, blit and button calls take, so
// far off-screen values stay far off-screen instead of wrapping round.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Writes one pixel and ignores any point outside the canvas; the link underline uses it.
void put(Canvas& c, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(c.width) || y >= static_cast<std::int64_t>(c.height)) return;
  c.pixels[static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x)] = colour;
}

// The text without control characters other than line feed and TAB.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes 0x80 and above pass, so multi-byte UTF-8 characters survive; TAB and line feed stay
    // for the wrapper to handle.
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) continue;
    out += ch;
  }
  return out;
}

// Drops whole UTF-8 characters from the end.
void drop_last_character(std::string& text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // A continuation byte (10xxxxxx) means the character goes on to the left; the first other byte
    // is its lead byte, and removing it ends the loop.
    if ((c & 0xC0) != 0x80) return;
  }
}

// Draws one text line with its ink kept inside the columns left..right-1.
void draw_clipped_line(const BitmapFont& font, Canvas& destination, std::string_view text, std::int64_t x,
                       std::int64_t y, std::int64_t left, std::int64_t right, std::optional<std::uint8_t> colour) {
  if (right <= left || !canvas_is_consistent(destination)) return;
  // Glyphs may reach above the line's top and below its height: a strip
  // with room on both sides takes the line, then is copied within the area.
  constexpr std::int64_t kAbove = 16, kStrip = 48;
  // The strip is only right - left wide, so ink left of left or right of right never reaches the
  // destination; vertically it keeps 16 rows above the line's top and 32 from it down.
  auto strip = canvas_new(static_cast<std::uint64_t>(right - left), kStrip, 0);
  if (!strip) return;
  if (colour) {
    bitmap_font_draw_text_colour(font, *strip, text, clamp32(x - left), kAbove, *colour);
  } else {
    bitmap_font_draw_text(font, *strip, text, clamp32(x - left), kAbove);
  }
  // The strip's row kAbove lands on y and its column 0 lands on left.
  canvas_blit(destination, *strip, clamp32(left), clamp32(y - kAbove));
}

bool is_link(const ModalWindow& window, std::optional<std::size_t> paragraph) {
  // Blank separator rows have no paragraph, and paragraphs beyond the links list have no entry, so
  // both read as plain text.
  return paragraph && *paragraph < window.links.size() && window.links[*paragraph].has_value();
}

}  // namespace

ModalGeometry modal_window_geometry(std::int64_t width, std::int64_t height) {
  ModalGeometry g;
  // Example for 640 by 480: box 560 by 373, x0 40, y0 (480 - 373 - 99) / 2 = 4, (373 - 62) / 13 =
  // 23 visible lines, wrap width 536; at least one line shows even in a box too short for any.
  g.box_width = std::min<std::int64_t>(width - 8, 560);
  g.box_height = std::min<std::int64_t>(height - 107, 420);
  g.x0 = (width - g.box_width) / 2;
  g.y0 = (height - g.box_height - 99) / 2;
  g.visible_lines = std::max<std::int64_t>((g.box_height - 62) / kLineHeight, 1);
  g.wrap_width = std::min<std::int64_t>(width - 32, 536);
  return g;
}

std::int64_t modal_button_left(const ModalGeometry& g, std::size_t n, std::size_t i) {
  const auto count = static_cast<std::int64_t>(n), index = static_cast<std::int64_t>(i);
  // Buttons are 88 wide with 16 between them, a stride of 104, and are centred as a group with
  // index 0 rightmost. With two buttons in a 560 box, (560 - 208 + 16) / 2 = 184, so button 1 sits
  // at x0 + 184 and button 0 at x0 + 288.
  return g.x0 + (g.box_width - 104 * count + 16) / 2 + 104 * (count - 1 - index);
}

std::vector<WrappedLine> text_wrap_lines(const HudContext& hud, std::span<const std::string> paragraphs,
                                         std::int64_t width) {
  // The same limit as ModalGeometry::wrap_width, taken from the whole window width, not from the
  // box.
  const std::int64_t limit = std::min<std::int64_t>(width - 32, 536);
  std::vector<WrappedLine> lines;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const std::string text = printable(paragraphs[p]);
    std::size_t start = 0;
    while (true) {
      // Each segment between line feeds wraps on its own; an empty segment still yields one empty
      // row.
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::string piece;
      for (const char c : std::string_view(text).substr(start, end - start)) {
        if (c == '\t') {
          // A TAB becomes four spaces before wrapping, so the wrapper may break inside that run.
          piece += "    ";
        } else {
          piece += c;
        }
      }
      std::string current;
      std::size_t at = 0;
      while (true) {
        // Splitting at every single space gives empty words for runs of spaces, and joining puts
        // those spaces back.
        const std::size_t space = std::min(piece.find(' ', at), piece.size());
        const std::string_view word = std::string_view(piece).substr(at, space - at);
        std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
        // A word that overflows an empty line is taken anyway, so it stands alone and unbroken;
        // otherwise the filled line is emitted and the word starts the next one.
        if (bitmap_font_text_width(hud.game_font, candidate) > limit && !current.empty()) {
          lines.push_back({std::move(current), p});
          current = std::string(word);
        } else {
          current = std::move(candidate);
        }
        if (space >= piece.size()) break;
        at = space + 1;
      }
      lines.push_back({std::move(current), p});
      if (end >= text.size()) break;
      start = end + 1;
    }
    // The blank row after each paragraph has no paragraph, so it is never a link, yet it counts in
    // scrolling and in the line count.
    lines.push_back({"", std::nullopt});
  }
  return lines;
}

std::uint64_t text_wrap_line_count(const HudContext& hud, const ModalWindow& window, std::int64_t width) {
  return text_wrap_lines(hud, window.paragraphs, width).size();
}

void modal_window_draw(const HudContext& hud, Canvas& destination, const ModalWindow& window) {
  if (!canvas_is_consistent(destination)) return;
  const auto W = static_cast<std::int64_t>(destination.width), H = static_cast<std::int64_t>(destination.height);
  const ModalGeometry g = modal_window_geometry(W, H);
  const std::int64_t ww = g.box_width, wh = g.box_height, x0 = g.x0, y0 = g.y0;
  if (ww > 0 && wh > 0) {
    // The box's rows run from y0 + 49 to y0 + 48 + wh, clamped to the destination. Rows y0 + 49,
    // y0 + 67 (under the title) and the last row are full-width rules, and the first and last
    // columns are the sides.
    const std::int64_t top = std::max<std::int64_t>(y0 + 49, 0), bottom = std::min(y0 + 48 + wh, H - 1);
    const std::int64_t left = std::max<std::int64_t>(x0, 0), right = std::min(x0 + ww - 1, W - 1);
    // A usable blocks tile replaces the plain face colour; an empty or inconsistent one falls back
    // to kFace.
    const Canvas* tile = hud.blocks_tile && hud.blocks_tile->width > 0 && hud.blocks_tile->height > 0 &&
                                 canvas_is_consistent(*hud.blocks_tile)
                             ? &*hud.blocks_tile
                             : nullptr;
    for (std::int64_t y = top; y <= bottom; ++y) {
      const bool rule = y == y0 + 49 || y == y0 + 67 || y == y0 + 48 + wh;
      for (std::int64_t x = left; x <= right; ++x) {
        std::uint8_t colour = kFrame;
        if (!rule && x != x0 && x != x0 + ww - 1) {
          colour = kFace;
          if (tile) {
            // The tile is anchored at the box's top-left (x0, y0 + 49); both offsets are
            // non-negative because top and left are never clamped above those edges.
            const auto tx = static_cast<std::uint64_t>(x - x0) % tile->width;
            const auto ty = static_cast<std::uint64_t>(y - y0 - 49) % tile->height;
            colour = tile->pixels[ty * tile->width + tx];
          }
        }
        destination.pixels[static_cast<std::size_t>(y * W + x)] = colour;
      }
    }
  }
  std::string title = printable(window.title);
  while (!title.empty() && bitmap_font_text_width(hud.text_font, title) > ww - 8) drop_last_character(title);
  const std::int64_t title_width = bitmap_font_text_width(hud.text_font, title);
  bitmap_font_draw_text(hud.text_font, destination, title, clamp32(x0 + (ww - title_width) / 2), clamp32(y0 + 52));

  // The text area starts 24 rows below the top rule and is 16 narrower and 58 shorter than the
  // box.
  const std::int64_t area_x = x0 + 8, area_y = y0 + 73, area_w = ww - 16, area_h = wh - 58;
  if (area_w > 0 && area_h > 0) {
    for (std::int64_t y = std::max<std::int64_t>(area_y, 0); y < std::min(area_y + area_h, H); ++y)
      for (std::int64_t x = std::max<std::int64_t>(area_x, 0); x < std::min(area_x + area_w, W); ++x)
        destination.pixels[static_cast<std::size_t>(y * W + x)] = kTextArea;
  }
  frame_rect_outline(destination, area_x, area_y, area_w, area_h);

  // Wrapped against the destination width, as modal_window_hit does with its width, so both see
  // the same rows.
  const std::vector<WrappedLine> lines = text_wrap_lines(hud, window.paragraphs, W);
  // A word wider than the text area is cut inside its outline.
  const std::int64_t clip_left = area_x + 1, clip_right = area_x + area_w - 1;
  // A scroll past the last row draws no text, though the buttons are still drawn.
  if (window.scroll < lines.size()) {
    const std::uint64_t shown = std::min<std::uint64_t>(static_cast<std::uint64_t>(g.visible_lines),
                                                        lines.size() - window.scroll);
    for (std::uint64_t k = 0; k < shown; ++k) {
      const WrappedLine& line = lines[window.scroll + k];
      // Row k of the view has its text from x0 + 12 and its top at y0 + 76 + 13k.
      const std::int64_t x = x0 + 12, y = y0 + 76 + kLineHeight * static_cast<std::int64_t>(k);
      if (is_link(window, line.paragraph)) {
        // The underline lies 11 rows below the line's top, spans the text's width and never goes
        // past clip_right - 1; text 40 wide gives columns x0 + 12 to x0 + 51.
        const std::int64_t end = std::min(x0 + 11 + bitmap_font_text_width(hud.game_font, line.text), clip_right - 1);
        for (std::int64_t col = x; col <= end; ++col) {
          put(destination, col, y0 + 87 + kLineHeight * static_cast<std::int64_t>(k), kLink);
        }
        draw_clipped_line(hud.game_font, destination, line.text, x, y, clip_left, clip_right, kLink);
      } else {
        draw_clipped_line(hud.game_font, destination, line.text, x, y, clip_left, clip_right, std::nullopt);
      }
    }
  }
  for (std::size_t i = 0; i < window.buttons.size(); ++i) {
    // Buttons sit 19 rows below y0 + wh.
    dialog_draw_push_button(hud, destination, clamp32(modal_button_left(g, window.buttons.size(), i)),
                            clamp32(y0 + wh + 19), kModalButtonWidth, kModalButtonHeight, window.buttons[i]);
  }
}

Canvas modal_window_render(const HudContext& hud, std::int64_t width, std::int64_t height, const ModalWindow& window) {
  // Negative sizes become zero; if the allocation fails, an empty Canvas is returned.
  auto canvas = canvas_new(static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0)),
                           static_cast<std::uint64_t>(std::max<std::int64_t>(height, 0)), 0);
  if (!canvas) return Canvas{};
  modal_window_draw(hud, *canvas, window);
  return std::move(*canvas);
}

ModalHit modal_window_hit(const HudContext& hud, const ModalWindow& window, std::int64_t width, std::int64_t height,
                          std::int64_t x, std::int64_t y) {
  const ModalGeometry g = modal_window_geometry(width, height);
  const std::int64_t ww = g.box_width, wh = g.box_height, x0 = g.x0, y0 = g.y0;
  // The button band covers rows y0 + wh + 19 to y0 + wh + 42, the height of the drawn buttons;
  // buttons are tested before text.
  if (!window.buttons.empty() && y0 + wh + 19 <= y && y < y0 + wh + 43) {
    for (std::size_t i = 0; i < window.buttons.size(); ++i) {
      const std::int64_t left = modal_button_left(g, window.buttons.size(), i);
      if (left <= x && x < left + kModalButtonWidth) return modal_hit::Button{i};
    }
  }
  if (y0 + 75 <= y && y < y0 + wh + 15 && x0 + 8 <= x && x < x0 + ww - 8) {
    // The row offset is counted from the area's top: y = y0 + 100 gives 25 / 13 = 1, the second
    // row shown, which is line scroll + 1.
    const auto offset = static_cast<std::uint64_t>((y - y0 - 75) / kLineHeight);
    const std::vector<WrappedLine> lines = text_wrap_lines(hud, window.paragraphs, width);
    // Rows past the end of the wrapped text hit nothing.
    if (window.scroll >= lines.size() || offset >= lines.size() - window.scroll) return std::monostate{};
    const std::uint64_t line = window.scroll + offset;
    if (is_link(window, lines[line].paragraph)) {
      return modal_hit::Link{*window.links[*lines[line].paragraph]};
    }
  }
  return std::monostate{};
}

}  // namespace tolvaran
