/*
 * Plays a game's sound effects, music, voice and presentation channels through the platform's
 * audio output. Effects are chosen from name tables by one shared pseudo-random draw, so the order
 * of draws decides every later choice. Files are found in a lowercased index of the game folder,
 * cached as raw bytes and decoded each time, first as WAV and then as OGG. Music follows a small
 * state machine; sound_update must be called regularly to advance channel fades, the background
 * playlist and the river ambience.
 */
#include "media/sound_manager.h"

#include <algorithm>
#include <array>
#include <system_error>

#include <fmt/format.h>

#include "formats/folder.h"
#include "formats/palette.h"
#include "formats/text.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

using Names = std::span<const char* const>;

// File stems; sound_load adds ".wav".
constexpr std::array<const char*, 4> kHeavyFoot{"hilup1", "hilup2", "hilup3", "hilup4"};
constexpr std::array<const char*, 2> kMediumFoot{"milup1", "milup2"};
constexpr std::array<const char*, 4> kLightFoot{"lilup2", "lilup3", "lilup4", "lilup5"};
constexpr std::array<const char*, 3> kHeavyHorse{"hcav1", "hcav2", "hcav3"};
constexpr std::array<const char*, 4> kLightHorse{"cavlup1", "cavlup2", "cavlup3", "cavlup4"};
constexpr std::array<const char*, 3> kElephants{"eleflup1", "eleflup2", "eleflup3"};
constexpr std::array<const char*, 3> kChariots{"charlup1", "charlup2", "charlup3"};
constexpr std::array<const char*, 1> kArtillery{"oxymove"};

// The acknowledgements of a rules class (leaders: 16 and above).
Names acknowledgements(std::uint8_t rules_class) {
  // Any class above 15 gets the light foot sounds.
  if (rules_class <= 2) return kHeavyFoot;
  if (rules_class == 3) return kMediumFoot;
  if (rules_class <= 7) return kLightFoot;
  if (rules_class <= 11) return kHeavyHorse;
  if (rules_class == 12) return kLightHorse;
  if (rules_class == 13) return kElephants;
  if (rules_class == 14) return kChariots;
  if (rules_class == 15) return kArtillery;
  return kLightFoot;
}

constexpr std::array<const char*, 2> kBows{"bowshot", "bowshot1"};
constexpr std::array<const char*, 1> kSling{"sling"};
constexpr std::array<const char*, 1> kThrow{"bowshot"};
constexpr std::array<const char*, 1> kBolt{"oxybeles"};
constexpr std::array<const char*, 3> kArrowHits{"arohitsa", "arohitsb", "arohitsc"};
constexpr std::array<const char*, 3> kStoneHits{"rokhit1", "rokhit2", "rokhit3"};
constexpr std::array<const char*, 3> kJavelinHits{"javhits1", "javhits2", "javhits3"};
constexpr std::array<const char*, 3> kBoltHits{"oxyhit", "oxyhit1", "oxyhit2"};

struct MissileSounds {
  Names launch;
  // A mask of 1 chooses between the two bow sounds; a mask of 0 always chooses entry 0.
  std::uint32_t mask;  // the launch sound is entry (draw & mask)
  Names hit;
};

// The sounds of a missile type; none for the types without any (2, 5 and
// above 9).
std::optional<MissileSounds> missile_sounds(std::uint8_t type) {
  switch (type) {
    case 1:
    case 6: return MissileSounds{kBows, 1, kArrowHits};
    case 3: return MissileSounds{kSling, 0, kStoneHits};
    case 4:
    case 7:
    case 9: return MissileSounds{kThrow, 0, kJavelinHits};
    case 8: return MissileSounds{kBolt, 0, kBoltHits};
    default: return std::nullopt;
  }
}

constexpr std::array<const char*, 6> kElephantShock{"elef1", "elef2", "elef3", "elef4", "elef5", "elefblow"};
constexpr std::array<const char*, 5> kShock{"shoklup1", "shoklup2", "shoklup3", "shoklup4", "shoklup5"};
constexpr std::array<const char*, 3> kRivers{"river", "river1", "river2"};

// The comparison classes of the music states: Silent, Start, Playlist, and
// Victory with Defeat.
int music_category(MusicState state) {
  switch (state) {
    case MusicState::Silent: return 0;
    case MusicState::Start: return 1;
    case MusicState::Playlist: return 2;
    case MusicState::Victory:
    case MusicState::Defeat: return 3;
  }
  return 0;
}

// An effect on the mixer at the effects volume; skipped before any file is
// read when there is no output or the volume is 0.
void play_effect(SoundManager& m, std::string_view name, float volume) {
  // The negated test also rejects a NaN volume.
  if (!m.output || !(volume > 0)) return;
  if (auto sound = sound_load(m, name)) m.output->play_once(std::move(*sound), volume);
}

