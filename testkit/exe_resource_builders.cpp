/*
 * Writes Windows resource payloads for tests: string-table blocks, dialog templates, menus, cursor
 * groups and 1-bit cursor images, all through ByteWriter. Private helpers write UTF-16 units, the
 * ordinal-or-text fields, 4-byte padding and one menu level at a time by recursion. The builders
 * carry override fields (item_count, stored_height, end_top_level, drop_tail), so a test can write
 * headers that disagree with the data that follow.
 */
#include "testkit/exe_resource_builders.h"

#include <algorithm>

namespace tolvaran::testkit {

namespace {

void units(ByteWriter& w, const std::u16string& text) {
  for (char16_t u : text) w.u16(u);
}

// Ordinal 0x80 is written as FFFF 0080. Text is written as its units followed by a 0 unit.
void sz_or_ord(ByteWriter& w, const SzOrOrdField& field) {
  if (const auto* ord = std::get_if<std::uint16_t>(&field)) {
    w.u16(0xFFFF).u16(*ord);
  } else {
    units(w, std::get<std::u16string>(field));
    w.u16(0);
  }
}

// The outer % 4 makes an aligned size add nothing: size 6 adds 2 bytes, size 8 adds 0.
void align4(ByteWriter& w) { w.fill((4 - w.size() % 4) % 4); }

// An item with children gets no id word. Nested levels are always passed true, so only the top
// level can lack the end flag.
void menu_level(ByteWriter& w, const std::vector<MenuEntry>& items, bool end_level) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    std::uint16_t flags = item.extra_flags;
    if (!item.children.empty()) flags |= 0x10;
    if (end_level && i + 1 == items.size()) flags |= 0x80;
    w.u16(flags);
    if (item.children.empty()) w.u16(item.id);
    units(w, item.text);
    w.u16(0);
    if (!item.children.empty()) menu_level(w, item.children, true);
  }
}

}  // namespace

DialogItemFields dialog_item(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy, std::uint16_t id,
                             std::uint16_t cls, std::u16string title, std::uint32_t style) {
  DialogItemFields f;
  f.x = x, f.y = y, f.cx = cx, f.cy = cy;
  f.id = id;
  f.class_name = cls;
  f.title = std::move(title);
  f.style = style;
  return f;
}

// Exactly 16 entries are written: strings past the sixteenth are dropped, and absent ones get
// count 0.
ByteVec string_table_block(const std::vector<std::u16string>& strings) {
  ByteWriter w;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i < strings.size()) {
      w.u16(static_cast<std::uint16_t>(strings[i].size()));
      units(w, strings[i]);
    } else {
      w.u16(0);
    }
  }
  return w.take();
}

ByteVec DialogBuilder::build() const {
  ByteWriter w;
  // The second u32 is written as 0. item_count can store a count that differs from the number of
  // items actually written.
  w.u32(style).u32(0).u16(item_count.value_or(static_cast<std::uint16_t>(items.size())));
  w.i16(x).i16(y).i16(cx).i16(cy);
  sz_or_ord(w, menu);
  sz_or_ord(w, class_name);
  sz_or_ord(w, title);
  // Style bit 0x40 adds the font size and face name after the title.
  if (style & 0x40) {
    w.u16(font_size);
    sz_or_ord(w, font);
  }
  for (const auto& item : items) {
    // Alignment is measured from the start of this buffer, that is, from the start of the
    // resource.
    align4(w);
    w.u32(item.style).u32(0).i16(item.x).i16(item.y).i16(item.cx).i16(item.cy).u16(item.id);
    sz_or_ord(w, item.class_name);
    sz_or_ord(w, item.title);
    // The creation data are length-prefixed, so empty data are a single 0 word.
    w.u16(static_cast<std::uint16_t>(item.creation_data.size())).bytes(item.creation_data);
  }
  return w.take();
}

ByteVec MenuBuilder::build() const {
  ByteWriter w;
  // Writes a 0 word, then header_size, then header_size filler bytes before the first item.
  w.u16(0).u16(header_size).fill(header_size);
  menu_level(w, items, end_top_level);
  return w.take();
}

ByteVec cursor_group(std::uint16_t id) {
  ByteWriter w;
  w.u16(0).u16(2).u16(1);                      // reserved, type cursor, one entry
  w.u16(32).u16(64).u16(1).u16(1).u32(0x130);  // size, planes, bits, bytes
  w.u16(id);
  return w.take();
}

// Both planes are resized lazily on the first call. A later change to width or height makes the
// next call reset every pixel to the defaults.
void CursorBuilder::set(std::int32_t x, std::int32_t y, bool xor_bit, bool and_bit) {
  auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (xor_bits.size() != pixels) xor_bits.assign(pixels, 0);
  if (and_bits.size() != pixels) and_bits.assign(pixels, 1);
  auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  xor_bits[at] = xor_bit ? 1 : 0;
  and_bits[at] = and_bit ? 1 : 0;
}

// Each mask row is padded to whole 32-bit words: width 32 gives 4 bytes, width 33 gives 8.
std::size_t CursorBuilder::stride() const { return 4 * ((static_cast<std::size_t>(width) + 31) / 32); }

ByteVec CursorBuilder::build() const {
  ByteWriter w;
  w.u16(hotspot_x).u16(hotspot_y);
  // The stored height counts both masks, so it is twice the image height unless overridden.
  w.u32(40).i32(width).i32(stored_height.value_or(2 * height)).u16(1).u16(bit_count);
  w.u32(0).u32(0).u32(0).u32(0).u32(colours_used).u32(0);
  // Each colour is stored as blue, green, red, then a 0 byte.
  for (const auto& c : colours) w.u8(c[2]).u8(c[1]).u8(c[0]).u8(0);
  if (masks && width > 0 && height > 0) {
    auto w_px = static_cast<std::size_t>(width);
    auto mask = [&](const std::vector<std::uint8_t>& bits, std::uint8_t fallback) {
      // Rows go out bottom-up. Pixel x sets bit 7 - x % 8 of byte x / 8, so x = 9 sets 0x40 in
      // byte 1.
      for (std::int32_t row = height - 1; row >= 0; --row) {
        ByteVec line(stride(), 0);
        for (std::size_t x = 0; x < w_px; ++x) {
          std::size_t at = static_cast<std::size_t>(row) * w_px + x;
          // An empty plane uses the fallback: XOR all 0 and AND all 1.
          if ((bits.empty() ? fallback : bits[at]) != 0)
            line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        w.bytes(line);
      }
    };
    mask(xor_bits, 0);
    mask(and_bits, 1);
  }
  ByteVec out = w.take();
  // drop_tail is capped at the output size, so an oversized value yields an empty result.
  out.resize(out.size() - std::min(drop_tail, out.size()));
  return out;
}

}  // namespace tolvaran::testkit
