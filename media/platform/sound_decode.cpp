/*
 * Decodes RIFF WAVE and Ogg Vorbis bytes held in memory into interleaved 16-bit samples with at
 * most two channels. WAV bytes are first copied with every declared size cut to what follows. SDL
 * then loads the copy, and an SDL converter turns it into signed 16-bit samples at the same rate.
 * Ogg bytes are read through a read-only callback over the span, so the Vorbis library streams
 * front to back, and its float frames are clamped and scaled to 16 bits. Both decoders stop at
 * kMaxDecodedSamples and give none when the bytes are not such a file.
 */
#include "media/platform/sound_decode.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tolvaran {

namespace {

// The caller keeps at + 3 inside the vector; the chunk loop only reads while a whole 8-byte chunk
// header fits.
std::uint32_t read_u32le(const std::vector<std::uint8_t>& b, std::uint64_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void write_u32le(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A copy of a RIFF WAVE file whose sizes all lie inside it: the RIFF size and
// every chunk's length are cut to the bytes that follow, so that the loader
// never sizes anything from a length the data does not back. None when the
// bytes are not a RIFF WAVE file.
std::optional<std::vector<std::uint8_t>> wav_with_honest_sizes(std::span<const std::uint8_t> bytes) {
  // SDL's memory reader takes an int size, so anything past 2^31 - 1 bytes is refused; under 12
  // bytes there is no room for the RIFF header and WAVE tag.
  if (bytes.size() < 12 || bytes.size() > 0x7fffffffu) return std::nullopt;
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  const std::uint64_t size = copy.size();
  // The RIFF size becomes the real count of bytes after its 8-byte header, whatever the file said.
  write_u32le(copy, 4, static_cast<std::uint32_t>(size - 8));
  // Walks the chunks from the first one after the 12-byte header; a trailing partial chunk header
  // is left as it is.
  for (std::uint64_t at = 12; at + 8 <= size;) {
    const std::uint64_t rest = size - at - 8;
    std::uint64_t length = read_u32le(copy, at + 4);
    // Example: a 52-byte file with its data chunk header at 36 leaves rest 8, so a declared length
    // of 0x7fffffff is rewritten as 8.
    if (length > rest) {
      length = rest;
      write_u32le(copy, at + 4, static_cast<std::uint32_t>(length));
    }
    // Chunks are padded to even lengths, so an odd length skips one more byte; at grows by at
    // least 8 each round, so the loop ends.
    at += 8 + length + (length & 1);
  }
  return copy;
}

}  // namespace

// Hands the corrected copy to SDL, then converts whatever format SDL loaded to native signed
// 16-bit at the file's own rate.
std::optional<SoundSamples> decode_wav(std::span<const std::uint8_t> bytes) {
  auto file = wav_with_honest_sizes(bytes);
  if (!file) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
  if (!rw) return std::nullopt;
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 hands the reader to SDL to close, whether or not the load succeeds.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return std::nullopt;
  std::optional<SoundSamples> sound;
  // The converter takes more than two channels down to two; with zero channels the check below
  // fails and the result is none.
  const int channels = std::min<int>(spec.channels, 2);
  SDL_AudioCVT cvt;
  if (spec.freq >= 1 && channels >= 1 &&
      SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                        spec.freq) >= 0) {
    // The conversion works in place in a buffer `len_mult` times the input.
    const std::uint64_t room = static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(cvt.len_mult);
    // A multiplier below 1, or a work buffer that cvt.len as an int could not describe, gives
    // none.
    if (cvt.len_mult >= 1 && room <= 0x7fffffffu) {
      std::vector<Uint8> work(room);
      if (length > 0) std::memcpy(work.data(), buffer, length);
      cvt.buf = work.data();
      cvt.len = static_cast<int>(length);
      // needed is 0 when the loaded samples are already in the target format, and then the copied
      // bytes are used as they came.
      if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        const std::uint64_t bytes_out = cvt.needed ? static_cast<std::uint64_t>(cvt.len_cvt) : length;
        // Two bytes make a sample; the count is capped and then cut to whole frames, so 7 mono
        // bytes give 3 samples.
        const std::uint64_t count = std::min<std::uint64_t>(bytes_out / 2, kMaxDecodedSamples);
        const std::uint64_t whole = count - count % static_cast<std::uint64_t>(channels);
        SoundSamples out;
        out.rate = static_cast<std::uint32_t>(spec.freq);
        out.channels = static_cast<std::uint16_t>(channels);
        out.samples.resize(whole);
        if (whole > 0) std::memcpy(out.samples.data(), work.data(), whole * 2);
        sound = std::move(out);
      }
    }
  }
  // Reached on every path after a successful load; the samples were copied into work before this.
  SDL_FreeWAV(buffer);
  return sound;
}

