#pragma once

// Leader activation: the weighted draw of the next leader, momentum, and the
// forced or elite first activations of a turn. The state is the `Activation`
// record of the game (game/game.h).

#include <optional>
#include <vector>

#include "game/game.h"

namespace tolvaran {

// The activation state of a new battle: the leaders on the map (in play or
// routed) in unit order, all unfinished; the long draws (and the extra draw
// slot) unless this is a first-game battle.
Activation activation_new(const Battle& battle, std::optional<std::size_t> first_game_battle);

// Marks finished (never unmarks) the leaders that cannot act: off the map or
// eliminated, and on turn 0 the nations held back by a battle's special rule.
void activation_drop_unfit(Activation& activation, const std::vector<Unit>& units);

// Draws the next leader among the unfinished ones, each weighted by its
// charisma (plus the extra slot of weight 3 once per turn in the later
// games); none when no leader can be drawn.
std::optional<UnitIndex> activation_pick_leader(Activation& activation, const Battle& battle, GameRng& rng);

// The next leader after an activation: the same leader again when momentum is
// wanted and its roll succeeds (at most twice in a row), else a new draw.
std::optional<UnitIndex> activation_next(Activation& activation, const Battle& battle, bool momentum,
                                         GameRng& rng);

// Opens a new turn and returns the first leader to activate: a forced leader
// of a first-game battle, an elite leader of the later games, or a normal
// draw.
std::optional<UnitIndex> activation_turn_setup(Activation& activation, const Battle& battle, GameRng& rng);

// The unit index of the active leader; none between activations.
std::optional<UnitIndex> game_active_leader(const Game& game);

// Marks the leader of this unit finished; nothing when it is not a leader of
// the list.
void activation_mark_finished(Activation& activation, UnitIndex unit);

}  // namespace tolvaran
