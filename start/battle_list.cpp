/*
 * Builds the battle list by scanning folders for ".scn" files, reading each file's title, sorting
 * the battles and adding a detail where titles repeat. Each game with a known data folder gets a
 * "Campaign" row, then its battles. The third game also scans the user scenarios folder.
 * for_each_entry walks a folder and hands each entry to a per-entry rule. That rule uses
 * entry_name to drop entries that cannot be stat'ed or whose names are not UTF-8. Variant titles
 * come from scan_variant_files on the data folder.
 */
#include "start/battle_list.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "formats/scenario.h"
#include "formats/text.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

// Kept all lower case because is_shipped_battle_file lower-cases the name before searching.
constexpr std::array<std::string_view, 35> kShippedFiles{
    "zama.scn",     "cyno.scn",     "ilipa.scn",    "issus.scn",    "munda.scn",    "rhine.scn",    "sabis.scn",
    "bibrac.scn",   "cannae.scn",   "ilipa2.scn",   "parait.scn",   "pelium.scn",   "baecula.scn",  "cannae2.scn",
    "chaeron.scn",  "dertosa.scn",  "gplains.scn",  "lyginus.scn",  "pharsal.scn",  "ruspina.scn",  "thapsus.scn",
    "trebbia.scn",  "vercell.scn",  "arigaeum.scn", "bagradas.scn", "chaerone.scn", "dyrrhach.scn", "gaugamel.scn",
    "granicus.scn", "hydaspes.scn", "jaxartes.scn", "magnesia.scn", "metaurus.scn", "samarkan.scn", "trasimen.scn"};

// The text without Unicode white space at either end.
std::string trim_unicode(std::string_view text) {
  // Holds byte offsets from the start of the first non-white code point to the end of the last
  // one. Bytes that fail to decode count as one non-white byte each, so broken UTF-8 is kept, not
  // trimmed. For example, "  Zama\n" gives first 2 and last 6, which is "Zama".
  std::size_t first = 0, last = 0;
  bool seen = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = decode_utf8(text, at);
    const std::size_t len = c ? c->len : 1;
    if (!c || !is_unicode_white_space(c->cp)) {
      if (!seen) first = at;
      seen = true;
      last = at + len;
    }
    at += len;
  }
  return seen ? std::string(text.substr(first, last - first)) : std::string();
}

// The entry's name when it is a readable entry with a UTF-8 name.
std::optional<std::string> entry_name(const std::filesystem::directory_entry& entry) {
  // The status is fetched only to see whether it fails; a dangling link or a permission error
  // drops the entry.
  std::error_code ec;
  (void)entry.status(ec);
  if (ec) return std::nullopt;
  std::string name = entry.path().filename().string();
  if (!is_valid_utf8(name)) return std::nullopt;
  return name;
}

// The size test rules out names shorter than the extension itself.
bool ends_with_scn(std::string_view name) { return name.size() >= 4 && has_extension_ci(".scn", name); }

template <class F>
void for_each_entry(const std::filesystem::path& folder, F f) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  // An error while advancing ends the walk; the entries already visited keep their effect.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    f(*it);
  }
}

}  // namespace

// Only ASCII letters are folded, so a non-ASCII letter must match the table exactly.
bool is_shipped_battle_file(std::string_view name) {
  const std::string lower = ascii_lowered(name);
  return std::find(kShippedFiles.begin(), kShippedFiles.end(), lower) != kShippedFiles.end();
}

std::optional<BattleEntry> load_user_scenario(const std::filesystem::path& folder, const std::string& name) {
  // A failure from read_regular_file (its limit is kBattleFileLimit) or from scenario_read drops
  // the file from the list.
  const auto bytes = read_regular_file(folder / name, kBattleFileLimit);
  if (!bytes) return std::nullopt;
  const auto scenario = scenario_read(*bytes);
  if (!scenario) return std::nullopt;
  std::string title = trim_unicode(scenario->title);
  // A title that is empty or all white space falls back to the file name.
  if (title.empty()) title = name;
  return BattleEntry{std::move(title), name};
}

