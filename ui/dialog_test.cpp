#include "ui/dialog.h"

#include <gtest/gtest.h>

#include "testkit/exe_resource_builders.h"
#include "testkit/pe_builder.h"

namespace tolvaran {
namespace {

using testkit::DialogBuilder;
using testkit::DialogItemFields;
using testkit::PeBuilder;

DialogItemFields item(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy, std::uint16_t id,
                      std::uint16_t cls, std::u16string title, std::uint32_t style = 0x50000000) {
  DialogItemFields f;
  f.x = x, f.y = y, f.cx = cx, f.cy = cy, f.id = id, f.class_name = cls, f.title = std::move(title);
  f.style = style;
  return f;
}

ExeResources resources_with(const std::vector<std::pair<std::u16string, DialogBuilder>>& dialogs) {
  PeBuilder pe;
  for (const auto& [name, dialog] : dialogs) pe.add(std::uint16_t{5}, name, dialog.build());
  auto resources = pe_read_resources(Bytes(pe.build()));
  EXPECT_TRUE(resources);
  return resources.value_or(ExeResources{});
}

// A font whose glyphs are 2 x 2 blocks of one ink colour, top on the line.
BitmapFont block_font(std::uint8_t ink) {
  BitmapFont font;
  for (int i = 0; i < 94; ++i) font.glyphs.push_back(Glyph{Canvas{std::vector<std::uint8_t>(4, ink), 2, 2}, 10});
  return font;
}

Canvas solid(std::uint64_t w, std::uint64_t h, std::uint8_t colour) {
  return Canvas{std::vector<std::uint8_t>(w * h, colour), w, h};
}

HudContext hud_with(ExeResources resources) {
  HudContext hud;
  hud.resources = std::move(resources);
  hud.text_font = block_font(60);
  hud.game_font = block_font(61);
  return hud;
}

std::uint8_t pixel(const Canvas& c, std::int64_t x, std::int64_t y) {
  return c.pixels[static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x)];
}

OpenDialog named(std::string name) {
  OpenDialog d;
  d.resource = std::move(name);
  return d;
}

TEST(DialogGeometry, PlacementAndControls) {
  const DialogPlacement p = dialog_placement(200, 100, 1280, 800);
  EXPECT_EQ(p, (DialogPlacement{465, 310, 350, 162}));
  const DialogPlacement wide = dialog_placement(1000, 100, 1280, 800);
  EXPECT_EQ(wide.x0, -235);  // (1280 - 1750) / 2, truncated toward zero
  EXPECT_EQ(dialog_placement(1, 1, 0, 0), (DialogPlacement{0, -9, 1, 1}));
  DialogItem control;
  control.x = 10, control.y = 20, control.cx = 41, control.cy = -9;
  EXPECT_EQ(dialog_control_rect(p, control), (DialogRect{465 + 17, 328 + 32, 71, -14}));

  DialogBuilder d;
  d.cx = 200, d.cy = 100;
  HudContext hud = hud_with(resources_with({{u"BOX", d}}));
  EXPECT_EQ(dialog_origin(hud, named("BOX"), 1280, 800), (DialogPoint{465, 328}));
  EXPECT_FALSE(dialog_origin(hud, named("MISSING"), 1280, 800));
  EXPECT_FALSE(dialog_origin(HudContext{}, named("BOX"), 1280, 800));
}

TEST(DialogGeometry, ControlClasses) {
  struct Case {
    std::uint16_t ordinal;
    std::uint32_t style;
    DialogControlClass cls;
    bool check_box;
  };
  const Case cases[] = {
      {0x80, 0x50000000, DialogControlClass::Button, false}, {0x80, 0x50000002, DialogControlClass::Button, true},
      {0x80, 0x50000003, DialogControlClass::Button, true},  {0x80, 0x50000009, DialogControlClass::Button, false},
      {0x80, 0x50000007, DialogControlClass::Button, false}, {0x81, 0, DialogControlClass::Edit, false},
      {0x82, 0, DialogControlClass::Static, false},          {0x83, 0, DialogControlClass::ListBox, false},
      {0x85, 0, DialogControlClass::Static, false},
  };
  for (const Case& c : cases) {
    DialogItem i;
    i.class_name = ResourceName::id(c.ordinal);
    i.style = c.style;
    EXPECT_EQ(dialog_control_class(i), c.cls) << c.ordinal;
    EXPECT_EQ(dialog_is_check_box(i), c.check_box) << c.style;
  }
  DialogItem named_class;
  named_class.class_name = ResourceName::named("Button");
  EXPECT_EQ(dialog_control_class(named_class), DialogControlClass::Static);
}

// 200 x 100 units: in a 1280 x 800 window the client origin is (465, 328).
DialogBuilder hit_template() {
  DialogBuilder d;
  d.cx = 200, d.cy = 100;
  d.items = {
      item(0, 0, 40, 16, 5, 0x82, u"static"),          // never hit
      item(0, 0, 40, 16, 6, 0x80, u""),                // a button without a title: never hit
      item(0, 0, 40, 16, 7, 0x80, u"Tick", 0x50000003),
      item(40, 0, 40, 16, 8, 0x81, u""),
      item(0, 20, 80, 40, 9, 0x83, u""),
      item(200, 0, 40, 16, 10, 0x80, u"Beyond"),       // at x >= cx
      item(0, 70, 40, 16, 1, 0x80, u"OK"),
  };
  return d;
}

TEST(DialogHits, ControlsListAndOutside) {
  HudContext hud = hud_with(resources_with({{u"HITS", hit_template()}}));
  OpenDialog dialog = named("HITS");
  dialog.texts[7] = "";  // emptied by an override: not drawn, still hit
  dialog.list_items = {"one", "two", "three"};
  struct Case {
    std::int32_t x, y;
    DialogHit hit;
  };
  const Case cases[] = {
      {465, 328, {true, 7}},        // the check box's top-left
      {464, 328, {false, 0}},       // left of the dialog
      {465, 310, {true, 0}},        // the title band
      {465 + 349, 310 + 179, {true, 0}},
      {465 + 350, 400, {false, 0}},  // right of the dialog
      {465, 310 + 180, {false, 0}},  // below it
      {465 + 70, 330, {true, 8}},
      {465 + 10, 328 + 40, {true, 9}},
      {465 + 10, 328 + 114, {true, 1}},
      {465 + 349, 330, {true, 0}},   // the control placed beyond cx
  };
  for (const Case& c : cases) EXPECT_EQ(dialog_control_hit(hud, dialog, 1280, 800, c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(dialog_control_hit(hud, named("NONE"), 1280, 800, 500, 400), DialogHit{});

  // The list's rows: top at 328 + 32, rows of 13 pixels after 2.
  const std::int32_t top = 328 + 32;
  EXPECT_FALSE(dialog_list_hit(hud, dialog, 1280, 800, 470, top + 1));
  EXPECT_EQ(dialog_list_hit(hud, dialog, 1280, 800, 470, top + 2), 0u);
  EXPECT_EQ(dialog_list_hit(hud, dialog, 1280, 800, 470, top + 2 + 13 * 2 + 12), 2u);
  EXPECT_FALSE(dialog_list_hit(hud, dialog, 1280, 800, 470, top + 2 + 13 * 3));  // no fourth item
  EXPECT_FALSE(dialog_list_hit(hud, dialog, 1280, 800, 465 + 140, top + 5));     // right of the list
  dialog.list_items.assign(10, "item");
  EXPECT_FALSE(dialog_list_hit(hud, dialog, 1280, 800, 470, top + 65));          // below the list

  // A list placed beyond cx still answers.
  DialogBuilder outside;
  outside.cx = 10, outside.cy = 100;
  outside.items = {item(20, 0, 40, 40, 3, 0x83, u"")};
  hud = hud_with(resources_with({{u"OUT", outside}}));
  OpenDialog list = named("OUT");
  list.list_items = {"a"};
  const DialogPlacement p = dialog_placement(10, 100, 1280, 800);
  EXPECT_EQ(dialog_list_hit(hud, list, 1280, 800, static_cast<std::int32_t>(p.x0 + 35 + 1),
                            static_cast<std::int32_t>(p.y0 + 18 + 3)),
            0u);
  EXPECT_EQ(dialog_control_hit(hud, list, 1280, 800, static_cast<std::int32_t>(p.x0 + 36),
                               static_cast<std::int32_t>(p.y0 + 21)),
            DialogHit{});  // outside the 17-pixel-wide dialog
}

TEST(DialogSliders, ValueTable) {
  HudContext hud = hud_with(resources_with({{u"S", hit_template()}}));
  hud.slider_art = {solid(10, 8, 1), solid(20, 8, 2), solid(100, 8, 3), solid(20, 8, 4)};
  OpenDialog dialog = named("S");
  dialog.sliders = {{0, 0, 0}, {20, 40, 0}};
  const std::int32_t left = 465 + 35, top = 328 + 65;  // the second slider
  struct Case {
    std::int64_t px;
    std::uint16_t value;
  };
  const Case cases[] = {{left + 5, 0}, {left + 70, 5000}, {left + 139, 10000}, {left, 0}, {left - 1000, 0},
                        {INT32_MAX, 10000}, {INT32_MIN, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dialog_slider_value(hud.slider_art, left, c.px), c.value) << c.px;
    EXPECT_EQ(dialog_slider_drag(hud, dialog, 1280, 800, 1, static_cast<std::int32_t>(c.px)), c.value) << c.px;
  }
  EXPECT_EQ(dialog_slider_press(hud, dialog, 1280, 800, left + 70, top + 7), (SliderPress{1, 5000}));
  EXPECT_FALSE(dialog_slider_press(hud, dialog, 1280, 800, left + 140, top));  // past the track
  EXPECT_FALSE(dialog_slider_press(hud, dialog, 1280, 800, left + 70, top + 8));
  EXPECT_EQ(dialog_slider_press(hud, dialog, 1280, 800, 465, 328), (SliderPress{0, 0}));
  EXPECT_FALSE(dialog_slider_drag(hud, dialog, 1280, 800, 2, left));
  // A track no wider than the thumb divides by 1.
  EXPECT_EQ(dialog_slider_value(std::vector<Canvas>{solid(10, 8, 1), solid(11, 8, 2)}, 0, 6), 10000);
  EXPECT_EQ(dialog_slider_value(std::vector<Canvas>{solid(10, 8, 1), solid(11, 8, 2)}, 0, 5), 0);
  hud.slider_art.clear();
  EXPECT_FALSE(dialog_slider_press(hud, dialog, 1280, 800, left + 70, top));
}

// The message box of a 160 x 60 canvas: 80 x 20 units, three lines and OK.
DialogBuilder message_template() {
  DialogBuilder d;
  d.cx = 80, d.cy = 20;
  d.title = u"Note";
  d.items = {item(0, 0, 40, 4, 101, 0x82, u"l&1"), item(0, 4, 40, 4, 102, 0x82, u"l2"),
             item(0, 8, 40, 4, 103, 0x82, u"l3"), item(40, 10, 30, 8, 1, 0x80, u"&OK")};
  return d;
}

TEST(DialogDraw, MessageBoxWithThreeOfFourLines) {
  HudContext hud = hud_with(resources_with({{u"MESSAGEBOX", message_template()}}));
  hud.blocks_tile = Canvas{{90, 91, 92, 93}, 2, 2};
  hud.push_button_art = {solid(20, 6, 70)};
  Canvas canvas = solid(160, 60, 0);
  dialog_draw(hud, canvas, message_box_dialog({"a", "bb", "ccc", "dddd"}));

  // 80 x 20 units: 140 x 32 pixels at (10, 5); the client area from row 23.
  const std::int64_t x0 = 10, y0 = 5;
  for (std::int64_t x = x0; x < x0 + 140; ++x) {
    EXPECT_EQ(pixel(canvas, x, y0), kDialogFrame);
    EXPECT_EQ(pixel(canvas, x, y0 + 49), kDialogFrame);
    // The client area starts on the band's line: the first line's text
    // covers its first two pixels.
    EXPECT_EQ(pixel(canvas, x, y0 + 18), x < x0 + 2 ? 61 : kDialogFrame);
  }
  EXPECT_EQ(pixel(canvas, x0, y0 + 30), kDialogFrame);
  EXPECT_EQ(pixel(canvas, x0 + 139, y0 + 30), kDialogFrame);
  EXPECT_EQ(pixel(canvas, x0 - 1, y0 + 30), 0);
  EXPECT_EQ(pixel(canvas, x0, y0 + 50), 0);
  // The tile is anchored at the dialog's corner, also under the title band.
  EXPECT_EQ(pixel(canvas, x0 + 1, y0 + 1), 93);
  EXPECT_EQ(pixel(canvas, x0 + 2, y0 + 1), 92);
  EXPECT_EQ(pixel(canvas, x0 + 3, y0 + 2), 91);
  // The caption in the text font, centred: "Note" is 8 wide, at x 76, y 8.
  EXPECT_EQ(pixel(canvas, 76, 8), 60);
  EXPECT_EQ(pixel(canvas, 83, 9), 60);
  EXPECT_EQ(pixel(canvas, 84, 9), 90);
  // Lines 1..3 on controls 101..103 in the game font, rows 6 apart: "a" is
  // 2 wide, "bb" 4, "ccc" 6; the fourth line is nowhere.
  const std::int64_t cy = y0 + 18;
  EXPECT_EQ(pixel(canvas, x0 + 1, cy + 1), 61);
  EXPECT_EQ(pixel(canvas, x0 + 2, cy + 1), 92);  // face after "a"
  EXPECT_EQ(pixel(canvas, x0 + 3, cy + 6), 61);
  EXPECT_EQ(pixel(canvas, x0 + 5, cy + 13), 61);
  EXPECT_EQ(pixel(canvas, x0 + 6, cy + 13), 90 + ((cy + 13 - y0) % 2) * 2);
  // OK: the push button image centred in its 52 x 13 rectangle at (80, 39),
  // the label without "&" in the text font.
  EXPECT_EQ(pixel(canvas, 96, 42), 70);
  EXPECT_EQ(pixel(canvas, 115, 42), 70);
  EXPECT_EQ(pixel(canvas, 95, 42), 90 + ((42 - y0) % 2) * 2 + 1);
  EXPECT_EQ(pixel(canvas, 104, 40), 60);  // "OK" 4 wide at x 104, y 40 + 1 - 1
}

TEST(DialogDraw, ControlsAndTheirStates) {
  DialogBuilder d;
  d.cx = 100, d.cy = 60;
  d.items = {item(0, 0, 20, 8, 20, 0x80, u"&A", 0x50000003), item(40, 0, 20, 8, 21, 0x80, u"B", 0x50000003),
             item(0, 16, 40, 8, 12, 0x81, u"ed"), item(0, 30, 20, 16, 11, 0x83, u"ignored")};
  HudContext hud = hud_with(resources_with({{u"C", d}}));
  OpenDialog dialog = named("C");
  dialog.ticked = {20};
  dialog.texts[21] = "";  // not drawn
  dialog.list_items = {"abcdefghijklmnop", "k", "l", "m"};
  dialog.list_selection = 1;
  dialog.focused_edit = 12;
  Canvas canvas = solid(175, 120, 0);
  dialog_draw(hud, canvas, dialog);
  const DialogPlacement p = dialog_placement(100, 60, 175, 120);
  const std::int64_t gx = p.x0, gy = p.y0 + 18;
  // Check box 20: 10 x 10 outline at (G, I + (13 - 10) / 2), "X" inside, label
  // "A" at G + 14.
  EXPECT_EQ(pixel(canvas, gx, gy + 1), kDialogFrame);
  EXPECT_EQ(pixel(canvas, gx + 9, gy + 10), kDialogFrame);
  EXPECT_EQ(pixel(canvas, gx + 2, gy), 61);      // "X" at (G + 2, P - 1)
  EXPECT_EQ(pixel(canvas, gx + 14, gy + 1), 61);  // "A" at (G + 14, I + 1)
  EXPECT_EQ(pixel(canvas, gx + 16, gy + 1), kDialogFace);  // one glyph: "&" removed
  // Check box 21 emptied by its override: no box.
  EXPECT_EQ(pixel(canvas, gx + 70, gy + 1), kDialogFace);
  // The edit: white, outlined, "ed|" at (G + 3, I + (13 - 11) / 2).
  EXPECT_EQ(pixel(canvas, gx, gy + 26), kDialogFrame);
  EXPECT_EQ(pixel(canvas, gx + 1, gy + 27), kDialogField);
  EXPECT_EQ(pixel(canvas, gx + 3, gy + 27), 61);
  EXPECT_EQ(pixel(canvas, gx + 8, gy + 27), 61);   // the caret's glyph
  EXPECT_EQ(pixel(canvas, gx + 9, gy + 27), kDialogField);
  // The list: 35 x 26 pixels from (G, I + 48); only the first row fits
  // (2 + 13 + 13 > 26 stops the second, so the selected row 1 shows no
  // outline); its 16 letters are cut to 13 (26 pixels, at most 35 - 8).
  const std::int64_t ly = gy + 48;
  EXPECT_EQ(pixel(canvas, gx, ly + 5), kDialogFrame);
  EXPECT_EQ(pixel(canvas, gx + 4, ly + 3), 61);
  EXPECT_EQ(pixel(canvas, gx + 4 + 25, ly + 3), 61);
  EXPECT_EQ(pixel(canvas, gx + 4 + 26, ly + 3), kDialogField);
  EXPECT_EQ(pixel(canvas, gx + 1, ly + 2 + 13), kDialogField);
  // Unfocused, the edit shows its text alone.
  dialog.focused_edit.reset();
  Canvas plain = solid(175, 120, 0);
  dialog_draw(hud, plain, dialog);
  EXPECT_EQ(pixel(plain, gx + 6, gy + 27), 61);
  EXPECT_EQ(pixel(plain, gx + 7, gy + 27), kDialogField);
}

TEST(DialogDraw, PushButtonArtAndPressedLook) {
  HudContext hud;
  hud.text_font = block_font(60);
  hud.push_button_art = {solid(8, 4, 70)};
  hud.big_push_button_art = {solid(8, 4, 80), solid(8, 4, 81)};
  Canvas canvas = solid(300, 40, 0);
  dialog_draw_push_button(hud, canvas, 0, 0, 120, 20, "&A");
  dialog_draw_push_button(hud, canvas, 150, 0, 121, 20, "A");
  EXPECT_EQ(pixel(canvas, 56, 8), 70);
  EXPECT_EQ(pixel(canvas, 206, 8), 80);
  EXPECT_EQ(pixel(canvas, 59, 4), 60);  // label (120 - 2) / 2 = 59, (20 - 11) / 2 = 4
  // Held inside: image 1 when there is one, else image 0; the label one
  // pixel right and down.
  hud.pointer_held = true;
  hud.pointer_x = 10, hud.pointer_y = 19;
  Canvas pressed = solid(300, 40, 0);
  dialog_draw_push_button(hud, pressed, 0, 0, 120, 20, "A");
  EXPECT_EQ(pixel(pressed, 56, 8), 70);
  EXPECT_EQ(pixel(pressed, 59, 4), 0);
  EXPECT_EQ(pixel(pressed, 60, 5), 60);
  hud.pointer_x = 200;
  dialog_draw_push_button(hud, pressed, 150, 0, 121, 20, "");
  EXPECT_EQ(pixel(pressed, 206, 8), 81);
  hud.pointer_y = 20;  // just below the rectangle
  dialog_draw_push_button(hud, pressed, 150, 0, 121, 20, "");
  EXPECT_EQ(pixel(pressed, 206, 8), 80);
}

TEST(DialogDraw, ClippingAndDegenerateTemplates) {
  DialogBuilder huge;
  huge.cx = 32767, huge.cy = 32767;
  huge.items = {item(0, 0, 32767, 32767, 11, 0x83, u""), item(-30000, -30000, 32767, 32767, 1, 0x80, u"OK"),
                item(10, 10, 30000, 30000, 12, 0x81, u"")};
  DialogBuilder zero;
  zero.cx = 0, zero.cy = 10;
  zero.title = u"Z";
  zero.items = {item(0, 0, 20, 20, 1, 0x80, u"OK")};
  HudContext hud = hud_with(resources_with({{u"HUGE", huge}, {u"ZERO", zero}}));
  hud.blocks_tile = solid(3, 3, 95);
  OpenDialog dialog = named("HUGE");
  dialog.list_items.assign(100000, "row");
  Canvas canvas = solid(64, 48, 0);
  dialog_draw(hud, canvas, dialog);  // the frame lies far outside: all face
  EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), 95) +
                std::count(canvas.pixels.begin(), canvas.pixels.end(), kDialogField) +
                std::count(canvas.pixels.begin(), canvas.pixels.end(), 61) +
                std::count(canvas.pixels.begin(), canvas.pixels.end(), 60) +
                std::count(canvas.pixels.begin(), canvas.pixels.end(), kDialogFrame),
            64 * 48);
  // cx 0: the caption alone.
  Canvas only_caption = solid(64, 48, 0);
  dialog_draw(hud, only_caption, named("ZERO"));
  EXPECT_EQ(std::count(only_caption.pixels.begin(), only_caption.pixels.end(), 60), 4);
  EXPECT_EQ(std::count(only_caption.pixels.begin(), only_caption.pixels.end(), 0), 64 * 48 - 4);
  // Without resources or template nothing is drawn.
  Canvas none = solid(64, 48, 0);
  dialog_draw(HudContext{}, none, dialog);
  dialog_draw(hud, none, named("MISSING"));
  EXPECT_EQ(none, solid(64, 48, 0));
  // The templates parsed with the record are the ones drawn: a name whose
  // resource did not read draws nothing.
  HudContext parsed = hud;
  parsed.dialog_templates.emplace("ZERO", dialog_template_of(hud, named("ZERO")));
  parsed.dialog_templates.emplace("HUGE", std::nullopt);
  Canvas from_parsed = solid(64, 48, 0);
  dialog_draw(parsed, from_parsed, named("ZERO"));
  EXPECT_EQ(from_parsed, only_caption);
  dialog_draw(parsed, none, dialog);
  EXPECT_EQ(none, solid(64, 48, 0));
  EXPECT_FALSE(dialog_template_of(parsed, dialog));

