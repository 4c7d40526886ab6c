#include "ui/hud_draw.h"

#include <gtest/gtest.h>

#include "ui/hud_fixture_test.h"

namespace tolvaran {
namespace {

using hud_fixture::hud_with_fonts;
using hud_fixture::pixel;
using hud_fixture::solid;

constexpr std::uint32_t W = 640, H = 400;

std::vector<std::uint8_t> row_of(const Canvas& c, std::int64_t y) {
  return {c.pixels.begin() + y * static_cast<std::int64_t>(c.width),
          c.pixels.begin() + (y + 1) * static_cast<std::int64_t>(c.width)};
}

bool all_zero(const Canvas& c) {
  return std::all_of(c.pixels.begin(), c.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

TEST(HudDraw, EmptyContextDrawsNothing) {
  const Canvas canvas = hud_draw(HudContext{}, W, H, HudFrame{});
  EXPECT_EQ(canvas.width, W);
  EXPECT_EQ(canvas.height, H);
  EXPECT_TRUE(all_zero(canvas));
  EXPECT_TRUE(all_zero(hud_draw(HudContext{}, 0, 0, HudFrame{})));
}

TEST(HudDraw, OverviewWindow) {
  HudContext hud;
  // Cel 0 80 x 60 (colour 1), cel 1 90 x 60 (colour 2), cel 2 the map 20 x 10.
  hud.overview_art = {{"Two", {solid(80, 60, 1), solid(80, 60, 1)}},
                      {"Field", {solid(80, 60, 1), solid(90, 60, 2), solid(20, 10, 3)}}};
  HudFrame frame;
  frame.overview = OverviewModel{{{0.5f, 0.5f, 249}, {0.9f, 0.5f, 252}, {1.5f, 0.5f, 249}}, "Two", 0, 0, 1, 1, 0};
  EXPECT_TRUE(all_zero(hud_draw(hud, W, H, frame)));  // two cels: not even the art

  frame.overview->battle_name = "Field";
  const Canvas c = hud_draw(hud, W, H, frame);
  // The art at (W - 80 - 4, 53); the map area from x = W - 80 + 26, y = 79.
  EXPECT_EQ(pixel(c, W - 84, 53), 1);
  EXPECT_EQ(pixel(c, W - 84 - 1, 53), 0);
  const std::int64_t L = W - 54;
  // The view rectangle covers the whole map: its outline is white.
  EXPECT_EQ(pixel(c, L, 79), 255);
  EXPECT_EQ(pixel(c, L + 19, 88), 255);
  EXPECT_EQ(pixel(c, L + 19, 79), 255);
  // The markers: (10, 5) and its three neighbours; the one at the map's
  // right edge keeps only what lies on the map; the one off the map none.
  EXPECT_EQ(pixel(c, L + 10, 84), 249);
  EXPECT_EQ(pixel(c, L + 11, 85), 249);
  EXPECT_EQ(pixel(c, L + 12, 84), 1);
  EXPECT_EQ(pixel(c, L + 18, 85), 252);
  EXPECT_EQ(pixel(c, L + 19, 85), 255);  // the view's outline is drawn over the markers
  EXPECT_EQ(pixel(c, L + 20, 85), 1);

  // A view rectangle turned inside out: no rows, the columns still drawn
  // while top <= bottom.
  frame.overview->markers.clear();
  frame.overview->left = 0.8f;
  frame.overview->right = 0.2f;
  const Canvas inside_out = hud_draw(hud, W, H, frame);
  EXPECT_EQ(pixel(inside_out, L + 10, 79), 1);
  EXPECT_EQ(pixel(inside_out, L + 16, 84), 255);
  EXPECT_EQ(pixel(inside_out, L + 3, 84), 255);

  // Cel 1 while the field is turned; its own width places it.
  frame.overview->turned = 1;
  const Canvas turned = hud_draw(hud, W, H, frame);
  EXPECT_EQ(pixel(turned, W - 94, 53), 2);
  frame.overview->turned = 3;
  EXPECT_TRUE(all_zero(hud_draw(hud, W, H, frame)));

  // The hit test takes the map's left edge from cel 0, whatever is shown.
  EXPECT_EQ(overview_map_hit(hud, "Field", W, static_cast<std::int32_t>(L), 79), (std::pair{0.0f, 0.0f}));
  EXPECT_EQ(overview_map_hit(hud, "Field", W, static_cast<std::int32_t>(L + 10), 84), (std::pair{0.5f, 0.5f}));
  EXPECT_FALSE(overview_map_hit(hud, "Field", W, static_cast<std::int32_t>(L + 20), 84));
  EXPECT_FALSE(overview_map_hit(hud, "Field", W, static_cast<std::int32_t>(L - 1), 84));
  EXPECT_FALSE(overview_map_hit(hud, "Field", W, static_cast<std::int32_t>(L), 89));
  EXPECT_FALSE(overview_map_hit(hud, "Two", W, static_cast<std::int32_t>(L), 80));
  EXPECT_FALSE(overview_map_hit(hud, "Missing", W, static_cast<std::int32_t>(L), 80));
}

TEST(HudDraw, ToolbarStripRows) {
  struct Case {
    std::uint64_t tile_height;
    std::int64_t last_row;  // the last row the strip fills
  };
  for (const Case& c : {Case{40, 48}, Case{20, 38}, Case{30, 48}}) {
    HudContext hud;
    hud.blocks_tile = solid(7, c.tile_height, 5);
    hud.blocks_tile->pixels[1] = 0;  // copied too: the strip is opaque
    const Canvas canvas = hud_draw(hud, W, H, HudFrame{});
    EXPECT_EQ(pixel(canvas, 0, 18), 0);
    EXPECT_EQ(pixel(canvas, 0, 19), 5);
    EXPECT_EQ(pixel(canvas, 1, 19), 0);
    EXPECT_EQ(pixel(canvas, W - 1, c.last_row), 5) << c.tile_height;
    EXPECT_EQ(pixel(canvas, W - 1, c.last_row + 1), 0) << c.tile_height;
  }
  HudContext empty_tile;
  empty_tile.blocks_tile = Canvas{{}, 0, 30};
  EXPECT_TRUE(all_zero(hud_draw(empty_tile, W, H, HudFrame{})));
}

TEST(HudDraw, ToolbarButtonStates) {
  static const std::vector<ToolbarButton> buttons{
      {"B", "NextPhase", 1, 100}, {"B", "Undo", 19, 200}, {"B", "Open", 0, 300}, {"B", "MLE", 22, 400},
      {"B", "Details", 9, 500}};
  HudContext hud;
  hud.toolbar.buttons = buttons;
  // Images: 10 + state for every row; the details button has only three.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    std::vector<Canvas> images;
    for (std::uint8_t s = 0; s < (i == 4 ? 3 : 4); ++s) images.push_back(solid(24, 22, static_cast<std::uint8_t>(10 + s)));
    hud.button_images.push_back(std::move(images));
  }
  PlayState play;
  play.undo.push_back(UndoEntry{0, play.game});
  const auto state_at = [&](std::int64_t centre, std::optional<std::pair<std::int32_t, std::int32_t>> held) {
    hud.pointer_held = held.has_value();
    if (held) std::tie(hud.pointer_x, hud.pointer_y) = *held;
    HudFrame frame;
    frame.play = &play;
    return pixel(hud_draw(hud, W, H, frame), centre - 12, 23);
  };
  EXPECT_EQ(state_at(100, std::nullopt), 10);
  EXPECT_EQ(state_at(100, std::pair{88, 44}), 11);   // x = centre - 12, last row: pressed
  EXPECT_EQ(state_at(100, std::pair{112, 30}), 10);  // x = centre + 12: not pressed
  EXPECT_EQ(state_at(100, std::pair{100, 45}), 10);
  EXPECT_EQ(state_at(200, std::nullopt), 10);  // undo with a step to undo
  EXPECT_EQ(state_at(300, std::nullopt), 12);  // code 0 is always off
  EXPECT_EQ(state_at(400, std::nullopt), 12);  // codes 20 and above too
  EXPECT_EQ(state_at(500, std::nullopt), 12);  // no selection
  EXPECT_EQ(state_at(500, std::pair{500, 30}), 0);  // pressed and off: no fourth image, nothing drawn
  play.battle_over = true;
  EXPECT_EQ(state_at(200, std::nullopt), 12);
  play.battle_over = false;
  play.undo.clear();
  EXPECT_EQ(state_at(200, std::nullopt), 12);

  // The table of states without a battle.
  for (std::uint32_t code = 0; code < 30; ++code) {
    const bool off = code == 0 || code == 5 || code == 6 || code == 9 || code >= 16;
    EXPECT_EQ(hud_button_disabled(nullptr, code), off) << code;
  }
  // More rows than image lists: only the rows with images.
  hud.button_images.resize(1);
  hud.pointer_held = false;
  const Canvas one = hud_draw(hud, W, H, HudFrame{});
  EXPECT_EQ(pixel(one, 88, 23), 10);
  EXPECT_EQ(pixel(one, 188, 23), 0);
}

TEST(HudDraw, StatusBar) {
  HudContext hud = hud_with_fonts();
  hud.status_bar_art = {solid(30, 50, 20), solid(16, 50, 21), solid(30, 50, 22), solid(4, 50, 23)};
  HudFrame frame;
  frame.status = {"Moved", "Turn 3", "Normal"};
  const Canvas c = hud_draw(hud, W, H, frame);
  const std::int64_t y = H - 50;
  EXPECT_EQ(pixel(c, 0, y - 1), 0);
  EXPECT_EQ(pixel(c, 0, y), 20);
  EXPECT_EQ(pixel(c, 40, y), 21);
  EXPECT_EQ(pixel(c, W - 30, H - 1), 22);
  EXPECT_EQ(pixel(c, W - 31, H - 1), 21);
  const std::int64_t s1 = W * 3 / 4, s2 = W * 6 / 7;
  EXPECT_EQ(pixel(c, s1 - 2, y), 23);
  EXPECT_EQ(pixel(c, s1 + 1, y), 23);
  EXPECT_EQ(pixel(c, s2 - 2, y), 23);
  // The three texts in the text font.
  EXPECT_EQ(pixel(c, 34, H - 32), 60);
  EXPECT_EQ(pixel(c, s1 + 6, H - 32), 60);
  EXPECT_EQ(pixel(c, s2 + 6, H - 32), 60);

  for (std::size_t count : {3u, 5u}) {
    HudContext other = hud;
    other.status_bar_art.resize(count, solid(4, 50, 24));
    EXPECT_TRUE(all_zero(hud_draw(other, W, H, frame))) << count;
  }
  // A middle piece of width 0 is not repeated; the rest is drawn.
  hud.status_bar_art[1] = Canvas{{}, 0, 50};
  const Canvas no_middle = hud_draw(hud, W, H, frame);
  EXPECT_EQ(pixel(no_middle, 0, y), 20);
  EXPECT_EQ(pixel(no_middle, 40, y), 0);
  EXPECT_EQ(pixel(no_middle, 34, H - 32), 60);
}

// The straightforward wrapping: the width of every candidate line measured
// whole.
std::vector<std::string> reference_wrap(const BitmapFont& font, const std::vector<std::string>& messages) {
  std::vector<std::string> lines;
  for (const std::string& message : messages) {
    std::string line;
    std::size_t at = 0;
    while (at < message.size()) {
      const std::size_t start = message.find_first_not_of(" \t\r\n\f\v", at);
      if (start == std::string::npos) break;
      std::size_t end = message.find_first_of(" \t\r\n\f\v", start);
      if (end == std::string::npos) end = message.size();
      const std::string word = message.substr(start, end - start);
      at = end;
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && bitmap_font_text_width(font, candidate) >= 247) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
  }
  if (lines.size() > 7) lines.erase(lines.begin(), lines.end() - 7);
  return lines;
}

// Lines kept with their widths as they grow equal lines measured whole:
// glyphs of several widths, a glyph for the space or none, multi-byte and
// invalid UTF-8, tabs and runs of spaces.
TEST(HudDraw, MessageLinesEqualTheStraightforwardWrapping) {
  std::uint32_t seed = 5;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000u; };
  const char* pieces[] = {"a", "bb", "ccc", " ", "  ", "\t", "\xc3\xa9", "\xe2\x82\xac", "\xff", "\xc3", "wwww"};
  for (const std::uint64_t first_code : {33u, 32u}) {
    BitmapFont font;
    font.first_code = first_code;
    for (int i = 0; i < 300; ++i) {
      const std::uint64_t w = 1 + static_cast<std::uint64_t>(i) % 9;
      font.glyphs.push_back(Glyph{Canvas{std::vector<std::uint8_t>(w, 7), w, 1}, 0});
    }
    for (int round = 0; round < 200; ++round) {
      std::vector<std::string> messages(1 + next() % 12);
      for (std::string& message : messages) {
        const std::size_t n = next() % 120;
        for (std::size_t k = 0; k < n; ++k) message += pieces[next() % std::size(pieces)];
      }
      ASSERT_EQ(hud_message_window_lines(font, messages), reference_wrap(font, messages)) << round;
    }
  }
}

TEST(HudDraw, MessageWindow) {
  HudContext hud = hud_with_fonts();
  // Every word "ww" of the 2-pixel glyphs is 4 pixels wide, a space 3: a
  // line takes 35 words (35 * 4 + 34 * 3 = 242 < 247) and the 36th breaks it.
  std::string long_message;
  for (int i = 0; i < 90; ++i) long_message += (i ? " ww" : "ww");
  const std::vector<std::string> one{long_message};
  const std::vector<std::string> lines = hud_message_window_lines(hud.game_font, one);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(bitmap_font_text_width(hud.game_font, lines[0]), 242);
  EXPECT_EQ(hud_message_window_lines(hud.game_font, std::vector<std::string>{""}),
            std::vector<std::string>{""});
  EXPECT_EQ(hud_message_window_lines(hud.game_font, std::vector<std::string>{"  a   b "}),
            std::vector<std::string>{"a b"});
  std::vector<std::string> many{long_message, long_message, "last"};
  const auto shown = hud_message_window_lines(hud.game_font, many);
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown.back(), "last");
  // Only the last messages are wrapped: a long log of messages of one to
  // three lines (and empty ones) shows the last seven lines of them all.
  std::vector<std::string> log, all_lines;
  for (int i = 0; i < 60; ++i) {
    std::string message;
    for (int w = 0; w < (i * 37) % 100; ++w) message += (w ? " ww" : "ww");
    log.push_back(message);
    for (std::string& line : hud_message_window_lines(hud.game_font, std::vector<std::string>{message})) {
      all_lines.push_back(std::move(line));
    }
    const std::vector<std::string> tail(all_lines.end() - std::min<std::ptrdiff_t>(7, std::ssize(all_lines)),
                                        all_lines.end());
    ASSERT_EQ(hud_message_window_lines(hud.game_font, log), tail) << i;
  }
  // A single word wider than the window stands alone.
  const std::string wide(200, 'w');
  EXPECT_EQ(hud_message_window_lines(hud.game_font, std::vector<std::string>{"a " + wide + " b"}),
            (std::vector<std::string>{"a", wide, "b"}));

