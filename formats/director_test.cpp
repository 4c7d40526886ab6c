/*
 * Builds projectors and bare movies with DirectorBuilder, reads them back, and checks the decoded
 * stage, score, frame-script commands and cast members against what was written. Most tests run a
 * table of cases through one reader call each. Member accessors are called after reading, which
 * matches the reader's on-request decoding, so a test may change the chunk table in between. Error
 * cases compare the whole FormatError, so both the kind and the byte position must match.
 */
#include "formats/director.h"

#include <gtest/gtest.h>

#include "testkit/director_builder.h"

// Frames and sprites are written with designated fields, the rest defaulted.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tolvaran {
namespace {

using testkit::BeWriter;
using testkit::ByteVec;
using testkit::DirectorBuilder;
using testkit::FrameSpec;
using testkit::HandlerSpec;
using testkit::SpriteSpec;
namespace lingo = testkit::lingo;

// Records a failed read with its error text and returns an empty movie, so later checks fail
// instead of dereferencing an empty result.
DirectorMovie read_ok(const DirectorBuilder& b) {
  auto movie = director_read_projector(b.projector());
  EXPECT_TRUE(movie.has_value()) << (movie ? "" : movie.error().text());
  return movie ? std::move(*movie) : DirectorMovie{};
}

TEST(DirectorTest, ProjectorCarriesTheMovieWithEitherMarker) {
  DirectorBuilder b;
  b.stage(320, 200, 12);
  b.bitmap(1, 2, 2, {1, 2, 3, 4}, 1, 1);
  b.frames.push_back({.sprites = {{.member = 1, .x = 10, .y = 20, .ink = 0x21}}});
  b.frames.push_back({.sound1 = 3, .tempo = -2});
  for (const char* marker : {"PJ95", "59JP"}) {
    auto movie = director_read_projector(b.projector(marker));
    ASSERT_TRUE(movie) << marker << ": " << movie.error().text();
    EXPECT_EQ(movie->stage_width, 320);
    EXPECT_EQ(movie->stage_height, 200);
    EXPECT_EQ(movie->tempo, 12);
    ASSERT_EQ(movie->score.size(), 2u);
    // The ink byte 0x21 comes back whole, high bits included, and frame 1's tempo of -2 keeps its
    // sign.
    EXPECT_EQ(movie->score[0].sprites, (std::vector<ScoreSprite>{{10, 20, 1, 0x21}}));
    EXPECT_EQ(movie->score[1].sound1, 3);
    EXPECT_EQ(movie->score[1].tempo, -2);
    EXPECT_TRUE(movie->score[1].sprites.empty());
    ASSERT_EQ(movie->cast.size(), 1u);
    auto bmp = director_bitmap_member(*movie, 1);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->pixels, (ByteVec{1, 2, 3, 4}));
  }
}

TEST(DirectorTest, ContainerErrors) {
  DirectorBuilder big;
  big.big_endian_marker = true;
  const ByteVec rifx = big.movie(0);

  DirectorBuilder plain;
  ByteVec no_file = plain.projector();
  // Rename the projector's File entry so that no movie is found.
  for (std::size_t i = 0; i + 4 <= no_file.size(); ++i)
    if (no_file[i] == 'e' && no_file[i + 1] == 'l' && no_file[i + 2] == 'i' && no_file[i + 3] == 'F') no_file[i] = 'x';

  ByteVec bad_marker = plain.projector("PJ97");
  // The bad-marker error is reported at the marker itself, twelve bytes before the end of this
  // projector.
  const std::uint64_t marker_at = bad_marker.size() - 12;

  struct Case {
    const char* name;
    ByteVec bytes;
    bool projector;
    FormatError error;
  };
  // Three bytes fail at 0 as too short; the four bytes F0 00 00 00 read as position 0xF0, which is
  // past the end, and the error names that position; a big-endian container is refused at its
  // first byte.
  const Case cases[] = {
      {"three bytes", {1, 2, 3}, true, FormatError::eof(0)},
      {"bad marker", bad_marker, true, FormatError::invalid(marker_at, "not a Director 5 projector")},
      {"marker past the end", {0xF0, 0, 0, 0}, true, FormatError::invalid(0xF0, "not a Director 5 projector")},
      {"big-endian movie", rifx, false, FormatError::invalid(0, "not a Director file")},
  };
  for (const auto& c : cases) {
    auto r = c.projector ? director_read_projector(c.bytes) : director_read_movie(c.bytes, 0);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name << ": " << r.error().text();
  }
  auto r = director_read_projector(no_file);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().msg, "no movie in the projector");
}