  Canvas outline = solid(4, 4, 0);
  frame_rect_outline(outline, -1, 1, 10, 2);
  EXPECT_EQ(outline.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 248, 248, 248, 248, 248, 248, 248, 248, 0, 0, 0, 0}));
}

// The face is left out under the fields that edits and list boxes fill
// whole: the picture equals the one painted layer by layer, for fields that
// overlap each other, the frame, the title band and the canvas's edges, have
// no size or lie right of the template (not drawn), on a tiled face and a
// plain one.
TEST(DialogDraw, SkippingTheFaceUnderFieldsChangesNoPixel) {
  std::uint32_t seed = 11;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::int32_t>((seed >> 16) % 1000); };
  int compared = 0;
  for (int round = 0; round < 40; ++round) {
    DialogBuilder d;
    d.cx = static_cast<std::int16_t>(20 + next() % 200), d.cy = static_cast<std::int16_t>(10 + next() % 150);
    d.title = u"Fields";
    for (int i = 0; i < 6; ++i) {
      const auto coordinate = [&] { return static_cast<std::int16_t>(next() % 260 - 30); };
      const auto size = [&] { return static_cast<std::int16_t>(next() % 120 - 5); };
      const std::uint16_t cls = i % 3 == 0 ? 0x83 : i % 3 == 1 ? 0x81 : 0x82;
      d.items.push_back(item(coordinate(), coordinate(), size(), size(), static_cast<std::uint16_t>(10 + i), cls,
                             u"text"));
    }
    d.items.push_back(item(5, 5, 40, 14, 1, 0x80, u"OK"));
    HudContext hud = hud_with(resources_with({{u"FIELDS", d}}));
    if (round % 2 == 0) {
      Canvas tile = solid(7, 5, 0);
      for (std::size_t i = 0; i < tile.pixels.size(); ++i) tile.pixels[i] = static_cast<std::uint8_t>(90 + i);
      hud.blocks_tile = tile;
    }
    OpenDialog dialog = named("FIELDS");
    dialog.list_items = {"one", "two", "three"};
    dialog.list_selection = 1;
    dialog.focused_edit = 11;
    const auto t = dialog_template_of(hud, dialog);
    ASSERT_TRUE(t);
    for (const auto& [w, h] : {std::pair{64u, 48u}, {200u, 120u}, {400u, 300u}}) {
      Canvas got = solid(w, h, 3);
      Canvas want = got;
      dialog_draw_template(hud, got, dialog, *t);
      dialog_draw_template_layered(hud, want, dialog, *t);
      ASSERT_EQ(got, want) << round << " " << w << " x " << h;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 120);
}

