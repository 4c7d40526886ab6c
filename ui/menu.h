#pragma once

// The game's menu bar and its one open drop-down, drawn in software into the
// overlay, with the hit tests of the bar and the drop-down. Labels follow the
// resource's conventions: "&" marks the underlined accelerator letter and a
// TAB separates the label from its right-aligned shortcut text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/menu_resource.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "ui/bitmap_font.h"

namespace tolvaran {

// The menu bar of the current game: its drop-downs in resource order (each
// title's children are its items; an item without text is a separator),
// the game's font and the colour of normal text and the dark edges.
struct Menu {
  std::vector<MenuItem> titles;
  BitmapFont font;
  std::uint8_t colour = 1;

  bool operator==(const Menu&) const = default;
};

// Which drop-down is open and which of its items (separators counted) is
// highlighted; no title: no menu open.
struct MenuOpenState {
  std::optional<std::size_t> title;
  std::optional<std::size_t> item;

  bool operator==(const MenuOpenState&) const = default;
};

// A label with its ampersands resolved, its shortcut text and the index (in
// characters of the label) of the underlined accelerator.
struct ParsedLabel {
  std::string label;
  std::string shortcut;
  std::optional<std::size_t> accelerator;

  bool operator==(const ParsedLabel&) const = default;
};

// Which items can be chosen and which carry a check mark, by command id.
struct MenuItemStates {
  std::function<bool(std::uint16_t)> enabled;
  std::function<bool(std::uint16_t)> checked;
};

inline constexpr std::int32_t kMenuBarHeight = 19;
inline constexpr std::uint8_t kMenuFace = 7;
inline constexpr std::uint8_t kMenuShadow = 248;
inline constexpr std::uint8_t kMenuWhite = 255;
inline constexpr std::uint8_t kMenuHighlight = 4;

// The named menu of the game executable beside the data folder, as read
// once for it (read_game_executable), with the folder's font. Never fails: a
// missing executable or menu gives no titles.
Menu menu_load(const std::filesystem::path& data_dir, const GameExecutable& exe, std::string_view name);
// The same, reading the executable now.
Menu menu_load(const std::filesystem::path& data_dir, std::string_view name);

ParsedLabel menu_parse_label(std::string_view text);

// The bar across the top rows and, when a menu is open, its drop-down,
// clipped to the destination.
void menu_draw(const Menu& menu, Canvas& destination, const MenuOpenState& open, const MenuItemStates& states);

// One label at (x, y) (the top of its line) with its accelerator underlined;
// a disabled label is embossed grey without the underline.
void menu_draw_label(const Menu& menu, Canvas& destination, std::string_view label, std::int32_t x, std::int32_t y,
                     std::uint8_t colour, bool disabled);

// The title under a point of the bar, or none.
std::optional<std::size_t> menu_bar_hit_test(const Menu& menu, std::int32_t x, std::int32_t y);

// The item of title n's drop-down under a point; never a separator, never
// the margins.
std::optional<std::size_t> menu_dropdown_hit_test(const Menu& menu, std::size_t title, std::int32_t x,
                                                  std::int32_t y);

struct MenuRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;

  bool operator==(const MenuRect&) const = default;
};
// Where title n's drop-down lies (n a valid title index).
MenuRect menu_dropdown_rect(const Menu& menu, std::size_t title);

// The widest of `start` and each item's label plus its shortcut and a
// 16-pixel gap when it has one.
std::int32_t menu_widest_item(std::span<const MenuItem> items, std::int32_t start, const BitmapFont& font);

// Adds a command item right after the first item `anchor` of the first
// drop-down that holds it; nothing when the id is already in the menu or no
// drop-down holds the anchor.
void menu_insert_item(std::vector<MenuItem>& titles, std::uint16_t anchor, std::uint16_t id, std::string text);

}  // namespace tolvaran
