// The imported game's start screens: what is built from a game folder, how
// each state is drawn, and how the picture is fitted into the window.
#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/eif_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/interface_art_builder.h"
#include "testkit/scenario_builder.h"
#include "testkit/start_screen_builder.h"
#include "start/start_screen_build.h"
#include "start/start_screen_draw.h"
#include "app/recording_presenter_test.h"

namespace tolvaran {
namespace {

using testkit::GameFolderSpec;
using testkit::TempFolder;
namespace sc = testkit::start_colour;
namespace uc = testkit::ui_colour;

// Reads row-major, one byte per pixel; at() throws for an index past the pixel vector, so a
// coordinate off the bottom of a canvas fails the test instead of reading stray memory.
std::uint8_t pixel(const Canvas& c, std::int64_t x, std::int64_t y) {
  return c.pixels.at(static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x));
}

// Writes the synthetic game folder, then copies each extra file into its data folder and deletes
// each removed name; extras go in before removals, so a name given in both ends up absent.
std::filesystem::path write_game(const TempFolder& temp, GameFolderSpec spec,
                                 const std::vector<std::pair<std::string, testkit::ByteVec>>& extra = {},
                                 const std::vector<std::string>& removed = {}) {
  const std::filesystem::path data = testkit::write_game_folder(temp.path(), spec);
  for (const auto& [name, bytes] : extra) {
    testkit::DataFolderBuilder f;
    f.file(name, bytes);
    f.write_to(data);
  }
  // std::filesystem::remove returns false for a file that is not there, so removing an absent name
  // is harmless.
  for (const std::string& name : removed) std::filesystem::remove(data / name);
  return data;
}

// A scenario with the given home and visitor nations and rout levels and a single default unit
// record.
testkit::ByteVec scenario_of(std::uint8_t home, std::uint8_t visitor, std::uint16_t home_rout,
                             std::uint16_t visitor_rout) {
  testkit::ScnBuilder b;
  b.home_nation = home, b.visitor_nation = visitor, b.home_rout = home_rout, b.visitor_rout = visitor_rout;
  b.unit(testkit::ScnUnitRecord{});
  return b.build();
}

TEST(StartScreenBuild, FirstGameFromTheSyntheticFolder) {
  TempFolder temp;
  const StartScreens s = build_start_screens(write_game(temp, {}));
  EXPECT_EQ(s.game, 0);
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.check_14, 0);
  EXPECT_EQ(s.check_other, 1);
  // Every battle of the first game's table is listed, files or not.
  ASSERT_EQ(s.files.size(), 11u);
  EXPECT_EQ(s.files[0], "CHAERONE.SCN");
  EXPECT_EQ(s.files[10], "PARAIT.SCN");
  EXPECT_EQ(s.titles[0], "Battle 0");
  EXPECT_EQ(s.descriptions[0], (std::vector<std::string>{"About battle 0.", "About battle 0."}));
  EXPECT_EQ(s.label_rects[4], (std::array<std::int32_t, 4>{119, 86, 41, 11}));
  EXPECT_EQ(s.side_names[0], (std::pair<std::string, std::string>{"Westerners", "Riders"}));
  EXPECT_EQ(s.rout_levels[1], 150u << 16 | 200u);
  // A battle without its file: the default sides and levels.
  EXPECT_EQ(s.side_names[5], (std::pair<std::string, std::string>{"Home", "Visitor"}));
  // 100 for both halves is the fallback level.
  EXPECT_EQ(s.rout_levels[5], 100u << 16 | 100u);
  EXPECT_EQ(s.variants[1], (std::vector<std::pair<std::string, std::string>>{{"VARIANT1.SCN", "Night Variant"}}));
  EXPECT_TRUE(s.variants[0].empty());
  ASSERT_TRUE(s.overview_pictures[0]);  // the "Half" cel
  EXPECT_EQ(s.overview_pictures[0]->width, testkit::kSyntheticOverviewWidth);
  EXPECT_EQ(s.nation_names.size(), 12u);
  EXPECT_EQ(s.nation_names[4], "Riders");
  // Nations without a string get a generated "Nation N" name.
  EXPECT_EQ(s.nation_names[9], "Nation 9");
  EXPECT_TRUE(s.start_picture && s.background_tile && s.scenario_map);
  EXPECT_EQ(s.scenario_map->pixels[0], sc::kCampaignMap);
  EXPECT_EQ(s.radio.size(), 2u);
  EXPECT_EQ(s.battle_marks.size(), 10u);
  EXPECT_TRUE(s.startgame_template && s.scenario_template && s.intro_template && s.army_rout_template);
  EXPECT_EQ(s.frame_colour, 248);
  EXPECT_FALSE(s.start_font.has_text_colour);
  EXPECT_FALSE(s.start_font.glyphs.empty());
}

