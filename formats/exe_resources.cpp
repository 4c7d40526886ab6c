/*
 * Locates the resource section of a 32-bit PE executable and flattens its three-level resource
 * tree (type, name, language) into a list of resources with copied data. It also offers look-ups
 * on that list and on the file. pe_read_resources checks the headers stage by stage and builds the
 * section table that map_address uses to turn relative virtual addresses into file offsets. It
 * then hands the resource section's file offset to ResourceWalk, whose counters span the whole
 * walk, so directories or data shared by many entries still hit the entry, resource and byte
 * bounds. Texts decode through decode_utf16, and pe_string reads the string-table blocks the walk
 * produced.
 */
#include "formats/exe_resources.h"

#include <algorithm>

#include "formats/text.h"

namespace tolvaran {

namespace {

// The file offset of the new header is a 32-bit word at this offset, so a file shorter than 64
// bytes cannot hold it.
constexpr std::uint64_t kHeaderOffsetField = 60;
// Only the words at 8, 12, 16 and 20 of each entry are read.
constexpr std::uint64_t kSectionEntrySize = 40;
// A set top bit marks a name word as a text offset and a type's or name's offset word as a
// subdirectory offset; both offsets are relative to the resource section's start.
constexpr std::uint32_t kTopBit = 0x80000000u;

// Reads of the resource walk report Eof without a byte count.
bool fits(Bytes b, std::uint64_t at, std::uint64_t n) { return at <= b.size() && n <= b.size() - at; }

// A read past the end fails with Eof at the read's own offset; this is the offset that header and
// directory errors report.
FormatResult<std::uint16_t> u16_at(Bytes b, std::uint64_t at) {
  if (!fits(b, at, 2)) return fail_eof(at);
  return load_u16(b, static_cast<std::size_t>(at));
}

FormatResult<std::uint32_t> u32_at(Bytes b, std::uint64_t at) {
  if (!fits(b, at, 4)) return fail_eof(at);
  return load_u32(b, static_cast<std::size_t>(at));
}

// One section-table entry, reduced to what address mapping needs; address is relative to the
// image.
struct Section {
  std::uint64_t address = 0;
  std::uint64_t size = 0;  // the larger of the virtual and the raw size
  std::uint64_t raw = 0;   // file offset of the raw data
};

// The file offset of a relative virtual address in the first section that
// contains it.
std::optional<std::uint64_t> map_address(const std::vector<Section>& sections, std::uint64_t address) {
  for (const auto& s : sections) {
    // Example: a section at 0x3000 with raw data at 0x1400 maps 0x3010 to 0x3010 - 0x3000 + 0x1400
    // = 0x1410. The end is summed in 64 bits from 32-bit fields, so it cannot wrap.
    if (s.address <= address && address < s.address + s.size) return address - s.address + s.raw;
  }
  return std::nullopt;
}

// Checks no bounds itself: callers make sure entry + 8 through entry + 23 lie in the file. Virtual
// size is at 8, address at 12, raw size at 16 and raw offset at 20.
Section section_at(Bytes b, std::uint64_t entry) {
  std::uint32_t virtual_size = load_u32(b, static_cast<std::size_t>(entry + 8));
  std::uint32_t raw_size = load_u32(b, static_cast<std::size_t>(entry + 16));
  return Section{load_u32(b, static_cast<std::size_t>(entry + 12)), std::max(virtual_size, raw_size),
                 load_u32(b, static_cast<std::size_t>(entry + 20))};
}

// The counters are never reset and out_ is moved out, so each object runs once, as
// pe_read_resources uses it.
class ResourceWalk {
 public:
  ResourceWalk(Bytes exe, std::uint64_t base, std::vector<Section> sections)
      : exe_(exe), base_(base), sections_(std::move(sections)) {}

