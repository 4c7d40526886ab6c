/*
 * Reads Director movies from a RIFX container, either standalone or inside a projector executable,
 * and extracts what a player needs. director_read_rifx turns the memory map into a list of chunk
 * positions. director_read_movie then takes the cast table from CAS*, owner-to-data links from
 * KEY*, stage size and tempo from VWCF, score frames from VWSC, and exitFrame commands from Lnam
 * plus each Lscr. The member accessors share the movie's chunk list: cast_info follows the cast
 * table to a member's chunk, and keyed_chunk follows the key table to its BITD, snd or CLUT data.
 * Map and key fields go through load_u32/load_u16, chunk contents through the big-endian helpers.
 */
#include "formats/director.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/text.h"

namespace tolvaran {

namespace {

// Big-endian loads from data already known to hold the bytes.
std::uint16_t be16(Bytes b, std::uint64_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
std::uint32_t be32(Bytes b, std::uint64_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}
std::int16_t bei16(Bytes b, std::uint64_t at) { return static_cast<std::int16_t>(be16(b, at)); }

// Written so that at + n cannot overflow; for example, at 10 in a 12-byte buffer fits an n of at
// most 2.
bool fits(Bytes b, std::uint64_t at, std::uint64_t n) { return at <= b.size() && n <= b.size() - at; }

// A stored tag reads backwards: "pamm" is mmap.
std::string reversed_tag(Bytes b, std::uint64_t at) {
  return std::string{static_cast<char>(b[at + 3]), static_cast<char>(b[at + 2]), static_cast<char>(b[at + 1]),
                     static_cast<char>(b[at])};
}

// Compares the stored bytes unchanged, so callers pass the stored spelling, such as XFIR.
bool tag_is(Bytes b, std::uint64_t at, const char* tag) {
  return fits(b, at, 4) && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The chunk's bytes when its range lies inside the file.
std::optional<Bytes> chunk_bytes(Bytes file, const DirectorChunk& c) {
  if (!fits(file, c.data_pos, c.length)) return std::nullopt;
  return file.subspan(static_cast<std::size_t>(c.data_pos), static_cast<std::size_t>(c.length));
}

std::optional<Bytes> first_chunk(Bytes file, const std::vector<DirectorChunk>& chunks, const char* tag) {
  // Only the first chunk with the tag is tried; if its range falls outside the file, the result is
  // nothing even when a later chunk with that tag would fit.
  for (const auto& c : chunks)
    if (c.tag == tag) return chunk_bytes(file, c);
  return std::nullopt;
}

// The frame buffer's big-endian u16 at `at`, 0 where the buffer is too short.
std::uint16_t buffer_u16(const std::vector<std::uint8_t>& buf, std::size_t at) {
  return at + 2 <= buf.size() ? be16(buf, at) : 0;
}

// Decodes the score: a header, then frames whose delta records patch one shared buffer. That
// buffer holds the full state of the current frame and carries over to the next.
FormatResult<std::vector<ScoreFrame>> read_score(Bytes s) {
  const std::uint64_t len = s.size();
  // Each missing header field reports its own offset; a 10-byte score fails at 14, where z would
  // be read.
  if (len < 4) return fail_eof(0);
  if (len < 8) return fail_eof(4);
  if (len < 16) return fail_eof(14);
  if (len < 18) return fail_eof(16);
  const std::uint64_t total = be32(s, 0);
  const std::uint64_t first = be32(s, 4);
  const std::uint64_t z = be16(s, 14);
  const std::uint64_t k = be16(s, 16);
  // The buffer holds two leading channels, then k sprite channels of z bytes each; z 20 and k 48
  // give 1000 bytes.
  const std::uint64_t buffer_size = (k + 2) * z;
  if (buffer_size > kDirectorMaxFrameBuffer) return fail_invalid(0, "score too large");
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(buffer_size), 0);
  std::vector<ScoreFrame> frames;
  std::uint64_t sprites_total = 0;
  // Frames stop at the declared total or at the data's end, whichever is smaller.
  const std::uint64_t end = std::min(len, total);
  std::uint64_t p = first;
  while (p + 2 <= end) {
    const std::uint64_t frame_len = be16(s, p);
    // Each frame starts with its own length, which counts those 2 bytes; a length below 2 would
    // not advance, so it ends the score.
    if (frame_len < 2) break;
    const std::uint64_t next = p + frame_len;
    // A frame shorter than 6 bytes has no room for a record and repeats the previous state.
    if (frame_len >= 6) {
      std::uint64_t q = p + 2;
      // Each record is a u16 byte count, a u16 buffer offset, then the bytes; count 2 at offset 6
      // replaces sound1. Records that land outside the buffer are stepped over without copying.
      while (q + 4 <= next) {
        if (q + 2 > len) return fail_eof(q);
        if (q + 4 > len) return fail_eof(q + 2);
        const std::uint64_t dl = be16(s, q);
        const std::uint64_t offset = be16(s, q + 2);
        if (q + 4 + dl > len) return fail_eof(q);
        if (offset + dl <= buf.size() && dl > 0)
          std::memcpy(buf.data() + offset, s.data() + q + 4, static_cast<std::size_t>(dl));
        q += 4 + dl;
      }
    }
    ScoreFrame f;
    f.script = buffer_u16(buf, 2);
    f.sound1 = buffer_u16(buf, 6);
    f.sound2 = buffer_u16(buf, 10);
    f.transition = buffer_u16(buf, 14);
    f.tempo = buf.size() > 21 ? static_cast<std::int8_t>(buf[21]) : 0;
    f.palette = buf.size() >= 28 ? be16(buf, 26) : 0;
    // With fewer than 6 bytes per channel there is no member field, so no sprites are read.
    if (z >= 6) {
      for (std::uint64_t c = 0; c < k; ++c) {
        // Channel c starts after the two leading channels, so c 0 with z 20 is at 40. A zero first
        // byte or a zero member means the channel is empty.
        const std::uint64_t r = (c + 2) * z;
        const std::uint16_t member = be16(buf, r + 4);
        if (buf[r] == 0 || member == 0) continue;
        // The cap counts sprites over all frames together, not per frame.
        if (++sprites_total > kDirectorMaxSprites) return fail_invalid(0, "score too large");
        ScoreSprite sp;
        sp.member = member;
        sp.ink = buf[r + 1];
        // x comes from offset 14 and y from offset 12 within the channel, each only when z covers
        // it.
        sp.x = z >= 16 ? bei16(buf, r + 14) : 0;
        sp.y = z >= 14 ? bei16(buf, r + 12) : 0;
        f.sprites.push_back(sp);
      }
    }
    frames.push_back(std::move(f));
    p = next;
  }
  return frames;
}

// A value on the stack of one handler. Lists hold indexes into the handler's
// pool, so nothing nests in memory and freeing never recurses.
struct LingoValue {
  // Int uses number, Text and Symbol use text, and List uses items, whose entries index the pool.
  enum class Kind : std::uint8_t { Int, Text, Symbol, List } kind = Kind::Int;
  std::int32_t number = 0;
  std::string text;
  std::vector<std::size_t> items;
  std::size_t depth = 0;  // 1 for a list of plain values
};

// Literal table entries are 8 bytes: a type, where 1 means text, and an offset into the data area,
// where a u32 length precedes the bytes. is_text is set as soon as the type is 1, so a text
// literal whose bytes fall outside the chunk still comes back as empty text. Trailing NULs are
// dropped.
std::string literal_text(Bytes chunk, std::uint64_t table, std::uint64_t data, std::uint64_t index, bool& is_text) {
  is_text = false;
  const std::uint64_t entry = table + 8 * index;
  if (!fits(chunk, entry, 8) || be32(chunk, entry) != 1) return {};
  is_text = true;
  const std::uint64_t at = data + be32(chunk, entry + 4);
  if (!fits(chunk, at, 4)) return {};
  const std::uint64_t n = be32(chunk, at);
  if (!fits(chunk, at + 4, n)) return {};
  std::string text = utf8_lossy_to_string(chunk.subspan(static_cast<std::size_t>(at + 4), static_cast<std::size_t>(n)));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Runs one exitFrame handler's bytecode on a value stack and appends a command for each recognised
// call. Opcodes 0xC0 and up take four bytes with arg left at 0. 0x80 to 0xBF take three bytes with
// a u16 arg, 0x40 to 0x7F two bytes with a byte arg, and lower opcodes one byte. The low six bits
// choose the operation; unknown ones leave the stack untouched.
void run_exit_frame(const std::vector<std::string>& names, Bytes chunk, Bytes code, std::uint64_t literal_table,
                    std::uint64_t literal_data, std::vector<ScriptCommand>& out) {
  std::vector<LingoValue> pool;
  std::vector<std::size_t> stack;
  auto push = [&](LingoValue v) {
    pool.push_back(std::move(v));
    stack.push_back(pool.size() - 1);
  };
  auto name_of = [&](std::uint32_t i) -> std::string { return i < names.size() ? names[i] : std::string{}; };
  std::uint64_t pc = 0;
  // An argument cut off by the end of the code stays 0; pc then moves past the end and the loop
  // stops.
  while (pc < code.size()) {
    const std::uint8_t op = code[pc];
    std::uint32_t arg = 0;
    std::uint64_t width = 1;
    bool has_arg = false;
    if (op >= 0xC0) {
      width = 4, has_arg = true;
    } else if (op >= 0x80) {
      width = 3, has_arg = true;
      if (pc + 3 <= code.size()) arg = be16(code, pc + 1);
    } else if (op >= 0x40) {
      width = 2, has_arg = true;
      if (pc + 2 <= code.size()) arg = code[pc + 1];
    }
    switch (op & 0x3F) {
      case 0x01:
        // A push without an argument ends the handler.
        if (!has_arg) return;
        // Sign-extends according to width: op 0x41 with byte FF pushes -1, and so does op 0x81
        // with FF FF.
        push({LingoValue::Kind::Int,
              op < 0x80 ? static_cast<std::int8_t>(arg) : static_cast<std::int16_t>(arg), {}, {}, 0});
        break;
      case 0x02:
      case 0x03:
        if (has_arg) {
          // Takes up to arg values off the top, keeping their stack order as the list order; an
          // argument larger than the stack takes everything.
          const std::size_t n = std::min<std::size_t>(arg, stack.size());
          LingoValue list{LingoValue::Kind::List, 0, {}, {}, 1};
          list.items.assign(stack.end() - static_cast<std::ptrdiff_t>(n), stack.end());
          for (std::size_t i : list.items) list.depth = std::max(list.depth, pool[i].depth + 1);
          stack.resize(stack.size() - n);
          // A list nested deeper than kLingoMaxListDepth stops the handler.
          if (list.depth > kLingoMaxListDepth) return;
          push(std::move(list));
        }
        break;
      case 0x04:
        if (has_arg) {
          bool is_text = false;
          std::string text = literal_text(chunk, literal_table, literal_data, arg, is_text);
          if (is_text)
            push({LingoValue::Kind::Text, 0, std::move(text), {}, 0});
          else
            push({LingoValue::Kind::Int, 0, {}, {}, 0});
        }
        break;
      case 0x05:
        if (has_arg) push({LingoValue::Kind::Symbol, 0, name_of(arg), {}, 0});
        break;
      // A call pops one value; if it is a list, its items are the arguments, otherwise there are
      // none. Trace: Symbol playfile, Int 1 and Text a.wav packed by op 0x42 with byte 3, then op
      // 0x57 naming sound, appends PlayFile a.wav on channel 1.
      case 0x17:
        if (has_arg) {
          std::vector<std::size_t> args;
          if (!stack.empty()) {
            const LingoValue& top = pool[stack.back()];
            if (top.kind == LingoValue::Kind::List) args = top.items;
            stack.pop_back();
          }
          const std::string name = name_of(arg);
          if (name == "quit") {
            out.emplace_back(Quit{});
          } else if (name == "sound" && args.size() == 3) {
            const LingoValue& sym = pool[args[0]];
            const LingoValue& chan = pool[args[1]];
            const LingoValue& third = pool[args[2]];
            // The symbol's case is ignored, and the channel number is truncated to u16.
            if (sym.kind == LingoValue::Kind::Symbol && chan.kind == LingoValue::Kind::Int) {
              const auto channel = static_cast<std::uint16_t>(chan.number);
              if (third.kind == LingoValue::Kind::Text && equal_ignoring_ascii_case(sym.text, "playfile"))
                out.emplace_back(PlayFile{third.text, channel});
              else if (third.kind == LingoValue::Kind::Int && equal_ignoring_ascii_case(sym.text, "fadeout"))
                out.emplace_back(FadeOut{channel, static_cast<std::uint16_t>(third.number)});
            }
          }
        }
        break;
      default:
        break;
    }
    pc += width;
  }
}

// The member's CASt chunk: type, and its specific data.
struct CastInfo {
  std::uint32_t type = 0;
  Bytes specific;
};

// Members are numbered from 1, so member 1 is the first cast entry, a chunk index; member 0 or a
// number past the table has none.
std::optional<std::uint32_t> owner_of(const DirectorMovie& movie, std::uint16_t member) {
  if (member == 0 || member > movie.cast.size()) return std::nullopt;
  return movie.cast[member - 1u];
}

std::optional<CastInfo> cast_info(const DirectorMovie& movie, std::uint16_t member) {
  auto owner = owner_of(movie, member);
  // A cast entry of 0 is treated as no chunk.
  if (!owner || *owner == 0 || *owner >= movie.chunks.size()) return std::nullopt;
  auto chunk = chunk_bytes(movie.bytes, movie.chunks[*owner]);
  if (!chunk || chunk->size() < 12) return std::nullopt;
  // The chunk holds a type u32, an info length u32 and a specific length u32, then the info bytes
  // and the specific bytes. The lengths are 32-bit, so 12 plus both cannot overflow 64 bits.
  const std::uint64_t info = be32(*chunk, 4);
  const std::uint64_t specific = be32(*chunk, 8);
  if (12 + info + specific > chunk->size()) return std::nullopt;
  return CastInfo{be32(*chunk, 0),
                  chunk->subspan(static_cast<std::size_t>(12 + info), static_cast<std::size_t>(specific))};
}

// The key table links an owner chunk and a tag to a section chunk. Only the first key matching
// both is used, and an out-of-range section gives nothing instead of searching further.
std::optional<Bytes> keyed_chunk(const DirectorMovie& movie, std::uint16_t member, const char* tag) {
  auto owner = owner_of(movie, member);
  if (!owner) return std::nullopt;
  for (const auto& k : movie.keys) {
    if (k.owner != *owner || k.tag != tag) continue;
    if (k.section >= movie.chunks.size()) return std::nullopt;
    return chunk_bytes(movie.bytes, movie.chunks[k.section]);
  }
  return std::nullopt;
}

}  // namespace

// Reads the memory map of the container at s and returns each entry as a chunk whose data starts 8
// bytes after its recorded offset.
FormatResult<std::vector<DirectorChunk>> director_read_rifx(Bytes b, std::uint64_t s) {
  if (!tag_is(b, s, "XFIR")) return fail_invalid(s, "not a Director file");
  if (!fits(b, s, 28)) return fail_eof(s + 24);
  std::uint64_t m = load_u32(b, static_cast<std::size_t>(s + 24));
  // The map offset is first taken as absolute; if no map tag is there, it is taken as relative to
  // s.
  if (!tag_is(b, m, "pamm")) m += s;
  if (!fits(b, m + 8, 2)) return fail_eof(m + 8);
  if (!fits(b, m + 10, 2)) return fail_eof(m + 10);
  if (!fits(b, m + 16, 4)) return fail_eof(m + 16);
  const std::uint64_t header = load_u16(b, static_cast<std::size_t>(m + 8));
  const std::uint64_t entry = load_u16(b, static_cast<std::size_t>(m + 10));
  const std::uint64_t count = load_u32(b, static_cast<std::size_t>(m + 16));
  // Entries that share bytes (an entry size below 12) can repeat without end;
  // no file holds more entries than it has bytes.
  const std::uint64_t limit = std::min<std::uint64_t>(count, b.size());
  std::vector<DirectorChunk> chunks;
  for (std::uint64_t i = 0; i < limit; ++i) {
    // Entries begin header bytes after m + 8 and lie entry bytes apart; each holds a reversed tag,
    // a length at 4 and an offset at 8.
    const std::uint64_t q = m + 8 + header + i * entry;
    if (!fits(b, q, 4)) return fail_eof(q);
    if (!fits(b, q, 12)) return fail_eof(q + 8);
    chunks.push_back({static_cast<std::uint64_t>(load_u32(b, static_cast<std::size_t>(q + 8))) + 8,
                      reversed_tag(b, q), load_u32(b, static_cast<std::size_t>(q + 4))});
  }
  return chunks;
}

std::vector<std::string> director_read_names(Bytes c) {
  std::vector<std::string> names;
  if (c.size() < 20) return names;
  // The list starts at the offset stored at 16, with the count at 18; each name is a byte n
  // followed by n bytes.
  std::uint64_t pos = be16(c, 16);
  const std::uint64_t count = be16(c, 18);
  while (names.size() < count && pos < c.size()) {
    const std::uint64_t n = c[pos];
    // A name that runs past the chunk becomes an empty entry and ends the list, so any names after
    // it are missing.
    if (pos + 1 + n > c.size()) {
      names.emplace_back();
      break;
    }
    names.push_back(utf8_lossy_to_string(c.subspan(static_cast<std::size_t>(pos + 1), static_cast<std::size_t>(n))));
    pos += 1 + n;
  }
  return names;
}

std::optional<FrameScript> director_read_scripts(const std::vector<std::string>& names, Bytes c) {
  // 92 bytes cover every header field read below, the last being the u32 at 88.
  if (c.size() < 92) return std::nullopt;
  FrameScript script;
  script.number = be16(c, 46);
  const std::uint64_t handlers = be16(c, 72);
  const std::uint64_t table = be32(c, 74);
  const std::uint64_t literal_table = be32(c, 80);
  const std::uint64_t literal_data = be32(c, 88);
  for (std::uint64_t h = 0; h < handlers; ++h) {
    // Handler records are 46 bytes: name index at 0, code length at 4, code offset at 8.
    const std::uint64_t rec = table + 46 * h;
    if (!fits(c, rec, 2)) return std::nullopt;
    const std::uint16_t name_id = be16(c, rec);
    // Only handlers named exactly exitFrame run, each appending to the same command list in record
    // order. A record or code range that does not fit drops the whole script.
    if (name_id >= names.size() || names[name_id] != "exitFrame") continue;
    if (!fits(c, rec + 4, 8)) return std::nullopt;
    const std::uint64_t length = be32(c, rec + 4);
    const std::uint64_t pos = be32(c, rec + 8);
    if (!fits(c, pos, length)) return std::nullopt;
    run_exit_frame(names, c, c.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(length)),
                   literal_table, literal_data, script.commands);
  }
  return script;
}

FormatResult<DirectorMovie> director_read_movie(std::vector<std::uint8_t> bytes, std::uint64_t start) {
  DirectorMovie movie;
  // The movie owns the bytes, and b views them for the reads below.
  movie.bytes = std::move(bytes);
  const Bytes b = movie.bytes;
  TOLVARAN_TRY(movie.chunks, director_read_rifx(b, start));
  // The cast table holds one u32 chunk index per member; a trailing partial entry is ignored.
  if (auto cas = first_chunk(b, movie.chunks, "CAS*")) {
    for (std::uint64_t at = 0; at + 4 <= cas->size(); at += 4) movie.cast.push_back(be32(*cas, at));
  }
  // The key table has its count at 8, then 12-byte entries from 12; reading stops at whichever
  // runs out first.
  if (auto key = first_chunk(b, movie.chunks, "KEY*"); key && key->size() >= 12) {
    const std::uint64_t count = load_u32(*key, 8);
    for (std::uint64_t j = 0; j < count && 12 + 12 * j + 12 <= key->size(); ++j) {
      const auto at = static_cast<std::size_t>(12 + 12 * j);
      movie.keys.push_back({load_u32(*key, at), load_u32(*key, at + 4), reversed_tag(*key, at + 8)});
    }
  }
  // Only the first VWCF chunk is used; if it is shorter than 12 bytes, the stage size stays unset.
  for (const auto& chunk : movie.chunks) {
    if (chunk.tag != "VWCF") continue;
    auto cf = chunk_bytes(b, chunk);
    if (cf && cf->size() >= 12) {
      // The stage rectangle is stored as top, left, bottom, right, so 0, 0, 480, 640 gives 640 by
      // 480. A size outside 1 to kDirectorMaxStage fails the movie.
      const auto top = bei16(*cf, 4), left = bei16(*cf, 6), bottom = bei16(*cf, 8), right = bei16(*cf, 10);
      movie.stage_width = static_cast<std::int16_t>(right - left);
      movie.stage_height = static_cast<std::int16_t>(bottom - top);
      if (movie.stage_width < 1 || movie.stage_width > kDirectorMaxStage || movie.stage_height < 1 ||
          movie.stage_height > kDirectorMaxStage)
        return fail_invalid(chunk.data_pos, "bad stage size");
      if (cf->size() > 55) movie.tempo = std::max<std::uint16_t>(be16(*cf, 54), 1);
    }
    break;
  }
  if (auto score = first_chunk(b, movie.chunks, "VWSC")) {
    // A score error fails the whole movie, while an unreadable Lscr chunk below is only skipped.
    TOLVARAN_TRY(movie.score, read_score(*score));
  }
  std::vector<std::string> names;
  if (auto lnam = first_chunk(b, movie.chunks, "Lnam")) names = director_read_names(*lnam);
  for (const auto& chunk : movie.chunks) {
    if (chunk.tag != "Lscr") continue;
    if (auto bytes_of = chunk_bytes(b, chunk))
      if (auto script = director_read_scripts(names, *bytes_of)) movie.scripts.push_back(std::move(*script));
  }
  return movie;
}

FormatResult<DirectorMovie> director_read_projector(std::vector<std::uint8_t> bytes) {
  const Bytes b = bytes;
  if (b.size() < 4) return fail_eof(0);
  // The last 4 bytes point at the projector tag, accepted in either byte order; the u32 after the
  // tag is where the container starts.
  const std::uint64_t p = load_u32(b, b.size() - 4);
  if (!tag_is(b, p, "PJ95") && !tag_is(b, p, "59JP")) return fail_invalid(p, "not a Director 5 projector");
  if (!fits(b, p + 4, 4)) return fail_eof(p + 4);
  const std::uint64_t c = load_u32(b, static_cast<std::size_t>(p + 4));
  TOLVARAN_TRY(auto chunks, director_read_rifx(b, c));
  for (const auto& chunk : chunks) {
    // The first File chunk holds the movie; its container starts 8 bytes before the chunk's data
    // position, undoing the 8 added by director_read_rifx.
    if (chunk.tag == "File") return director_read_movie(std::move(bytes), chunk.data_pos - 8);
  }
  return fail_invalid(c, "no movie in the projector");
}

// Decodes run-length data into exactly size bytes. A control byte c of 0x80 or more repeats the
// next byte 257 - c times (0xFE gives 3); a smaller c copies the next c + 1 bytes. A literal that
// runs past the input is skipped, output beyond size is cut, and a short result is padded with
// zeros.
std::vector<std::uint8_t> director_unpack_bits(Bytes data, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(size);
  std::size_t i = 0;
  while (i < data.size() && out.size() < size) {
    const std::uint8_t c = data[i];
    if (c >= 0x80) {
      const std::uint8_t v = i + 1 < data.size() ? data[i + 1] : 0;
      const std::size_t n = std::min<std::size_t>(257u - c, size - out.size());
      out.insert(out.end(), n, v);
      i += 2;
    } else {
      const std::size_t n = c + 1u;
      if (i + 1 + n <= data.size()) {
        const std::size_t take = std::min(n, size - out.size());
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   data.begin() + static_cast<std::ptrdiff_t>(i + 1 + take));
      }
      i += c + 2u;
    }
  }
  out.resize(size, 0);
  return out;
}

std::optional<Bytes> director_bitd_chunk(const DirectorMovie& movie, std::uint16_t member) {
  return keyed_chunk(movie, member, "BITD");
}

std::optional<DirectorBitmap> director_bitmap_member(const DirectorMovie& movie, std::uint16_t member) {
  auto info = cast_info(movie, member);
  if (!info || info->type != 1 || info->specific.size() < 22) return std::nullopt;
  const Bytes d = info->specific;
  // Pitch, the row stride in bytes, comes from the low 12 bits.
  const std::uint32_t pitch = be16(d, 0) & 0x0FFF;
  // The rectangle is top, left, bottom, right; an inverted one gives a width or height of 0.
  const std::int32_t top = bei16(d, 2), left = bei16(d, 4), bottom = bei16(d, 6), right = bei16(d, 8);
  const std::int32_t width = std::max(right - left, 0);
  const std::int32_t height = std::max(bottom - top, 0);
  // The registration point is stored y then x and is made relative to the bitmap's corner below,
  // so left 100 and reg_x 132 give 32.
  const std::int32_t reg_y = bei16(d, 18), reg_x = bei16(d, 20);
  // Only 8-bit depth is accepted, and a specific block shorter than 24 bytes has depth 0, so it
  // fails.
  const int depth = d.size() >= 24 ? d[23] : 0;
  std::optional<std::int16_t> palette;
  if (d.size() >= 28 && bei16(d, 26) > 0) palette = bei16(d, 26);
  if (depth != 8 || pitch < static_cast<std::uint32_t>(width)) return std::nullopt;
  if (static_cast<std::uint32_t>(width) > kDirectorMaxBitmapSide ||
      static_cast<std::uint32_t>(height) > kDirectorMaxBitmapSide ||
      static_cast<std::uint64_t>(pitch) * static_cast<std::uint64_t>(height) > kDirectorMaxBitmapBytes)
    return std::nullopt;
  auto bitd = director_bitd_chunk(movie, member);
  if (!bitd) return std::nullopt;
  const std::size_t size = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
  // Data exactly pitch times height long is used as raw rows; any other length is decoded as
  // run-length data.
  std::vector<std::uint8_t> rows =
      bitd->size() == size ? std::vector<std::uint8_t>(bitd->begin(), bitd->end()) : director_unpack_bits(*bitd, size);
  DirectorBitmap bmp;
  bmp.width = static_cast<std::uint32_t>(width);
  bmp.height = static_cast<std::uint32_t>(height);
  bmp.reg_x = reg_x - left;
  bmp.reg_y = reg_y - top;
  bmp.palette = palette;
  bmp.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    // Each row is pitch bytes, of which only the first width bytes are kept.
    const auto row = rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * pitch);
    bmp.pixels.insert(bmp.pixels.end(), row, row + width);
  }
  return bmp;
}

