/*
 * Fills a synthetic data folder and executable with a game interface for tests. The art goes into
 * EIF files built group by group, and each cel is a solid block of one ui_colour or start_colour
 * value. The glyph strips also mark one pixel of each glyph. The executable gets toolbar strings
 * at fixed addresses, all checked for overlap before any is written. It also gets dialog
 * templates, added as resources of type 5. A last helper builds the bytes of a two-leader
 * scenario.
 */
#include "testkit/interface_art_builder.h"

#include "testkit/start_screen_builder.h"

#include <algorithm>
#include <stdexcept>

#include "testkit/campaign_art_builder.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/scenario_builder.h"

namespace tolvaran::testkit {

namespace {

// A toolbar row of the first game: its image name and the addresses that receive its name, tooltip
// and hint strings.
struct FirstGameToolbarRow {
  const char* name;
  std::uint32_t name_at, tooltip_at, hint_at;
};

// The first game's release: where each toolbar row's texts lie.
constexpr FirstGameToolbarRow kFirstGameRows[] = {
    {"FileOpen", 0x6216E0, 0x6216F9, 0x6216E9},
    {"NextPhase", 0x62171C, 0x62175D, 0x621739},
    {"CenterOnLeader", 0x62178A, 0x6217D5, 0x6217AE},
    {"RotateCounterClockwise", 0x621808, 0x621855, 0x62182A},
    {"RotateClockwise", 0x621897, 0x6218D6, 0x6218B3},
    {"AboutFace", 0x621909, 0x621932, 0x621921},
    {"MissleVolley", 0x621959, 0x62199D, 0x621973},
    {"RestoreCohesion", 0x6219CC, 0x621A17, 0x6219EC},
    {"Rally", 0x621A48, 0x621A70, 0x621A58},
    {"ViewUnitDetails", 0x621A97, 0x621AD7, 0x621AB7},
    {"HideOverview", 0x621AFD, 0x621B1C, 0x621B0A},
    {"ShowHexGridOn", 0x621B80, 0x621BB3, 0x621B9E},
    {"Rotate180", 0x621C22, 0x621C47, 0x621C2C},
    {"ZoomIn", 0x621C72, 0x621C89, 0x621C79},
    {"ZoomOut", 0x621CAA, 0x621CD1, 0x621CB2},
    {"ZoomOut2", 0x621CF2, 0x621D0C, 0x621CFB},
    {"TileVertical", 0x621D33, 0x621D5C, 0x621D40},
    {"TileHorizontal", 0x621D89, 0x621DB6, 0x621D98},
    {"Cascade", 0x621DE7, 0x621E03, 0x621DEF},
    {"Undo", 0x621E24, 0x621E43, 0x621E29},
};
// Four more string addresses, filled with A0 to A3 in this order.
constexpr std::uint32_t kFirstGameAlternatives[] = {0x621B64, 0x621B52, 0x621C0B, 0x621BF5};

// The toolbar images of the three games by library.
const std::vector<std::string> kButtonImages[3] = {
    {"RotateCounterClockwise", "RotateClockwise", "MissleVolley", "RestoreCohesion", "Rally", "CloseBattle",
     "FinishLeader", "CenterOnLeader", "GroupMove", "GroupAttack", "RotateLeft", "RotateRight", "AboutFace",
     "BackwardMovement", "MissileVolley"},
    {"FileOpen", "CenterOnLeader", "HideOverview", "ZoomIn", "ZoomOut", "ZoomOut2", "TileVertical", "TileHorizontal",
     "Cascade", "MapOpen", "RestoreCohesion", "Rally", "ViewDetails", "OpenMap", "ShowHexGrid"},
    {"NextPhase", "AboutFace", "ViewUnitDetails", "ShowHexGridOn", "Rotate180", "Undo", "GameClose", "GroupMove",
     "MLE", "BackwardMovement", "ReverseView", "ZoomIn", "Normal", "ZoomOut", "TileVertical", "TileHorizontal",
     "Cascade"},
};

// Returns an EIF builder with only its title set.
EifBuilder titled(std::string title) {
  EifBuilder b;
  b.title = std::move(title);
  return b;
}

// A 160 x 80 dialog with static text 101 (class atom 0x82) and OK button 1 (atom 0x80), titled
// with the given name.
ByteVec small_window(std::u16string title) {
  DialogBuilder d;
  d.cx = 160, d.cy = 80;
  d.title = std::move(title);
  d.items = {dialog_item(10, 10, 100, 10, 101, 0x82, u"text"), dialog_item(60, 56, 40, 14, 1, 0x80, u"OK")};
  return d.build();
}

}  // namespace

EifBuilder synthetic_glyph_strip(std::string title, std::string strip, std::uint8_t colour, bool parenthesis_pair) {
  EifBuilder b = titled(std::move(title));
  b.group(std::move(strip));
  // Codes '!' to '~' give 94 glyphs, with i counting from 0.
  for (int code = '!'; code <= '~'; ++code) {
    const int i = code - '!';
    // Widths cycle 3, 4, 5 from '!'. With parenthesis_pair, i = 7 ('(') is 8 wide instead of 4.
    const std::uint16_t width = parenthesis_pair && i == 7 ? 8 : static_cast<std::uint16_t>(3 + i % 3);
    const std::uint16_t height = 9;
    std::vector<std::uint8_t> pixels(std::size_t{width} * height, colour);
    // Index width - 1 is the last pixel of the first row, so the top-right pixel is marked 252.
    pixels[width - 1] = 252;
    b.raw_cel(std::string(1, static_cast<char>(code)), width, height, pixels, 0, 9);
  }
  return b;
}

void add_synthetic_interface_art(DataFolderBuilder& folder) {
  folder.file("MS8TEXT.EIF", synthetic_glyph_strip("MS8TEXT", "Strip #1", ui_colour::kGameGlyph, true).build());
  folder.file("MSSANS.EIF", synthetic_glyph_strip("MSSANS", "Alphanumeric", ui_colour::kTextGlyph, false).build());
  folder.file("MSSANS2.EIF", synthetic_glyph_strip("MSSANS2", "Alphanumeric", ui_colour::kSansGlyph, false).build());

  EifBuilder blocks = titled("BACKGND");
  blocks.group("Blocks").solid_cel("tile", 32, 32, ui_colour::kDialogFace);
  folder.file("BACKGND.EIF", blocks.build());

  EifBuilder push = titled("DLGBTN");
  // Each pair takes two consecutive colours, up then down: 201/202 and 203/204. The radio and
  // check boxes do the same from their own start colours.
  push.group("Pushbutton")
      .solid_cel("up", 60, 20, ui_colour::kPushButton)
      .solid_cel("down", 60, 20, ui_colour::kPushButton + 1);
  push.group("Big Pushbutton")
      .solid_cel("up", 140, 20, ui_colour::kBigPushButton)
      .solid_cel("down", 140, 20, ui_colour::kBigPushButton + 1);
  push.group("Radio").solid_cel("off", 12, 12, start_colour::kRadio).solid_cel("on", 12, 12, start_colour::kRadio + 1);
  push.group("CheckBox")
      .solid_cel("off", 12, 12, start_colour::kCheckBox)
      .solid_cel("on", 12, 12, start_colour::kCheckBox + 1);
  folder.file("DLGBTN.EIF", push.build());

  EifBuilder slider = titled("SLIDER");
  slider.group("Horizontal");
  const std::uint16_t slider_widths[] = {10, 20, 100, 20};
  // The four parts take colours 205 to 208, with widths 10, 20, 100 and 20.
  for (std::uint8_t i = 0; i < 4; ++i) {
    slider.solid_cel("part", slider_widths[i], 12, static_cast<std::uint8_t>(ui_colour::kSlider + i));
  }
  folder.file("SLIDER.EIF", slider.build());

  // Writes BUTTONS1 to BUTTONS3, each from its own row of kButtonImages. A name listed for two
  // games gets a group in each file.
  for (std::size_t file = 0; file < 3; ++file) {
    EifBuilder buttons = titled("BUTTONS" + std::to_string(file + 1));
    for (const std::string& name : kButtonImages[file]) {
      buttons.group(name);
      // The colour restarts for each group, so every toolbar image has UpEnabled 240, DownEnabled
      // 241, UpDisabled 242 and DownDisabled 243. A sampled pixel therefore tells the state, not
      // the button.
      std::uint8_t colour = ui_colour::kToolbarButton;
      for (const char* state : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"}) {
        buttons.solid_cel(state, 22, 22, colour++);
      }
    }
    folder.file("BUTTONS" + std::to_string(file + 1) + ".EIF", buttons.build());
  }

  EifBuilder status = titled("STATBAR");
  status.group("sbArt")
      .solid_cel("left", 40, 50, ui_colour::kStatusBar)
      .solid_cel("middle", 16, 50, ui_colour::kStatusBarMiddle)
      .solid_cel("right", 40, 50, ui_colour::kStatusBarRight)
      .solid_cel("separator", 4, 50, ui_colour::kStatusBarSeparator);
  folder.file("STATBAR.EIF", status.build());

  EifBuilder overview = titled("OVERVIEW");
  overview.group("Map").solid_cel("map", 64, 48, ui_colour::kOverview);
  overview.group("Custom")
      .solid_cel("normal", 120, 90, ui_colour::kOverview)
      .solid_cel("turned", 120, 90, ui_colour::kOverviewTurned)
      .solid_cel("map", 64, 48, ui_colour::kOverviewMap);
  folder.file("OVERVIEW.EIF", overview.build());

  EifBuilder letters = titled("CHISTEXT");
  letters.group("Alpha");
  // Writes 26 cels named A to Z, all 8 x 10 and all in one colour.
  for (int i = 0; i < 26; ++i) letters.solid_cel(std::string(1, static_cast<char>('A' + i)), 8, 10, ui_colour::kLetters);
  folder.file("CHISTEXT.EIF", letters.build());

  EifBuilder end = titled("EOGDLG");
  end.group("Victory").solid_cel("victory", 80, 60, ui_colour::kEndOfGame);
  end.group("Defeat").solid_cel("defeat", 80, 60, ui_colour::kEndOfGame);
  // The two sides' victory pictures are 474 x 470, each in its own colour, while Victory and
  // Defeat share kEndOfGame.
  end.group("Greek Victory").solid_cel("victory", 474, 470, ui_colour::kGreekVictory);
  end.group("Danubian Victory").solid_cel("victory", 474, 470, ui_colour::kDanubianVictory);
  folder.file("EOGDLG.EIF", end.build());

  EifBuilder windows = titled("DIALOG");
  // Groups take 220 + i in list order, so five names give 220 to 224. A sixth name would reach
  // 225, the status-bar separator's colour.
  for (std::size_t i = 0; i < kSyntheticWindowArt.size(); ++i) {
    windows.group(kSyntheticWindowArt[i]).solid_cel("face", 300, 200, static_cast<std::uint8_t>(ui_colour::kWindowArt + i));
  }
  // The start screens' pictures.
  windows.group("Start Game").solid_cel("start", 640, 480, start_colour::kStartPicture);
  // Both maps share one size but differ in colour, so a sample tells which map is shown.
  windows.group("Scenario Map")
      .solid_cel("map", kSyntheticScenarioMapWidth, kSyntheticScenarioMapHeight, start_colour::kScenarioMap);
  windows.group("Campaign Map")
      .solid_cel("map", kSyntheticScenarioMapWidth, kSyntheticScenarioMapHeight, start_colour::kCampaignMap);
  add_campaign_dialog_art(windows);
  folder.file("DIALOG.EIF", windows.build());
}

void add_first_game_toolbar_texts(PeBuilder& pe) {
  // Collects every string with its address; the overlap check below needs them sorted by address.
  std::vector<std::pair<std::uint32_t, std::string>> texts;
  for (std::size_t row = 0; row < std::size(kFirstGameRows); ++row) {
    const FirstGameToolbarRow& r = kFirstGameRows[row];
    texts.emplace_back(r.name_at, r.name);
    texts.emplace_back(r.tooltip_at, "T" + std::to_string(row));
    texts.emplace_back(r.hint_at, "H" + std::to_string(row));
  }
  for (std::size_t i = 0; i < 4; ++i) texts.emplace_back(kFirstGameAlternatives[i], "A" + std::to_string(i));
  std::sort(texts.begin(), texts.end());
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    // Each string and its NUL must end at or before the next address. FileOpen at 0x6216E0 takes 9
    // bytes and ends at 0x6216E9, exactly where its hint starts, so it passes. One byte more would
    // throw.
    if (texts[i].first + texts[i].second.size() + 1 > texts[i + 1].first) {
      throw std::logic_error("toolbar texts overlap at " + std::to_string(texts[i].first));
    }
  }
  // Writing starts only after the whole layout has passed the check.
  for (const auto& [address, text] : texts) pe.text_at(address, text);
}