  FormatResult<ExeResources> run() {
    // Level one lists types, level two names within a type, level three languages; any failure
    // ends the whole walk.
    TOLVARAN_TRY(auto types, entries(base_));
    for (const auto& type_entry : types) {
      TOLVARAN_TRY(ResourceName type, name(type_entry.name_word));
      TOLVARAN_TRY(auto names, entries(base_ + (type_entry.offset_word & ~kTopBit)));
      for (const auto& name_entry : names) {
        TOLVARAN_TRY(ResourceName res_name, name(name_entry.name_word));
        TOLVARAN_TRY(auto languages, entries(base_ + (name_entry.offset_word & ~kTopBit)));
        for (const auto& language : languages) {
          // Language offset words are used unmasked: they point at a data entry whose first two
          // words are the data's address and size.
          TOLVARAN_CHECK(leaf(base_ + language.offset_word, type, res_name));
        }
      }
    }
    return std::move(out_);
  }

 private:
  // Charges the declared entry count before allocating, so a tree whose entries keep pointing at
  // the same directories fails after kMaxResourceEntriesWalked entries even when its leaves copy
  // nothing.
  FormatResult<std::vector<ResourceDirEntry>> entries(std::uint64_t dir) {
    TOLVARAN_TRY(std::uint16_t named, u16_at(exe_, dir + 12));
    TOLVARAN_TRY(std::uint16_t ids, u16_at(exe_, dir + 14));
    walked_ += static_cast<std::uint64_t>(named) + ids;
    if (walked_ > kMaxResourceEntriesWalked) return fail_invalid(dir, "too many resources");
    return pe_resource_dir_entries(exe_, dir);
  }

  // Id names cost nothing; a text name is charged on every reference, so a name shared by many
  // entries is paid for each time.
  FormatResult<ResourceName> name(std::uint32_t word) {
    if (word & kTopBit) {
      // Charge the string's bytes to the budget before decoding it.
      std::uint64_t at = base_ + (word & ~kTopBit);
      TOLVARAN_TRY(std::uint16_t units, u16_at(exe_, at));
      TOLVARAN_CHECK(charge(at, 2ull * units));
    }
    return pe_resource_name(exe_, base_, word);
  }

  // Reaching exactly kMaxResourceBytes passes; one byte more fails at the given offset.
  FormatResult<void> charge(std::uint64_t at, std::uint64_t bytes) {
    copied_ += bytes;
    if (copied_ > kMaxResourceBytes) return fail_invalid(at, "too many resources");
    return {};
  }

  // UTF-8 length of a text name, 0 for an id; it charges for the name copies that each ExeResource
  // holds.
  static std::uint64_t text_size(const ResourceName& n) { return n.as_name() ? n.as_name()->size() : 0; }

  FormatResult<void> leaf(std::uint64_t entry, const ResourceName& type, const ResourceName& res_name) {
    TOLVARAN_TRY(std::uint32_t address, u32_at(exe_, entry));
    TOLVARAN_TRY(std::uint32_t size, u32_at(exe_, entry + 4));
    auto at = map_address(sections_, address);
    // Skipped leaves neither count as resources nor charge bytes; only the entry budget bounds
    // them.
    if (!at) return {};  // data outside every section: the resource is skipped
    if (!fits(exe_, *at, size)) return fail_eof(*at);
    // Only leaves that will be copied are counted; the 65,537th fails at its data entry.
    if (++resources_ > kMaxResources) return fail_invalid(entry, "too many resources");
    TOLVARAN_CHECK(charge(*at, size + text_size(type) + text_size(res_name)));
    auto data = exe_.subspan(static_cast<std::size_t>(*at), size);
    out_.push_back(ExeResource{std::vector<std::uint8_t>(data.begin(), data.end()), type, res_name});
    return {};
  }

  Bytes exe_;
  // File offset of the resource section; every directory, name and data-entry offset in the tree
  // is relative to it.
  std::uint64_t base_;
  std::vector<Section> sections_;
  // Counts entries per directory visit, not per distinct directory.
  std::uint64_t walked_ = 0;
  std::uint64_t resources_ = 0;
  std::uint64_t copied_ = 0;
  ExeResources out_;
};

// Decodes UTF-16 code units given as a count and a reader of each unit.
template <class Unit>
std::string decode_utf16(std::size_t count, Unit unit) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t u = unit(i);
    // The i + 1 < count check keeps a high half in the last position from reading past the units.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      char32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Example: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // A lone low half or an unpaired high half becomes U+FFFD.
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u);
  }
  return out;
}

}  // namespace

