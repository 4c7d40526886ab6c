#include "testkit/game_folder_builder.h"

#include <fstream>
#include <stdexcept>

#include "testkit/eif_builder.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/map_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/pe_builder.h"
#include "testkit/scenario_builder.h"

namespace tolvaran::testkit {

namespace {

constexpr const char16_t* kCursorNames[] = {
    u"SWORD",     u"SLING",         u"ARROW",         u"BOLT",      u"JAVELIN",       u"MOVENORTH",     u"MOVENORTHEAST",
    u"MOVESOUTHEAST", u"MOVESOUTH", u"MOVESOUTHWEST", u"MOVENORTHWEST", u"MOVEEAST", u"MOVEWEST"};

std::u16string to_u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string name_of(const std::string& name, const GameFolderSpec& spec) {
  if (!spec.lower_case_names) return name;
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void write(const std::filesystem::path& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string palette_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.PAL";
    case GameKind::Ilvret: return "ILVRET.PAL";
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

}  // namespace

std::array<std::uint8_t, 3> game_folder_colour(std::uint8_t index) {
  if (index == 0) return {0, 0, 0};
  return {static_cast<std::uint8_t>(index * 37 % 256), static_cast<std::uint8_t>(index * 101 % 256),
          static_cast<std::uint8_t>(255 - index)};
}

ByteVec game_folder_executable(const GameFolderSpec& spec) {
  PeBuilder pe;
  std::vector<std::u16string> strings(16);
  strings[1] = to_u16(spec.title);
  strings[2] = u"Synthetic message";
  pe.add(std::uint16_t{6}, std::uint16_t{1}, string_table_block(strings));

  MenuBuilder menu;
  menu.items = {MenuEntry{u"&Game", 0, {MenuEntry{u"E&xit", 210, {}, 0}}, 0},
                MenuEntry{u"&Options", 0, {MenuEntry{u"&Preferences", 230, {}, 0}}, 0}};
  pe.add(std::uint16_t{4}, u"CHILDMENU", menu.build());

  DialogBuilder message;
  message.title = u"Message";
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
    prefs.items.push_back(item(static_cast<std::int16_t>(prefs.items.size() * 12), id, 0x80, u"x"));
  }
  pe.add(std::uint16_t{5}, u"PREFERENCES", prefs.build());

  std::uint16_t cursor_id = 1;
  for (const char16_t* name : kCursorNames) {
    CursorBuilder cursor;
    if (cursor_id == 1) cursor.hotspot_x = 3, cursor.hotspot_y = 5;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) cursor.set(x, y, false, false);
    }
    pe.add(std::uint16_t{1}, cursor_id, cursor.build());
    pe.add(std::uint16_t{12}, std::u16string(name), cursor_group(cursor_id));
    ++cursor_id;
  }
  return pe.build();
}

ByteVec game_folder_eif(const std::string& title, int groups, int cels) {
  EifBuilder eif;
  eif.title = title;
  for (int g = 0; g < groups; ++g) {
    eif.group("GROUP" + std::to_string(g));
    for (int c = 0; c < cels; ++c) {
      const auto colour = static_cast<std::uint8_t>(1 + g * cels + c);
      std::vector<std::uint8_t> pixels(16, colour);
      eif.raw_cel("CEL" + std::to_string(c), 4, 4, pixels);
    }
  }
  return eif.build();
}

std::filesystem::path write_game_folder(const std::filesystem::path& root, const GameFolderSpec& spec) {
  const std::filesystem::path data = root / name_of("DATA", spec);
  std::filesystem::create_directories(data);
  if (spec.palette) {
    PaletteBuilder palette;
    for (int i = 0; i < 256; ++i) {
      const auto colour = game_folder_colour(static_cast<std::uint8_t>(i));
      for (int k = 0; k < 3; ++k) palette.rgb[static_cast<std::size_t>(i * 3 + k)] = colour[static_cast<std::size_t>(k)];
    }
    palette.remap();
    write(data / name_of(palette_name(spec.game), spec), palette.build());
  }
  MapBuilder map;
  map.size(12, 10);
  write(data / name_of("TEST.MAP", spec), map.build());
  write(data / name_of("TEST.SCN", spec), ScnBuilder{}.build());
  write(data / name_of("UNITS.EIF", spec), game_folder_eif("UNITS", 3, 4));
  write(data / name_of("FONTS.EIF", spec), game_folder_eif("FONTS", 2, 8));
  if (spec.executable) write(root / name_of(exe_name(spec.game), spec), game_folder_executable(spec));
  return data;
}

}  // namespace tolvaran::testkit
