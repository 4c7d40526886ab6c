/*
 * Builds synthetic EIF library bytes for tests. rle_encode sorts pixel and effect planes into
 * skip, literal and shadow operations through RleWriter, and raw_rows pads each row to 4 bytes.
 * The EifBuilder cel adders wrap either one into an EifCelSpec that is appended to the last group.
 * build() writes the 128-byte title and two header words, then, for each group, its name, cel
 * count and two fixed words, followed by each cel's header and data. Stored counts and sizes come
 * from the spec's overrides when these are not negative, so a test can write headers that disagree
 * with the data.
 */
#include "testkit/eif_builder.h"

namespace tolvaran::testkit {

// The u16 written here is a placeholder. close_row() overwrites it with the row's byte count,
// measured from the placeholder, so the count includes its own 2 bytes.
RleWriter& RleWriter::row() {
  close_row();
  row_start_ = w_.size();
  open_ = true;
  w_.u16(0);
  return *this;
}

RleWriter& RleWriter::literal(std::span<const std::uint8_t> pixels) {
  op(2, static_cast<std::uint16_t>(pixels.size()));
  w_.bytes(pixels);
  return *this;
}

RleWriter& RleWriter::op(std::uint8_t operation, std::uint16_t count) {
  // The count keeps only its low 12 bits, so 4096 would be stored as 0. For example, op(2, 5)
  // writes 0x2005.
  w_.u16(static_cast<std::uint16_t>((operation << 12) | (count & 0xfff)));
  return *this;
}

void RleWriter::close_row() {
  // Only an open row gets a length, so take() with no row() patches nothing.
  if (open_) w_.put_u16(row_start_, static_cast<std::uint16_t>(w_.size() - row_start_));
  open_ = false;
}

ByteVec RleWriter::take() {
  close_row();
  return w_.take();
}

ByteVec rle_encode(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> effect,
                   std::uint16_t width, std::uint16_t height) {
  RleWriter w;
  for (std::size_t y = 0; y < height; ++y) {
    w.row();
    const std::uint8_t* p = pixels.data() + y * width;
    // With an empty effect plane, every pixel is classed by its value alone.
    const std::uint8_t* e = effect.empty() ? nullptr : effect.data() + y * width;
    std::size_t x = 0;
    while (x < width) {
      // A run of one class: shadow value, transparent, or opaque; at most 4095.
      auto cls = [&](std::size_t i) -> int {
        // A nonzero effect value becomes both the class and the shadow operation number; effect 3
        // gives shadow(n, 3), the word 0x3000 | n. Otherwise pixel 0 becomes a skip and any other
        // value a literal.
        if (e && e[i] != 0) return e[i];
        return p[i] == 0 ? 0 : 1;
      };
      const int c = cls(x);
      std::size_t end = x + 1;
      while (end < width && end - x < 4095 && cls(end) == c) ++end;
      const auto n = static_cast<std::uint16_t>(end - x);
      if (c == 0) {
        w.skip(n);
      } else if (c == 1) {
        w.literal(std::span<const std::uint8_t>(p + x, n));
      } else {
        w.shadow(n, static_cast<std::uint8_t>(c));
      }
      x = end;
    }
  }
  return w.take();
}

ByteVec raw_rows(std::span<const std::uint8_t> pixels, std::uint16_t width, std::uint16_t height) {
  ByteWriter w;
  // The stride rounds the width up to a multiple of 4: width 5 gives 8, so 3 padding bytes follow
  // each row.
  const std::size_t stride = (std::size_t{width} + 3) & ~std::size_t{3};
  for (std::size_t y = 0; y < height; ++y) {
    w.bytes(pixels.subspan(y * width, width)).fill(stride - width);
  }
  return w.take();
}

EifBuilder& EifBuilder::group(std::string name) {
  groups.push_back(EifGroupSpec{std::move(name), {}, -1});
  return *this;
}

EifBuilder& EifBuilder::cel(EifCelSpec cel) {
  // A cel added before any group() goes into a new group named "Group".
  if (groups.empty()) group("Group");
  groups.back().cels.push_back(std::move(cel));
  return *this;
}

EifBuilder& EifBuilder::raw_cel(std::string name, std::uint16_t width, std::uint16_t height,
                                std::span<const std::uint8_t> pixels, std::uint16_t anchor_x,
                                std::uint16_t anchor_y) {
  return cel(
      EifCelSpec{std::move(name), width, height, anchor_x, anchor_y, 1, raw_rows(pixels, width, height), -1});
}

EifBuilder& EifBuilder::rle_cel(std::string name, std::uint16_t width, std::uint16_t height,
                                std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> effect,
                                std::uint16_t anchor_x, std::uint16_t anchor_y) {
  return cel(EifCelSpec{std::move(name), width, height, anchor_x, anchor_y, 4,
                        rle_encode(pixels, effect, width, height), -1});
}

EifBuilder& EifBuilder::solid_cel(std::string name, std::uint16_t width, std::uint16_t height,
                                  std::uint8_t colour, std::uint16_t anchor_x, std::uint16_t anchor_y) {
  const std::vector<std::uint8_t> pixels(std::size_t{width} * height, colour);
  return raw_cel(std::move(name), width, height, pixels, anchor_x, anchor_y);
}

ByteVec EifBuilder::build() const {
  ByteWriter w;
  w.fixed(title, 128);
  w.u16(header_word_1).u16(header_word_2);
  for (const auto& g : groups) {
    w.fixed(g.name, 128);
    // A negative count override stores the real number of cels.
    w.u16(static_cast<std::uint16_t>(g.count < 0 ? g.cels.size() : static_cast<std::size_t>(g.count)));
    w.u32(0x11111111).u32(0x22222222);
    for (const auto& c : g.cels) {
      w.fixed(c.name, 128);
      w.u16(c.width).u16(c.height).u16(c.anchor_x).u16(c.anchor_y).u16(c.kind);
      // A negative size override stores data.size(). The bytes written stay the full data in every
      // case.
      w.u32(static_cast<std::uint32_t>(c.size < 0 ? c.data.size() : static_cast<std::size_t>(c.size)));
      w.u32(0x33333333).u32(0x44444444);
      w.bytes(c.data);
    }
  }
  return w.take();
}

}  // namespace tolvaran::testkit
