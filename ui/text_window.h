#pragma once

// The modal text window of the help reader and the information texts: a
// framed box centred in the game window with a title, a white text area of
// word-wrapped paragraphs (some of them links) that scrolls by whole lines,
// and a row of push buttons. Drawing and hit tests keep no state: the text
// is wrapped anew on every call.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "render/canvas.h"
#include "ui/hud_assets.h"

namespace tolvaran {

struct ModalWindow {
  std::string title;
  // A paragraph may hold "\n" line breaks and TABs.
  std::vector<std::string> paragraphs;
  // One per paragraph; a paragraph with a target is a link. The list may be
  // shorter than the paragraphs: those beyond it are plain text.
  std::vector<std::optional<std::uint64_t>> links;
  std::vector<std::string> buttons;  // "&" is not shown
  std::uint64_t scroll = 0;          // the first wrapped line shown

  bool operator==(const ModalWindow&) const = default;
};

// One output line of the wrapping: its text and its paragraph, none for
// the blank line after every paragraph.
struct WrappedLine {
  std::string text;
  std::optional<std::size_t> paragraph;

  bool operator==(const WrappedLine&) const = default;
};

// The window's places in a W by H window.
struct ModalGeometry {
  std::int64_t box_width = 0, box_height = 0;
  std::int64_t x0 = 0, y0 = 0;
  std::int64_t visible_lines = 1;
  std::int64_t wrap_width = 0;

  bool operator==(const ModalGeometry&) const = default;
};
ModalGeometry modal_window_geometry(std::int64_t width, std::int64_t height);

// The left edge of button i of n, and the buttons' top and size.
std::int64_t modal_button_left(const ModalGeometry& g, std::size_t n, std::size_t i);
inline constexpr std::int64_t kModalButtonWidth = 88;
inline constexpr std::int64_t kModalButtonHeight = 24;

// Word-wraps the paragraphs greedily in the game font to the wrap width of a
// window W wide. A word wider than that stands alone on its line, unbroken.
// Control characters other than line feed and TAB are left out.
std::vector<WrappedLine> text_wrap_lines(const HudContext& hud, std::span<const std::string> paragraphs,
                                         std::int64_t width);
std::uint64_t text_wrap_line_count(const HudContext& hud, const ModalWindow& window, std::int64_t width);

// Draws the window into the destination (W and H are its size), clipped.
void modal_window_draw(const HudContext& hud, Canvas& destination, const ModalWindow& window);
// A W by H canvas of 0 (transparent) with the window drawn in it.
Canvas modal_window_render(const HudContext& hud, std::int64_t width, std::int64_t height, const ModalWindow& window);

namespace modal_hit {
struct Button {
  std::size_t index = 0;
  bool operator==(const Button&) const = default;
};
struct Link {
  std::uint64_t target = 0;
  bool operator==(const Link&) const = default;
};
}  // namespace modal_hit
using ModalHit = std::variant<std::monostate, modal_hit::Button, modal_hit::Link>;

// What lies under a pointer: a button first, then a link line; anything
// else is nothing (the window still takes the click).
ModalHit modal_window_hit(const HudContext& hud, const ModalWindow& window, std::int64_t width, std::int64_t height,
                          std::int64_t x, std::int64_t y);

}  // namespace tolvaran
