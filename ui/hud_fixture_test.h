#pragma once

// Small HUD fixtures shared by the HUD tests: fonts of solid blocks, solid
// images, and a HudContext whose executable holds given strings and dialog
// templates.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/hud_assets.h"
#include "testkit/exe_resource_builders.h"
#include "testkit/pe_builder.h"

namespace tolvaran::hud_fixture {

// Every glyph a w x 2 block of one ink, its top 10 pixels above the
// baseline (so drawn at y it covers rows y and y + 1).
inline BitmapFont block_font(std::uint8_t ink, std::uint64_t w = 2) {
  BitmapFont font;
  for (int i = 0; i < 94; ++i) font.glyphs.push_back(Glyph{Canvas{std::vector<std::uint8_t>(w * 2, ink), w, 2}, 10});
  return font;
}

inline Canvas solid(std::uint64_t w, std::uint64_t h, std::uint8_t colour) {
  return Canvas{std::vector<std::uint8_t>(w * h, colour), w, h};
}

inline std::uint8_t pixel(const Canvas& c, std::int64_t x, std::int64_t y) {
  return c.pixels[static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x)];
}

inline testkit::DialogItemFields control(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy,
                                         std::uint16_t id, std::uint16_t cls, std::u16string title) {
  testkit::DialogItemFields f;
  f.x = x, f.y = y, f.cx = cx, f.cy = cy, f.id = id, f.class_name = cls, f.title = std::move(title);
  return f;
}

// An executable with these strings (by id) and dialog templates.
inline ExeResources resources(const std::map<std::uint16_t, std::u16string>& strings,
                              const std::vector<std::pair<std::u16string, testkit::DialogBuilder>>& dialogs = {}) {
  testkit::PeBuilder pe;
  std::map<std::uint16_t, std::vector<std::u16string>> blocks;
  for (const auto& [id, text] : strings) {
    auto& block = blocks[static_cast<std::uint16_t>(id / 16 + 1)];
    block.resize(16);
    block[id % 16] = text;
  }
  for (const auto& [block, texts] : blocks) pe.add(std::uint16_t{6}, block, testkit::string_table_block(texts));
  for (const auto& [name, dialog] : dialogs) pe.add(std::uint16_t{5}, name, dialog.build());
  auto read = pe_read_resources(Bytes(pe.build()));
  EXPECT_TRUE(read);
  return read.value_or(ExeResources{});
}

// Fonts of blocks: the text font ink 60, the game font ink 61.
inline HudContext hud_with_fonts() {
  HudContext hud;
  hud.text_font = block_font(60);
  hud.game_font = block_font(61);
  return hud;
}

}  // namespace tolvaran::hud_fixture
