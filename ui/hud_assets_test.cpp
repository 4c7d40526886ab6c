/*
 * Tests for the HUD asset loader and its helpers. Most tests build a temporary installation with
 * the testkit builders, call hud_load, and check which fields load and which fall back to an empty
 * list, an absent value, an empty text or identity tables. The pure helpers are tested directly on
 * hand-built EIF libraries, palettes and PE images: hud_button_images, hud_toolbar_texts,
 * tooltip_colour_index and toolbar_table. A death test covers the TooltipSlot rule that only one
 * borrow may be held at a time.
 */
#include "ui/hud_assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "testkit/data_folder_builder.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/game_folder_builder.h"
#include "testkit/interface_art_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/pe_builder.h"
#include "testkit/sparse_file.h"
#include "render/game_folder.h"

namespace tolvaran {
namespace {

using testkit::DataFolderBuilder;
using testkit::EifBuilder;
using testkit::PaletteBuilder;
using testkit::PeBuilder;
using testkit::TempFolder;

// An installation under a temporary folder: DATA with the files, and
// beside it the executable when there is one.
HudContext load(const DataFolderBuilder& files, const std::string& exe_name = "",
                const testkit::ByteVec& exe = {}) {
  // The folder outlives the load: hud_load runs inside the return statement, before root's
  // destructor removes the files.
  TempFolder root;
  std::filesystem::create_directories(root.path() / "DATA");
  files.write_to(root.path() / "DATA");
  // An empty name writes no executable, so hud_load finds none; AnEmptyFolderLoads then expects no
  // resources.
  if (!exe_name.empty()) {
    // The executable goes beside DATA, not inside it, and is written in binary mode so its bytes
    // are stored unchanged.
    std::ofstream(root.path() / exe_name, std::ios::binary)
        .write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
  }
  // This uses the overload that finds and reads the executable itself.
  return hud_load(root.path() / "DATA");
}

// True only when all five tables map every index to itself, which is the fallback hud_remap_tables
// gives for a palette without exactly five tables.
bool identity(const std::array<std::array<std::uint8_t, 256>, 5>& tables) {
  for (const auto& t : tables) {
    for (int i = 0; i < 256; ++i) {
      // The byte is promoted to int for the comparison; i runs from 0 to 255, so every entry is
      // checked.
      if (t[i] != i) return false;
    }
  }
  return true;
}

TEST(HudLoad, AnEmptyFolderLoads) {
  // No source exists, yet the load must still return a record, because hud_load never fails.
  const HudContext hud = load(DataFolderBuilder{});
  EXPECT_TRUE(hud.button_texts.empty());
  // Even with no art, there is one image list per toolbar row: the unrecognised folder gets the
  // first game's 20-row table.
  ASSERT_EQ(hud.button_images.size(), 20u);  // the first game's toolbar
  for (const auto& images : hud.button_images) EXPECT_TRUE(images.empty());
  EXPECT_TRUE(hud.text_font.glyphs.empty());
  EXPECT_TRUE(hud.game_font.glyphs.empty());
  EXPECT_FALSE(hud.game_font.has_text_colour);
  EXPECT_TRUE(hud.slider_art.empty() && hud.status_bar_art.empty() && hud.overview_art.empty());
  EXPECT_TRUE(hud.push_button_art.empty() && hud.big_push_button_art.empty() && hud.letter_images.empty());
  EXPECT_TRUE(hud.end_of_game_pictures.empty());
  EXPECT_FALSE(hud.blocks_tile || hud.unit_overview_art || hud.combat_results_art ||
               hud.overall_combat_results_art || hud.end_of_game_art || hud.army_details_art);
  EXPECT_FALSE(hud.resources || hud.view_unit_template || hud.end_of_game_template);
  EXPECT_TRUE(hud.dialog_templates.empty());
  EXPECT_TRUE(identity(hud.remap_tables));
  // No palette was found, so the field keeps its default of 255.
  EXPECT_EQ(hud.tooltip_colour, 255);
  EXPECT_FALSE(hud.pointer_held);
  // The temporary Borrow is destroyed at the end of this statement, so the slot is free again.
  EXPECT_FALSE(hud.tooltip.borrow()->text);
  // This compares span data pointers, so it checks that the record refers to the very same
  // built-in table, not to a copy with equal contents.
  EXPECT_EQ(hud.toolbar.buttons.data(), toolbar_table(GameKind::Talvorian).buttons.data());
}

// The synthetic installation of each game: its art loads in full, and the
// first game's executable passes its version test.
TEST(HudLoad, TheSyntheticGameFolders) {
  // The second game's folder uses lower-case file names, and its expectations match the others',
  // so file look-up must not depend on name case.
  for (GameKind game : {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret}) {
    TempFolder root;
    testkit::GameFolderSpec spec;
    spec.game = game;
    spec.lower_case_names = game == GameKind::Vorsanth;
    const HudContext hud = hud_load(testkit::write_game_folder(root.path(), spec));
    // These counts match the row counts of the built-in tables checked in
    // ToolbarTable.TheThreeGames.
    const std::size_t rows = game == GameKind::Talvorian ? 20 : 24;
    ASSERT_EQ(hud.button_images.size(), rows);
    for (const auto& images : hud.button_images) {
      ASSERT_EQ(images.size(), 4u);
      // The fourth image's colour ties it to the fourth state cel, so this checks the state order
      // as well as the count.
      EXPECT_EQ(images[3].pixels[0], testkit::ui_colour::kToolbarButton + 3);
    }
    EXPECT_EQ(hud.game_font.glyphs.size(), 94u);
    EXPECT_TRUE(hud.game_font.parenthesis_glyphs);
    EXPECT_EQ(hud.text_font.glyphs.at(0).image.pixels[0], testkit::ui_colour::kTextGlyph);
    // The text font takes the game font's colour in the later games only.
    EXPECT_EQ(hud.text_font.has_text_colour, game != GameKind::Talvorian);
    EXPECT_EQ(hud.slider_art.size(), 4u);
    EXPECT_EQ(hud.status_bar_art.size(), 4u);
    ASSERT_EQ(hud.overview_art.size(), 2u);
    EXPECT_EQ(hud.overview_art[0].first, "Map");
    EXPECT_EQ(hud.overview_art[1].first, "Custom");
    EXPECT_EQ(hud.overview_art[1].second.size(), 3u);
    EXPECT_EQ(hud.letter_images.size(), 26u);
    EXPECT_EQ(hud.end_of_game_pictures.size(), 4u);
    ASSERT_TRUE(hud.blocks_tile);
    EXPECT_EQ(hud.blocks_tile->pixels[0], testkit::ui_colour::kDialogFace);
    ASSERT_TRUE(hud.army_details_art && hud.unit_overview_art);
    EXPECT_EQ(hud.army_details_art->pixels[0], testkit::ui_colour::kWindowArt + 4);
    EXPECT_EQ(hud.push_button_art.size(), 2u);
    EXPECT_EQ(hud.big_push_button_art.size(), 2u);
    ASSERT_TRUE(hud.resources);
    EXPECT_TRUE(hud.view_unit_template && hud.combat_results_template && hud.overall_combat_results_template &&
                hud.game_overview_template && hud.army_details_template && hud.end_of_game_template);
    // Every named dialog template, parsed once: as the executable's look-up
    // reads it.
    std::size_t named_dialogs = 0;
    for (const ExeResource& r : *hud.resources) {
      if (r.type == ResourceName::id(kResourceDialog) && r.name.as_name()) ++named_dialogs;
    }
    EXPECT_EQ(hud.dialog_templates.size(), named_dialogs);
    for (const auto& [name, parsed] : hud.dialog_templates) {
      // Each map entry must equal a fresh look-up, including nullopt where a template does not
      // parse.
      EXPECT_EQ(parsed, pe_dialog_template(*hud.resources, name)) << name;
    }
    // The dedicated template field and the map entry of that name must be the same value.
    EXPECT_EQ(hud.dialog_templates.at("GAMEOVERVIEWDLG"), hud.game_overview_template);
    // Only the first game's synthetic executable has its image names at the table's name
    // addresses.
    if (game == GameKind::Talvorian) {
      ASSERT_EQ(hud.button_texts.size(), 20u);
      EXPECT_EQ(hud.button_texts[4], (ButtonText{"T4", 4, "H4"}));
      EXPECT_EQ(hud.alternative_overview_tooltip, "A0");
      EXPECT_EQ(hud.alternative_grid_hint, "A3");
    } else {
      // The executable is not the release of this game's table.
      EXPECT_TRUE(hud.button_texts.empty());
      EXPECT_EQ(hud.alternative_overview_tooltip, "");
    }
  }
}

// An executable of 200 GiB taking no room on disk is refused by its size
// before anything is allocated for it: no resources, no toolbar texts.
TEST(HudLoad, AHugeExecutableIsNotRead) {
  TempFolder root;
  const auto data = testkit::write_game_folder(root.path());
  const auto exe = game_exe_path(data);
  ASSERT_TRUE(exe);
  // Loading succeeds before the swap, so the later absence can only come from the executable's
  // size.
  ASSERT_TRUE(hud_load(data).resources);
  testkit::write_sparse_file(*exe);
  const HudContext hud = hud_load(data);
  EXPECT_FALSE(hud.resources);
  EXPECT_TRUE(hud.button_texts.empty());
}

// The images of a button: its state cels reordered, or the cels in order.
TEST(HudButtonImages, StateOrdering) {
  struct Case {
    std::vector<std::string> cels;
    std::vector<std::uint8_t> order;  // colours = cel positions
  };
  // Colours are cel positions. In the first case the result is UpEnabled (3), DownEnabled (2),
  // UpDisabled (4), DownDisabled (0), and the stray "x" cel is dropped.
  const Case cases[] = {
      {{"DownDisabled", "x", "DownEnabled", "UpEnabled", "UpDisabled"}, {3, 2, 4, 0}},
      {{"UpEnabled", "DownEnabled", "DownDisabled"}, {0, 1, 2}},
      {{"x", "DownEnabled", "UpEnabled", "UpEnabled"}, {2, 1}},
      {{"UpEnabled", "b", "c"}, {0, 1, 2}},  // no "DownEnabled": cel order
      {{}, {}},
  };
  for (const Case& c : cases) {
    EifBuilder b;
    b.group("Button");
    for (std::size_t i = 0; i < c.cels.size(); ++i) b.solid_cel(c.cels[i], 1, 1, static_cast<std::uint8_t>(i));
    const auto library = eif_read(Bytes(b.build()));
    ASSERT_TRUE(library);
    std::vector<std::uint8_t> got;
    for (const Canvas& image : hud_button_images(*library, "Button")) got.push_back(image.pixels[0]);
    EXPECT_EQ(got, c.order);
    // Group look-up is case-sensitive: "button" matches nothing, even though "Button" exists.
    EXPECT_TRUE(hud_button_images(*library, "button").empty());
  }
}

// STATBAR.EIF holds colour 9. TALVSB.EIF is tried first, with an empty sbArt group, then without
// that group, then with its own cel.
TEST(HudLoad, StatusBarFallsBackToTheSecondLibrary) {
  DataFolderBuilder files;
  EifBuilder statbar;
  statbar.group("sbArt").solid_cel("a", 2, 2, 9);
  files.file("STATBAR.EIF", statbar.build());
  EifBuilder empty;
  empty.group("sbArt");
  EifBuilder other;
  other.group("Other").solid_cel("a", 2, 2, 8);
  EifBuilder own;
  own.group("sbArt").solid_cel("a", 2, 2, 7);
  // Each pass overwrites TALVSB.EIF in the same builder, so STATBAR.EIF stays in place. The first
  // two passes fall back to colour 9 and the third keeps 7.
  for (const auto& [talvsb, colour] : {std::pair{empty, 9}, {other, 9}, {own, 7}}) {
    files.file("TALVSB.EIF", talvsb.build());
    const HudContext hud = load(files);
    ASSERT_EQ(hud.status_bar_art.size(), 1u);
    EXPECT_EQ(hud.status_bar_art[0].pixels[0], colour);
  }
}

TEST(HudLoad, RemapTablesAndTooltipColour) {
  // Four or six remap tables are refused as a whole, and only exactly five are taken.
  for (int count : {4, 5, 6}) {
    PaletteBuilder palette;
    for (int i = 0; i < count; ++i) palette.remap();
    DataFolderBuilder files;
    files.file("GAME.PAL", palette.build());
    const HudContext hud = load(files);
    EXPECT_EQ(identity(hud.remap_tables), count != 5) << count;
    if (count == 5) {
      // This checks one entry of the fifth table against the value the test expects from the
      // palette's own remap, which is not the identity value 200.
      EXPECT_EQ(hud.remap_tables[4][200], 100);
    }
  }
  Palette palette;
  palette.rgb.fill(0);
  // Indexes 1 and 2 are both (255, 255, 0), the same distance from (255, 255, 225); the lower
  // index, 1, wins the tie.
  for (int i : {1, 2}) palette.rgb[i * 3] = palette.rgb[i * 3 + 1] = 255;  // equally close, blue 0
  EXPECT_EQ(tooltip_colour_index(palette), 1);
  // Index 7 at (250, 250, 225) is off by only 5 in red and 5 in green, closer than 225 in blue.
  // Index 0 matches exactly but lies outside the 1..255 range, so 7 is chosen.
  palette.rgb[7 * 3] = palette.rgb[7 * 3 + 1] = 250, palette.rgb[7 * 3 + 2] = 225;
  palette.rgb[0] = palette.rgb[1] = 255, palette.rgb[2] = 225;  // index 0 is never chosen
  EXPECT_EQ(tooltip_colour_index(palette), 7);
}

// An executable holding the first game's toolbar texts; `change` edits the
// texts before they are written.
testkit::ByteVec first_game_exe() {
  // The table holds virtual addresses, so the image must use this base for those addresses to fall
  // on the written texts.
  PeBuilder pe;
  pe.image_base = testkit::kToolbarImageBase;
  testkit::add_first_game_toolbar_texts(pe);
  return pe.build();
}

TEST(HudToolbarTexts, TheVersionTest) {
  // GameKind::None gives the first game's table, the same object that is checked at the end of
  // TheThreeGames.
  const ToolbarTable& first = toolbar_table(GameKind::None);
  testkit::ByteVec exe = first_game_exe();
  auto texts = hud_toolbar_texts(Bytes(exe), first);
  ASSERT_TRUE(texts);
  ASSERT_EQ(texts->rows.size(), 20u);
  EXPECT_EQ(texts->rows[0], (ButtonText{"T0", 0, "H0"}));
  EXPECT_EQ(texts->rows[19], (ButtonText{"T19", 19, "H19"}));
  EXPECT_EQ(texts->alternatives, (std::array<std::string, 4>{"A0", "A1", "A2", "A3"}));

  // Another text at the fifth row's name address: no texts at all.
  PeBuilder other;
  other.image_base = testkit::kToolbarImageBase;
  testkit::add_first_game_toolbar_texts(other);
  // One changed letter in the fifth row's image name fails the version test for the whole table,
  // not just that row.
  other.text_at(first.texts[4].name, "RotateClockwisf");
  EXPECT_FALSE(hud_toolbar_texts(Bytes(other.build()), first));
  // Another release, and a file too short or not a PE file.
  EXPECT_FALSE(hud_toolbar_texts(Bytes(exe), toolbar_table(GameKind::Vorsanth)));
  // A truncated prefix of a valid image, and an empty buffer, both give no texts rather than an
  // error.
  EXPECT_FALSE(hud_toolbar_texts(Bytes(exe.data(), 0x500), first));
  EXPECT_FALSE(hud_toolbar_texts(Bytes{}, first));

  // In the HUD: the first game's folder and an unrecognised one read TALV.EXE.
  for (bool palette : {true, false}) {
    DataFolderBuilder files;
    if (palette) files.file("GAME.PAL", PaletteBuilder{}.build());
    const HudContext hud = load(files, "talv.exe", exe);
    EXPECT_EQ(hud.button_texts.size(), 20u);
    EXPECT_EQ(hud.alternative_grid_tooltip, "A2");
  }
  DataFolderBuilder second;
  // VORSANTH.PAL makes the folder the second game's, so the first game's executable beside it
  // fails that table's version test.
  second.file("VORSANTH.PAL", PaletteBuilder{}.build());
  EXPECT_TRUE(load(second, "TALV.EXE", exe).button_texts.empty());
}

// A row whose tooltip address is its name address shows its image name.
TEST(HudToolbarTexts, TooltipAtTheNameAddress) {
  // In the second table, the MLE and Undo rows have a tooltip address equal to their name address.
  const ToolbarTable& second = toolbar_table(GameKind::Vorsanth);
  PeBuilder pe;
  pe.image_base = 0x62F000;
  for (std::size_t i = 0; i < second.buttons.size(); ++i) {
    // Only the image names are written, so any other tooltip or hint address reads nothing.
    pe.text_at(second.texts[i].name, std::string(second.buttons[i].image_name));
  }
  const auto texts = hud_toolbar_texts(Bytes(pe.build()), second);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->rows[4].tooltip, "MLE");
  EXPECT_EQ(texts->rows[23].tooltip, "Undo");
  // The tooltip address of row 0 holds no text, so the tooltip is empty; the code is still the
  // row's own 20.
  EXPECT_EQ(texts->rows[0].tooltip, "");  // nothing stands there
  EXPECT_EQ(texts->rows[0].code, 20);
}

// The three built-in tables, row by row: file, image, code, x centre, then
// the name, tooltip and hint addresses.
TEST(ToolbarTable, TheThreeGames) {
  // Each row reads: the BUTTONS file digit, image name, code, x centre, then the name, tooltip and
  // hint addresses in upper-case hex without prefix.
  const std::vector<std::string> first = {
      "2 FileOpen 0 17 6216E0 6216F9 6216E9",        "3 NextPhase 1 45 62171C 62175D 621739",
      "2 CenterOnLeader 2 70 62178A 6217D5 6217AE",  "1 RotateCounterClockwise 3 97 621808 621855 62182A",
      "1 RotateClockwise 4 122 621897 6218D6 6218B3", "3 AboutFace 5 147 621909 621932 621921",
      "1 MissleVolley 6 171 621959 62199D 621973",   "1 RestoreCohesion 7 195 6219CC 621A17 6219EC",
      "1 Rally 8 219 621A48 621A70 621A58",          "3 ViewUnitDetails 9 243 621A97 621AD7 621AB7",
      "2 HideOverview 10 272 621AFD 621B1C 621B0A",  "3 ShowHexGridOn 11 296 621B80 621BB3 621B9E",
      "3 Rotate180 12 320 621C22 621C47 621C2C",     "2 ZoomIn 13 348 621C72 621C89 621C79",
      "2 ZoomOut 14 373 621CAA 621CD1 621CB2",       "2 ZoomOut2 15 397 621CF2 621D0C 621CFB",
      "2 TileVertical 16 425 621D33 621D5C 621D40",  "2 TileHorizontal 17 449 621D89 621DB6 621D98",
      "2 Cascade 18 475 621DE7 621E03 621DEF",       "3 Undo 19 502 621E24 621E43 621E29"};
  const std::vector<std::string> second = {
      "3 GameClose 20 17 63043A 630477 630444",       "3 NextPhase 1 45 63049E 6304D3 6304A8",
      "2 CenterOnLeader 2 69 630500 630535 63050F",   "3 GroupMove 21 93 630568 6305A6 630572",
      "3 MLE 22 117 6305CD 6305CD 6305D1",            "1 RotateCounterClockwise 3 145 63060C 63064E 630623",
      "1 RotateClockwise 4 169 630690 6306C3 6306A0", "3 AboutFace 5 193 6306F6 630711 630700",
      "3 BackwardMovement 23 217 630738 630771 630749", "1 MissleVolley 6 241 6307A6 6307DD 6307B3",
      "1 RestoreCohesion 7 265 63080C 630847 63081C", "1 Rally 8 289 630878 630896 63087E",
      "3 ViewUnitDetails 9 313 6308BD 6308ED 6308CD", "2 MapOpen 0 341 630913 63092B 63091B",
      "2 HideOverview 10 365 63094E 63096D 63095B",   "3 ShowHexGridOn 11 389 6309D1 6309F4 6309DF",
      "3 Rotate180 12 413 630A52 630A77 630A5C",      "2 ZoomIn 13 441 630AA2 630AB9 630AA9",
      "2 ZoomOut 14 465 630ADA 630B01 630AE2",        "2 ZoomOut2 15 489 630B22 630B3C 630B2B",
      "2 TileVertical 16 517 630B63 630B8C 630B70",   "2 TileHorizontal 17 541 630BB9 630BE6 630BC8",
      "2 Cascade 18 565 630C17 630C33 630C1F",        "3 Undo 19 593 630C54 630C54 630C59"};
  const std::vector<std::string> third = {
      "1 CloseBattle 20 17 62FF16 62FF57 62FF22",     "1 FinishLeader 1 45 62FF80 62FFB8 62FF8D",
      "1 CenterOnLeader 2 69 62FFE5 63001A 62FFF4",   "1 GroupMove 21 93 63004D 63008B 630057",
      "1 GroupAttack 24 117 6300B2 6300F5 6300BE",    "1 RotateLeft 3 145 630120 630156 63012B",
      "1 RotateRight 4 169 630198 6301C7 6301A4",     "1 AboutFace 5 193 6301FA 630215 630204",
      "1 BackwardMovement 23 217 63023C 630275 63024D", "1 MissileVolley 6 241 6302AA 6302E2 6302B8",
      "2 RestoreCohesion 7 265 630311 63034C 630321", "2 Rally 8 289 63037D 63039B 630383",
      "2 ViewDetails 9 313 6303C2 6303EE 6303CE",     "2 OpenMap 0 341 630419 630431 630421",
      "2 HideOverview 10 365 630454 630473 630461",   "2 ShowHexGrid 11 389 6304D7 6304F8 6304E3",
      "3 ReverseView 12 413 630553 63057A 63055F",    "3 ZoomIn 13 441 6305A5 6305BC 6305AC",
      "3 Normal 14 465 6305DD 630603 6305E4",         "3 ZoomOut 15 489 630622 63063B 63062A",
      "3 TileVertical 16 517 63065E 630687 63066B",   "3 TileHorizontal 17 541 6306B4 6306E1 6306C3",
      "3 Cascade 18 565 630712 63072E 63071A",        "3 Undo 19 593 63074F 63076E 630754"};
  struct Game {
    GameKind kind;
    const std::vector<std::string>* rows;
    std::array<std::uint32_t, 4> alternatives;
  };
  const Game games[] = {{GameKind::Talvorian, &first, {0x621B64, 0x621B52, 0x621C0B, 0x621BF5}},
                        {GameKind::Vorsanth, &second, {0x6309B5, 0x6309A3, 0x630A3B, 0x630A25}},
                        {GameKind::Ilvret, &third, {0x6304BB, 0x6304A9, 0x63053C, 0x630526}}};
  for (const Game& g : games) {
    const ToolbarTable& table = toolbar_table(g.kind);
    ASSERT_EQ(table.buttons.size(), g.rows->size());
    ASSERT_EQ(table.texts.size(), g.rows->size());
    for (std::size_t i = 0; i < g.rows->size(); ++i) {
      const ToolbarButton& b = table.buttons[i];
      const ToolbarTextAddresses& t = table.texts[i];
      // The row's first character is the file digit, as in BUTTONS2.EIF.
      EXPECT_EQ(b.eif_file, fmt::format("BUTTONS{}.EIF", (*g.rows)[i][0]));
      // The text table's code must agree with the button's own code, row by row.
      EXPECT_EQ(t.code, b.code);
      // The whole row is rebuilt as one string, so any field that differs, or an address with
      // different formatting, fails the row.
      EXPECT_EQ(fmt::format("{} {} {} {} {:X} {:X} {:X}", (*g.rows)[i][0], b.image_name, b.code, b.x_centre, t.name,
                            t.tooltip, t.hint),
                (*g.rows)[i]);
    }
    EXPECT_EQ(table.alternative_addresses, g.alternatives);
  }
  // Address equality: None and Editor share the first game's table object rather than a copy of
  // it.
  EXPECT_EQ(&toolbar_table(GameKind::None), &toolbar_table(GameKind::Talvorian));
  EXPECT_EQ(&toolbar_table(GameKind::Editor), &toolbar_table(GameKind::Talvorian));
}

TEST(TooltipSlot, OneBorrowAtATime) {
  HudContext hud;
  {
    // The borrow is held until the end of this block.
    auto cell = hud.tooltip.borrow();
    cell->text = "tip";
    EXPECT_TRUE(hud.tooltip.borrowed());
    // The second borrow runs in a child process and must end it with a message matching "borrowed
    // twice".
    EXPECT_DEATH((void)hud.tooltip.borrow(), "borrowed twice");
  }
  // The Borrow's destructor has released the slot.
  EXPECT_FALSE(hud.tooltip.borrowed());
  // TooltipSlot's copy constructor copies only the cell, so the copy starts unborrowed but keeps
  // the text.
  const HudContext copy = hud;
  EXPECT_EQ(copy.tooltip.borrow()->text, "tip");
}

}  // namespace
}  // namespace tolvaran
