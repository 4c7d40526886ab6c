/*
 * Resolves one shock combat between a list of attackers and a list of defenders, changing the
 * units' cohesion hits in `battle` and returning a ShockOutcome that lists hit entries, routed and
 * eliminated units and any leader casualty. shock_resolve first filters out the units that cannot
 * take part, then rolls pre-shock checks for attackers that moved, and for defenders if any
 * attacker had to check. It then picks a lead attacker and the weakest defender class to fill a
 * ShockContext, rolls once on the shock table, splits each side's hits with shock_distribute_hits
 * and applies them through take_hits. The rules family (first, second or third game) and the
 * manual_shock option switch many branches. All dice come from the one GameRng in a fixed order:
 * attacker checks, defender checks, melee roll, hit distribution, leader rolls.
 */
#include "game/shock_resolution.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "formats/unit_types.h"
#include "game/hex_grid.h"
#include "game/movement.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

using namespace shock_class;

// The nation whose turn modifier applies to its shock checks.
constexpr std::uint8_t kModifiedNation = 11;

// Feature codes read here besides those of game/movement.h: two hex-centre
// codes and a side code that only shock combat gives a meaning.
constexpr std::uint16_t kCodeCover = 3;
constexpr std::uint16_t kCodeBerm = 4;
constexpr std::uint16_t kSideObstacle = 8;

// The third game is tested before the first, so a battle for which both tests answer yes uses
// third-game rules; anything else is the second family.
enum class Family : std::uint8_t { First, Second, Third };

Family rules_family(const Battle& battle) {
  if (battle_is_third_game(battle)) return Family::Third;
  if (battle_is_first_game(battle)) return Family::First;
  return Family::Second;
}

// Units like this take their shock class from legion_value rather than from their type (see
// shock_unit_class), and many branches below treat them apart from ordinary units of their type
// class.
bool is_third_legion(const Unit& u) { return u.unit_type >= kFirstIlvretType && u.legion != 0; }

// The unit type's rules class, 255 for leaders.
int type_class(const Unit& u) { return unit_class_index(unit_class_of(u)); }

// Only non-cavalry units of kModifiedNation get the battle's per-turn modifier; check_hits adds it
// to their check total, and every other unit gets 0.
std::int64_t nation_modifier(const Battle& battle, const Unit& u) {
  return u.nation == kModifiedNation && !is_cavalry(type_class(u)) ? battle.turn_shock_modifier : 0;
}

bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::span<const std::uint16_t> hex_codes(const BattleMap& map, Hex h) {
  return map_features_at_hex(map, h.col, h.row);
}

// A hex off the map counts as level 1.
std::int32_t hex_level(const BattleMap& map, Hex h) {
  if (!hex_on_map(map, h)) return 1;
  // Terrain is stored row by row with `width` cells per row, so on a map 10 wide the hex at column
  // 3, row 2 is cell 23.
  return map.terrain[static_cast<std::size_t>(h.col) + static_cast<std::size_t>(h.row) * map.width];
}

// In the third game a hex is cover when it is at level 0 or carries the cover, woods or rocky
// feature; a hex off the map never is.
bool cover_third(const BattleMap& map, Hex h) {
  if (!hex_on_map(map, h)) return false;
  const auto codes = hex_codes(map, h);
  return hex_level(map, h) == 0 || has_code(codes, kCodeCover) || has_code(codes, feature::kWoods) ||
         has_code(codes, feature::kRocky);
}

// Older families accept level 0, cover or berm but not woods; terrain_shift adds woods itself for
// its all-cover test only.
bool cover_older(const BattleMap& map, Hex h) {
  if (!hex_on_map(map, h)) return false;
  const auto codes = hex_codes(map, h);
  return hex_level(map, h) == 0 || has_code(codes, kCodeCover) || has_code(codes, kCodeBerm);
}

bool contains(std::span<const UnitIndex> list, UnitIndex u) {
  return std::find(list.begin(), list.end(), u) != list.end();
}

