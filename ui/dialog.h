#pragma once

// The games' dialogs drawn in software from their executables' dialog
// templates, with the game's own art and fonts, and the hit tests that map a
// pointer back onto the template's controls in the same geometry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/dialog_template.h"
#include "formats/eif.h"
#include "render/canvas.h"
#include "ui/hud_assets.h"
#include "ui/open_dialog.h"

namespace tolvaran {

// Palette indexes of the dialogs.
inline constexpr std::uint8_t kDialogFrame = 248;  // frame and outlines
inline constexpr std::uint8_t kDialogFace = 247;   // face without the blocks tile
inline constexpr std::uint8_t kDialogField = 255;  // edit and list fields
// The title band above the client area, in pixels.
inline constexpr std::int32_t kDialogTitleBand = 18;
// Height of one list-box row, in pixels.
inline constexpr std::int32_t kDialogListRow = 13;

// Dialog units to pixels, truncating toward zero.
constexpr std::int64_t dialog_units_x(std::int64_t value) { return value * 7 / 4; }
constexpr std::int64_t dialog_units_y(std::int64_t value) { return value * 13 / 8; }

// Where a template of cx by cy dialog units lies centred in a W by H canvas:
// its top-left corner (negative when larger than the canvas) and its client
// size in pixels; the whole dialog is width x (height + the title band).
struct DialogPlacement {
  std::int64_t x0 = 0, y0 = 0;
  std::int64_t width = 0, height = 0;

  bool operator==(const DialogPlacement&) const = default;
};
DialogPlacement dialog_placement(std::int16_t cx, std::int16_t cy, std::int64_t canvas_width,
                                 std::int64_t canvas_height);

// A pixel rectangle of a control, from its template position and size.
struct DialogRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;

  bool operator==(const DialogRect&) const = default;
};
DialogRect dialog_control_rect(const DialogPlacement& placement, const DialogItem& item);

// How a template control is drawn.
enum class DialogControlClass : std::uint8_t { Button, Edit, ListBox, Static };
DialogControlClass dialog_control_class(const DialogItem& item);
// A button drawn as a check box (the check-box and auto-check-box styles).
bool dialog_is_check_box(const DialogItem& item);

// The template of the open dialog, or none without resources or template.
std::optional<DialogTemplate> dialog_template_of(const HudContext& hud, const OpenDialog& dialog);

// Draws the open dialog centred in the destination; nothing without the
// executable's resources or the template.
void dialog_draw(const HudContext& hud, Canvas& destination, const OpenDialog& dialog);
// The same with the template already looked up.
void dialog_draw_template(const HudContext& hud, Canvas& destination, const OpenDialog& dialog,
                          const DialogTemplate& dialog_template);

// The same picture painted layer by layer, each in full over the one below
// (the face under the fields too): what dialog_draw_template must equal.
void dialog_draw_template_layered(const HudContext& hud, Canvas& destination, const OpenDialog& dialog,
                                  const DialogTemplate& dialog_template);

// One push button with its label; pressed while the pointer is held inside.
void dialog_draw_push_button(const HudContext& hud, Canvas& destination, std::int32_t x, std::int32_t y,
                             std::int32_t w, std::int32_t h, std::string_view label);

// A one-pixel outline in the frame colour, clipped to the destination.
void frame_rect_outline(Canvas& destination, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);

// The client origin of the open dialog in a W by H window, or none.
struct DialogPoint {
  std::int64_t x = 0, y = 0;

  bool operator==(const DialogPoint&) const = default;
};
std::optional<DialogPoint> dialog_origin(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                                         std::int64_t height);

// Whether the pointer lies inside the dialog, and the control under it (0:
// none). Only buttons with a template title, edits and list boxes are hit.
struct DialogHit {
  bool inside = false;
  std::uint16_t control = 0;

  bool operator==(const DialogHit&) const = default;
};
DialogHit dialog_control_hit(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                             std::int64_t height, std::int32_t px, std::int32_t py);

// The row of the dialog's first list box under the pointer, when it holds an
// item.
std::optional<std::uint64_t> dialog_list_hit(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                                             std::int64_t height, std::int32_t px, std::int32_t py);

// The slider under the pointer and the value the pointer selects.
struct SliderPress {
  std::size_t index = 0;
  std::uint16_t value = 0;

  bool operator==(const SliderPress&) const = default;
};
std::optional<SliderPress> dialog_slider_press(const HudContext& hud, const OpenDialog& dialog, std::int64_t width,
                                               std::int64_t height, std::int32_t px, std::int32_t py);

// The value of a slider being dragged, for the pointer's x alone.
std::optional<std::uint16_t> dialog_slider_drag(const HudContext& hud, const OpenDialog& dialog,
                                                std::int64_t width, std::int64_t height, std::size_t index,
                                                std::int32_t px);

// The value a pointer at px selects on a slider track starting at `left`,
// for the slider images (thumb first): 0..10000.
std::uint16_t dialog_slider_value(std::span<const Canvas> slider_art, std::int64_t left, std::int64_t px);

// The first image of the named group with its name; none when the group is
// missing, does not decode or is empty.
std::optional<std::pair<std::string, Canvas>> eif_group_first_image(const EifLibrary& library,
                                                                    std::string_view group);

}  // namespace tolvaran
