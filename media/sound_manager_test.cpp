#include "media/sound_manager.h"

#include <fstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formats/game_kind.h"
#include "testkit/data_folder_forms.h"
#include "testkit/media/fake_audio.h"
#include "testkit/sound_builder.h"
#include "testkit/sparse_file.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::ByteVec;
using testkit::FakeAudio;

const SoundClock::time_point t0 = SoundClock::time_point{} + 1000s;

void write_file(const fs::path& path, const ByteVec& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// The name a sound of testkit::named_wav says it came from; "?" for another.
std::string name_of(const SoundSamples& sound) {
  std::string name;
  for (std::int16_t s : sound.samples) {
    if (s <= 0 || s > 127 || sound.rate != 8000) return "?";
    name.push_back(static_cast<char>(s));
  }
  return name;
}

std::vector<std::string> names_of(const std::vector<SoundSamples>& sounds) {
  std::vector<std::string> names;
  for (const auto& s : sounds) names.push_back(name_of(s));
  return names;
}

EnvLookup no_env() {
  return [](std::string_view) { return std::nullopt; };
}

// A game installation in a temporary folder: DATA with the game's palette
// file and one named WAV file per sound, and an optional MUSIC folder beside
// it whose tracks say their own names.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("tolvaran_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    data = root / "DATA";
    fs::create_directories(data);
  }
  void TearDown() override { fs::remove_all(root); }

  void game(GameKind kind) {
    const char* palette = kind == GameKind::Vorsanth ? "VORSANTH.PAL" : kind == GameKind::Ilvret ? "ILVRET.PAL"
                                                                                                  : "GAME.PAL";
    write_file(data / palette, ByteVec(15 + 1024, 0));
  }
  void sounds(std::initializer_list<const char*> names) {
    for (const char* name : names) write_file(data / (std::string(name) + ".wav"), testkit::named_wav(name));
  }
  void music_tracks(const char* folder = "MUSIC") {
    for (int n = 2; n <= 7; ++n) {
      const std::string name = "Track0" + std::to_string(n);
      write_file(root / folder / (name + ".ogg"), testkit::named_wav(name));
    }
  }
  SoundManager manager(bool device = true, EnvLookup env = no_env()) {
    return sound_new(data, env, testkit::fake_sound_platform(audio, device));
  }
  std::vector<std::string> effects() const {
    std::vector<std::string> names;
    for (const auto& once : audio->once) names.push_back(name_of(once.sound));
    return names;
  }
  FakeAudio::Sink& music_sink() { return *audio->sinks.at(0); }

  fs::path root, data;
  std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
};

constexpr std::uint16_t event(SoundTag tag, std::uint8_t argument = 0) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(tag) << 8 | argument);
}

TEST_F(SoundManagerTest, EventsOfAFreshManagerTakeTheGeneratorsDraws) {
  game(GameKind::Talvorian);
  sounds({"select",   "hilup3",   "milup1",   "hcav2", "lilup4",   "oxymove",  "bowshot", "arohitsb", "sling",
          "rokhit2",  "oxybeles", "oxyhit1",  "elef5", "shoklup1", "shoklup2", "javhits2"});
  // The draws of a fresh generator are 346, 130, 10982.
  struct Case {
    std::uint16_t event;
    std::vector<std::string> played;
    std::uint32_t state_after;
  };
  const std::uint32_t one = 22695478, two = 2156045615u;
  const Case cases[] = {
      {event(SoundTag::Acknowledge, 0), {"hilup3"}, one},
      {event(SoundTag::Acknowledge, 3), {"milup1"}, one},
      {event(SoundTag::Acknowledge, 8), {"hcav2"}, one},
      {event(SoundTag::Acknowledge, 255), {"lilup4"}, one},  // leaders
      {event(SoundTag::Acknowledge, 15), {"oxymove"}, one},
      {event(SoundTag::Select), {"select"}, 1},
      {event(SoundTag::Missile, 1), {"bowshot"}, one},
      {event(SoundTag::MissileHit, 1), {"bowshot", "arohitsb"}, two},
      {event(SoundTag::MissileHit, 3), {"sling", "rokhit2"}, two},
      {event(SoundTag::MissileHit, 8), {"oxybeles", "oxyhit1"}, two},
      {event(SoundTag::MissileHit, 9), {"bowshot", "javhits2"}, two},
      {event(SoundTag::Shock, 1), {"elef5", "shoklup1"}, two},
      {event(SoundTag::Shock, 0), {"shoklup2"}, one},
      // Types without sounds take their draws and play nothing.
      {event(SoundTag::MissileHit, 2), {}, two},
      {event(SoundTag::Missile, 5), {}, one},
      {event(SoundTag::MissileHit, 200), {}, two},
      {0x0400, {}, 1},  // tag 4 is not used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    audio->once.clear();
    SoundManager m = manager();
    sound_play_event(m, c.event, t0);
    EXPECT_EQ(effects(), c.played);
    EXPECT_EQ(m.random_state, c.state_after);
    for (const auto& once : audio->once) EXPECT_EQ(once.volume, 0.5f);
  }
}

