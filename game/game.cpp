/*
 * Builds a new game from a scenario and its map, and supplies the random draws the rules use.
 * game_new converts each scenario record through unit_from_record, which drops records off the map
 * or without a type, then links each leader to its superior leader and sets the activation, the
 * game kind, the battle indexes found from the map file name, the sides and the seed. Both draw
 * functions share one 64-bit state, so which draws are made, and in what order, fixes every later
 * result. Battle classification reads the raw game kind and the first unit's type.
 */
#include "game/game.h"

#include <span>

#include "formats/text.h"
#include "formats/unit_types.h"
#include "game/activation.h"

namespace tolvaran {

// Steps only the low 32 bits and keeps the high half, then returns bits 16..30, so the result is
// 0..32767. From state 0, low becomes 1 and the draw returns 0.
std::uint32_t rng_draw_short(GameRng& rng) {
  const std::uint32_t low = static_cast<std::uint32_t>(rng.state) * 22695477u + 1u;
  rng.state = (rng.state & 0xFFFFFFFF00000000ull) | low;
  return (low >> 16) & 0x7FFFu;
}

// Steps the whole 64-bit state and returns bits 32..62, so the result is 0..2^31-1. Because it
// changes the low half that the short draw reads, mixing the two draws changes both sequences.
std::uint32_t rng_draw_long(GameRng& rng) {
  rng.state = rng.state * 0x15A400004E35ull + 1u;
  return static_cast<std::uint32_t>(rng.state >> 32) & 0x7FFFFFFFu;
}

std::string_view move_block_name(MoveBlock block) {
  switch (block) {
    case MoveBlock::NoMovementPoints: return "NoMovementPoints";
    case MoveBlock::Unreachable: return "Unreachable";
    case MoveBlock::Blocked: return "Blocked";
    case MoveBlock::Routed: return "Routed";
    case MoveBlock::Held: return "Held";
  }
  // Reached only for a value that matches no enumerator.
  return "";
}

// A Talvorian battle counts unless its first unit's type is 45 or more. A battle with no units
// counts too.
bool battle_is_first_game(const Battle& battle) {
  if (battle.raw_game_kind != GameKind::Talvorian) return false;
  return battle.units.empty() || battle.units[0].unit_type < 45;
}

// Ilvret and Editor kinds always count. Any other kind counts only when its first unit's type is
// 99 or more, and never when there are no units.
bool battle_is_third_game(const Battle& battle) {
  if (battle.raw_game_kind == GameKind::Ilvret || battle.raw_game_kind == GameKind::Editor) return true;
  return !battle.units.empty() && battle.units[0].unit_type >= 99;
}

}  // namespace tolvaran

