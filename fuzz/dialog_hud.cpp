// Dialog templates drawn and hit-tested, and the HUD's readers, over
// arbitrary executable and EIF bytes. The input is split in two: the first
// four bytes give the length of the executable part (little-endian, cut to
// what is there), the rest is an EIF library.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/eif.h"
#include "formats/exe_resources.h"
#include "formats/palette.h"
#include "ui/dialog.h"
#include "ui/hud_assets.h"

namespace {

using namespace tolvaran;

// Every glyph gets the same 2 x 2 image; only the second value, i % 12, differs between glyphs.
BitmapFont block_font() {
  BitmapFont font;
  for (int i = 0; i < 94; ++i) font.glyphs.push_back(Glyph{Canvas{{5, 252, 0, 5}, 2, 2}, i % 12});
  return font;
}

// Only dialog resources with a string name are opened; ones named by a number are skipped. Each is
// drawn into one 160 x 100 canvas with fixed texts, list, ticks and sliders, then probed.
void exercise_dialogs(const HudContext& hud) {
  Canvas canvas{std::vector<std::uint8_t>(160 * 100, 0), 160, 100};
  for (const ExeResource& r : *hud.resources) {
    if (r.type != ResourceName::id(kResourceDialog)) continue;
    const std::string* name = r.name.as_name();
    if (!name) continue;
    OpenDialog dialog;
    dialog.resource = *name;
    dialog.texts[0] = "Caption";
    dialog.texts[101] = "line";
    dialog.list_items = {"one", "two", "three"};
    dialog.list_selection = 1;
    dialog.ticked = {1, 2, 3};
    dialog.sliders = {{0, 0, 5000}, {-30000, 30000, 10000}};
    dialog.focused_edit = 1;
    dialog_draw(hud, canvas, dialog);
    // Probes at (-100000, -50000), (80, 40) and (100000, 50000): far before, inside and far past
    // the canvas.
    for (std::int32_t p : {-100000, 80, 100000}) {
      (void)dialog_control_hit(hud, dialog, 160, 100, p, p / 2);
      (void)dialog_list_hit(hud, dialog, 160, 100, p, p / 2);
      (void)dialog_slider_press(hud, dialog, 160, 100, p, p / 2);
      (void)dialog_slider_drag(hud, dialog, 160, 100, 1, p);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The fourth byte is widened to 64 bits before its shift by 24; the first three are shifted as
  // int, where they fit.
  const std::uint64_t declared = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint64_t{data[3]} << 24);
  const std::span<const std::uint8_t> rest(data + 4, size - 4);
  // A declared length larger than what is left is cut down: 1000 with 10 bytes left gives a
  // 10-byte executable and an empty EIF part.
  const std::size_t exe_size = static_cast<std::size_t>(std::min<std::uint64_t>(declared, rest.size()));
  const Bytes exe(rest.data(), exe_size);
  const Bytes eif(rest.data() + exe_size, rest.size() - exe_size);

  for (GameKind game : {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret}) {
    (void)hud_toolbar_texts(exe, toolbar_table(game));
  }
  HudContext hud;
  hud.text_font = block_font();
  hud.game_font = block_font();
  hud.slider_art = {Canvas{{1, 1}, 2, 1}, Canvas{{2}, 1, 1}, Canvas{{3, 3, 3}, 3, 1}, Canvas{{4}, 1, 1}};
  hud.push_button_art = {Canvas{{7}, 1, 1}};
  // Dialogs run only when the executable part yields resources.
  if (auto resources = pe_read_resources(exe)) {
    hud.resources = std::move(*resources);
    exercise_dialogs(hud);
  }

  if (auto library = eif_read(eif)) {
    for (const EifGroup& group : library->groups) {
      (void)hud_button_images(*library, group.name);
      // The tile kept is the first image of the last group that has one.
      if (auto image = eif_group_first_image(*library, group.name)) hud.blocks_tile = std::move(image->second);
    }
    // A second pass over the dialogs, now with the tile taken from the library.
    if (hud.resources) exercise_dialogs(hud);
  }
  // The palette reader gets the same EIF bytes as the library reader.
  if (auto palette = palette_read(eif)) {
    (void)tooltip_colour_index(*palette);
    (void)hud_remap_tables(&*palette);
  }
  return 0;
}
