#include <cstddef>
#include <cstdint>

#include "formats/cursor_resource.h"
#include "formats/dialog_template.h"
#include "formats/exe_resources.h"
#include "formats/menu_resource.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/pe_builder.h"

namespace {

using tolvaran::ExeResources;
using tolvaran::ResourceName;

// Runs every look-up over a resource list: all string ids in the blocks
// present and every named dialog, menu and cursor.
void look_up_all(const ExeResources& resources) {
  for (const auto& r : resources) {
    if (r.type == ResourceName::id(tolvaran::kResourceStringTable)) {
      if (auto block = r.name.as_id(); block && *block > 0 && *block <= 4096) {
        for (unsigned i = 0; i < 16; ++i)
          (void)tolvaran::pe_string(resources, static_cast<std::uint16_t>((*block - 1) * 16 + i));
      }
    }
    if (const std::string* name = r.name.as_name()) {
      (void)tolvaran::pe_dialog_template(resources, *name);
      (void)tolvaran::pe_menu(resources, *name);
      (void)tolvaran::pe_cursor(resources, *name);
    }
  }
  (void)tolvaran::pe_string(resources, 1);
}

// A small executable with one resource of each kind, for inputs that mutate
// a well-formed file rather than build one from nothing.
std::vector<std::uint8_t> sample_executable() {
  using namespace tolvaran::testkit;
  DialogBuilder dialog;
  dialog.style = 0x40;
  dialog.items.push_back(DialogItemFields{});
  MenuBuilder menu;
  menu.items = {{u"&Game", 0, {{u"E&xit", 102, {}, 0}}, 0}, {u"&Help", 5, {}, 0}};
  CursorBuilder cursor;
  cursor.width = cursor.height = 8;
  PeBuilder b;
  b.add(std::uint16_t{12}, u"ARROW", cursor_group(3));
  b.add(std::uint16_t{5}, u"MESSAGEBOX", dialog.build());
  b.add(std::uint16_t{4}, u"CHILDMENU", menu.build());
  b.add(std::uint16_t{1}, std::uint16_t{3}, cursor.build());
  b.add(std::uint16_t{6}, std::uint16_t{1}, string_table_block({u"a", u"Title"}));
  b.add(u"NAMED", std::uint16_t{2}, {1, 2, 3});
  b.text_at(b.image_base + PeBuilder::kDataAddress, "text");
  return b.build();
}

// The first byte picks the mode: 0 (and 3) take the rest of the input as the
// file; 1 and 2 XOR it over the sample executable, 2 also cutting the file
// to the input's length.
std::vector<std::uint8_t> file_of(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  if ((data[0] & 3) == 0 || (data[0] & 3) == 3) return {data + 1, data + size};
  static const std::vector<std::uint8_t> sample = sample_executable();
  std::vector<std::uint8_t> file = sample;
  if ((data[0] & 3) == 2) file.resize(size - 1, 0);
  for (std::size_t i = 1; i < size && i - 1 < file.size(); ++i) file[i - 1] ^= data[i];
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file = file_of(data, size);
  tolvaran::Bytes bytes(file);
  auto res = tolvaran::pe_read_resources(bytes);
  if (res) {
    look_up_all(*res);
  } else {
    (void)res.error().text();
  }
  for (std::uint32_t address : {0x400000u, 0x401000u, 0x401234u, 0x10000000u}) {
    (void)tolvaran::pe_string_at_address(bytes, address);
  }
  if (size >= 4) {
    std::uint32_t address =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    (void)tolvaran::pe_string_at_address(bytes, address);
  }

  // A well-formed executable is rare among random inputs, so the resource
  // parsers also get the input directly as the data of each kind of resource.
  std::vector<std::uint8_t> blob(data, data + size);
  ExeResources direct = {
      {blob, ResourceName::id(tolvaran::kResourceDialog), ResourceName::named("D")},
      {blob, ResourceName::id(tolvaran::kResourceMenu), ResourceName::named("M")},
      {tolvaran::ExeResource{{0, 0, 2, 0, 1, 0, 32, 64, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                             ResourceName::id(tolvaran::kResourceCursorGroup),
                             ResourceName::named("C")}},
      {blob, ResourceName::id(tolvaran::kResourceCursor), ResourceName::id(1)},
      {blob, ResourceName::id(tolvaran::kResourceStringTable), ResourceName::id(1)},
  };
  look_up_all(direct);
  return 0;
}