// Position of one hex of an attacker against the defender's own hex.
ShockPosition hex_position(Hex hex, const Unit& defender) {
  // Finds the side of the defender's primary hex that borders `hex`. A hex that borders no side,
  // or a defender whose facing has no front sides, counts as Front.
  std::optional<int> side;
  for (int s = 0; s < kSideCount; ++s) {
    const auto n = hex_neighbour(defender.hex(), s);
    if (n && *n == hex) side = s;
  }
  if (!side) return ShockPosition::Front;
  const auto front = facing_front_sides(defender.facing);
  if (!front || *side == (*front)[0] || *side == (*front)[1]) return ShockPosition::Front;
  const auto rear = facing_rear_sides(defender.facing);
  if (*side == (*rear)[0] || *side == (*rear)[1]) return ShockPosition::Rear;
  return ShockPosition::Flank;
}

// Adds hits (never going below 0), records the entry and answers whether the
// unit has now reached its troop quality (then it is recorded as routed).
bool take_hits(Battle& battle, ShockOutcome& out, UnitIndex unit, std::int64_t hits) {
  Unit& u = battle.units[unit];
  const std::int64_t before = u.cohesion_hits;
  // The clamp keeps the total within 0 and INT32_MAX, so a negative share cannot take hits below
  // zero. The entry records the real change: with 1 hit before and -3 added, hits become 0 and the
  // entry is -1.
  const std::int64_t after =
      std::clamp<std::int64_t>(before + hits, 0, std::numeric_limits<std::int32_t>::max());
  u.cohesion_hits = static_cast<std::int32_t>(after);
  out.hit_entries.push_back(ShockHitEntry{unit, static_cast<std::int32_t>(after - before)});
  // The unit's status is not changed here; the rout is only listed in out.routed_units for the
  // caller.
  if (u.cohesion_hits < u.troop_quality) return false;
  out.routed_units.push_back(unit);
  return true;
}

// Hits are roll + rally_mark + nation modifier + extra - troop_quality, but never below 0. For
// example, roll 7, rally mark 1, extra 1 and quality 6 give 3 hits.
std::int64_t check_hits(std::uint32_t roll, const Battle& battle, const Unit& u, std::int64_t extra) {
  return std::max<std::int64_t>(
      0, std::int64_t{roll} + u.rally_mark + nation_modifier(battle, u) + extra - u.troop_quality);
}

// Every hex of each listed unit is appended in order, with duplicates kept when units share a hex.
std::vector<Hex> hexes_of(const Battle& battle, std::span<const UnitIndex> units) {
  std::vector<Hex> out;
  for (UnitIndex u : units) {
    for (const Hex& h : unit_hexes(battle.units[u])) out.push_back(h);
  }
  return out;
}

// Does an attacker border one of the defenders' hexes across a side that
// makes it cross: a side with `side_code` among the attacker hex's side
// features, or (when `water_counts`) a defending hex at level 0?
bool attacker_crosses(const Battle& battle, const BattleMap& map, UnitIndex attacker,
                      std::span<const Hex> defended, std::uint16_t side_code, bool water_counts) {
  for (const Hex& h : unit_hexes(battle.units[attacker])) {
    for (int s = 0; s < kSideCount; ++s) {
      const auto n = hex_neighbour(h, s);
      // Only sides that lead into a defended hex matter; other neighbours are ignored.
      if (!n || std::find(defended.begin(), defended.end(), *n) == defended.end()) continue;
      if (has_code(map_features_at_side(map, h.col, h.row, s), side_code)) return true;
      if (water_counts && hex_level(map, *n) == 0) return true;
    }
  }
  return false;
}

