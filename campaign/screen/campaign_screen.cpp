/*
 * Loads the campaign map screen's art and layout from a game folder and its executable.
 * campaign_screen_load detects the game: a Vorsanth folder gets the later-games loader, an Ilvret
 * folder gets that loader and then has its province tables, names, flags and several image lists
 * replaced, and any other folder gets the first-game loader. The per-province points go into
 * parallel vectors, one entry each per province in the same order, so one index addresses all of
 * them. Images come from named groups in the EIF libraries; a missing library, group or cel leaves
 * an empty list or no image instead of failing.
 */
#include "campaign/screen/campaign_screen.h"

#include <array>
#include <numeric>

#include "formats/folder.h"
#include "formats/palette.h"
#include "render/eif_images.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

using P = CampaignPoint;

struct FirstGameProvince {
  P area, name, icon, numeral, flag;
};

constexpr std::array<FirstGameProvince, 8> kFirstGame{{
    {{53, 18}, {111, 38}, {111, 57}, {112, 27}, {137, 16}},
    {{168, 18}, {254, 93}, {255, 112}, {256, 82}, {281, 71}},
    {{261, 161}, {303, 246}, {304, 264}, {305, 234}, {330, 223}},
    {{44, 212}, {176, 282}, {177, 301}, {178, 271}, {203, 260}},
    {{345, 69}, {363, 134}, {364, 153}, {365, 123}, {390, 112}},
    {{515, 121}, {583, 233}, {584, 252}, {585, 222}, {610, 211}},
    {{495, 18}, {572, 73}, {573, 92}, {574, 62}, {599, 51}},
    {{781, 68}, {822, 200}, {823, 219}, {824, 189}, {849, 178}},
}};

// Later provinces have no name or numeral point; their loaders push empty entries to keep the
// tables aligned.
struct LaterProvince {
  P area, icon, flag;
};

constexpr std::array<LaterProvince, 10> kSecondGame{{
    {{368, 227}, {409, 254}, {409, 233}},
    {{71, 235}, {131, 268}, {131, 247}},
    {{20, 103}, {29, 162}, {29, 141}},
    {{50, 46}, {151, 117}, {151, 96}},
    {{265, 1}, {294, 43}, {294, 22}},
    {{434, 10}, {457, 45}, {457, 24}},
    {{532, 4}, {568, 35}, {568, 14}},
    {{528, 99}, {542, 130}, {542, 109}},
    {{618, 139}, {648, 168}, {648, 147}},
    {{551, 216}, {583, 235}, {583, 214}},
}};

// The third game's icon origin and flag point are one point.
constexpr std::array<std::pair<P, P>, 13> kThirdGame{{
    {{61, 82}, {82, 124}},
    {{134, 21}, {186, 59}},
    {{282, 21}, {328, 24}},
    {{319, 73}, {359, 103}},
    {{379, 160}, {361, 169}},
    {{406, 21}, {451, 35}},
    {{479, 90}, {496, 127}},
    {{540, 97}, {634, 161}},
    {{668, 173}, {698, 253}},
    {{539, 253}, {568, 296}},
    {{362, 235}, {396, 302}},
    {{223, 173}, {285, 252}},
    {{39, 187}, {64, 266}},
}};

// Gives an empty list when the library is absent or the group fails to decode, so callers never
// see an error.
std::vector<Canvas> group_images(const std::optional<EifLibrary>& library, std::string_view name) {
  if (!library) return {};
  return decode_eif_group(*library, name).value_or(std::vector<Canvas>{});
}

// Gives nullopt when the group has fewer cels than the index needs.
std::optional<Canvas> cel_image(const std::vector<Canvas>& images, std::size_t cel) {
  if (cel < images.size()) return images[cel];
  return std::nullopt;
}

// Gives the group's first cel, or nothing when the group is empty or can't be loaded.
std::optional<Canvas> first_image(const std::optional<EifLibrary>& library, std::string_view name) {
  return cel_image(group_images(library, name), 0);
}

// Starts from the identity mapping, each index to itself, and takes the palette's first remap when
// the folder palette loads and has one.
ShadowTable folder_shadow_table(const std::filesystem::path& data_dir) {
  ShadowTable table;
  std::iota(table.begin(), table.end(), std::uint8_t{0});
  if (const auto palette = folder_palette(data_dir); palette && !palette->remaps.empty()) table = palette->remaps[0];
  return table;
}

// An executable read without bytes is passed as an empty buffer, which yields count empty names.
std::vector<std::string> names_at_address(const GameExecutable& exe, std::uint32_t address,
                                          std::size_t count) {
  return campaign_names_at_address(exe.bytes ? *exe.bytes : std::vector<std::uint8_t>{}, address, count);
}

