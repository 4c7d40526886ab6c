/*
 * Resolves missile volleys. missile_fire checks the shooter and the target in a fixed order and
 * only then takes one short draw, reduced modulo 10. It adds the modifiers and compares the total
 * with the hit number from the missile table, or from the ballista table. It then spends a missile
 * and adds cohesion hits to the target. game_volley wraps it with the woods modifier, the events,
 * the game-kind-2 elimination and one casualty roll for a leader on the target's hex.
 * game_can_volley_at runs missile_fire on copies. game_leader_casualty applies wound, kill or
 * finish to a leader, shared by callers beyond this file.
 */
#include "game/missile_fire.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "game/cohesion.h"
#include "game/movement.h"
#include "game/unit_geometry.h"
#include "game/victory.h"

namespace tolvaran {
namespace {

// One row per missile type 1..9: the highest hitting total at each distance, and what the type
// adds against a cataphract.
struct MissileRow {
  std::array<std::int32_t, 6> hit;  // at distance 1..6
  std::int32_t cataphract;
};

// Missile types 1..9.
constexpr std::array<MissileRow, 9> kMissileTable = {{
    {{5, 3, 3, 1, 0, 0}, 2},
    {{9, 6, 5, 2, 0, 0}, 0},
    {{3, 2, 0, 0, 0, 0}, 1},
    {{5, 0, 0, 0, 0, 0}, 1},
    {{3, 0, 0, 0, 0, 0}, 0},
    {{5, 3, 1, 0, 0, 0}, 2},
    {{3, 0, 0, 0, 0, 0}, 1},
    {{7, 5, 5, 3, 2, 1}, 0},
    {{7, 0, 0, 0, 0, 0}, 1},
}};

// Hit numbers of a shooter whose type name contains "Ballista", at distance
// 1..7.
constexpr std::array<std::int32_t, 7> kBallista = {9, 7, 6, 4, 3, 2, 1};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool is_ballista(const Unit& u) {
  if (u.unit_type >= kUnitTypeCount) return false;
  const auto name = unit_type_name(static_cast<UnitTypeId>(u.unit_type));
  return name && contains(*name, "Ballista");
}

bool is_cataphract(const Unit& u) {
  return u.unit_type < kUnitTypeCount && unit_type_is_cataphract(static_cast<UnitTypeId>(u.unit_type));
}

// One of the two leaders whose death ends them rather than bringing on a
// replacement.
bool named_leader(const Unit& u) {
  return contains(u.name, kNamedLeaders.talvorian_title) ||
         contains(u.name, kNamedLeaders.talvorian_enemy_king);
}

bool in_list(const std::vector<Hex>& hexes, Hex hex) {
  return std::find(hexes.begin(), hexes.end(), hex) != hexes.end();
}

}  // namespace

std::int32_t missile_hit_number(int missile_type, std::int32_t distance) {
  // Example: type 1 at distance 1 reads row 0, entry 0, which is 5. Distance 7 or more, or an
  // unknown type, gives 0, so only a total of 0 can hit.
  if (missile_type < 1 || missile_type > 9 || distance < 1 || distance > 6) return 0;
  // Type 9 hits only at distance 1, whatever its row holds further out.
  if (missile_type == 9 && distance != 1) return 0;
  return kMissileTable[static_cast<std::size_t>(missile_type - 1)]
      .hit[static_cast<std::size_t>(distance - 1)];
}

std::int32_t missile_cataphract_addition(int missile_type) {
  if (missile_type < 1 || missile_type > 9) return 0;
  return kMissileTable[static_cast<std::size_t>(missile_type - 1)].cataphract;
}

VolleyResult missile_fire(Battle& battle, UnitIndex shooter, UnitIndex target, std::int32_t modifier,
                          GameRng& rng) {
  Unit* sp = unit_at(battle, shooter);
  Unit* tp = unit_at(battle, target);
  // An index with no unit is refused before anything is read or changed.
  if (!sp || !tp) return tl::unexpected(MoveBlock::Unreachable);
  Unit& s = *sp;
  Unit& t = *tp;
  if (s.status == UnitStatus::Routed) return tl::unexpected(MoveBlock::Routed);
  // Only a unit on the map fires, and only at an enemy on the map.
  if (s.status != UnitStatus::InPlay || !status_on_map(t.status) || s.army == t.army) {
    return tl::unexpected(MoveBlock::Unreachable);
  }
  if (s.missile_type == 0) return tl::unexpected(MoveBlock::Unreachable);
  const std::int32_t d = hex_distance(s.hex(), t.hex());
  // The missile count is checked here, so the decrement further down never wraps below 0.
  if (s.missiles == 0 || s.fired != 0) return tl::unexpected(MoveBlock::Unreachable);
  const std::int32_t range = unit_missile_range(battle, shooter);
  if (!in_list(hexes_in_front_arc(s.col, s.row, s.facing, range), t.hex())) {
    return tl::unexpected(MoveBlock::Unreachable);
  }
  // Artillery is exempt. For others the moved-marker hit is applied here and stays taken even when
  // it routs the shooter. Because this comes before the draw, a refusal leaves the rng untouched.
  if (unit_class_of(s) != UnitClass::Artillery && unit_moved_marker_hit(s)) {
    return tl::unexpected(MoveBlock::Routed);
  }

  UnitClass target_class = unit_class_of(t);
  // A leader target counts as heavy infantry, so it takes armour and at most one hit.
  if (target_class == UnitClass::Leader) target_class = UnitClass::HeavyInfantry;
  // True when the shooter stands in the target's front arc at distance 1, which decides the heavy
  // armour value below.
  const bool front_contact = in_list(hexes_in_front_arc(t.col, t.row, t.facing, 1), s.hex());
  const std::int32_t d10 = static_cast<std::int32_t>(rng_draw_short(rng) % 10);

  std::int32_t hit_number;
  if (is_ballista(s)) {
    // A ballista uses its own table for distances 1..7 whatever its missile type. Example: at
    // distance 7 its hit number is 1, where type 8's table gives 0.
    hit_number = d >= 1 && d <= 7 ? kBallista[static_cast<std::size_t>(d - 1)] : 0;
  } else {
    hit_number = missile_hit_number(s.missile_type, d);
  }

  std::int32_t armour = 0;
  if (target_class == UnitClass::Phalanx || target_class == UnitClass::HeavyInfantry) {
    // Example: a facing heavy target at distance 1 adds 4, so type 1 (hit number 5) hits only on
    // d10 0 or 1. From behind it adds 1 and hits on 0..4.
    armour = front_contact && d == 1 && s.missile_type != 4 && s.missile_type != 7 ? 4 : 1;
  }
  // The shooter counts as moved once it has spent any movement; type 4 ignores this.
  const std::int32_t moved = s.movement_left < s.movement_allowance && s.missile_type != 4 ? 1 : 0;
  const std::int32_t cataphract = is_cataphract(t) ? missile_cataphract_addition(s.missile_type) : 0;
  const std::int32_t javelin = s.nation == 11 && s.missile_type == 1 ? 1 : 0;
  // Summed in 64 bits so that any caller's modifier cannot overflow.
  const std::int64_t total =
      std::int64_t{d10} + modifier + s.rally_mark + armour + moved + cataphract - javelin;

  std::int32_t hits = 0;
  // Lower totals are better: the volley hits when the total does not exceed the hit number.
  if (total <= hit_number) {
    hits = target_class == UnitClass::Elephant || target_class == UnitClass::Chariot ? 2 : 1;
  }
  // A missile is spent and the unit marked as having fired on a miss as well as a hit.
  s.missiles = static_cast<std::uint16_t>(s.missiles - 1);
  s.fired = 1;
  unit_add_cohesion_hits(t, hits);
  return hits;
}

VolleyResult game_volley(Game& game, UnitIndex shooter, UnitIndex target) {
  // Checked first, so a held leader's volley changes nothing, not even the rng.
  if (game.leader_in_enemy_zone) return tl::unexpected(MoveBlock::Held);
  const Unit* sp = unit_at(game.battle, shooter);
  const Unit* tp = unit_at(game.battle, target);
  if (!sp || !tp) return tl::unexpected(MoveBlock::Unreachable);
  const RuleOptions& options = game.battle.rule_options;
  const std::uint8_t missile_type = sp->missile_type;
  std::int32_t modifier = 0;
  // Woods on an on-map target hex add 1 to the total, making a hit harder, and only under manual
  // missiles.
  if (options.manual_missiles && hex_on_map(game.map, tp->hex())) {
    const auto codes = map_features_at_hex(game.map, tp->col, tp->row);
    if (std::find(codes.begin(), codes.end(), feature::kWoods) != codes.end()) modifier = 1;
  }

  const VolleyResult result = missile_fire(game.battle, shooter, target, modifier, game.rng);
  if (!result) return result;
  const std::int32_t hits = *result;
  // The Volley event is pushed on a miss too, with its hit flag false.
  game.events.push_back(VolleyEvent{shooter, target, missile_type, hits > 0});

  Unit& t = game.battle.units[target];
  if (hits > 0) {
    game.events.push_back(
        CohesionHitsEvent{target, t.hex(), hits, t.cohesion_hits, t.facing, HitCause::Missile});
    // Only after hits: under game kind 2 with manual missiles, a target that the added hits left
    // routed is eliminated at once.
    if (game.game_kind == 2 && options.manual_missiles && t.status == UnitStatus::Routed) {
      t.status = UnitStatus::Eliminated;
      game.events.push_back(EliminatedEvent{target, t.hex(), t.facing});
    }
  }

  // A leader of the target's army on its hex (the target itself when it is
  // one) may be struck.
  const Hex hex = t.hex();
  const std::uint8_t army = t.army;
  // Only the first leader of the target's army on its hex is rolled for. Both a missed strike and
  // a resolved one end the loop, so one strike draw at most.
  for (UnitIndex i = 0; i < game.battle.units.size(); ++i) {
    const Unit& l = game.battle.units[i];
    if (!l.is_leader || !status_on_map(l.status) || l.hex() != hex || l.army != army) continue;
    // Example: the strike is a long draw modulo 100; 15 strikes without manual missiles and misses
    // with them.
    const std::uint32_t strike = rng_draw_long(game.rng) % 100;
    if (strike >= (options.manual_missiles ? 15u : 16u)) break;
    const bool named = named_leader(l);
    // Second draw: an unnamed leader finishes its activation on 0..24, is wounded on 25..69 and is
    // killed on 70..99. A named leader uses 40 and 85 as the bounds.
    const std::uint32_t finished_below = named ? 40 : 25;
    const std::uint32_t wounded_below = named ? 85 : 70;
    const std::uint32_t u = rng_draw_long(game.rng) % 100;
    if (u < finished_below) {
      activation_mark_finished(game.activation, i);
    } else if (u < wounded_below) {
      game_leader_casualty(game, i, 1, 1);
    } else {
      game_leader_casualty(game, i, 2, 1);
    }
    break;
  }
  return hits;
}

bool game_can_volley_at(const Game& game, UnitIndex shooter, UnitIndex target) {
  // Runs the real resolution on copies of the battle and rng, so checks, draws and hits all land
  // on the copies.
  Battle battle = game.battle;
  GameRng rng = game.rng;
  return missile_fire(battle, shooter, target, 0, rng).has_value();
}

void game_leader_casualty(Game& game, UnitIndex leader, std::uint8_t severity, std::uint16_t rating_loss) {
  Unit* lp = unit_at(game.battle, leader);
  if (!lp) return;
  Unit& l = *lp;
  if (severity == 0) {
    activation_mark_finished(game.activation, leader);
    return;
  }
  // Only a first wound lowers the ratings, each stopping at 0. A second severity-1 casualty falls
  // through and kills the leader.
  if (severity == 1 && l.wounded == 0) {
    l.wounded = 1;
    if (l.is_leader) {
      for (std::uint16_t* rating : {&l.initiative, &l.command_range, &l.charisma, &l.elite}) {
        *rating = static_cast<std::uint16_t>(*rating > rating_loss ? *rating - rating_loss : 0);
      }
    }
    return;
  }
  // A named leader is eliminated outright, with no loss booked and its activation left as it was.
  if (named_leader(l)) {
    l.status = UnitStatus::Eliminated;
    game.events.push_back(EliminatedEvent{leader, l.hex(), l.facing});
    return;
  }
  // Any other killed leader books its rout points for its army, stays in play with lesser ratings
  // and ends its activation.
  game.losses.push_back(Loss{l.army, unit_rout_points(game.battle.rule_options.manual_victory, l)});
  if (l.is_leader) {
    l.command_range = 4;
    l.charisma = 2;
  }
  activation_mark_finished(game.activation, leader);
}

}  // namespace tolvaran
