/*
 * Loads everything the HUD draws with from a game's data folder and executable into one
 * HudContext. hud_load picks a toolbar table by the detected game kind and decodes each button's
 * images from one of three button libraries, each read once. It then fills fonts, the face tile,
 * sliders, dialog art, remap tables and the tooltip colour; a missing or undecodable file leaves
 * its field empty rather than failing the load. The toolbar texts are taken only when
 * hud_toolbar_texts finds the table consistent with the executable. Dialog templates are parsed
 * once per named dialog resource.
 */
#include "ui/hud_assets.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "formats/folder.h"
#include "render/eif_images.h"
#include "render/game_folder.h"
#include "ui/dialog.h"

namespace tolvaran {

namespace {

// The games' toolbars as their releases lay them out: the buttons, and where
// each button's name, tooltip and hover hint lie in the executable.
constexpr ToolbarButton kFirstGameButtons[] = {
    {"BUTTONS2.EIF", "FileOpen", 0, 17},
    {"BUTTONS3.EIF", "NextPhase", 1, 45},
    {"BUTTONS2.EIF", "CenterOnLeader", 2, 70},
    {"BUTTONS1.EIF", "RotateCounterClockwise", 3, 97},
    {"BUTTONS1.EIF", "RotateClockwise", 4, 122},
    {"BUTTONS3.EIF", "AboutFace", 5, 147},
    {"BUTTONS1.EIF", "MissleVolley", 6, 171},
    {"BUTTONS1.EIF", "RestoreCohesion", 7, 195},
    {"BUTTONS1.EIF", "Rally", 8, 219},
    {"BUTTONS3.EIF", "ViewUnitDetails", 9, 243},
    {"BUTTONS2.EIF", "HideOverview", 10, 272},
    {"BUTTONS3.EIF", "ShowHexGridOn", 11, 296},
    {"BUTTONS3.EIF", "Rotate180", 12, 320},
    {"BUTTONS2.EIF", "ZoomIn", 13, 348},
    {"BUTTONS2.EIF", "ZoomOut", 14, 373},
    {"BUTTONS2.EIF", "ZoomOut2", 15, 397},
    {"BUTTONS2.EIF", "TileVertical", 16, 425},
    {"BUTTONS2.EIF", "TileHorizontal", 17, 449},
    {"BUTTONS2.EIF", "Cascade", 18, 475},
    {"BUTTONS3.EIF", "Undo", 19, 502},
};
// Row i belongs to button i of kFirstGameButtons: its third field must equal that button's code,
// or hud_toolbar_texts rejects the whole table. The other fields are addresses handed to
// pe_string_at_address.
constexpr ToolbarTextAddresses kFirstGameTexts[] = {
    {0x6216E0, 0x6216F9, 0, 0x6216E9},
    {0x62171C, 0x62175D, 1, 0x621739},
    {0x62178A, 0x6217D5, 2, 0x6217AE},
    {0x621808, 0x621855, 3, 0x62182A},
    {0x621897, 0x6218D6, 4, 0x6218B3},
    {0x621909, 0x621932, 5, 0x621921},
    {0x621959, 0x62199D, 6, 0x621973},
    {0x6219CC, 0x621A17, 7, 0x6219EC},
    {0x621A48, 0x621A70, 8, 0x621A58},
    {0x621A97, 0x621AD7, 9, 0x621AB7},
    {0x621AFD, 0x621B1C, 10, 0x621B0A},
    {0x621B80, 0x621BB3, 11, 0x621B9E},
    {0x621C22, 0x621C47, 12, 0x621C2C},
    {0x621C72, 0x621C89, 13, 0x621C79},
    {0x621CAA, 0x621CD1, 14, 0x621CB2},
    {0x621CF2, 0x621D0C, 15, 0x621CFB},
    {0x621D33, 0x621D5C, 16, 0x621D40},
    {0x621D89, 0x621DB6, 17, 0x621D98},
    {0x621DE7, 0x621E03, 18, 0x621DEF},
    {0x621E24, 0x621E43, 19, 0x621E29},
};
// Read in this order into ToolbarTexts::alternatives; hud_load moves entries 0 to 3 into the
// alternative overview tooltip, overview hint, grid tooltip and grid hint.
constexpr std::array<std::uint32_t, 4> kFirstGameAlternatives = {0x621B64, 0x621B52, 0x621C0B, 0x621BF5};
constexpr ToolbarButton kSecondGameButtons[] = {
    {"BUTTONS3.EIF", "GameClose", 20, 17},
    {"BUTTONS3.EIF", "NextPhase", 1, 45},
    {"BUTTONS2.EIF", "CenterOnLeader", 2, 69},
    {"BUTTONS3.EIF", "GroupMove", 21, 93},
    {"BUTTONS3.EIF", "MLE", 22, 117},
    {"BUTTONS1.EIF", "RotateCounterClockwise", 3, 145},
    {"BUTTONS1.EIF", "RotateClockwise", 4, 169},
    {"BUTTONS3.EIF", "AboutFace", 5, 193},
    {"BUTTONS3.EIF", "BackwardMovement", 23, 217},
    {"BUTTONS1.EIF", "MissleVolley", 6, 241},
    {"BUTTONS1.EIF", "RestoreCohesion", 7, 265},
    {"BUTTONS1.EIF", "Rally", 8, 289},
    {"BUTTONS3.EIF", "ViewUnitDetails", 9, 313},
    {"BUTTONS2.EIF", "MapOpen", 0, 341},
    {"BUTTONS2.EIF", "HideOverview", 10, 365},
    {"BUTTONS3.EIF", "ShowHexGridOn", 11, 389},
    {"BUTTONS3.EIF", "Rotate180", 12, 413},
    {"BUTTONS2.EIF", "ZoomIn", 13, 441},
    {"BUTTONS2.EIF", "ZoomOut", 14, 465},
    {"BUTTONS2.EIF", "ZoomOut2", 15, 489},
    {"BUTTONS2.EIF", "TileVertical", 16, 517},
    {"BUTTONS2.EIF", "TileHorizontal", 17, 541},
    {"BUTTONS2.EIF", "Cascade", 18, 565},
    {"BUTTONS3.EIF", "Undo", 19, 593},
};
constexpr ToolbarTextAddresses kSecondGameTexts[] = {
    {0x63043A, 0x630477, 20, 0x630444},
    {0x63049E, 0x6304D3, 1, 0x6304A8},
    {0x630500, 0x630535, 2, 0x63050F},
    {0x630568, 0x6305A6, 21, 0x630572},
    {0x6305CD, 0x6305CD, 22, 0x6305D1},
    {0x63060C, 0x63064E, 3, 0x630623},
    {0x630690, 0x6306C3, 4, 0x6306A0},
    {0x6306F6, 0x630711, 5, 0x630700},
    {0x630738, 0x630771, 23, 0x630749},
    {0x6307A6, 0x6307DD, 6, 0x6307B3},
    {0x63080C, 0x630847, 7, 0x63081C},
    {0x630878, 0x630896, 8, 0x63087E},
    {0x6308BD, 0x6308ED, 9, 0x6308CD},
    {0x630913, 0x63092B, 0, 0x63091B},
    {0x63094E, 0x63096D, 10, 0x63095B},
    {0x6309D1, 0x6309F4, 11, 0x6309DF},
    {0x630A52, 0x630A77, 12, 0x630A5C},
    {0x630AA2, 0x630AB9, 13, 0x630AA9},
    {0x630ADA, 0x630B01, 14, 0x630AE2},
    {0x630B22, 0x630B3C, 15, 0x630B2B},
    {0x630B63, 0x630B8C, 16, 0x630B70},
    {0x630BB9, 0x630BE6, 17, 0x630BC8},
    {0x630C17, 0x630C33, 18, 0x630C1F},
    {0x630C54, 0x630C54, 19, 0x630C59},
};
constexpr std::array<std::uint32_t, 4> kSecondGameAlternatives = {0x6309B5, 0x6309A3, 0x630A3B, 0x630A25};
constexpr ToolbarButton kThirdGameButtons[] = {
    {"BUTTONS1.EIF", "CloseBattle", 20, 17},
    {"BUTTONS1.EIF", "FinishLeader", 1, 45},
    {"BUTTONS1.EIF", "CenterOnLeader", 2, 69},
    {"BUTTONS1.EIF", "GroupMove", 21, 93},
    {"BUTTONS1.EIF", "GroupAttack", 24, 117},
    {"BUTTONS1.EIF", "RotateLeft", 3, 145},
    {"BUTTONS1.EIF", "RotateRight", 4, 169},
    {"BUTTONS1.EIF", "AboutFace", 5, 193},
    {"BUTTONS1.EIF", "BackwardMovement", 23, 217},
    {"BUTTONS1.EIF", "MissileVolley", 6, 241},
    {"BUTTONS2.EIF", "RestoreCohesion", 7, 265},
    {"BUTTONS2.EIF", "Rally", 8, 289},
    {"BUTTONS2.EIF", "ViewDetails", 9, 313},
    {"BUTTONS2.EIF", "OpenMap", 0, 341},
    {"BUTTONS2.EIF", "HideOverview", 10, 365},
    {"BUTTONS2.EIF", "ShowHexGrid", 11, 389},
    {"BUTTONS3.EIF", "ReverseView", 12, 413},
    {"BUTTONS3.EIF", "ZoomIn", 13, 441},
    {"BUTTONS3.EIF", "Normal", 14, 465},
    {"BUTTONS3.EIF", "ZoomOut", 15, 489},
    {"BUTTONS3.EIF", "TileVertical", 16, 517},
    {"BUTTONS3.EIF", "TileHorizontal", 17, 541},
    {"BUTTONS3.EIF", "Cascade", 18, 565},
    {"BUTTONS3.EIF", "Undo", 19, 593},
};
constexpr ToolbarTextAddresses kThirdGameTexts[] = {
    {0x62FF16, 0x62FF57, 20, 0x62FF22},
    {0x62FF80, 0x62FFB8, 1, 0x62FF8D},
    {0x62FFE5, 0x63001A, 2, 0x62FFF4},
    {0x63004D, 0x63008B, 21, 0x630057},
    {0x6300B2, 0x6300F5, 24, 0x6300BE},
    {0x630120, 0x630156, 3, 0x63012B},
    {0x630198, 0x6301C7, 4, 0x6301A4},
    {0x6301FA, 0x630215, 5, 0x630204},
    {0x63023C, 0x630275, 23, 0x63024D},
    {0x6302AA, 0x6302E2, 6, 0x6302B8},
    {0x630311, 0x63034C, 7, 0x630321},
    {0x63037D, 0x63039B, 8, 0x630383},
    {0x6303C2, 0x6303EE, 9, 0x6303CE},
    {0x630419, 0x630431, 0, 0x630421},
    {0x630454, 0x630473, 10, 0x630461},
    {0x6304D7, 0x6304F8, 11, 0x6304E3},
    {0x630553, 0x63057A, 12, 0x63055F},
    {0x6305A5, 0x6305BC, 13, 0x6305AC},
    {0x6305DD, 0x630603, 14, 0x6305E4},
    {0x630622, 0x63063B, 15, 0x63062A},
    {0x63065E, 0x630687, 16, 0x63066B},
    {0x6306B4, 0x6306E1, 17, 0x6306C3},
    {0x630712, 0x63072E, 18, 0x63071A},
    {0x63074F, 0x63076E, 19, 0x630754},
};
constexpr std::array<std::uint32_t, 4> kThirdGameAlternatives = {0x6304BB, 0x6304A9, 0x63053C, 0x630526};

// Each table binds one game's buttons, text rows and alternatives; toolbar_table selects one, and
// hud_load stores a copy in the context.
const ToolbarTable kFirstGameToolbar{kFirstGameButtons, kFirstGameTexts, kFirstGameAlternatives};
const ToolbarTable kSecondGameToolbar{kSecondGameButtons, kSecondGameTexts, kSecondGameAlternatives};
const ToolbarTable kThirdGameToolbar{kThirdGameButtons, kThirdGameTexts, kThirdGameAlternatives};

// Every cel of a group, or none when the library or group is missing or a
// cel does not decode.
std::vector<Canvas> group_images(const std::optional<EifLibrary>& library, std::string_view group) {
  if (!library) return {};
  return decode_eif_group(*library, group).value_or(std::vector<Canvas>{});
}

// Loads the library on every call, then keeps only the image of the (name, image) pair that
// eif_group_first_image returns.
std::optional<Canvas> first_image(const std::filesystem::path& folder, std::string_view file,
                                  std::string_view group) {
  const auto library = load_eif(folder, file);
  if (!library) return std::nullopt;
  auto image = eif_group_first_image(*library, group);
  if (!image) return std::nullopt;
  return std::move(image->second);
}

// An address that does not resolve to a string gives an empty text, so one bad address blanks one
// entry instead of dropping the row.
std::string text_at(Bytes exe, std::uint32_t address) {
  return pe_string_at_address(exe, address).value_or(std::string{});
}

}  // namespace

// At most one Borrow may be alive per slot: a second one while the first lives prints a message
// and aborts the process, so nested borrows must not happen.
TooltipSlot::Borrow::Borrow(const TooltipSlot& slot) : slot_(slot) {
  if (slot_.borrowed_) {
    std::fputs("tooltip cell borrowed twice\n", stderr);
    std::abort();
  }
  slot_.borrowed_ = true;
}

// Clearing the flag on destruction lets the slot be borrowed again once this scope ends.
TooltipSlot::Borrow::~Borrow() { slot_.borrowed_ = false; }

// Any game kind other than these two, whatever detect_game_folder reports, falls back to the first
// game's table.
const ToolbarTable& toolbar_table(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return kSecondGameToolbar;
    case GameKind::Ilvret: return kThirdGameToolbar;
    default: return kFirstGameToolbar;
  }
}

