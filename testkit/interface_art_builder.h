#pragma once

// The synthetic interface of a game: font strips, dialog faces, push-button,
// slider, toolbar, status-bar and overview art in the data folder, and the
// dialog templates and toolbar texts of its executable. Every image is
// filled with its own colour (below) so that a sampled pixel tells which art
// lies there.

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/data_folder_builder.h"
#include "testkit/eif_builder.h"
#include "testkit/pe_builder.h"

namespace tolvaran::testkit {

namespace ui_colour {
inline constexpr std::uint8_t kGameGlyph = 190;   // MS8TEXT.EIF "Strip #1"
inline constexpr std::uint8_t kTextGlyph = 191;   // MSSANS.EIF "Alphanumeric"
inline constexpr std::uint8_t kSansGlyph = 192;   // MSSANS2.EIF "Alphanumeric"
inline constexpr std::uint8_t kDialogFace = 200;  // BACKGND.EIF "Blocks"
inline constexpr std::uint8_t kPushButton = 201;  // DLGBTN.EIF "Pushbutton": 201 up, 202 down
inline constexpr std::uint8_t kBigPushButton = 203;  // "Big Pushbutton": 203 up, 204 down
inline constexpr std::uint8_t kSlider = 205;      // SLIDER.EIF "Horizontal" image i: 205 + i
// Cels UpEnabled, DownEnabled, UpDisabled, DownDisabled: 240..243, clear
// of the first game's water colours (202, 205, 207, 208, 210), which cycle.
inline constexpr std::uint8_t kToolbarButton = 240;
inline constexpr std::uint8_t kStatusBar = 215;   // STATBAR.EIF "sbArt": the left end
inline constexpr std::uint8_t kStatusBarMiddle = 214;
inline constexpr std::uint8_t kStatusBarRight = 219;
inline constexpr std::uint8_t kStatusBarSeparator = 225;
inline constexpr std::uint8_t kOverview = 216;    // OVERVIEW.EIF: "Map", and "Custom" cel 0
inline constexpr std::uint8_t kOverviewTurned = 230;  // "Custom" cel 1
inline constexpr std::uint8_t kOverviewMap = 231;     // "Custom" cel 2, the map area
inline constexpr std::uint8_t kLetters = 217;     // CHISTEXT.EIF "Alpha"
inline constexpr std::uint8_t kEndOfGame = 218;   // EOGDLG.EIF "Victory" and "Defeat"
inline constexpr std::uint8_t kGreekVictory = 232;     // EOGDLG.EIF "Greek Victory", 474 x 470
inline constexpr std::uint8_t kDanubianVictory = 233;  // EOGDLG.EIF "Danubian Victory", 474 x 470
inline constexpr std::uint8_t kWindowArt = 220;   // DIALOG.EIF: 220 + i in the order below
}  // namespace ui_colour

// The DIALOG.EIF groups, in the order of their colours.
inline const std::vector<std::string> kSyntheticWindowArt = {"Unit Overview", "Combat Results",
                                                             "Overall Combat Results", "End of Game", "Army Details"};

// The glyph strips: every glyph a block of its strip's colour, 9 pixels high
// with its top 9 pixels above the baseline, 3 + (i % 3) pixels wide (frame 7
// of "Strip #1", the parenthesis pair, 8 wide), its top-right pixel 252.
// Glyphs run from "!" to "~".
EifBuilder synthetic_glyph_strip(std::string title, std::string strip, std::uint8_t colour, bool parenthesis_pair);

// Adds the interface art to a data folder: MS8TEXT.EIF, MSSANS.EIF,
// MSSANS2.EIF, BACKGND.EIF, DLGBTN.EIF, SLIDER.EIF (images 10, 20, 100, 20
// wide), BUTTONS1..3.EIF (every toolbar image of the three games with four
// state cels), STATBAR.EIF (left end 40, middle 16, right end 40 and
// separator 4 pixels wide, all 50 high), OVERVIEW.EIF (a one-cel "Map" and
// the three cels of "Custom", the overview of the battle PARAIT: 120 x 90
// windows and a 64 x 48 map), CHISTEXT.EIF, EOGDLG.EIF and DIALOG.EIF.
void add_synthetic_interface_art(DataFolderBuilder& folder);

// The first game's toolbar image names at their addresses of the release its
// table was made for, with short texts ("T<row>" tooltips, "H<row>" hints,
// "A0".."A3" at the four alternative addresses). The executable's image base
// must put those addresses into its data section (kToolbarImageBase does).
inline constexpr std::uint32_t kToolbarImageBase = 0x620000;
void add_first_game_toolbar_texts(PeBuilder& pe);

// The interface's dialog templates: the elite-initiative questions
// (VORELITEINITDLG, QWELITEINITDLG: a static text and buttons 1 "Yes" and 2
// "No"), the HUD windows' six templates, and GAMEOVERVIEWDLG, the largest
// (700 x 440 units, with a list box 11, edits 12 and 13, check boxes 20..23,
// static texts and push buttons 1 and 2; first of all the game overview
// window's buttons 102 "&Home army" at (12, 133) and 1 "&Close" at (128, 133),
// 89 and 50 x 14 units); and the result dialogs
// INITIATIVERESULTS, RALLYDLG, MISSILERESULTS (check box 201),
// LEADERALMOSTFINISHED (button 101, check box 17), MOMENTUMDLG and
// GROUPCOMMANDCONFIRM (buttons 1 and 2; the latter check box 17): 180 x 80
// units, texts 101..103, OK (1) 40 x 14 at (70, 58).
void add_synthetic_interface_dialogs(PeBuilder& pe);

// "ELITE.SCN": the play scenario of the synthetic folder (two leaders, each
// beside a phalanx) in the second game's layout with both leaders flagged
// for the elite initiative, so that from the second turn on a drawn leader of
// a side played by a person asks the elite-initiative question.
ByteVec synthetic_elite_scenario();

}  // namespace tolvaran::testkit
