/*
 * Assembles a synthetic game installation. game_data_folder collects the data files in memory from
 * the other test builders. game_folder_executable builds a PE image with strings, menus, dialogs
 * and cursors. write_game_folder writes both to disk, plus optional music. GameFolderSpec picks
 * the game, which decides the palette, executable and help names and the start-screen index.
 * lower_case_names is applied to every written name, folder names included.
 */
#include "testkit/game_folder_builder.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "formats/text.h"
#include "testkit/campaign_art_builder.h"
#include "testkit/director_builder.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/interface_art_builder.h"
#include "testkit/hlp_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/pe_builder.h"
#include "testkit/start_screen_builder.h"
#include "testkit/sound_builder.h"

namespace tolvaran::testkit {

namespace {

// The order sets the cursor ids: SWORD gets id 1 and the last name gets id 13.
constexpr const char16_t* kCursorNames[] = {
    u"SWORD",     u"SLING",         u"ARROW",         u"BOLT",      u"JAVELIN",       u"MOVENORTH",     u"MOVENORTHEAST",
    u"MOVESOUTHEAST", u"MOVESOUTH", u"MOVESOUTHWEST", u"MOVENORTHWEST", u"MOVEEAST", u"MOVEWEST"};

// Copies each byte as one UTF-16 unit.
std::u16string to_u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string name_of(const std::string& name, const GameFolderSpec& spec) {
  return spec.lower_case_names ? ascii_lowered(name) : name;
}

void write(const std::filesystem::path& path, const ByteVec& bytes) {
  // A name with a folder part ("Scenario Editor/MainUnits.unt") gets its folder.
  std::filesystem::create_directories(path.parent_path());
  // trunc makes a rerun over an existing folder replace each file's contents.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Failures of opening or writing are reported through the stream state, which is checked once
  // here.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string palette_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.PAL";
    case GameKind::Ilvret: return "ILVRET.PAL";
    // Every game other than the two named ones, including Talvorian, gets the first game's names.
    default: return "GAME.PAL";
  }
}

std::string exe_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.EXE";
    case GameKind::Ilvret: return "ILVRET.EXE";
    default: return "TALV.EXE";
  }
}

// Start-screen index: 0 for the first game, 1 for Vorsanth, 2 for Ilvret.
std::uint8_t start_game_index(GameKind game) {
  return game == GameKind::Vorsanth ? 1 : game == GameKind::Ilvret ? 2 : 0;
}

// The network game's dialogs: the choice between hosting and joining (list
// box 101), hosting (name 101, port 103), joining (name 101, host 102, port
// 103) and the chat line (107, sent by 108); OK 1, Cancel 2 and Help 9.
void add_network_dialogs(PeBuilder& pe) {
  auto control = [](std::int16_t x, std::int16_t y, std::int16_t cx, std::uint16_t id, std::uint16_t cls,
                    std::u16string title) {
    DialogItemFields f;
    // Controls of class 0x83 are 30 units tall; all the others are 12.
    f.x = x, f.y = y, f.cx = cx, f.cy = cls == 0x83 ? 30 : 12;
    f.id = id;
    f.class_name = cls;
    f.title = std::move(title);
    return f;
  };
  // Appends OK (1), Cancel (2) and Help (9) side by side at x 10, 60 and 110 on row y.
  auto buttons = [&](std::int16_t y, std::vector<DialogItemFields> items) {
    items.push_back(control(10, y, 40, 1, 0x80, u"OK"));
    items.push_back(control(60, y, 40, 2, 0x80, u"Cancel"));
    items.push_back(control(110, y, 40, 9, 0x80, u"Help"));
    return items;
  };
  // Each dialog is 160 wide and added under its name as resource type 5.
  auto add = [&](const char16_t* name, const char16_t* title, std::int16_t cy, std::vector<DialogItemFields> items) {
    DialogBuilder d;
    d.title = title;
    d.cx = 160, d.cy = cy;
    d.items = std::move(items);
    pe.add(std::uint16_t{5}, name, d.build());
  };
  add(u"ENUMDIALOG", u"Network", 70, buttons(50, {control(10, 10, 140, 101, 0x83, u"")}));
  add(u"STARTSERVER", u"Host", 70,
      buttons(50, {control(10, 10, 140, 101, 0x81, u""), control(10, 30, 60, 103, 0x81, u"")}));
  add(u"STARTCLIENT", u"Join", 90,
      buttons(70, {control(10, 10, 140, 101, 0x81, u""), control(10, 30, 140, 102, 0x81, u""),
                   control(10, 50, 60, 103, 0x81, u"")}));
  // NETCHAT gets its own Help button at the same x as the shared one, but no OK or Cancel.
  add(u"NETCHAT", u"Chat", 50,
      {control(10, 10, 140, 107, 0x81, u""), control(10, 30, 40, 108, 0x80, u"Send"),
       control(110, 30, 40, 9, 0x80, u"Help")});
}

}  // namespace

