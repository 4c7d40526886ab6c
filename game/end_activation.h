#pragma once

// The end of a leader's activation: the shocks designated during it are
// fought in designation order, the losers rout or are eliminated, cavalry
// pursues broken units (always in the later games, with the pursuit option
// in the first), a winner advances into the vacated hex, the first game's
// exit rule of one battle takes units off the map, and the next leader is
// drawn (or the same one again by momentum).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/game.h"
#include "game/shock_resolution.h"

namespace tolvaran {

struct EndOfActivation {
  std::vector<ShockOutcome> outcomes;  // one per shock fought, in order
  std::optional<UnitIndex> next_leader;
  friend bool operator==(const EndOfActivation&, const EndOfActivation&) = default;
};

// Ends the active leader's activation. `momentum` is the caller's wish for a
// momentum roll; it is rolled only when the leader gave at least one order
// and made no group-move roll.
EndOfActivation game_end_activation(Game& game, bool momentum);

// Where a unit stood when it was routed, for the pursuit.
struct RoutedPosition {
  UnitIndex unit = 0;
  std::int32_t col = 0;
  std::int32_t row = 0;
  friend bool operator==(const RoutedPosition&, const RoutedPosition&) = default;
};

// The pursuit after a shock: the units it routed (where they stood before),
// in order, each pursued by the next cavalry attacker not yet used. Routed
// units of the attackers' own army are passed over. The first routed unit
// without a pursuer lets the winner advance into `vacated` (when the shock
// had defenders) instead; the second ends the walk. With nothing to pursue
// the winner advances.
void game_pursue_routed(Game& game, const PendingShock& shock, std::span<const RoutedPosition> routed,
                        std::optional<Hex> vacated);

// After a shock, the winner's advance into the first defender's hex as it
// was before the shock (`vacated`): nothing while a unit still holds it or an
// enemy in play stands next to it; otherwise the attacker in play of the
// highest troop quality (the later one on equal quality), two-hex units
// aside, takes the hex.
void game_advance_after_shock(Game& game, const PendingShock& shock, Hex vacated);

// Leaders of another army than `army`, in play or routed, within one hex of
// `hex`, in index order.
std::vector<UnitIndex> enemy_leaders_near(std::span<const Unit> units, std::uint8_t army, Hex hex);

// The neighbours of a hex in the given directions (side indexes 0..5, north
// first, clockwise); none for an index outside 0..5.
std::vector<std::optional<Hex>> front_hexes_of(Hex hex, std::span<const int> directions);

// The positions of the routed units, in their order.
std::vector<RoutedPosition> routed_positions(std::span<const Unit> units, std::span<const UnitIndex> routed);

}  // namespace tolvaran
