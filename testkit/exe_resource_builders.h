#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A string-table block: 16 strings as u16 count and UTF-16 units; missing
// strings are stored with count 0.
ByteVec string_table_block(const std::vector<std::u16string>& strings);

// A dialog resource field: an ordinal (stored 0xFFFF then the number) or
// zero-terminated UTF-16 text (empty text is a single 0 unit).
using SzOrOrdField = std::variant<std::uint16_t, std::u16string>;

struct DialogItemFields {
  std::uint32_t style = 0x50000000;
  std::int16_t x = 0, y = 0, cx = 40, cy = 12;
  std::uint16_t id = 1;
  SzOrOrdField class_name = std::uint16_t{0x80};
  SzOrOrdField title = u"OK";
  ByteVec creation_data;
};

// One item at (x, y), cx x cy dialog units, of an ordinal class (0x80 a
// button, 0x81 an edit, ...), visible and a child unless a style is given.
DialogItemFields dialog_item(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy, std::uint16_t id,
                             std::uint16_t cls, std::u16string title, std::uint32_t style = 0x50000000);

// A dialog template with its items; each item starts on a 4-byte boundary.
struct DialogBuilder {
  std::uint32_t style = 0;  // 0x40 adds the font fields
  std::int16_t x = 0, y = 0, cx = 200, cy = 100;
  SzOrOrdField menu = u"";
  SzOrOrdField class_name = u"";
  SzOrOrdField title = u"Dialog";
  std::uint16_t font_size = 8;
  SzOrOrdField font = u"MS Sans Serif";
  std::vector<DialogItemFields> items;
  std::optional<std::uint16_t> item_count;  // default items.size()

  ByteVec build() const;
};

// A menu item; the builder sets the drop-down flag 0x10 for an item with
// children and the end flag 0x80 on the last item of each level.
struct MenuEntry {
  std::u16string text;
  std::uint16_t id = 0;
  std::vector<MenuEntry> children;
  std::uint16_t extra_flags = 0;
};

struct MenuBuilder {
  std::vector<MenuEntry> items;
  std::uint16_t header_size = 0;  // bytes skipped after the 4-byte header
  bool end_top_level = true;      // false leaves the end flag off the last top-level item

  ByteVec build() const;
};

// A cursor group whose first directory entry names cursor resource `id`.
ByteVec cursor_group(std::uint16_t id);

// A 1-bit cursor: hotspot, a 40-byte bitmap header with the stored height
// twice the image height, the colour table, then the colour (XOR) and
// transparency (AND) masks, rows bottom-up and padded to 4 bytes.
struct CursorBuilder {
  std::uint16_t hotspot_x = 0, hotspot_y = 0;
  std::int32_t width = 32, height = 32;       // the image's size
  std::optional<std::int32_t> stored_height;  // default 2 * height
  std::uint16_t bit_count = 1;
  std::uint32_t colours_used = 0;
  std::vector<std::array<std::uint8_t, 3>> colours = {{0, 0, 0}, {255, 255, 255}};  // red, green, blue
  // Per pixel, rows from the top: the colour bit and the transparency bit.
  std::vector<std::uint8_t> xor_bits;  // default all 0
  std::vector<std::uint8_t> and_bits;  // default all 1
  bool masks = true;                   // false writes the header and colours only
  std::size_t drop_tail = 0;           // bytes cut from the end

  void set(std::int32_t x, std::int32_t y, bool xor_bit, bool and_bit);
  std::size_t stride() const;
  ByteVec build() const;
};

}  // namespace tolvaran::testkit