std::optional<BattleEntry> user_scenario_entry_loaded(const std::filesystem::path& folder,
                                                      const std::filesystem::directory_entry& entry) {
  const auto name = entry_name(entry);
  if (!name || !ends_with_scn(*name)) return std::nullopt;
  // The battle list leaves out only these two names. user_scenario_entry leaves out every shipped
  // name.
  if (equal_ignoring_ascii_case(*name, "cannae2.scn") || equal_ignoring_ascii_case(*name, "ilipa2.scn")) {
    return std::nullopt;
  }
  return load_user_scenario(folder, *name);
}

std::optional<std::string> user_scenario_entry(const std::filesystem::path& folder,
                                               const std::filesystem::directory_entry& entry) {
  const auto name = entry_name(entry);
  // Shipped names are rejected before any read, so those files are never opened here.
  if (!name || is_shipped_battle_file(*name) || !ends_with_scn(*name)) return std::nullopt;
  const auto bytes = read_regular_file(folder / *name, kBattleFileLimit);
  if (!bytes || !scenario_read(*bytes)) return std::nullopt;
  return name;
}

void variant_title_index(std::span<const VariantEntry> entries, std::map<std::string, std::string>& titles) {
  // Lower-cased keys let look-ups ignore ASCII case; when two entries share a file, the later
  // title wins.
  for (const VariantEntry& e : entries) titles[ascii_lowered(e.file)] = e.title;
}

std::vector<BattleListRow> build_battle_list(std::span<const GameKind> games, const DataDirLookup& data_dir,
                                             const std::filesystem::path& user_scenarios) {
  std::vector<BattleListRow> rows;
  for (const GameKind game : games) {
    const auto dir = data_dir(game);
    if (!dir) continue;
    // The Campaign row comes first and has no file and no detail.
    rows.push_back(BattleListRow{game, "Campaign", std::nullopt, std::nullopt});
    std::vector<std::filesystem::path> folders{*dir};
    // Both folders feed one list before the sort, so a file present in both folders is listed
    // twice.
    if (game == GameKind::Ilvret) folders.push_back(user_scenarios);
    std::vector<BattleEntry> entries;
    for (const auto& folder : folders) {
      for_each_entry(folder, [&](const std::filesystem::directory_entry& entry) {
        if (auto e = user_scenario_entry_loaded(folder, entry)) entries.push_back(std::move(*e));
      });
    }
    // Titles are compared byte by byte, so upper-case letters sort before lower-case ones; the
    // file name breaks ties between equal titles.
    std::stable_sort(entries.begin(), entries.end(), [](const BattleEntry& a, const BattleEntry& b) {
      return a.title != b.title ? a.title < b.title : a.file < b.file;
    });
    std::map<std::string, std::string> variant_titles;
    variant_title_index(scan_variant_files(*dir), variant_titles);
    for (const BattleEntry& e : entries) {
      std::optional<std::string> detail;
      // A known variant file gets its variant title as detail. Otherwise, if another entry shares
      // the title, the detail is "standard" when any of those entries is a variant, else the
      // entry's own file name. For example, two files both titled "Zama", neither a variant, each
      // show their file name.
      if (auto v = variant_titles.find(ascii_lowered(e.file)); v != variant_titles.end()) {
        detail = v->second;
      } else {
        bool repeated = false, variant_among = false;
        // This scans the whole list for every entry, so the work grows with the square of a game's
        // battle count.
        for (const BattleEntry& other : entries) {
          if (&other == &e || other.title != e.title) continue;
          repeated = true;
          if (variant_titles.count(ascii_lowered(other.file)) != 0) variant_among = true;
        }
        if (repeated) detail = variant_among ? std::string("standard") : e.file;
      }
      rows.push_back(BattleListRow{game, e.title, e.file, detail});
    }
  }
  return rows;
}

}  // namespace tolvaran