std::array<std::uint8_t, 3> game_folder_colour(std::uint8_t index) {
  // Index 0 is special-cased to black. Other indices mix three multipliers: index 1 gives (37,
  // 101, 254), and index 7 gives (259 % 256 = 3, 707 % 256 = 195, 248).
  if (index == 0) return {0, 0, 0};
  return {static_cast<std::uint8_t>(index * 37 % 256), static_cast<std::uint8_t>(index * 101 % 256),
          static_cast<std::uint8_t>(255 - index)};
}

ByteVec game_folder_executable(const GameFolderSpec& spec) {
  PeBuilder pe;
  pe.image_base = kToolbarImageBase;
  add_first_game_toolbar_texts(pe);
  add_synthetic_interface_dialogs(pe);
  add_campaign_executable_parts(pe, spec.game, false);
  // The string table, gathered by id and written in blocks of 16.
  std::map<std::uint16_t, std::u16string> strings;
  strings[1] = to_u16(spec.title);
  strings[2] = u"Synthetic message";
  // The network game's strings: 109 (joined), 201, 204, 205, 216 and 219.
  strings[109] = u"Connected";
  strings[201] = u"Hosting failed";
  strings[204] = u"Host a game";
  strings[205] = u"Join a game";
  strings[216] = u"Joining failed";
  strings[219] = u"The other player left";
  strings[83] = u"Not available in this version.";
  // These helpers write into the same id map, so their strings end up in the same table blocks as
  // the ones above.
  add_campaign_strings(strings);
  add_synthetic_start_strings(strings, start_game_index(spec.game));
  add_synthetic_start_dialogs(pe);

  MenuBuilder menu;
  // One separator value is reused for every divider in the menus below.
  const MenuEntry separator{u"", 0, {}, 0x800};
  // Top-level entries have id 0 and carry their submenus. The commands sit one level down.
  menu.items = {MenuEntry{u"&Game", 0,
                          {MenuEntry{u"E&xit", 210, {}, 0}, separator, MenuEntry{u"&Save\tCtrl+S", 226, {}, 0},
                           MenuEntry{u"Save &As...", 227, {}, 0}, separator, MenuEntry{u"&Leave Battle", 211, {}, 0},
                           MenuEntry{u"&Quit", 101, {}, 0}},
                          0},
                MenuEntry{u"&Options", 0,
                          {MenuEntry{u"&Preferences", 230, {}, 0}, MenuEntry{u"&Message Log", 239, {}, 0},
                           MenuEntry{u"&Next Phase", 224, {}, 0}, MenuEntry{u"&Chat...", 241, {}, 0}},
                          0},
                MenuEntry{u"&View", 0,
                          {MenuEntry{u"Zoom &In", 218, {}, 0}, MenuEntry{u"&Normal", 217, {}, 0},
                           MenuEntry{u"Zoom &Out", 216, {}, 0}, separator, MenuEntry{u"&Turn View", 223, {}, 0}},
                          0},
                MenuEntry{u"&Help", 0,
                          {MenuEntry{u"&Contents", 238, {}, 0}, MenuEntry{u"&History", 236, {}, 0},
                           MenuEntry{u"&Victory Conditions", 237, {}, 0}, separator,
                           MenuEntry{u"&About...", 102, {}, 0}},
                          0}};
  pe.add(std::uint16_t{4}, u"CHILDMENU", menu.build());

  DialogBuilder message;
  message.title = u"Message";
  // Sets only y. x, width and height keep DialogItemFields' defaults.
  auto item = [](std::int16_t y, std::uint16_t id, std::uint16_t cls, std::u16string title) {
    DialogItemFields f;
    f.y = y;
    f.id = id;
    f.class_name = cls;
    f.title = std::move(title);
    return f;
  };
  message.items = {item(0, 101, 0x82, u"line 1"), item(14, 102, 0x82, u"line 2"), item(28, 103, 0x82, u"line 3"),
                   item(60, 1, 0x80, u"OK")};
  pe.add(std::uint16_t{5}, u"MESSAGEBOX", message.build());

  DialogBuilder prefs;
  prefs.title = u"Preferences";
  for (std::uint16_t id : {101, 102, 104, 15, 103, 17, 20, 18, 19, 21, 22, 254, 255, 1, 2}) {
    // The ids are stacked 12 units apart in list order: 101 at y 0, 102 at 12, and the last, 2, at
    // 168.
    prefs.items.push_back(item(static_cast<std::int16_t>(prefs.items.size() * 12), id, 0x80, u"x"));
  }
  pe.add(std::uint16_t{5}, u"PREFERENCES", prefs.build());

  DialogBuilder load_save;
  load_save.title = u"Load/Save";
  load_save.items = {item(0, 0, 0x82, u"caption"), item(14, 10, 0x81, u""), item(28, 11, 0x83, u""),
                     item(70, 12, 0x81, u""), item(84, 1, 0x80, u"OK"), item(84, 2, 0x80, u"Cancel"),
                     item(84, 13, 0x80, u"Delete")};
  pe.add(std::uint16_t{5}, u"LOADSAVEDLG", load_save.build());
  add_network_dialogs(pe);
  DialogBuilder about;
  about.title = u"About Synthetic Battles";
  // "Version 1.0" is listed first but placed lower (y 20), so it shows under the title text. Both
  // static texts use id 0xFFFF.
  about.items = {item(20, 0xFFFF, 0x82, u"Version 1.0"), item(5, 0xFFFF, 0x82, u"Synthetic Battles"),
                 item(60, 1, 0x80, u"&Done")};
  pe.add(std::uint16_t{5}, u"ABOUTDLG", about.build());

  std::map<std::uint16_t, std::vector<std::u16string>> blocks;
  for (const auto& [id, text] : strings) {
    // PE string tables hold 16 strings per block, and block n covers ids (n-1)*16 to n*16-1. Id
    // 219 goes to block 14, slot 11, and id 83 to block 6, slot 3.
    auto& block = blocks[static_cast<std::uint16_t>(id / 16 + 1)];
    // Every block holds 16 strings. Ids missing from a block stay empty, and a later resize of the
    // same block keeps the strings already set.
    block.resize(16);
    block[id % 16] = text;
  }
  // std::map emits the blocks in ascending id order.
  for (const auto& [block, texts] : blocks) pe.add(std::uint16_t{6}, block, string_table_block(texts));

  std::uint16_t cursor_id = 1;
  for (const char16_t* name : kCursorNames) {
    CursorBuilder cursor;
    // Only the first cursor, SWORD, gets a hotspot.
    if (cursor_id == 1) cursor.hotspot_x = 3, cursor.hotspot_y = 5;
    for (int y = 0; y < 8; ++y) {
      // Sets the 8 x 8 top-left pixels with both flags false.
      for (int x = 0; x < 8; ++x) cursor.set(x, y, false, false);
    }
    pe.add(std::uint16_t{1}, cursor_id, cursor.build());
    // The cursor image goes in under its numeric id, and the named group refers back to that id.
    pe.add(std::uint16_t{12}, std::u16string(name), cursor_group(cursor_id));
    ++cursor_id;
  }
  return pe.build();
}

