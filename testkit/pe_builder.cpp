/*
 * Assembles a minimal 32-bit PE image in memory: headers padded to kHeadersSize, a .data section
 * holding the text_at bytes, and optionally a .rsrc section after it. build() groups the resources
 * into a type, name and language tree, writes its directories level by level with zero offsets,
 * and patches each offset word once the position of its target is known. data_raw_size() fixes
 * both the data section's size and where the resource section starts, so resource_address() and
 * resource_file_offset() match what build() writes as long as the data list is not changed between
 * the calls.
 */
#include "testkit/pe_builder.h"

#include <algorithm>

namespace tolvaran::testkit {

namespace {

constexpr std::uint32_t kFileAlign = 0x200;
constexpr std::uint32_t kSectionAlign = 0x1000;
constexpr std::uint16_t kOptionalHeaderSize = 224;
constexpr std::uint32_t kSubdirectory = 0x80000000u;

// Rounds up to a multiple of a; align_up(0x201, 0x200) gives 0x400.
std::uint32_t align_up(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

bool is_named(const PeName& n) { return std::holds_alternative<std::u16string>(n); }

// One directory level while the tree is laid out: its entries' names and, for
// each, the indexes of the children (the next level, or resources).
struct Node {
  PeName name;
  std::vector<Node> children;
  std::size_t resource = 0;  // leaves only
};

// Linear search; a type or name added a second time reuses the node made the first time.
Node* find_child(std::vector<Node>& nodes, const PeName& name) {
  for (auto& n : nodes) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

// Named entries first, keeping the order of addition within each kind.
void order_named_first(std::vector<Node>& nodes) {
  // stable_partition keeps addition order within the named and the id entries, and the recursion
  // orders every lower level the same way.
  std::stable_partition(nodes.begin(), nodes.end(), [](const Node& n) { return is_named(n.name); });
  for (auto& n : nodes) order_named_first(n.children);
}

}  // namespace

PeBuilder& PeBuilder::add(PeName type, PeName name, ByteVec bytes, std::uint16_t language) {
  resources.push_back(
      PeResourceEntry{std::move(type), std::move(name), language, std::move(bytes), std::nullopt});
  return *this;
}

PeBuilder& PeBuilder::text_at(std::uint32_t address, const std::string& text) {
  ByteVec bytes(text.begin(), text.end());
  bytes.push_back(0);
  data.push_back(PeDataBytes{address, std::move(bytes)});
  return *this;
}

std::uint32_t PeBuilder::data_raw_size() const {
  // Starting at 1 makes an empty data list still give one file-aligned block of 0x200 bytes
  // instead of an empty section.
  std::uint32_t end = 1;
  for (const auto& d : data) {
    // End of each chunk relative to the section start; 6 bytes at image_base + 0x1010 end at 0x16,
    // which align_up turns into 0x200.
    end = std::max(end, d.address - image_base - kDataAddress + static_cast<std::uint32_t>(d.bytes.size()));
  }
  return align_up(end, kFileAlign);
}

std::uint32_t PeBuilder::resource_address() const {
  // The resource section follows the data section in memory at the 0x1000 section alignment; a
  // 0x200-byte data section puts it at 0x2000.
  return kDataAddress + align_up(data_raw_size(), kSectionAlign);
}

// In the file it follows the data directly, whose raw size is already a multiple of the file
// alignment.
std::uint32_t PeBuilder::resource_file_offset() const { return kHeadersSize + data_raw_size(); }

ByteVec PeBuilder::build() const {
  // The resource section, laid out as: directories level by level, data
  // entries, name strings, then the data.
  std::vector<Node> types;
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const auto& r = resources[i];
    Node* type = find_child(types, r.type);
    // The pointer into the vector is used only before the next insertion into that same vector.
    if (!type) type = &types.emplace_back(Node{r.type, {}, 0});
    Node* name = find_child(type->children, r.name);
    if (!name) name = &type->children.emplace_back(Node{r.name, {}, 0});
    // Leaves are named by the language and keep the index into resources, so the data entry can be
    // matched back to its resource.
    name->children.push_back(Node{r.language, {}, i});
  }
  order_named_first(types);

  ByteWriter rsrc;
  const std::uint32_t rsrc_address = resource_address();
  std::vector<std::pair<std::size_t, const PeName*>> name_patches;  // entry position, name
  std::vector<std::pair<std::size_t, std::size_t>> leaf_patches;    // entry position, resource

  // Directories are written breadth first; each entry's offset word is
  // patched once its target's position is known.
  auto write_directory = [&](const std::vector<Node>& entries) {
    std::uint16_t named = 0;
    for (const auto& e : entries) named += is_named(e.name) ? 1 : 0;
    // Directory header: characteristics, time stamp, major and minor version, all zero, then the
    // named and the id entry counts.
    rsrc.u32(0).u32(0).u16(0).u16(0).u16(named).u16(static_cast<std::uint16_t>(entries.size() - named));
    std::vector<std::size_t> positions;
    for (const auto& e : entries) {
      positions.push_back(rsrc.size());
      if (is_named(e.name)) name_patches.emplace_back(rsrc.size(), &e.name);
      // Each entry is a name-or-id word and an offset word; named entries get 0 here and the
      // string's offset later.
      rsrc.u32(is_named(e.name) ? 0 : std::get<std::uint16_t>(e.name)).u32(0);
    }
    return positions;
  };
  auto root_entries = write_directory(types);
  std::vector<std::pair<std::size_t, const Node*>> second;
  for (std::size_t t = 0; t < types.size(); ++t) {
    // The high bit marks an offset to a subdirectory; the second-level directory begins at the
    // current end of the section.
    rsrc.put_u32(root_entries[t] + 4, kSubdirectory | static_cast<std::uint32_t>(rsrc.size()));
    auto positions = write_directory(types[t].children);
    for (std::size_t n = 0; n < positions.size(); ++n)
      second.emplace_back(positions[n], &types[t].children[n]);
  }
  // Language directories are written only after every name directory, which gives the
  // level-by-level layout.
  for (const auto& [position, node] : second) {
    rsrc.put_u32(position + 4, kSubdirectory | static_cast<std::uint32_t>(rsrc.size()));
    auto positions = write_directory(node->children);
    for (std::size_t l = 0; l < positions.size(); ++l) {
      leaf_patches.emplace_back(positions[l], node->children[l].resource);
    }
  }
  std::vector<std::size_t> data_entries(resources.size());
  for (const auto& [position, resource] : leaf_patches) {
    // Leaf offsets lack the high bit and point at a 16-byte data entry: address, size, code page
    // and a reserved word.
    rsrc.put_u32(position + 4, static_cast<std::uint32_t>(rsrc.size()));
    data_entries[resource] = rsrc.size();
    rsrc.u32(0).u32(static_cast<std::uint32_t>(resources[resource].data.size())).u32(0).u32(0);
  }
  for (const auto& [position, name] : name_patches) {
    // Name offsets carry the high bit too; each string is a 16-bit length followed by its code
    // units, with no terminator.
    rsrc.put_u32(position, kSubdirectory | static_cast<std::uint32_t>(rsrc.size()));
    const auto& units = std::get<std::u16string>(*name);
    rsrc.u16(static_cast<std::uint16_t>(units.size()));
    for (char16_t u : units) rsrc.u16(u);
  }
  for (std::size_t i = 0; i < resources.size(); ++i) {
    // Each resource's data starts on a 4-byte boundary.
    rsrc.fill(align_up(static_cast<std::uint32_t>(rsrc.size()), 4) - rsrc.size());
    const auto& r = resources[i];
    rsrc.put_u32(data_entries[i],
                 r.data_address.value_or(rsrc_address + static_cast<std::uint32_t>(rsrc.size())));
    rsrc.bytes(r.data);
  }
  // A raw section discards the tree built above; only its size reaches the headers.
  if (raw_resource_section) {
    rsrc = ByteWriter();
    rsrc.bytes(*raw_resource_section);
  }
  rsrc.fill(align_up(static_cast<std::uint32_t>(rsrc.size()), kFileAlign) - rsrc.size());

  const std::uint32_t data_size = data_raw_size();
  const std::uint16_t section_count = resource_section ? 2 : 1;
  ByteWriter w;
  // DOS part: "MZ", zeros up to offset 60, the PE header offset, then zeros up to that offset.
  w.raw("MZ").fill(58).u32(kPeOffset).fill(kPeOffset - 64);
  // File header: machine i386, sections, time, symbols, optional header size,
  // characteristics (executable, 32-bit).
  w.raw("PE").u16(0).u16(0x14C).u16(section_count).u32(0).u32(0).u32(0).u16(kOptionalHeaderSize).u16(0x102);
  std::size_t optional = w.size();
  // Magic 0x10B marks PE32; 26 zero bytes bring the writer to the image base at offset 28 of the
  // optional header.
  w.u16(0x10B).fill(26).u32(image_base).u32(kSectionAlign).u32(kFileAlign);
  // Zeros up to offset 92 of the optional header, where the count of data directories is kept.
  w.fill(optional + 92 - w.size()).u32(16);  // number of data directories
  for (int i = 0; i < 16; ++i) {
    // Directory 2 is the resource directory; it stays zero without a resource section.
    bool rsrc_entry = i == 2 && resource_section;
    w.u32(rsrc_entry ? rsrc_address : 0).u32(rsrc_entry ? static_cast<std::uint32_t>(rsrc.size()) : 0);
  }
  auto section = [&](const char* name, std::uint32_t address, std::uint32_t size, std::uint32_t raw) {
    std::string n(name);
    n.resize(8, '\0');
    // Section header: eight-byte name, virtual size, address, raw size and raw offset, then 16
    // zero bytes for relocation and line-number fields and characteristics.
    w.raw(n).u32(size).u32(address).u32(size).u32(raw).fill(16);
  };
  section(".data", kDataAddress, data_size, kHeadersSize);
  if (resource_section)
    section(".rsrc", rsrc_address, static_cast<std::uint32_t>(rsrc.size()), kHeadersSize + data_size);
  w.fill(kHeadersSize - w.size());

  ByteVec data_raw(data_size, 0);
  for (const auto& d : data) {
    // Each chunk lands at its address minus the image base and kDataAddress inside the zeroed
    // buffer sized by data_raw_size().
    std::copy(d.bytes.begin(), d.bytes.end(), data_raw.begin() + (d.address - image_base - kDataAddress));
  }
  w.bytes(data_raw);
  if (resource_section) w.bytes(rsrc.data());
  return w.take();
}

}  // namespace tolvaran::testkit
