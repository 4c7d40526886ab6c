/*
 * Computes each side's losses in rout points and decides at the end of a turn whether a side has
 * won. unit_rout_points picks a per-unit value, using the manual-victory rules when asked and
 * otherwise unit_point_value; game_army_losses sums those values over a nation's eliminated units
 * plus its booked Loss entries, and game_side_losses maps side 0 or 1 to its army nation.
 * game_victory_check sends game kind 0 to first_game_check and every other kind to
 * later_game_check. Both first compare each side's losses with its rout_level through standing,
 * then try scenario rules in a fixed order, and the first rule that decides returns the winner.
 */
#include "game/victory.h"

#include <string_view>

#include "formats/unit_types.h"

namespace tolvaran {
namespace {

constexpr std::string_view kSecondTitleLeader = "Vorsanth";

// Every point sum goes through this truncation, so totals wrap modulo 65536 instead of saturating:
// a phalanx with troop quality 40000 gives 80000, which becomes 14464.
std::uint16_t u16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// Empty for types past the catalogue or without an entry, so tests such as class_byte(t) == 0 are
// simply false there.
std::optional<std::uint8_t> class_byte(std::size_t type) {
  if (type >= kUnitTypeCount) return std::nullopt;
  const auto entry = unit_type_entry(static_cast<UnitTypeId>(type));
  return entry ? entry->class_byte : std::nullopt;
}

// Types past the catalogue count as Leader, which unit_point_value's switch sends to its default
// and so scores as troop quality (type 200 with quality 7 gives 7).
UnitClass rules_class(std::size_t type) {
  return type >= kUnitTypeCount ? UnitClass::Leader : unit_type_class(static_cast<UnitTypeId>(type));
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The side of an army nation when only one side has it, else side 0.
std::uint8_t side_of_nation(const Game& g, std::uint8_t nation) {
  // Only when side 0 also has the nation, or neither side has it, does this fall back to 0.
  return g.sides[1].army_nation == nation && g.sides[0].army_nation != nation ? 1 : 0;
}

// The first eliminated leader, in unit order, whose name contains `part`.
const Unit* eliminated_leader_named(const Game& g, std::string_view part) {
  for (const Unit& u : g.battle.units) {
    // Only Eliminated counts; a routed or departed leader does not end the battle through these
    // name checks.
    if (u.is_leader && u.status == UnitStatus::Eliminated && contains(u.name, part)) return &u;
  }
  return nullptr;
}

// A second-game battle ends in favour of `winner` once the turn counter reaches `turn`.
struct TurnRow {
  std::uint16_t turn;
  std::uint8_t winner;
};

// By the second game's battle index.
constexpr TurnRow kSecondGameTurns[] = {{14, 0}, {7, 1}, {9, 0}, {7, 0}, {7, 0}, {7, 0}, {14, 0},
                                        {11, 0}, {5, 0}, {5, 0}, {9, 0}, {2, 1}, {7, 1}};
// The one second-game battle whose turn limit the manual-victory rule moves to 9.
constexpr std::size_t kCynoIndex = 3;

// By the third game's battle index; 0 for no entry. Side 1 wins.
constexpr std::uint16_t kThirdGameTurns[] = {0, 7, 0, 5, 11, 5, 5, 5, 5, 4};
// The third-game battle that also ends when nation 9 has no troops left, checked even without the
// extra rules.
constexpr std::size_t kRuspinaIndex = 2;

// By the first game's battle index; 0 for no entry.
std::uint16_t first_game_turn(std::size_t battle, bool manual_victory) {
  // Battles 4, 5 and any unlisted index return 0, which the caller reads as no turn limit.
  switch (battle) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
    case 8: return 10;
    case 6: return 5;
    case 9: return manual_victory ? 0 : 10;
    case 10: return 7;
    default: return 0;
  }
}

struct Standing {
  bool broken[2];
  std::uint16_t excess[2];
};

Standing standing(const Game& g) {
  Standing s{};
  for (std::size_t side = 0; side < 2; ++side) {
    const std::uint16_t losses = game_side_losses(g, side);
    // The threshold is inclusive: losses equal to the rout level already break a side.
    s.broken[side] = losses >= g.sides[side].rout_level;
    // Computed even for an unbroken side, where it wraps (losses 99 against rout 120 give 65515);
    // it is read only when both sides are broken.
    s.excess[side] = u16(losses - g.sides[side].rout_level);
  }
  return s;
}

std::optional<std::uint8_t> later_game_check(const Game& g) {
  const bool manual = g.battle.rule_options.manual_victory;
  const Standing s = standing(g);
  if (s.broken[0] && !s.broken[1]) return 1;
  // The side with the larger excess loses and a tie goes against side 0: excesses 30 and 5 make
  // side 1 the winner, 10 and 20 make side 0 the winner, and 20 and 20 make side 1 the winner.
  if (s.broken[0] && s.broken[1]) return s.excess[0] >= s.excess[1] ? 1 : 0;
  if (s.broken[1]) return 0;

  const std::uint16_t turn = g.activation.turn;
  if (g.game_kind == 1 && !manual) {
    if (const Unit* u = eliminated_leader_named(g, kSecondTitleLeader)) {
      // The fallen leader's side loses: side 0 wins only when the leader's army is side 1's nation
      // and not side 0's, and in every other case side 1 wins.
      return u->army == g.sides[1].army_nation && u->army != g.sides[0].army_nation ? 0 : 1;
    }
  }
  if (g.extra_victory_rules && g.second_game_battle && *g.second_game_battle < std::size(kSecondGameTurns)) {
    TurnRow row = kSecondGameTurns[*g.second_game_battle];
    // `row` is a copy, so raising the limit to 9 leaves the shared table unchanged.
    if (*g.second_game_battle == kCynoIndex && manual) row.turn = 9;
    if (turn >= row.turn) return row.winner;
  }
  // Widened to 32 bits so that turn 65535 cannot wrap to 0 before the comparison. Because of the
  // +1, a limit of 8 fires when the counter reaches 7, and the side named by turn_limit_side is
  // the one that loses.
  if (g.extra_victory_rules && g.turn_limit_on && std::uint32_t{turn} + 1 >= g.turn_limit) {
    return g.turn_limit_side == 0 ? 1 : 0;
  }
  if (g.extra_victory_rules && g.third_game_battle && *g.third_game_battle < std::size(kThirdGameTurns)) {
    const std::uint16_t limit = kThirdGameTurns[*g.third_game_battle];
    // A table entry of 0 means no limit, and a winner found here is always side 1.
    if (limit != 0 && turn >= limit) return 1;
  }
  // An empty optional compares unequal, so battles outside the third game skip this check.
  if (g.third_game_battle == kRuspinaIndex) {
    bool troops_left = false;
    for (const Unit& u : g.battle.units) {
      if (u.nation == 9 && !u.is_leader && status_on_map(u.status)) troops_left = true;
    }
    // When the nation has no troops left, the side whose army nation is 9 is returned as winner;
    // if both sides or neither side have that nation, 0 is returned.
    if (!troops_left) return side_of_nation(g, 9);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> first_game_check(const Game& g) {
  // `t` is the side holding army nation 2 (side 0 if neither or both sides hold it), and `o` is
  // its opponent.
  const std::uint8_t t = side_of_nation(g, 2);
  const std::uint8_t o = 1 - t;
  if (g.exit_points > 999) return t;
  const Standing s = standing(g);
  if (s.broken[t] && !s.broken[o]) return o;
  // When both sides are broken, `o` wins only with a strictly smaller excess, so a tie goes to
  // `t`.
  if (s.broken[t] && s.broken[o]) return s.excess[o] < s.excess[t] ? o : t;
  if (s.broken[o]) return t;

  // The title-leader check runs before the enemy-king check, so if both leaders have fallen, `o`
  // wins.
  if (eliminated_leader_named(g, kNamedLeaders.talvorian_title)) return o;
  if (eliminated_leader_named(g, kNamedLeaders.talvorian_enemy_king)) return t;
  if (g.first_game_battle) {
    const std::uint16_t limit = first_game_turn(*g.first_game_battle, g.battle.rule_options.manual_victory);
    if (limit != 0 && g.activation.turn >= limit) return o;
  }
  return std::nullopt;
}

}  // namespace

// The checks run in order and the first match wins: type 0 scores leader_value times 10; types 4
// to 7 and 35 score times 5; types 45 to 157 whose class byte is 0 score times 5; everything else
// is scored by class. For example, a phalanx with quality 6 scores 12 and an artillery unit scores
// 0.
std::uint16_t unit_point_value(std::size_t t, std::uint16_t q, std::uint16_t e) {
  const std::uint32_t q32 = q, e32 = e;
  if (t == 0) return u16(e32 * 10);
  if ((t >= 4 && t <= 7) || t == 35) return u16(e32 * 5);
  if (t >= 45 && t <= 157 && class_byte(t) == 0) return u16(e32 * 5);
  switch (rules_class(t)) {
    case UnitClass::Phalanx: return u16(q32 * 2);
    case UnitClass::Skirmisher: return 1;
    case UnitClass::Elephant:
    case UnitClass::Chariot: return 2;
    case UnitClass::Artillery: return 0;
    default: return q;
  }
}

std::uint16_t unit_rout_points(bool manual_victory, const Unit& unit) {
  // Only a leader's charisma is used, so a rating stored on a non-leader never changes the result.
  const std::uint16_t e = unit.is_leader ? unit.charisma : 0;
  const std::size_t t = unit.unit_type;
  const std::uint16_t q = unit.troop_quality;
  // The manual rules override a few cases and then fall through to the plain value: type 42 scores
  // 2, type 0 scores charisma times 5 for "(CH)" names and times 10 otherwise, and a title leader
  // scores charisma times 10. A scorpion of type 152 with quality 4 scores 0 under the plain rules
  // but 4 under the manual rules.
  if (manual_victory) {
    if (t == 42) return 2;
    if (t == 0) return u16(std::uint32_t{e} * (contains(unit.name, "(CH)") ? 5 : 10));
    const bool artillery_byte = t >= 45 && t <= 157 && class_byte(t) == 15;
    // A leader in 45 to 98 that neither bears the title name nor has the artillery byte falls
    // through to unit_point_value.
    if (t >= 45 && t <= 98 && unit.is_leader) {
      if (contains(unit.name, kSecondTitleLeader)) return u16(std::uint32_t{unit.charisma} * 10);
      if (artillery_byte) return q;
    } else if (artillery_byte) {
      return q;
    }
  }
  return unit_point_value(t, q, e);
}

std::uint16_t game_army_losses(const Game& game, std::uint8_t army_nation) {
  const bool manual = game.battle.rule_options.manual_victory;
  std::uint16_t sum = 0;
  for (const Unit& u : game.battle.units) {
    // Only Eliminated units count here; other losses reach the sum only through the booked Loss
    // entries below.
    if (u.army == army_nation && u.status == UnitStatus::Eliminated)
      sum = u16(sum + unit_rout_points(manual, u));
  }
  for (const Loss& loss : game.losses) {
    if (loss.nation == army_nation) sum = u16(sum + loss.points);
  }
  return sum;
}

std::uint16_t game_side_losses(const Game& game, std::size_t side) {
  // Guards the two-element `sides` array, so any side number above 1 reports 0 losses.
  if (side > 1) return 0;
  return game_army_losses(game, game.sides[side].army_nation);
}

std::optional<std::uint8_t> game_victory_check(const Game& game) {
  return game.game_kind == 0 ? first_game_check(game) : later_game_check(game);
}

}  // namespace tolvaran
