/*
 * Builds the synthetic campaign files of each game from one-colour images: the campaign image
 * library, the first game's dialog pictures, the executable's dialog, string table and province
 * names, and one battle scenario stored under every campaign battle file name. The game decides
 * the province count, the group names and which groups exist. add_campaign_art puts the image
 * library and the battle files into a data folder, while the executable parts go to a PE builder
 * the caller supplies.
 */
#include "testkit/campaign_art_builder.h"

#include <map>
#include <fmt/format.h>

#include "testkit/exe_resource_builders.h"
#include "testkit/scenario_builder.h"

namespace tolvaran::testkit {

namespace {

namespace cc = campaign_colour;

// Vorsanth has 10 provinces, Ilvret 13 and any other game 8; the area groups and the province
// names both follow this count.
std::size_t province_count(GameKind game) {
  return game == GameKind::Vorsanth ? 10 : game == GameKind::Ilvret ? 13 : 8;
}

EifBuilder titled(std::string title) {
  EifBuilder b;
  b.title = std::move(title);
  return b;
}

void areas(EifBuilder& b, const std::string& group, GameKind game, std::uint8_t colour) {
  b.group(group);
  for (std::size_t i = 0; i < province_count(game); ++i) {
    b.solid_cel(fmt::format("area {}", i), kCampaignAreaWidth, kCampaignAreaHeight, colour);
  }
}

void icons(EifBuilder& b, const std::string& group, std::uint8_t colour) {
  b.group(group);
  // Four cels, each one colour above the last: colour, colour + 1, colour + 2 and colour + 3.
  for (std::uint8_t cel = 0; cel < 4; ++cel) b.solid_cel("icon", 8, 8, static_cast<std::uint8_t>(colour + cel));
}

// Widens each byte to one UTF-16 unit, which keeps ASCII text as it is.
std::u16string to_u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

std::vector<std::string> campaign_province_names(GameKind game) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < province_count(game); ++i) names.push_back(fmt::format("Area {}", i));
  return names;
}

ByteVec campaign_eif(const CampaignArtSpec& spec) {
  // Any game but the two later ones takes the first game's group names and groups.
  const bool first = spec.game != GameKind::Vorsanth && spec.game != GameKind::Ilvret;
  EifBuilder b = titled("CAMPAIGN");
  b.group("Map").solid_cel("map", 1000, 357, cc::kMap);
  b.group("Scroll Ends");
  for (std::uint8_t k = 0; k < 3; ++k) b.solid_cel("end", 4, 4, static_cast<std::uint8_t>(cc::kScrollEnd + k));
  areas(b, first ? "Shadowed Areas" : "Area Shadows", spec.game, 255);
  areas(b, first ? "Blacked Out Areas" : "Area Blackout", spec.game, cc::kBlackout);
  areas(b, "Area Outlines", spec.game, cc::kOutline);
  icons(b, "Units", cc::kInfantry);
  icons(b, "Dark Units", cc::kCavalry);
  b.group("Navy").solid_cel("navy", 6, 6, cc::kNavy);
  // The start screens mark the battles on their maps with these too.
  b.group("Battles");
  for (std::uint8_t i = 0; i < 10; ++i) b.solid_cel("battle", 8, 6, cc::kLabel);
  b.group("Flags");
  const std::uint8_t flag_colours[] = {cc::kFlag, cc::kEnemyFlag, cc::kLastEnemy};
  // The first game gets one flag cel; the others get flag_cels cels but at most 3, as there are
  // three flag colours: flag_cels 5 gives 3 cels and 0 gives none.
  for (std::uint16_t i = 0; i < (first ? 1 : spec.flag_cels) && i < 3; ++i) b.solid_cel("flag", 10, 12, flag_colours[i]);
  if (first) {
    if (spec.area_names) {
      b.group("Area Names");
      for (const std::string& name : campaign_province_names(spec.game)) b.solid_cel(name, 20, 6, cc::kAreaName);
    }
    b.group("Numerals");
    // The numerals are named "0" to "9", digit d in colour kNumeral + d.
    for (std::uint8_t d = 0; d < 10; ++d) b.solid_cel(std::string(1, static_cast<char>('0' + d)), 4, 6, static_cast<std::uint8_t>(cc::kNumeral + d));
  } else {
    b.group("Dialog").solid_cel("dialog", 600, 450, cc::kDialog);
    b.group("Victory").solid_cel("victory", 300, 200, cc::kVictory).solid_cel("inset", 50, 40, cc::kVictoryInset);
    b.group("Defeat").solid_cel("defeat", 300, 200, cc::kDefeat).solid_cel("inset", 50, 40, cc::kDefeatInset);
  }
  return b.build();
}