TEST_F(SoundManagerTest, RiverAmbienceFirstAfterThreeSecondsThenAsTheDrawSays) {
  game(GameKind::Talvorian);
  sounds({"river", "river1", "river2"});
  SoundManager m = manager();
  sound_set_volumes(m, 0.5f, 0.25f, 0.5f);
  sound_set_ambient(m, true, t0);
  sound_update(m, t0 + 2900ms);
  EXPECT_TRUE(audio->once.empty());
  sound_update(m, t0 + 3s);
  EXPECT_EQ(effects(), std::vector<std::string>{"river1"});
  EXPECT_EQ(audio->once.at(0).volume, 0.25f);
  EXPECT_EQ(m.ambient_due, t0 + 15s);  // 8 + 346 % 9 = 12 s later
  sound_update(m, t0 + 14s);
  EXPECT_EQ(audio->once.size(), 1u);
  sound_set_ambient(m, false, t0 + 14s);
  sound_update(m, t0 + 100s);
  EXPECT_EQ(audio->once.size(), 1u);
}

TEST_F(SoundManagerTest, VolumeZeroPlaysNothingButStillDraws) {
  game(GameKind::Talvorian);
  sounds({"hilup3", "river1"});
  SoundManager m = manager();
  sound_set_volumes(m, 0.0f, 0.0f, 0.5f);
  sound_play_event(m, event(SoundTag::Acknowledge, 0), t0);
  EXPECT_EQ(m.random_state, 22695478u);
  sound_set_ambient(m, true, t0);
  sound_update(m, t0 + 3s);
  EXPECT_EQ(m.ambient_due, t0 + 3s + 8s + std::chrono::seconds(130 % 9));
  EXPECT_TRUE(audio->once.empty());
  // Nothing was even read.
  EXPECT_TRUE(m.file_cache.empty());
}

TEST_F(SoundManagerTest, YeltMuteSetEvenEmptyMeansSilent) {
  game(GameKind::Vorsanth);
  sounds({"hilup3", "river1", "start"});
  music_tracks();
  SoundManager m = manager(true, [](std::string_view name) -> std::optional<std::string> {
    if (name == "YELT_MUTE") return "";
    return std::nullopt;
  });
  EXPECT_EQ(audio->outputs_opened, 0);
  EXPECT_FALSE(m.output);
  sound_play_event(m, event(SoundTag::Acknowledge, 0), t0);
  sound_set_ambient(m, true, t0);
  sound_update(m, t0 + 3s);
  EXPECT_EQ(m.random_state, 2156045615u);  // the draws are still taken
  sound_set_music_state(m, MusicState::Start, t0);
  EXPECT_EQ(m.music_state, MusicState::Start);
  sound_play_voice(m, testkit::named_wav("voice"));
  sound_channel_play_pcm(m, 1, 8000, std::vector<std::int16_t>{1, 2, 3});
  EXPECT_FALSE(m.voice_sink);
  EXPECT_TRUE(m.channels.empty());
  EXPECT_TRUE(audio->once.empty());
  EXPECT_TRUE(audio->sinks.empty());

  // The same without a device.
  SoundManager deaf = manager(false);
  sound_play_event(deaf, event(SoundTag::Select), t0);
  EXPECT_FALSE(deaf.output);
  EXPECT_TRUE(audio->once.empty());
}

