#pragma once

// A fake audio output that records what it is asked to play: the one-shot
// sounds in order, and every sink it made with what was appended to it. A
// test empties a sink (its sound "has ended") with finish.

#include <deque>
#include <memory>
#include <vector>

#include "media/sound_output.h"

namespace tolvaran::testkit {

struct FakeAudio {
  struct Once {
    SoundSamples sound;
    float volume = 0;
  };
  struct Sink {
    std::vector<SoundSamples> appended;  // everything ever appended
    std::deque<SoundSamples> queue;      // what is left to play
    float volume = 1;
    int stops = 0;
    bool dropped = false;
  };
  std::vector<Once> once;
  std::vector<std::shared_ptr<Sink>> sinks;  // in the order made
  bool refuse_sinks = false;
  int outputs_opened = 0;

  // The sink's sound has played to its end.
  static void finish(Sink& sink) { sink.queue.clear(); }
};

// A platform with this fake output (none when `device` is false) and the
// machine's real WAV and Ogg Vorbis decoders.
SoundPlatform fake_sound_platform(std::shared_ptr<FakeAudio> audio, bool device = true);

}  // namespace tolvaran::testkit
