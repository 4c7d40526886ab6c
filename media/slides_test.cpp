/*
 * Tests SlideShowPlayer against projectors assembled by DirectorBuilder. Each test drives tick
 * with explicit time points from the fixed t0 and checks the stage, deadlines, transitions or
 * composed screens. RecordingSound turns each sound call into a string, so both the order and the
 * arguments are compared.
 */
#include "media/slides.h"

#include <fstream>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/director_builder.h"
#include "testkit/sparse_file.h"

// Frames and sprites are written with designated fields, the rest defaulted.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::ByteVec;
using testkit::DirectorBuilder;
using testkit::HandlerSpec;
namespace lingo = testkit::lingo;

// Records the presentation's sound calls.
struct RecordingSound : AppServices {
  // Each call as "pcm|file|fade channel ..." in the order made.
  std::vector<std::string> calls;
  void sound_channel_play_pcm(std::uint16_t channel, std::uint32_t rate, std::span<const std::int16_t> s) override {
    calls.push_back("pcm " + std::to_string(channel) + " " + std::to_string(rate) + " " + std::to_string(s.size()));
  }
  void sound_channel_play_file(std::uint16_t channel, const fs::path& file) override {
    calls.push_back("file " + std::to_string(channel) + " " + file.filename().string());
  }
  void sound_channel_fade_out(std::uint16_t channel, float seconds) override {
    calls.push_back("fade " + std::to_string(channel) + " " + std::to_string(seconds));
  }
};

// A fixed start time, well after the clock's epoch.
const SlideClock::time_point t0 = SlideClock::time_point{} + 1000s;

SlideShowPlayer show_of(const DirectorBuilder& b, const fs::path& data_dir = {}) {
  auto movie = director_read_projector(b.projector());
  EXPECT_TRUE(movie) << movie.error().text();
  return SlideShowPlayer(std::move(*movie), data_dir, t0);
}

// Entry k gets base + k in each of red, green and blue, wrapping at 256; with base 10, entry 1 is
// (11, 11, 11).
std::array<std::uint8_t, 768> ramp(std::uint8_t base) {
  std::array<std::uint8_t, 768> rgb{};
  for (std::size_t i = 0; i < 768; ++i) rgb[i] = static_cast<std::uint8_t>(base + i / 3);
  return rgb;
}

// A presentation file is read whole: one of 200 GiB taking no room on disk
// is refused by its size before anything is allocated for it.
TEST(SlidesTest, AHugePresentationIsNotOpened) {
  testkit::TempFolder folder;
  DirectorBuilder b;
  const ByteVec bytes = b.projector();
  std::ofstream(folder.path() / "SHOW.EXE", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(open_director_projector(folder.path() / "SHOW.EXE", folder.path(), t0));
  // The same name is replaced by a sparse file too large to read, which must be refused.
  testkit::write_sparse_file(folder.path() / "SHOW.EXE");
  EXPECT_FALSE(open_director_projector(folder.path() / "SHOW.EXE", folder.path(), t0));
}

TEST(SlidesTest, FirstPaletteFrameDecidesTheStartingColours) {
  DirectorBuilder b;
  b.stage(4, 4);
  // Frame 0 names member 1, which has no colour table, so the colours stay zero even though frame
  // 1 names a real palette.
  b.transition(1, 0, 100);  // a member without a colour table
  b.palette(2, ramp(10));
  b.frames.push_back({.palette = 1});
  b.frames.push_back({.palette = 2});
  EXPECT_EQ(show_of(b).colours(), (std::array<std::uint8_t, 768>{}));
  DirectorBuilder c = b;
  c.frames[0].palette = 2;
  EXPECT_EQ(show_of(c).colours(), ramp(10));
}

TEST(SlidesTest, SoundChannelsStartOnlyOnAChange) {
  DirectorBuilder b;
  b.stage(2, 2, 60);
  b.sound8(7, 8000, {1, 2, 3});
  // Both channels start at frames 0 and 3 only; eight one-second ticks at tempo 60 are enough to
  // reach the end.
  for (std::uint16_t m : {7, 7, 0, 7}) b.frames.push_back({.sound1 = m, .sound2 = m});
  auto show = show_of(b);
  RecordingSound sound;
  auto now = t0;
  for (int i = 0; i < 8 && !show.finished(); ++i, now += 1s) show.tick(sound, now);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"pcm 1 8000 3", "pcm 2 8000 3", "pcm 1 8000 3", "pcm 2 8000 3"}));
  EXPECT_TRUE(show.finished());
}

