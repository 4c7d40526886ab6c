#pragma once

// The battle list of the program's own screens: every imported game's
// campaign and battle files named by their titles; and the per-entry rules
// of the folder listings that turn a folder's entries into list items.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/game_kind.h"
#include "app/shell_state.h"
#include "start/variant_files.h"

namespace tolvaran {

// A battle file and the title inside it.
struct BattleEntry {
  std::string title;
  std::string file;

  bool operator==(const BattleEntry&) const = default;
};

// Whether a file name is one of the games' own battle files (the three
// games' scenarios and the second game's two variant files), letter case
// ignored.
bool is_shipped_battle_file(std::string_view name);

// The title of a scenario file of the folder (white space trimmed, the file
// name when empty); none when it cannot be read or parsed.
std::optional<BattleEntry> load_user_scenario(const std::filesystem::path& folder, const std::string& name);

// The battle list's rule for a folder entry: a ".scn" file (any letter case)
// other than the second game's variant files, with its title.
std::optional<BattleEntry> user_scenario_entry_loaded(const std::filesystem::path& folder,
                                                      const std::filesystem::directory_entry& entry);

// A variant folder's rule for an entry: the name of a ".scn" file that is not
// a shipped battle file and parses as a scenario.
std::optional<std::string> user_scenario_entry(const std::filesystem::path& folder,
                                               const std::filesystem::directory_entry& entry);

// The variants' titles by their scenario file's lower-cased name; a later
// entry replaces an earlier one.
void variant_title_index(std::span<const VariantEntry> entries, std::map<std::string, std::string>& titles);

// The rows of the games in the given order: per game whose data folder is
// known its "Campaign" row, then its battles sorted by title and file name,
// with a detail where titles repeat. The third game also lists the user's
// scenarios folder.
using DataDirLookup = std::function<std::optional<std::filesystem::path>(GameKind)>;
std::vector<BattleListRow> build_battle_list(std::span<const GameKind> games, const DataDirLookup& data_dir,
                                             const std::filesystem::path& user_scenarios);

}  // namespace tolvaran
