/*
 * Checks that MediaServices passes sound calls to a SoundManager only after sound_new has made one
 * for a game folder, and that a second sound_new replaces it. A fake audio platform counts opened
 * outputs and one-shot plays and marks dropped sinks, so the test reads the effects without a
 * device.
 */
#include "media/media_services.h"

#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testkit/media/fake_audio.h"
#include "testkit/sound_builder.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;

TEST(MediaServicesTest, SoundCallsReachTheManagerOfTheLastGameFolder) {
  // The process id keeps concurrent runs of the test out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tolvaran_media_services_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto bytes = testkit::named_wav("select");
  std::ofstream(dir / "select.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  auto audio = std::make_shared<testkit::FakeAudio>();
  // The environment lookup answers nothing for any name, and the fake platform stands for the
  // machine's audio.
  MediaServices services([](std::string_view) { return std::nullopt; }, testkit::fake_sound_platform(audio));
  AppServices& app = services;
  app.sound_play_event(0x0200);  // before any manager: nothing
  app.sound_update();
  // With no manager even sound_update opens nothing.
  EXPECT_EQ(audio->outputs_opened, 0);

  app.sound_new(dir);
  app.sound_play_event(0x0200);
  // Once the manager exists, the same event reaches the output as exactly one one-shot play.
  EXPECT_EQ(audio->once.size(), 1u);
  app.sound_set_music_state(9);  // no such state
  EXPECT_EQ(services.sound_manager()->music_state, MusicState::Silent);
  app.sound_set_music_state(3);
  EXPECT_EQ(services.sound_manager()->music_state, MusicState::Start);

  // A new game: a new manager, the old one's sinks silenced first.
  app.sound_new(dir);
  // Each sound_new opens its own output, so two games mean two outputs, and the first output's
  // sink is dropped.
  EXPECT_EQ(audio->outputs_opened, 2);
  EXPECT_TRUE(audio->sinks.at(0)->dropped);
  EXPECT_EQ(services.sound_manager()->music_state, MusicState::Silent);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tolvaran