  HudFrame frame;
  frame.message_lines = many;
  const Canvas c = hud_draw(hud, W, H, frame);
  EXPECT_EQ(pixel(c, W - 256, H - 162), 248);
  EXPECT_EQ(pixel(c, W - 3, H - 53), 248);
  EXPECT_EQ(pixel(c, W - 2, H - 100), 0);
  EXPECT_EQ(pixel(c, W - 256, H - 100), 248);
  EXPECT_EQ(pixel(c, W - 100, H - 150), 247);  // the title bar without a tile
  EXPECT_EQ(pixel(c, W - 100, H - 144), 248);
  EXPECT_EQ(pixel(c, W - 100, H - 54), 255);
  EXPECT_EQ(pixel(c, W - 252, H - 142), 61);                // the first line shown
  EXPECT_EQ(pixel(c, W - 252, H - 142 + 12 * 6), 61);       // the seventh
  EXPECT_EQ(pixel(c, W - 252 + 4 * 2, H - 142 + 12 * 6), 255);  // "last" is 8 pixels wide

  hud.blocks_tile = solid(3, 3, 6);
  hud.blocks_tile->pixels[0] = 7;  // the tile's corner lies on the window's
  const Canvas tiled = hud_draw(hud, W, H, frame);
  EXPECT_EQ(pixel(tiled, W - 253, H - 159), 7);
  EXPECT_EQ(pixel(tiled, W - 252, H - 159), 6);
}

TEST(HudDraw, TooltipClamped) {
  HudContext hud = hud_with_fonts();
  hud.tooltip_colour = 99;
  const std::int64_t tw = 8;  // "tip!" in 2-pixel glyphs
  const auto box = [&](std::int32_t x, std::int32_t y) {
    hud.tooltip.borrow()->text = "tip!";
    hud.tooltip.borrow()->x = x;
    hud.tooltip.borrow()->y = y;
    return hud_draw(hud, W, H, HudFrame{});
  };
  const Canvas middle = box(100, 100);
  EXPECT_EQ(pixel(middle, 100, 120), 248);
  EXPECT_EQ(pixel(middle, 101, 121), 99);
  EXPECT_EQ(pixel(middle, 100 + tw + 5, 134), 248);
  EXPECT_EQ(pixel(middle, 103, 121), 61);
  EXPECT_FALSE(hud.tooltip.borrowed());

  const Canvas corner = box(W - 3, H - 3);
  EXPECT_EQ(pixel(corner, W - 2, H - 2), 248);
  EXPECT_EQ(pixel(corner, W - 1, H - 2), 0);
  EXPECT_EQ(pixel(corner, W - 2 - tw - 5, H - 16), 248);
  EXPECT_EQ(row_of(corner, H - 17), std::vector<std::uint8_t>(W, 0));
  EXPECT_EQ(row_of(corner, H - 1), std::vector<std::uint8_t>(W, 0));
  const Canvas left = box(-50, 0);
  EXPECT_EQ(pixel(left, 0, 20), 248);
}

// The kept picture is hud_draw's, painted again exactly when something it
// shows changes: the status texts, the message log's last lines, the
// pointer, the tooltip, the size, the open dialog; the same frame again
// paints nothing.
TEST(HudPicture, PaintsAgainOnlyWhenWhatItShowsChanges) {
  HudContext hud = hud_with_fonts();
  hud.status_bar_art = {solid(30, 50, 20), solid(16, 50, 21), solid(30, 50, 22), solid(4, 50, 23)};
  hud.blocks_tile = solid(8, 8, 30);
  std::vector<std::string> log{"first", "second"};
  HudFrame frame;
  frame.status = {"Moved", "Turn 3", "Normal"};
  frame.message_lines = log;
  HudPicture picture;
  std::uint64_t paints = 0;
  const auto check = [&](bool painted, const char* what) {
    EXPECT_EQ(picture.draw(hud, W, H, frame), hud_draw(hud, W, H, frame)) << what;
    EXPECT_EQ(picture.paints(), paints + (painted ? 1 : 0)) << what;
    paints = picture.paints();
  };
  check(true, "first");
  check(false, "same");
  frame.status[1] = "Turn 4";
  check(true, "status");
  log.insert(log.begin(), "an older message that the window no longer shows");
  for (int i = 0; i < 8; ++i) log.push_back("line " + std::to_string(i));
  frame.message_lines = log;
  check(true, "log");
  log.front() = "another old message";
  frame.message_lines = log;
  check(false, "a message out of the window");
  hud.pointer_held = true;
  check(true, "pointer");
  hud.tooltip.borrow()->text = "Hint";
  check(true, "tooltip");
  EXPECT_EQ(picture.draw(hud, W + 1, H, frame), hud_draw(hud, W + 1, H, frame));
  EXPECT_EQ(picture.paints(), paints + 1);
  paints = picture.paints();
  check(true, "size back");
  // The open dialog: compared where it lies, not where it was copied from.
  OpenDialog dialog;
  dialog.resource = "LOADSAVEDLG";
  dialog.texts[10] = "a description";
  frame.dialog = &dialog;
  check(true, "a dialog");
  OpenDialog same = dialog;
  frame.dialog = &same;
  check(false, "an equal dialog elsewhere");
  same.texts[10] += "!";
  check(true, "its text");
  frame.dialog = nullptr;
  check(true, "closed");
  check(false, "still closed");
  picture.forget();
  check(true, "forgotten");
  const HudContext other = hud;
  EXPECT_EQ(picture.draw(other, W, H, frame), hud_draw(other, W, H, frame));
  EXPECT_EQ(picture.paints(), paints + 1);  // another HudContext: painted with its art
}

}  // namespace
}  // namespace tolvaran
