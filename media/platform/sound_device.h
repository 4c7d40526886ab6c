#pragma once

// The machine's audio: SDL's default output device (the SDL_AUDIODRIVER
// environment variable picks the driver, as everywhere in SDL) with the
// mixer, and the decoders of sound files.

#include <memory>

#include "media/sound_output.h"

namespace tolvaran {

// The device's format: the mixer's rate and channels; SDL converts to what
// the hardware takes.
inline constexpr std::uint32_t kOutputRate = 48000;
inline constexpr std::uint16_t kOutputChannels = 2;

// Opens the default output, 32-bit float stereo at kOutputRate, playing at
// once; null when there is no device. The output initialises SDL's audio and
// quits it again when it goes.
std::unique_ptr<AudioOutput> open_default_audio_output();

// The default output with the WAV and Ogg Vorbis decoders.
SoundPlatform machine_sound_platform();

}  // namespace tolvaran
