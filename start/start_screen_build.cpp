/*
 * Builds the start screens' data from a game's data folder and its executable's resources. It
 * loads art libraries, derives colours from the palette, and picks the game's battle table. Each
 * kept table row then gets exactly one entry in each of the parallel vectors: files, titles,
 * descriptions, label rects, overview pictures, variants, side names and rout levels. The click
 * code indexes all of them by the same row number. Any file or resource that is missing or
 * unreadable leaves a fallback value rather than an error.
 */
#include "start/start_screen_build.h"

#include <fmt/format.h>

#include "formats/folder.h"
#include "formats/scenario.h"
#include "formats/text.h"
#include "render/eif_images.h"
#include "render/game_folder.h"
#include "start/variant_files.h"

namespace tolvaran {

namespace {

using Row = StartScenarioRow;

// Fields per row are file, label rect on the map, title string id, description ids and how many of
// those to use. Game 0 never skips a row, so its table index is also its index in the built
// vectors. The click code relies on row 10 being the one whose descriptions are 81 and 82.
constexpr Row kFirstGame[] = {
    {"CHAERONE.SCN", {38, 80, 79, 11}, 93, {127, 128}, 2}, {"LYGINUS.SCN", {50, 38, 56, 11}, 94, {129, 130}, 2},
    {"PELIUM.SCN", {29, 55, 61, 11}, 95, {131, 132}, 2},   {"GRANICUS.SCN", {64, 67, 67, 11}, 96, {133, 134}, 2},
    {"ISSUS.SCN", {119, 86, 41, 11}, 97, {135, 0}, 1},     {"GAUGAMEL.SCN", {162, 88, 79, 11}, 98, {136, 137}, 2},
    {"SAMARKAN.SCN", {242, 41, 82, 11}, 99, {138, 0}, 1},  {"JAXARTES.SCN", {274, 30, 67, 11}, 100, {139, 0}, 1},
    {"ARIGAEUM.SCN", {283, 64, 68, 11}, 101, {140, 141}, 2}, {"HYDASPES.SCN", {297, 76, 70, 11}, 102, {142, 0}, 1},
    {"PARAIT.SCN", {211, 135, 91, 11}, 80, {81, 82}, 2},
};
// For games 1 and 2, rows whose file is absent are skipped, so a vector index can differ from the
// index here.
constexpr Row kSecondGame[] = {
    {"METAURUS.SCN", {266, 73, 79, 11}, 93, {127, 0}, 1},  {"BAGRADAS.SCN", {93, 188, 77, 11}, 94, {129, 0}, 1},
    {"CANNAE.SCN", {307, 123, 60, 11}, 95, {131, 0}, 1},   {"CYNO.SCN", {270, 148, 119, 11}, 96, {133, 0}, 1},
    {"ZAMA.SCN", {219, 193, 44, 11}, 97, {135, 0}, 1},     {"TREBBIA.SCN", {176, 63, 67, 11}, 98, {137, 0}, 1},
    {"BAECULA.SCN", {24, 123, 72, 11}, 99, {139, 0}, 1},   {"ILIPA.SCN", {37, 147, 47, 11}, 100, {141, 0}, 1},
    {"GPLAINS.SCN", {215, 181, 108, 11}, 103, {161, 0}, 1}, {"MAGNESIA.SCN", {376, 164, 78, 11}, 113, {163, 0}, 1},
    {"TRASIMEN.SCN", {158, 98, 125, 11}, 114, {165, 0}, 1}, {"DERTOSA.SCN", {84, 102, 67, 11}, 176, {177, 0}, 1},
};
constexpr Row kThirdGame[] = {
    {"DYRRHACH.SCN", {290, 95, 86, 11}, 93, {127, 100}, 2}, {"PHARSAL.SCN", {328, 127, 70, 11}, 94, {129, 101}, 2},
    {"RUSPINA.SCN", {194, 146, 51, 11}, 95, {131, 103}, 2}, {"THAPSUS.SCN", {190, 166, 55, 11}, 96, {133, 113}, 2},
    {"MUNDA.SCN", {62, 126, 44, 11}, 97, {135, 114}, 2},    {"VERCELL.SCN", {199, 44, 68, 11}, 98, {137, 141}, 2},
    {"CHAERON.SCN", {307, 113, 73, 11}, 99, {139, 146}, 2}, {"BIBRAC.SCN", {141, 61, 60, 11}, 85, {83, 161}, 2},
    {"SABIS.SCN", {175, 14, 36, 11}, 86, {84, 163}, 2},     {"RHINE.SCN", {297, 15, 37, 11}, 180, {181, 182}, 2},
};

std::int64_t square(std::int64_t v) { return v * v; }

// Decodes the whole group on every call and moves out one cel. Returns none when there is no
// library, the group does not decode, or cel is past its end.
std::optional<Canvas> group_cel(const std::optional<EifLibrary>& library, std::string_view group, std::size_t cel) {
  if (!library) return std::nullopt;
  auto images = decode_eif_group(*library, group);
  if (!images || cel >= images->size()) return std::nullopt;
  return std::move((*images)[cel]);
}

// An empty list stands for a missing library and for a group that fails to decode.
std::vector<Canvas> group_cels(const std::optional<EifLibrary>& library, std::string_view group) {
  if (!library) return {};
  auto images = decode_eif_group(*library, group);
  return images ? std::move(*images) : std::vector<Canvas>{};
}

// The battle's small picture: the group named by the title, its first cel
// named "...Half...", else its last cel.
std::optional<Canvas> overview_picture(const std::optional<EifLibrary>& overview,
                                       const std::optional<EifLibrary>& extra, const std::string& title) {
  // The overview library is searched before the extra one. The first group whose name equals the
  // title decides the result, so an empty group there returns none without trying the extra
  // library.
  for (const auto* library : {&overview, &extra}) {
    if (!*library) continue;
    for (const EifGroup& group : (*library)->groups) {
      if (group.name != title) continue;
      if (group.cels.empty()) return std::nullopt;
      // Defaults to the last cel. The loop below replaces it with the first cel whose name
      // contains "Half".
      std::size_t index = group.cels.size() - 1;
      for (std::size_t i = 0; i < group.cels.size(); ++i) {
        if (group.cels[i].name.find("Half") != std::string::npos) {
          index = i;
          break;
        }
      }
      return group_cel(*library, group.name, index);
    }
  }
  return std::nullopt;
}

std::string title_from_file(std::string_view file) {
  std::string title(file);
  while (title.size() >= 4 && title.compare(title.size() - 4, 4, ".SCN") == 0) title.resize(title.size() - 4);
  return title;
}

// A template counts only when its pixel size passes template_pixel_size. Otherwise, and without
// resources, the screen has no controls to hit.
std::optional<DialogTemplate> usable_template(const ExeResources* resources, std::string_view name) {
  if (!resources) return std::nullopt;
  auto dialog = pe_dialog_template(*resources, name);
  if (!dialog || !template_pixel_size(*dialog)) return std::nullopt;
  return dialog;
}

}  // namespace

// Any game number other than 1 or 2 falls back to the first table.
std::span<const StartScenarioRow> start_scenario_table(std::uint8_t game) {
  switch (game) {
    case 1: return kSecondGame;
    case 2: return kThirdGame;
    default: return kFirstGame;
  }
}

StartColours start_colours(const Palette& palette) {
  StartColours c;
  const auto rgb = [&](std::size_t i) {
    return std::array<std::int64_t, 3>{palette.rgb[i * 3], palette.rgb[i * 3 + 1], palette.rgb[i * 3 + 2]};
  };
  std::int64_t best = INT64_MAX;
  // The highlight is the index in 10..245 nearest to (255, 230, 0) by squared distance. The strict
  // comparison keeps the lowest index on a tie.
  for (std::size_t i = 10; i <= 245; ++i) {
    const auto [r, g, b] = rgb(i);
    const std::int64_t d = square(255 - r) + square(230 - g) + square(b);
    if (d < best) best = d, c.highlight = static_cast<std::uint8_t>(i);
  }
  std::int64_t brightest = -1, darkest = INT64_MAX;
  // Index 0 is never chosen. With >=, ties for the brightest go to the highest index; with <, ties
  // for the darkest go to the lowest index.
  for (std::size_t i = 1; i <= 255; ++i) {
    const auto [r, g, b] = rgb(i);
    const std::int64_t sum = r + g + b;
    if (sum >= brightest) brightest = sum, c.bright = static_cast<std::uint8_t>(i);
    if (sum < darkest) darkest = sum, c.dark = static_cast<std::uint8_t>(i);
  }
  // For every colour j, dim[j] is the palette index in 1..255 nearest to j at one fifth
  // brightness. Each channel is divided with integer division, so (200, 101, 4) targets (40, 20,
  // 0).
  for (std::size_t j = 0; j < 256; ++j) {
    const auto [tr, tg, tb] = rgb(j);
    std::int64_t nearest = INT64_MAX;
    for (std::size_t i = 1; i <= 255; ++i) {
      const auto [r, g, b] = rgb(i);
      const std::int64_t d = square(r - tr / 5) + square(g - tg / 5) + square(b - tb / 5);
      if (d < nearest) nearest = d, c.dim[j] = static_cast<std::uint8_t>(i);
    }
  }
  return c;
}

std::optional<std::uint16_t> nation_string_id(std::uint8_t game, std::uint8_t nation) {
  // Game 2 has its own sparse set of nations. Any other game maps nations 0..8 through kIds, with
  // nations 2 and 8 sharing id 32.
  if (game == 2) {
    switch (nation) {
      case 0: return 31;
      case 6: return 79;
      case 9: return 176;
      case 10: return 177;
      case 11: return 178;
      default: return std::nullopt;
    }
  }
  constexpr std::uint16_t kIds[9] = {31, 33, 32, 35, 34, 36, 79, 80, 32};
  if (nation < 9) return kIds[nation];
  return std::nullopt;
}

std::string nation_name(const ExeResources* resources, std::uint8_t game, std::uint8_t nation) {
  if (resources) {
    if (const auto id = nation_string_id(game, nation)) {
      // An empty string-table entry counts as missing, so the name falls back to "Nation N" as it
      // does without resources or an id.
      if (auto text = pe_string(*resources, *id); text && !text->empty()) return *text;
    }
  }
  return fmt::format("Nation {}", nation);
}

std::optional<PixelSize> template_pixel_size(const DialogTemplate& dialog) {
  // Converts dialog units to pixels, widened to 64 bits first: cx 200 and cy 100 give 200*7/4 =
  // 350 by 100*13/8 = 162.
  const std::int64_t w = std::int64_t{dialog.cx} * 7 / 4, h = std::int64_t{dialog.cy} * 13 / 8;
  if (w < 1 || w > 2048 || h < 1 || h > 2048) return std::nullopt;
  return PixelSize{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

StartScreens build_start_screens(const std::filesystem::path& dir) {
  return build_start_screens(dir, read_game_executable(dir));
}

StartScreens build_start_screens(const std::filesystem::path& dir, const GameExecutable& exe) {
  StartScreens s;
  const auto dialog_art = load_eif(dir, "DIALOG.EIF");
  const auto button_art = load_eif(dir, "DLGBTN.EIF");
  const auto campaign_art = load_eif(dir, "CAMPAIGN.EIF");
  const auto background_art = load_eif(dir, "BACKGND.EIF");

  // Without a palette the colour fields keep the defaults StartScreens already has.
  if (const auto palette = folder_palette(dir)) {
    const StartColours c = start_colours(*palette);
    s.highlight_colour = c.highlight;
    s.bright_colour = c.bright;
    s.dark_colour = c.dark;
    s.dim_table = c.dim;
  }

  const GameKind kind = detect_game_folder(dir);
  // Vorsanth is game 1 and Ilvret is game 2; every other kind is game 0.
  s.game = kind == GameKind::Vorsanth ? 1 : kind == GameKind::Ilvret ? 2 : 0;
  if (s.game == 2) s.text_box = {41, 200, 382};

  const ExeResources* strings = exe.resources.get();

  const auto overview_art = load_eif(dir, "OVERVIEW.EIF");
  const auto extra_overview_art = load_eif(dir, "KD-OVER.EIF");
  const std::vector<VariantEntry> variant_entries = scan_variant_files(dir);
  // Converts the game number back to a GameKind by value. The result maps a variant file's
  // scenario number to the table file name it belongs to.
  const std::span<const std::string_view> numbering = variant_numbering(static_cast<GameKind>(s.game));

  // Every branch below pushes exactly one value into each per-row vector. A new per-row field must
  // do the same or the indexes drift apart.
  for (const StartScenarioRow& row : start_scenario_table(s.game)) {
    // Game 0 keeps a row even without its file; that row then gets the neutral side names and rout
    // levels of 100.
    if (s.game != 0 && !find_file_ignore_case(dir, row.file)) continue;
    s.files.emplace_back(row.file);
    std::optional<std::string> title;
    if (strings) title = pe_string(*strings, row.title_id);
    // An empty entry of a string table is no string.
    s.titles.push_back(title && !title->empty() ? *title : title_from_file(row.file));

    std::vector<std::string> paragraphs;
    // Takes at most description_count ids. Missing or empty strings are dropped rather than kept
    // as blank paragraphs.
    for (std::size_t i = 0; strings && i < row.description_count; ++i) {
      auto text = pe_string(*strings, row.description_ids[i]);
      if (text && !text->empty()) paragraphs.push_back(std::move(*text));
    }
    // Game 2 joins the paragraphs with no separator into a single entry, which is one empty string
    // when none were found.
    if (s.game == 2 && strings) {
      std::string joined;
      for (const std::string& p : paragraphs) joined += p;
      paragraphs = {std::move(joined)};
    }
    s.descriptions.push_back(std::move(paragraphs));
    s.label_rects.push_back(row.label);
    // Looked up by the final title, so a title taken from the file name matches an art group with
    // that name.
    s.overview_pictures.push_back(overview_picture(overview_art, extra_overview_art, s.titles.back()));

    std::vector<std::pair<std::string, std::string>> variants;
    for (const VariantEntry& v : variant_entries) {
      // Variant entries with a negative or out-of-range scenario number are ignored. The rest
      // attach to this row when the numbered file name equals the row's file, ignoring ASCII case.
      if (v.scenario < 0 || static_cast<std::uint64_t>(v.scenario) >= numbering.size()) continue;
      if (equal_ignoring_ascii_case(numbering[static_cast<std::size_t>(v.scenario)], row.file)) {
        variants.emplace_back(v.file, v.title);
      }
    }
    s.variants.push_back(std::move(variants));

    std::optional<Scenario> scenario;
    if (const auto path = find_file_ignore_case(dir, row.file)) {
      // The read is bounded by kBattleFileLimit. A file that is too large, unreadable or
      // unparsable is treated like a missing one.
      if (const auto bytes = read_regular_file(*path, kBattleFileLimit)) {
        if (auto read = scenario_read(*bytes)) scenario = std::move(*read);
      }
    }
    if (scenario) {
      s.side_names.emplace_back(nation_name(strings, s.game, scenario->home.nation),
                                nation_name(strings, s.game, scenario->visitor.nation));
      // Packs the visitor's level into the high 16 bits and home's into the low bits. Home 200 and
      // visitor 150 give 150 << 16 | 200, which sides_hit unpacks as side 0 = 200.
      s.rout_levels.push_back(std::uint32_t{scenario->visitor.rout_level} << 16 | scenario->home.rout_level);
    } else {
      s.side_names.emplace_back("Home", "Visitor");
      s.rout_levels.push_back(100u << 16 | 100u);
    }
  }
  // Names for nations 0..11, whether or not a battle uses them.
  for (std::uint8_t nation = 0; nation < 12; ++nation) s.nation_names.push_back(nation_name(strings, s.game, nation));

  s.start_font = load_eif_strip(dir, "MSSANS.EIF", "Alphanumeric");
  // Games 1 and 2 draw text and frames in the palette's darkest colour; game 0 uses palette index
  // 248 for frames.
  if (s.game != 0) {
    s.start_font.has_text_colour = true;
    s.start_font.text_colour = s.dark_colour;
    s.frame_colour = s.dark_colour;
  } else {
    s.frame_colour = 248;
  }

  s.push_button = group_cels(button_art, "Pushbutton");
  s.big_push_button = group_cels(button_art, "Big Pushbutton");
  s.radio = group_cels(button_art, "Radio");
  s.check_box = group_cels(button_art, "CheckBox");
  s.battle_marks = group_cels(campaign_art, "Battles");
  s.start_picture = group_cel(dialog_art, "Start Game", 0);
  s.background_tile = group_cel(background_art, "Blocks", 0);

  // For games 1 and 2, the presence of the marker battle selects the map from KD-DLG.EIF. Without
  // it, game 2 uses the dialog art's Scenario Map.
  if (s.game == 2 || s.game == 1) {
    const char* marker = s.game == 2 ? "RHINE.SCN" : "DERTOSA.SCN";
    if (find_file_ignore_case(dir, marker)) {
      s.scenario_map = group_cel(load_eif(dir, "KD-DLG.EIF"), "Scenario Map", 0);
    } else if (s.game == 2) {
      s.scenario_map = group_cel(dialog_art, "Scenario Map", 0);
    }
  }
  // Any case still without a map, including game 0 and a map that failed to decode, uses the
  // Campaign Map cel.
  if (!s.scenario_map) s.scenario_map = group_cel(dialog_art, "Campaign Map", 0);

  s.game_font = bitmap_font_load(dir);
  s.startgame_template = usable_template(strings, "STARTGAME");
  s.scenario_template = usable_template(strings, "SCENARIO");
  s.intro_template = usable_template(strings, "INTRODLG");
  s.army_rout_template = usable_template(strings, "ARMYROUTDLG");
  return s;
}

}  // namespace tolvaran