std::optional<std::uint16_t> ResourceName::as_id() const {
  if (const auto* n = std::get_if<std::uint16_t>(&value)) return *n;
  return std::nullopt;
}

std::string utf16le_to_string(Bytes units) {
  // Unit i is bytes 2i and 2i + 1; the count rounds down, so a trailing odd byte is never read.
  return decode_utf16(units.size() / 2, [&](std::size_t i) { return load_u16(units, 2 * i); });
}

std::optional<Utf16zText> pe_utf16z_read(Bytes data, std::uint64_t offset) {
  // Steps in whole units; an offset past the end, or text with no zero unit before the end, gives
  // nothing.
  for (std::uint64_t at = offset; fits(data, at, 2); at += 2) {
    if (load_u16(data, static_cast<std::size_t>(at)) == 0) {
      auto units = data.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(at - offset));
      return Utf16zText{utf16le_to_string(units), at + 2};
    }
  }
  return std::nullopt;
}

FormatResult<std::vector<ResourceDirEntry>> pe_resource_dir_entries(Bytes exe, std::uint64_t dir) {
  TOLVARAN_TRY(std::uint16_t named, u16_at(exe, dir + 12));
  TOLVARAN_TRY(std::uint16_t ids, u16_at(exe, dir + 14));
  std::uint64_t count = static_cast<std::uint64_t>(named) + ids;
  std::uint64_t first = dir + 16;
  // Only the entries that lie inside the file are allocated; the first one
  // that does not is the error.
  std::uint64_t present = fits(exe, first, 0) ? (exe.size() - first) / 8 : 0;
  // Example: with 20 bytes after first and a count of 3, present is 2, so the error names the
  // third entry at first + 16.
  if (present < count) return fail_eof(first + 8 * present);
  std::vector<ResourceDirEntry> out;
  out.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    auto at = static_cast<std::size_t>(first + 8 * i);
    out.push_back(ResourceDirEntry{load_u32(exe, at), load_u32(exe, at + 4)});
  }
  return out;
}

FormatResult<ResourceName> pe_resource_name(Bytes exe, std::uint64_t base, std::uint32_t name_word) {
  // Without the top bit, bits above the low 16 are dropped.
  if (!(name_word & kTopBit)) return ResourceName::id(static_cast<std::uint16_t>(name_word));
  std::uint64_t at = base + (name_word & ~kTopBit);
  TOLVARAN_TRY(std::uint16_t units, u16_at(exe, at));
  // Text that runs past the end fails at its first unit, at + 2, not at the length word.
  if (!fits(exe, at + 2, 2ull * units)) return fail_eof(at + 2);
  return ResourceName::named(utf16le_to_string(exe.subspan(static_cast<std::size_t>(at + 2), 2ull * units)));
}