void add_campaign_dialog_art(EifBuilder& dialog) {
  dialog.group("Campaign Game").solid_cel("campaign", 600, 450, cc::kDialog);
  dialog.group("Campaign Victory").solid_cel("victory", 300, 200, cc::kVictory);
  dialog.group("Defeat Screen").solid_cel("defeat", 300, 200, cc::kDefeat);
}

void add_campaign_strings(std::map<std::uint16_t, std::u16string>& strings) {
  // 38 to 46 (ratings and result labels), 136, 140 and 166.
  for (std::uint16_t id = 38; id <= 43; ++id) strings[id] = to_u16(fmt::format("Rating {}", id - 38));
  strings[44] = u"Round";
  strings[45] = u"Held";
  strings[46] = u"Rating";
  strings[136] = u"Verdict";
  strings[140] = u"A triumph";
  strings[166] = u"Subjugated";
}

void add_campaign_executable_parts(PeBuilder& pe, GameKind game, bool with_strings) {
  DialogBuilder map;
  map.cx = 343;
  map.cy = 277;
  map.title = u"Campaign";
  auto button = [](std::uint16_t id, std::int16_t x, const char16_t* text) {
    DialogItemFields item;
    item.id = id;
    item.x = x;
    item.y = 260;
    item.cx = 60;
    item.cy = 14;
    item.title = std::u16string(text);
    return item;
  };
  map.items = {button(10, 30, u"&Battle"), button(11, 100, u"&Subjugate"), button(9, 170, u"&Help"),
               button(2, 240, u"&Quit")};
  // Resource type 5 holds dialogs; this one is stored under the name CAMPAIGNMAP rather than a
  // number.
  pe.add(std::uint16_t{5}, u"CAMPAIGNMAP", map.build());
  if (with_strings) {
    std::map<std::uint16_t, std::u16string> strings;
    add_campaign_strings(strings);
    std::map<std::uint16_t, std::vector<std::u16string>> blocks;
    for (const auto& [id, text] : strings) {
      // Strings go in blocks of 16 as in a Windows string table, block id / 16 + 1 at slot id %
      // 16: id 38 lands in block 3 at slot 6, 136 in block 9 at slot 8, and 166 in block 11 at
      // slot 6.
      auto& block = blocks[static_cast<std::uint16_t>(id / 16 + 1)];
      // Resizing a block that already has 16 slots keeps the texts placed in it; slots no id fills
      // stay empty.
      block.resize(16);
      block[id % 16] = text;
    }
    // Resource type 6 holds the string table blocks, each under its block id.
    for (const auto& [block_id, texts] : blocks) pe.add(std::uint16_t{6}, block_id, string_table_block(texts));
  }
  if (game == GameKind::Vorsanth || game == GameKind::Ilvret) {
    // Each name is placed at the running address, which then moves past the name and one byte
    // more, so the names lie one after another.
    std::uint32_t address = game == GameKind::Vorsanth ? 0x655500 : 0x637379;
    for (const std::string& name : campaign_province_names(game)) {
      pe.text_at(address, name);
      address += static_cast<std::uint32_t>(name.size() + 1);
    }
  }
}

