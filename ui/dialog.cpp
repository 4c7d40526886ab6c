/*
 * Draws dialog templates onto an 8-bit canvas and maps pointer positions back to controls, list
 * rows and slider values. Each entry point looks up the template through parsed_template (falling
 * back to reading hud.resources), centres it with dialog_placement and places controls with
 * dialog_control_rect. Drawing and hit testing redo that same placement from the canvas size, so
 * what is drawn and what is hit stay aligned. draw_template paints in layers: frame and face, then
 * the title, sliders and controls on top. The face skips the fields that edits and list boxes
 * later fill whole.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <cstring>

#include "render/eif_images.h"

namespace tolvaran {

namespace {

// An item with this id never takes its text from dialog.texts, only from its template title.
constexpr std::uint16_t kNoControlId = 0xFFFF;

// Saturates a 64-bit coordinate to the 32-bit range the drawing calls take, so far-off positions
// stay far off instead of wrapping.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Fills the part of a rectangle that lies inside the canvas.
void fill_rect(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t colour) {
  if (!canvas_is_consistent(canvas)) return;
  const std::int64_t cw = static_cast<std::int64_t>(canvas.width), ch = static_cast<std::int64_t>(canvas.height);
  const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(x + w, cw);
  const std::int64_t top = std::max<std::int64_t>(y, 0), bottom = std::min<std::int64_t>(y + h, ch);
  // Empty or fully clipped columns end here; rows outside the canvas fall out of the loop bounds.
  // For x = -3, w = 5 on a 10-wide canvas, columns [0, 2) are written.
  if (left >= right) return;
  for (std::int64_t row = top; row < bottom; ++row) {
    std::memset(canvas.pixels.data() + row * cw + left, colour, static_cast<std::size_t>(right - left));
  }
}

// Writes nothing for coordinates outside the canvas, so callers may pass any position.
void put_pixel(Canvas& canvas, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(canvas.width) ||
      y >= static_cast<std::int64_t>(canvas.height)) {
    return;
  }
  canvas.pixels[static_cast<std::size_t>(y) * canvas.width + static_cast<std::size_t>(x)] = colour;
}

// Drops every '&', so "&OK" becomes "OK".
std::string without_ampersands(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '&') out.push_back(c);
  }
  return out;
}

// The text without its ampersands: the text itself when it has none, else
// the copy made in `scratch`.
std::string_view without_ampersands(std::string_view text, std::string& scratch) {
  if (text.find('&') == std::string_view::npos) return text;
  scratch = without_ampersands(text);
  return scratch;
}

// A text set on the open dialog for the item's id overrides the template title.
const std::string& control_text(const OpenDialog& dialog, const DialogItem& item) {
  if (item.id != kNoControlId) {
    if (auto it = dialog.texts.find(item.id); it != dialog.texts.end()) return it->second;
  }
  return item.title;
}

// A rectangle of canvas pixels, clipped to the canvas: [x0, x1) x [y0, y1).
struct CanvasSpan {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Calls `paint(from, to)` for the columns [from, to) of canvas row y between
// inner_left and inner_right that lie in no covered span, left to right.
// The spans are sorted by their left edge.
template <class Paint>
void for_each_uncovered(std::span<const CanvasSpan> covered, std::int64_t y, std::int64_t inner_left,
                        std::int64_t inner_right, Paint paint) {
  // inner_right is inclusive, so the painted range ends one past it.
  const std::int64_t end = inner_right + 1;
  std::int64_t from = inner_left;
  for (const CanvasSpan& c : covered) {
    if (y < c.y0 || y >= c.y1) continue;
    if (c.x0 >= end) break;
    if (c.x0 > from) paint(from, c.x0);
    // Taking the max lets overlapping spans merge. With inner columns 1..10 and spans [3,5) and
    // [4,8) on row y, this paints [1,3), skips to 5, then to 8, and finally paints [8,11).
    from = std::max(from, c.x1);
    if (from >= end) return;
  }
  if (from < end) paint(from, end);
}

// The dialog's frame and face: the tile anchored at the dialog's top-left
// corner, 247 without a tile; only the rows and columns inside the canvas.
// The face is left out inside `covered` (sorted by left edge): rectangles
// that a later layer fills whole (the fields of edits and list boxes), so no
// pixel there is written twice. The face is painted one tile row at a time: that row, repeated
// across the face once, is copied into every canvas row that shows it, so
// the copies read from one short row that stays in the nearest cache.
void draw_frame_and_face(const HudContext& hud, Canvas& canvas, const DialogPlacement& p,
                         std::span<const CanvasSpan> covered) {
  const std::int64_t cw = static_cast<std::int64_t>(canvas.width);
  const std::int64_t ch = static_cast<std::int64_t>(canvas.height);
  // The frame's bottom row lies under the client height plus the title band above it.
  const std::int64_t right = p.x0 + p.width - 1;  // the frame's right column
  const std::int64_t bottom = p.y0 + p.height + kDialogTitleBand - 1;
  const Canvas* tile = hud.blocks_tile && hud.blocks_tile->width > 0 && hud.blocks_tile->height > 0 &&
                               canvas_is_consistent(*hud.blocks_tile)
                           ? &*hud.blocks_tile
                           : nullptr;
  // Rows above or below the canvas are never touched; a dialog wholly off the canvas draws
  // nothing.
  const std::int64_t first_row = std::max<std::int64_t>(p.y0, 0);
  const std::int64_t last_row = std::min<std::int64_t>(bottom, ch - 1);
  if (first_row > last_row) return;
  const auto is_frame_row = [&](std::int64_t y) {
    return y == p.y0 || y == p.y0 + kDialogTitleBand || y == bottom;
  };
  // The side columns of a row, written with the row's face while its
  // memory is at hand.
  const auto sides = [&](std::uint8_t* row) {
    if (p.x0 >= 0 && p.x0 < cw) row[p.x0] = kDialogFrame;
    if (right >= 0 && right < cw) row[right] = kDialogFrame;
  };
  // The three horizontal frame lines (top, under the title band, bottom) are written whole here,
  // so the face loops skip these rows.
  for (const std::int64_t y : {p.y0, p.y0 + kDialogTitleBand, bottom}) {
    const std::int64_t a = std::max<std::int64_t>(p.x0, 0), b = std::min<std::int64_t>(right, cw - 1);
    if (y >= first_row && y <= last_row && a <= b) {
      std::memset(canvas.pixels.data() + y * cw + a, kDialogFrame, static_cast<std::size_t>(b - a + 1));
    }
  }
  const std::int64_t inner_left = std::max<std::int64_t>(p.x0 + 1, 0);
  const std::int64_t inner_right = std::min<std::int64_t>(right - 1, cw - 1);
  // With no tile, or no inner column on the canvas, the face is a flat colour. The tile path needs
  // at least one inner column to size face_row.
  if (inner_left > inner_right || !tile) {
    for (std::int64_t y = first_row; y <= last_row; ++y) {
      if (is_frame_row(y)) continue;
      std::uint8_t* row = canvas.pixels.data() + y * cw;
      for_each_uncovered(covered, y, inner_left, inner_right, [&](std::int64_t from, std::int64_t to) {
        std::memset(row + from, kDialogFace, static_cast<std::size_t>(to - from));
      });
      sides(row);
    }
    return;
  }
  const std::int64_t tw = static_cast<std::int64_t>(tile->width),
                     th = static_cast<std::int64_t>(tile->height);
  const std::int64_t inner = inner_right - inner_left + 1;
  std::vector<std::uint8_t> face_row(static_cast<std::size_t>(inner));
  // Offset so that face[x] reads face_row for canvas column x; only columns
  // inner_left..inner_right are ever read.
  const std::uint8_t* face = face_row.data() - inner_left;  // indexed by canvas column
  // Each of the first th visible rows picks a distinct tile row, so at most th face rows are
  // built. start never lies above y0, so the modulo below is never negative.
  for (std::int64_t start = first_row; start <= std::min(last_row, first_row + th - 1); ++start) {
    // Canvas row y shows tile row (y - y0) mod th.
    const std::uint8_t* source = tile->pixels.data() + (start - p.y0) % th * tw;
    // The tile column under inner_left: with x0 = -5, inner_left = 0 and tw = 8, copying starts at
    // tile column 5 and wraps to 0 after each run.
    std::int64_t column = (inner_left - p.x0) % tw;
    for (std::int64_t x = 0; x < inner; column = 0) {
      const std::int64_t run = std::min(tw - column, inner - x);
      std::memcpy(face_row.data() + x, source + column, static_cast<std::size_t>(run));
      x += run;
    }
    // Every th-th row shows the same tile row, so the one face_row serves them all.
    for (std::int64_t y = start; y <= last_row; y += th) {
      if (is_frame_row(y)) continue;
      std::uint8_t* row = canvas.pixels.data() + y * cw;
      for_each_uncovered(covered, y, inner_left, inner_right, [&](std::int64_t from, std::int64_t to) {
        std::memcpy(row + from, face + from, static_cast<std::size_t>(to - from));
      });
      sides(row);
    }
  }
}

void draw_sliders(const HudContext& hud, Canvas& canvas, const OpenDialog& dialog, const DialogPlacement& p) {
  const auto& art = hud.slider_art;
  // Sliders need exactly four images: the thumb first, then three track pieces laid left to right.
  if (art.size() != 4) return;
  const std::int64_t w0 = static_cast<std::int64_t>(art[0].width), w1 = static_cast<std::int64_t>(art[1].width);
  const std::int64_t w2 = static_cast<std::int64_t>(art[2].width), w3 = static_cast<std::int64_t>(art[3].width);
  for (const DialogSlider& slider : dialog.sliders) {
    const std::int64_t l = p.x0 + dialog_units_x(slider.x);
    const std::int32_t m = clamp32(p.y0 + kDialogTitleBand + dialog_units_y(slider.y));
    canvas_blit(canvas, art[1], clamp32(l), m);
    canvas_blit(canvas, art[2], clamp32(l + w1), m);
    canvas_blit(canvas, art[3], clamp32(l + w1 + w2), m);
    // The thumb moves over the track length minus its own width, scaled by value out of 10000.
    // With pieces 10, 40 and 10 wide, a thumb 8 wide and value 5000, it sits 26 pixels from the
    // left.
    canvas_blit(canvas, art[0], clamp32(l + (w1 + w2 + w3 - w0) * slider.value / 10000), m);
  }
}

void draw_list_box(const HudContext& hud, Canvas& canvas, const OpenDialog& dialog, const DialogRect& r) {
  if (r.width > 0 && r.height > 0) fill_rect(canvas, r.x, r.y, r.width, r.height, kDialogField);
  frame_rect_outline(canvas, r.x, r.y, r.width, r.height);
  const std::int64_t canvas_height = static_cast<std::int64_t>(canvas.height);
  for (std::size_t j = 0; j < dialog.list_items.size(); ++j) {
    const std::int64_t top = r.y + 2 + kDialogListRow * static_cast<std::int64_t>(j);
    // Rows stop at the first that would cross the box's bottom edge or start below the canvas, so
    // later items are not drawn.
    if (top + kDialogListRow > r.y + r.height || top >= canvas_height) break;
    if (top + kDialogListRow < 0) continue;  // above the canvas: nothing of it shows
    if (dialog.list_selection && *dialog.list_selection == j) {
      // The selected row gets an outline one pixel inside the box's sides.
      frame_rect_outline(canvas, r.x + 1, top, r.width - 2, kDialogListRow);
    }
    // An item wider than the row shows as much of its start as fits; what
    // lies beyond is never looked at, however long the item is.
    bitmap_font_draw_text(hud.game_font, canvas,
                          bitmap_font_fitting_text(hud.game_font, dialog.list_items[j], r.width - 8),
                          clamp32(r.x + 4), clamp32(top + 1));
  }
}

void draw_control(const HudContext& hud, Canvas& canvas, const OpenDialog& dialog, const DialogItem& item,
                  const DialogRect& r) {
  const std::string& text = control_text(dialog, item);
  switch (dialog_control_class(item)) {
    case DialogControlClass::ListBox:
      draw_list_box(hud, canvas, dialog, r);
      return;
    case DialogControlClass::Edit: {
      // This fill condition must stay the same as the one in filled_fields, or the face left out
      // under the field would never be painted.
      if (item.cx > 0 && item.cy > 0) fill_rect(canvas, r.x, r.y, r.width, r.height, kDialogField);
      frame_rect_outline(canvas, r.x, r.y, r.width, r.height);
      // The caret follows the text of the focused field; the text is not
      // copied to add it.
      const bool focused = dialog.focused_edit && *dialog.focused_edit == item.id;
      bitmap_font_draw_pieces(hud.game_font, canvas, {text, focused ? "|" : ""}, clamp32(r.x + 3),
                              clamp32(r.y + (r.height - 11) / 2));
      return;
    }
    case DialogControlClass::Button: {
      // A button whose shown text is empty draws nothing, not even its box.
      if (text.empty()) return;
      // The tick is drawn only when the item's id is in dialog.ticked; the label starts 14 pixels
      // right of the box.
      if (dialog_is_check_box(item)) {
        const std::int64_t box_top = r.y + (r.height - 10) / 2;
        frame_rect_outline(canvas, r.x, box_top, 10, 10);
        if (std::find(dialog.ticked.begin(), dialog.ticked.end(), item.id) != dialog.ticked.end()) {
          bitmap_font_draw_text(hud.game_font, canvas, "X", clamp32(r.x + 2), clamp32(box_top - 1));
        }
        std::string scratch;
        bitmap_font_draw_text(hud.game_font, canvas, without_ampersands(text, scratch), clamp32(r.x + 14),
                              clamp32(r.y + (r.height - 11) / 2));
      } else {
        // The label goes in with its ampersands; dialog_draw_push_button removes them.
        dialog_draw_push_button(hud, canvas, clamp32(r.x), clamp32(r.y), clamp32(r.width), clamp32(r.height), text);
      }
      return;
    }
    case DialogControlClass::Static: {
      std::string scratch;
      bitmap_font_draw_text(hud.game_font, canvas, without_ampersands(text, scratch), clamp32(r.x),
                            clamp32(r.y));
      return;
    }
  }
}

// The slider geometry shared by press and drag: the thumb's width and the
// track's (the other images').
struct SliderTrack {
  std::int64_t thumb = 0;
  std::int64_t length = 0;
};
// Needs at least one image; the track length sums every image after the first, so it is 0 when
// there is only the thumb.
SliderTrack slider_track(std::span<const Canvas> art) {
  SliderTrack t;
  t.thumb = static_cast<std::int64_t>(art[0].width);
  for (std::size_t i = 1; i < art.size(); ++i) t.length += static_cast<std::int64_t>(art[i].width);
  return t;
}

}  // namespace

DialogPlacement dialog_placement(std::int16_t cx, std::int16_t cy, std::int64_t canvas_width,
                                 std::int64_t canvas_height) {
  DialogPlacement p;
  p.width = dialog_units_x(cx);
  p.height = dialog_units_y(cy);
  // Centres the dialog with its title band on top. For a 640 by 480 canvas and a 200 by 100
  // client, x0 = 220. A dialog larger than the canvas gets a negative origin, which the drawing
  // code clips.
  p.x0 = (canvas_width - p.width) / 2;
  p.y0 = (canvas_height - p.height - kDialogTitleBand) / 2;
  return p;
}

DialogRect dialog_control_rect(const DialogPlacement& p, const DialogItem& item) {
  // Item positions are measured from the client origin, below the title band.
  return DialogRect{p.x0 + dialog_units_x(item.x), p.y0 + kDialogTitleBand + dialog_units_y(item.y),
                    dialog_units_x(item.cx), dialog_units_y(item.cy)};
}

DialogControlClass dialog_control_class(const DialogItem& item) {
  // Class names that are strings rather than ordinals, and ordinals other than the three below,
  // draw as static text.
  const auto ordinal = item.class_name.as_id();
  if (!ordinal) return DialogControlClass::Static;
  switch (*ordinal) {
    case 0x80: return DialogControlClass::Button;
    case 0x81: return DialogControlClass::Edit;
    case 0x83: return DialogControlClass::ListBox;
    default: return DialogControlClass::Static;
  }
}

// Only bits 1 to 3 of the style are compared, so styles 2 and 3 both count as check boxes.
bool dialog_is_check_box(const DialogItem& item) { return (item.style & 0x0E) == 2; }

namespace {

// The template parsed by hud_load: the template or nullptr when the name's
// resource did not read; none when the record holds nothing for the name.
std::optional<const DialogTemplate*> parsed_template(const HudContext& hud, std::string_view name) {
  // Without resources this reports an unreadable template, which also keeps callers from
  // dereferencing a null hud.resources below.
  if (!hud.resources) return nullptr;
  const auto it = hud.dialog_templates.find(name);
  if (it == hud.dialog_templates.end()) return std::nullopt;
  return it->second ? &*it->second : nullptr;
}

}  // namespace

std::optional<DialogTemplate> dialog_template_of(const HudContext& hud, const OpenDialog& dialog) {
  if (const auto parsed = parsed_template(hud, dialog.resource)) {
    return *parsed ? std::optional<DialogTemplate>(**parsed) : std::nullopt;
  }
  // Reached only when hud.resources is set, because parsed_template returns a value whenever it is
  // null.
  return pe_dialog_template(*hud.resources, dialog.resource);
}

void dialog_draw(const HudContext& hud, Canvas& destination, const OpenDialog& dialog) {
  if (const auto parsed = parsed_template(hud, dialog.resource)) {
    // A name whose resource failed to read draws nothing and is not read again here.
    if (*parsed) dialog_draw_template(hud, destination, dialog, **parsed);
    return;
  }
  if (const auto t = pe_dialog_template(*hud.resources, dialog.resource)) {
    dialog_draw_template(hud, destination, dialog, *t);
  }
}

namespace {

// The fields that the controls fill whole, clipped to the canvas.
std::vector<CanvasSpan> filled_fields(const DialogTemplate& t, const DialogPlacement& p, std::int64_t width,
                                      std::int64_t height) {
  std::vector<CanvasSpan> fields;
  for (const DialogItem& item : t.items) {
    // Items starting at or past the dialog's right edge are left out here, as in draw_template, so
    // the two stay in step.
    if (item.x >= t.cx) continue;
    const DialogControlClass cls = dialog_control_class(item);
    const DialogRect r = dialog_control_rect(p, item);
    // These conditions must match the fills in draw_list_box and draw_control.
    const bool filled = (cls == DialogControlClass::ListBox && r.width > 0 && r.height > 0) ||
                        (cls == DialogControlClass::Edit && item.cx > 0 && item.cy > 0);
    if (!filled) continue;
    const CanvasSpan c{std::max<std::int64_t>(r.x, 0), std::max<std::int64_t>(r.y, 0),
                       std::min(r.x + r.width, width), std::min(r.y + r.height, height)};
    if (c.x0 < c.x1 && c.y0 < c.y1) fields.push_back(c);
  }
  // for_each_uncovered stops at the first span starting past the row's end, which is only right
  // when the spans are sorted this way.
  std::sort(fields.begin(), fields.end(),
            [](const CanvasSpan& a, const CanvasSpan& b) { return a.x0 < b.x0; });
  return fields;
}

void draw_template(const HudContext& hud, Canvas& destination, const OpenDialog& dialog, const DialogTemplate& t,
                   bool skip_filled) {
  if (!canvas_is_consistent(destination)) return;
  const std::int64_t cw = static_cast<std::int64_t>(destination.width);
  const std::int64_t ch = static_cast<std::int64_t>(destination.height);
  const DialogPlacement p = dialog_placement(t.cx, t.cy, cw, ch);
  // A template with no width gets no frame or face, but its title and controls are still drawn.
  if (t.cx > 0) {
    const std::vector<CanvasSpan> fields = skip_filled ? filled_fields(t, p, cw, ch) : std::vector<CanvasSpan>{};
    draw_frame_and_face(hud, destination, p, fields);
  }
  // Text id 0 of the open dialog, when present, replaces the template's caption.
  const auto caption = dialog.texts.find(0);
  const std::string& title = caption != dialog.texts.end() ? caption->second : t.title;
  bitmap_font_draw_text(hud.text_font, destination, title,
                        clamp32(p.x0 + (p.width - bitmap_font_text_width(hud.text_font, title)) / 2),
                        clamp32(p.y0 + 3));
  // Sliders and controls come after the face so they paint over it.
  draw_sliders(hud, destination, dialog, p);
  for (const DialogItem& item : t.items) {
    if (item.x >= t.cx) continue;
    draw_control(hud, destination, dialog, item, dialog_control_rect(p, item));
  }
}

}  // namespace

void dialog_draw_template(const HudContext& hud, Canvas& destination, const OpenDialog& dialog,
                          const DialogTemplate& t) {
  // Leaves the face out under filled fields, since those fields overwrite every pixel there.
  draw_template(hud, destination, dialog, t, true);
}

void dialog_draw_template_layered(const HudContext& hud, Canvas& destination, const OpenDialog& dialog,
                                  const DialogTemplate& t) {
  // Paints the face under the fields as well; the fields then paint over it.
  draw_template(hud, destination, dialog, t, false);
}

void dialog_draw_push_button(const HudContext& hud, Canvas& destination, std::int32_t x, std::int32_t y,
                             std::int32_t w, std::int32_t h, std::string_view label) {
  const std::int64_t px = hud.pointer_x, py = hud.pointer_y;
  // The button shows pressed only while the pointer is held inside its half-open rectangle.
  const bool pressed = hud.pointer_held && x <= px && px < std::int64_t{x} + w && y <= py && py < std::int64_t{y} + h;
  const std::int32_t p = pressed ? 1 : 0;
  // Buttons narrower than 121 pixels use the small art.
  const auto& art = w < 121 ? hud.push_button_art : hud.big_push_button_art;
  if (!art.empty()) {
    // Pressed art is image 1 when it exists; otherwise image 0 serves both states.
    const Canvas& image = static_cast<std::size_t>(p) < art.size() ? art[static_cast<std::size_t>(p)] : art[0];
    canvas_blit(destination, image, clamp32(x + (std::int64_t{w} - static_cast<std::int64_t>(image.width)) / 2),
                clamp32(y + (std::int64_t{h} - static_cast<std::int64_t>(image.height)) / 2));
  }
  std::string scratch;
  const std::string_view text = without_ampersands(label, scratch);
  const std::int64_t width = bitmap_font_text_width(hud.text_font, text);
  // A pressed label shifts one pixel right and down; the label is centred with the text font's
  // width.
  bitmap_font_draw_text(hud.text_font, destination, text, clamp32(x + p + (std::int64_t{w} - width) / 2),
                        clamp32(y + p + (std::int64_t{h} - 11) / 2));
}

void frame_rect_outline(Canvas& destination, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  if (!canvas_is_consistent(destination)) return;
  // Top and bottom edges go through fill_rect and so are clipped; with h = 1 they fall on the same
  // row.
  if (w > 0) {
    fill_rect(destination, x, y, w, 1, kDialogFrame);
    fill_rect(destination, x, y + h - 1, w, 1, kDialogFrame);
  }
  if (h > 0) {
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y + h, static_cast<std::int64_t>(destination.height));
    for (std::int64_t row = top; row < bottom; ++row) {
      put_pixel(destination, x, row, kDialogFrame);
      put_pixel(destination, x + w - 1, row, kDialogFrame);
    }
  }
}

std::optional<DialogPoint> dialog_origin(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                                         std::int64_t height) {
  // The client origin: the dialog's left edge and the row under the title band.
  const auto t = dialog_template_of(hud, dialog);
  if (!t) return std::nullopt;
  const DialogPlacement p = dialog_placement(t->cx, t->cy, width, height);
  return DialogPoint{p.x0, p.y0 + kDialogTitleBand};
}

DialogHit dialog_control_hit(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                             std::int64_t height, std::int32_t px, std::int32_t py) {
  const auto t = dialog_template_of(hud, dialog);
  if (!t) return {};
  const DialogPlacement p = dialog_placement(t->cx, t->cy, width, height);
  // Outside the dialog, title band included, the result is a default-constructed hit.
  if (px < p.x0 || px >= p.x0 + p.width || py < p.y0 || py >= p.y0 + p.height + kDialogTitleBand) return {};
  for (const DialogItem& item : t->items) {
    // Only controls with ordinal class names and inside the dialog's width can be hit; the first
    // match in template order wins.
    if (item.x >= t->cx || !item.class_name.is_id()) continue;
    const DialogControlClass cls = dialog_control_class(item);
    const bool hittable = (cls == DialogControlClass::Button && !item.title.empty()) ||
                          cls == DialogControlClass::Edit || cls == DialogControlClass::ListBox;
    if (!hittable) continue;
    const DialogRect r = dialog_control_rect(p, item);
    if (px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height) return DialogHit{true, item.id};
  }
  // Inside the dialog but on no control: a hit with id 0.
  return DialogHit{true, 0};
}

std::optional<std::uint64_t> dialog_list_hit(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                                             std::int64_t height, std::int32_t px, std::int32_t py) {
  const auto t = dialog_template_of(hud, dialog);
  if (!t) return std::nullopt;
  // Only the first list box in the template takes row hits.
  const auto list = std::find_if(t->items.begin(), t->items.end(), [](const DialogItem& item) {
    return dialog_control_class(item) == DialogControlClass::ListBox;
  });
  if (list == t->items.end()) return std::nullopt;
  const DialogPlacement p = dialog_placement(t->cx, t->cy, width, height);
  const DialogRect r = dialog_control_rect(p, *list);
  if (py >= r.y + r.height || py < r.y + 2 || px < r.x || px >= r.x + r.width) return std::nullopt;
  // The inverse of draw_list_box's row layout. With a row height of 12, a pointer 2 + 36 pixels
  // below r.y falls in row 3.
  const std::uint64_t row = static_cast<std::uint64_t>((py - r.y - 2) / kDialogListRow);
  if (row >= dialog.list_items.size()) return std::nullopt;
  return row;
}

std::uint16_t dialog_slider_value(std::span<const Canvas> slider_art, std::int64_t left, std::int64_t px) {
  if (slider_art.empty()) return 0;
  const SliderTrack track = slider_track(slider_art);
  // The divisor is at least 1, so a track no wider than the thumb cannot divide by zero.
  const std::int64_t d = track.length - track.thumb >= 2 ? track.length - track.thumb : 1;
  // Centres the thumb under the pointer, the inverse of draw_sliders. With left = 100, thumb 8 and
  // track 60, px = 130 gives 26 * 10000 / 52 = 5000; values past either end clamp.
  const std::int64_t value = (px - left - track.thumb / 2) * 10000 / d;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 10000));
}

std::optional<SliderPress> dialog_slider_press(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                                               std::int64_t height, std::int32_t px, std::int32_t py) {
  if (hud.slider_art.empty()) return std::nullopt;
  const auto t = dialog_template_of(hud, dialog);
  if (!t) return std::nullopt;
  const DialogPlacement p = dialog_placement(t->cx, t->cy, width, height);
  const SliderTrack track = slider_track(hud.slider_art);
  const std::int64_t thumb_height = static_cast<std::int64_t>(hud.slider_art[0].height);
  for (std::size_t i = 0; i < dialog.sliders.size(); ++i) {
    const std::int64_t left = p.x0 + dialog_units_x(dialog.sliders[i].x);
    const std::int64_t top = p.y0 + kDialogTitleBand + dialog_units_y(dialog.sliders[i].y);
    // The press area is the full track wide and the thumb's height tall; the first slider in order
    // that contains the point wins.
    if (left <= px && px < left + track.length && top <= py && py < top + thumb_height) {
      return SliderPress{i, dialog_slider_value(hud.slider_art, left, px)};
    }
  }
  return std::nullopt;
}

std::optional<std::uint16_t> dialog_slider_drag(const HudContext& hud, const OpenDialog& dialog,
                                                std::int64_t width, std::int64_t height, std::size_t index,
                                                std::int32_t px) {
  if (hud.slider_art.empty() || index >= dialog.sliders.size()) return std::nullopt;
  const auto t = dialog_template_of(hud, dialog);
  if (!t) return std::nullopt;
  const DialogPlacement p = dialog_placement(t->cx, t->cy, width, height);
  // Only x is used, so a drag keeps setting the value after the pointer leaves the track
  // vertically.
  return dialog_slider_value(hud.slider_art, p.x0 + dialog_units_x(dialog.sliders[index].x), px);
}

std::optional<std::pair<std::string, Canvas>> eif_group_first_image(const EifLibrary& library,
                                                                    std::string_view group) {
  // The whole group is decoded and only its first image is kept; a failed or empty group yields
  // nothing.
  auto images = decode_eif_group(library, group);
  if (!images || images->empty()) return std::nullopt;
  return std::pair{std::string(group), std::move(images->front())};
}

}  // namespace tolvaran
