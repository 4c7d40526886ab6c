#pragma once

// Narration of the rules' events: after every applied command the game's new
// events become message-log lines, sounds, animation items for the battle
// view, combat-result entries and the bookkeeping of fallen figures (which of
// a unit's drawn figures have fallen, where they lie and which riderless
// mounts run off). It changes only the presentation part of the play state
// and empties the game's event list; the presentation generator makes it
// repeat itself exactly when a command log is replayed.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formats/map.h"
#include "game/game.h"
#include "render/geometry.h"
#include "render/unit_sprites.h"
#include "play/sound_event.h"

namespace tolvaran {

struct PlayState;

// One step of a runaway mount's path, in map coordinates; the direction is
// the screen direction code (2, 3, 4, 6, 7 or 8) of its travel out of the hex.
struct PathStep {
  std::uint64_t col = 0;
  std::uint64_t row = 0;
  std::uint64_t direction = 0;
  friend bool operator==(const PathStep&, const PathStep&) = default;
};

// A riderless mount that runs off when its rider falls.
struct MountRun {
  std::uint64_t ordinal = 0;  // position of its figure in the fall's list
  std::uint8_t kind = 0;      // mount art kind 0..4
  std::vector<PathStep> path;
  friend bool operator==(const MountRun&, const MountRun&) = default;
};

// The figures of one unit that fall at one moment.
struct FigureFall {
  std::vector<std::uint64_t> figures;  // slot indices; empty for a unit off the map
  std::vector<DebrisItem> debris;      // one per falling figure with a place
  std::vector<MountRun> mounts;
  UnitIndex unit = 0;
  std::uint32_t mask_before = 0;  // the unit's target mask before the fall
  std::uint8_t eliminated = 0;
  friend bool operator==(const FigureFall&, const FigureFall&) = default;
};

// How one unit shows itself during a shock: the facing it turns to and bit k
// set for an opponent in relative direction k (1..8).
struct ShockParticipant {
  UnitIndex unit = 0;
  std::uint8_t facing = 0;
  std::uint16_t exposure = 0;
  friend bool operator==(const ShockParticipant&, const ShockParticipant&) = default;
};

namespace animation {
struct Move {
  std::vector<Hex> path;
  UnitIndex unit = 0;
  std::uint8_t rout = 0;  // bit 0: the flight of a routing unit
  friend bool operator==(const Move&, const Move&) = default;
};
struct Volley {
  std::optional<DebrisItem> debris;
  UnitIndex shooter = 0;
  UnitIndex target = 0;
  SoundEvent sound;           // Missile or MissileHit with the missile type
  std::uint8_t art_kind = 0;  // missile art 0..7
  friend bool operator==(const Volley&, const Volley&) = default;
};
struct Rout {
  std::vector<DebrisItem> debris;
  UnitIndex unit = 0;
  friend bool operator==(const Rout&, const Rout&) = default;
};
struct Shock {
  std::vector<ShockParticipant> participants;
  std::vector<FigureFall> falls;  // falls narrated while this was the last item
  SoundEvent sound;               // Shock, argument 1 with elephants
  friend bool operator==(const Shock&, const Shock&) = default;
};
}  // namespace animation

// One queued presentation step of the battle view.
using AnimationItem =
    std::variant<animation::Move, animation::Volley, animation::Rout, FigureFall, animation::Shock>;

// One unit's part in a shock combat.
struct CombatResultUnit {
  UnitIndex unit = 0;
  std::int32_t hits = 0;  // cohesion hits taken in this combat
  std::uint8_t routed = 0;
  std::uint8_t eliminated = 0;
  friend bool operator==(const CombatResultUnit&, const CombatResultUnit&) = default;
};

// One shock combat, as the combat results window lists it.
struct CombatResultEntry {
  std::vector<CombatResultUnit> attackers;
  std::vector<CombatResultUnit> defenders;
  Hex hex;  // the first defender's when the entry was made; (0, 0) without one
  friend bool operator==(const CombatResultEntry&, const CombatResultEntry&) = default;
};

// The presentation generator: x = x * 22695477 + 1, drawing (x >> 16) & 0x7fff.
std::uint32_t presentation_draw(std::uint32_t& state);

// Takes the game's new events out of its event list and narrates them.
void play_narrate_events(PlayState& play);

// The figures of a unit that should be hidden with this many cohesion hits.
std::uint32_t play_target_hidden_mask(const PlayState& play, UnitIndex unit, std::int32_t hits);

// Records that the given figure slots of a unit fall at (col, row): the
// target mask takes them at once, and a FigureFall with their debris and
// runaway mounts is queued (inside the last Shock item when it involves the
// unit).
void play_drop_figures(PlayState& play, UnitIndex unit, std::int32_t col, std::int32_t row, std::uint8_t facing,
                       std::uint32_t mask_before, const std::vector<std::uint64_t>& figures,
                       std::uint8_t debris_kind, std::uint8_t eliminated);

// The facing and exposure of one shock participant toward its opponents.
ShockParticipant play_face_nearest_hex(const std::vector<Unit>& units, UnitIndex unit,
                                       const std::vector<UnitIndex>& opponents);

// Slots 0..count-1 whose bit (slot mod 32) is clear in the mask, ascending.
std::vector<std::uint64_t> visible_figure_indices(std::uint32_t mask, std::uint64_t count);

// The names of the given units, in order.
std::vector<std::string> unit_names(const PlayState& play, const std::vector<UnitIndex>& units);

// The path of a riderless mount running from (col, row) to the nearest edge
// of the view, away from no edge it is close to and along roads where it can.
// Draws from the presentation generator; at most width x height x 6 steps.
std::vector<PathStep> runaway_mount_path(const BattleMap& map, const BattlefieldView& view, std::uint64_t col,
                                         std::uint64_t row, std::uint32_t& seed);

// The missile art kind (0..7) of a volley by the shooter's unit type and the
// event's missile type.
std::uint8_t volley_art_kind(std::size_t shooter_type, std::uint8_t missile_type);

}  // namespace tolvaran
