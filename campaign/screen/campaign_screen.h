#pragma once

// The campaign-map screen's art: the imported game's campaign dialog, map,
// province images, troop icons, flags, fonts, result pictures and province
// names, with the per-province geometry that no game file holds. Loaded once
// per game and only read afterwards.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/dialog_template.h"
#include "formats/eif.h"
#include "formats/exe_resources.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "ui/bitmap_font.h"

namespace tolvaran {

struct CampaignPoint {
  std::int32_t x = 0, y = 0;

  bool operator==(const CampaignPoint&) const = default;
};

struct CampaignScreen {
  // Per province, in the campaign's province order (map coordinates).
  std::vector<CampaignPoint> area_origins;
  std::vector<std::optional<CampaignPoint>> name_points;
  std::vector<CampaignPoint> icon_origins;
  std::vector<std::optional<CampaignPoint>> numeral_points;
  std::vector<CampaignPoint> flag_points;
  // Navy markers: a province (first two games) or a fleet (third game).
  std::vector<std::pair<std::uint64_t, CampaignPoint>> navy_points;
  CampaignPoint view_origin;  // dialog position of the viewport
  std::int32_t view_width = 529, view_height = 357;
  std::uint64_t dissolve_block = 5;
  std::int32_t map_top = 0;
  bool battle_labels_shown = false;

  BitmapFont button_font;
  BitmapFont report_font;

  std::vector<Canvas> scroll_ends;
  std::vector<Canvas> area_shadows;    // 255 darkens what lies under it
  std::vector<Canvas> area_blackouts;  // non-zero pixels: the province's shape
  std::vector<Canvas> area_names;
  std::vector<Canvas> area_outlines;
  std::vector<Canvas> infantry_icons;  // cels 0, 1, 2, 3: one, five, ten, fifty men
  std::vector<Canvas> cavalry_icons;
  std::vector<Canvas> numerals;  // the digits 0 to 9
  std::vector<Canvas> battle_labels;
  std::vector<Canvas> push_button;  // at rest, pressed

  std::vector<std::string> province_names;

  std::optional<Canvas> dialog_background, map, navy_marker, army_flag, enemy_flag, last_enemy_flag;
  std::optional<Canvas> victory_picture, defeat_picture, victory_inset, defeat_inset;

  std::optional<DialogTemplate> dialog;  // "CAMPAIGNMAP"
  std::optional<ExeResources> resources;
  ShadowTable shadow_table{};
  std::uint8_t game = 0;
};

// The dialog's size: its background's, else 600 x 450.
std::int32_t campaign_dialog_width(const CampaignScreen& screen);
std::int32_t campaign_dialog_height(const CampaignScreen& screen);

// The art of a data folder's game, with the game's executable as read once
// for it (read_game_executable). Never fails: what cannot be found or read
// is left empty or absent.
CampaignScreen campaign_screen_load(const std::filesystem::path& data_dir, const GameExecutable& exe);
// The same, reading the executable now.
CampaignScreen campaign_screen_load(const std::filesystem::path& data_dir);

// The second game's layout from the folder, its CAMPAIGN.EIF and its
// executable's data and resources.
CampaignScreen campaign_art_load_later_games(const std::filesystem::path& data_dir,
                                             const std::optional<EifLibrary>& library,
                                             const GameExecutable& exe);

// `count` zero-terminated names read one after the other from the
// executable's data, the first at `address`; a name that cannot be read is
// empty and the next is looked for one byte further on.
std::vector<std::string> campaign_names_at_address(const std::vector<std::uint8_t>& exe, std::uint32_t address,
                                                   std::size_t count);

}  // namespace tolvaran
