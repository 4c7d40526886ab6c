/*
 * Parses dialog layouts stored as executable resources. pe_sz_or_ord_read decodes the
 * variable-length name-or-ordinal fields. dialog_template_read walks the fixed header, then the
 * menu, class and title fields, the optional font fields and each 4-aligned control record.
 * pe_dialog_template picks which resource to parse by type and exact name. Each field starts at
 * the previous field's next offset, so any field that does not fit ends the parse with nothing.
 */
#include "formats/dialog_template.h"

#include <algorithm>

#include <fmt/format.h>

namespace tolvaran {

namespace {
constexpr std::uint32_t kStyleFont = 0x40;
constexpr std::uint64_t kTemplateHeaderSize = 18;
constexpr std::uint64_t kItemHeaderSize = 18;
}  // namespace

std::optional<SzOrOrd> pe_sz_or_ord_read(Bytes data, std::uint64_t offset) {
  ByteReader r(data, offset);
  auto first = r.u16();
  if (!first) return std::nullopt;
  // A lone zero unit is empty text, and next is offset + 2.
  if (*first == 0) return SzOrOrd{ResourceName::named(""), r.pos()};
  if (*first == 0xFFFF) {
    auto ordinal = r.u16();
    if (!ordinal) return std::nullopt;
    return SzOrOrd{ResourceName::id(*ordinal), r.pos()};
  }
  // Text is read from offset itself, so the unit already read above becomes the first character.
  auto text = pe_utf16z_read(data, offset);
  if (!text) return std::nullopt;
  return SzOrOrd{ResourceName::named(std::move(text->text)), text->next};
}

std::string pe_sz_or_ord_to_string(const ResourceName& value) {
  if (auto id = value.as_id()) return fmt::format("#{}", *id);
  return *value.as_name();
}

std::optional<DialogTemplate> dialog_template_read(Bytes data) {
  if (data.size() < kTemplateHeaderSize) return std::nullopt;
  const std::uint32_t style = load_u32(data, 0);
  const std::uint16_t item_count = load_u16(data, 8);
  DialogTemplate dlg;
  dlg.cx = static_cast<std::int16_t>(load_u16(data, 14));
  dlg.cy = static_cast<std::int16_t>(load_u16(data, 16));

  auto menu = pe_sz_or_ord_read(data, kTemplateHeaderSize);
  if (!menu) return std::nullopt;
  auto class_name = pe_sz_or_ord_read(data, menu->next);
  if (!class_name) return std::nullopt;
  auto title = pe_sz_or_ord_read(data, class_name->next);
  if (!title) return std::nullopt;
  dlg.class_name = pe_sz_or_ord_to_string(class_name->value);
  dlg.title = pe_sz_or_ord_to_string(title->value);
  std::uint64_t at = title->next;
  // With the font style, the title is followed by a 2-byte value that is not kept, then the
  // typeface field; both are skipped.
  if (style & kStyleFont) {
    if (!ByteReader(data, at).has(2)) return std::nullopt;
    auto typeface = pe_sz_or_ord_read(data, at + 2);
    if (!typeface) return std::nullopt;
    at = typeface->next;
  }

  for (std::uint16_t i = 0; i < item_count; ++i) {
    // Items start on 4-byte boundaries: 37 rounds to 40, and 40 stays 40.
    at = (at + 3) / 4 * 4;
    ByteReader r(data, at);
    // The 18 bytes are style, extended style, four i16 coordinates and the u16 id, so the
    // dereferences below cannot fail.
    if (!r.has(kItemHeaderSize)) return std::nullopt;
    DialogItem item;
    item.style = *r.u32();
    (void)r.skip(4);  // extended style
    item.x = *r.i16();
    item.y = *r.i16();
    item.cx = *r.i16();
    item.cy = *r.i16();
    item.id = *r.u16();
    auto item_class = pe_sz_or_ord_read(data, r.pos());
    if (!item_class) return std::nullopt;
    auto item_title = pe_sz_or_ord_read(data, item_class->next);
    if (!item_title) return std::nullopt;
    item.class_name = std::move(item_class->value);
    item.title = pe_sz_or_ord_to_string(item_title->value);
    r.seek(item_title->next);
    // A u16 count of creation-data bytes follows the title. They are skipped, and a count that
    // runs past the data fails the template.
    auto extra = r.u16();
    if (!extra || !r.skip(*extra)) return std::nullopt;
    at = r.pos();
    dlg.items.push_back(std::move(item));
  }
  return dlg;
}

std::optional<DialogTemplate> pe_dialog_template(const ExeResources& resources, std::string_view name) {
  const auto type = ResourceName::id(kResourceDialog);
  // Only text names match, compared case-sensitively; a resource with an Id name is never found,
  // not even by its number as text.
  auto it = std::find_if(resources.begin(), resources.end(), [&](const ExeResource& r) {
    const std::string* n = r.name.as_name();
    return r.type == type && n && *n == name;
  });
  if (it == resources.end()) return std::nullopt;
  return dialog_template_read(it->data);
}

}  // namespace tolvaran