// The channel's new sink, replacing (and so silencing) its previous one;
// none without an output.
AudioSink* channel_sink(SoundManager& m, std::uint64_t key) {
  if (!m.output) return nullptr;
  auto sink = m.output->new_sink();
  if (!sink) return nullptr;
  sink->set_volume(std::max(m.music_volume, 0.2f));
  // Assigning a new SoundChannel destroys the previous sink for this key and clears any fade in
  // progress.
  SoundChannel& channel = m.channels[key];
  channel = SoundChannel{std::move(sink), std::nullopt, 0};
  return channel.sink.get();
}

}  // namespace

std::optional<SoundSamples> decode_sound_file(const SoundPlatform& platform, std::span<const std::uint8_t> bytes) {
  // A WAV decode failure falls through to OGG, and a missing decoder is skipped.
  if (platform.decode_wav)
    if (auto sound = platform.decode_wav(bytes)) return sound;
  if (platform.decode_ogg) return platform.decode_ogg(bytes);
  return std::nullopt;
}

std::map<std::string, std::filesystem::path> index_folder_lowercase(const std::filesystem::path& folder) {
  std::map<std::string, std::filesystem::path> index;
  std::vector<std::filesystem::path> entries;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return index;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // Only regular files (or links to them) are sounds: a folder or a
    // broken link of the same name must not hide the file.
    const auto status = it->status(ec);
    // An entry whose status cannot be read is skipped; an iteration error ends the scan.
    if (ec) {
      ec.clear();
      continue;
    }
    if (!std::filesystem::is_regular_file(status)) continue;
    if (!is_valid_utf8(it->path().filename().native())) continue;
    entries.push_back(it->path());
  }
  // In byte-wise order of the names, so that the same one wins on every
  // machine whatever order the folder lists them in.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
  // Later entries overwrite earlier ones that share a lowercased key, so the byte-wise greatest
  // name wins: "select.wav" sorts after "Select.wav" and replaces it.
  for (auto& path : entries) index[ascii_lowered(path.filename().native())] = std::move(path);
  return index;
}

SoundManager sound_new(const std::filesystem::path& game_folder, const EnvLookup& env, SoundPlatform platform) {
  SoundManager m;
  m.platform = std::move(platform);
  m.game_folder = game_folder;
  if (!game_folder.empty()) m.file_index = index_folder_lowercase(game_folder);
  // Sound is muted when YELT_MUTE is set at all, whatever its value.
  const bool mute = env && env("YELT_MUTE").has_value();
  if (!mute && m.platform.open_output) m.output = m.platform.open_output();
  if (m.output) m.music_sink = m.output->new_sink();
  const GameKind game = game_folder.empty() ? GameKind::None : detect_game_folder(game_folder);
  if (game == GameKind::Vorsanth || game == GameKind::Ilvret) {
    // Only these two games look for the MUSIC folder, and they look beside the game folder, not
    // inside it.
    if (const auto parent = game_folder_of(game_folder))
      m.music_folder = find_folder_ignore_case(*parent, "MUSIC");
  }
  m.third_game = game == GameKind::Ilvret;
  return m;
}

std::uint32_t sound_draw(SoundManager& m) {
  // A 32-bit linear congruential step, wrapping by unsigned arithmetic; bits 16 to 30 give
  // 0..32767.
  m.random_state = m.random_state * 22695477u + 1u;
  return (m.random_state >> 16) & 0x7fff;
}

void sound_set_volumes(SoundManager& m, float effects, float ambient, float music) {
  m.effects_volume = effects;
  m.ambient_volume = ambient;
  m.music_volume = music;
  // Only the music sink changes now; channel and voice sinks keep the volume they were given when
  // created.
  if (m.music_sink) m.music_sink->set_volume(music);
}

void sound_set_ambient(SoundManager& m, bool on, SoundClock::time_point now) {
  if (on) {
    m.ambient_due = now + std::chrono::seconds(3);
  } else {
    m.ambient_due.reset();
  }
}

void sound_play_event(SoundManager& m, std::uint16_t event, SoundClock::time_point now) {
  // The high byte is the tag and the low byte the argument: 0x0305 is tag 3 with argument 5.
  sound_play_event(m, SoundEvent{static_cast<SoundTag>(event >> 8), static_cast<std::uint8_t>(event & 0xff)}, now);
}

