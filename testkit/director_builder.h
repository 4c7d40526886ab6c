#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// Big-endian fields, as the movie's chunks store them.
struct BeWriter {
  ByteVec out;
  BeWriter& u8(std::uint8_t v) {
    out.push_back(v);
    return *this;
  }
  BeWriter& u16(std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  BeWriter& u32(std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  BeWriter& raw(const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    return *this;
  }
  BeWriter& bytes(const ByteVec& b) {
    out.insert(out.end(), b.begin(), b.end());
    return *this;
  }
  BeWriter& fill(std::size_t n, std::uint8_t v = 0) {
    out.insert(out.end(), n, v);
    return *this;
  }
};

// One sprite channel of a score frame.
struct SpriteSpec {
  std::uint16_t member = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t ink = 0;
  std::uint8_t type = 1;  // 0 leaves the channel empty even with a member
};

// One frame of a score, written as a full delta of the frame buffer (or as
// the raw frame bytes, length field included, when `raw` is set).
struct FrameSpec {
  std::uint16_t script = 0;
  std::uint16_t sound1 = 0;
  std::uint16_t sound2 = 0;
  std::uint16_t transition = 0;
  std::uint16_t palette = 0;
  std::int8_t tempo = 0;
  std::vector<SpriteSpec> sprites;  // channel c holds sprites[c]
  std::optional<ByteVec> raw;
};

// A handler of a script chunk: its name number and bytecode.
struct HandlerSpec {
  std::uint16_t name = 0;
  ByteVec code;
};

// A synthetic presentation: a movie in the little-endian container, alone or
// inside a projector. Members are numbered from 1; chunks are kept in the
// order added, with section 0 the container's own header.
struct DirectorBuilder {
  struct Chunk {
    std::string tag;
    ByteVec data;
    // An entry that points elsewhere in the file (the projector's File
    // chunk): its recorded position and length; no data are written.
    std::optional<std::uint64_t> external_pos = std::nullopt;
    std::uint32_t external_len = 0;
  };
  std::vector<Chunk> chunks{{"RIFX", {}}};
  std::vector<std::uint32_t> cast;  // member m - 1: its CASt section
  struct Key {
    std::uint32_t section, owner;
    std::string tag;
  };
  std::vector<Key> keys;
  std::optional<ByteVec> config;  // the VWCF chunk
  std::vector<FrameSpec> frames;
  std::uint16_t sprite_size = 16;  // Z
  std::uint16_t channels = 4;      // K
  std::vector<std::string> names;
  std::vector<ByteVec> scripts;  // Lscr chunks
  bool mmap_relative = false;    // store the memory map's position relative to the container
  bool big_endian_marker = false;  // "RIFX" in place of "XFIR"

  std::uint32_t add(const std::string& tag, ByteVec data);
  // A CASt chunk of the given type and specific data for member `number`.
  std::uint32_t member(std::uint16_t number, std::uint32_t type, const ByteVec& specific);
  void key(std::uint32_t section, std::uint32_t owner, const std::string& tag);

  // An 8-bit bitmap member (pitch = width unless given) with its BITD chunk;
  // `packed` stores the rows PackBits-encoded as literal runs.
  void bitmap(std::uint16_t number, std::uint16_t width, std::uint16_t height, const ByteVec& pixels,
              std::int16_t reg_x = 0, std::int16_t reg_y = 0, std::int16_t palette = 0, bool packed = false,
              std::uint16_t pitch = 0, std::uint8_t depth = 8);
  // A palette member with its CLUT chunk (256 entries of three u16).
  void palette(std::uint16_t number, const std::array<std::uint8_t, 768>& rgb);
  // A transition member; `specific_size` below 6 cuts its data.
  void transition(std::uint16_t number, std::uint8_t kind, std::uint16_t ms, std::size_t specific_size = 6);
  // Sound members: the standard header with 8-bit samples, or the extended
  // header with 16-bit ones (first channel kept).
  void sound8(std::uint16_t number, std::uint32_t rate, const ByteVec& samples, std::uint16_t format = 1);
  void sound16(std::uint16_t number, std::uint32_t rate, const std::vector<std::int16_t>& samples,
               std::uint32_t channels = 1);
  // The VWCF chunk: stage rectangle and tempo, cut to `size` bytes.
  void stage(std::int16_t width, std::int16_t height, std::uint16_t tempo = 15, std::size_t size = 64);
  // An Lscr chunk with its handlers and text literals.
  void script(std::uint16_t number, const std::vector<HandlerSpec>& handlers,
              const std::vector<std::string>& literals = {});

  ByteVec score_chunk() const;
  ByteVec names_chunk() const;
  // The movie container as it stands at `base` in its file.
  ByteVec movie(std::uint64_t base = 0) const;
  // A projector: a program stub, the movie, the projector's own container with
  // its File chunk and the marker.
  ByteVec projector(const std::string& marker = "PJ95") const;
};

// The container of `chunks` (tag, data) at `base`.
ByteVec director_container(const std::vector<DirectorBuilder::Chunk>& chunks, std::uint64_t base, bool relative,
                           bool big_endian_marker);

// Lingo bytecode helpers.
namespace lingo {
ByteVec push_int(std::int16_t v);  // 0x81 form
ByteVec push_symbol(std::uint8_t name);
ByteVec push_literal(std::uint8_t literal);
ByteVec make_list(std::uint8_t count);
ByteVec call(std::uint8_t name);
ByteVec cat(std::initializer_list<ByteVec> parts);
}  // namespace lingo

}  // namespace tolvaran::testkit
