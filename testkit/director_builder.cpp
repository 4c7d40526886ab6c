/*
 * Assembles synthetic movie files in a tagged chunk container for tests. DirectorBuilder keeps
 * chunks in the order added, and each add returns the chunk's map entry number. Cast members add a
 * cast chunk plus data chunks and tie them together with key entries; the stage, scripts and
 * frames are kept aside and become chunks only when movie runs. movie hands every chunk to
 * director_container, which lays out the map and bodies with positions offset by a base, and
 * projector wraps a movie behind a prefix and a second container.
 */
#include "testkit/director_builder.h"

#include <algorithm>

namespace tolvaran::testkit {

namespace {

// Writes four characters last to first, so "CASt" goes out as "tSAC"; the tag needs at least four
// characters.
void put_tag_reversed(ByteWriter& w, const std::string& tag) {
  for (int i = 3; i >= 0; --i) w.u8(static_cast<std::uint8_t>(tag[static_cast<std::size_t>(i)]));
}

// Writes the most significant byte first into bytes that already exist; `at + 1` must lie inside
// `v`.
void put_be16(ByteVec& v, std::size_t at, std::uint16_t x) {
  v[at] = static_cast<std::uint8_t>(x >> 8);
  v[at + 1] = static_cast<std::uint8_t>(x);
}

}  // namespace

ByteVec director_container(const std::vector<DirectorBuilder::Chunk>& chunks, std::uint64_t base, bool relative,
                           bool big_endian_marker) {
  constexpr std::uint32_t kMap = 36;  // the memory map's offset in the container
  constexpr std::uint16_t kHeader = 24, kEntry = 20;
  // The file header and index take 36 bytes, so the map's entries start at 36 + 8 + 24 = 68.
  const std::uint32_t entries_at = kMap + 8 + kHeader;
  std::uint64_t data_at = entries_at + kEntry * chunks.size();
  std::vector<std::uint64_t> positions;
  // Entry 0 is the container itself at `base`, and external chunks take no room here. Every other
  // chunk goes after the map as an 8-byte tag and length, its data, and a pad byte when the data
  // is odd. Example: two chunks with 5 bytes in the second and base 0 put that chunk at 108 and
  // end at 122.
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i == 0) {
      positions.push_back(base);
    } else if (chunks[i].external_pos) {
      positions.push_back(*chunks[i].external_pos);
    } else {
      positions.push_back(base + data_at);
      data_at += 8 + chunks[i].data.size() + (chunks[i].data.size() & 1);
    }
  }
  ByteWriter w;
  // The size field counts everything after the first 8 bytes, 114 in the example above.
  w.raw(big_endian_marker ? "RIFX" : "XFIR").u32(static_cast<std::uint32_t>(data_at - 8)).raw("39VM");
  // With `relative`, the map's offset counts from the container's start, otherwise from the file's
  // start.
  w.raw("pami").u32(24).u32(1).u32(static_cast<std::uint32_t>(relative ? kMap : base + kMap)).fill(8);
  w.raw("pamm").u32(static_cast<std::uint32_t>(kHeader + kEntry * chunks.size()));
  w.u16(kHeader).u16(kEntry).u32(static_cast<std::uint32_t>(chunks.size())).u32(static_cast<std::uint32_t>(chunks.size()));
  w.fill(kHeader - 12);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    put_tag_reversed(w, chunks[i].tag);
    // Entry 0's length is the container size, and an external chunk's length comes from the
    // caller; two zero words fill each entry to 20 bytes.
    const std::uint32_t len = i == 0                    ? static_cast<std::uint32_t>(data_at - 8)
                              : chunks[i].external_pos ? chunks[i].external_len
                                                       : static_cast<std::uint32_t>(chunks[i].data.size());
    w.u32(len).u32(static_cast<std::uint32_t>(positions[i])).u32(0).u32(0);
  }
  // Bodies go out in the order their positions were given above, so the offsets match.
  for (std::size_t i = 1; i < chunks.size(); ++i) {
    if (chunks[i].external_pos) continue;
    put_tag_reversed(w, chunks[i].tag);
    w.u32(static_cast<std::uint32_t>(chunks[i].data.size())).bytes(chunks[i].data);
    if (chunks[i].data.size() & 1) w.u8(0);
  }
  return w.take();
}

std::uint32_t DirectorBuilder::add(const std::string& tag, ByteVec data) {
  chunks.push_back({tag, std::move(data)});
  // The index equals the chunk's map entry because movie puts these chunks first and in this
  // order.
  return static_cast<std::uint32_t>(chunks.size() - 1);
}