// Everything both kinds of loading share: the push button, the dialog, the
// resources and the shadow table.
void load_common(CampaignScreen& screen, const std::filesystem::path& data_dir, const GameExecutable& exe) {
  screen.push_button = group_images(load_eif(data_dir, "DLGBTN.EIF"), "Pushbutton");
  // The dialog template and the resources stay unset when the executable has no resources.
  if (exe.resources) {
    screen.dialog = pe_dialog_template(*exe.resources, "CAMPAIGNMAP");
    screen.resources = *exe.resources;
  }
  screen.shadow_table = folder_shadow_table(data_dir);
}

CampaignScreen load_first_game(const std::filesystem::path& data_dir,
                               const std::optional<EifLibrary>& campaign,
                               const std::optional<EifLibrary>& dialogs, const GameExecutable& exe) {
  CampaignScreen screen;
  if (campaign) {
    // Province names are the cel names of the Area Names group, in cel order, so there are none
    // when CAMPAIGN.EIF or that group is missing.
    if (const EifGroup* names = find_eif_group(*campaign, "Area Names")) {
      for (const EifCel& cel : names->cels) screen.province_names.push_back(cel.name);
    }
  }
  // Each of the five tables gets one entry per province, in the same order.
  for (const FirstGameProvince& p : kFirstGame) {
    screen.area_origins.push_back(p.area);
    screen.name_points.emplace_back(p.name);
    screen.icon_origins.push_back(p.icon);
    screen.numeral_points.emplace_back(p.numeral);
    screen.flag_points.push_back(p.flag);
  }
  screen.navy_points = {{1, {211, 170}}, {2, {268, 203}}, {3, {199, 219}}};
  screen.view_origin = {35, 17};
  screen.dissolve_block = 5;
  screen.map_top = 0;
  screen.battle_labels_shown = true;
  screen.button_font = load_eif_strip(data_dir, "MSSANS.EIF", "Alphanumeric");
  screen.report_font = bitmap_font_load(data_dir);
  // The background also sets the dialog size; without it campaign_dialog_width and
  // campaign_dialog_height fall back to 600 x 450.
  screen.dialog_background = first_image(dialogs, "Campaign Game");
  screen.victory_picture = first_image(dialogs, "Campaign Victory");
  screen.defeat_picture = first_image(dialogs, "Defeat Screen");
  screen.map = first_image(campaign, "Map");
  screen.scroll_ends = group_images(campaign, "Scroll Ends");
  screen.area_shadows = group_images(campaign, "Shadowed Areas");
  screen.area_blackouts = group_images(campaign, "Blacked Out Areas");
  screen.area_names = group_images(campaign, "Area Names");
  screen.area_outlines = group_images(campaign, "Area Outlines");
  screen.infantry_icons = group_images(campaign, "Units");
  screen.cavalry_icons = group_images(campaign, "Dark Units");
  screen.navy_marker = first_image(campaign, "Navy");
  screen.army_flag = first_image(campaign, "Flags");
  screen.numerals = group_images(campaign, "Numerals");
  screen.battle_labels = group_images(campaign, "Battles");
  load_common(screen, data_dir, exe);
  screen.game = 0;
  return screen;
}