// The column shift from the lie of the land under manual shock.
std::int32_t terrain_shift(const Battle& battle, const BattleMap& map, Family family,
                           std::span<const UnitIndex> attackers, std::span<const UnitIndex> live) {
  const std::vector<Hex> dh = hexes_of(battle, live);
  const std::vector<Hex> ah = hexes_of(battle, attackers);
  // With no attacker hexes both bounds stay at 1, the same level an off-map hex has.
  std::int32_t amax = 1;
  std::int32_t amin = 1;
  if (!ah.empty()) {
    amax = amin = hex_level(map, ah.front());
    for (const Hex& h : ah) {
      amax = std::max(amax, hex_level(map, h));
      amin = std::min(amin, hex_level(map, h));
    }
  }
  // all_dh is false for an empty defender list, so no all-defender shift applies to an empty list;
  // any_dh is already false then.
  const auto all_dh = [&](auto pred) { return !dh.empty() && std::all_of(dh.begin(), dh.end(), pred); };
  const auto any_dh = [&](auto pred) { return std::any_of(dh.begin(), dh.end(), pred); };
  // "Higher" means above every attacker hex, and "lower" means below every attacker hex.
  const auto higher = [&](const Hex& h) { return hex_level(map, h) > amax; };
  const auto lower = [&](const Hex& h) { return hex_level(map, h) < amin; };
  const bool third = family == Family::Third;
  std::size_t crossing = 0;
  for (UnitIndex a : attackers) {
    // Third-game crossing counts stream sides and defending hexes at level 0; older families count
    // only obstacle sides.
    if (attacker_crosses(battle, map, a, dh, third ? feature::kStream : kSideObstacle, third)) ++crossing;
  }
  const bool some_cross = crossing > 0;
  const bool all_cross = crossing == attackers.size();

  std::int32_t h = 0;
  // Third-game shifts add up. All defending hexes in cover (-1), the first defender holding a
  // cover hex (-1), any higher (-1), all higher (-1 more) and every attacker crossing (-2) give
  // -6.
  if (third) {
    const auto cover = [&](const Hex& x) { return cover_third(map, x); };
    if (all_dh(cover)) h = -1;
    // live is never empty here, because shock_resolve returns before the melee when no defender
    // stands.
    const Unit& d0 = battle.units[live.front()];
    const int d0_class = shock_unit_class(d0);
    const auto d0_hexes = unit_hexes(d0);
    // Defenders whose class lies in the range kHeavyCavalry through kChariot get no extra shift
    // from standing in cover themselves.
    if (!(d0_class >= kHeavyCavalry && d0_class <= kChariot) &&
        std::any_of(d0_hexes.begin(), d0_hexes.end(), cover)) {
      h -= 1;
    }
    if (any_dh(higher)) h -= 1;
    if (all_dh(higher)) h -= 1;
    if (some_cross) h -= all_cross ? 2 : 1;
    if (all_dh(lower)) h += 1;
    return h;
  }
  // Older families assign rather than add, so the result is only -2, -1, 0 or +1. The +1 for all
  // defending hexes lower applies only when nothing else set a shift and no defending hex is
  // cover, and woods alone does not count as cover for that last test.
  const auto cover = [&](const Hex& x) { return cover_older(map, x); };
  if (all_dh([&](const Hex& x) {
        return cover(x) || (hex_on_map(map, x) && has_code(hex_codes(map, x), feature::kWoods));
      })) {
    h = -1;
  }
  if (any_dh(higher) || some_cross) h = -1;
  if (all_dh(higher) || all_cross) h = -2;
  if (h == 0 && all_dh(lower) && !any_dh(cover)) h = 1;
  return h;
}