std::uint32_t DirectorBuilder::member(std::uint16_t number, std::uint32_t type, const ByteVec& specific) {
  BeWriter w;
  w.u32(type).u32(0).u32(static_cast<std::uint32_t>(specific.size())).bytes(specific);
  const std::uint32_t section = add("CASt", w.out);
  // `number` counts from 1. Skipped numbers get 0, and reusing a number points it at the newer
  // chunk.
  if (cast.size() < number) cast.resize(number, 0);
  cast[number - 1u] = section;
  return section;
}

void DirectorBuilder::key(std::uint32_t section, std::uint32_t owner, const std::string& tag) {
  keys.push_back({section, owner, tag});
}

void DirectorBuilder::bitmap(std::uint16_t number, std::uint16_t width, std::uint16_t height, const ByteVec& pixels,
                             std::int16_t reg_x, std::int16_t reg_y, std::int16_t palette_member, bool packed,
                             std::uint16_t pitch, std::uint8_t depth) {
  if (pitch == 0) pitch = width;
  BeWriter d;
  d.u16(pitch).u16(0).u16(0).u16(height).u16(width);  // pitch, top, left, bottom, right
  d.fill(8).u16(static_cast<std::uint16_t>(reg_y)).u16(static_cast<std::uint16_t>(reg_x));
  d.u8(0).u8(depth).u16(0).u16(static_cast<std::uint16_t>(palette_member));
  const std::uint32_t owner = member(number, 1, d.out);
  // Input rows are `width` bytes and get padded to `pitch`; columns past the pitch are dropped and
  // missing pixels stay 0.
  ByteVec rows(static_cast<std::size_t>(pitch) * height, 0);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < std::min(width, pitch) && y * width + x < pixels.size(); ++x) rows[y * pitch + x] = pixels[y * width + x];
  ByteVec stored;
  if (packed) {
    // Packed data is literal runs of at most 128 bytes, each led by its length minus one: 300
    // pixels become runs of 128, 128 and 44.
    for (std::size_t at = 0; at < rows.size(); at += 128) {
      const std::size_t n = std::min<std::size_t>(128, rows.size() - at);
      stored.push_back(static_cast<std::uint8_t>(n - 1));
      stored.insert(stored.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                    rows.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    // Run headers make any non-empty image longer than its raw rows, so only a zero-size image
    // reaches this line.
    if (stored.size() == rows.size()) stored.push_back(0x80);  // never the raw length
  } else {
    stored = rows;
  }
  key(add("BITD", stored), owner, "BITD");
}

void DirectorBuilder::palette(std::uint16_t number, const std::array<std::uint8_t, 768>& rgb) {
  const std::uint32_t owner = member(number, 4, {});
  BeWriter c;
  // Each colour byte becomes the high byte of a word whose low byte is 0x11: 0xAB becomes 0xAB11.
  for (std::uint8_t v : rgb) c.u16(static_cast<std::uint16_t>(v << 8 | 0x11));
  key(add("CLUT", c.out), owner, "CLUT");
}

void DirectorBuilder::transition(std::uint16_t number, std::uint8_t kind, std::uint16_t ms,
                                 std::size_t specific_size) {
  BeWriter d;
  d.u16(0).u8(kind).u8(0).u16(ms);
  // The data is cut or zero-padded to exactly `specific_size`.
  d.out.resize(specific_size, 0);
  member(number, 14, d.out);
}

void DirectorBuilder::sound8(std::uint16_t number, std::uint32_t rate, const ByteVec& samples,
                             std::uint16_t format) {
  const std::uint32_t owner = member(number, 6, {});
  BeWriter s;
  s.u16(format);
  if (format == 1)
    s.u16(1).u16(5).u32(0x80);  // one data type record
  else
    s.u16(0);
  // Offset of the sound header: the bytes so far, plus the 2-byte command count and the 8-byte
  // command. It comes to 20 with format 1 and 14 otherwise.
  const std::uint32_t sh = static_cast<std::uint32_t>(s.out.size() + 2 + 8);
  s.u16(1).u16(0x8051).u16(0).u32(sh);           // one bufferCmd
  // The rate is 16.16 fixed point, so 22050 is written as 22050 << 16; the 8-bit samples follow
  // the header.
  s.u32(0).u32(static_cast<std::uint32_t>(samples.size())).u32(rate << 16).u32(0).u32(0).u8(0).u8(0);
  s.bytes(samples);
  key(add("snd ", s.out), owner, "snd ");
}

void DirectorBuilder::sound16(std::uint16_t number, std::uint32_t rate, const std::vector<std::int16_t>& samples,
                              std::uint32_t channel_count) {
  const std::uint32_t owner = member(number, 6, {});
  BeWriter s;
  s.u16(1).u16(1).u16(5).u32(0x80);
  const std::uint32_t sh = static_cast<std::uint32_t>(s.out.size() + 2 + 8);
  s.u16(1).u16(0x8051).u16(0).u32(sh);
  BeWriter h;
  // The 0xFF byte marks the extended header, which holds the channel count, the frame count and a
  // sample size of 16 at byte 48, in 64 bytes.
  h.u32(0).u32(channel_count).u32(rate << 16).u32(0).u32(0).u8(0xFF).u8(0);
  h.u32(static_cast<std::uint32_t>(samples.size()));
  h.out.resize(48, 0);
  h.u16(16);
  h.out.resize(64, 0);
  s.bytes(h.out);
  // Only channel 0 carries the given samples; each further channel is 0x7777 in every frame.
  for (std::int16_t v : samples)
    for (std::uint32_t c = 0; c < channel_count; ++c) s.u16(static_cast<std::uint16_t>(c == 0 ? v : 0x7777));
  key(add("snd ", s.out), owner, "snd ");
}

void DirectorBuilder::stage(std::int16_t width, std::int16_t height, std::uint16_t tempo, std::size_t size) {
  BeWriter c;
  c.u32(0).u16(0).u16(0).u16(static_cast<std::uint16_t>(height)).u16(static_cast<std::uint16_t>(width));
  c.out.resize(54, 0);
  c.u16(tempo);
  // The result is exactly `size` bytes, so a size under 56 drops the tempo at byte 54.
  c.out.resize(std::max<std::size_t>(size, 56), 0);
  c.out.resize(size);
  config = c.out;
}

void DirectorBuilder::script(std::uint16_t number, const std::vector<HandlerSpec>& handlers,
                             const std::vector<std::string>& literals) {
  const std::uint32_t table = 92;
  // Layout: a 92-byte header, 46 bytes per handler, then code. Example: handlers of 3 and 5 bytes
  // put code at 184 and 187 and literals at 192.
  std::uint32_t code_at = table + 46 * static_cast<std::uint32_t>(handlers.size());
  ByteVec chunk(code_at, 0);
  for (std::size_t h = 0; h < handlers.size(); ++h) {
    const std::size_t rec = table + 46 * h;
    put_be16(chunk, rec, handlers[h].name);
    BeWriter f;
    // The code offset is taken before this handler's code is appended, so it points at that code.
    f.u32(static_cast<std::uint32_t>(handlers[h].code.size())).u32(static_cast<std::uint32_t>(chunk.size()));
    std::copy(f.out.begin(), f.out.end(), chunk.begin() + static_cast<std::ptrdiff_t>(rec + 4));
    chunk.insert(chunk.end(), handlers[h].code.begin(), handlers[h].code.end());
  }
  const auto literal_table = static_cast<std::uint32_t>(chunk.size());
  const auto literal_data = static_cast<std::uint32_t>(literal_table + 8 * literals.size());
  BeWriter lit, data;
  // Literal offsets count from the start of the literal data. Each entry is its length including
  // the closing zero, the text, then that zero, so "ab" takes 7 bytes.
  for (const auto& text : literals) {
    lit.u32(1).u32(static_cast<std::uint32_t>(data.out.size()));
    data.u32(static_cast<std::uint32_t>(text.size() + 1)).raw(text).u8(0);
  }
  chunk.insert(chunk.end(), lit.out.begin(), lit.out.end());
  chunk.insert(chunk.end(), data.out.begin(), data.out.end());
  // Header fields are filled last, once every offset is known.
  put_be16(chunk, 46, number);
  put_be16(chunk, 72, static_cast<std::uint16_t>(handlers.size()));
  BeWriter pos;
  pos.u32(table);
  std::copy(pos.out.begin(), pos.out.end(), chunk.begin() + 74);
  pos.out.clear();
  pos.u32(literal_table);
  std::copy(pos.out.begin(), pos.out.end(), chunk.begin() + 80);
  pos.out.clear();
  pos.u32(literal_data);
  std::copy(pos.out.begin(), pos.out.end(), chunk.begin() + 88);
  scripts.push_back(std::move(chunk));
}

ByteVec DirectorBuilder::score_chunk() const {
  // Two leading slots hold the frame-wide fields, then one slot per sprite channel; 2 channels of
  // 16 bytes give 64 bytes.
  const std::size_t buffer = static_cast<std::size_t>(channels + 2) * sprite_size;
  BeWriter body;
  for (const auto& f : frames) {
    if (f.raw) {
      body.bytes(*f.raw);
      continue;
    }
    ByteVec buf(buffer, 0);
    auto set16 = [&](std::size_t at, std::uint16_t v) {
      // Fields beyond the buffer are skipped, so a small sprite_size drops them.
      if (at + 2 <= buf.size()) put_be16(buf, at, v);
    };
    set16(2, f.script);
    set16(6, f.sound1);
    set16(10, f.sound2);
    set16(14, f.transition);
    if (buf.size() > 21) buf[21] = static_cast<std::uint8_t>(f.tempo);
    set16(26, f.palette);
    // Sprites past `channels` are ignored, and the position fields are written only when the slot
    // is wide enough for them.
    for (std::size_t c = 0; c < f.sprites.size() && c < channels; ++c) {
      const std::size_t r = (c + 2) * sprite_size;
      const auto& sp = f.sprites[c];
      buf[r] = sp.type;
      buf[r + 1] = sp.ink;
      set16(r + 4, sp.member);
      if (sprite_size >= 14) set16(r + 12, static_cast<std::uint16_t>(sp.y));
      if (sprite_size >= 16) set16(r + 14, static_cast<std::uint16_t>(sp.x));
    }
    // The record length counts itself, 4 more header bytes and the buffer, 70 in the example
    // above.
    body.u16(static_cast<std::uint16_t>(2 + 4 + buffer)).u16(static_cast<std::uint16_t>(buffer)).u16(0).bytes(buf);
  }
  BeWriter s;
  s.u32(static_cast<std::uint32_t>(20 + body.out.size())).u32(20).u32(0).u16(0).u16(sprite_size).u16(channels).u16(0);
  s.bytes(body.out);
  return s.out;
}

ByteVec DirectorBuilder::names_chunk() const {
  BeWriter n;
  // The value 20 is where the names begin, right after this field and the count; each name is a
  // length byte and its text.
  n.fill(16).u16(20).u16(static_cast<std::uint16_t>(names.size()));
  for (const auto& name : names) n.u8(static_cast<std::uint8_t>(name.size())).raw(name);
  return n.out;
}

ByteVec DirectorBuilder::movie(std::uint64_t base) const {
  // The first chunk added takes entry 0, which director_container treats as the container itself.
  std::vector<Chunk> all = chunks;
  BeWriter cas;
  for (std::uint32_t c : cast) cas.u32(c);
  all.push_back({"CAS*", cas.out});
  ByteWriter k;
  // The key table is 12 bytes of header and 12 bytes per entry, with the count written twice.
  k.u16(12).u16(12).u32(static_cast<std::uint32_t>(keys.size())).u32(static_cast<std::uint32_t>(keys.size()));
  for (const auto& e : keys) {
    k.u32(e.section).u32(e.owner);
    put_tag_reversed(k, e.tag);
  }
  all.push_back({"KEY*", k.take()});
  if (config) all.push_back({"VWCF", *config});
  if (!frames.empty()) all.push_back({"VWSC", score_chunk()});
  if (!names.empty()) all.push_back({"Lnam", names_chunk()});
  for (const auto& s : scripts) all.push_back({"Lscr", s});
  return director_container(all, base, mmap_relative, big_endian_marker);
}

ByteVec DirectorBuilder::projector(const std::string& marker) const {
  constexpr std::uint64_t kMovieAt = 32;
  ByteVec out(kMovieAt, 0);
  out[0] = 'M';
  out[1] = 'Z';
  // Base 32 makes the movie's map positions count from the file start.
  ByteVec mv = movie(kMovieAt);
  out.insert(out.end(), mv.begin(), mv.end());
  if (out.size() & 1) out.push_back(0);
  const std::uint64_t c = out.size();
  // The second container holds only itself and a "File" entry that points at the movie by position
  // and length.
  std::vector<Chunk> own{{"RIFX", {}}, {"File", {}, kMovieAt, static_cast<std::uint32_t>(mv.size())}};
  ByteVec container = director_container(own, c, false, false);
  out.insert(out.end(), container.begin(), container.end());
  const std::uint64_t p = out.size();
  ByteWriter tail;
  // The tail holds the marker, the second container's offset and the tail's own offset.
  tail.raw(marker).u32(static_cast<std::uint32_t>(c)).u32(static_cast<std::uint32_t>(p));
  const ByteVec t = tail.take();
  out.insert(out.end(), t.begin(), t.end());
  return out;
}

namespace lingo {
ByteVec push_int(std::int16_t v) {
  // Opcode 0x81 is followed by the value high byte first, e.g. -2 gives 81 FF FE.
  return {0x81, static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8), static_cast<std::uint8_t>(v)};
}
ByteVec push_symbol(std::uint8_t name) { return {0x45, name}; }
ByteVec push_literal(std::uint8_t literal) { return {0x44, literal}; }
ByteVec make_list(std::uint8_t count) { return {0x42, count}; }
ByteVec call(std::uint8_t name) { return {0x57, name}; }
ByteVec cat(std::initializer_list<ByteVec> parts) {
  ByteVec out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
}  // namespace lingo

}  // namespace tolvaran::testkit
