/*
 * Reads the variant files of a data folder and maps their battle numbers to scenario file names.
 * scan_variant_files lists the folder's .var names, decodes each with variant_file_read and keeps
 * only those whose scenario file is in the folder; variant_numbering gives, per game, the list
 * that an entry's scenario number indexes.
 */
#include "start/variant_files.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "formats/folder.h"
#include "formats/text.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

// An entry's position in each list is its variant number; any GameKind other than the two named in
// variant_numbering uses this first list.
constexpr std::array<std::string_view, 11> kFirstGameNumbering{
    "CHAERONE.SCN", "LYGINUS.SCN",  "PELIUM.SCN",   "GRANICUS.SCN", "ISSUS.SCN", "GAUGAMEL.SCN",
    "SAMARKAN.SCN", "JAXARTES.SCN", "ARIGAEUM.SCN", "HYDASPES.SCN", "PARAIT.SCN"};
constexpr std::array<std::string_view, 13> kSecondGameNumbering{
    "METAURUS.SCN", "BAGRADAS.SCN", "CANNAE.SCN",   "CYNO.SCN",     "ZAMA.SCN",     "TREBBIA.SCN", "BAECULA.SCN",
    "ILIPA.SCN",    "BENEVENT.SCN", "GPLAINS.SCN", "MAGNESIA.SCN", "TRASIMEN.SCN", "DERTOSA.SCN"};
constexpr std::array<std::string_view, 10> kThirdGameNumbering{
    "DYRRHACH.SCN", "PHARSAL.SCN", "RUSPINA.SCN", "THAPSUS.SCN", "MUNDA.SCN",
    "VERCELL.SCN",  "CHAERON.SCN", "BIBRAC.SCN",  "SABIS.SCN",   "RHINE.SCN"};

// Little-endian 16-bit read; callers check beforehand that at + 1 lies inside the bytes.
std::uint64_t u16_at(std::span<const std::uint8_t> b, std::uint64_t at) {
  return static_cast<std::uint64_t>(b[at]) | (static_cast<std::uint64_t>(b[at + 1]) << 8);
}

}  // namespace

std::optional<VariantEntry> variant_file_read(std::span<const std::uint8_t> bytes) {
  const std::uint64_t length = bytes.size();
  if (length < 6) return std::nullopt;
  const std::uint32_t number = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                               (static_cast<std::uint32_t>(bytes[2]) << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24);
  const std::uint64_t name_length = u16_at(bytes, 4);
  // The second test covers the first: the name, the four unused bytes and the title length after
  // it must all fit. With a name of 8 bytes, the title length is read at 18 and the title starts
  // at 20.
  if (6 + name_length > length || 12 + name_length > length) return std::nullopt;
  const std::uint64_t title_length = u16_at(bytes, 10 + name_length);
  if (12 + name_length + title_length > length) return std::nullopt;
  VariantEntry entry;
  entry.scenario = static_cast<std::int32_t>(number);
  entry.file = latin1_to_string(bytes.subspan(6, name_length));
  entry.title = latin1_to_string(bytes.subspan(12 + name_length, title_length));
  return entry;
}

bool is_variant_file_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A name with no point, or whose last point is its first character such as .var, is not a
  // variant file; x.tar.VAR is.
  if (dot == std::string_view::npos || dot == 0) return false;
  return equal_ignoring_ascii_case(name.substr(dot + 1), "var");
}

std::vector<VariantEntry> scan_variant_files(const std::filesystem::path& folder) {
  // The ".var" files in byte order of their names, so that of two variants of
  // one scenario file the same one comes later on every machine.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return {};
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    // A failed step ends the listing, keeping the files found so far.
    if (ec) break;
    if (is_variant_file_name(it->path().filename().string())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  std::vector<VariantEntry> entries;
  for (const auto& path : files) {
    const auto bytes = read_regular_file(path, kBattleFileLimit);
    if (!bytes) continue;
    auto entry = variant_file_read(*bytes);
    // The named file is matched against the folder's entries only: a name
    // with a folder part never matches one.
    if (!entry || !find_file_ignore_case(folder, entry->file)) continue;
    entries.push_back(std::move(*entry));
  }
  // Stable, so entries naming the same scenario file keep the file-name order set above.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const VariantEntry& a, const VariantEntry& b) { return a.file < b.file; });
  return entries;
}

std::span<const std::string_view> variant_numbering(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return kSecondGameNumbering;
    case GameKind::Ilvret: return kThirdGameNumbering;
    default: return kFirstGameNumbering;
  }
}

}  // namespace tolvaran
