#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/eif.h"
#include "formats/exe_resources.h"
#include "formats/file_read.h"
#include "formats/folder.h"
#include "formats/game_kind.h"
#include "formats/palette.h"
#include "render/art_reader.h"

namespace tolvaran {

// The imported games keep the letter case of the installations they came
// from, while the engine asks for fixed upper-case names; every game file is
// found through find_file_ignore_case (formats/folder.h) and read by
// read_regular_file (formats/file_read.h) within the limit of its kind.
// Nothing here reports an error: a missing, unreadable, too large or
// malformed file is "nothing" and the caller goes on without it.

// The folder's palette: the first of GAME.PAL, VORSANTH.PAL and ILVRET.PAL
// found; none when that one does not read (no later one is tried).
std::optional<Palette> folder_palette(const std::filesystem::path& dir);

// The per-entry rule of the file lists: the entry's file name when the entry
// can be read, its name is valid UTF-8 and has_extension_ci (formats/text.h)
// holds for the extension; otherwise none.
std::optional<std::string> file_name_filter(std::string_view extension,
                                            const std::filesystem::directory_entry& entry);

// Finds an EIF file by the internal name in its header: internal name (the
// 128-byte name field up to its first zero byte, bytes as Latin-1 characters)
// to the file's name as listed in the data folder. Only looked up, never
// iterated.
using EifNameIndex = std::unordered_map<std::string, std::string>;

// One EIF file of a folder: its listed name and its first 128 bytes (fewer
// when the file is shorter).
struct EifHeader {
  std::string file_name;
  std::vector<std::uint8_t> header;

  bool operator==(const EifHeader&) const = default;
};

// The index over files in the given order: of files sharing an internal name
// the first one wins. A header starting with a zero byte gives the empty key.
EifNameIndex index_eif_names(std::span<const EifHeader> files);

// The headers of a folder's regular files whose extension is "eif" in any
// letter case, sorted by file name (byte order), then by header bytes.
std::vector<EifHeader> eif_headers_of_folder(const std::filesystem::path& folder);

// index_eif_names over eif_headers_of_folder.
EifNameIndex index_eif_folder(const std::filesystem::path& folder);

// The file reader of a data folder: a file name gives the contents of the
// regular file found by find_file_ignore_case, or none (the read error is
// dropped). The reader keeps its own copy of the path.
ArtReader art_file_reader_folder(std::filesystem::path folder);

// The art reader of a data folder: an art name is looked up exactly in the
// index and gives the contents of that file of the folder, or none. This one
// owns its index.
ArtReader art_file_reader_map(std::filesystem::path folder, EifNameIndex index);

// The same reader borrowing an index that its owner keeps (the scenario
// editor's); the index must outlive the reader.
ArtReader art_file_reader_map_borrowed(std::filesystem::path folder, const EifNameIndex& index);

// The game's files that every screen reaches: the executable beside the
// data folder and its resources, and EIF libraries of a folder. Quiet: what
// is missing or malformed is nothing.

// "TALV.EXE", "VORSANTH.EXE", "ILVRET.EXE" by game; a folder of no known game
// takes "TALV.EXE".
std::string_view game_exe_name(GameKind game);

// String 1 of an executable's string table: nothing when the file is not a
// regular file (or a link to one), is larger than kExecutableLimit, cannot be
// read, is no executable with resources or has no string 1.
std::optional<std::string> exe_file_title(const std::filesystem::path& exe);

// Whether an executable's title names the game: its ASCII letters lower-cased,
// the title holds the game's key.
bool exe_title_names_game(std::string_view title, GameKind game);

// The game folder, which holds the executable, the intro video and the music
// beside the data folder, as an absolute path without links. The entries
// that lead to the data folder are tried in turn: the one the path names (its
// last name, trailing "." names and separators aside, so that "y/DATA/." and
// "y/DATA/" name the entry "y/DATA"; none when that is ".."), then, while the
// entry is a link, the one its target names. Each is taken in its folder
// resolved as the system does. The game folder is the first of those folders
// that is the folder `data_dir/..` names, or that holds the data folder's
// game's executable by its fixed name (game_exe_name, letter case ignored;
// another game's does not count, nor does a program under another name,
// whatever its title: a setup program beside a link is not the game's);
// when none is, the folder `data_dir/..` names. No program is opened.
// So a data folder that is a link to data kept elsewhere gives the folder
// holding the link when the executable is there, a link placed elsewhere to
// a data folder gives the folder of the data folder, and every way of writing
// the path (relative to the working folder, with a trailing separator or
// ".", absolute, with "." and ".." parts) gives the same folder. Nothing for
// an empty path, a missing folder, a file or a root.
std::optional<std::filesystem::path> game_folder_of(const std::filesystem::path& data_dir);

// The game executable beside a data folder (in game_folder_of): the file with
// the game's fixed name (letter case ignored), else the first ".exe" in byte
// order of names whose title names the data folder's game (an import keeps a
// renamed executable under its own name); only the folder `data_dir/..`
// names can hold such a one, as any other game folder holds the fixed name.
// Nothing when there is no game folder or neither is there. Opens no program
// outside the game folder, and in it each ".exe" at most once, and only when
// the fixed name is missing.
std::optional<std::filesystem::path> find_game_executable(const std::filesystem::path& data_dir);

// The path of the executable of the data folder's game: find_game_executable.
std::optional<std::filesystem::path> game_exe_path(const std::filesystem::path& data_dir);

// The executable of a data folder's game, found and read once: what every
// lookup of the game's title, interface, menus, cursors and texts takes, so
// that a game made current reads each program beside its data folder at
// most once. Shared and never changed once made.
struct GameExecutable {
  std::filesystem::path data_dir;             // the data folder it was found for, as given
  std::optional<std::filesystem::path> path;  // find_game_executable
  // Its contents: none when there is none, it is larger than
  // kExecutableLimit or cannot be read.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  // Its resources: none without contents, or when they are no PE file or
  // have no resources.
  std::shared_ptr<const ExeResources> resources;
};

// find_game_executable and its contents, the program found by its title
// read once for both.
GameExecutable read_game_executable(const std::filesystem::path& data_dir);

// The resources of the executable of the data folder's game
// (read_game_executable). Nothing when the executable is missing, unreadable,
// not a PE file or without resources.
std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir);

// The EIF library of that name in the folder (letter case ignored), or
// nothing when it is missing, unreadable or malformed.
std::optional<EifLibrary> load_eif(const std::filesystem::path& folder, std::string_view file_name);

}  // namespace tolvaran
