#pragma once

// The games' presentations: a projector (a Windows program) that carries a
// movie in the little-endian container. The container's own tables are
// little-endian with reversed four-character tags; the chunks' contents are
// big-endian. The reader keeps the chunk table, the cast and key tables, the
// score and the few frame-script commands the slide-show player obeys; cast
// members are decoded one at a time on request.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// One memory-map entry: where the chunk's data begin (absolute, after its
// 8-byte header), its tag in reading order and its length.
struct DirectorChunk {
  std::uint64_t data_pos = 0;
  std::string tag;
  std::uint64_t length = 0;
  bool operator==(const DirectorChunk&) const = default;
};

struct DirectorKey {
  std::uint32_t section = 0;  // index into the chunk table
  std::uint32_t owner = 0;    // section of the owning member's CASt chunk
  std::string tag;
  bool operator==(const DirectorKey&) const = default;
};

struct ScoreSprite {
  std::int32_t x = 0;  // stage position of the member's registration point
  std::int32_t y = 0;
  std::uint16_t member = 0;
  std::uint8_t ink = 0;  // the ink is in the low six bits
  bool operator==(const ScoreSprite&) const = default;
};

// One frame of the score; a member number 0 means none.
struct ScoreFrame {
  std::vector<ScoreSprite> sprites;  // occupied channels, in channel order
  std::uint16_t sound1 = 0;
  std::uint16_t sound2 = 0;
  std::uint16_t script = 0;
  std::uint16_t transition = 0;
  std::uint16_t palette = 0;
  std::int8_t tempo = 0;
  bool operator==(const ScoreFrame&) const = default;
};

struct PlayFile {
  std::string file;
  std::uint16_t channel = 0;
  bool operator==(const PlayFile&) const = default;
};
struct FadeOut {
  std::uint16_t channel = 0;
  std::uint16_t ticks = 0;  // 1/60 s each
  bool operator==(const FadeOut&) const = default;
};
struct Quit {
  bool operator==(const Quit&) const = default;
};
using ScriptCommand = std::variant<PlayFile, FadeOut, Quit>;

struct FrameScript {
  std::uint16_t number = 0;
  std::vector<ScriptCommand> commands;
  bool operator==(const FrameScript&) const = default;
};

struct DirectorMovie {
  std::vector<std::uint8_t> bytes;  // the whole file; chunk positions are absolute in it
  std::vector<DirectorChunk> chunks;
  std::vector<std::uint32_t> cast;  // entry m - 1: section of member m's CASt chunk
  std::vector<DirectorKey> keys;
  std::vector<ScoreFrame> score;
  std::vector<FrameScript> scripts;
  std::int64_t stage_width = 640;
  std::int64_t stage_height = 480;
  std::uint16_t tempo = 15;  // frames per second, at least 1
};

struct DirectorBitmap {
  std::vector<std::uint8_t> pixels;  // width x height palette indexes, top row first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t reg_x = 0;  // registration point from the top-left corner
  std::int32_t reg_y = 0;
  std::optional<std::int16_t> palette;  // a cast member, only when positive
  bool operator==(const DirectorBitmap&) const = default;
};

struct DirectorSound {
  std::vector<std::int16_t> samples;  // mono
  std::uint32_t rate = 0;             // Hz; may be 0
  bool operator==(const DirectorSound&) const = default;
};

struct TransitionInfo {
  std::uint16_t duration_ms = 1000;
  std::uint8_t kind = 0;
  bool operator==(const TransitionInfo&) const = default;
};

// Bounds on what a file may ask for.
inline constexpr std::int64_t kDirectorMaxStage = 4096;
inline constexpr std::uint64_t kDirectorMaxFrameBuffer = 1u << 20;
inline constexpr std::uint64_t kDirectorMaxSprites = 4'000'000;
inline constexpr std::uint32_t kDirectorMaxBitmapSide = 4096;
inline constexpr std::uint64_t kDirectorMaxBitmapBytes = 16u << 20;
inline constexpr std::size_t kLingoMaxListDepth = 64;

FormatResult<DirectorMovie> director_read_projector(std::vector<std::uint8_t> bytes);
FormatResult<std::vector<DirectorChunk>> director_read_rifx(Bytes bytes, std::uint64_t start);
FormatResult<DirectorMovie> director_read_movie(std::vector<std::uint8_t> bytes, std::uint64_t start);
// One Lscr chunk: the commands of its exitFrame handlers, or none when the
// chunk is malformed.
std::optional<FrameScript> director_read_scripts(const std::vector<std::string>& names, Bytes chunk);
// The names of an Lnam chunk.
std::vector<std::string> director_read_names(Bytes chunk);

std::optional<DirectorBitmap> director_bitmap_member(const DirectorMovie& movie, std::uint16_t member);
std::optional<Bytes> director_bitd_chunk(const DirectorMovie& movie, std::uint16_t member);
std::optional<DirectorSound> director_sound_member(const DirectorMovie& movie, std::uint16_t member);
std::optional<std::array<std::uint8_t, 768>> director_palette_member(const DirectorMovie& movie,
                                                                     std::uint16_t member);
std::optional<TransitionInfo> director_transition_info(const DirectorMovie& movie, std::uint16_t member);

// PackBits as the bitmaps store it, decoded until `size` bytes exist; the
// output is cut or zero-filled to exactly `size`.
std::vector<std::uint8_t> director_unpack_bits(Bytes data, std::size_t size);

}  // namespace tolvaran
