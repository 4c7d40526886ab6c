#pragma once

// Saved games: a small UTF-8 text file that holds what builds the same
// battle again (its scenario file, computer sides, rout levels, deployment
// phase and rule switches) and the battle's whole command log as order
// text. Loading builds the battle afresh and replays the log.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "formats/battle_fingerprint.h"
#include "formats/file_read.h"
#include "formats/game_kind.h"
#include "game/rule_options.h"
#include "play/command.h"

namespace tolvaran {

struct SaveGame {
  std::string description;
  std::string scenario;  // the MAP or SCN file the battle was started from
  CommandLog commands;
  std::optional<std::string> campaign;  // the running campaign's text
  std::uint16_t rout_levels[2] = {0, 0};  // side 0, side 1
  // Computer-sides word: low byte side 0, high byte side 1.
  std::uint16_t computer = 0;
  bool deploy = false;
  RuleOptions options;
  // Rule switches taken from the preferences and the start screens when the
  // battle began; kept so that a loaded battle replays under the same rules.
  bool triarii = false;
  bool extra_victory = false;
  // The game whose data folder the battle ran in (Talvorian, Vorsanth or
  // Ilvret), written as the line "game N" after the rout levels; none for a
  // folder of no known game, and in saves written before the line existed.
  // A build that does not know the line refuses such a save as a bad order.
  std::optional<GameKind> game;
  // The battle's scenario and map as its start read them, written as the
  // line "fingerprint S M" (16 lower-case hexadecimal digits each) right
  // after the game line, or where it would stand. A load whose files hash
  // otherwise is refused rather than replayed on another battle. None in
  // saves written before the line existed, which load as before; a build
  // that does not know the line refuses such a save as a bad order.
  std::optional<BattleFingerprint> fingerprint;

  friend bool operator==(const SaveGame&, const SaveGame&) = default;
};

// The first line of every save.
inline constexpr std::string_view kSaveHeader = "tolvaran save 1";

// The name of the autosave, written once per new turn.
inline constexpr std::string_view kAutosaveName = "Autosave";

// The whole file text. A `game` other than the three games is not written.
// Fails for a scenario path that would not read back
// unchanged (a line feed, a closing carriage return, leading white space),
// and for text that is not UTF-8 or is over kSaveLimit ("this battle's save
// is larger than 16 MiB, the most a saved game may be"), which would never
// be listed nor loaded.
tl::expected<std::string, std::string> save_file_text(const SaveGame& save);

// A name typed by the player as the file name in the saves folder: refused
// ("not a plain file name: {}") when it holds a folder separator, a drive, a
// NUL or is "." or ".."; otherwise its extension is made "sav" (replaced
// when it is another, added when there is none: "Battle 2.5" gives
// "Battle 2.sav").
tl::expected<std::string, std::string> save_file_name(std::string_view name);

// True for a name that save_file_name keeps as it is: a plain file name
// whose extension is exactly "sav".
bool is_save_file_name(std::string_view name);

// Creates the folder, then writes the save under save_file_name(name)
// through a temporary file renamed over the old one, so a failed write keeps
// the previous save, as does a text that save_file_text refuses. Gives the
// path written or the error.
tl::expected<std::filesystem::path, std::string> save_file_write(const std::filesystem::path& folder,
                                                                 std::string_view name, const SaveGame& save);

// Reads a save's whole text; fails with one message for the first problem.
// A fingerprint line that is not two fields of 16 hexadecimal digits, that
// comes twice or stands anywhere but its place gives "bad fingerprint …".
tl::expected<SaveGame, std::string> save_file_read(std::string_view text);

// The value of a key line: the rest after the key (an exact prefix) without
// its leading white space. Errors "no {key}" and "expected {key}, found {line}".
tl::expected<std::string_view, std::string> save_read_key_line(const std::vector<std::string_view>& lines,
                                                               std::size_t index, std::string_view key);

// Exactly two unsigned 16-bit decimal numbers split at white space.
tl::expected<std::pair<std::uint16_t, std::uint16_t>, std::string> save_read_two_numbers(std::string_view text);

// One listed save: the file name with its extension, and its description.
struct SaveListEntry {
  std::string file_name;
  std::string description;
  friend bool operator==(const SaveListEntry&, const SaveListEntry&) = default;
};

// One folder entry as a save, or nothing when it is not one: a name that is
// no save file name (or not UTF-8), not a regular file, larger than
// kSaveLimit (formats/file_read.h), unreadable, or text that is no save.
std::optional<SaveListEntry> save_list_entry(const std::filesystem::directory_entry& entry);

// The saves of a folder, newest first by last-write time (equal times keep
// the folder's order); empty when the folder cannot be read.
std::vector<SaveListEntry> save_list_dir(const std::filesystem::path& folder);

}  // namespace tolvaran