void sound_play_event(SoundManager& m, SoundEvent event, SoundClock::time_point now) {
  const float volume = m.effects_volume;
  switch (event.tag) {
    case SoundTag::Select: play_effect(m, "select", volume); break;
    case SoundTag::Acknowledge: {
      const Names names = acknowledgements(event.argument);
      const std::uint32_t draw = sound_draw(m);
      play_effect(m, names[draw % names.size()], volume);
      break;
    }
    case SoundTag::Missile:
    case SoundTag::MissileHit: {
      const bool hit = event.tag == SoundTag::MissileHit;
      // The draws are taken for every type, so that a type without sounds
      // leaves the sequence as one with them would.
      const std::uint32_t launch_draw = sound_draw(m);
      // The hit draw comes after the launch draw.
      const std::optional<std::uint32_t> hit_draw = hit ? std::optional(sound_draw(m)) : std::nullopt;
      const auto sounds = missile_sounds(event.argument);
      if (!sounds) break;
      play_effect(m, sounds->launch[launch_draw & sounds->mask], volume);
      if (hit_draw) play_effect(m, sounds->hit[*hit_draw % sounds->hit.size()], volume);
      break;
    }
    case SoundTag::Shock:
      // The elephant draw is taken only when bit 0 is set; the shock draw is taken always.
      if (event.argument & 1) play_effect(m, kElephantShock[sound_draw(m) % kElephantShock.size()], volume);
      play_effect(m, kShock[sound_draw(m) % kShock.size()], volume);
      break;
    case SoundTag::StartMusic: sound_set_music_state(m, MusicState::Start, now); break;
    case SoundTag::VictoryDefeat:
      sound_set_music_state(m, event.argument == 1 ? MusicState::Victory : MusicState::Defeat, now);
      break;
  }
}

// The third game has no track3, so its defeat and victory move down one track: defeat is Track05
// there and Track06 otherwise.
std::optional<int> music_track_number(std::string_view cue, bool third_game) {
  if (cue == "start") return 2;
  if (cue == "track1") return 3;
  if (cue == "track2") return 4;
  if (cue == "track3") return third_game ? std::nullopt : std::optional(5);
  if (cue == "defeat") return third_game ? 5 : 6;
  if (cue == "victory") return third_game ? 6 : 7;
  return std::nullopt;
}

void sound_play_music(SoundManager& m, std::string_view cue) {
  std::optional<SoundSamples> sound;
  if (m.music_folder) {
    if (auto track = music_track_number(cue, m.third_game)) {
      if (auto path = find_file_ignore_case(*m.music_folder, fmt::format("Track{:02}.ogg", *track)))
        if (auto bytes = read_regular_file(*path, kSoundLimit)) sound = decode_sound_file(m.platform, *bytes);
    }
  }
  // Without a music-folder track, a WAV named after the cue is tried in the game folder.
  if (!sound) sound = sound_load(m, cue);
  if (!sound || !m.music_sink) return;
  m.music_sink->append(std::move(*sound));
  m.music_sink->set_volume(m.music_volume);
}

void sound_set_music_state(SoundManager& m, MusicState state, SoundClock::time_point now) {
  const int category = music_category(state);
  // A state in the same category is ignored, except between Victory and Defeat, which restarts the
  // music; Start to Start and Playlist to Playlist do nothing.
  if (category == music_category(m.music_state) && (state == m.music_state || category != 3)) return;
  m.music_state = state;
  if (m.music_sink) m.music_sink->stop();
  switch (category) {
    case 1: sound_play_music(m, "start"); break;
    // sound_update chooses the next playlist track once the music sink is empty.
    case 2: sound_update(m, now); break;
    case 3: sound_play_music(m, state == MusicState::Victory ? "victory" : "defeat"); break;
    default: break;
  }
}

