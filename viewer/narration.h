#pragma once

// Narration of the rules' events: message-log lines, sounds, animation items
// and combat results. Its records are held by the play state; narration
// itself is still to come, and until then it takes the game's events and
// tells nothing of them.

#include <cstdint>

namespace tolvaran {

struct PlayState;

// One item of the battle view's animation queue (filled in with narration).
struct AnimationItem {
  friend bool operator==(const AnimationItem&, const AnimationItem&) = default;
};

// One line of the combat results window (filled in with narration).
struct CombatResultEntry {
  friend bool operator==(const CombatResultEntry&, const CombatResultEntry&) = default;
};

// Takes the game's new events out of its event list and turns them into log
// lines, sounds, animation items and combat results.
void play_narrate_events(PlayState& play);

}  // namespace tolvaran
