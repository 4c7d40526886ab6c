#pragma once

// Battle set-up: a battle built from one MAP or SCN file of the game's data
// folder, with its battlefield at the three zoom levels, its first pictures,
// its computer sides' plans, its rules and its play state. Nothing here
// touches the application state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "formats/battle_fingerprint.h"
#include "formats/map.h"
#include "ai/ai_compiler.h"
#include "game/game.h"
#include "game/rule_options.h"
#include "render/battlefield.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "play/play_state.h"

namespace tolvaran {

// Where battle files are looked up: the game's data folder, then the user's
// own scenarios (the editor's).
struct BattleFolders {
  std::filesystem::path data;
  std::filesystem::path user_scenarios;
};

// The rule settings of a battle, given to its Game before play begins.
struct BattleRules {
  RuleOptions options;
  // Low 16 bits side 0's rout level, high 16 bits side 1's; none keeps the
  // scenario's.
  std::optional<std::uint32_t> rout_levels;
  std::uint8_t extra_victory_rules = 0;
  bool triarii = true;
  // A campaign's penalty on the troop quality of the hero's units (nation 9)
  // in the third game's battles; 0 for none.
  std::uint16_t campaign_penalty = 0;
};

// What to build. Computer-sides word: low byte side 0 (the side whose header
// comes first in the scenario), high byte side 1; each 0 or 1.
struct BattleRequest {
  std::string file;  // as given
  // Set by the command line and the editor's test battle, and by a save of
  // a battle one of them started: `file` may be a path, and its folder is
  // searched first. A scenario's map is then looked for beside the scenario
  // as it was found, before the same search. Only regular files are read. A name from the network
  // peer, or a save's scenario without a folder, only ever matches folder
  // entries.
  bool trusted_path = false;
  // With trusted_path, a save's scenario: the file is read from its own
  // folder and nowhere else, so that a save never starts another battle of
  // the same name. A scenario's map is still searched for as above.
  bool exact_path = false;
  std::uint16_t computer_sides = 0;
  bool deploy = false;
  BattleRules rules;
  // Build only this zoom level now; the others wait in BattleSetup::deferred
  // (as an empty battlefield and a 1 x 1 picture) until build_deferred_levels.
  std::optional<std::uint8_t> first_level;
};

// The zoom levels of a battle that are built later, and what building them
// needs; they come out exactly as they would have at once.
struct DeferredLevels {
  std::vector<std::uint8_t> zooms;
  std::filesystem::path data_folder;
  std::string map_file;
  BattleMap map;
  bool all_types = false;
  std::vector<UnitSpriteState> sprites;
  std::vector<std::uint64_t> flagged;
};

struct BattleSetup {
  std::optional<PlayState> play;  // none for a bare map
  std::string title;              // the map's internal name, else the map file name
  std::string map_file;           // kept to rebuild the zoom levels
  std::vector<Battlefield> battlefields;  // zoom levels 0, 1, 2
  std::vector<Canvas> canvases;           // the first picture of each level
  std::optional<DeferredLevels> deferred;
  // The battle's own file as it was found: the scenario, or the bare map.
  std::filesystem::path file_read;
  // A scenario's map as it was found.
  std::filesystem::path map_read;
  // The scenario's and the map's bytes as read here; none for a bare map.
  std::optional<BattleFingerprint> fingerprint;
};

// A name is a scenario when its last four bytes are ".scn" in any letter case.
bool is_scenario_name(std::string_view name);

// A battle file found and read: where it was found (the folder searched
// joined with the entry's own name) and its bytes.
struct BattleFile {
  std::filesystem::path path;
  std::vector<std::uint8_t> bytes;
};

using BattleFileRead = tl::expected<BattleFile, FileReadError>;

// The bytes of a battle file: the entry of that name (letter case ignored) in
// `first` when given, then in the data folder, then in the user scenarios
// folder; a name with a folder part never matches an entry. The first entry
// found is the answer: one larger than the limit (or unreadable) is that
// error, not a reason to look further.
BattleFileRead find_battle_file(const BattleFolders& folders, std::string_view name,
                                const std::filesystem::path* first = nullptr,
                                FileLimit limit = kBattleFileLimit);

// The plan-file reader: names are matched only against the entries of the
// data folder, then of the user scenarios folder; a name holding "/", "\",
// ":" or NUL matches nothing. Invalid UTF-8 becomes U+FFFD.
class BattleAiReader : public AiIncludeReader {
 public:
  explicit BattleAiReader(BattleFolders folders) : folders_(std::move(folders)) {}
  tl::expected<std::string, std::string> read(std::string_view name) override;

 private:
  BattleFolders folders_;
};

// The unit-type codes whose art a data folder's battles load.
std::vector<std::uint64_t> battle_unit_types(GameKind folder_game, bool all_types);

// The battlefields of zoom levels 0, 1, 2; the first level that fails stops
// the list with its error.
tl::expected<std::vector<Battlefield>, std::string> load_battle_graphics(const std::filesystem::path& data_folder,
                                                                         std::string_view map_file,
                                                                         const BattleMap& map, bool turned,
                                                                         bool all_types);

// Builds the deferred levels into `battlefields` and `canvases` (three
// entries each): each level's battlefield and its first picture.
tl::expected<void, std::string> build_deferred_levels(const DeferredLevels& deferred,
                                                      std::vector<Battlefield>& battlefields,
                                                      std::vector<Canvas>& canvases);

// Gives a Game the rule settings of its battle.
void apply_battle_rules(Game& game, const BattleRules& rules);

// The game a request's scenario was made for (GameKind::Editor for the
// editor's), read as load_battle reads it; none for a map, or a scenario
// that is missing, too large or does not read.
std::optional<GameKind> battle_scenario_game(const BattleFolders& folders, const BattleRequest& request);

// Builds the battle. Errors: "{} not found", "{} is larger than 16 MiB, the
// most a battle file may be" (file_read_error_text), a malformed file's text,
// "GAME.PAL not found", an art error, "no AI plan", a plan's compile error,
// "both sides are nation {}"; the first in the order of the build.
tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders, const BattleRequest& request);

}  // namespace tolvaran
