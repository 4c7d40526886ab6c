#pragma once

// The synthetic campaign art of a game: CAMPAIGN.EIF with the game's own
// group names, the first game's campaign pictures in DIALOG.EIF, and the
// executable's campaign parts (the "CAMPAIGNMAP" dialog, the result texts,
// the later games' province names at their fixed addresses) and the
// campaign battle files. Every image is filled with its own colour.

#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/game_kind.h"
#include "testkit/bytes.h"
#include "testkit/data_folder_builder.h"
#include "testkit/eif_builder.h"
#include "testkit/pe_builder.h"

namespace tolvaran::testkit {

namespace campaign_colour {
inline constexpr std::uint8_t kDialog = 41;      // the dialog's background
inline constexpr std::uint8_t kMap = 42;         // the map (1000 x 357)
inline constexpr std::uint8_t kBlackout = 43;    // hidden provinces (40 x 30)
inline constexpr std::uint8_t kOutline = 44;     // the hovered province's outline (40 x 30)
inline constexpr std::uint8_t kAreaName = 45;    // first game's province name images (20 x 6)
inline constexpr std::uint8_t kInfantry = 46;    // + cel (0 one .. 3 fifty), 8 x 8
inline constexpr std::uint8_t kCavalry = 50;     // + cel
inline constexpr std::uint8_t kNavy = 55;        // 6 x 6
inline constexpr std::uint8_t kFlag = 56;        // the army's flag, 10 x 12
inline constexpr std::uint8_t kEnemyFlag = 57;   // third game, 10 x 12
inline constexpr std::uint8_t kLastEnemy = 58;   // third game, 10 x 12
inline constexpr std::uint8_t kLabel = 233;      // the battle labels (the start screens' marks too), 8 x 6
inline constexpr std::uint8_t kScrollEnd = 71;   // + frame, 4 x 4
inline constexpr std::uint8_t kVictory = 74;     // result pictures 300 x 200
inline constexpr std::uint8_t kDefeat = 75;
inline constexpr std::uint8_t kVictoryInset = 76;  // later games, 50 x 40
inline constexpr std::uint8_t kDefeatInset = 77;
inline constexpr std::uint8_t kNumeral = 101;    // + digit, 4 x 6
}  // namespace campaign_colour

// Province shapes (shadow, blackout, outline) are 40 x 30 rectangles; the
// shading is all 255.
inline constexpr std::uint16_t kCampaignAreaWidth = 40, kCampaignAreaHeight = 30;

// The province names of the synthetic campaigns: "Area 0", "Area 1", ...
std::vector<std::string> campaign_province_names(GameKind game);

struct CampaignArtSpec {
  GameKind game = GameKind::Talvorian;
  std::uint16_t flag_cels = 3;  // cels of "Flags" (the later games' art)
  bool area_names = true;       // the first game's "Area Names"
};

// CAMPAIGN.EIF of the game.
ByteVec campaign_eif(const CampaignArtSpec& spec);
// The first game's campaign pictures, added to a DIALOG.EIF being built.
void add_campaign_dialog_art(EifBuilder& dialog);
// The executable's campaign parts: the "CAMPAIGNMAP" dialog (buttons 10
// "&Battle", 11 "&Subjugate", 9 "&Help", 2 "&Quit" under the map), strings
// 38 to 46, 136 and 166, and for the later games the province names at
// 0x655500 or 0x637379 (the builder's image base must lie below).
// Without `with_strings` the strings are left out: a caller gathering one
// string table adds them with add_campaign_strings.
void add_campaign_executable_parts(PeBuilder& pe, GameKind game, bool with_strings = true);
void add_campaign_strings(std::map<std::uint16_t, std::u16string>& strings);
// A scenario of the game's campaign: side 0 the hero's nation (2, 7 or 9),
// side 1 another; two units each.
ByteVec campaign_battle_scenario(GameKind game);
// CAMPAIGN.EIF and the game's campaign battle files (every one the same
// campaign_battle_scenario).
void add_campaign_art(DataFolderBuilder& folder, const CampaignArtSpec& spec);

}  // namespace tolvaran::testkit