void sound_update(SoundManager& m, SoundClock::time_point now) {
  // Channels: fades, and those whose sound has ended.
  const float channel_volume = std::max(m.music_volume, 0.2f);
  for (auto it = m.channels.begin(); it != m.channels.end();) {
    SoundChannel& channel = it->second;
    bool remove = false;
    if (channel.fade_start) {
      const float t = std::chrono::duration<float>(now - *channel.fade_start).count();
      // The fade is linear: 0.5 s into a 2 s fade gives 0.75 of the channel volume. A zero length
      // gives 0, and the channel goes at once.
      const float v = channel.fade_length > 0 ? 1 - t / channel.fade_length : 0;
      if (channel.sink) channel.sink->set_volume(std::max(v, 0.0f) * channel_volume);
      remove = v <= 0;
    } else {
      remove = !channel.sink || channel.sink->empty();
    }
    it = remove ? m.channels.erase(it) : std::next(it);
  }

  // The background playlist, once the music sink has run dry.
  if (m.music_sink && m.music_sink->empty() &&
      (m.music_state == MusicState::Start || m.music_state == MusicState::Playlist)) {
    // The start music runs into the playlist once it ends.
    m.music_state = MusicState::Playlist;
    static constexpr std::array<const char*, 2> kThird{"track1", "track2"};
    static constexpr std::array<const char*, 3> kTracks{"track1", "track2", "track3"};
    static constexpr std::array<const char*, 2> kOld{"main", "talv4"};
    Names list = kOld;
    if (m.third_game) {
      list = kThird;
    } else {
      auto it = m.file_index.lower_bound("track1");
      // The three-track list is used when any indexed name, lowercased, begins with "track1".
      if (it != m.file_index.end() && it->first.starts_with("track1")) list = kTracks;
    }
    // The counter cycles through the list: with three tracks, counter 4 picks track2.
    const std::string_view cue = list[m.playlist_counter % list.size()];
    ++m.playlist_counter;
    sound_play_music(m, cue);
  }

  // The river ambience: one draw decides both the sound and the pause after.
  if (m.ambient_due && now >= *m.ambient_due) {
    const std::uint32_t d = sound_draw(m);
    play_effect(m, kRivers[d % kRivers.size()], m.ambient_volume);
    // With d = 20, the sound is river2 (20 % 3) and the next one comes 8 + 2 = 10 s later; pauses
    // range from 8 to 16 s.
    m.ambient_due = now + std::chrono::seconds(8 + d % 9);
  }
}

std::optional<SoundSamples> sound_load(SoundManager& m, std::string_view name) {
  const std::string file_name = fmt::format("{}.wav", name);
  auto cached = m.file_cache.find(file_name);
  if (cached == m.file_cache.end()) {
    auto indexed = m.file_index.find(file_name);
    // Without a game folder there is nothing to read (and never a file of the
    // working folder).
    if (indexed == m.file_index.end() && m.game_folder.empty()) return std::nullopt;
    const std::filesystem::path path =
        indexed != m.file_index.end() ? indexed->second : m.game_folder / file_name;
    auto bytes = read_regular_file(path, kSoundLimit);
    // Failed reads are not cached, so they are retried on the next request.
    if (!bytes) return std::nullopt;
    cached = m.file_cache.emplace(file_name, std::move(*bytes)).first;
  }
  return decode_sound_file(m.platform, cached->second);
}

void sound_play_voice(SoundManager& m, std::span<const std::uint8_t> bytes) {
  if (!m.output) return;
  auto sink = m.output->new_sink();
  if (!sink) return;
  auto sound = decode_sound_file(m.platform, bytes);
  // If decoding fails, the previous voice keeps playing.
  if (!sound) return;
  sink->append(std::move(*sound));
  sink->set_volume(std::max(m.music_volume, 0.2f));
  m.voice_sink = std::move(sink);
}

void sound_stop_voice(SoundManager& m) {
  if (m.voice_sink) m.voice_sink->stop();
  m.voice_sink.reset();
}

void sound_stop_music(SoundManager& m) {
  if (m.music_sink) m.music_sink->stop();
}

bool sound_result_music(SoundManager& m, bool victory) {
  // A repeated result does nothing and returns false.
  if (m.last_result_victory == victory) return false;
  m.last_result_victory = victory;
  sound_stop_music(m);
  sound_play_music(m, victory ? "victory" : "defeat");
  return true;
}

void sound_channel_play_pcm(SoundManager& m, std::uint64_t key, std::uint32_t rate,
                            std::span<const std::int16_t> samples) {
  AudioSink* sink = channel_sink(m, key);
  if (!sink) return;
  // A rate of 0 becomes 1; the samples are copied into the new sound.
  sink->append(SoundSamples{std::max<std::uint32_t>(rate, 1), 1, {samples.begin(), samples.end()}});
}

void sound_channel_play_file(SoundManager& m, std::uint64_t key, const std::filesystem::path& file) {
  auto bytes = read_regular_file(file, kSoundLimit);
  if (!bytes) return;
  // The file is read and decoded before the channel is replaced, so a failure leaves the current
  // sound playing.
  auto sound = decode_sound_file(m.platform, *bytes);
  if (!sound) return;
  if (AudioSink* sink = channel_sink(m, key)) sink->append(std::move(*sound));
}

void sound_channel_fade_out(SoundManager& m, std::uint64_t key, float seconds, SoundClock::time_point now) {
  auto it = m.channels.find(key);
  // A fade for a key with no channel is ignored.
  if (it == m.channels.end()) return;
  it->second.fade_start = now;
  it->second.fade_length = seconds;
}

void sound_remove_channels(SoundManager& m) { m.channels.clear(); }

}  // namespace tolvaran
