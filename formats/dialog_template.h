#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/exe_resources.h"

namespace tolvaran {

// One control of a dialog layout; positions and sizes in dialog units.
struct DialogItem {
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;  // the control id
  // A predefined class ordinal (0x80 button, 0x81 edit, 0x82 static, 0x83
  // list box, ...) or a class name.
  ResourceName class_name;
  std::string title;

  bool operator==(const DialogItem&) const = default;
};

// A dialog layout of the games' executables. The template's style, position,
// menu and font are not kept.
struct DialogTemplate {
  std::string title;
  std::string class_name;
  std::vector<DialogItem> items;
  std::int16_t cx = 0, cy = 0;

  bool operator==(const DialogTemplate&) const = default;
};

// A field of a dialog resource: u16 0 is empty text, 0xFFFF and a u16 an
// ordinal (an Id), anything else zero-terminated UTF-16 text.
struct SzOrOrd {
  ResourceName value;
  std::uint64_t next = 0;  // the offset after the field
};
std::optional<SzOrOrd> pe_sz_or_ord_read(Bytes data, std::uint64_t offset);

// The text of a field: an ordinal n becomes "#n".
std::string pe_sz_or_ord_to_string(const ResourceName& value);

// Parses a dialog resource's data; nothing when any field does not fit.
std::optional<DialogTemplate> dialog_template_read(Bytes data);

// The first dialog resource whose name is exactly `name`, parsed.
std::optional<DialogTemplate> pe_dialog_template(const ExeResources& resources, std::string_view name);

}  // namespace tolvaran