// The face, pixel by pixel: the tile repeated from the dialog's top-left
// corner (247 without one) inside the frame, for tiles narrower and wider
// than the runs it is copied in, and dialogs inside and around the canvas.
TEST(DialogDraw, TheFaceRepeatsTheTileFromTheDialogCorner) {
  DialogBuilder small, large;
  small.cx = 37, small.cy = 21;  // 64 x 34 pixels
  small.title = large.title = u"";
  large.cx = 333, large.cy = 301;
  const ExeResources resources = resources_with({{u"SMALL", small}, {u"LARGE", large}});
  const std::pair<std::uint64_t, std::uint64_t> tile_sizes[] = {{0, 0},  {1, 1},  {7, 5},  {32, 32},
                                                                {64, 3}, {65, 4}, {300, 2}};
  int compared = 0;
  for (const auto& [tw, th] : tile_sizes) {
    HudContext hud = hud_with(resources);
    if (tw > 0) {
      Canvas tile = solid(tw, th, 0);
      for (std::size_t i = 0; i < tile.pixels.size(); ++i)
        tile.pixels[i] = static_cast<std::uint8_t>(1 + i * 7 % 240);
      hud.blocks_tile = tile;
    }
    for (const char* name : {"SMALL", "LARGE"}) {
      const auto t = dialog_template_of(hud, named(name));
      ASSERT_TRUE(t);
      for (const auto& [w, h] : {std::pair{67u, 41u}, {130u, 90u}, {583u, 517u}, {1001u, 3u}}) {
        Canvas got = solid(w, h, 250);
        dialog_draw(hud, got, named(name));
        const DialogPlacement p = dialog_placement(t->cx, t->cy, w, h);
        const std::int64_t right = p.x0 + p.width - 1, bottom = p.y0 + p.height + kDialogTitleBand - 1;
        for (std::int64_t y = 0; y < static_cast<std::int64_t>(h); ++y) {
          for (std::int64_t x = 0; x < static_cast<std::int64_t>(w); ++x) {
            std::uint8_t want = 250;
            if (x >= p.x0 && x <= right && y >= p.y0 && y <= bottom) {
              if (x == p.x0 || x == right || y == p.y0 || y == p.y0 + kDialogTitleBand || y == bottom) {
                want = kDialogFrame;
              } else if (tw == 0) {
                want = kDialogFace;
              } else {
                want =
                    hud.blocks_tile
                        ->pixels[static_cast<std::size_t>((y - p.y0) % static_cast<std::int64_t>(th)) * tw +
                                 static_cast<std::size_t>((x - p.x0) % static_cast<std::int64_t>(tw))];
              }
            }
            ASSERT_EQ(pixel(got, x, y), want)
                << tw << " x " << th << " " << name << " on " << w << " x " << h << " at " << x << "," << y;
          }
        }
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 56);
}

TEST(EifGroupFirstImage, FirstCelOrNothing) {
  EifLibrary lib;
  lib.groups.push_back(EifGroup{"Empty", {}});
  lib.groups.push_back(EifGroup{"One", {EifCel{"c", {7, 7, 0, 0}, 2, 1, 0, 0, 1}}});
  lib.groups.push_back(EifGroup{"Bad", {EifCel{"c", {1}, 2, 2, 0, 0, 9}}});
  EXPECT_FALSE(eif_group_first_image(lib, "Empty"));
  EXPECT_FALSE(eif_group_first_image(lib, "Bad"));
  EXPECT_FALSE(eif_group_first_image(lib, "one"));
  const auto one = eif_group_first_image(lib, "One");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->first, "One");
  EXPECT_EQ(one->second, (Canvas{{7, 7}, 2, 1}));
}

}  // namespace
}  // namespace tolvaran