DataFolderBuilder game_data_folder(const GameFolderSpec& spec) {
  SyntheticFolderSpec data;
  // The terrain art follows the game, with the first game's art for any kind not named here.
  data.terrain = spec.game == GameKind::Vorsanth ? TerrainArt::SecondGame
                 : spec.game == GameKind::Ilvret ? TerrainArt::ThirdGame
                                                 : TerrainArt::FirstGame;
  DataFolderBuilder folder = synthetic_data_folder(data);
  add_synthetic_interface_art(folder);
  folder.file("ELITE.SCN", synthetic_elite_scenario());
  // The play scenario once more on a map named after one of the first
  // game's battles, which has an overview window.
  SyntheticFolderSpec overview_battle = data;
  overview_battle.map_file = "PARAIT.MAP";
  folder.file("PARAIT.MAP", synthetic_map_bytes(overview_battle));
  folder.file("PARAIT.SCN", synthetic_play_scenario(overview_battle));
  add_synthetic_start_files(folder, start_game_index(spec.game));
  if (spec.campaign) add_campaign_art(folder, CampaignArtSpec{spec.game});
  // The third game carries the scenario editor's catalogue and plan library.
  if (spec.game == GameKind::Ilvret) add_synthetic_editor_files(folder);
  // Drops every palette the base folder brought, so the folder ends with at most the one palette
  // written below, or none when spec.palette is false.
  for (const char* name : {"GAME.PAL", "VORSANTH.PAL", "ILVRET.PAL"}) folder.remove(name);
  if (spec.palette) {
    PaletteBuilder palette;
    for (int i = 0; i < 256; ++i) {
      const auto colour = game_folder_colour(static_cast<std::uint8_t>(i));
      // Packs three bytes per index, so colour i fills rgb[3i] to rgb[3i+2].
      std::copy(colour.begin(), colour.end(), palette.rgb.begin() + i * 3);
    }
    // Four remap tables, as the games' palettes have: the first shades
    // shadows, the fourth the battle view's highlighted hexes.
    palette.remap().remap().remap().remap();
    folder.file(palette_name(spec.game), palette.build());
  }
  // The help file is named after the game, as the executable is.
  folder.file(spec.game == GameKind::Vorsanth ? "VORSANTH.HLP" : spec.game == GameKind::Ilvret ? "ILVRET.HLP" : "TALV.HLP",
              game_folder_help_file());
  folder.file("CREDITS.RTF", game_folder_credits());
  if (spec.intro) folder.file("INTRO.EXE", game_folder_intro());
  return folder;
}

