// A cel of arbitrary bytes, decoded into images and drawn at arbitrary
// places with every blit.
#include <cstddef>
#include <cstdint>

#include "render/canvas.h"
#include "render/eif_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvaran;
  if (size < 11) return 0;
  // The first bytes place the drawing: x and y (signed 16-bit), the
  // destination size (1..64 each), the column window, then the cel's width,
  // height and storage kind (raw or run-length); its data follows.
  const auto x = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  const auto y = static_cast<std::int16_t>(data[2] | (data[3] << 8));
  const std::uint64_t dw = 1 + data[4] % 64, dh = 1 + data[5] % 64;
  const std::uint64_t first = data[6], end = data[7];
  EifCel cel;
  cel.width = data[8];
  cel.height = data[9];
  cel.kind = (data[10] & 1) ? 4 : 1;
  cel.anchor_x = data[10];
  cel.data.assign(data + 11, data + size);
  EifLibrary library;
  library.groups.push_back(EifGroup{"Arrow", {cel, cel}});

  Canvas dst = *canvas_new(dw, dh, 7);
  ShadowTable shadow;
  for (int i = 0; i < 256; ++i) shadow[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 2);
  if (auto images = decode_eif_group_shadowed(library, "Arrow")) {
    for (const Canvas& image : *images) {
      canvas_blit(dst, image, x, y);
      canvas_blit_shadow(dst, image, x, y, shadow);
      canvas_blit_columns(dst, image, x, y, first, end);
      canvas_fill_tiled(dst, image, x, y);
    }
  }
  for (const SpriteFrame& frame : find_group_frames(library, "Arrow")) {
    canvas_blit(dst, frame.image, x - frame.anchor_x, y - frame.anchor_y);
  }
  (void)missile_debris_art(library);
  return 0;
}
