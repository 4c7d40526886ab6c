/*
 * Turns 1-bit cursor resources from an executable's resource list into RGBA images. pe_cursor
 * finds the cursor group by name, takes the cursor id stored at byte 18 of that group, finds the
 * cursor resource with that id and passes its bytes to cursor_image_read. The data is a 4-byte
 * hotspot, a bitmap header whose size is the u32 at byte 4, a colour table, the colour mask and
 * then the transparency mask. Each mask row is stored bottom-up and padded to 4 bytes.
 */
#include "formats/cursor_resource.h"

#include <algorithm>

#include "formats/text.h"

namespace tolvaran {

namespace {

// 40 bytes reach the last byte of the colour count at 36, the furthest fixed field read.
constexpr std::uint64_t kMinCursorSize = 40;
// A group needs 20 bytes so that the u16 at 18, the first entry's resource id, lies inside it.
constexpr std::uint64_t kMinGroupSize = 20;
constexpr std::uint64_t kBitmapHeader = 4;  // after the hotspot

// A stored count of zero means the two colours a 1-bit image has by default.
std::uint64_t colour_count(Bytes cursor) {
  std::uint32_t used = load_u32(cursor, 36);
  return used == 0 ? 2 : used;
}

// Bits are read most significant first. `row` is the byte offset of the row's start, and the
// caller has already checked the bounds.
bool bit(Bytes data, std::uint64_t row, std::uint64_t x) {
  return (data[static_cast<std::size_t>(row + x / 8)] & (0x80 >> (x % 8))) != 0;
}

}  // namespace

std::vector<std::array<std::uint8_t, 3>> pe_cursor_palette(Bytes cursor) {
  std::vector<std::array<std::uint8_t, 3>> colours;
  if (cursor.size() < kMinCursorSize) return colours;
  // The table follows the header: with a 40-byte header it starts at 4 + 40 = 44.
  const std::uint64_t table = kBitmapHeader + load_u32(cursor, kBitmapHeader);
  const std::uint64_t count = std::min<std::uint64_t>(colour_count(cursor), 2);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t at = table + 4 * i;
    // Each entry is checked on its own, so a table cut short gives black for the missing entries.
    // Entries are stored blue, green, red, so they are reordered when copied.
    if (ByteReader(cursor, at).has(4)) {
      auto a = static_cast<std::size_t>(at);
      colours.push_back({cursor[a + 2], cursor[a + 1], cursor[a]});
    } else {
      colours.push_back({0, 0, 0});
    }
  }
  return colours;
}

std::optional<CursorImage> cursor_image_read(Bytes cursor) {
  if (cursor.size() < kMinCursorSize) return std::nullopt;
  // Only a bit count of 1 is accepted; the u16 at 18 is that count.
  if (load_u16(cursor, 18) != 1) return std::nullopt;
  const auto width = static_cast<std::int32_t>(load_u32(cursor, 8));
  const auto stored_height = static_cast<std::int32_t>(load_u32(cursor, 12));
  if (width < 0 || stored_height < 0) return std::nullopt;
  // Cursors are small; a larger image is refused before anything is
  // allocated (its pixels would take 32 times the bytes of its masks).
  if (width > kMaxCursorSide || stored_height / 2 > kMaxCursorSide) return std::nullopt;

  CursorImage image;
  image.hotspot_x = load_u16(cursor, 0);
  image.hotspot_y = load_u16(cursor, 2);
  image.width = static_cast<std::uint32_t>(width);
  // The stored height covers both masks, so it is halved: 65 gives 32 rows.
  image.height = static_cast<std::uint32_t>(stored_height / 2);
  const std::uint64_t w = image.width;
  const std::uint64_t h = image.height;
  // An empty image returns before the mask offsets are computed, where h - 1 would wrap at zero.
  if (w == 0 || h == 0) return image;

  // Both masks must hold every byte that is read before the image exists.
  const std::uint64_t stride = 4 * ((w + 31) / 32);
  // The masks start after every stored colour, not only the two that are used: 16 colours give 44
  // + 64 = 108. A count of 0xFFFFFFFF times 4 still fits in 64 bits and lands far past the data.
  const std::uint64_t xor_mask = kBitmapHeader + load_u32(cursor, kBitmapHeader) + 4 * colour_count(cursor);
  const std::uint64_t and_mask = xor_mask + stride * h;
  // Only the used bytes of the transparency mask's last row are checked. That row is the highest
  // place read, so its padding may be missing. An 8-wide cursor needs just (8 + 7) / 8 = 1 byte
  // there.
  if (!ByteReader(cursor, and_mask + stride * (h - 1)).has((w + 7) / 8)) return std::nullopt;

  const auto colours = pe_cursor_palette(cursor);
  image.rgba.resize(static_cast<std::size_t>(w * h * 4));
  for (std::uint64_t v = 0; v < h; ++v) {
    // Rows are stored bottom-up, so image row v reads stored row h - 1 - v.
    const std::uint64_t stored_row = (h - 1 - v) * stride;
    for (std::uint64_t x = 0; x < w; ++x) {
      const bool colour = bit(cursor, xor_mask + stored_row, x);
      const bool transparent = bit(cursor, and_mask + stored_row, x);
      std::uint8_t* px = &image.rgba[static_cast<std::size_t>((v * w + x) * 4)];
      if (!transparent) {
        // With a one-entry table, entry 1 leaves the zeroed colour from resize, giving opaque
        // black.
        std::size_t entry = colour ? 1 : 0;
        if (entry < colours.size()) std::copy(colours[entry].begin(), colours[entry].end(), px);
        px[3] = 255;
      } else {
        px[3] = colour ? 255 : 0;  // opaque black, or clear
      }
    }
  }
  return image;
}

std::optional<CursorImage> pe_cursor(const ExeResources& resources, std::string_view name) {
  const auto group_type = ResourceName::id(kResourceCursorGroup);
  // The first group with a matching name wins; resources without a name string are skipped.
  auto group = std::find_if(resources.begin(), resources.end(), [&](const ExeResource& r) {
    const std::string* n = r.name.as_name();
    return r.type == group_type && n && equal_ignoring_ascii_case(*n, name);
  });
  if (group == resources.end() || group->data.size() < kMinGroupSize) return std::nullopt;
  const auto cursor_name = ResourceName::id(load_u16(group->data, 18));
  const auto cursor_type = ResourceName::id(kResourceCursor);
  auto cursor = std::find_if(resources.begin(), resources.end(), [&](const ExeResource& r) {
    return r.type == cursor_type && r.name == cursor_name;
  });
  if (cursor == resources.end()) return std::nullopt;
  return cursor_image_read(cursor->data);
}

}  // namespace tolvaran