// Does some hex of an attacker lie in the zone of control of an enemy in
// play that is not defending here and is not a skirmisher (a third-game
// legion unit holds attackers whatever its type)?
bool attackers_engaged(const Battle& battle, const BattleMap& map, std::span<const UnitIndex> attackers,
                       std::span<const UnitIndex> live) {
  for (UnitIndex a : attackers) {
    const Unit& au = battle.units[a];
    const auto hexes = unit_hexes(au);
    for (UnitIndex j = 0; j < battle.units.size(); ++j) {
      const Unit& e = battle.units[j];
      // Enemies considered are only units of another army that are in play and not among the live
      // defenders; ordinary skirmishers are skipped.
      if (e.army == au.army || e.status != UnitStatus::InPlay || contains(live, j) ||
          (type_class(e) == kSkirmisher && !is_third_legion(e))) {
        continue;
      }
      // A zone reaches only the neighbours of the unit's hexes, and the
      // second hex neighbours the primary one: no further than 2 columns.
      if (std::none_of(hexes.begin(), hexes.end(), [&](const Hex& h) {
            return std::abs(std::int64_t{h.col} - e.col) <= 2;
          })) {
        continue;
      }
      // The zone is computed for each remaining enemy, and the first attacker hex found inside any
      // zone ends the search with true.
      const ZocReach zone = unit_zoc_reach(battle, map, e);
      for (const Hex& h : hexes) {
        if (std::find(zone.view().begin(), zone.view().end(), h) != zone.view().end()) return true;
      }
    }
  }
  return false;
}