TEST(DirectorTest, MemoryMapPositionMayBeRelativeToTheContainer) {
  DirectorBuilder b;
  b.mmap_relative = true;
  b.stage(100, 50);
  auto movie = director_read_projector(b.projector());
  ASSERT_TRUE(movie) << movie.error().text();
  EXPECT_EQ(movie->stage_width, 100);
}

TEST(DirectorTest, StageConfiguration) {
  struct Case {
    std::size_t size;
    std::int16_t width, height;
    std::uint16_t tempo;
    std::int64_t want_w, want_h;
    std::uint16_t want_tempo;
    bool fails;
  };
  // A 10- or 11-byte config keeps the 640x480 default and tempo 15; 40 bytes reach the stage but
  // not the tempo; 56 bytes reach both, and tempo 0 is raised to 1; width 0, width -5 and height
  // 4097 (above kDirectorMaxStage) fail with "bad stage size".
  const Case cases[] = {
      {10, 100, 50, 30, 640, 480, 15, false}, {11, 100, 50, 30, 640, 480, 15, false},
      {40, 100, 50, 30, 100, 50, 15, false},  {56, 100, 50, 30, 100, 50, 30, false},
      {56, 100, 50, 0, 100, 50, 1, false},    {56, 0, 50, 30, 0, 0, 0, true},
      {56, 100, 4097, 30, 0, 0, 0, true},     {56, -5, 50, 30, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    DirectorBuilder b;
    b.stage(c.width, c.height, c.tempo, c.size);
    auto movie = director_read_projector(b.projector());
    if (c.fails) {
      ASSERT_FALSE(movie) << c.width << "x" << c.height;
      EXPECT_EQ(movie.error().msg, "bad stage size");
      continue;
    }
    ASSERT_TRUE(movie) << movie.error().text();
    EXPECT_EQ(movie->stage_width, c.want_w) << c.size;
    EXPECT_EQ(movie->stage_height, c.want_h) << c.size;
    EXPECT_EQ(movie->tempo, c.want_tempo) << c.size;
  }
}

// A raw score frame: length, then delta records (length, offset, bytes).
ByteVec frame_bytes(std::initializer_list<std::pair<std::uint16_t, ByteVec>> records, int extra_len = 0) {
  BeWriter body;
  for (const auto& [offset, data] : records)
    body.u16(static_cast<std::uint16_t>(data.size())).u16(offset).bytes(data);
  BeWriter f;
  // The frame length counts its own two bytes plus the records; extra_len lets a test claim more
  // bytes than the records fill.
  f.u16(static_cast<std::uint16_t>(2 + body.out.size() + extra_len)).bytes(body.out);
  return f.out;
}

TEST(DirectorTest, ScoreDeltasCarryOverAndBadRecordsAreSkippedOrFail) {
  DirectorBuilder b;
  b.frames.push_back({.script = 5, .sprites = {{.member = 2, .x = 3, .y = 4}, {.member = 9, .type = 0}}});
  b.frames.push_back({.raw = ByteVec{0, 4, 0, 0}});                               // 4 bytes: repeat
  // Frame 2 sets sound1 to 7 through offset 6, and its record at 95, past the buffer, is skipped
  // on its own. Frame 3 zeroes offset 2, which clears the script but keeps sound1, so untouched
  // fields carry over.
  b.frames.push_back({.raw = frame_bytes({{6, {0, 7}}, {95, {1, 2}}})});          // second record past the buffer
  b.frames.push_back({.raw = frame_bytes({{2, {0, 0}}})});
  auto movie = director_read_projector(b.projector());
  ASSERT_TRUE(movie) << movie.error().text();
  ASSERT_EQ(movie->score.size(), 4u);
  EXPECT_EQ(movie->score[0].script, 5);
  EXPECT_EQ(movie->score[0].sprites, (std::vector<ScoreSprite>{{3, 4, 2, 0}}));  // type 0 channel left out
  EXPECT_EQ(movie->score[1], movie->score[0]);
  EXPECT_EQ(movie->score[2].sound1, 7);
  EXPECT_EQ(movie->score[2].script, 5);
  EXPECT_EQ(movie->score[3].script, 0);
  EXPECT_EQ(movie->score[3].sound1, 7);

  // A record whose bytes pass the chunk's end fails the movie at the record.
  DirectorBuilder cut;
  cut.frames.push_back({.raw = frame_bytes({{0, {1, 2, 3, 4}}}, 0)});
  ByteVec score = cut.score_chunk();
  score.resize(score.size() - 2);  // the chunk ends inside the record's data
  DirectorBuilder holder;
  holder.add("VWSC", score);
  auto failed = director_read_projector(holder.projector());
  ASSERT_FALSE(failed);
  // Offset 22 in the score chunk is where the record begins, after the 20-byte score header and
  // the frame's two-byte length.
  EXPECT_EQ(failed.error(), FormatError::eof(22));
}

TEST(DirectorTest, ScoreSizeBounds) {
  // A frame buffer of (K + 2) x Z above 1 MiB.
  DirectorBuilder huge;
  // (65535 + 2) x 65535 = 4,294,967,295 bytes is far above kDirectorMaxFrameBuffer, so the score
  // is refused with the error at position 0.
  huge.channels = 65535;
  huge.sprite_size = 65535;
  huge.add("VWSC", huge.score_chunk());
  auto r = director_read_projector(huge.projector());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::invalid(0, "score too large"));

  // One frame that fills every channel the 16-bit delta offsets reach, then
  // two-byte frames that repeat it until the sprites pass the bound.
  DirectorBuilder many;
  ByteVec buffer(65536, 0);
  std::size_t per_frame = 0;
  // Two leading 6-byte slots come before the channels, so marking stops once (c + 3) x 6 would
  // pass 65536, leaving per_frame at 10920.
  for (std::size_t c = 0; (c + 2) * 6 + 6 <= buffer.size(); ++c, ++per_frame) {
    buffer[(c + 2) * 6] = 1;
    buffer[(c + 2) * 6 + 5] = 1;
  }
  BeWriter body;
  // A record's length is 16-bit, so the 65536-byte buffer is split over two frames: 60000 bytes at
  // offset 0, then the last 5536 bytes at offset 60000.
  body.u16(2 + 4 + 60000).u16(60000).u16(0).bytes(ByteVec(buffer.begin(), buffer.begin() + 60000));
  body.u16(2 + 4 + 5536).u16(5536).u16(60000).bytes(ByteVec(buffer.begin() + 60000, buffer.end()));
  // Each bare length of 2 is a frame with no records that repeats the full buffer. The loop writes
  // 367 of them, and 367 x 10920 = 4,007,640 sprites already pass kDirectorMaxSprites.
  for (std::size_t i = 0; i * per_frame <= kDirectorMaxSprites; ++i) body.u16(2);
  BeWriter s;
  // The header's 6 and 65535 give a buffer of (65535 + 2) x 6 = 393,222 bytes, inside the 1 MiB
  // bound, so only the sprite count can fail this score.
  s.u32(static_cast<std::uint32_t>(20 + body.out.size())).u32(20).u32(0).u16(0).u16(6).u16(65535).u16(0).bytes(body.out);
  many.add("VWSC", s.out);
  r = director_read_projector(many.projector());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), FormatError::invalid(0, "score too large"));
}