FormatResult<ExeResources> pe_read_resources(Bytes exe) {
  if (exe.size() <= 63) return fail_eof(kHeaderOffsetField);
  std::uint64_t e = load_u32(exe, kHeaderOffsetField);
  // A header offset past the file is Invalid "not a PE file", not Eof.
  if (!fits(exe, e, 4) || exe[e] != 'P' || exe[e + 1] != 'E' || exe[e + 2] != 0 || exe[e + 3] != 0) {
    return fail_invalid(e, "not a PE file");
  }
  // The checks grow in order, so a cut file fails at the first field it lacks: section count at 6,
  // optional header size at 20, then the resource directory address at 136.
  if (!fits(exe, e, 8)) return fail_eof(e + 6);
  if (!fits(exe, e, 22)) return fail_eof(e + 20);
  if (!fits(exe, e, 140)) return fail_eof(e + 136);
  std::uint16_t section_count = load_u16(exe, e + 6);
  std::uint16_t optional_size = load_u16(exe, e + 20);
  std::uint32_t resource_address = load_u32(exe, e + 136);

  std::vector<Section> sections;
  // The table follows the 24 bytes of signature and file header, then the optional header, whose
  // size comes from the file.
  std::uint64_t table = e + 24 + optional_size;
  for (std::uint64_t i = 0; i < section_count; ++i) {
    std::uint64_t entry = table + kSectionEntrySize * i;
    // Each read word is checked in turn; a table cut at table + 10 fails at table + 8.
    for (std::uint64_t field = 8; field <= 20; field += 4) {
      if (!fits(exe, entry + field, 4)) return fail_eof(entry + field);
    }
    sections.push_back(section_at(exe, entry));
  }
  // A resource directory address that lies in no section means the file has no resources.
  auto base = map_address(sections, resource_address);
  if (!base) return fail_invalid(e, "no resources");
  return ResourceWalk(exe, *base, std::move(sections)).run();
}

std::optional<std::string> pe_string(const ExeResources& resources, std::uint16_t id) {
  // Sixteen strings share a block: id 17 is index 1 of block 2, and id 0xFFFF asks for block 4096.
  const auto block_name = ResourceName::id(static_cast<std::uint16_t>(id / 16 + 1));
  const auto block_type = ResourceName::id(kResourceStringTable);
  // The first resource with this type and name wins, so of several languages only the first listed
  // is read.
  auto it = std::find_if(resources.begin(), resources.end(),
                         [&](const ExeResource& r) { return r.type == block_type && r.name == block_name; });
  if (it == resources.end()) return std::nullopt;
  Bytes block = it->data;
  std::uint64_t at = 0;
  // Each string is a unit count followed by the units; skipping by a count past the end makes the
  // next count read fail.
  for (unsigned index = 0;; ++index) {
    if (!fits(block, at, 2)) return std::nullopt;
    std::uint64_t units = load_u16(block, static_cast<std::size_t>(at));
    at += 2;
    if (index == id % 16) {
      // An overlong count is cut to the units left: a count of 200 with 42 bytes left after it
      // yields 21 units.
      units = std::min<std::uint64_t>(units, (block.size() - at) / 2);
      return utf16le_to_string(block.subspan(static_cast<std::size_t>(at), 2 * units));
    }
    at += 2 * units;
  }
}

std::optional<std::string> pe_string_at_address(Bytes exe, std::uint32_t address) {
  if (exe.size() <= 63) return std::nullopt;
  std::uint64_t e = load_u32(exe, kHeaderOffsetField);
  // Covers the image base word at e + 52, and with it the words at e + 6 and e + 20 read below.
  if (!fits(exe, e, 56)) return std::nullopt;
  std::uint32_t image_base = load_u32(exe, e + 52);
  if (address < image_base) return std::nullopt;
  // Example: image base 0x400000 and address 0x403010 give 0x3010.
  std::uint64_t r = address - image_base;

  std::uint16_t section_count = load_u16(exe, e + 6);
  std::uint64_t table = e + 24 + load_u16(exe, e + 20);
  std::vector<Section> sections;
  for (std::uint64_t i = 0; i < section_count; ++i) {
    std::uint64_t entry = table + kSectionEntrySize * i;
    // Unlike pe_read_resources, an entry not wholly in the file is skipped rather than failing.
    if (fits(exe, entry, kSectionEntrySize)) sections.push_back(section_at(exe, entry));
  }
  auto start = map_address(sections, r);
  // A section's size is the larger of virtual and raw size, so it may map an address past the
  // file's end.
  if (!start || *start >= exe.size()) return std::nullopt;
  auto text = exe.subspan(static_cast<std::size_t>(*start));
  auto zero = std::find(text.begin(), text.end(), std::uint8_t{0});
  if (zero == text.end()) return std::nullopt;
  return latin1_to_string(text.first(static_cast<std::size_t>(zero - text.begin())));
}

}  // namespace tolvaran
