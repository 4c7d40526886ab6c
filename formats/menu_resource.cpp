/*
 * Reads menu resources found in an executable's resource list. pe_menu takes the first resource
 * that has the menu type and this exact string name and passes its data to menu_read. menu_read
 * skips the header by its stored size and hands the top level to pe_menu_items_read. That function
 * calls itself once for each drop-down, and each call returns the offset after its level, so the
 * caller goes on from there. Any short read or over-deep nesting makes the whole menu nothing.
 */
#include "formats/menu_resource.h"

#include <algorithm>

namespace tolvaran {

namespace {
constexpr std::uint16_t kPopup = 0x10;
constexpr std::uint16_t kEnd = 0x80;
}  // namespace

std::optional<MenuLevel> pe_menu_items_read(Bytes data, std::uint64_t offset, int depth) {
  // The depth check comes before any read, so a level that nests too deep fails even when its data
  // is whole.
  if (depth > kMaxMenuDepth) return std::nullopt;
  MenuLevel level;
  std::uint64_t at = offset;
  for (;;) {
    // A new reader is started at each item because the text read and the child read move `at`
    // outside the reader.
    ByteReader r(data, at);
    auto flags = r.u16();
    if (!flags) return std::nullopt;
    MenuItem item;
    if (!(*flags & kPopup)) {
      auto id = r.u16();
      if (!id) return std::nullopt;
      item.id = *id;
    }
    auto text = pe_utf16z_read(data, r.pos());
    if (!text) return std::nullopt;
    item.text = std::move(text->text);
    at = text->next;
    if (*flags & kPopup) {
      auto children = pe_menu_items_read(data, at, depth + 1);
      if (!children) return std::nullopt;
      item.children = std::move(children->items);
      at = children->next;
    }
    level.items.push_back(std::move(item));
    // The item that carries the end flag is still kept. A level with no end flag runs on until the
    // data ends and fails.
    if (*flags & kEnd) break;
  }
  level.next = at;
  return level;
}

std::optional<std::vector<MenuItem>> menu_read(Bytes data) {
  // load_u16 at offset 2 needs bytes 2 and 3, so data of 3 bytes or fewer is refused first.
  if (data.size() <= 3) return std::nullopt;
  // The items start at 4 plus the stored header size. A header size of 6 puts the first item at
  // 10.
  auto level = pe_menu_items_read(data, 4 + static_cast<std::uint64_t>(load_u16(data, 2)));
  if (!level) return std::nullopt;
  return std::move(level->items);
}

std::optional<std::vector<MenuItem>> pe_menu(const ExeResources& resources, std::string_view name) {
  const auto type = ResourceName::id(kResourceMenu);
  auto it = std::find_if(resources.begin(), resources.end(), [&](const ExeResource& r) {
    const std::string* n = r.name.as_name();
    // as_name gives null for a resource named by number, so such resources never match.
    return r.type == type && n && *n == name;
  });
  if (it == resources.end()) return std::nullopt;
  return menu_read(it->data);
}

}  // namespace tolvaran