// Returns the group's images ordered UpEnabled, DownEnabled, then UpDisabled and DownDisabled when
// present. Example: cels named DownEnabled, UpEnabled and UpDisabled come back as [UpEnabled,
// DownEnabled, UpDisabled]. When either enabled state is missing, every decoded cel is returned in
// library order.
std::vector<Canvas> hud_button_images(const EifLibrary& library, std::string_view group_name) {
  const EifGroup* group = find_eif_group(library, group_name);
  if (!group) return {};
  auto images = decode_eif_group(library, group_name);
  if (!images) return {};
  // Only indexes valid in both the cel list and the decoded images are searched, so the index used
  // below is always in range; the first cel with the name wins.
  auto find = [&](std::string_view name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < group->cels.size() && i < images->size(); ++i) {
      if (group->cels[i].name == name) return i;
    }
    return std::nullopt;
  };
  const auto up = find("UpEnabled");
  const auto down = find("DownEnabled");
  if (!up || !down) return std::move(*images);
  std::vector<Canvas> ordered{(*images)[*up], (*images)[*down]};
  if (const auto i = find("UpDisabled")) ordered.push_back((*images)[*i]);
  if (const auto i = find("DownDisabled")) ordered.push_back((*images)[*i]);
  return ordered;
}

// The first loop only validates: it stops at the shorter of the two arrays, and any row whose code
// differs or whose name string does not match the button's image name rejects the table. Only then
// are all text rows read.
std::optional<ToolbarTexts> hud_toolbar_texts(Bytes exe, const ToolbarTable& table) {
  const std::size_t n = std::min(table.buttons.size(), table.texts.size());
  for (std::size_t i = 0; i < n; ++i) {
    const ToolbarButton& button = table.buttons[i];
    const ToolbarTextAddresses& text = table.texts[i];
    if (button.code != text.code) return std::nullopt;
    const auto name = pe_string_at_address(exe, text.name);
    // A string that resolves must equal the image name; one that does not resolve is accepted only
    // when the image name is empty.
    if (name ? *name != button.image_name : !button.image_name.empty()) return std::nullopt;
  }
  ToolbarTexts texts;
  texts.rows.reserve(table.texts.size());
  for (const ToolbarTextAddresses& row : table.texts) {
    // Each row keeps its code between the tooltip and the hint, so callers can match texts to
    // buttons by code rather than by position.
    texts.rows.push_back(ButtonText{text_at(exe, row.tooltip), row.code, text_at(exe, row.hint)});
  }
  // The table always holds exactly four alternative addresses, matching the four slots filled
  // here.
  for (std::size_t i = 0; i < 4; ++i) texts.alternatives[i] = text_at(exe, table.alternative_addresses[i]);
  return texts;
}

