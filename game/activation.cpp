/*
 * Chooses which leader acts next in a battle. The Activation record keeps the on-map leaders by
 * unit index, with a parallel finished flag for each, an active position and counters.
 * activation_new fills it, activation_turn_setup resets it each turn and takes a forced, elite or
 * drawn first leader, and activation_next then gives momentum repeats or fresh draws. Draws are
 * weighted by charisma, plus an extra slot of weight 3 once per turn, and in long-draw games a
 * drawn leader passes the activation to an unfinished superior.
 */
#include "game/activation.h"

#include <algorithm>

#include "formats/unit_types.h"

namespace tolvaran {
namespace {

// A position past the finished list counts as finished, so it is never drawn.
bool is_finished(const Activation& a, std::size_t p) { return p >= a.finished.size() || a.finished[p] != 0; }

void set_finished(Activation& a, std::size_t p, bool value) {
  if (p < a.finished.size()) a.finished[p] = value ? 1 : 0;
}

const Unit* leader_unit(const Activation& a, const Battle& battle, std::size_t p) {
  return p < a.leaders.size() ? unit_at(battle, a.leaders[p]) : nullptr;
}

// A missing leader weighs 0, so it can never be drawn.
std::uint64_t charisma_at(const Activation& a, const Battle& battle, std::size_t p) {
  const Unit* u = leader_unit(a, battle, p);
  return u ? u->charisma : 0;
}

// Hands the activation up the chain of command: while the leader at `p` has a
// superior that is an unfinished leader of the list, the superior takes its
// place (at most as many times as there are leaders, so a loop of superiors
// ends).
std::size_t climb_to_superior(const Activation& a, const Battle& battle, std::size_t p) {
  for (std::size_t step = 0; step < a.leaders.size(); ++step) {
    const Unit* u = leader_unit(a, battle, p);
    if (!u || !u->superior) break;
    std::optional<std::size_t> up;
    for (std::size_t q = 0; q < a.leaders.size(); ++q) {
      // Only an unfinished superior takes over; if a unit is listed twice, the first matching
      // position wins.
      if (a.leaders[q] == *u->superior && !is_finished(a, q)) {
        up = q;
        break;
      }
    }
    if (!up) break;
    p = *up;
  }
  return p;
}

// On turn 0 of a short-draw game the special count restarts at 1; otherwise it rises, capped at
// 0xFFFF. The position p must be below leaders.size().
UnitIndex activate(Activation& a, std::size_t p) {
  if (!a.long_draws && a.turn == 0) {
    a.special_activations = 1;
  } else if (a.special_activations < 0xFFFF) {
    ++a.special_activations;
  }
  set_finished(a, p, true);
  a.active = p;
  return a.leaders[p];
}

// The first game's forced first activation; none when the battle forces
// none this turn.
std::optional<std::size_t> forced_first_game_leader(Activation& a, const Battle& battle, GameRng& rng) {
  if (!a.first_game_battle) return std::nullopt;
  const std::size_t index = *a.first_game_battle;
  // Battles 0, 6 and 11 and any index of 12 or more never force, and neither does any game past
  // two special activations.
  if (index >= 12 || index == 0 || index == 6 || index == 11 || a.special_activations > 2)
    return std::nullopt;
  std::string_view name = kNamedLeaders.talvorian_title;
  if (a.turn == 0) {
    if (index == 4) name = kNamedLeaders.talvorian_second_macedonian;
  } else {
    // On turn 0 there is no roll. Later turns force only on a short d100 below 40, and battle 2
    // always forces, since no roll % 100 reaches 100.
    const std::uint32_t chance = index == 2 ? 100 : 40;
    if (rng_draw_short(rng) % 100 >= chance) return std::nullopt;
  }
  for (std::size_t p = 0; p < a.leaders.size(); ++p) {
    const Unit* u = leader_unit(a, battle, p);
    // The first leader in list order whose name contains the title is forced, finished or not and
    // whatever its charisma.
    if (u && u->name.find(name) != std::string::npos) return p;
  }
  return std::nullopt;
}

// The later games' elite initiative; none when no elite leader takes it.
std::optional<std::size_t> elite_leader(Activation& a, const Battle& battle, GameRng& rng) {
  if (a.special_activations > 2) return std::nullopt;
  std::vector<std::size_t> candidates;
  for (std::size_t p = 0; p < a.leaders.size(); ++p) {
    const Unit* u = leader_unit(a, battle, p);
    if (u && !is_finished(a, p) && u->leader_flag != 0) candidates.push_back(p);
  }
  if (candidates.empty()) return std::nullopt;
  const std::size_t pick = candidates[rng_draw_long(rng) % candidates.size()];
  // On turn 0 the pick climbs to an unfinished superior and is taken with no choice and no roll.
  if (a.turn == 0) return climb_to_superior(a, battle, pick);
  // Never null, because only leaders that were found became candidates.
  const std::uint8_t army = leader_unit(a, battle, pick)->army;
  if (std::find(a.human_armies.begin(), a.human_armies.end(), army) != a.human_armies.end()) {
    a.choice_pending = true;
    return pick;
  }
  // A computer army accepts on a long d100 below 40: 39 accepts and 40 declines.
  if (rng_draw_long(rng) % 100 < 40) return pick;
  return std::nullopt;
}

}  // namespace

Activation activation_new(const Battle& battle, std::optional<std::size_t> first_game_battle) {
  Activation a;
  for (std::size_t i = 0; i < battle.units.size(); ++i) {
    const Unit& u = battle.units[i];
    if (u.is_leader && status_on_map(u.status)) a.leaders.push_back(i);
  }
  a.finished.assign(a.leaders.size(), 0);
  // Every game other than Talvorian uses long draws, as does a battle whose first unit has type 45
  // or more; the extra slot comes with long draws.
  a.long_draws = battle.raw_game_kind != GameKind::Talvorian ||
                 (!battle.units.empty() && battle.units[0].unit_type >= 45);
  a.extra_slot = a.long_draws;
  a.first_game_battle = first_game_battle;
  return a;
}

void activation_drop_unfit(Activation& activation, const std::vector<Unit>& units) {
  for (std::size_t p = 0; p < activation.leaders.size(); ++p) {
    const UnitIndex i = activation.leaders[p];
    // A leader index past the unit list counts as unfit.
    if (i >= units.size()) {
      set_finished(activation, p, true);
      continue;
    }
    const Unit& u = units[i];
    bool unfit = !status_on_map(u.status);
    // On the first turn a battle's special rule holds back one nation: 9 when
    // the SABIS flag is set (with or without the TRASIMEN flag), else 6 under
    // the TRASIMEN flag.
    if (activation.turn == 0 && (activation.trasimen_flag || activation.sabis_flag)) {
      const std::uint8_t held = activation.sabis_flag ? 9 : 6;
      if (u.nation == held) unfit = true;
    }
    if (unfit) set_finished(activation, p, true);
  }
}

std::optional<UnitIndex> activation_pick_leader(Activation& activation, const Battle& battle, GameRng& rng) {
  Activation& a = activation;
  for (;;) {
    std::uint64_t weight = 0;
    for (std::size_t p = 0; p < a.leaders.size(); ++p) {
      if (!is_finished(a, p)) weight += charisma_at(a, battle, p);
    }
    // The slot sits before the leaders. With charisma 2 and 2 the total is 4 + 3 = 7: draws 0..2
    // take the slot, 3..4 the first leader and 5..6 the second.
    const std::uint64_t extra = a.extra_slot && !a.extra_slot_used ? 3 : 0;
    // With a total of zero no random draw is used and d stays 0.
    const std::uint64_t d = weight + extra == 0 ? 0 : rng_draw(rng, a.long_draws) % (weight + extra);
    if (d < extra) {
      a.extra_slot_used = true;
      a.extra_slot_pending = true;
      // Drawing the slot marks it used and pending, then draws again among the leaders alone, now
      // that extra is 0.
      continue;
    }
    std::optional<std::size_t> drawn;
    std::uint64_t start = extra;
    for (std::size_t p = 0; p < a.leaders.size() && !drawn; ++p) {
      if (is_finished(a, p)) continue;
      const std::uint64_t c = charisma_at(a, battle, p);
      if (d >= start && d < start + c) drawn = p;
      start += c;
    }
    // Reached only when the unfinished leaders weigh nothing, since their ranges cover every d
    // from extra up to the total.
    if (!drawn) {
      a.active.reset();
      return std::nullopt;
    }
    std::size_t p = *drawn;
    // Only the leader that ends up acting is marked finished and active, so a drawn leader that
    // handed over stays unfinished.
    if (a.long_draws) p = climb_to_superior(a, battle, p);
    set_finished(a, p, true);
    a.active = p;
    return a.leaders[p];
  }
}

std::optional<UnitIndex> activation_next(Activation& activation, const Battle& battle, bool momentum,
                                         GameRng& rng) {
  Activation& a = activation;
  if (momentum && a.active && *a.active < a.leaders.size() && a.momentum_count < 2) {
    const std::uint64_t charisma = charisma_at(a, battle, *a.active);
    // The first repeat has a chance of (charisma + 1) × 8 percent and the second (charisma + 1) ×
    // 5, e.g. charisma 4 gives 40 and then 25; a repeat leaves finished and active unchanged.
    const std::uint64_t chance = (charisma + 1) * (a.momentum_count == 0 ? 8 : 5);
    if (rng_draw(rng, a.long_draws) % 100 < chance) {
      ++a.momentum_count;
      return a.leaders[*a.active];
    }
  }
  // An unwanted or failed momentum ends the streak; long-draw games mark newly unfit leaders
  // before the fresh draw.
  a.momentum_count = 0;
  if (a.long_draws) activation_drop_unfit(a, battle.units);
  return activation_pick_leader(a, battle, rng);
}

std::optional<UnitIndex> activation_turn_setup(Activation& activation, const Battle& battle, GameRng& rng) {
  Activation& a = activation;
  // Clears the last turn's per-turn state; turn and special_activations are kept.
  a.finished.assign(a.leaders.size(), 0);
  a.active.reset();
  a.momentum_count = 0;
  a.choice_pending = false;
  a.extra_slot_used = false;

  std::optional<std::size_t> first;
  if (a.long_draws) {
    activation_drop_unfit(a, battle.units);
    first = elite_leader(a, battle, rng);
  } else {
    first = forced_first_game_leader(a, battle, rng);
  }
  // A forced or elite leader is activated directly, skipping the weighted draw.
  if (first) return activate(a, *first);
  return activation_pick_leader(a, battle, rng);
}

void activation_mark_finished(Activation& activation, UnitIndex unit) {
  for (std::size_t p = 0; p < activation.leaders.size(); ++p) {
    if (activation.leaders[p] == unit) {
      set_finished(activation, p, true);
      return;
    }
  }
}

std::optional<UnitIndex> game_active_leader(const Game& game) {
  const auto& a = game.activation;
  // Rejects a position that lies past the leader list.
  if (!a.active || *a.active >= a.leaders.size()) return std::nullopt;
  return a.leaders[*a.active];
}

}  // namespace tolvaran
