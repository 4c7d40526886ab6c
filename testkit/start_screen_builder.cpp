/*
 * Adds the synthetic game's start-screen data. It fills string-table texts for the battle table
 * chosen by the game number, adds five dialog templates to a PE builder, and writes EIF art plus
 * scenario and variant files into a folder. Each TableIds table lists the string ids of a game's
 * battle rows. Every scenario file comes from play_battle, which uses one ScnBuilder setup that
 * differs only in title and rout levels.
 */
#include "testkit/start_screen_builder.h"

#include <array>
#include <string_view>

#include "testkit/eif_builder.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/scenario_builder.h"

namespace tolvaran::testkit {

namespace {

// The battle tables' title and description ids by game, in table order.
struct TableIds {
  // The string id of the row's title.
  std::uint16_t title;
  // Up to two description ids; 0 marks an unused slot, which gets no string.
  std::array<std::uint16_t, 2> description;
};
// Eleven rows for game 0. A row's index is the number in its synthetic title.
constexpr std::array<TableIds, 11> kFirst{{{93, {127, 128}}, {94, {129, 130}}, {95, {131, 132}}, {96, {133, 134}},
                                           {97, {135, 0}}, {98, {136, 137}}, {99, {138, 0}}, {100, {139, 0}},
                                           {101, {140, 141}}, {102, {142, 0}}, {80, {81, 82}}}};
constexpr std::array<TableIds, 12> kSecond{{{93, {127, 0}}, {94, {129, 0}}, {95, {131, 0}}, {96, {133, 0}},
                                            {97, {135, 0}}, {98, {137, 0}}, {99, {139, 0}}, {100, {141, 0}},
                                            {103, {161, 0}}, {113, {163, 0}}, {114, {165, 0}}, {176, {177, 0}}}};
constexpr std::array<TableIds, 10> kThird{{{93, {127, 100}}, {94, {129, 101}}, {95, {131, 103}}, {96, {133, 113}},
                                           {97, {135, 114}}, {98, {137, 141}}, {99, {139, 146}}, {85, {83, 161}},
                                           {86, {84, 163}}, {180, {181, 182}}}};
// The file names of the first two battles, indexed by game 0, 1 or 2.
constexpr std::array<std::string_view, 3> kFirstFiles{"CHAERONE.SCN", "METAURUS.SCN", "DYRRHACH.SCN"};
constexpr std::array<std::string_view, 3> kSecondFiles{"LYGINUS.SCN", "BAGRADAS.SCN", "PHARSAL.SCN"};

// Widens each char to one char16_t, so only ASCII text keeps its characters.
std::u16string u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

DialogBuilder dialog(std::u16string title, std::int16_t cx, std::int16_t cy) {
  DialogBuilder d;
  d.title = std::move(title);
  d.cx = cx, d.cy = cy;
  return d;
}

// The play scenario of the synthetic folder under another title and rout levels.
ByteVec play_battle(const std::string& title, std::uint16_t home_rout, std::uint16_t visitor_rout) {
  // spec is read only for its default map file name.
  SyntheticFolderSpec spec;
  // The layout stays at the ScnBuilder default, Talvorian.
  ScnBuilder scenario;
  scenario.map_name = spec.map_file;
  scenario.title = title;
  // Nations 0 and 4 match the nations given to add_duel_units below, so each side's units belong
  // to it.
  scenario.home_nation = 0;
  scenario.visitor_nation = 4;
  scenario.home_plans = {"PLAY.AI"};
  scenario.visitor_plans = {"PLAY.AI"};
  scenario.home_rout = home_rout;
  scenario.visitor_rout = visitor_rout;
  add_duel_units(scenario, 0, 4);
  return scenario.build();
}

}  // namespace

std::string synthetic_battle_title(std::size_t row) { return "Battle " + std::to_string(row); }

// Game 1 picks kSecond, game 2 picks kThird, and any other value picks kFirst.
void add_synthetic_start_strings(std::map<std::uint16_t, std::u16string>& strings, std::uint8_t game) {
  auto add_table = [&](const auto& table) {
    for (std::size_t row = 0; row < table.size(); ++row) {
      // try_emplace keeps any string already held at that id. Example: row 3 gives "Battle 3", and
      // "About battle 3." for each of its nonzero description ids.
      strings.try_emplace(table[row].title, u16(synthetic_battle_title(row)));
      for (std::uint16_t id : table[row].description) {
        if (id != 0) strings.try_emplace(id, u16("About battle " + std::to_string(row) + "."));
      }
    }
  };
  if (game == 1) {
    add_table(kSecond);
  } else if (game == 2) {
    add_table(kThird);
  } else {
    add_table(kFirst);
  }
  const std::pair<std::uint16_t, const char16_t*> nations[] = {{31, u"Westerners"}, {32, u"Islanders"},
                                                               {33, u"Easterners"}, {34, u"Riders"},
                                                               {35, u"Hillmen"},    {36, u"Marchers"},
                                                               {79, u"Rivermen"}};
  for (const auto& [id, name] : nations) strings.try_emplace(id, name);
  // Id 47 is assigned unconditionally and replaces any existing entry.
  strings[47] = u"Standard";
}

// Each template is added under resource type 5, the Windows dialog type, using its name.
void add_synthetic_start_dialogs(PeBuilder& pe) {
  DialogBuilder start = dialog(u"Start", 365, 295);
  const std::pair<std::uint16_t, const char16_t*> main_buttons[] = {
      {106, u"&New Battle"}, {101, u"&Load Game"}, {102, u"&Campaign"}, {103, u"&Network"},
      {104, u"&Tutorial"},   {105, u"&History"},   {2, u"E&xit"}};
  // Seven buttons 16 units apart: y runs 100, 116, ... 196.
  std::int16_t y = 100;
  for (const auto& [id, text] : main_buttons) {
    start.items.push_back(dialog_item(250, y, 80, 14, id, 0x80, text));
    y = static_cast<std::int16_t>(y + 16);
  }
  pe.add(std::uint16_t{5}, u"STARTGAME", start.build());

  DialogBuilder scenario = dialog(u"Scenario", 262, 259);
  const std::pair<std::uint16_t, const char16_t*> scenario_buttons[] = {
      {1, u"OK"}, {2, u"Back"}, {9, u"Info"}, {10, u"Story"}, {11, u"More"}};
  // Five buttons 45 units apart: x is 5, 50, 95, 140, 185.
  std::int16_t x = 5;
  for (const auto& [id, text] : scenario_buttons) {
    scenario.items.push_back(dialog_item(x, 225, 40, 14, id, 0x80, text));
    x = static_cast<std::int16_t>(x + 45);
  }
  pe.add(std::uint16_t{5}, u"SCENARIO", scenario.build());

  DialogBuilder intro = dialog(u"Sides", 195, 114);
  // Items 101 and 102 are the side names, and the four with style 0x50000009 are the radio
  // buttons.
  intro.items = {dialog_item(10, 10, 80, 10, 101, 0x82, u"side 0"),     dialog_item(110, 10, 80, 10, 102, 0x82, u"side 1"),
                 dialog_item(10, 30, 60, 10, 103, 0x80, u"Computer", 0x50000009),
                 dialog_item(10, 45, 60, 10, 104, 0x80, u"Person", 0x50000009),
                 dialog_item(110, 30, 60, 10, 105, 0x80, u"Computer", 0x50000009),
                 dialog_item(110, 45, 60, 10, 106, 0x80, u"Person", 0x50000009),
                 dialog_item(70, 80, 50, 14, 1, 0x80, u"OK")};
  pe.add(std::uint16_t{5}, u"INTRODLG", intro.build());

  DialogBuilder rout = dialog(u"Rout", 184, 168);
  // Here style 0x50000009 marks the four radio buttons and 0x50000003 the two check boxes.
  rout.items = {dialog_item(20, 70, 60, 10, 10, 0x80, u"&Easy", 0x50000009),
                dialog_item(20, 82, 60, 10, 11, 0x80, u"&Normal", 0x50000009),
                dialog_item(20, 94, 60, 10, 12, 0x80, u"&Hard", 0x50000009),
                dialog_item(20, 106, 60, 10, 13, 0x80, u"&Custom", 0x50000009),
                dialog_item(100, 70, 80, 10, 14, 0x80, u"E&xtra rules", 0x50000003),
                dialog_item(100, 82, 80, 10, 15, 0x80, u"&Deploy", 0x50000003),
                dialog_item(100, 100, 80, 10, 16, 0x82, u"Options"),
                dialog_item(60, 140, 50, 14, 1, 0x80, u"OK")};
  pe.add(std::uint16_t{5}, u"ARMYROUTDLG", rout.build());

  DialogBuilder variants = dialog(u"Variants", 170, 115);
  // Item 101 is the list box.
  variants.items = {dialog_item(10, 10, 150, 80, 101, 0x83, u""), dialog_item(10, 95, 50, 14, 1, 0x80, u"OK"),
                    dialog_item(70, 95, 50, 14, 2, 0x80, u"Cancel")};
  pe.add(std::uint16_t{5}, u"VARIANTDLG", variants.build());
}

void add_synthetic_start_files(DataFolderBuilder& folder, std::uint8_t game) {
  // Game numbers 3 and above fall back to game 0's file names.
  const std::size_t g = game < 3 ? game : 0;
  EifBuilder campaign;
  campaign.title = "CAMPAIGN";
  campaign.group("Battles");
  // Ten identical 8 x 6 marks go into the one group.
  for (int i = 0; i < 10; ++i) campaign.solid_cel("mark", 8, 6, start_colour::kBattleMark);
  folder.file("CAMPAIGN.EIF", campaign.build());

  EifBuilder overview;
  overview.title = "KD-OVER";
  // Twelve groups, one per row of the largest table (kSecond), so every game's battle titles name
  // a group.
  for (std::size_t row = 0; row < 12; ++row) {
    overview.group(synthetic_battle_title(row))
        .solid_cel("Full", 120, 80, start_colour::kOverviewPicture)
        .solid_cel("Half", kSyntheticOverviewWidth, kSyntheticOverviewHeight, start_colour::kOverviewPicture);
  }
  folder.file("KD-OVER.EIF", overview.build());

  // The first battle uses rout 10 for both sides; the second uses 200 and 150.
  folder.file(std::string(kFirstFiles[g]), play_battle("First Battle", 10, 10));
  folder.file(std::string(kSecondFiles[g]), play_battle("Second Battle", 200, 150));
  folder.file("VARIANT1.SCN", play_battle("Variant Battle", 10, 10));
  folder.file("VARIANT1.VAR", variant_file_bytes(1, "VARIANT1.SCN", "Night Variant"));
}

// Both strings take two-byte length prefixes, and the four bytes between them are written as
// zeros.
ByteVec variant_file_bytes(std::int32_t number, const std::string& file, const std::string& title) {
  ByteWriter w;
  w.i32(number).u16(static_cast<std::uint16_t>(file.size())).raw(file).u32(0);
  w.u16(static_cast<std::uint16_t>(title.size())).raw(title);
  return w.take();
}

}  // namespace tolvaran::testkit