std::int32_t side_size(const Battle& battle, std::span<const UnitIndex> units) {
  // Skirmishers count only when the whole side is skirmishers: foot of size 5 with a skirmisher of
  // size 2 gives 5, while two skirmishers of size 2 give 4. The sum is capped at INT32_MAX.
  const bool all_skirmishers = std::all_of(units.begin(), units.end(), [&](UnitIndex u) {
    return shock_unit_class(battle.units[u]) == kSkirmisher;
  });
  std::int64_t sum = 0;
  for (UnitIndex u : units) {
    if (all_skirmishers || shock_unit_class(battle.units[u]) != kSkirmisher) sum += battle.units[u].size;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::vector<ShockHitState> hit_states(const Battle& battle, std::span<const UnitIndex> units) {
  std::vector<ShockHitState> out;
  // Each state is a snapshot taken at the time of the call, with `roll` set so that every unit may
  // get the last-point die. In shock_resolve this happens after the checks, so check hits are
  // included.
  for (UnitIndex u : units)
    out.push_back(ShockHitState{battle.units[u].cohesion_hits, battle.units[u].troop_quality, true});
  return out;
}

}  // namespace

// The result is 0 to 9, the short draw taken modulo 10.
std::uint32_t shock_roll_d10(GameRng& rng) { return rng_draw_short(rng) % 10; }

// Legion units map legion_value 1 to legion and 2 to heavy infantry, and any other value to light
// infantry 2. Leaders fight as heavy infantry, and every other unit keeps its type class.
std::uint8_t shock_unit_class(const Unit& unit) {
  if (is_third_legion(unit)) {
    if (unit.legion_value == 1) return kLegion;
    if (unit.legion_value == 2) return kHeavyInfantry;
    return kLightInfantry2;
  }
  const int k = type_class(unit);
  return static_cast<std::uint8_t>(k == kLeader ? kHeavyInfantry : k);
}

ShockPosition shock_attack_position(const Unit& attacker, const Unit& defender) {
  ShockPosition best = ShockPosition::Front;
  // A multi-hex attacker takes the greatest ShockPosition that any one of its hexes reaches
  // against the defender's primary hex.
  for (const Hex& h : unit_hexes(attacker)) best = std::max(best, hex_position(h, defender));
  return best;
}

// The lead position is the greatest position among the valid attackers. Among the attackers at
// that position, the lead is the one whose class gives the highest Front column base against the
// defender's class, and ties go to the later attacker because of >=. An invalid defender returns a
// default ShockLead.
ShockLead shock_lead_attacker(const Battle& battle, std::span<const UnitIndex> attackers,
                              UnitIndex defender) {
  ShockLead lead;
  const Unit* d = unit_at(battle, defender);
  if (!d) return lead;
  // An index outside the battle stands nowhere and never leads.
  std::vector<std::optional<ShockPosition>> positions;
  for (UnitIndex a : attackers) {
    const Unit* u = unit_at(battle, a);
    positions.push_back(u ? std::optional(shock_attack_position(*u, *d)) : std::nullopt);
    if (positions.back()) lead.position = std::max(lead.position, *positions.back());
  }
  const int dc = shock_unit_class(*d);
  std::optional<std::int32_t> best;
  for (std::size_t i = 0; i < attackers.size(); ++i) {
    if (positions[i] != lead.position) continue;
    const std::int32_t entry =
        shock_column_base(dc, ShockPosition::Front, shock_unit_class(battle.units[attackers[i]]));
    if (!best || entry >= *best) {
      best = entry;
      lead.index = i;
    }
  }
  return lead;
}

// The total is split evenly and the remainder goes to the unit at `lead`: 7 hits over 3 units give
// 2, 2, 2, and the lead gets 3. An empty state list divides by 1 and returns no shares.
std::vector<std::int32_t> shock_distribute_hits(std::int32_t total, std::span<const ShockHitState> states,
                                                std::size_t lead, std::int32_t other_total,
                                                std::size_t other_count, DiceRoller& dice) {
  const std::int64_t n = states.empty() ? 1 : static_cast<std::int64_t>(states.size());
  const std::int64_t base = std::int64_t{total} / n;
  const std::int64_t rest = std::int64_t{total} % n;
  // `per` is the other side's average share, rounded down but at least 1. A share of at least
  // three times that gains 2: with the other side taking 4 hits over 2 units, per is 2 and a share
  // of 6 becomes 8.
  const std::int64_t per = std::max<std::int64_t>(
      1, std::int64_t{other_total} / static_cast<std::int64_t>(other_count == 0 ? 1 : other_count));
  std::vector<std::int32_t> shares;
  for (std::size_t i = 0; i < states.size(); ++i) {
    std::int64_t share = base + (i == lead ? rest : 0);
    if (share >= 3 * per) share += 2;
    const ShockHitState& s = states[i];
    // A unit one hit short of its quality rolls the last-point die and gains 1 hit if the die
    // beats its quality, or loses 1 otherwise. take_hits later clamps the total at 0.
    if (s.roll && std::int64_t{s.troop_quality} - s.cohesion_hits == 1) {
      share += dice.d10_last_point() > static_cast<std::uint32_t>(std::max(0, s.troop_quality)) ? 1 : -1;
    }
    shares.push_back(static_cast<std::int32_t>(share));
  }
  return shares;
}

// Only leaders on the map whose primary hex lies under one of the side's units count. The one with
// the highest initiative is chosen, and ties go to the later index.
std::optional<UnitIndex> shock_side_leader(const Battle& battle, std::span<const UnitIndex> units) {
  std::vector<Hex> hexes;
  for (UnitIndex u : units) {
    if (const Unit* p = unit_at(battle, u)) {
      for (const Hex& h : unit_hexes(*p)) hexes.push_back(h);
    }
  }
  std::optional<UnitIndex> best;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& u = battle.units[i];
    if (!u.is_leader || !status_on_map(u.status)) continue;
    if (std::find(hexes.begin(), hexes.end(), u.hex()) == hexes.end()) continue;
    if (!best || u.initiative >= battle.units[*best].initiative) best = i;
  }
  return best;
}

