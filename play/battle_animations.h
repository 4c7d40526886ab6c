#pragma once

// What the battle view shows at a given moment: the units standing, walking,
// firing, routing or fighting, the missiles in flight, the riderless mounts
// running, the hexes shaded for the selection; and what an animation item
// leaves behind when it ends (or is applied at once).

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "formats/palette.h"
#include "render/battlefield.h"
#include "render/canvas.h"
#include "render/missiles_and_mounts.h"
#include "render/unit_figures.h"
#include "render/unit_state.h"
#include "play/narration.h"

namespace tolvaran {

struct PlayState;

using AnimationClock = std::chrono::steady_clock;

// The animation item on show: its start and the lengths set when it started.
struct ActiveAnimation {
  AnimationItem item;
  AnimationClock::time_point start{};
  float step = 0;   // seconds per step
  float total = 0;  // seconds
};

// Whole steps of `step` seconds in `elapsed` seconds; 0 for a step of 0 or
// less (a figure fall, a move whose walks all have no length).
std::uint64_t animation_elapsed_steps(double elapsed, float step);

// A riderless mount launched during a shock, running in real time.
struct LaunchedMount {
  std::vector<PathStep> path;
  std::uint8_t kind = 0;
  AnimationClock::time_point launched{};
};

// One step of a running move: between two hexes of its path.
struct MoveState {
  UnitIndex unit = 0;
  Hex from, to;
  std::uint64_t walk_counter = 0;
  float progress = 0;  // 0..1
  std::uint8_t rout = 0;
};

// The step of a running Move item at `steps` elapsed steps (fractional) and
// `seconds` elapsed seconds; none for a path of fewer than two hexes.
std::optional<MoveState> move_state_at(const animation::Move& move, double steps, double seconds);

// The standing units: in play, routed, or still drawn after their
// elimination, on the map.
std::vector<UnitSpriteState> unit_draw_records(const PlayState& play);

// The sprites of the units for one frame of a zoom level: the standing units,
// the movers of the running and the queued moves, and the running move's
// walker.
std::vector<UnitSpriteState> play_unit_draw_list(const PlayState& play, const Battlefield& battlefield,
                                                 const std::optional<MoveState>& current,
                                                 const std::deque<AnimationItem>& queued);
// The same with nothing running or queued.
std::vector<UnitSpriteState> play_unit_draw_list(const PlayState& play, const Battlefield& battlefield);

// The shock frame at `steps` elapsed steps: the participants fight, the
// attached falls show figure by figure; returns the fall debris to draw
// besides the play state's. Nothing for the other kinds of item.
std::vector<DebrisItem> play_animation_frame(std::vector<UnitSpriteState>& draw_list, const PlayState& play,
                                             const AnimationItem& item, std::uint64_t steps);

// The rout frame: the routing unit shows its drop sequence.
void play_rout_frame(std::vector<UnitSpriteState>& draw_list, const PlayState& play, const animation::Rout& rout,
                     std::uint64_t steps);

// The volley frame: the shooter fires; from step 6 its missiles fly at the
// target's figures, each for its own length.
std::vector<MissileFlight> play_volley_missiles(const PlayState& play, const Battlefield& battlefield,
                                                std::vector<UnitSpriteState>& draw_list, UnitIndex shooter,
                                                UnitIndex target, std::uint8_t art_kind, std::uint64_t steps);

// One missile of a volley from (x1, y1) at one of the target's figures; `seed`
// is the volley's, shared by all its missiles. The key is 255 once the
// missile has landed.
MissileFlight play_volley_scatter(std::uint8_t zoom, std::int32_t x1, std::int32_t y1,
                                  const std::vector<FigurePosition>& targets, std::uint32_t& seed,
                                  std::uint64_t direction, std::uint8_t art_kind, std::uint64_t steps);

// The launched mounts as the renderer draws them at `now`.
std::vector<RunawayMount> animation_frame_indices(const std::vector<LaunchedMount>& mounts,
                                                  AnimationClock::time_point now);

// The hexes shaded for the selection: deployment places, the leader's reach
// or its group's destinations, backward hexes, or the unit's destinations.
std::vector<Hex> play_highlight_hexes(const PlayState& play);

// Darkens the hexes on a zoom level's image through remap table 3 of the
// palette; nothing with fewer than four tables.
void battlefield_shade_hexes(Canvas& canvas, const Battlefield& battlefield, const std::vector<Hex>& hexes,
                             const Palette& palette);

// Turns a debris item about: its offset mirrored, and a rout-debris set
// (kinds 11..18, one per direction) pointing the other way.
void debris_item_flip(DebrisItem& item);

// Turns an item's screen offsets and directions by 180 degrees.
void animation_item_flip(AnimationItem& item);

// Puts an item's end state into the play state: its debris on the field, the
// fallen figures shown, an eliminated unit no longer drawn.
void play_apply_animation(PlayState& play, const AnimationItem& item);

// The step at which figure j of n falls during a shock: the falls spread
// evenly over the first 7200 steps.
std::uint64_t shock_fall_step(std::uint64_t j, std::uint64_t n);

// The walk length in milliseconds of each step of a path (steps without a
// length left out). With `own_direction` each step is asked for with its own
// direction, else with `direction`.
std::vector<std::int32_t> walk_step_lengths(const Battlefield& battlefield, std::size_t unit_type,
                                            const std::vector<Hex>& path, bool own_direction,
                                            std::uint8_t direction);

// Starts the front item of the queue at `now`: its step and total lengths
// come from the queue length (counting the item), the battlefield's art and
// walk lengths (none: the defaults), and the battle (none: only moves and
// shocks start). Sounds of volleys and shocks go to `play_sound`; a figure
// fall is applied to the battle at once. None for an empty queue.
std::optional<ActiveAnimation> next_game_event(std::deque<AnimationItem>& queue, PlayState* play,
                                               const Battlefield* battlefield, AnimationClock::time_point now,
                                               const std::function<void(const SoundEvent&)>& play_sound);

}  // namespace tolvaran