TEST_F(SoundManagerTest, CuesToTracksOfTheMusicFolderElseTheDataFoldersFiles) {
  struct Case {
    GameKind game;
    const char* cue;
    const char* played;
  };
  const Case cases[] = {
      {GameKind::Vorsanth, "start", "Track02"},   {GameKind::Vorsanth, "track1", "Track03"},
      {GameKind::Vorsanth, "track2", "Track04"},  {GameKind::Vorsanth, "track3", "Track05"},
      {GameKind::Vorsanth, "defeat", "Track06"},  {GameKind::Vorsanth, "victory", "Track07"},
      {GameKind::Vorsanth, "main", "main"},       {GameKind::Ilvret, "start", "Track02"},
      {GameKind::Ilvret, "track2", "Track04"},    {GameKind::Ilvret, "track3", "track3"},
      {GameKind::Ilvret, "defeat", "Track05"},    {GameKind::Ilvret, "victory", "Track06"},
      {GameKind::Talvorian, "start", "start"},    {GameKind::Talvorian, "victory", "victory"},
      {GameKind::Talvorian, "track1", "track1"},  {GameKind::None, "start", "start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cue) + " of game " + std::to_string(static_cast<int>(c.game)));
    fs::remove_all(root);
    fs::create_directories(data);
    if (c.game != GameKind::None) game(c.game);
    sounds({"start", "track1", "track2", "track3", "defeat", "victory", "main"});
    music_tracks("music");  // found whatever its letter case
    audio->sinks.clear();
    SoundManager m = manager();
    sound_play_music(m, c.cue);
    EXPECT_EQ(names_of(music_sink().appended), std::vector<std::string>{c.played});
  }

  // A missing track falls back to the cue's file; without that, nothing.
  fs::remove_all(root);
  game(GameKind::Vorsanth);
  sounds({"track2"});
  music_tracks();
  fs::remove(root / "MUSIC" / "Track04.ogg");
  fs::remove(root / "MUSIC" / "Track05.ogg");
  write_file(root / "MUSIC" / "Track03.ogg", ByteVec{'n', 'o', 'i', 's', 'e'});
  audio->sinks.clear();
  SoundManager m = manager();
  sound_play_music(m, "track2");
  sound_play_music(m, "track3");
  sound_play_music(m, "track1");
  EXPECT_EQ(names_of(music_sink().appended), std::vector<std::string>{"track2"});
}

TEST_F(SoundManagerTest, AnOggTrackIsDecodedAndQueuedAtTheMusicVolume) {
  game(GameKind::Vorsanth);
  const std::vector<std::int16_t> samples = testkit::tone(22050, 2, 441, 0.5);
  write_file(root / "MUSIC" / "Track02.ogg", testkit::vorbis_file(22050, 2, samples));
  SoundManager m = manager();
  sound_set_volumes(m, 0.5f, 0.5f, 0.75f);
  sound_play_music(m, "start");
  ASSERT_EQ(music_sink().appended.size(), 1u);
  const SoundSamples& got = music_sink().appended[0];
  EXPECT_EQ(got.rate, 22050u);
  EXPECT_EQ(got.channels, 2u);
  EXPECT_EQ(got.samples.size(), samples.size());
  // The lossy coding keeps the tone: compared sample by sample away from the
  // ends, the difference stays small beside the tone's peak of 16384.
  double error = 0;
  for (std::size_t i = 2000; i + 2000 < samples.size(); ++i) error += std::abs(got.samples[i] - samples[i]);
  EXPECT_LT(error / static_cast<double>(samples.size() - 4000), 1000.0);
  EXPECT_EQ(music_sink().volume, 0.75f);
}

TEST_F(SoundManagerTest, MusicStatesStopTheMusicAndPlayTheirCues) {
  game(GameKind::Talvorian);
  sounds({"start", "victory", "defeat", "main", "talv4"});
  SoundManager m = manager();
  FakeAudio::Sink& music = music_sink();

  sound_set_music_state(m, MusicState::Start, t0);
  sound_set_music_state(m, MusicState::Start, t0);  // the title tune once
  EXPECT_EQ(names_of(music.appended), std::vector<std::string>{"start"});
  EXPECT_EQ(music.stops, 1);

  // Start and Playlist stay apart: the playlist takes over only once the
  // title tune has ended.
  sound_update(m, t0);
  EXPECT_EQ(m.music_state, MusicState::Start);
  FakeAudio::finish(music);
  sound_update(m, t0);
  EXPECT_EQ(m.music_state, MusicState::Playlist);
  FakeAudio::finish(music);
  sound_update(m, t0);
  FakeAudio::finish(music);
  sound_update(m, t0);
  EXPECT_EQ(names_of(music.appended), (std::vector<std::string>{"start", "main", "talv4", "main"}));

  // Victory then defeat: both, each stopping the music before.
  sound_set_music_state(m, MusicState::Victory, t0);
  sound_set_music_state(m, MusicState::Victory, t0);
  sound_play_event(m, event(SoundTag::VictoryDefeat, 0), t0);
  EXPECT_EQ(m.music_state, MusicState::Defeat);
  EXPECT_EQ(music.stops, 3);
  EXPECT_EQ(names_of(music.appended).back(), "defeat");
  EXPECT_EQ(names_of(music.appended).at(music.appended.size() - 2), "victory");
  // After a result cue no more music until the state changes.
  FakeAudio::finish(music);
  sound_update(m, t0);
  EXPECT_EQ(music.appended.size(), 6u);

  // Silent stops; Playlist starts the list at once; a battle's start event
  // is the title tune.
  sound_set_music_state(m, MusicState::Silent, t0);
  EXPECT_EQ(music.stops, 4);
  sound_set_music_state(m, MusicState::Playlist, t0);
  EXPECT_EQ(names_of(music.appended).back(), "talv4");
  sound_play_event(m, event(SoundTag::StartMusic), t0);
  EXPECT_EQ(m.music_state, MusicState::Start);
  EXPECT_EQ(names_of(music.appended).back(), "start");
  // A cue by itself queues behind the music and keeps the state.
  sound_play_music(m, "victory");
  EXPECT_EQ(m.music_state, MusicState::Start);
  EXPECT_EQ(music.queue.size(), 2u);
}

TEST_F(SoundManagerTest, PlaylistOfEachGame) {
  struct Case {
    GameKind game;
    std::vector<std::pair<const char*, const char*>> files;  // file name, the sound's name
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {GameKind::Talvorian, {{"main.wav", "main"}, {"talv4.wav", "talv4"}}, {"main", "talv4", "main"}},
      {GameKind::Talvorian,
       {{"TRACK1.WAV", "track1"}, {"track2.wav", "track2"}, {"track3.wav", "track3"}},
       {"track1", "track2", "track3", "track1"}},
      // "track" is too short to count.
      {GameKind::Talvorian, {{"track.wav", "x"}, {"main.wav", "main"}, {"talv4.wav", "talv4"}},
       {"main", "talv4", "main"}},
      {GameKind::Vorsanth, {{"track1.wav", "x"}}, {"Track03", "Track04", "Track05", "Track03"}},
      {GameKind::Ilvret, {{"track3.wav", "track3"}}, {"Track03", "Track04", "Track03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.game));
    fs::remove_all(root);
    game(c.game);
    if (c.game != GameKind::Talvorian) music_tracks();
    for (const auto& [file, sound] : c.files) write_file(data / file, testkit::named_wav(sound));
    audio->sinks.clear();
    SoundManager m = manager();
    m.music_state = MusicState::Playlist;
    for (std::size_t i = 0; i < c.played.size(); ++i) {
      sound_update(m, t0);
      FakeAudio::finish(music_sink());
    }
    EXPECT_EQ(m.playlist_counter, c.played.size());
    EXPECT_EQ(names_of(music_sink().appended), c.played);
  }
}

TEST_F(SoundManagerTest, ChannelsFadeOnTheClockAndEndWithTheirSound) {
  game(GameKind::Talvorian);
  write_file(data / "song.wav", testkit::named_wav("song"));
  SoundManager m = manager();
  sound_set_volumes(m, 0.5f, 0.5f, 0.1f);  // channels play at 0.2 at least
  sound_channel_play_pcm(m, 1, 0, std::vector<std::int16_t>{5, 6});
  sound_channel_play_file(m, 2, data / "song.wav");
  sound_channel_play_file(m, 3, data / "missing.wav");
  ASSERT_EQ(audio->sinks.size(), 3u);  // the music sink and two channels
  FakeAudio::Sink& one = *audio->sinks[1];
  FakeAudio::Sink& two = *audio->sinks[2];
  EXPECT_EQ(one.appended.at(0), (SoundSamples{1, 1, {5, 6}}));  // rate 0 counts as 1
  EXPECT_EQ(names_of(two.appended), std::vector<std::string>{"song"});
  EXPECT_EQ(one.volume, 0.2f);

  sound_channel_fade_out(m, 1, 2.0f, t0);
  sound_channel_fade_out(m, 9, 2.0f, t0);  // no such channel: left alone
  EXPECT_EQ(m.channels.size(), 2u);
  sound_update(m, t0 + 500ms);
  EXPECT_FLOAT_EQ(one.volume, 0.75f * 0.2f);
  EXPECT_FALSE(one.dropped);
  sound_update(m, t0 + 2s);
  EXPECT_TRUE(one.dropped);
  EXPECT_EQ(m.channels.count(1), 0u);

  // Without a fade a channel lives until its sound has ended.
  sound_update(m, t0 + 10s);
  EXPECT_FALSE(two.dropped);
  FakeAudio::finish(two);
  sound_update(m, t0 + 10s);
  EXPECT_TRUE(two.dropped);

  // A new sound on a channel cuts off the one before; removing drops all.
  sound_channel_play_pcm(m, 4, 8000, std::vector<std::int16_t>{1});
  sound_channel_play_pcm(m, 4, 8000, std::vector<std::int16_t>{2});
  EXPECT_TRUE(audio->sinks[3]->dropped);
  EXPECT_FALSE(audio->sinks[4]->dropped);
  sound_remove_channels(m);
  EXPECT_TRUE(audio->sinks[4]->dropped);
  EXPECT_FALSE(music_sink().dropped);
}

TEST_F(SoundManagerTest, VoiceSinkReplacedStoppedAndResultMusicOncePerOutcome) {
  game(GameKind::Talvorian);
  sounds({"victory", "defeat"});
  SoundManager m = manager();
  sound_set_volumes(m, 0.5f, 0.5f, 0.6f);
  sound_play_voice(m, testkit::named_wav("first"));
  sound_play_voice(m, ByteVec{1, 2, 3});  // undecodable: the first plays on
  sound_play_voice(m, testkit::named_wav("second"));
  ASSERT_EQ(audio->sinks.size(), 4u);
  EXPECT_TRUE(audio->sinks[1]->dropped);
  EXPECT_TRUE(audio->sinks[2]->dropped);
  EXPECT_EQ(names_of(audio->sinks[3]->appended), std::vector<std::string>{"second"});
  EXPECT_EQ(audio->sinks[3]->volume, 0.6f);
  sound_stop_voice(m);
  EXPECT_TRUE(audio->sinks[3]->dropped);
  EXPECT_FALSE(m.voice_sink);

  EXPECT_TRUE(sound_result_music(m, true));
  EXPECT_FALSE(sound_result_music(m, true));
  EXPECT_TRUE(sound_result_music(m, false));
  EXPECT_EQ(names_of(music_sink().appended), (std::vector<std::string>{"victory", "defeat"}));
  EXPECT_EQ(music_sink().stops, 2);
  EXPECT_EQ(music_sink().queue.size(), 1u);  // the defeat cue alone
}

TEST_F(SoundManagerTest, EffectFilesAreReadOnceAndFoundWhateverTheirCase) {
  game(GameKind::Talvorian);
  write_file(data / "SELECT.WAV", testkit::named_wav("select"));
  write_file(data / "bad.wav", ByteVec{'R', 'I', 'F', 'F'});
  SoundManager m = manager();
  sound_play_event(m, event(SoundTag::Select), t0);
  fs::remove(data / "SELECT.WAV");
  sound_play_event(m, event(SoundTag::Select), t0);
  EXPECT_EQ(effects(), (std::vector<std::string>{"select", "select"}));
  EXPECT_FALSE(sound_load(m, "bad"));
  EXPECT_EQ(m.file_cache.count("bad.wav"), 1u);  // kept, still undecodable
  EXPECT_FALSE(sound_load(m, "nothing"));
  EXPECT_EQ(m.file_cache.count("nothing.wav"), 0u);

  // Without a game folder (no game imported) nothing is read, not even from
  // the working folder.
  write_file(data / "select.wav", testkit::named_wav("select"));
  const fs::path here = fs::current_path();
  fs::current_path(data);
  SoundManager none = sound_new({}, no_env(), testkit::fake_sound_platform(audio));
  EXPECT_FALSE(sound_load(none, "select"));
  fs::current_path(here);
}

// Sound and music files of 200 GiB taking no room on disk are refused by
// their size before anything is allocated for them: an effect, a track and a
// channel's file play nothing (a track falls back to the cue's file).
TEST_F(SoundManagerTest, HugeSoundFilesAreNotRead) {
  game(GameKind::Vorsanth);
  sounds({"start"});
  testkit::write_sparse_file(data / "select.wav");
  testkit::write_sparse_file(data / "song.wav");
  fs::create_directories(root / "MUSIC");
  testkit::write_sparse_file(root / "MUSIC" / "Track02.ogg");
  SoundManager m = manager();
  EXPECT_FALSE(sound_load(m, "select"));
  EXPECT_EQ(m.file_cache.count("select.wav"), 0u);
  sound_play_music(m, "start");
  EXPECT_EQ(names_of(music_sink().appended), std::vector<std::string>{"start"});
  sound_channel_play_file(m, 2, data / "song.wav");
  for (std::size_t i = 1; i < audio->sinks.size(); ++i) EXPECT_TRUE(audio->sinks[i]->appended.empty());
}

TEST_F(SoundManagerTest, FolderIndexByLowerCasedName) {
  write_file(data / "Select.WAV", {1});
  write_file(data / "A.wav", {1});
  write_file(data / "a.wav", {1});
  write_file(data / "sub" / "inner.wav", {1});
  write_file(data / std::string("bad\xff.wav"), {1});
  // Only regular files count: a folder named like a sound (sorting after the
  // file) and a broken link do not hide it; a link to a file is a file.
  write_file(data / "START.WAV", {1});
  fs::create_directories(data / "start.wav");
  write_file(data / "target.bin", {1});
  fs::create_symlink(data / "target.bin", data / "Linked.wav");
  fs::create_symlink(data / "gone.bin", data / "broken.wav");
  const auto index = index_folder_lowercase(data);
  std::vector<std::string> keys;
  for (const auto& [key, path] : index) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a.wav", "linked.wav", "select.wav", "start.wav", "target.bin"}));
  EXPECT_EQ(index.at("a.wav").filename(), "a.wav");  // the byte-wise later name
  EXPECT_EQ(index.at("select.wav").filename(), "Select.WAV");
  EXPECT_EQ(index.at("start.wav").filename(), "START.WAV");
  EXPECT_TRUE(index_folder_lowercase(root / "missing").empty());
}

TEST_F(SoundManagerTest, MusicFolderOnlyForTheLaterGames) {
  music_tracks();
  struct Case {
    GameKind game;
    bool music;
    bool third;
  };
  for (const Case c : {Case{GameKind::Talvorian, false, false}, Case{GameKind::Vorsanth, true, false},
                       Case{GameKind::Ilvret, true, true}, Case{GameKind::None, false, false}}) {
    fs::remove_all(data);
    fs::create_directories(data);
    if (c.game != GameKind::None) game(c.game);
    SoundManager m = manager();
    EXPECT_EQ(m.music_folder.has_value(), c.music);
    EXPECT_EQ(m.third_game, c.third);
    EXPECT_EQ(m.music_state, MusicState::Silent);
    EXPECT_EQ(m.effects_volume, 0.5f);
  }
  // MUSIC beside the data folder however it is written, through a link too,
  // and beside a data folder that is a link in the game folder.
  fs::remove_all(data);
  fs::create_directories(data);
  game(GameKind::Vorsanth);
  write_file(root / "VORSANTH.EXE", ByteVec{'M', 'Z'});
  const fs::path music = fs::canonical(root) / "MUSIC";
  for (const testkit::DataFolderForm& form : testkit::data_folder_forms(root, root / "elsewhere")) {
    const testkit::WorkingFolder working(form.working);
    EXPECT_EQ(sound_new(form.path, no_env(), testkit::fake_sound_platform(audio)).music_folder, music)
        << form.name;
  }

  // No music sink when the output cannot make one: music is dropped.
  audio->refuse_sinks = true;
  SoundManager m = manager();
  EXPECT_TRUE(m.output);
  EXPECT_FALSE(m.music_sink);
  sound_set_music_state(m, MusicState::Start, t0);
  sound_update(m, t0);
  EXPECT_EQ(m.music_state, MusicState::Start);
}

}  // namespace
}  // namespace tolvaran
