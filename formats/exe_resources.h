#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// The type or name of an executable resource: a 16-bit id or a text.
struct ResourceName {
  std::variant<std::uint16_t, std::string> value;

  static ResourceName id(std::uint16_t n) { return ResourceName{n}; }
  static ResourceName named(std::string text) { return ResourceName{std::move(text)}; }

  bool is_id() const { return std::holds_alternative<std::uint16_t>(value); }
  // The id, or nothing for a text name.
  std::optional<std::uint16_t> as_id() const;
  // The text, or nullptr for an id.
  const std::string* as_name() const { return std::get_if<std::string>(&value); }

  bool operator==(const ResourceName&) const = default;
};

// Resource type ids that the look-ups use.
inline constexpr std::uint16_t kResourceCursor = 1;
inline constexpr std::uint16_t kResourceMenu = 4;
inline constexpr std::uint16_t kResourceDialog = 5;
inline constexpr std::uint16_t kResourceStringTable = 6;
inline constexpr std::uint16_t kResourceCursorGroup = 12;

// One resource of an executable; a resource present in several languages is
// listed once per language.
struct ExeResource {
  std::vector<std::uint8_t> data;
  ResourceName type;
  ResourceName name;

  bool operator==(const ExeResource&) const = default;
};

// All resources of an executable in directory order.
using ExeResources = std::vector<ExeResource>;

// Bounds on what one executable may make the reader copy: the resource tree
// may point many entries at the same directory or data.
inline constexpr std::uint64_t kMaxResources = 65536;
inline constexpr std::uint64_t kMaxResourceEntriesWalked = 4 * kMaxResources;
inline constexpr std::uint64_t kMaxResourceBytes = 64ull << 20;

// Reads the resource tree of a 32-bit Windows executable into a flat list.
// Errors: Eof (without a byte count) where a header, directory or data runs
// past the file; Invalid "not a PE file", "no resources" or "too many
// resources".
FormatResult<ExeResources> pe_read_resources(Bytes exe);

// One entry of a resource directory.
struct ResourceDirEntry {
  std::uint32_t name_word = 0;
  std::uint32_t offset_word = 0;
};

// The entries (named ones, then id ones) of the directory at file offset `dir`.
FormatResult<std::vector<ResourceDirEntry>> pe_resource_dir_entries(Bytes exe, std::uint64_t dir);

// The name of a directory entry: a text at base + the word's low 31 bits when
// its top bit is set, else the id of its low 16 bits.
FormatResult<ResourceName> pe_resource_name(Bytes exe, std::uint64_t base, std::uint32_t name_word);

// Little-endian UTF-16 code units to UTF-8 (a trailing odd byte is ignored);
// an unpaired surrogate becomes U+FFFD.
std::string utf16le_to_string(Bytes units);

// Zero-terminated UTF-16 text at `offset`: the text and the offset after its
// terminator, or nothing when no terminator lies inside the data.
struct Utf16zText {
  std::string text;
  std::uint64_t next = 0;
};
std::optional<Utf16zText> pe_utf16z_read(Bytes data, std::uint64_t offset);

// The text of string-table entry `id`: entry id % 16 of block id / 16 + 1.
// Nothing when the block is missing or malformed up to the entry; a count of
// 0 gives empty text.
std::optional<std::string> pe_string(const ExeResources& resources, std::uint16_t id);

// The zero-terminated 8-bit text that the executable's data holds at a
// virtual address, or nothing when no section holds the address or no zero
// byte ends the text before the end of the file.
std::optional<std::string> pe_string_at_address(Bytes exe, std::uint32_t address);

}  // namespace tolvaran
