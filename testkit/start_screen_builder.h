#pragma once

// The synthetic game's start screens: the art of its four screens (every
// image in its own colour), the five dialog templates and the string-table
// texts of its battle table, two battles of that table, a variant file and
// its scenario. Added to every synthetic game folder.

#include <cstdint>
#include <map>
#include <string>

#include "formats/game_kind.h"
#include "testkit/bytes.h"
#include "testkit/data_folder_builder.h"
#include "testkit/pe_builder.h"

namespace tolvaran::testkit {

namespace start_colour {
inline constexpr std::uint8_t kStartPicture = 225;     // DIALOG.EIF "Start Game", 640 x 480
inline constexpr std::uint8_t kScenarioMap = 226;      // DIALOG.EIF "Scenario Map"
inline constexpr std::uint8_t kCampaignMap = 227;      // DIALOG.EIF "Campaign Map"
inline constexpr std::uint8_t kExtraScenarioMap = 228; // KD-DLG.EIF "Scenario Map"
inline constexpr std::uint8_t kRadio = 229;            // DLGBTN.EIF "Radio": 229 off, 230 on
inline constexpr std::uint8_t kCheckBox = 231;         // DLGBTN.EIF "CheckBox": 231 off, 232 on
inline constexpr std::uint8_t kBattleMark = 233;       // CAMPAIGN.EIF "Battles"
inline constexpr std::uint8_t kOverviewPicture = 234;  // KD-OVER.EIF, one group per battle title
}  // namespace start_colour

// The sizes of the synthetic start art.
inline constexpr std::uint16_t kSyntheticScenarioMapWidth = 400, kSyntheticScenarioMapHeight = 300;
inline constexpr std::uint16_t kSyntheticOverviewWidth = 60, kSyntheticOverviewHeight = 40;

// The title of row `row` of a game's battle table in the synthetic strings:
// "Battle <row>".
std::string synthetic_battle_title(std::size_t row);

// The start screens' texts of game 0, 1 or 2: the battle titles and
// descriptions ("About battle <row>."), nation names 31 "Westerners",
// 32 "Islanders", 33 "Easterners", 34 "Riders", 35 "Hillmen", 36 "Marchers",
// 79 "Rivermen", and 47 "Standard".
void add_synthetic_start_strings(std::map<std::uint16_t, std::u16string>& strings, std::uint8_t game);

// STARTGAME (a column of buttons 106, 101..105 and 2 at x 250 from y 100,
// 80 x 14 units, 16 apart), SCENARIO (buttons 1, 2, 9, 10, 11 at y 225),
// INTRODLG (side names 101, 102; radio buttons 103..106; OK), ARMYROUTDLG
// (radio buttons 10..13, check boxes 14 and 15, a static text, OK) and
// VARIANTDLG (list box 101, buttons 1 and 2).
void add_synthetic_start_dialogs(PeBuilder& pe);

// The art (groups added to the folder's DIALOG.EIF and DLGBTN.EIF, CAMPAIGN.EIF,
// KD-OVER.EIF) and files: the first two battles of the game's table as the
// play scenario (the second with rout levels 200 and 150), "VARIANT1.SCN"
// (the play scenario titled "Variant Battle") and "VARIANT1.VAR" naming it as
// a variant of battle 1 titled "Night Variant".
void add_synthetic_start_files(DataFolderBuilder& folder, std::uint8_t game);

// A ".var" file: number, name, four unused bytes, title.
ByteVec variant_file_bytes(std::int32_t number, const std::string& file, const std::string& title);

}  // namespace tolvaran::testkit
