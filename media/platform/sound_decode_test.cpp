/*
 * Tests the WAV and Ogg decoders on files built by the test kit. 16-bit WAV round trips exactly,
 * and 8-bit WAV is widened. WAV sizes are cut to the data, and broken or foreign input gives none.
 * Vorbis output matches the rate, the channel count, the length and, roughly, the energy of what
 * was coded. The last test runs decode_sound_file with a platform that holds only the two
 * decoders.
 */
#include "media/platform/sound_decode.h"

#include <gtest/gtest.h>

#include "testkit/sound_builder.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;

TEST(SoundDecodeTest, WavOfSixteenBitSamplesComesBackAsItWas) {
  struct Case {
    std::uint32_t rate;
    std::uint16_t channels;
    std::vector<std::int16_t> samples;
  };
  // A rate of 1 is accepted, and a file with no frames decodes to an empty sound rather than none.
  const Case cases[] = {
      {8000, 1, {1, -2, 32767, -32768}},
      {44100, 2, {100, -100, 200, -200}},
      {1, 1, {7}},  // one frame a second is still a sound
      {22050, 1, {}},
  };
  for (const Case& c : cases) {
    auto got = decode_wav(testkit::wav_file(c.rate, c.channels, c.samples));
    ASSERT_TRUE(got) << c.rate;
    EXPECT_EQ(*got, (SoundSamples{c.rate, c.channels, c.samples}));
  }
}

TEST(SoundDecodeTest, EightBitWavIsWidenedToSixteen) {
  // Edits assume the canonical 44-byte layout: byte rate at 28, block align at 32, bits per sample
  // at 34 and data length at 40.
  ByteVec b = testkit::wav_file(11025, 1, std::vector<std::int16_t>{0, 0});
  // Rewrite as 8-bit unsigned: block align 1, 8 bits, four samples.
  b[32] = 1;
  b[34] = 8;
  b[28] = 0x11, b[29] = 0x2b;  // bytes per second 11025
  b[40] = 4;
  b.resize(44);
  b.insert(b.end(), {0x80, 0xff, 0x00, 0x80});
  // Only the low byte of the RIFF size is set, which is enough for this 48-byte file; decode_wav
  // rewrites it anyway.
  b[4] = static_cast<std::uint8_t>(b.size() - 8);
  auto got = decode_wav(b);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->samples.size(), 4u);
  // 8-bit WAV samples are unsigned around 0x80, so 0x80 becomes 0, 0xff nearly full scale and 0x00
  // the lowest value.
  EXPECT_EQ(got->samples[0], 0);
  EXPECT_GT(got->samples[1], 32000);
  EXPECT_EQ(got->samples[2], -32768);
}

TEST(SoundDecodeTest, WavSizesBeyondTheDataAreCutAndBrokenFilesGiveNothing) {
  const std::vector<std::int16_t> samples{10, 20, 30, 40};
  ByteVec lying = testkit::wav_file(8000, 1, samples);
  // Both lengths are cut to what the file holds, so all four samples still come back.
  lying[40] = 0xff, lying[41] = 0xff, lying[42] = 0xff, lying[43] = 0x7f;  // data length 2 GB
  lying[4] = 0xff, lying[5] = 0xff, lying[6] = 0xff, lying[7] = 0xff;
  auto got = decode_wav(lying);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->samples, samples);

  ByteVec odd = testkit::wav_file(8000, 1, samples);
  // A 7-byte data chunk keeps its three whole samples.
  odd.pop_back();  // half a sample at the end
  got = decode_wav(odd);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->samples, std::vector<std::int16_t>({10, 20, 30}));

  const ByteVec good = testkit::wav_file(8000, 1, samples);
  // Each cut ends before the data chunk begins, so none of them is a playable file.
  for (std::size_t cut : {0, 4, 11, 12, 20, 30, 36}) {
    EXPECT_FALSE(decode_wav(std::span(good).first(cut))) << cut;
  }
  ByteVec no_channels = good;
  no_channels[22] = 0;
  EXPECT_FALSE(decode_wav(no_channels));
  ByteVec no_rate = good;
  no_rate[24] = no_rate[25] = 0;
  EXPECT_FALSE(decode_wav(no_rate));
  // Vorbis bytes are not a RIFF file.
  EXPECT_FALSE(decode_wav(testkit::vorbis_file(8000, 1, testkit::tone(8000, 1, 400, 0.1))));
}

TEST(SoundDecodeTest, OggVorbisDecodesToItsRateAndChannels) {
  struct Case {
    std::uint32_t rate;
    std::uint16_t channels;
  };
  for (const Case c : {Case{44100, 2}, Case{22050, 1}, Case{8000, 1}}) {
    const auto samples = testkit::tone(c.rate, c.channels, 300, 0.25);
    auto got = decode_ogg(testkit::vorbis_file(c.rate, c.channels, samples));
    ASSERT_TRUE(got) << c.rate;
    EXPECT_EQ(got->rate, c.rate);
    EXPECT_EQ(got->channels, c.channels);
    // Vorbis gives back as many samples as were coded.
    EXPECT_EQ(got->samples.size(), samples.size());
    // The tone's energy survives the lossy coding.
    double in = 0, out = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      in += double(samples[i]) * samples[i];
      out += double(got->samples[i]) * got->samples[i];
    }
    // The summed squares of the output must be within 10 percent of the input's.
    EXPECT_NEAR(out / in, 1.0, 0.1);
  }
}

TEST(SoundDecodeTest, BrokenOggGivesWhatItHoldsOrNothing) {
  // Twenty seconds of tone, so three quarters of the file still holds well over one second.
  const ByteVec whole = testkit::vorbis_file(22050, 1, testkit::tone(22050, 1, 300, 20.0));
  // Cut inside the headers: nothing. Cut in the audio: a shorter sound.
  EXPECT_FALSE(decode_ogg(std::span(whole).first(200)));
  auto part = decode_ogg(std::span(whole).first(whole.size() * 3 / 4));
  ASSERT_TRUE(part) << whole.size();
  EXPECT_GT(part->samples.size(), 22050u);
  EXPECT_LT(part->samples.size(), 20 * 22050u);
  ByteVec noise(4000);
  // Arbitrary bytes behind a genuine OggS tag still fail to open.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  std::copy_n("OggS", 4, noise.begin());
  EXPECT_FALSE(decode_ogg(noise));
  EXPECT_FALSE(decode_ogg(testkit::wav_file(8000, 1, std::vector<std::int16_t>{1, 2})));
  // An empty span fails the tag check.
  EXPECT_FALSE(decode_ogg({}));
}

TEST(SoundDecodeTest, AFileIsTriedAsWavThenAsOgg) {
  // No output opener is needed to decode.
  const SoundPlatform platform{nullptr, decode_wav, decode_ogg};
  auto wav = decode_sound_file(platform, testkit::wav_file(8000, 1, std::vector<std::int16_t>{3}));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->samples, std::vector<std::int16_t>{3});
  auto ogg = decode_sound_file(platform, testkit::vorbis_file(8000, 1, testkit::tone(8000, 1, 300, 0.1)));
  ASSERT_TRUE(ogg);
  // A tenth of a second at 8000 mono frames a second is 800 samples.
  EXPECT_EQ(ogg->samples.size(), 800u);
  EXPECT_FALSE(decode_sound_file(platform, ByteVec{1, 2, 3}));
  // A default platform has no decoders, so even a good WAV gives none.
  EXPECT_FALSE(decode_sound_file(SoundPlatform{}, testkit::wav_file(8000, 1, std::vector<std::int16_t>{3})));
}

}  // namespace
}  // namespace tolvaran