TEST(SlidesTest, TempoBytes) {
  DirectorBuilder b;
  // At stage tempo 10 each frame lasts at least 0.1 s.
  b.stage(2, 2, 10);
  b.frames.push_back({.tempo = -3});
  b.frames.push_back({.tempo = 30});
  b.frames.push_back({});
  auto show = show_of(b);
  RecordingSound sound;
  show.tick(sound, t0);
  // Frame 0's -3 holds it for max(0.1, 3) = 3 s.
  EXPECT_EQ(show.deadline(), t0 + 3s);
  show.tick(sound, t0 + 2999ms);
  EXPECT_EQ(show.frame_index(), 0u);
  show.tick(sound, t0 + 3s);
  EXPECT_EQ(show.frame_index(), 1u);
  // Frame 1 still uses the old tempo for its base: max(1/10, 1/30) = 100 ms.
  EXPECT_EQ(show.deadline() - (t0 + 3s), std::chrono::duration_cast<SlideClock::duration>(100ms));
  show.tick(sound, t0 + 3100ms);
  EXPECT_EQ(show.frame_index(), 2u);
  const auto step = show.deadline() - (t0 + 3100ms);
  // Frame 2 runs at the new tempo of 30.
  EXPECT_NEAR(std::chrono::duration<double>(step).count(), 1.0 / 30, 1e-6);
}

TEST(SlidesTest, ScriptsPlayFadeAndQuit) {
  const fs::path dir = fs::temp_directory_path() / ("tolvaran_slides_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Music.wav") << "x";
  DirectorBuilder b;
  b.stage(2, 2, 60);
  // The symbol table; sound_call builds a list of symbol, channel 1 and a third argument, then
  // calls with it.
  b.names = {"exitFrame", "sound", "quit", "playFile", "fadeOut"};
  auto sound_call = [](std::uint8_t sym, ByteVec third) {
    return lingo::cat({lingo::push_symbol(sym), lingo::push_int(1), third, lingo::make_list(3), lingo::call(1)});
  };
  // Script 1 fades channel 1 over 0 ticks, which gives the 0.01 s floor.
  b.script(1, {HandlerSpec{0, sound_call(4, lingo::push_int(0))}});
  // Script 2 quits first, then asks for two files; MUSIC.WAV matches Music.wav ignoring case and
  // MISSING.WAV is skipped. This shows that commands after quit still run.
  b.script(2, {HandlerSpec{0, lingo::cat({lingo::push_int(0), lingo::call(2), sound_call(3, lingo::push_literal(0)),
                                          sound_call(3, lingo::push_literal(1))})}},
           {"MUSIC.WAV", "MISSING.WAV"});
  b.frames.push_back({.script = 1});
  b.frames.push_back({.script = 2});
  b.frames.push_back({});
  auto show = show_of(b, dir);
  RecordingSound sound;
  show.tick(sound, t0);
  // Leaving frame 0 runs script 1; leaving frame 1 runs script 2 and finishes; after that, tick
  // returns false.
  EXPECT_TRUE(show.tick(sound, t0 + 1s));
  EXPECT_TRUE(show.tick(sound, t0 + 2s));
  EXPECT_TRUE(show.finished());
  EXPECT_FALSE(show.tick(sound, t0 + 3s));
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"fade 1 " + std::to_string(0.01f), "file 1 Music.wav"}));
  fs::remove_all(dir);
}

