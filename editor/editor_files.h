#pragma once

// The editor's files: the maps, scenarios and scenario packages of the game's
// data folder and of the user's scenarios folder, listed, opened and
// unpacked; and the save set written into the scenarios folder. Every
// failure is one text for the status line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "editor/scenario_editor.h"
#include "formats/byte_reader.h"
#include "formats/map.h"
#include "formats/scenario_package.h"

namespace tolvaran {

// The two folders the editor reads: a listed name is looked up (ASCII letter
// case ignored) in the scenarios folder first, so a user's file shadows the
// game's file of the same name.
struct EditorFolders {
  std::filesystem::path data;
  std::filesystem::path scenarios;
};

EditorFolders editor_folders(const ScenarioEditor& editor);

std::optional<std::filesystem::path> editor_find_listed_file(const EditorFolders& folders, std::string_view name);

// The names with the extension (".map", ".scn", ".psf") of both folders,
// sorted by their ASCII-lower-cased form; of names equal ignoring case the
// scenarios folder's (then the byte-wise first) is kept.
std::vector<std::string> editor_list_scenario_files(const EditorFolders& folders, std::string_view extension);

void editor_refresh_file_lists(ScenarioEditor& editor);

bool editor_load_listed_file(const EditorFolders& folders, std::string_view name, bool as_map);
// A file the editor opens, within kEditorFileLimit (formats/file_read.h).
tl::expected<std::vector<std::uint8_t>, FileReadError> editor_read_file(const std::filesystem::path& path);
FormatResult<BattleMap> editor_parse_map(Bytes bytes);
// The bytes of a listed file, or "{} not found", "{} is larger than ..."
// (file_read_error_text).
tl::expected<std::vector<std::uint8_t>, std::string> editor_read_listed_file(const EditorFolders& folders,
                                                                             std::string_view name);
bool editor_listed_package_readable(const EditorFolders& folders, std::string_view name);

// True when unpacking the entry would replace something in the folder (a
// file of its name, ASCII letter case ignored, else anything of exactly its
// name) that does not hold the entry's bytes or cannot be read: a file over
// kEditorFileLimit, a folder, a pipe.
bool editor_package_file_differs(const std::filesystem::path& folder, const PackageEntry& entry);

// Whether a package entry may be unpacked under its name: a plain file name,
// not empty, "." or "..", without "/", "\", ":", NUL or a control character.
bool editor_package_name_allowed(std::string_view name);

// Writes a file of the scenarios folder through a temporary file renamed
// over the old one, under the spelling of an entry whose name equals `name`
// ignoring ASCII case when there is one. The path written, or the error.
tl::expected<std::filesystem::path, std::string> editor_write_file(const std::filesystem::path& folder,
                                                                   std::string_view name,
                                                                   const std::vector<std::uint8_t>& bytes);

// Opens a listed scenario (either layout) or package (unpacked into the
// scenarios folder after a confirming second click when it would replace
// files that differ). Nothing, or the message.
std::optional<std::string> editor_open_file(ScenarioEditor& editor, std::string_view name);

// The save name's ASCII letters, digits and "_", the first eight of them.
std::string editor_save_file_stem(std::string_view save_name);

// Validates and writes the save set; the entries written, or a message.
tl::expected<std::vector<PackageEntry>, std::string> editor_save_files(ScenarioEditor& editor);
// editor_save_files, then the path of the saved scenario.
tl::expected<std::filesystem::path, std::string> editor_save_and_play(ScenarioEditor& editor);
// editor_save_files, then the package of the map, the scenario and the two
// plans; the package's path, or a message.
tl::expected<std::filesystem::path, std::string> editor_save_package(ScenarioEditor& editor);

}  // namespace tolvaran