std::vector<ScriptCommand> commands_of(const DirectorBuilder& b) {
  auto movie = read_ok(b);
  std::vector<ScriptCommand> all;
  for (const auto& s : movie.scripts) all.insert(all.end(), s.commands.begin(), s.commands.end());
  return all;
}

TEST(DirectorTest, FrameScriptCommands) {
  // Names: 0 exitFrame, 1 sound, 2 quit, 3 playFile, 4 fadeOut, 5 PLAYFILE, 6 ExitFrame, 7 Quit, 8 Sound
  const std::vector<std::string> names{"exitFrame", "sound",    "quit",  "playFile", "fadeOut",
                                       "PLAYFILE",  "ExitFrame", "Quit", "Sound"};
  // Builds sound(symbol, channel, third) as bytecode: three pushes, a list of n, then a call of
  // name fn. Literal 0 is "MUSIC.WAV" from the script's literal list.
  auto sound_call = [](std::uint8_t sym, ByteVec chan, ByteVec third, std::uint8_t fn = 1, std::uint8_t n = 3) {
    return lingo::cat({lingo::push_symbol(sym), chan, third, lingo::make_list(n), lingo::call(fn)});
  };
  struct Case {
    const char* name;
    ByteVec code;
    std::uint16_t handler_name;
    std::vector<ScriptCommand> want;
  };
  // The symbol argument matches in any case, but call names and the handler name match only as
  // written. A text channel or a two-item list gives nothing, quit does not end the handler, and
  // opcode 0x01 does end it before the quit.
  const Case cases[] = {
      {"play a file", sound_call(3, lingo::push_int(2), lingo::push_literal(0)), 0, {PlayFile{"MUSIC.WAV", 2}}},
      {"symbol in capitals", sound_call(5, lingo::push_int(1), lingo::push_literal(0)), 0,
       {PlayFile{"MUSIC.WAV", 1}}},
      {"fade out", sound_call(4, lingo::push_int(1), lingo::push_int(30)), 0, {FadeOut{1, 30}}},
      {"quit then play", lingo::cat({lingo::push_int(0), lingo::call(2),
                                     sound_call(3, lingo::push_int(1), lingo::push_literal(0))}),
       0, {Quit{}, PlayFile{"MUSIC.WAV", 1}}},
      {"channel given as text", sound_call(3, lingo::push_literal(0), lingo::push_literal(0)), 0, {}},
      {"two arguments", lingo::cat({lingo::push_symbol(3), lingo::push_int(1), lingo::make_list(2), lingo::call(1)}),
       0, {}},
      {"calls in capitals", lingo::cat({lingo::push_int(0), lingo::call(7),
                                        sound_call(3, lingo::push_int(1), lingo::push_literal(0), 8)}),
       0, {}},
      {"handler name in other case", lingo::cat({lingo::push_int(0), lingo::call(2)}), 6, {}},
      {"return ends the handler", lingo::cat({{0x01}, lingo::push_int(0), lingo::call(2)}), 0, {}},
  };
  for (const auto& c : cases) {
    DirectorBuilder b;
    b.names = names;
    b.script(1, {HandlerSpec{c.handler_name, c.code}}, {"MUSIC.WAV"});
    EXPECT_EQ(commands_of(b), c.want) << c.name;
  }
}