TEST(SlidesTest, InksAndTheZeroSubstitute) {
  DirectorBuilder b;
  b.stage(3, 1);
  std::array<std::uint8_t, 768> rgb{};
  rgb.fill(200);
  // Entry 0 is (10, 10, 10), entry 6 at 12 is nearest to it, entry 9 at 0 is darkest, and every
  // other entry is 200.
  rgb[0] = rgb[1] = rgb[2] = 10;                 // entry 0
  rgb[3 * 6] = rgb[3 * 6 + 1] = rgb[3 * 6 + 2] = 12;  // nearest to entry 0
  rgb[3 * 9] = rgb[3 * 9 + 1] = rgb[3 * 9 + 2] = 0;   // darkest
  b.palette(1, rgb);
  b.bitmap(2, 3, 1, {5, 5, 5});
  b.bitmap(3, 2, 1, {0, 7});
  b.frames.push_back({.palette = 1,
                      .sprites = {{.member = 2}, {.member = 3, .x = 0, .ink = 1}}});
  b.frames.push_back({.palette = 1, .sprites = {{.member = 3, .x = 1, .ink = 0}}});
  auto show = show_of(b);
  RecordingSound sound;
  show.tick(sound, t0);
  EXPECT_EQ(show.stage(), (std::vector<std::uint8_t>{5, 7, 5}));  // ink 1: the 0 lets the first sprite show
  show.tick(sound, t0 + 1s);
  // Ink 0 copies the bitmap's 0, and the 255 background shows where no sprite lies.
  EXPECT_EQ(show.stage(), (std::vector<std::uint8_t>{255, 0, 7}));
  const Canvas screen = show.compose(5, 1);
  // The offset is (5-3)/2 = 1, the border is the darkest entry 9, and the stage's 0 becomes entry
  // 6.
  EXPECT_EQ(screen.pixels, (std::vector<std::uint8_t>{9, 255, 6, 7, 9}));
  // A screen smaller than the stage: centred with a negative offset and clipped.
  EXPECT_EQ(show.compose(1, 1).pixels, (std::vector<std::uint8_t>{6}));
}

TEST(SlidesTest, TransitionsWipeAndDissolve) {
  struct Case {
    std::uint8_t kind;
    std::vector<std::uint8_t> half;  // the picture halfway through (old 5, new 7)
  };
  // The stage is a single row at y = 0: for kind 3, 0 < 0.5 takes the new picture; for kind 4, 0
  // >= 0.5 keeps the old.
  const Case cases[] = {
      {1, {7, 7, 5, 5}}, {2, {5, 5, 7, 7}}, {3, {7, 7, 7, 7}}, {4, {5, 5, 5, 5}}};  // one row: y < 0.5, y >= 0.5
  for (const auto& c : cases) {
    DirectorBuilder b;
    b.stage(4, 1, 60);
    b.bitmap(1, 4, 1, {5, 5, 5, 5});
    b.bitmap(2, 4, 1, {7, 7, 7, 7});
    b.transition(3, c.kind, 1000);
    b.frames.push_back({.sprites = {{.member = 1}}});
    b.frames.push_back({.transition = 3, .sprites = {{.member = 2}}});
    auto show = show_of(b);
    RecordingSound sound;
    show.tick(sound, t0);
    show.tick(sound, t0 + 1s);
    ASSERT_TRUE(show.transition());
    // Frame 1 began at t0 + 1s with a 1000 ms transition, so 1500 ms is halfway.
    show.tick(sound, t0 + 1500ms);
    Canvas half = show.compose(4, 1);
    EXPECT_EQ(half.pixels, c.half) << int(c.kind);
    // The deadline, 1/60 s plus 1 s after t0 + 1s, is not yet reached; true comes from the
    // transition that just ended.
    EXPECT_TRUE(show.tick(sound, t0 + 2s));  // the final picture once more
    EXPECT_FALSE(show.transition());
  }
  // Kind 0 and kinds outside 1 to 4 fall to the dissolve.
  for (std::uint8_t kind : {0, 5, 200}) {
    DirectorBuilder b;
    b.stage(10, 10, 60);
    b.bitmap(1, 10, 10, ByteVec(100, 7));
    b.transition(2, kind, 1000);
    b.frames.push_back({});
    b.frames.push_back({.transition = 2, .sprites = {{.member = 1}}});
    auto show = show_of(b);
    RecordingSound sound;
    show.tick(sound, t0);
    show.tick(sound, t0 + 1s);
    ASSERT_TRUE(show.transition());
    EXPECT_EQ(show.transition()->cells.size(), 100u);
    // A quarter of the way through, 25 of the 100 cells are new.
    show.tick(sound, t0 + 1250ms);
    const Canvas quarter = show.compose(10, 10);
    EXPECT_EQ(std::count(quarter.pixels.begin(), quarter.pixels.end(), 7), 25) << int(kind);
  }
  // The order must be a permutation: sorted, it is 0..999.
  auto order = slides_cell_order(1000);
  std::sort(order.begin(), order.end());
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(order[i], i);
}

}  // namespace
}  // namespace tolvaran
