#pragma once

// Starting a battle while the program runs, and moving a built battle into
// the application state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "app/app_state.h"
#include "play/battle_setup.h"

namespace tolvaran {

// The folder of the user's own scenarios: "scenarios" in the user data folder.
std::filesystem::path user_scenarios_dir(const EnvLookup& env);

// The battle folders of the application: its data folder and the user's
// scenarios.
BattleFolders battle_folders(const AppState& app);

// Moves a built battle into the application state: the battle, its title,
// map file, battlefields (sparse trees as the preferences say), pictures and
// their background tiles.
void install_battle(AppState& app, BattleSetup setup);

// The Triarii and extra-victory flags the next battle started here gets
// unless the network host sent its own.
BattleFlags battle_start_flags(const AppState& app);

// What a battle started from `file` keeps as its source, the scenario its
// saves name. A name stays a name, found in the battle folders. A trusted
// path with a folder becomes the file the battle was read from (`file_read`,
// never empty: the folder the search found it in, as that folder was given,
// joined with the entry's name), made absolute and lexically normal, so
// that a save opens that same file wherever the program is started and
// whatever became of the folder it was started from, and links the player
// keeps (a games folder moved to another disk) still lead there. Where that
// path names another file or none (a ".." after a link), the file as the
// system resolves it: without links, "." or "..".
std::string battle_source_of(const std::string& file, bool trusted_path,
                             const std::filesystem::path& file_read);

// The game of a data folder that a battle built there belongs to; none for
// a folder of no known game.
std::optional<GameKind> battle_game_of(const std::filesystem::path& data_dir);

// Records where a battle just built came from, as its saves name it: its
// source (battle_source_of), the game of the folder it was built in and the
// fingerprint of the files it read.
void record_battle_origin(AppState& app, const std::string& file, bool trusted_path, const BattleSetup& setup,
                          const std::filesystem::path& data_dir);

// Why a battle built for a save is not the saved one: the file whose bytes
// differ from the fingerprint, named as found, scenario first; nothing when
// both match or the save has no fingerprint.
std::optional<std::string> fingerprint_mismatch(const BattleSetup& setup,
                                                const std::optional<BattleFingerprint>& saved);

// What start_battle builds.
struct BattleStart {
  std::string file;
  std::uint16_t computer_sides = 0;
  std::uint32_t rout_levels = 0;
  // A trusted caller may give a path (the command line, the editor's test
  // battle, a save of a battle one of them started).
  bool trusted_path = false;
  // With trusted_path: the file is read from its own folder alone (a save's
  // scenario), never found elsewhere under its name.
  bool exact_path = false;
  // The game whose folder the battle is built in: the current data folder
  // when it is that game's, else the imported game's folder, which becomes
  // current once the battle is built; refused ("{title} must be imported to
  // play this battle") when that game is not imported. None: the current
  // data folder.
  std::optional<GameKind> game;
  // A loaded save's fingerprint: a battle whose files hash otherwise is
  // refused ("{file} is not the file this game was saved with") before
  // anything changes.
  std::optional<BattleFingerprint> fingerprint;
};

// Starts a battle: chooses the rule options (a loaded save's, else the
// network peer's, else the settings') and the deployment phase, builds the
// battle, sets up the menu bar, clears the previous screen's windows, shows
// zoom level 1 centred and plays the start music. On an error (also a
// battlefield too large for the GPU) only the pending options and deployment
// flag (and a loaded save's rule switches) have been used up, and the
// current game is the one it was.
tl::expected<void, std::string> start_battle(AppState& app, const BattleStart& start);

tl::expected<void, std::string> start_battle(AppState& app, const std::string& file, std::uint16_t computer_sides,
                                             std::uint32_t rout_levels, bool trusted_path = false);

}  // namespace tolvaran