TEST(DirectorTest, ShortScriptChunkAndDeepListsEndQuietly) {
  DirectorBuilder b;
  b.names = {"exitFrame", "quit"};
  ByteVec deep;
  deep = lingo::cat({lingo::push_int(0), lingo::call(1)});
  // Sixty-five nested one-item lists pass kLingoMaxListDepth, so decoding stops there; the Quit
  // already read is kept and the later one is dropped.
  for (std::size_t i = 0; i < kLingoMaxListDepth + 1; ++i) deep = lingo::cat({deep, lingo::make_list(1)});
  deep = lingo::cat({deep, lingo::push_int(0), lingo::call(1)});  // never reached
  b.script(7, {HandlerSpec{0, deep}});
  // A 91-byte Lscr of zeros yields no script, and the movie still reads.
  b.add("Lscr", ByteVec(91, 0));
  auto movie = read_ok(b);
  ASSERT_EQ(movie.scripts.size(), 1u);  // the 91-byte chunk gives none
  EXPECT_EQ(movie.scripts[0].number, 7);
  EXPECT_EQ(movie.scripts[0].commands, (std::vector<ScriptCommand>{Quit{}}));
}

TEST(DirectorTest, BitmapMembers) {
  ByteVec pixels(17 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i + 1);
  DirectorBuilder b;
  // Member 1 stores rows padded to pitch 20; the decoded pixels drop the padding and keep 17 bytes
  // per row.
  b.bitmap(1, 17, 3, pixels, 4, 5, 3, false, 20);  // pitch 20, raw
  b.bitmap(2, 17, 3, pixels, 0, 0, 0, true, 20);   // PackBits
  // The 4-bit member gives none, palette -1 gives no palette because only positive values count,
  // and a pitch of 8 below width 10 is refused.
  b.bitmap(3, 4, 4, ByteVec(16, 1), 0, 0, -2, false, 0, 4);  // 4-bit
  b.bitmap(4, 2, 1, {9, 9}, 0, 0, -1);
  b.bitmap(5, 10, 10, ByteVec(100, 1), 0, 0, 0, false, 8);   // pitch below width
  // BITD that happens to read as PackBits but has exactly pitch x height bytes.
  b.bitmap(6, 2, 1, {0x81, 0x05});
  auto movie = read_ok(b);
  auto raw = director_bitmap_member(movie, 1);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->width, 17u);
  EXPECT_EQ(raw->pixels, pixels);
  EXPECT_EQ(raw->reg_x, 4);
  EXPECT_EQ(raw->reg_y, 5);
  EXPECT_EQ(raw->palette, std::optional<std::int16_t>(3));
  auto packed = director_bitmap_member(movie, 2);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->pixels, pixels);
  EXPECT_FALSE(director_bitmap_member(movie, 3));
  EXPECT_EQ(director_bitmap_member(movie, 4)->palette, std::nullopt);
  EXPECT_FALSE(director_bitmap_member(movie, 5));
  // These two bytes read as a PackBits run but equal pitch x height = 2 x 1, so they are taken as
  // raw pixels.
  EXPECT_EQ(director_bitmap_member(movie, 6)->pixels, (ByteVec{0x81, 0x05}));
  for (std::uint16_t m : {0, 7, 65535}) EXPECT_FALSE(director_bitmap_member(movie, m)) << m;
}