TEST(StartScreenBuild, WhatEachFolderGives) {
  struct Case {
    const char* what;
    GameFolderSpec spec;
    std::vector<std::pair<std::string, testkit::ByteVec>> extra;
    std::vector<std::string> removed;
    std::vector<std::string> titles;
    std::uint8_t map_colour;
  };
  testkit::EifBuilder extra_maps;
  extra_maps.title = "KD-DLG";
  extra_maps.group("Scenario Map").solid_cel("map", 400, 300, sc::kExtraScenarioMap);
  const auto kd = extra_maps.build();
  const auto battle = scenario_of(0, 4, 10, 10);
  const GameKind V = GameKind::Vorsanth, I = GameKind::Ilvret;
  // Each case gives the folder spec, extra and removed files, the first titles (at most three) and
  // the colour expected in the scenario map's first pixel. An extra battle is expected to add a
  // title and switch to the KD-DLG map only when both the battle file and KD-DLG.EIF are present;
  // the lower-case "dertosa.scn" is still expected to be found.
  const Case cases[] = {
      {"first game, no executable: titles from the file names", {GameKind::Talvorian, false, true, false}, {}, {},
       {"CHAERONE", "LYGINUS", "PELIUM"}, sc::kCampaignMap},
      {"second game without DERTOSA.SCN", {V}, {{"KD-DLG.EIF", kd}}, {}, {"Battle 0", "Battle 1"}, sc::kCampaignMap},
      {"second game with DERTOSA.SCN", {V}, {{"KD-DLG.EIF", kd}, {"dertosa.scn", battle}}, {},
       {"Battle 0", "Battle 1", "Battle 11"}, sc::kExtraScenarioMap},
      {"third game without RHINE.SCN", {I}, {{"KD-DLG.EIF", kd}}, {}, {"Battle 0", "Battle 1"}, sc::kScenarioMap},
      {"third game with RHINE.SCN", {I}, {{"KD-DLG.EIF", kd}, {"RHINE.SCN", battle}}, {},
       {"Battle 0", "Battle 1", "Battle 9"}, sc::kExtraScenarioMap},
      {"third game with RHINE.SCN, no KD-DLG.EIF", {I}, {{"RHINE.SCN", battle}}, {},
       {"Battle 0", "Battle 1", "Battle 9"}, sc::kCampaignMap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const StartScreens s = build_start_screens(write_game(temp, c.spec, c.extra, c.removed));
    // Taking at most three titles lets the first case, with fewer battles, be compared whole;
    // std::min keeps the end iterator inside the vector.
    const std::vector<std::string> titles(s.titles.begin(),
                                          s.titles.begin() + std::min<std::size_t>(s.titles.size(), 3));
    EXPECT_EQ(titles, c.titles);
    ASSERT_TRUE(s.scenario_map);
    EXPECT_EQ(s.scenario_map->pixels[0], c.map_colour);
    // The per-battle lists must stay the same length as the file list, whatever files are missing.
    EXPECT_EQ(s.files.size(), s.side_names.size());
    EXPECT_EQ(s.files.size(), s.variants.size());
  }
}

TEST(StartScreenBuild, TextsOfLaterGamesAndNations) {
  TempFolder temp;
  const StartScreens third = build_start_screens(
      write_game(temp, {GameKind::Ilvret}, {{"DYRRHACH.SCN", scenario_of(255, 9, 5, 6)}}));
  EXPECT_EQ(third.game, 2);
  EXPECT_EQ(third.text_box, (std::array<std::int32_t, 3>{41, 200, 382}));
  // The third game's two strings are one paragraph, the second appended as it is.
  EXPECT_EQ(third.descriptions[0], std::vector<std::string>{"About battle 0.About battle 0."});
  EXPECT_EQ(third.side_names[0], (std::pair<std::string, std::string>{"Nation 255", "Nation 9"}));
  // home_rout 5 goes in the low half, visitor_rout 6 in the high half: 6 << 16 | 5.
  EXPECT_EQ(third.rout_levels[0], 6u << 16 | 5u);
  EXPECT_EQ(third.nation_names[0], "Westerners");
  EXPECT_EQ(third.nation_names[1], "Nation 1");  // no string for nation 1 in the third game
  EXPECT_TRUE(third.start_font.has_text_colour);
  EXPECT_EQ(third.start_font.text_colour, third.dark_colour);
  EXPECT_EQ(third.frame_colour, third.dark_colour);
  // A scenario file that does not parse: the default sides.
  TempFolder other;
  const StartScreens broken =
      build_start_screens(write_game(other, {GameKind::Vorsanth}, {{"METAURUS.SCN", testkit::ByteVec{1, 2, 3}}}));
  EXPECT_EQ(broken.side_names[0], (std::pair<std::string, std::string>{"Home", "Visitor"}));
  EXPECT_EQ(broken.rout_levels[0], 100u << 16 | 100u);
}

TEST(StartScreenBuild, PaletteColoursAndTies) {
  Palette grey;
  grey.rgb.fill(100);  // every entry the same: ties everywhere
  const StartColours ties = start_colours(grey);
  EXPECT_EQ(ties.bright, 255);     // the highest index wins
  EXPECT_EQ(ties.dark, 1);         // the lowest index wins
  EXPECT_EQ(ties.highlight, 10);   // the lowest of 10..245
  // All colours tie, so the dimmed colour is the lowest allowed index, 1, since index 0 is never
  // chosen.
  EXPECT_EQ(ties.dim[7], 1);

  Palette p;
  auto set = [&](std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    p.rgb[i * 3] = r, p.rgb[i * 3 + 1] = g, p.rgb[i * 3 + 2] = b;
  };
  for (std::size_t i = 0; i < 256; ++i) set(i, 128, 128, 128);
  set(0, 255, 255, 255);  // index 0 is never chosen
  set(5, 255, 230, 0);    // outside 10..245 for the highlight
  set(200, 250, 225, 5);
  set(30, 250, 250, 250);
  set(40, 3, 3, 3);
  set(41, 50, 50, 50);
  // Index 5 is the more exact yellow but lies outside 10..245, so the highlight is expected at
  // 200; 30 is the brightest grey and 40 the darkest.
  const StartColours c = start_colours(p);
  EXPECT_EQ(c.highlight, 200);
  EXPECT_EQ(c.bright, 30);
  EXPECT_EQ(c.dark, 40);
  EXPECT_EQ(c.dim[30], 41);  // 250 / 5 = 50
  EXPECT_EQ(c.dim[40], 40);  // 0: the darkest
}

// One template is reused; only cx and cy change. By 7/4, 1170 units are 2047 pixels and 1171 are
// 2049; by 13/8, 1261 units are 2049, so the accepted range ends between these. Zero and negative
// sizes are refused too.
TEST(StartScreenBuild, TemplatesOfImpossibleSizesCountAsMissing) {
  DialogTemplate t;
  struct Case {
    std::int16_t cx, cy;
    bool usable;
  } cases[] = {{365, 295, true}, {1, 1, true}, {0, 100, false}, {1170, 100, true},
               {1171, 100, false}, {100, 1261, false}, {-5, 100, false}, {32767, 32767, false}};
  for (const Case& c : cases) {
    t.cx = c.cx, t.cy = c.cy;
    EXPECT_EQ(template_pixel_size(t).has_value(), c.usable) << c.cx << " x " << c.cy;
  }
}

// Screens with plain art, built in memory.
StartScreens plain_screens() {
  // Each piece of art is one solid colour, and the second of each button pair is colour + 1, so
  // tests can tell the pressed look by a single pixel.
  StartScreens s;
  s.push_button = {Canvas{std::vector<std::uint8_t>(60 * 20, uc::kPushButton), 60, 20},
                   Canvas{std::vector<std::uint8_t>(60 * 20, uc::kPushButton + 1), 60, 20}};
  s.big_push_button = {Canvas{std::vector<std::uint8_t>(140 * 20, uc::kBigPushButton), 140, 20},
                       Canvas{std::vector<std::uint8_t>(140 * 20, uc::kBigPushButton + 1), 140, 20}};
  s.background_tile = Canvas{std::vector<std::uint8_t>(16, uc::kDialogFace), 4, 4};
  s.start_picture = Canvas{std::vector<std::uint8_t>(640 * 480, sc::kStartPicture), 640, 480};
  for (std::size_t i = 0; i < 256; ++i) s.dim_table[i] = static_cast<std::uint8_t>(i == 0 ? 0 : i / 2);
  s.frame_colour = 9;
  return s;
}

// A 365 x 295 template whose items get ids 101, 102, ... in order and the predefined button class
// 0x80.
DialogTemplate template_of(std::vector<std::array<std::int16_t, 4>> rects) {
  DialogTemplate t;
  t.cx = 365, t.cy = 295;
  std::uint16_t id = 101;
  for (const auto& r : rects) {
    DialogItem item;
    item.x = r[0], item.y = r[1], item.cx = r[2], item.cy = r[3];
    item.id = id++;
    item.class_name = ResourceName::id(0x80);
    t.items.push_back(item);
  }
  return t;
}

// With a 139-wide column at (161, 66, 139, 14), the first extra button stands 10 units under its
// bottom (66 + 14 + 10 = 90) and the next 16 units lower. A 140-wide column sends them to the
// corner. A control at negative x, even one covering the whole template, does not count as the
// column.
TEST(StartScreenDraw, ExtraButtonsUnderTheColumnOrInTheCorner) {
  struct Case {
    const char* what;
    std::optional<DialogTemplate> t;
    std::array<StartRect, 2> units;
  } cases[] = {
      {"no template", std::nullopt, {StartRect{4, 4, 90, 14}, StartRect{4, 20, 90, 14}}},
      {"a column 139 wide", template_of({{200, 50, 100, 14}, {161, 66, 139, 14}, {-30, 0, 500, 500}}),
       {StartRect{161, 90, 139, 14}, StartRect{161, 106, 139, 14}}},
      {"a column 140 wide", template_of({{200, 50, 100, 14}, {160, 66, 140, 14}}),
       {StartRect{4, 4, 90, 14}, StartRect{4, 20, 90, 14}}},
      {"only controls left of the picture", template_of({{-10, 50, 100, 14}}),
       {StartRect{4, 4, 90, 14}, StartRect{4, 20, 90, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(start_extra_button_rect(c.t, 0), c.units[0]);
    EXPECT_EQ(start_extra_button_rect(c.t, 1), c.units[1]);
  }
  // In the corner they stand at pixels (7, 6), (7, 32), (7, 58), (7, 84), 157 x 22.
  for (std::size_t k = 0; k < 4; ++k) {
    // Truncated scaling: x 4 * 7/4 = 7, y 4 * 13/8 = 6.5 → 6, width 90 * 7/4 = 157.5 → 157, height
    // 14 * 13/8 = 22.75 → 22, and the 16-unit step becomes 26 pixels.
    EXPECT_EQ(start_pixel_rect(start_extra_button_rect(std::nullopt, k)),
              (StartRect{7, static_cast<std::int32_t>(6 + 26 * k), 157, 22}));
  }
}

// 69 units are 120 pixels and draw the small art, 70 units are 122 and draw the big art; the
// pressed case expects the second art and the text one pixel right and down.
TEST(StartScreenDraw, PushButtonsArtAndPressedLook) {
  struct Case {
    const char* what;
    std::int32_t width_units;
    bool pressed;
    std::uint8_t colour;
    std::int32_t text_x;  // the first ink column of the text
  } cases[] = {
      {"69 units: the small art", 69, false, uc::kPushButton, 0},
      {"70 units: the big art", 70, false, uc::kBigPushButton, 0},
      {"70 units held down", 70, true, uc::kBigPushButton + 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartScreens s = plain_screens();
    s.start_font.glyphs = {Glyph{Canvas{std::vector<std::uint8_t>(4 * 9, 77), 4, 9}, 9}};  // "!"
    s.pressed = c.pressed;
    // The press point (30, 30) lies inside the button, whose pixels start at (17, 16).
    s.press_x = 30, s.press_y = 30;
    Canvas canvas{std::vector<std::uint8_t>(300 * 100, 0), 300, 100};
    // "&!" is expected to draw as "!" alone.
    draw_start_button(s, canvas, StartRect{10, 10, c.width_units, 14}, "&!");
    const StartRect r = start_pixel_rect(StartRect{10, 10, c.width_units, 14});
    EXPECT_EQ(pixel(canvas, r.x + r.width / 2 - 25, r.y + 1), c.colour);
    // The text "!" (4 pixels wide) centred, one pixel right and down when held.
    const std::int32_t x = r.x + (r.width - 4) / 2 + c.text_x;
    // The held offset is the same one pixel in x and y, so text_x serves for both; 22 pixels of
    // height less an 11-pixel line, halved, centres the line.
    const std::int32_t y = r.y + (r.height - 11) / 2 + 1 + c.text_x;  // glyph tops 1 below the line's
    EXPECT_EQ(pixel(canvas, x, y), 77);
    // The column to the left holds no ink, proving x is the text's first ink column.
    EXPECT_NE(pixel(canvas, x - 1, y), 77);
  }
}

TEST(StartScreenDraw, EachStateOfTheSyntheticGame) {
  TempFolder temp;
  StartScreens s = build_start_screens(write_game(temp, {}));
  // State 0: the title picture, the game's buttons and the four of the program.
  Canvas title = build_start_state(s);
  ASSERT_EQ(title.width, 640u);
  ASSERT_EQ(title.height, 480u);
  EXPECT_EQ(pixel(title, 5, 5), sc::kStartPicture);
  EXPECT_EQ(pixel(title, 440, 170), uc::kBigPushButton);  // control 106 at (437, 162)
  const StartRect extra = start_pixel_rect(start_extra_button_rect(s.startgame_template, 3));
  // Under the template's column the fourth extra button is expected at pixels (437, 435), 140 x
  // 22.
  EXPECT_EQ(extra, (StartRect{437, 435, 140, 22}));
  EXPECT_EQ(pixel(title, extra.x + 2, extra.y + 2), uc::kBigPushButton);

  // State 1 of the first game: the map, the selected battle's mark in the
  // highlight colour.
  s.state = 1;
  s.selected = 1;
  // The mark and title follow the row: the highlight sits at label_rects[4], (119, 86), and the
  // title reads "Battle 4".
  s.row = 4;
  Canvas map = build_start_state(s);
  ASSERT_EQ(map.width, 405u);
  EXPECT_EQ(pixel(map, 300, 10), sc::kCampaignMap);
  EXPECT_EQ(pixel(map, 119 + 9, 86 + 2), s.highlight_colour);
  // Eight pixels further right is map again, so the mark does not fill the label.
  EXPECT_EQ(pixel(map, 119 + 9 + 8, 86 + 2), sc::kCampaignMap);
  EXPECT_EQ(pixel(map, 70, 197), uc::kTextGlyph);  // the title "Battle 4"

  // State 2: tiled, the radio buttons as the sides are played.
  s.state = 2;
  s.selected = 0;
  // Side 0 is played by a person and side 1 by the computer, which is why controls 104 and 105
  // show the selected look.
  s.computer = {0, 1};
  Canvas sides = build_start_state(s);
  ASSERT_EQ(sides.width, 341u);
  EXPECT_EQ(pixel(sides, 0, 0), uc::kDialogFace);
  EXPECT_EQ(pixel(sides, 17 + 2, 48 + 2), sc::kRadio);       // 103: side 0 not by the computer
  EXPECT_EQ(pixel(sides, 17 + 2, 73 + 2), sc::kRadio + 1);  // 104: side 0 by a person
  EXPECT_EQ(pixel(sides, 192 + 2, 48 + 2), sc::kRadio + 1);  // 105: side 1 by the computer
  EXPECT_EQ(pixel(sides, 17, 17), uc::kTextGlyph);           // "Westerners"

  // State 3: the frames, the chosen row, the check boxes.
  s.state = 3;
  s.rout = {400, 300};
  // Row 1 is expected to select control 11 of the rout radio buttons.
  s.row = 1;
  Canvas rout = build_start_state(s);
  ASSERT_EQ(rout.width, 322u);
  EXPECT_EQ(pixel(rout, 60, 49), s.frame_colour);
  EXPECT_EQ(pixel(rout, 245 + 12, 66), s.frame_colour);
  EXPECT_EQ(pixel(rout, 35 + 2, 113 + 2), sc::kRadio);          // 10
  EXPECT_EQ(pixel(rout, 35 + 2, 133 + 2), sc::kRadio + 1);      // 11, the chosen row
  EXPECT_EQ(pixel(rout, 175 + 2, 113 + 2), sc::kCheckBox);      // 14: check_14 0
  EXPECT_EQ(pixel(rout, 175 + 2, 133 + 2), sc::kCheckBox + 1);  // 15: check_other 1
}

TEST(StartScreenDraw, AChoicePastTheListsDrawsWithoutIt) {
  for (const GameKind game : {GameKind::Talvorian, GameKind::Ilvret}) {
    TempFolder temp;
    StartScreens s = build_start_screens(write_game(temp, {game}));
    EXPECT_EQ(s.game, game == GameKind::Ilvret ? 2 : 0);
    s.selected = 1;
    // Row 99 and, from state 2 on, selection 99 lie past every list; each state must still give a
    // consistent canvas.
    s.row = 99;
    for (std::uint8_t state = 0; state < 4; ++state) {
      s.state = state;
      if (state >= 2) s.selected = 99;
      const Canvas c = build_start_state(s);
      EXPECT_TRUE(canvas_is_consistent(c));
    }
  }
}

TEST(StartScreenDraw, LaterGamesOutlineTheLabelAndShowThePicture) {
  TempFolder temp;
  StartScreens s = build_start_screens(write_game(temp, {GameKind::Vorsanth}));
  s.state = 1;
  s.selected = 1;
  s.row = 1;  // BAGRADAS: label (93, 188, 77, 11)
  const Canvas c = build_start_state(s);
  // 262 units * 7/4 = 458.5, truncated to 458 pixels.
  EXPECT_EQ(c.width, 262u * 7 / 4);
  // The outline runs one pixel outside the label (93, 188, 77, 11): from (92, 187) to (170, 199).
  EXPECT_EQ(pixel(c, 92, 187), s.bright_colour);
  EXPECT_EQ(pixel(c, 92 + 78, 187 + 12), s.bright_colour);
  EXPECT_EQ(pixel(c, 33 + 1, 246 + 1), sc::kOverviewPicture);
  // The description starts right of the picture.
  EXPECT_EQ(pixel(c, 33 + 4 + testkit::kSyntheticOverviewWidth, 249), s.game_font.text_colour);
}

// At 1280 x 800 the scale is 800 / 480, so the canvas is 1280 / scale = 768 wide and the 640-wide
// title sits at (768 - 640) / 2 = 64. The 341-wide sides picture sits at 213. For the tiny window
// the scale is expected to be 0.25 and the canvas the picture's own size, though the window's
// ratio is smaller.
TEST(StartScreenDraw, FittingIntoTheWindow) {
  StartScreens s = plain_screens();
  struct Case {
    const char* what;
    std::uint8_t state;
    WindowSize window;
    float scale;
    std::uint64_t width, height;
    std::int32_t ox, oy;
  } cases[] = {
      {"title picture, 1280 x 800", 0, {1280, 800}, 800.0f / 480.0f, 768, 480, 64, 0},
      {"sides picture, 1280 x 800", 2, {1280, 800}, 800.0f / 480.0f, 768, 480, 213, 147},
      {"a tiny window", 0, {100, 80}, 0.25f, 640, 480, 0, 0},
      {"a window of the picture's size", 0, {640, 480}, 1.0f, 640, 480, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.state = c.state;
    // The same screens are reused across cases, so cases of equal size can reuse the kept
    // background.
    const StartFit fit = fit_start_screen(s, c.window);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    EXPECT_EQ(fit.canvas.width, c.width);
    EXPECT_EQ(fit.canvas.height, c.height);
    EXPECT_EQ(fit.origin_x, c.ox);
    EXPECT_EQ(fit.origin_y, c.oy);
  }
  // The title picture on the plain tile; the sides picture framed over the
  // dimmed title picture, its shadow 6 pixels off.
  s.state = 0;
  const StartFit title = fit_start_screen(s, WindowSize{1280, 800});
  EXPECT_EQ(pixel(title.canvas, 10, 10), uc::kDialogFace);
  EXPECT_EQ(pixel(title.canvas, 64, 0), sc::kStartPicture);
  s.state = 2;
  const StartFit sides = fit_start_screen(s, WindowSize{1280, 800});
  EXPECT_EQ(pixel(sides.canvas, 10, 10), uc::kDialogFace / 2);
  EXPECT_EQ(pixel(sides.canvas, 100, 100), sc::kStartPicture / 2);
  // The frame lies two pixels outside the picture at (213, 147).
  EXPECT_EQ(pixel(sides.canvas, 211, 145), 9);            // the frame
  EXPECT_EQ(pixel(sides.canvas, 213 + 341 + 5, 300), 9);  // the shadow
  // Inside the frame the tile is drawn undimmed.
  EXPECT_EQ(pixel(sides.canvas, 213, 147), uc::kDialogFace);
}

TEST(StartScreenDraw, ShownFittedAndClickPoints) {
  testing_presenter::Recording r;
  r.size = {1280, 800};
  AppState app;
  app.services = std::make_unique<AppServices>();
  app.presenter = std::make_unique<testing_presenter::FakePresenter>(&r);
  app.start_screens = plain_screens();
  // The fake presenter reports 1280 x 800, so the shown canvas is expected to match the fitting
  // case above: width 768, origin 64.
  show_start_screen(app);
  ASSERT_EQ(app.canvases.size(), 1u);
  EXPECT_EQ(app.canvases[0].width, 768u);
  EXPECT_EQ(app.start_origin_x, 64);
  EXPECT_EQ(app.zoom_level, 0);
  EXPECT_EQ(r.layer_counts, std::vector<std::size_t>{1});
  EXPECT_GE(r.redraws, 1);
  // Window (640, 400) divided by the scale 800 / 480 is (384, 240); less the origin 64 gives
  // picture point (320, 240).
  const StartPoint centre = start_screen_point(app, WindowPoint{640, 400});
  EXPECT_EQ(centre.x, 320);
  EXPECT_EQ(centre.y, 240);
  const StartPoint corner = start_screen_point(app, WindowPoint{0, 0});
  // Points left of the picture come out negative; they are not clamped to it.
  EXPECT_EQ(corner.x, -64);
  EXPECT_EQ(corner.y, 0);
}

}  // namespace
}  // namespace tolvaran