// Finds the sound header through the command list. With format 1 (u16 at 0), the list follows 6
// bytes for each of the u16 count at 2 entries; otherwise it starts at 4. The first command's u32
// at list + 6 gives the header offset.
std::optional<DirectorSound> director_sound_member(const DirectorMovie& movie, std::uint16_t member) {
  auto snd = keyed_chunk(movie, member, "snd ");
  if (!snd || snd->size() < 2) return std::nullopt;
  const Bytes c = *snd;
  std::uint64_t list = 4;
  if (be16(c, 0) == 1) {
    if (c.size() < 4) return std::nullopt;
    list = 4 + 6 * static_cast<std::uint64_t>(be16(c, 2));
  }
  if (!fits(c, list, 2) || be16(c, list) == 0 || !fits(c, list + 2, 8)) return std::nullopt;
  const std::uint64_t sh = be32(c, list + 2 + 4);
  if (!fits(c, sh, 21)) return std::nullopt;
  DirectorSound sound;
  // The rate is 16.16 fixed point, and only its whole part is kept.
  sound.rate = be32(c, sh + 8) >> 16;
  const std::uint8_t encoding = c[sh + 20];
  // Encoding 0xFF has a 64-byte header with channel count, frame count and sample size. Stepping a
  // whole frame each time keeps only the first channel's samples.
  if (encoding == 0xFF) {
    if (!fits(c, sh, 64)) return std::nullopt;
    std::uint64_t channels = be32(c, sh + 4);
    if (channels == 0) channels = 1;
    const std::uint64_t frames = be32(c, sh + 22);
    const std::uint16_t sample_size = be16(c, sh + 48);
    const std::uint64_t end = c.size();
    if (sample_size == 16) {
      const std::uint64_t step = channels * 2;
      for (std::uint64_t f = 0, at = sh + 64; f < frames && at < end; ++f, at += step) {
        // A final lone byte of a 16-bit sample becomes its high byte.
        sound.samples.push_back(at + 2 <= end ? bei16(c, at) : static_cast<std::int16_t>(c[at] << 8));
        // Stops when the next frame would start at or past the end.
        if (end - at <= step) break;
      }
    } else {
      for (std::uint64_t f = 0, at = sh + 64; f < frames && at < end; ++f, at += channels) {
        // Unsigned 8-bit samples are centred and scaled: 0x80 gives 0 and 0xFF gives 32512.
        sound.samples.push_back(static_cast<std::int16_t>((c[at] - 128) * 256));
        if (end - at <= channels) break;
      }
    }
  } else {
    // Other encodings store a count at 4 of 8-bit samples starting at 22; a count that runs past
    // the data fails.
    const std::uint64_t count = be32(c, sh + 4);
    if (!fits(c, sh + 22, count)) return std::nullopt;
    sound.samples.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
      sound.samples.push_back(static_cast<std::int16_t>((c[sh + 22 + i] - 128) * 256));
  }
  return sound;
}

std::optional<std::array<std::uint8_t, 768>> director_palette_member(const DirectorMovie& movie,
                                                                     std::uint16_t member) {
  auto clut = keyed_chunk(movie, member, "CLUT");
  // Each of the 768 values is the first byte of a two-byte entry, so the last read is index 1534
  // and 1535 bytes are needed.
  if (!clut || clut->size() < 1535) return std::nullopt;
  std::array<std::uint8_t, 768> rgb{};
  for (std::size_t i = 0; i < 768; ++i) rgb[i] = (*clut)[2 * i];
  return rgb;
}

std::optional<TransitionInfo> director_transition_info(const DirectorMovie& movie, std::uint16_t member) {
  auto info = cast_info(movie, member);
  // Transition members are cast type 14; kind is byte 2 and duration the u16 at 4, each left at
  // its default when the data is too short.
  if (!info || info->type != 14) return std::nullopt;
  const Bytes d = info->specific;
  TransitionInfo t;
  if (d.size() >= 3) t.kind = d[2];
  if (d.size() >= 6) t.duration_ms = be16(d, 4);
  return t;
}

}  // namespace tolvaran