// The number of 8-bit characters of a text read from the executable (each
// byte above 0x7F arrives as two bytes).
std::uint64_t latin1_length(const std::string& text) {
  std::uint64_t n = 0;
  for (const char c : text) {
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte sequence such as
    // 0xC3 0xA9 counts as one character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

std::int32_t campaign_dialog_width(const CampaignScreen& screen) {
  return screen.dialog_background ? static_cast<std::int32_t>(screen.dialog_background->width) : 600;
}

std::int32_t campaign_dialog_height(const CampaignScreen& screen) {
  return screen.dialog_background ? static_cast<std::int32_t>(screen.dialog_background->height) : 450;
}

std::vector<std::string> campaign_names_at_address(const std::vector<std::uint8_t>& exe, std::uint32_t address,
                                                   std::size_t count) {
  std::vector<std::string> names;
  // Held in 64 bits so that stepping past the last 32-bit address can be detected before any
  // narrowing.
  std::uint64_t at = address;
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<std::string> name;
    // Nothing is read from an empty executable or beyond the 32-bit address range.
    if (!exe.empty() && at <= 0xFFFFFFFFu) name = pe_string_at_address(exe, static_cast<std::uint32_t>(at));
    if (name) {
      // After a successful read, the address moves past the name's bytes and its terminating zero:
      // a 6-character name moves it by 7.
      at += latin1_length(*name) + 1;
      names.push_back(std::move(*name));
    } else {
      // An unreadable address gives an empty name and steps one byte, so the result always has
      // count entries.
      at += 1;
      names.emplace_back();
    }
  }
  return names;
}

CampaignScreen campaign_art_load_later_games(const std::filesystem::path& data_dir,
                                             const std::optional<EifLibrary>& library,
                                             const GameExecutable& exe) {
  CampaignScreen screen;
  // Ten names, read one after another from the executable.
  screen.province_names = names_at_address(exe, 0x655500, 10);
  const std::vector<Canvas> victory = group_images(library, "Victory");
  const std::vector<Canvas> defeat = group_images(library, "Defeat");
  screen.victory_picture = cel_image(victory, 0);
  screen.victory_inset = cel_image(victory, 1);
  screen.defeat_picture = cel_image(defeat, 0);
  screen.defeat_inset = cel_image(defeat, 1);
  screen.report_font = bitmap_font_load(data_dir);
  screen.button_font = bitmap_font_load(data_dir);
  screen.dialog_background = first_image(library, "Dialog");
  screen.map = first_image(library, "Map");
  screen.scroll_ends = group_images(library, "Scroll Ends");
  // The shadows go through decode_eif_group_shadowed instead of group_images, so the
  // missing-library check is made here.
  if (library) {
    screen.area_shadows =
        decode_eif_group_shadowed(*library, "Area Shadows").value_or(std::vector<Canvas>{});
  }
  screen.area_blackouts = group_images(library, "Area Blackout");
  screen.area_outlines = group_images(library, "Area Outlines");
  screen.infantry_icons = group_images(library, "Units");
  screen.cavalry_icons = group_images(library, "Dark Units");
  screen.navy_marker = first_image(library, "Navy");
  screen.army_flag = first_image(library, "Flags");
  load_common(screen, data_dir, exe);
  // The second game's tables; its name and numeral points stay empty.
  for (const LaterProvince& p : kSecondGame) {
    screen.area_origins.push_back(p.area);
    screen.name_points.emplace_back();
    screen.icon_origins.push_back(p.icon);
    screen.numeral_points.emplace_back();
    screen.flag_points.push_back(p.flag);
  }
  screen.navy_points = {{4, {405, 97}}, {8, {602, 196}}, {9, {555, 239}}};
  screen.view_origin = {35, 8};
  screen.dissolve_block = 2;
  screen.map_top = 11;
  screen.battle_labels_shown = false;
  screen.game = 1;
  return screen;
}

// Reads the executable from the folder, then loads the screen as below.
CampaignScreen campaign_screen_load(const std::filesystem::path& data_dir) {
  return campaign_screen_load(data_dir, read_game_executable(data_dir));
}

CampaignScreen campaign_screen_load(const std::filesystem::path& data_dir, const GameExecutable& exe) {
  const std::optional<EifLibrary> campaign = load_eif(data_dir, "CAMPAIGN.EIF");
  const std::optional<EifLibrary> dialogs = load_eif(data_dir, "DIALOG.EIF");
  const GameKind game = detect_game_folder(data_dir);
  // Any folder not detected as Vorsanth or Ilvret loads as the first game.
  if (game != GameKind::Vorsanth && game != GameKind::Ilvret) {
    return load_first_game(data_dir, campaign, dialogs, exe);
  }
  CampaignScreen screen = campaign_art_load_later_games(data_dir, campaign, exe);
  // A Vorsanth folder keeps the later-games screen as loaded.
  if (game == GameKind::Vorsanth) return screen;

  // Ilvret reuses the later-games load, then replaces the ten second-game provinces with its own
  // thirteen, using one point as both icon origin and flag point.
  screen.area_origins.clear();
  screen.name_points.clear();
  screen.icon_origins.clear();
  screen.numeral_points.clear();
  screen.flag_points.clear();
  for (const auto& [area, point] : kThirdGame) {
    screen.area_origins.push_back(area);
    screen.name_points.emplace_back();
    screen.icon_origins.push_back(point);
    screen.numeral_points.emplace_back();
    screen.flag_points.push_back(point);
  }
  screen.navy_points = {{0, {376, 190}}, {1, {461, 142}}};
  screen.view_origin = {35, 15};
  screen.dissolve_block = 2;
  screen.map_top = 0;
  screen.battle_labels_shown = false;
  // Thirteen names, read from a different executable address than the second game's ten.
  screen.province_names = names_at_address(exe, 0x637379, 13);
  // The Flags group's first three cels become army_flag, enemy_flag and last_enemy_flag; any cel
  // that is missing leaves its field unset.
  const std::vector<Canvas> flags = group_images(campaign, "Flags");
  screen.army_flag = cel_image(flags, 0);
  screen.enemy_flag = cel_image(flags, 1);
  screen.last_enemy_flag = cel_image(flags, 2);
  // The area shadows and both icon lists loaded by the later-games path are dropped for this game.
  screen.area_shadows.clear();
  screen.infantry_icons.clear();
  screen.cavalry_icons.clear();
  screen.game = 2;
  return screen;
}

}  // namespace tolvaran