ByteVec campaign_battle_scenario(GameKind game) {
  // The hero's nation is 7 for Vorsanth, 9 for Ilvret and 2 otherwise; the enemy is 4 against 2,
  // 10 against 9 and 3 against 7.
  const std::uint8_t hero = game == GameKind::Vorsanth ? 7 : game == GameKind::Ilvret ? 9 : 2;
  const std::uint8_t enemy = hero == 2 ? 4 : hero == 9 ? 10 : 3;
  // The third game's own unit kinds (its Roman cavalry) for its scenarios.
  const std::uint8_t kind = game == GameKind::Ilvret ? 22 : 19;
  ScnBuilder scenario;
  scenario.layout = ScnLayout::Vorsanth;
  scenario.map_name = "TEST.MAP";
  scenario.title = "Campaign Battle";
  scenario.home_nation = hero;
  scenario.visitor_nation = enemy;
  scenario.home_plans = {"PLAY.AI"};
  scenario.visitor_plans = {"PLAY.AI"};
  scenario.home_rout = 12;
  scenario.visitor_rout = 34;
  auto add = [&](std::uint8_t kind, const char* name, std::uint8_t nation, std::uint16_t col, std::uint16_t row,
                 std::uint16_t quality) {
    ScnUnitRecord unit;
    unit.kind = kind;
    unit.name = name;
    unit.nation = nation;
    // Column and row pack into one hex number: column 2, row 3 gives 1203.
    unit.hex = static_cast<std::uint16_t>(1000 + col * 100 + row);
    unit.facing = 2;
    // Only kind 0, the leader records, carries the leader flag.
    unit.leader_flag = kind == 0 ? 1 : 0;
    unit.troop_quality = quality;
    scenario.unit(unit);
  };
  add(0, "Leader", hero, 1, 3, 6);
  add(kind, "Veterans", hero, 2, 3, 5);
  add(kind, "Levies", hero, 2, 4, 3);
  add(0, "Leader", enemy, 6, 1, 6);
  add(kind, "Enemy", enemy, 6, 2, 5);
  return scenario.build();
}

void add_campaign_art(DataFolderBuilder& folder, const CampaignArtSpec& spec) {
  folder.file("CAMPAIGN.EIF", campaign_eif(spec));
  const std::vector<std::string> files =
      spec.game == GameKind::Vorsanth
          ? std::vector<std::string>{"METAURUS.SCN", "BAGRADAS.SCN", "CANNAE.SCN", "CYNO.SCN", "ZAMA.SCN",
                                     "TREBBIA.SCN", "BAECULA.SCN", "ILIPA.SCN", "BENEVENT.SCN", "GPLAINS.SCN",
                                     "MAGNESIA.SCN", "TRASIMEN.SCN", "DERTOSA.SCN"}
      : spec.game == GameKind::Ilvret
          ? std::vector<std::string>{"DYRRHACH.SCN", "PHARSAL.SCN", "RUSPINA.SCN", "THAPSUS.SCN", "MUNDA.SCN",
                                     "VERCELL.SCN", "CHAERON.SCN", "BIBRAC.SCN", "SABIS.SCN", "RHINE.SCN"}
          : std::vector<std::string>{"CHAERONE.SCN", "LYGINUS.SCN", "PELIUM.SCN", "GRANICUS.SCN",
                                     "ISSUS.SCN", "GAUGAMEL.SCN", "SAMARKAN.SCN", "JAXARTES.SCN",
                                     "ARIGAEUM.SCN", "HYDASPES.SCN", "PARAIT.SCN"};
  const ByteVec scenario = campaign_battle_scenario(spec.game);
  // Every battle file gets the same scenario bytes, so whichever battle the campaign opens loads
  // the same scenario.
  for (const std::string& file : files) folder.file(file, scenario);
}

}  // namespace tolvaran::testkit
