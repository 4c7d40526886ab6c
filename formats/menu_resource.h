#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/exe_resources.h"

namespace tolvaran {

// One entry of a menu: a command, or (with children) a drop-down.
struct MenuItem {
  std::string text;  // "&" markers kept as stored
  std::vector<MenuItem> children;
  std::uint16_t id = 0;  // command id; 0 for a drop-down

  bool operator==(const MenuItem&) const = default;
};

// Menus deeper than this many levels are refused.
inline constexpr int kMaxMenuDepth = 16;

// One level of a menu and the offset after it.
struct MenuLevel {
  std::vector<MenuItem> items;
  std::uint64_t next = 0;
};

// Reads the menu level at `offset`, `depth` being its level (the top level is
// 1): per item u16 flags, a u16 id unless the flags have 0x10 (a drop-down,
// whose own level follows its text), then zero-terminated UTF-16 text; the
// item whose flags have 0x80 ends the level. Nothing when the data ends first
// or the menu nests deeper than kMaxMenuDepth.
std::optional<MenuLevel> pe_menu_items_read(Bytes data, std::uint64_t offset, int depth = 1);

// Parses a menu resource's data (u16 version, u16 header size, then the top
// level) into its top-level items.
std::optional<std::vector<MenuItem>> menu_read(Bytes data);

// The first menu resource whose name is exactly `name`, parsed.
std::optional<std::vector<MenuItem>> pe_menu(const ExeResources& resources, std::string_view name);

}  // namespace tolvaran