ShockOutcome shock_resolve(Battle& battle, std::span<const ShockAttacker> attacker_list,
                           std::span<const UnitIndex> defender_list, const BattleMap* map, GameRng& rng) {
  ShockOutcome out;
  auto& units = battle.units;

  // Who takes part: attackers in play, defenders not yet eliminated, each
  // unit once.
  std::vector<ShockAttacker> attackers;
  // Attackers must be in play, and a unit listed twice keeps its first entry and that entry's
  // `moved` flag.
  for (const ShockAttacker& e : attacker_list) {
    const Unit* a = unit_at(battle, e.unit);
    const bool listed = std::any_of(attackers.begin(), attackers.end(),
                                    [&](const ShockAttacker& x) { return x.unit == e.unit; });
    if (a && a->status == UnitStatus::InPlay && !listed) attackers.push_back(e);
  }
  std::vector<UnitIndex> seen;
  std::vector<UnitIndex> live;
  for (UnitIndex d : defender_list) {
    const Unit* u = unit_at(battle, d);
    // Defenders already at or past their quality fight no more and are reported as eliminated; a
    // defender listed twice is handled once.
    if (!u || u->status == UnitStatus::Eliminated || contains(seen, d)) continue;
    seen.push_back(d);
    if (u->cohesion_hits >= u->troop_quality) {
      out.eliminated_units.push_back(d);
    } else {
      live.push_back(d);
    }
  }
  // When no defender is left to fight, only the eliminated list is returned and no dice are drawn.
  if (live.empty()) return out;

  const Family family = rules_family(battle);
  const bool first = family == Family::First;
  const bool second = family == Family::Second;
  const bool third = family == Family::Third;
  const bool manual = battle.rule_options.manual_shock;
  const bool skirmisher_defence = std::all_of(
      live.begin(), live.end(), [&](UnitIndex u) { return shock_unit_class(units[u]) == kSkirmisher; });

  // The attackers' checks.
  std::vector<ShockAttacker> taking_part;
  bool any_checked = false;
  bool all_light = true;
  bool all_frontal_light = true;
  bool elephant_attack = false;
  bool chariot_attack = false;
  for (const ShockAttacker& e : attackers) {
    const Unit& a = units[e.unit];
    const int tc = type_class(a);
    const int sc = shock_unit_class(a);
    const bool legion = is_third_legion(a);
    // Only attackers that moved check. Under manual rules, checks are further limited by class and
    // are dropped entirely against an all-skirmisher defence.
    bool checks = e.moved;
    if (manual && checks) {
      if (skirmisher_defence) {
        checks = false;
      } else if (legion) {
        checks = sc == kHeavyInfantry || (sc == kLegion && third);
      } else {
        checks = tc == kPhalanx || tc == kHeavyInfantry || tc == kMediumInfantry || tc == kLancer ||
                 tc == kElephant || tc == kLeader || (tc == kLegion && third) || (tc == kChariot && first);
      }
    }
    // Attackers that do not check join the melee without a roll.
    if (!checks) {
      taking_part.push_back(e);
      continue;
    }
    any_checked = true;
    // Frontness here is judged from the attacker's primary hex against the first live defender
    // only.
    const bool frontal = hex_position(a.hex(), units[live.front()]) == ShockPosition::Front;
    if (sc != kLightInfantry2) all_light = false;
    if (!(frontal && sc == kLightInfantry2)) all_frontal_light = false;
    if (manual && !first && tc == kElephant && !legion) elephant_attack = true;
    if (tc == kChariot && !legion) chariot_attack = true;
    if (second) {
      if (std::string_view(a.name).find("Celts") != std::string_view::npos) chariot_attack = true;
      if (tc == kElephant && a.nation != kShockElephantNation) elephant_attack = true;
    }
    const std::uint32_t roll = shock_roll_d10(rng);
    // An attacker that reaches its quality on its check is routed and drops out of the melee.
    if (!take_hits(battle, out, e.unit, check_hits(roll, battle, a, 0))) taking_part.push_back(e);
  }

  // The defenders' checks, when an attacker had to check.
  if (any_checked) {
    // Phalanx and heavy-infantry defenders skip the check when every checking attacker was light
    // infantry 2, and under manual rules those attackers must also be frontal. Other defenders
    // always check, except third-game manual legion units facing all-frontal light attackers.
    const bool exempt = manual ? all_frontal_light : all_light;
    std::vector<UnitIndex> standing;
    for (UnitIndex d : live) {
      const Unit& u = units[d];
      const int sc = shock_unit_class(u);
      const bool checks = sc == kPhalanx || sc == kHeavyInfantry
                              ? !exempt
                              : !(manual && third && u.legion != 0 && all_frontal_light);
      if (!checks) {
        standing.push_back(d);
        continue;
      }
      // A chariot attack, or an elephant attack that qualifies, adds 1 to the defender's check
      // total.
      const bool extra =
          chariot_attack ||
          (elephant_attack && (manual || (sc == kElephant && u.nation == kShockElephantNation)));
      const std::uint32_t roll = shock_roll_d10(rng);
      if (!take_hits(battle, out, d, check_hits(roll, battle, u, extra ? 1 : 0))) standing.push_back(d);
    }
    // Defenders routed by their check leave the melee.
    live = std::move(standing);
  }
  if (taking_part.empty() || live.empty()) return out;

  // The melee.
  std::vector<UnitIndex> fighters;
  for (const ShockAttacker& e : taking_part) fighters.push_back(e.unit);
  const UnitIndex d0 = live.front();
  const ShockLead lead = shock_lead_attacker(battle, fighters, d0);
  const Unit& lead_unit = units[fighters[lead.index]];
  const int attacker_class = shock_unit_class(lead_unit);

  // The defender class used is the class of the live defender whose class gives the lowest Front
  // column base against the lead's class; on a tie the earlier defender keeps it.
  int defender_class = shock_unit_class(units[live.front()]);
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  for (UnitIndex d : live) {
    const int k = shock_unit_class(units[d]);
    const std::int32_t entry = shock_column_base(k, ShockPosition::Front, attacker_class);
    if (entry < lowest) {
      lowest = entry;
      defender_class = k;
    }
  }

  const auto any_unit = [&](auto pred) {
    return std::any_of(fighters.begin(), fighters.end(), [&](UnitIndex u) { return pred(units[u]); }) ||
           std::any_of(live.begin(), live.end(), [&](UnitIndex u) { return pred(units[u]); });
  };
  const auto any_live = [&](auto pred) {
    return std::any_of(live.begin(), live.end(), [&](UnitIndex u) { return pred(units[u]); });
  };

  ShockContext ctx;
  ctx.attacker_size = side_size(battle, fighters);
  ctx.defender_size = side_size(battle, live);
  std::int64_t shift = 0;
  if (map) {
    if (manual) shift = terrain_shift(battle, *map, family, fighters, live);
    ctx.attacker_engaged = attackers_engaged(battle, *map, fighters, live);
    // When the map has feature costs, a berm under only the lead attacker shifts by -2, and a berm
    // under only the first defender shifts by -3.
    if (map->feature_costs != 0) {
      const bool a4 = has_code(hex_codes(*map, lead_unit.hex()), kCodeBerm);
      const bool d4 = has_code(hex_codes(*map, units[d0].hex()), kCodeBerm);
      if (a4 && !d4) shift -= 2;
      if (d4 && !a4) shift -= 3;
    }
  }
  // The difference in rally marks shifts the column: a defender mark of 1 against an attacker mark
  // of 0 adds +1.
  shift += std::int64_t{units[d0].rally_mark} - lead_unit.rally_mark;
  ctx.shift = static_cast<std::int32_t>(shift);
  ctx.position = lead.position;
  ctx.attacker_nation = lead_unit.nation;
  ctx.defender_nation = units[d0].nation;
  ctx.attacker_class = static_cast<std::uint8_t>(attacker_class);
  ctx.defender_class = static_cast<std::uint8_t>(defender_class);
  const auto cataphract = [](const Unit& u) {
    return u.unit_type < kUnitTypeCount && unit_type_is_cataphract(static_cast<UnitTypeId>(u.unit_type));
  };
  ctx.attacker_cataphract = cataphract(lead_unit);
  ctx.defender_cataphract = any_live(cataphract);
  ctx.defender_missiles =
      any_live([&](const Unit& u) { return shock_unit_class(u) == defender_class && u.missile_type != 0; });
  ctx.second_game = second;
  ctx.third_game = third;
  ctx.superiority_stacks = second && !battle.rule_options.no_stacked_superiority;
  ctx.manual_shock = manual;
  ctx.charge =
      std::any_of(taking_part.begin(), taking_part.end(), [](const ShockAttacker& e) { return e.moved; });
  ctx.all_phalanx = std::all_of(fighters.begin(), fighters.end(), [&](UnitIndex u) {
    return type_class(units[u]) == kPhalanx && !is_third_legion(units[u]);
  });
  ctx.defender_cavalry = !third && any_live([](const Unit& u) {
    const int k = shock_unit_class(u);
    return k == kHeavyCavalry || k == kRomanCavalry;
  });
  ctx.printed_clash = battle.rule_options.printed_clash;
  if (manual && any_unit([](const Unit& u) {
        const int k = shock_unit_class(u);
        return k == kElephant || k == kChariot;
      })) {
    // Under manual rules, an elephant or chariot on either side sets both sizes to 1, so the two
    // sides no longer differ in size.
    ctx.attacker_size = 1;
    ctx.defender_size = 1;
  }

  const auto roll = static_cast<int>(shock_roll_d10(rng));
  const std::int32_t column = shock_column(ctx);
  const ShockSuperiority superior = shock_superiority(ctx);
  // Attacker superiority doubles the defenders' hits, and defender superiority triples the
  // attackers' hits.
  const std::int32_t defender_total = shock_defender_hits(roll, column) * (superior.attacker ? 2 : 1);
  const std::int32_t attacker_total = shock_attacker_hits(roll, column) * (superior.defender ? 3 : 1);

  GameDice dice(rng);
  // The attackers' remainder goes to the lead, and the defenders' remainder goes to the first live
  // defender. Each side's bonus threshold uses the other side's total and unit count.
  std::vector<std::int32_t> attacker_shares = shock_distribute_hits(
      attacker_total, hit_states(battle, fighters), lead.index, defender_total, live.size(), dice);
  std::vector<std::int32_t> defender_shares = shock_distribute_hits(defender_total, hit_states(battle, live),
                                                                    0, attacker_total, fighters.size(), dice);

  const auto true_skirmisher = [&](const Unit& u) {
    return type_class(u) == kSkirmisher && !is_third_legion(u);
  };
  // Under manual rules, when any ordinary skirmisher takes part, every non-skirmisher share on
  // both sides is halved, rounding toward zero.
  if (manual && any_unit(true_skirmisher)) {
    for (std::size_t i = 0; i < fighters.size(); ++i) {
      if (!true_skirmisher(units[fighters[i]])) attacker_shares[i] /= 2;
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (!true_skirmisher(units[live[i]])) defender_shares[i] /= 2;
    }
  }
  // Attackers take their hits before defenders, so out.hit_entries and out.routed_units list
  // attackers first.
  for (std::size_t i = 0; i < fighters.size(); ++i) take_hits(battle, out, fighters[i], attacker_shares[i]);
  for (std::size_t i = 0; i < live.size(); ++i) take_hits(battle, out, live[i], defender_shares[i]);

  // The leader casualty roll.
  if (!manual) {
    const auto attacking = shock_side_leader(battle, fighters);
    const auto defending = shock_side_leader(battle, live);
    if (attacking && defending) {
      const std::int64_t ta = std::int64_t{shock_roll_d10(rng)} + units[*attacking].elite;
      const std::int64_t tb = std::int64_t{shock_roll_d10(rng)} + units[*defending].elite;
      const std::int64_t d = ta > tb ? ta - tb : tb - ta;
      if (d >= 1 && d <= 6) {
        out.casualty_severity = static_cast<std::uint8_t>((d - 1) / 2);
        out.casualty_leader = ta > tb ? *attacking : *defending;
      }
    }
  }
  return out;
}

}  // namespace tolvaran
