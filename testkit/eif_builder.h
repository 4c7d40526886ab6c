#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// Run-length cel data written operation by operation. row() starts a row and
// fills in the previous row's length when the next row starts or on take().
class RleWriter {
 public:
  RleWriter& row();
  RleWriter& skip(std::uint16_t count) { return op(1, count); }
  RleWriter& literal(std::span<const std::uint8_t> pixels);
  RleWriter& literal(std::initializer_list<std::uint8_t> pixels) {
    return literal(std::span<const std::uint8_t>(pixels.begin(), pixels.size()));
  }
  RleWriter& shadow(std::uint16_t count, std::uint8_t value = 3) { return op(value, count); }
  // Any operation word: the operation in the top 4 bits, the count in the low 12.
  RleWriter& op(std::uint8_t operation, std::uint16_t count);
  ByteVec take();

 private:
  void close_row();
  ByteWriter w_;
  std::size_t row_start_ = 0;
  bool open_ = false;
};

// Run-length data for the given planes (width x height each; effect may be
// empty): transparent pixels become skips, effect runs become shadow runs,
// the rest literals.
ByteVec rle_encode(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> effect,
                   std::uint16_t width, std::uint16_t height);

// Raw rows of the given pixels, each padded to a multiple of 4 bytes.
ByteVec raw_rows(std::span<const std::uint8_t> pixels, std::uint16_t width, std::uint16_t height);

// One cel as stored. `size` overrides the stored data size (the data written
// stays `data`).
struct EifCelSpec {
  std::string name = "cel";  // raw bytes; cut or padded with zeros to 128
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t anchor_x = 0;
  std::uint16_t anchor_y = 0;
  std::uint16_t kind = 1;
  ByteVec data;
  std::int64_t size = -1;  // -1: data.size()
};

struct EifGroupSpec {
  std::string name;
  std::vector<EifCelSpec> cels;
  std::int32_t count = -1;  // stored cel count; -1: cels.size()
};

// A synthetic EIF library.
struct EifBuilder {
  std::string title = "TESTLIB";  // raw bytes; cut or padded with zeros to 128
  std::uint16_t header_word_1 = 1;
  std::uint16_t header_word_2 = 2;
  std::vector<EifGroupSpec> groups;

  // Starts a group; the cel adders below add to the last group.
  EifBuilder& group(std::string name);
  EifBuilder& cel(EifCelSpec cel);
  // A raw cel (kind 1) of width x height pixels, rows padded.
  EifBuilder& raw_cel(std::string name, std::uint16_t width, std::uint16_t height,
                      std::span<const std::uint8_t> pixels, std::uint16_t anchor_x = 0,
                      std::uint16_t anchor_y = 0);
  // A run-length cel (kind 4) encoded from the planes.
  EifBuilder& rle_cel(std::string name, std::uint16_t width, std::uint16_t height,
                      std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> effect = {},
                      std::uint16_t anchor_x = 0, std::uint16_t anchor_y = 0);
  // A raw cel of width x height pixels all of one colour.
  EifBuilder& solid_cel(std::string name, std::uint16_t width, std::uint16_t height, std::uint8_t colour,
                        std::uint16_t anchor_x = 0, std::uint16_t anchor_y = 0);

  ByteVec build() const;
};

}  // namespace tolvaran::testkit