// Picks the palette entry nearest to RGB (255, 255, 225) by squared distance. Index 0 is never
// chosen, and on a tie the lower index stays because only a strictly smaller distance replaces it.
// Example: pure white scores 0 + 0 + 30 * 30 = 900.
std::uint8_t tooltip_colour_index(const Palette& palette) {
  auto distance = [&](int i) {
    const std::int64_t r = 255 - palette.rgb[i * 3];
    const std::int64_t g = 255 - palette.rgb[i * 3 + 1];
    const std::int64_t b = 225 - palette.rgb[i * 3 + 2];
    return r * r + g * g + b * b;
  };
  int best = 1;
  std::int64_t best_distance = distance(1);
  for (int i = 2; i < 256; ++i) {
    const std::int64_t d = distance(i);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<std::uint8_t>(best);
}

// The palette's five tables are copied only when it has exactly five; otherwise, including with no
// palette, every table is the identity, so tables[t][37] is 37 and remapping changes nothing.
std::array<std::array<std::uint8_t, 256>, 5> hud_remap_tables(const Palette* palette) {
  std::array<std::array<std::uint8_t, 256>, 5> tables{};
  if (palette && palette->remaps.size() == 5) {
    for (std::size_t t = 0; t < 5; ++t) tables[t] = palette->remaps[t];
    return tables;
  }
  for (auto& table : tables) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
  }
  return tables;
}