ByteVec game_folder_music_track(int number) {
  // The frequency grows with the track number: track 2 is 440 Hz and track 7 is 1540 Hz.
  return vorbis_file(22050, 1, tone(22050, 1, 220.0 * number, 3.0));
}

ByteVec game_folder_help_file() {
  HlpBuilder help;
  help.title = "Synthetic Help";
  help.topic("Playing").text({"Move your units.", "Win the battle."}, {0x82, 0xFF});
  help.topic("Tutorial").text({"Welcome to the tutorial."}, {0xFF});
  help.topic("Campaign rules").text({"Conquer every province."}, {0xFF});
  return help.build();
}

ByteVec game_folder_credits() {
  // A minimal RTF with one font table, where each \par ends a line of credits.
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}Synthetic Battles\\par Credits one\\par Credits two}";
  return ByteVec(rtf.begin(), rtf.end());
}

ByteVec game_folder_intro() {
  DirectorBuilder b;
  b.stage(64, 48, 15);
  std::array<std::uint8_t, 768> rgb{};
  rgb[3] = 255;      // index 1 red
  rgb[3 * 2 + 1] = 255;  // index 2 green
  b.palette(1, rgb);
  // Bitmap 2 is filled with palette index 1 and bitmap 3 with index 2, making the red and green
  // frames.
  b.bitmap(2, 64, 48, ByteVec(64 * 48, 1));
  b.bitmap(3, 64, 48, ByteVec(64 * 48, 2));
  FrameSpec red;
  red.palette = 1;
  // The negative tempos -2 and -30 are what give the red frame its 2 s and the green frame its 30
  // s.
  red.tempo = -2;
  red.sprites = {SpriteSpec{2, 0, 0, 0, 1}};
  FrameSpec green;
  green.tempo = -30;
  green.sprites = {SpriteSpec{3, 0, 0, 0, 1}};
  b.frames = {red, green};
  return b.projector();
}

std::filesystem::path write_game_folder(const std::filesystem::path& root, const GameFolderSpec& spec) {
  const std::filesystem::path data = root / name_of("DATA", spec);
  std::filesystem::create_directories(data);
  // The data folder is written before the executable, and each data file's name passes through
  // name_of.
  for (const auto& [name, bytes] : game_data_folder(spec).files) write(data / name_of(name, spec), bytes);
  if (spec.executable) write(root / name_of(exe_name(spec.game), spec), game_folder_executable(spec));
  if (spec.music) {
    const std::filesystem::path music = root / name_of("MUSIC", spec);
    std::filesystem::create_directories(music);
    // Only tracks 2 to 7 are written, named Track02.ogg to Track07.ogg.
    for (int n = 2; n <= 7; ++n)
      write(music / name_of(fmt::format("Track{:02}.ogg", n), spec), game_folder_music_track(n));
    // The first game gets its start tune as a WAV in the data folder, not in MUSIC.
    if (spec.game == GameKind::Talvorian) {
      write(data / name_of("START.WAV", spec), wav_file(22050, 1, tone(22050, 1, 440.0, 3.0)));
    }
  }
  // Returns the data folder's path, not the root.
  return data;
}

}  // namespace tolvaran::testkit
