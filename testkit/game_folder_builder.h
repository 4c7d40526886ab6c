#pragma once

// A whole synthetic game installation on disk: the synthetic data folder
// (palette, map, scenario, art libraries) and beside it the game executable
// with its string table, menus, dialogs and cursors. For tests, benchmarks
// and trying the program by hand.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/game_kind.h"
#include "testkit/bytes.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran::testkit {

struct GameFolderSpec {
  GameKind game = GameKind::Talvorian;  // decides the palette's, the terrain art's and the executable's names
  bool lower_case_names = false;        // write every file name in lower case
  bool palette = true;
  bool executable = true;
  std::string title = "Synthetic Battles";  // string 1 of the executable
  bool intro = false;  // INTRO.EXE: a presentation of two frames, red then green
  // MUSIC beside the data folder with the later games' tracks, Track02.ogg
  // (the start tune) to Track07.ogg (game_folder_music_track); the first
  // game, which has no tracks, gets its start tune as START.WAV in the data
  // folder, the same 440 Hz tone.
  bool music = false;
  // The campaign screen's own CAMPAIGN.EIF and campaign battle files in
  // place of the start screens' (both use some of the same names).
  bool campaign = false;
};

inline GameFolderSpec campaign_folder_spec(GameKind game = GameKind::Talvorian) {
  GameFolderSpec spec{game};
  spec.campaign = true;
  return spec;
}

// The synthetic help file (three topics: "Playing", "Tutorial", "Campaign
// rules") and credits (lines "Synthetic Battles", "Credits one", "Credits two").
ByteVec game_folder_help_file();
ByteVec game_folder_credits();
// The intro presentation: a 64 x 48 stage, palette index 1 red and 2 green;
// the red frame holds 2 s, the green one 30 s.
ByteVec game_folder_intro();

// Track `number` of the MUSIC folder: an Ogg Vorbis file of 3 s of a sine of
// 220 x number Hz (the start tune, Track02, 440 Hz), mono at 22050 Hz.
ByteVec game_folder_music_track(int number);

// Colour i of the folder's palette: each index its own colour, index 0 black.
std::array<std::uint8_t, 3> game_folder_colour(std::uint8_t index);

// The game executable: string 1 the title and string 2 "Synthetic message",
// the network strings 109 "Connected", 201 "Hosting failed", 204 "Host a
// game", 205 "Join a game", 216 "Joining failed" and 219 "The other player
// left", string 83 "Not available in this version.", the ABOUTDLG dialog
// (caption "About Synthetic Battles", static texts "Synthetic Battles" over
// "Version 1.0", control 1 "&Done"),
// the CHILDMENU menu (&Game: E&xit 210, a separator, &Save TAB Ctrl+S 226,
// Save &As... 227, a separator, &Leave Battle 211, &Quit 101; &Options:
// &Preferences 230, &Message Log 239, &Next Phase 224, &Chat... 241; &View: Zoom &In 218,
// &Normal 217, Zoom &Out 216, a separator, &Turn View 223; &Help: &Contents
// 238, &History 236, &Victory Conditions 237, a separator, &About... 102),
// the MESSAGEBOX, PREFERENCES and LOADSAVEDLG
// dialogs (LOADSAVEDLG's edit fields 10 and 12 in that order), the network
// dialogs ENUMDIALOG (list box 101), STARTSERVER (edits 101 and 103),
// STARTCLIENT (edits 101, 102, 103) and NETCHAT (edit 107, Send 108), the interface's
// dialogs and the first game's toolbar texts (testkit/interface_art_builder.h)
// and the thirteen cursor groups (SWORD's hotspot at (3, 5); every cursor 32 x 32, opaque black
// in its top-left 8 x 8 square and transparent elsewhere).
ByteVec game_folder_executable(const GameFolderSpec& spec);

// The synthetic data folder of that game with the palette of
// game_folder_colour (or none) and the interface art, and PARAIT.SCN: the
// play scenario on PARAIT.MAP, a first-game battle with an overview window;
// the third game's also holds the scenario editor's files
// (add_synthetic_editor_files).
DataFolderBuilder game_data_folder(const GameFolderSpec& spec);

// Writes the installation under `root` (created when missing): `root`/DATA
// and the executable (and MUSIC) in `root`. Gives the data folder.
std::filesystem::path write_game_folder(const std::filesystem::path& root, const GameFolderSpec& spec = {});

}  // namespace tolvaran::testkit