// Reads the executable from the same folder and delegates to the overload below.
HudContext hud_load(const std::filesystem::path& data_dir) {
  return hud_load(data_dir, read_game_executable(data_dir));
}

HudContext hud_load(const std::filesystem::path& data_dir, const GameExecutable& exe) {
  HudContext hud;
  const GameKind game = detect_game_folder(data_dir);
  hud.toolbar = toolbar_table(game);

  // Toolbar buttons, each library read once.
  const std::optional<EifLibrary> buttons[3] = {load_eif(data_dir, "BUTTONS1.EIF"), load_eif(data_dir, "BUTTONS2.EIF"),
                                                load_eif(data_dir, "BUTTONS3.EIF")};
  // One entry is pushed per toolbar button, even an empty one, so button_images[i] always belongs
  // to toolbar.buttons[i].
  hud.button_images.reserve(hud.toolbar.buttons.size());
  for (const ToolbarButton& button : hud.toolbar.buttons) {
    // Any file name other than the first two is read from the third library.
    const std::size_t file = button.eif_file == "BUTTONS1.EIF"   ? 0
                             : button.eif_file == "BUTTONS2.EIF" ? 1
                                                                 : 2;
    hud.button_images.push_back(buttons[file] ? hud_button_images(*buttons[file], button.image_name)
                                              : std::vector<Canvas>{});
  }

  // The text font takes the game font's colour in the later games only.
  hud.game_font = bitmap_font_load(data_dir);
  hud.text_font = load_eif_strip(data_dir, "MSSANS.EIF", "Alphanumeric");
  if (hud.game_font.has_text_colour && (game == GameKind::Vorsanth || game == GameKind::Ilvret)) {
    hud.text_font.has_text_colour = true;
    hud.text_font.text_colour = hud.game_font.text_colour;
  }

  hud.blocks_tile = first_image(data_dir, "BACKGND.EIF", "Blocks");
  hud.slider_art = group_images(load_eif(data_dir, "SLIDER.EIF"), "Horizontal");
  hud.status_bar_art = group_images(load_eif(data_dir, "TALVSB.EIF"), "sbArt");
  // The second library is tried when the first is missing, fails to decode or has an empty group.
  if (hud.status_bar_art.empty()) hud.status_bar_art = group_images(load_eif(data_dir, "STATBAR.EIF"), "sbArt");
  hud.unit_overview_art = first_image(data_dir, "DIALOG.EIF", "Unit Overview");
  hud.combat_results_art = first_image(data_dir, "DIALOG.EIF", "Combat Results");
  hud.overall_combat_results_art = first_image(data_dir, "DIALOG.EIF", "Overall Combat Results");
  hud.end_of_game_art = first_image(data_dir, "DIALOG.EIF", "End of Game");
  hud.letter_images = group_images(load_eif(data_dir, "CHISTEXT.EIF"), "Alpha");
  hud.army_details_art = first_image(data_dir, "DIALOG.EIF", "Army Details");
  // Keeps each group's name with its first image, in library order; groups whose first image is
  // missing or does not decode are skipped.
  if (const auto pictures = load_eif(data_dir, "EOGDLG.EIF")) {
    for (const EifGroup& group : pictures->groups) {
      if (auto image = eif_group_first_image(*pictures, group.name)) hud.end_of_game_pictures.push_back(std::move(*image));
    }
  }

  const std::optional<Palette> palette = folder_palette(data_dir);
  hud.remap_tables = hud_remap_tables(palette ? &*palette : nullptr);
  // 255 is the tooltip colour when the folder has no palette.
  hud.tooltip_colour = palette ? tooltip_colour_index(*palette) : 255;

  const auto push_buttons = load_eif(data_dir, "DLGBTN.EIF");
  hud.push_button_art = group_images(push_buttons, "Pushbutton");
  hud.big_push_button_art = group_images(push_buttons, "Big Pushbutton");

  if (const auto overview = load_eif(data_dir, "OVERVIEW.EIF")) {
    for (const EifGroup& group : overview->groups) {
      // A group that fails to decode is still listed, with no images, so every group name stays
      // present.
      std::vector<Canvas> images = decode_eif_group(*overview, group.name).value_or(std::vector<Canvas>{});
      // Every pixel of index 255 in these images becomes index 0.
      for (Canvas& image : images) std::replace(image.pixels.begin(), image.pixels.end(), std::uint8_t{255}, std::uint8_t{0});
      hud.overview_art.emplace_back(group.name, std::move(images));
    }
  }

  // The executable: its resources and templates, and the toolbar texts of the
  // release the table was made for.
  if (exe.resources) hud.resources = *exe.resources;
  if (exe.bytes) {
    // Without a matching table the button texts and the four alternatives keep their empty
    // defaults.
    if (auto texts = hud_toolbar_texts(Bytes(*exe.bytes), hud.toolbar)) {
      hud.button_texts = std::move(texts->rows);
      hud.alternative_overview_tooltip = std::move(texts->alternatives[0]);
      hud.alternative_overview_hint = std::move(texts->alternatives[1]);
      hud.alternative_grid_tooltip = std::move(texts->alternatives[2]);
      hud.alternative_grid_hint = std::move(texts->alternatives[3]);
    }
  }
  if (hud.resources) {
    for (const ExeResource& resource : *hud.resources) {
      const std::string* name = resource.name.as_name();
      // Only dialog-type resources with a string name are parsed; numbered ones are skipped, and
      // for a repeated name the first resource wins.
      if (resource.type != ResourceName::id(kResourceDialog) || !name || hud.dialog_templates.contains(*name))
        continue;
      // The parse result is stored even when it fails, so a name whose data did not read is known
      // and draws nothing instead of being looked up again.
      hud.dialog_templates.emplace(*name, dialog_template_read(resource.data));
    }
    // These dialogs are also kept as their own fields, looked up by resource name independently of
    // the map above.
    hud.view_unit_template = pe_dialog_template(*hud.resources, "VIEWUNIT");
    hud.combat_results_template = pe_dialog_template(*hud.resources, "SHOWCOMBATRESULTS");
    hud.overall_combat_results_template = pe_dialog_template(*hud.resources, "OVERALLCOMBATRESULTS");
    hud.game_overview_template = pe_dialog_template(*hud.resources, "GAMEOVERVIEWDLG");
    hud.army_details_template = pe_dialog_template(*hud.resources, "ARMYDETAILSDLG");
    hud.end_of_game_template = pe_dialog_template(*hud.resources, "ENDOFGAMEDLG");
  }
  return hud;
}

}  // namespace tolvaran