TEST(DirectorTest, BitmapSizeBounds) {
  DirectorBuilder b;
  // Sides above kDirectorMaxBitmapSide fail the member. 4095 x 3 passes, and its empty PackBits
  // data are zero-filled to 12285 bytes.
  b.bitmap(1, 4097, 1, {}, 0, 0, 0, true);
  b.bitmap(2, 4000, 4097, {}, 0, 0, 0, true);
  b.bitmap(3, 4095, 3, {}, 0, 0, 0, true);
  auto movie = read_ok(b);
  EXPECT_FALSE(director_bitmap_member(movie, 1));
  EXPECT_FALSE(director_bitmap_member(movie, 2));
  auto ok = director_bitmap_member(movie, 3);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->pixels.size(), 4095u * 3u);
}

TEST(DirectorTest, PackBits) {
  // 0xFE is -2, a run of three copies; 1 is a two-byte literal; 0x7F asks for 128 literal bytes
  // where none remain, so the output is zero-filled; size 2 cuts the run; a lone 0x81 has no byte
  // to repeat and gives zeros.
  const ByteVec data{0xFE, 7, 1, 8, 9, 0x7F};  // run of 3 sevens, literal 8 9, a literal past the end
  EXPECT_EQ(director_unpack_bits(data, 7), (ByteVec{7, 7, 7, 8, 9, 0, 0}));
  EXPECT_EQ(director_unpack_bits(data, 2), (ByteVec{7, 7}));
  EXPECT_EQ(director_unpack_bits(ByteVec{0x81}, 3), (ByteVec{0, 0, 0}));
}

TEST(DirectorTest, SoundPaletteAndTransitionMembers) {
  DirectorBuilder b;
  b.sound8(1, 22050, {128, 255, 0});
  b.sound8(2, 11025, {129}, 2);
  b.sound16(3, 44100, {-2, 300}, 2);
  std::array<std::uint8_t, 768> rgb{};
  for (std::size_t i = 0; i < 768; ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
  b.palette(4, rgb);
  b.transition(5, 9, 250);
  b.transition(6, 3, 250, 2);
  b.transition(7, 3, 250, 4);
  auto movie = read_ok(b);
  auto s1 = director_sound_member(movie, 1);
  ASSERT_TRUE(s1);
  EXPECT_EQ(s1->rate, 22050u);
  // 8-bit samples are unsigned around 128 and scaled by 256: 128 gives 0, 255 gives 127 x 256, and
  // 0 gives -128 x 256.
  EXPECT_EQ(s1->samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
  EXPECT_EQ(director_sound_member(movie, 2)->samples, (std::vector<std::int16_t>{256}));
  auto s3 = director_sound_member(movie, 3);
  ASSERT_TRUE(s3);
  EXPECT_EQ(s3->rate, 44100u);
  EXPECT_EQ(s3->samples, (std::vector<std::int16_t>{-2, 300}));
  EXPECT_EQ(director_palette_member(movie, 4), rgb);
  EXPECT_FALSE(director_palette_member(movie, 1));
  // Member 5 keeps kind 9 and 250 ms. With a fourth argument of 2, both fields fall back to 1000
  // ms and kind 0; with 4, only the duration does.
  EXPECT_EQ(director_transition_info(movie, 5), (TransitionInfo{250, 9}));
  EXPECT_EQ(director_transition_info(movie, 6), (TransitionInfo{1000, 0}));
  EXPECT_EQ(director_transition_info(movie, 7), (TransitionInfo{1000, 3}));
  EXPECT_FALSE(director_transition_info(movie, 1));
}

TEST(DirectorTest, TruncatedSoundsGiveNone) {
  DirectorBuilder b;
  b.sound8(1, 8000, ByteVec(10, 128));
  auto movie = read_ok(b);
  // Cut the sound chunk's recorded length so that its samples pass its end.
  for (auto& c : movie.chunks)
    if (c.tag == "snd ") c.length -= 1;
  // Members are decoded from the chunk table at call time, so shortening the recorded snd length
  // by one after reading makes the samples run past the chunk, and the member yields none.
  EXPECT_FALSE(director_sound_member(movie, 1));
}

}  // namespace
}  // namespace tolvaran
