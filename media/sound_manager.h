#pragma once

// The sound and music of the current game: the battle's effects, the river
// ambience, the music cues of the title, victory and defeat with the
// background playlist, the sound track of a video and the channels of a
// presentation. Sound is optional throughout: no output, a missing file or
// one that cannot be decoded makes a request silent, and nothing is
// reported. Main thread only; the output mixes on a thread of its own.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "play/sound_event.h"
#include "app/environment.h"
#include "media/sound_output.h"

namespace tolvaran {

using SoundClock = std::chrono::steady_clock;

enum class MusicState : std::uint8_t { Defeat = 0, Victory = 1, Silent = 2, Start = 3, Playlist = 4 };

// One of a presentation's channels: its sink and the fade under way.
struct SoundChannel {
  std::unique_ptr<AudioSink> sink;
  std::optional<SoundClock::time_point> fade_start;
  float fade_length = 0;  // seconds
};

struct SoundManager {
  SoundPlatform platform;
  // Declared before every sink, so that the sinks go first.
  std::unique_ptr<AudioOutput> output;  // none: YELT_MUTE set or no device
  std::filesystem::path game_folder;
  std::optional<std::filesystem::path> music_folder;  // the second and third games' MUSIC
  std::optional<SoundClock::time_point> ambient_due;  // the next river sound; none: ambience off
  std::unique_ptr<AudioSink> music_sink;
  std::unique_ptr<AudioSink> voice_sink;
  std::map<std::string, std::filesystem::path> file_index;      // lower-cased name -> path
  std::map<std::string, std::vector<std::uint8_t>> file_cache;  // "name.wav" -> bytes
  std::map<std::uint64_t, SoundChannel> channels;
  std::uint64_t playlist_counter = 0;
  std::uint32_t random_state = 1;
  float effects_volume = 0.5f;
  float ambient_volume = 0.5f;
  float music_volume = 0.5f;
  bool third_game = false;
  MusicState music_state = MusicState::Silent;
  // Whether the last result music was the victory cue; none before the first.
  std::optional<bool> last_result_victory;
};

// The manager of a game's data folder. The output is opened unless the
// environment sets YELT_MUTE (to any value, also empty).
SoundManager sound_new(const std::filesystem::path& game_folder, const EnvLookup& env, SoundPlatform platform);

// Each file of the folder (not its subfolders) by its name with A..Z
// lower-cased. Entries that cannot be read or whose names are not UTF-8 are
// left out; of names equal when lower-cased the byte-wise greatest wins. An
// unreadable folder gives an empty index.
std::map<std::string, std::filesystem::path> index_folder_lowercase(const std::filesystem::path& folder);

// The sound generator's draw: x = x * 22695477 + 1, giving (x >> 16) & 0x7fff.
std::uint32_t sound_draw(SoundManager& m);

// The three volumes, 0..1; the music sink takes the music volume at once.
void sound_set_volumes(SoundManager& m, float effects, float ambient, float music);
// On: the next river sound is due 3 s from now. Off: no more river sounds.
void sound_set_ambient(SoundManager& m, bool on, SoundClock::time_point now);
// The effect or music of a battle's event (tag in the high byte).
void sound_play_event(SoundManager& m, SoundEvent event, SoundClock::time_point now);
void sound_play_event(SoundManager& m, std::uint16_t event, SoundClock::time_point now);
// Appends a music cue behind what the music sink holds.
void sound_play_music(SoundManager& m, std::string_view cue);
// The track of the music folder that plays a cue ("start", "track1" ..
// "track3", "defeat", "victory"); none for another cue, and for "track3" in
// the third game.
std::optional<int> music_track_number(std::string_view cue, bool third_game);
void sound_set_music_state(SoundManager& m, MusicState state, SoundClock::time_point now);
// The per-pass upkeep: channel fades, the background playlist, the ambience.
void sound_update(SoundManager& m, SoundClock::time_point now);
// "name.wav" of the game folder, through the cache, decoded.
std::optional<SoundSamples> sound_load(SoundManager& m, std::string_view name);

// A video's sound track (WAV or Ogg Vorbis bytes) on a new voice sink,
// replacing the one before.
void sound_play_voice(SoundManager& m, std::span<const std::uint8_t> bytes);
// The voice sink stopped and dropped.
void sound_stop_voice(SoundManager& m);
// The music sink told to stop (it stays, and takes the next cue).
void sound_stop_music(SoundManager& m);
// The end of a campaign battle: when the outcome differs from that of the
// last result music (the first always does), the music stops and the
// "victory" or "defeat" cue plays. True when it did.
bool sound_result_music(SoundManager& m, bool victory);

// A presentation's channels: each new sound cuts off the channel's previous
// one. A mono 16-bit source at `rate` (0 counts as 1), or a WAV or Ogg file.
void sound_channel_play_pcm(SoundManager& m, std::uint64_t key, std::uint32_t rate,
                            std::span<const std::int16_t> samples);
void sound_channel_play_file(SoundManager& m, std::uint64_t key, const std::filesystem::path& file);
// Fades the channel out over `seconds` from now; a key without a channel is
// left alone.
void sound_channel_fade_out(SoundManager& m, std::uint64_t key, float seconds, SoundClock::time_point now);
void sound_remove_channels(SoundManager& m);

}  // namespace tolvaran