namespace tolvaran {
namespace {

// Returns the first position whose name equals the file name's key, or nullopt when no name
// matches.
std::optional<std::size_t> stem_index(std::string_view file_name, std::span<const std::string_view> names) {
  const std::string stem = file_name_key(file_name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (stem == names[i]) return i;
  }
  return std::nullopt;
}

// A name's position here is the index that second_game_battle_index returns, so reordering the
// list changes those indexes.
constexpr std::string_view kSecondGameBattles[] = {"METAURUS", "BAGRADAS", "CANNAE", "CYNO",     "ZAMA",
                                                   "TREBBIA",  "BAECULA",  "ILIPA",  "BENEVENT", "GPLAINS",
                                                   "MAGNESIA", "TRASIMEN", "DERTOSA"};
// Index 8 in this list is the value game_new checks for sabis_flag, so inserting a name before it
// would move that flag to another battle.
constexpr std::string_view kThirdGameBattles[] = {"DYRRHACH", "PHARSAL", "RUSPINA", "THAPSUS", "MUNDA",
                                                  "VERCELL",  "CHAERON", "BIBRAC",  "SABIS",   "RHINE"};

// Missile type and supply of a missile-bearing record by its weapon; a legion
// carries a single volley.
void set_missiles(Unit& unit, std::uint8_t weapon, UnitClass cls) {
  const bool legion = cls == UnitClass::Legion;
  const bool light_cavalry = cls == UnitClass::LightCavalry;
  // Weapons 1 and 3 give light cavalry a missile type of its own. Any weapon outside 1..5 leaves
  // no missile type and no supply.
  switch (weapon) {
    case 1:
      unit.missile_type = light_cavalry ? 6 : 1;
      unit.missiles = legion ? 1 : 10;
      break;
    case 2:
      unit.missile_type = 3;
      unit.missiles = legion ? 1 : 10;
      break;
    case 3:
      unit.missile_type = light_cavalry ? 7 : 4;
      unit.missiles = legion ? 1 : 3;
      break;
    case 4:
      unit.missile_type = 8;
      unit.missiles = legion ? 1 : 99;
      break;
    case 5:
      unit.missile_type = 9;
      unit.missiles = legion ? 1 : 2;
      break;
    default:
      unit.missile_type = 0;
      unit.missiles = 0;
      break;
  }
}

}  // namespace

std::optional<std::size_t> second_game_battle_index(std::string_view file_name) {
  return stem_index(file_name, kSecondGameBattles);
}

std::optional<std::size_t> third_game_battle_index(std::string_view file_name) {
  return stem_index(file_name, kThirdGameBattles);
}

std::optional<Unit> unit_from_record(const ScenarioUnit& record, std::size_t index, const BattleMap& map,
                                     const Scenario& scenario) {
  // The hex number minus the map base puts the column in the hundreds and the row in the last two
  // digits. With base 100, hex 1305 gives 1205, so column 12 and row 5. A record below the base,
  // or beyond the map's width or height, is dropped.
  if (record.hex < map.hex_number_base) return std::nullopt;
  const std::uint16_t h = static_cast<std::uint16_t>(record.hex - map.hex_number_base);
  if (std::uint64_t{h} / 100 >= map.width || std::uint64_t{h} % 100 >= map.height) return std::nullopt;
  const auto type = unit_type_of_record(record);
  if (!type) return std::nullopt;

  Unit u;
  u.col = h / 100;
  u.row = h % 100;
  u.unit_type = *type;
  // Leader and plain payloads carry their own values. Any other payload takes its size, quality
  // and missiles from the record accessors, and is dropped if its type's class is Leader.
  if (const auto* leader = std::get_if<LeaderPayload>(&record.payload)) {
    u.is_leader = true;
    u.initiative = leader->initiative;
    u.command_range = leader->command_range;
    u.charisma = leader->charisma;
    u.elite = leader->elite;
  } else if (const auto* plain = std::get_if<PlainPayload>(&record.payload)) {
    u.size = plain->size;
    u.troop_quality = plain->troop_quality;
  } else {
    const UnitClass cls = unit_type_class(*type);
    if (cls == UnitClass::Leader) return std::nullopt;
    u.size = record.size();
    u.troop_quality = record.troop_quality();
    set_missiles(u, record.missile_weapon(), cls);
    if (const auto* legion = std::get_if<LegionPayload>(&record.payload)) {
      u.legion = 1;
      u.legion_value = static_cast<std::int16_t>(legion->legion_value);
    }
  }
  u.movement_allowance = record.movement_allowance;
  u.movement_left = record.movement_allowance;
  u.group = static_cast<std::int16_t>(record.group);
  u.arrival_turn = record.arrival_turn;
  u.superior_group = static_cast<std::int16_t>(record.superior_group);
  u.leader_flag = record.leader_flag != 0 ? 1 : 0;
  // A nonzero arrival turn makes the unit a reinforcement that has not yet arrived.
  u.status = u.arrival_turn != 0 ? UnitStatus::NotArrived : UnitStatus::InPlay;
  u.nation = record.nation;
  // The army starts as the nation and is remapped by the first matching nation pair. The retreat
  // edge follows the army, and any army other than the home nation takes the visitor's edge.
  u.army = record.nation;
  for (const auto& [from, to] : scenario.nation_pairs) {
    if (from == record.nation) {
      u.army = to;
      break;
    }
  }
  u.facing = record.facing;
  u.retreat_edge =
      u.army == scenario.home.nation ? scenario.home.retreat_edge : scenario.visitor.retreat_edge;
  u.scenario_index = index;
  u.name = record.name;
  return u;
}

Game game_new(const Scenario& scenario, const BattleMap& map, std::uint32_t seed) {
  Game g;
  for (std::size_t i = 0; i < scenario.units.size(); ++i) {
    if (auto u = unit_from_record(scenario.units[i], i, map, scenario))
      g.battle.units.push_back(std::move(*u));
  }
  // This second pass runs after every unit exists, so the indexes are final. A leader with a
  // superior group gets the first other leader of its own army whose group equals that group.
  auto& units = g.battle.units;
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit& u = units[i];
    if (!u.is_leader || u.superior_group < 0) continue;
    for (std::size_t j = 0; j < units.size(); ++j) {
      if (j != i && units[j].is_leader && units[j].army == u.army && units[j].group == u.superior_group) {
        u.superior = j;
        break;
      }
    }
  }
  g.battle.raw_game_kind = scenario.game_kind;
  if (const auto first = battle_index_by_file_name(scenario.map_name)) g.first_game_battle = *first;
  g.activation = activation_new(g.battle, g.first_game_battle);
  const std::string upper = ascii_uppered(scenario.map_name);
  // The name must begin with TRASIMEN in any letter case.
  g.activation.trasimen_flag = upper.size() >= 8 && upper.starts_with("TRASIMEN");
  switch (scenario.game_kind) {
    case GameKind::Vorsanth: g.game_kind = 1; break;
    case GameKind::Ilvret:
    case GameKind::Editor: g.game_kind = 2; break;
    default: g.game_kind = 0; break;
  }
  if (scenario.game_kind == GameKind::Ilvret) {
    g.third_game_battle = third_game_battle_index(scenario.map_name);
    g.activation.sabis_flag = g.third_game_battle == std::size_t{8};
  }
  g.map = map;
  g.map.feature_costs =
      scenario.game_kind == GameKind::Ilvret || scenario.game_kind == GameKind::Editor ? 1 : 0;
  g.sides[0] = SideInfo{scenario.home.nation, scenario.home.rout_level};
  g.sides[1] = SideInfo{scenario.visitor.nation, scenario.visitor.rout_level};
  g.second_game_battle = second_game_battle_index(scenario.map_name);
  if (scenario.editor) {
    g.turn_limit_on = scenario.editor->turn_limit_on;
    g.turn_limit = scenario.editor->turn_limit;
    g.turn_limit_side = scenario.editor->turn_limit_byte;
  }
  // The 32-bit seed fills only the low half of the state, so the high half starts at zero.
  g.rng.state = seed;
  g.order_state = OrderState{};
  g.triarii_rule = true;
  return g;
}

}  // namespace tolvaran
