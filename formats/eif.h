#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// One undecoded image of an EIF library. Its data is kept as stored and
// decoded with eif_decode_cel when the art is used.
struct EifCel {
  std::string name;
  std::vector<std::uint8_t> data;  // the stored rows (raw or run-length)
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  // Hot spot from the top-left corner. Unsigned: a stored 65535 stays 65535
  // when widened.
  std::uint16_t anchor_x = 0;
  std::uint16_t anchor_y = 0;
  std::uint16_t kind = 0;  // 1, 2, 3, 5 raw rows; 4, 6 run-length rows

  bool operator==(const EifCel&) const = default;
};

// Named, ordered list of cels (a sprite's frames, a strip of tiles, a font).
struct EifGroup {
  std::string name;
  std::vector<EifCel> cels;

  bool operator==(const EifGroup&) const = default;
};

// One EIF image library: an internal title and its groups in file order.
struct EifLibrary {
  std::string title;  // the 128-byte name field up to its first zero byte
  std::uint16_t header_word_1 = 0;
  std::uint16_t header_word_2 = 0;
  std::vector<EifGroup> groups;

  bool operator==(const EifLibrary&) const = default;
};

// One decoded cel: row-major planes of width x height bytes.
struct DecodedCel {
  std::vector<std::uint8_t> pixels;  // palette indexes, 0 transparent
  std::vector<std::uint8_t> effect;  // 0 ordinary; 3 or 4 inside a shadow run
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  bool operator==(const DecodedCel&) const = default;
};

// The largest decoded cel (in pixels) the decoders accept; a bigger one fails
// with "cel {w}x{h} too large" at offset 0.
inline constexpr std::uint64_t kEifMaxCelPixels = std::uint64_t{64} << 20;

// Parses a whole EIF file. Groups follow the 132-byte header until the data
// ends exactly; a file that ends inside a group or cel fails whole. Cel data
// is copied, not decoded.
FormatResult<EifLibrary> eif_read(Bytes data);

// Decodes a cel by its kind. Error offsets are positions within the cel's data.
FormatResult<DecodedCel> eif_decode_cel(const EifCel& cel);

// Decodes run-length rows of the given size. Error offsets are positions
// within `data`.
FormatResult<DecodedCel> eif_decode_rle(Bytes data, std::uint16_t width, std::uint16_t height);

}  // namespace tolvaran
