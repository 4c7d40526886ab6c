#include "viewer/narration.h"

#include "viewer/play_state.h"

namespace tolvaran {

void play_narrate_events(PlayState& play) {
  // Nothing is told yet: the events are only taken, so that they do not pile
  // up in the game and its undo copies.
  play.game.events.clear();
}

}  // namespace tolvaran
