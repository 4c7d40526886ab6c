#pragma once

// The drawing kit of the program's own screens: its palette, text in the two
// built-in serif fonts with anti-aliasing mapped onto eight-entry colour
// ramps, filled rectangles, bevels, outlines, the tick mark, the push button,
// the screen header and the textured background. Pure drawing on a Canvas,
// clipped on all four sides.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/palette.h"
#include "game/rule_options.h"
#include "render/canvas.h"
#include "app/shell_state.h"

namespace tolvaran {

// Palette indexes of the shell palette.
inline constexpr std::uint8_t kShellPanel = 1;
inline constexpr std::uint8_t kShellOutline = 2;
inline constexpr std::uint8_t kShellLight = 3;
inline constexpr std::uint8_t kShellDark = 4;
inline constexpr std::uint8_t kShellFace = 5;
inline constexpr std::uint8_t kShellPressedFace = 6;
inline constexpr std::uint8_t kShellSeparator = 7;
inline constexpr std::uint8_t kShellTexture = 16;  // 16 shades, darkest first
// Text ramps: eight entries from the faintest to full coverage.
inline constexpr std::uint8_t kRampBody = 40;
inline constexpr std::uint8_t kRampMuted = 48;
inline constexpr std::uint8_t kRampTitle = 56;
inline constexpr std::uint8_t kRampImported = 64;
inline constexpr std::uint8_t kRampEnabled = 72;
inline constexpr std::uint8_t kRampDisabled = 80;

// The program's own palette, named "tolvaran", without remap tables.
Palette new_shell_palette();

// What drawing needs of the application, built anew for every drawing.
struct ShellView {
  std::string status;
  bool status_error = false;
  std::vector<GameKind> imported;  // ascending
  // The left button: down or not, and where it last went down or up.
  bool button_down = false;
  std::int32_t button_x = 0, button_y = 0;
  RuleOptions options;
  bool import_running = false;
  GameKind selected = GameKind::None;
};

// A glyph's coverage bitmap: one byte 0..255 per pixel, top row first.
struct Coverage {
  std::uint32_t width = 0, height = 0;
  std::span<const std::uint8_t> values;
};

// Writes each pixel of the bitmap with coverage of at least 24 at (left + c,
// top + r) as ramp + coverage / 32; fainter pixels are left alone.
void shell_draw_coverage(Canvas& canvas, const Coverage& coverage, std::int64_t left, std::int64_t top,
                         std::uint8_t ramp);

// The advance width of the text at a size (the em size in pixels): the
// glyphs' unhinted advances summed in single precision and rounded half away
// from zero. A character the font lacks counts as its glyph 0.
std::int32_t shell_text_width(std::string_view text, float size, bool bold);

// Draws the text with its left edge at x and its baseline on row `baseline`,
// in ramp .. ramp + 7.
void shell_draw_text(Canvas& canvas, std::string_view text, std::int32_t x, std::int32_t baseline, float size,
                     bool bold, std::uint8_t ramp);

void shell_fill_rect(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                     std::uint8_t colour);

struct ShellRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// A one-pixel bevel: light top and left, dark bottom and right; swapped when
// pressed.
void shell_draw_frame(Canvas& canvas, ShellRect rect, bool pressed);
// A one-pixel outline in colour 2.
void shell_draw_outline(Canvas& canvas, ShellRect rect);
// The tick of a check box, in colour ramp + 7.
void shell_draw_tick(Canvas& canvas, std::int32_t x, std::int32_t y, std::uint8_t size, std::uint8_t ramp);

// A push button with its label, 22 pixels high. An enabled one appends its
// clickable rectangle and looks pushed in while the left button is down on
// it. Gives its right edge.
std::int32_t shell_draw_button(const ShellView& view, Canvas& canvas, std::vector<ShellButton>& buttons,
                               std::uint16_t id, std::string_view label, std::int32_t x, std::int32_t y,
                               bool enabled);

// The title, the screen's subtitle and a separator, centred on the panel.
void shell_draw_header(std::int32_t panel_x, std::int32_t panel_y, std::int32_t panel_width, Canvas& canvas,
                       std::string_view subtitle);

// The texture index of image pixel (x, y): value noise of two cell sizes and
// a per-pixel grain, anchored at the image's top left corner.
std::uint8_t shell_background_index(std::uint32_t x, std::uint32_t y);
// Fills the whole image with the texture.
void shell_fill_background(Canvas& canvas);

}  // namespace tolvaran
