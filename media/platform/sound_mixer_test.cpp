/*
 * Tests the mixer directly, without a device. Buffers prefilled with 7 show that mix overwrites
 * them, and constant sounds make sums and volumes exact. one_shots and sinks show when voices end
 * and when sinks go. A sound of one frame per second shows that conversion happens as it plays,
 * and a sink is shown to keep its mixer alive.
 */
#include "media/platform/sound_mixer.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

SoundSamples constant(std::uint32_t rate, std::uint16_t channels, std::size_t frames, std::int16_t value) {
  // Every sample of every frame holds the same value, so any mixed frame has a known level.
  return SoundSamples{rate, channels, std::vector<std::int16_t>(frames * channels, value)};
}

std::vector<float> mix(SoundMixer& mixer, std::size_t frames) {
  // Starts at 7, so any sample that mix fails to write shows up.
  std::vector<float> out(frames * mixer.channels(), 7.0f);
  mixer.mix(out);
  return out;
}

TEST(SoundMixerTest, OneShotsAddUpAtTheirVolumesAndEnd) {
  auto mixer = SoundMixer::create(8000, 2);
  EXPECT_EQ(mix(*mixer, 4), std::vector<float>(8, 0.0f));  // silence overwrites
  mixer->play_once(constant(8000, 2, 100, 8192), 1.0f);       // 0.25
  mixer->play_once(constant(8000, 1, 100, 16384), 0.5f);      // 0.5 x 0.5 on both sides
  std::vector<float> out = mix(*mixer, 50);
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.5f);
  out = mix(*mixer, 80);
  // The sounds hold 100 frames, so frame 49 of this block, the 100th overall, is still 0.5 and
  // frame 50 is past the end.
  EXPECT_FLOAT_EQ(out[2 * 49], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 50], 0.0f);
  EXPECT_EQ(mixer->one_shots(), 0u);
  // Loud sounds are held at full scale.
  mixer->play_once(constant(8000, 1, 10, 32000), 1.0f);
  mixer->play_once(constant(8000, 1, 10, 32000), 1.0f);
  // 0.977 + 0.977 is clamped to 1.
  EXPECT_FLOAT_EQ(mix(*mixer, 1)[0], 1.0f);
}

TEST(SoundMixerTest, ASoundOfOneFramePerSecondIsConvertedAsItPlays) {
  auto mixer = SoundMixer::create(48000, 2);
  mixer->play_once(constant(1, 1, 2, 16384), 1.0f);  // two seconds
  std::size_t blocks = 0;
  double sum = 0;
  while (mixer->one_shots() > 0 && blocks < 1000) {
    for (float v : mix(*mixer, 1024)) sum += v;
    ++blocks;
  }
  // Some 94 blocks of 1024 frames, give or take the converter's edges.
  EXPECT_GE(blocks, 80u);
  EXPECT_LE(blocks, 110u);
  // The mean over both channels stays above 0.2, though the sound holds 0.5.
  EXPECT_GT(sum / (blocks * 2048.0), 0.2);
}

TEST(SoundMixerTest, SinksPlayTheirQueueInOrderUntilStoppedOrDropped) {
  auto mixer = SoundMixer::create(8000, 1);
  auto sink = mixer->new_sink();
  EXPECT_TRUE(sink->empty());
  sink->append(constant(8000, 1, 3, 8192));
  sink->append(constant(8000, 1, 2, 16384));
  EXPECT_FALSE(sink->empty());
  sink->set_volume(2.0f);
  // Volume 2 doubles 0.25 and 0.5; the second sound follows the first in the same buffer, and the
  // sixth frame is silence.
  EXPECT_EQ(mix(*mixer, 6), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(sink->empty());

  sink->append(constant(8000, 1, 100, 8192));
  sink->set_volume(1.0f);
  EXPECT_FLOAT_EQ(mix(*mixer, 1)[0], 0.25f);
  sink->set_volume(0.5f);  // while it plays
  EXPECT_FLOAT_EQ(mix(*mixer, 1)[0], 0.125f);
  sink->append(constant(8000, 1, 100, 8192));
  sink->stop();
  EXPECT_TRUE(sink->empty());
  // After stop neither the playing sound nor the queued one is heard.
  EXPECT_EQ(mix(*mixer, 2), std::vector<float>(2, 0.0f));
  sink->append(constant(8000, 1, 10, 8192));  // takes sounds again after a stop
  // The sink's volume stays at 0.5 across the stop.
  EXPECT_FLOAT_EQ(mix(*mixer, 1)[0], 0.125f);

  EXPECT_EQ(mixer->sinks(), 1u);
  sink.reset();
  EXPECT_EQ(mixer->sinks(), 0u);
  EXPECT_EQ(mix(*mixer, 2), std::vector<float>(2, 0.0f));
}

TEST(SoundMixerTest, ASinkOutlivesNothingItNeeds) {
  auto mixer = SoundMixer::create(8000, 1);
  auto sink = mixer->new_sink();
  std::weak_ptr<SoundMixer> weak = mixer;
  mixer.reset();
  EXPECT_FALSE(weak.expired());  // the sink keeps its mixer
  sink->append(constant(8000, 1, 1, 1));
  sink.reset();
  // Dropping the last sink frees the mixer with it.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tolvaran
