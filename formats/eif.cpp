#include "formats/eif.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

constexpr std::uint64_t kNameSize = 128;

// A 128-byte name field: the bytes up to the first zero, or all of them.
FormatResult<std::string> read_name(ByteReader& r) { return fixed_name_read(r, kNameSize); }

FormatResult<EifCel> read_cel(ByteReader& r) {
  EifCel cel;
  TOLVARAN_TRY(cel.name, read_name(r));
  TOLVARAN_TRY(cel.width, r.u16());
  TOLVARAN_TRY(cel.height, r.u16());
  TOLVARAN_TRY(cel.anchor_x, r.u16());
  TOLVARAN_TRY(cel.anchor_y, r.u16());
  TOLVARAN_TRY(cel.kind, r.u16());
  TOLVARAN_TRY(std::uint32_t size, r.u32());
  TOLVARAN_CHECK(r.skip(4));
  TOLVARAN_CHECK(r.skip(4));
  TOLVARAN_TRY(Bytes data, r.bytes(size));
  cel.data.assign(data.begin(), data.end());
  return cel;
}

FormatResult<EifGroup> read_group(ByteReader& r) {
  EifGroup group;
  TOLVARAN_TRY(group.name, read_name(r));
  TOLVARAN_TRY(std::uint16_t count, r.u16());
  TOLVARAN_CHECK(r.skip(4));
  TOLVARAN_CHECK(r.skip(4));
  // The cel list grows as cels parse: the count alone never sizes it.
  for (std::uint16_t i = 0; i < count; ++i) {
    TOLVARAN_TRY(EifCel cel, read_cel(r));
    group.cels.push_back(std::move(cel));
  }
  return group;
}

FormatResult<void> check_area(std::uint64_t width, std::uint64_t height) {
  if (width * height > kEifMaxCelPixels)
    return fail_invalid(0, fmt::format("cel {}x{} too large", width, height));
  return {};
}

// Walks run-length rows, calling sink.literal(row, x, bytes) and
// sink.mark(row, x, count, value) for each drawing operation. The same walk
// validates (with a sink that does nothing) and then draws, so both passes
// fail the same way.
template <class Sink>
FormatResult<void> walk_rle(Bytes data, std::uint64_t width, std::uint64_t height, Sink& sink) {
  // Decoding is the hot path of art loading, so this walk reads the words
  // itself; every read is still checked against the end of the data.
  const std::uint8_t* d = data.data();
  const std::uint64_t n = data.size();
  std::uint64_t pos = 0;
  auto word_at = [d](std::uint64_t at) { return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8)); };
  for (std::uint64_t row = 0; row < height; ++row) {
    if (n - pos < 2) return fail_eof(pos, 2);
    const std::uint64_t end = pos + word_at(pos);
    pos += 2;
    std::uint64_t x = 0;
    while (pos < end) {
      const std::uint64_t at = pos;
      if (n - pos < 2) return fail_eof(pos, 2);
      const std::uint16_t word = word_at(pos);
      pos += 2;
      const unsigned op = word >> 12;
      const std::uint64_t count = word & 0xfffu;
      if (x + count > width) return fail_invalid(at, fmt::format("row {} overflows width {}", row, width));
      switch (op) {
        case 1: break;
        case 2:
          if (n - pos < count) return fail_eof(pos, count);
          sink.literal(row, x, Bytes(d + pos, static_cast<std::size_t>(count)));
          pos += count;
          break;
        case 3:
        case 4: sink.mark(row, x, count, static_cast<std::uint8_t>(op)); break;
        default: return fail_invalid(at, fmt::format("unknown RLE op {}", op));
      }
      x += count;
    }
    if (pos != end) return fail_invalid(pos, fmt::format("row {} overruns its length", row));
  }
  return {};
}

struct CheckOnly {
  void literal(std::uint64_t, std::uint64_t, Bytes) {}
  void mark(std::uint64_t, std::uint64_t, std::uint64_t, std::uint8_t) {}
};

struct DrawInto {
  DecodedCel& cel;
  void literal(std::uint64_t row, std::uint64_t x, Bytes bytes) {
    std::uint8_t* dst = cel.pixels.data() + row * cel.width + x;
    // Most runs are a few pixels: a plain loop beats a library call for them.
    if (bytes.size() <= 16) {
      for (std::size_t i = 0; i < bytes.size(); ++i) dst[i] = bytes[i];
      return;
    }
    std::memcpy(dst, bytes.data(), bytes.size());
  }
  void mark(std::uint64_t row, std::uint64_t x, std::uint64_t count, std::uint8_t value) {
    if (count == 0) return;
    std::memset(cel.effect.data() + row * cel.width + x, value, count);
  }
};

FormatResult<DecodedCel> decode_raw(const EifCel& cel) {
  const std::uint64_t width = cel.width;
  const std::uint64_t height = cel.height;
  const std::uint64_t stride = (width + 3) & ~std::uint64_t{3};
  const std::uint64_t size = cel.data.size();
  if (size < stride * height) {
    return fail_invalid(
        0, fmt::format("raw cel {}x{} needs {} bytes, has {}", width, height, stride * height, size));
  }
  TOLVARAN_CHECK(check_area(width, height));
  DecodedCel out;
  out.width = width;
  out.height = height;
  out.pixels.resize(width * height);
  out.effect.assign(width * height, 0);
  if (width == 0) return out;
  for (std::uint64_t row = 0; row < height; ++row) {
    std::memcpy(out.pixels.data() + row * width, cel.data.data() + row * stride, width);
  }
  return out;
}

}  // namespace

FormatResult<EifLibrary> eif_read(Bytes data) {
  ByteReader r(data);
  EifLibrary lib;
  TOLVARAN_TRY(lib.title, read_name(r));
  TOLVARAN_TRY(lib.header_word_1, r.u16());
  TOLVARAN_TRY(lib.header_word_2, r.u16());
  while (!r.at_end()) {
    TOLVARAN_TRY(EifGroup group, read_group(r));
    lib.groups.push_back(std::move(group));
  }
  return lib;
}

FormatResult<DecodedCel> eif_decode_rle(Bytes data, std::uint16_t width, std::uint16_t height) {
  DecodedCel out;
  out.width = width;
  out.height = height;
  if (height == 0) return out;
  const std::uint64_t area = out.width * out.height;
  // A plane no bigger than a small multiple of the cel's own data is proven
  // by that data: draw while walking. Anything bigger is sized from the
  // header alone, so its rows are walked first and nothing is allocated for
  // a cel whose rows fail.
  const bool proven_by_data = area <= kEifMaxCelPixels && area <= 64 * std::uint64_t{data.size()} + 65536;
  if (!proven_by_data) {
    CheckOnly check;
    TOLVARAN_CHECK(walk_rle(data, width, height, check));
    TOLVARAN_CHECK(check_area(width, height));
  }
  out.pixels.assign(area, 0);
  out.effect.assign(area, 0);
  DrawInto draw{out};
  TOLVARAN_CHECK(walk_rle(data, width, height, draw));
  return out;
}

FormatResult<DecodedCel> eif_decode_cel(const EifCel& cel) {
  switch (cel.kind) {
    case 1:
    case 2:
    case 3:
    case 5: return decode_raw(cel);
    case 4:
    case 6: return eif_decode_rle(cel.data, cel.width, cel.height);
    default: return fail_invalid(0, fmt::format("unknown cel kind {}", cel.kind));
  }
}

}  // namespace tolvaran