namespace {

// The read position of the Vorbis callbacks over the span.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::uint64_t at = 0;
};

// Works like fread: it gives whole items only, as many as count and the remaining bytes allow, and
// 0 at the end.
std::size_t memory_read(void* out, std::size_t size, std::size_t count, void* source) {
  auto* file = static_cast<MemoryFile*>(source);
  // A zero item size would divide by zero below.
  if (size == 0) return 0;
  const std::uint64_t left = file->bytes.size() - file->at;
  const std::uint64_t items = std::min<std::uint64_t>(count, left / size);
  std::memcpy(out, file->bytes.data() + file->at, items * size);
  file->at += items * size;
  return static_cast<std::size_t>(items);
}

std::int16_t to_s16(float v) {
  if (!(v == v)) return 0;  // NaN
  const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::lrint(scaled));
}

// The highest rate a decoded file may give.
constexpr long kMaxRate = 768000;

}  // namespace

// Needs the OggS tag up front, then decodes blocks of at most 4096 frames until the end, an error,
// a change of format or the cap.
std::optional<SoundSamples> decode_ogg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return std::nullopt;
  MemoryFile file{bytes, 0};
  // Read as a stream, front to back, without seeking: a file cut short still
  // gives what it holds.
  const ov_callbacks callbacks{memory_read, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return std::nullopt;
  std::optional<SoundSamples> sound;
  const vorbis_info* info = ov_info(&vf, -1);
  // The rate must be positive and at most kMaxRate before it is stored in the 32-bit field.
  if (info && info->channels >= 1 && info->rate >= 1 && info->rate <= kMaxRate) {
    const int file_channels = info->channels;
    const long rate = info->rate;
    SoundSamples out;
    out.rate = static_cast<std::uint32_t>(rate);
    out.channels = static_cast<std::uint16_t>(std::min(file_channels, 2));
    for (;;) {
      float** pcm = nullptr;
      int section = 0;
      const long frames = ov_read_float(&vf, &pcm, 4096, &section);
      // A hole is a gap in the stream; decoding carries on with the data after it.
      if (frames == OV_HOLE) continue;
      // 0 is the end and a negative value is an error; either one keeps the frames already
      // decoded.
      if (frames <= 0) break;
      // A chained file whose later part changes the format ends where it does.
      const vorbis_info* now = ov_info(&vf, -1);
      if (!now || now->channels != file_channels || now->rate != rate) break;
      // Frames that still fit under the cap: with 2 channels and room for 10 samples, 5 frames.
      const std::uint64_t room = (kMaxDecodedSamples - out.samples.size()) / out.channels;
      const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), room);
      for (std::uint64_t i = 0; i < take; ++i)
        for (int c = 0; c < out.channels; ++c) out.samples.push_back(to_s16(pcm[c][i]));
      // Cut at the cap, so the rest of the stream is never decoded.
      if (take < static_cast<std::uint64_t>(frames)) break;
    }
    // A stream that gave no frames counts as no sound.
    if (!out.samples.empty()) sound = std::move(out);
  }
  ov_clear(&vf);
  return sound;
}

}  // namespace tolvaran