void add_synthetic_interface_dialogs(PeBuilder& pe) {
  // Both elite questions share one template and differ only in resource name; type 5 is the
  // Windows dialog resource type.
  for (const char16_t* name : {u"VORELITEINITDLG", u"QWELITEINITDLG"}) {
    DialogBuilder elite;
    elite.cx = 180, elite.cy = 70;
    elite.title = u"Elite Initiative";
    elite.items = {dialog_item(10, 8, 160, 10, 101, 0x82, u"Take the initiative?"),
                   dialog_item(30, 44, 40, 14, 1, 0x80, u"&Yes"), dialog_item(110, 44, 40, 14, 2, 0x80, u"&No")};
    pe.add(std::uint16_t{5}, std::u16string(name), elite.build());
  }
  // The result dialogs and questions of the battle: 180 x 80 units, texts
  // 101..103 and OK (1) at (70, 58); each has its extras.
  auto result = [&](const char16_t* name, const char16_t* title, std::vector<DialogItemFields> extra) {
    // Every result dialog starts with the three static texts, then appends its extras in the given
    // order.
    DialogBuilder d;
    d.cx = 180, d.cy = 80;
    d.title = title;
    d.items = {dialog_item(10, 6, 160, 10, 101, 0x82, u"text 1"), dialog_item(10, 18, 160, 10, 102, 0x82, u"text 2"),
               dialog_item(10, 30, 160, 10, 103, 0x82, u"text 3")};
    for (auto& item : extra) d.items.push_back(std::move(item));
    pe.add(std::uint16_t{5}, std::u16string(name), d.build());
  };
  const auto ok = dialog_item(70, 58, 40, 14, 1, 0x80, u"OK");
  result(u"INITIATIVERESULTS", u"Momentum", {ok});
  result(u"RALLYDLG", u"Rally", {ok});
  // Style 0x50010003 makes the extra control a check box rather than a push button.
  result(u"MISSILERESULTS", u"Missile Fire", {ok, dialog_item(10, 44, 100, 10, 201, 0x80, u"&Quiet", 0x50010003)});
  result(u"LEADERALMOSTFINISHED", u"Leader", {dialog_item(20, 58, 40, 14, 101, 0x80, u"&Finish"),
                                               dialog_item(120, 58, 40, 14, 1, 0x80, u"OK"),
                                               dialog_item(10, 44, 100, 10, 17, 0x80, u"&Stop", 0x50010003)});
  result(u"MOMENTUMDLG", u"Momentum", {dialog_item(30, 58, 40, 14, 1, 0x80, u"&Yes"),
                                       dialog_item(110, 58, 40, 14, 2, 0x80, u"&No")});
  result(u"GROUPCOMMANDCONFIRM", u"Group Order", {dialog_item(30, 58, 40, 14, 1, 0x80, u"&Yes"),
                                                  dialog_item(110, 58, 40, 14, 2, 0x80, u"&No"),
                                                  dialog_item(10, 44, 100, 10, 17, 0x80, u"&Stop", 0x50010003)});
  // Each of these windows is a small_window titled with its own resource name.
  for (const char16_t* name : {u"VIEWUNIT", u"SHOWCOMBATRESULTS", u"OVERALLCOMBATRESULTS", u"ARMYDETAILSDLG",
                               u"ENDOFGAMEDLG"}) {
    pe.add(std::uint16_t{5}, std::u16string(name), small_window(name));
  }
  DialogBuilder large;
  large.cx = 700, large.cy = 440;
  large.title = u"Game Overview";
  // As the game overview window: its Close and the home army's button at
  // their usual places (the first control of an id counts).
  large.items = {dialog_item(12, 133, 89, 14, 102, 0x80, u"&Home army"),
                 dialog_item(128, 133, 50, 14, 1, 0x80, u"&Close"),
                 dialog_item(10, 10, 300, 10, 101, 0x82, u"&Battle overview"),
                 dialog_item(10, 30, 300, 300, 11, 0x83, u""),
                 dialog_item(330, 30, 200, 14, 12, 0x81, u"name"),
                 dialog_item(330, 50, 200, 14, 13, 0x81, u"description")};
  // Check boxes 20 to 23, placed 16 units apart from y = 80.
  for (std::uint16_t i = 0; i < 4; ++i) {
    large.items.push_back(dialog_item(330, static_cast<std::int16_t>(80 + 16 * i), 150, 12,
                                  static_cast<std::uint16_t>(20 + i), 0x80, u"&Option", 0x50010003));
  }
  // Ten static texts with id 0xFFFF, placed 14 units apart from y = 160 to y = 286.
  for (std::int16_t i = 0; i < 10; ++i) {
    large.items.push_back(dialog_item(330, static_cast<std::int16_t>(160 + 14 * i), 300, 10, 0xFFFF, 0x82,
                                  u"A line of static text in the overview"));
  }
  large.items.push_back(dialog_item(500, 400, 60, 16, 1, 0x80, u"OK"));
  large.items.push_back(dialog_item(600, 400, 80, 16, 2, 0x80, u"Cancel"));
  pe.add(std::uint16_t{5}, u"GAMEOVERVIEWDLG", large.build());
}

ByteVec synthetic_elite_scenario() {
  // Uses the second game's layout with home nation 0, visitor nation 4 and a rout value of 10 for
  // each side. The units come from add_duel_units for those two nations.
  ScnBuilder scenario;
  scenario.layout = ScnLayout::Vorsanth;
  scenario.map_name = "TEST.MAP";
  scenario.title = "Elite Battle";
  scenario.home_nation = 0;
  scenario.visitor_nation = 4;
  scenario.home_rout = 10;
  scenario.visitor_rout = 10;
  add_duel_units(scenario, 0, 4, true);
  return scenario.build();
}

}  // namespace tolvaran::testkit
