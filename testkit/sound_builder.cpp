/*
 * Builds sound files in memory. wav_file writes a 44-byte RIFF header followed by 16-bit samples,
 * low byte first. named_wav turns a name's bytes into such a file. tone generates sine samples for
 * either format, and vorbis_file encodes interleaved samples with libvorbis into Ogg pages
 * appended to one vector.
 */
#include "testkit/sound_builder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tolvaran::testkit {

namespace {

// Only the low 16 bits of v are kept.
void put_u16(ByteVec& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_u32(ByteVec& b, std::uint32_t v) {
  put_u16(b, v & 0xffff);
  put_u16(b, v >> 16);
}
void put_tag(ByteVec& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

ByteVec wav_file(std::uint32_t rate, std::uint16_t channels, std::span<const std::int16_t> samples) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(samples.size() * 2);
  ByteVec b;
  put_tag(b, "RIFF");
  // The RIFF size excludes the first eight bytes. Example: 3 mono samples give a data size of 6, a
  // RIFF size of 42 and a 50-byte file.
  put_u32(b, 36 + data_size);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put_u32(b, 16);
  put_u16(b, 1);  // PCM
  put_u16(b, channels);
  put_u32(b, rate);
  // Byte rate and block align count two bytes per sample per channel.
  put_u32(b, rate * channels * 2);
  put_u16(b, channels * 2);
  put_u16(b, 16);
  put_tag(b, "data");
  put_u32(b, data_size);
  for (std::int16_t s : samples) put_u16(b, static_cast<std::uint16_t>(s));
  return b;
}

ByteVec named_wav(std::string_view name) {
  std::vector<std::int16_t> samples;
  // Going through unsigned char makes each byte a sample from 0 to 255.
  for (char c : name) samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(c)));
  return wav_file(8000, 1, samples);
}

std::vector<std::int16_t> tone(std::uint32_t rate, std::uint16_t channels, double hz, double seconds,
                               double amplitude) {
  // Frames are truncated: 8000 Hz for 0.5 s gives 4000 frames, which is 8000 samples in stereo.
  const std::size_t frames = static_cast<std::size_t>(rate * seconds);
  std::vector<std::int16_t> samples;
  samples.reserve(frames * channels);
  const double pi = std::acos(-1.0);
  for (std::size_t i = 0; i < frames; ++i) {
    // With the default amplitude of 0.5, peaks come near 16384.
    const double v = amplitude * 32767.0 * std::sin(2 * pi * hz * static_cast<double>(i) / rate);
    for (std::uint16_t c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(std::lround(v)));
  }
  return samples;
}

ByteVec vorbis_file(std::uint32_t rate, std::uint16_t channels, std::span<const std::int16_t> samples) {
  ByteVec out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, static_cast<long>(rate), 0.4f) != 0) {
    vorbis_info_clear(&vi);
    std::abort();  // a rate or channel count the encoder does not take: a fault of the test
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);

  ogg_page page;
  auto write_page = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  // The flush loop below forces the three header packets onto pages of their own before any audio
  // packet.
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &page) != 0) write_page();

  // Moves each finished block through analysis and the bitrate manager into the stream, writing
  // only full pages.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) write_page();
      }
    }
  };
  // A trailing partial frame is dropped.
  const std::size_t frames = samples.size() / channels;
  constexpr std::size_t kChunk = 1024;
  for (std::size_t at = 0; at < frames; at += kChunk) {
    const std::size_t n = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    // De-interleaves into per-channel float buffers scaled by 1/32768, so values fall in [-1, 1).
    for (std::size_t i = 0; i < n; ++i)
      for (std::uint16_t c = 0; c < channels; ++c)
        buffer[c][i] = static_cast<float>(samples[(at + i) * channels + c]) / 32768.0f;
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // Writing zero frames ends the stream so the last packets come out. The flush after drain writes
  // the final partial page.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page) != 0) write_page();

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace tolvaran::testkit
