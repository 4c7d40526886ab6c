/*
 * Reads scenario files. scenario_read first checks for the editor format's 8-byte signature.
 * Without it, the file is tried as the first game's layout, then the second's, then the second's
 * variant, and the first game's error is returned when all three fail. A game layout has text
 * entries, titles, two sides, nation pairs and plans, followed by unit records up to the end of
 * the file. Each record has a common part and then a payload chosen by its kind. A second-game
 * result whose units show a later game is relabelled Ilvret, and its nation pairs are applied. The
 * ScenarioUnit accessors read the payload variant and give 0 or nothing where a field is absent.
 */
#include "formats/scenario.h"

#include <fmt/format.h>

#include "formats/editor_scenario.h"
#include "formats/text.h"

namespace tolvaran {

// --- ScenarioUnit payload access --------------------------------------------

namespace {

template <class F>
auto visit_fields(const UnitPayload& p, F&& f) {
  return std::visit(std::forward<F>(f), p);
}

// Only missile and legion payloads carry range and missile-weapon fields.
template <class P>
constexpr bool kHasMissile = std::is_same_v<P, MissilePayload> || std::is_same_v<P, LegionPayload>;
// Every payload except the leader's carries size, troop quality and type detail.
template <class P>
constexpr bool kHasBody = !std::is_same_v<P, LeaderPayload>;

}  // namespace

// A leader answers 0 from this accessor and from the next two.
std::uint16_t ScenarioUnit::size() const {
  return visit_fields(payload, [](const auto& p) -> std::uint16_t {
    if constexpr (kHasBody<std::decay_t<decltype(p)>>)
      return p.size;
    else
      return 0;
  });
}

std::uint16_t ScenarioUnit::troop_quality() const {
  return visit_fields(payload, [](const auto& p) -> std::uint16_t {
    if constexpr (kHasBody<std::decay_t<decltype(p)>>)
      return p.troop_quality;
    else
      return 0;
  });
}

std::uint8_t ScenarioUnit::type_detail() const {
  return visit_fields(payload, [](const auto& p) -> std::uint8_t {
    if constexpr (kHasBody<std::decay_t<decltype(p)>>)
      return p.type_detail;
    else
      return 0;
  });
}

// Payloads without missile fields answer 0 here and in the next two accessors.
std::uint8_t ScenarioUnit::missile_weapon() const {
  return visit_fields(payload, [](const auto& p) -> std::uint8_t {
    if constexpr (kHasMissile<std::decay_t<decltype(p)>>)
      return p.missile_weapon;
    else
      return 0;
  });
}

std::uint16_t ScenarioUnit::range() const {
  return visit_fields(payload, [](const auto& p) -> std::uint16_t {
    if constexpr (kHasMissile<std::decay_t<decltype(p)>>)
      return p.range;
    else
      return 0;
  });
}

std::uint16_t ScenarioUnit::missile_aux() const {
  return visit_fields(payload, [](const auto& p) -> std::uint16_t {
    if constexpr (kHasMissile<std::decay_t<decltype(p)>>)
      return p.missile_aux;
    else
      return 0;
  });
}

// Only plain and missile payloads carry an extra field, and it can be empty even there.
std::optional<std::uint8_t> ScenarioUnit::extra() const {
  if (const auto* p = std::get_if<PlainPayload>(&payload)) return p->extra;
  if (const auto* p = std::get_if<MissilePayload>(&payload)) return p->extra;
  return std::nullopt;
}

std::optional<std::uint16_t> ScenarioUnit::legion_value() const {
  if (const auto* p = std::get_if<LegionPayload>(&payload)) return p->legion_value;
  return std::nullopt;
}

// --- Shared list readers ------------------------------------------------------

FormatResult<std::string> short_string_read(ByteReader& r) {
  // A u8 length followed by that many Latin-1 bytes, so a string has at most 255 bytes.
  TOLVARAN_TRY(std::uint8_t len, r.u8());
  TOLVARAN_TRY(Bytes text, r.bytes(len));
  return latin1_to_string(text);
}

FormatResult<std::vector<std::string>> short_strings_read(ByteReader& r, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    TOLVARAN_TRY(std::string s, short_string_read(r));
    out.push_back(std::move(s));
  }
  return out;
}

// Reads count pairs of two bytes each and fails at the first short read.
FormatResult<std::vector<std::pair<std::uint8_t, std::uint8_t>>> byte_pairs_read(ByteReader& r,
                                                                                 std::size_t count) {
  std::vector<std::pair<std::uint8_t, std::uint8_t>> out;
  for (std::size_t i = 0; i < count; ++i) {
    TOLVARAN_TRY(Bytes pair, r.bytes(2));
    out.emplace_back(pair[0], pair[1]);
  }
  return out;
}

// The second game stores the rout level in two bytes, the first game in one.
FormatResult<ScenarioSide> scenario_side_read(ByteReader& r, bool wide_rout_level) {
  ScenarioSide side;
  TOLVARAN_TRY(side.nation, r.u8());
  TOLVARAN_TRY(side.retreat_edge, r.u8());
  if (wide_rout_level) {
    TOLVARAN_TRY(side.rout_level, r.u16());
  } else {
    TOLVARAN_TRY(side.rout_level, r.u8());
  }
  return side;
}

// --- The games' layout ---------------------------------------------------------

std::uint8_t scenario_unit_layout(GameKind kind, std::uint8_t unit_kind) {
  // Maps a unit kind to a payload layout. 0 and 1 are plain without and with an extra byte, 2 and
  // 3 are missile without and with it, 4 is legion and 255 means unknown. Kinds 21 to 25 exist
  // only outside the first game.
  switch (unit_kind) {
    case 6:
    case 9:
    case 14:
    case 15:
    case 19: return 0;
    case 2: return 1;
    case 1:
    case 3:
    case 4:
    case 7:
    case 8:
    case 10:
    case 17:
    case 18: return 2;
    case 5: return 3;
    case 21:
    case 25: return kind == GameKind::Talvorian ? 255 : 4;
    case 22: return kind == GameKind::Talvorian ? 255 : 1;
    case 23: return kind == GameKind::Talvorian ? 255 : 2;
    case 24: return kind == GameKind::Talvorian ? 255 : 0;
    default: return 255;
  }
}

namespace {

// The fields of layouts 2 to 4 after the common part.
struct MissileFields {
  std::uint16_t size, troop_quality, range, missile_aux;
  std::uint8_t type_detail, missile_weapon;
};

// On disk the two bytes come between quality and range, which differs from the order of the
// struct's fields.
FormatResult<MissileFields> missile_fields_read(ByteReader& r) {
  MissileFields f{};
  TOLVARAN_TRY(f.size, r.u16());
  TOLVARAN_TRY(f.troop_quality, r.u16());
  TOLVARAN_TRY(f.type_detail, r.u8());
  TOLVARAN_TRY(f.missile_weapon, r.u8());
  TOLVARAN_TRY(f.range, r.u16());
  TOLVARAN_TRY(f.missile_aux, r.u16());
  return f;
}

// An empty name, or one with a byte below 0x20, marks the data as not a unit record.
bool is_unit_name(Bytes name) {
  if (name.empty()) return false;
  for (std::uint8_t b : name) {
    if (b < 0x20) return false;
  }
  return true;
}

FormatResult<ScenarioUnit> game_unit_read(ByteReader& r, GameKind k, bool variant) {
  const bool later = k != GameKind::Talvorian;
  // The record's start is kept so that both kinds of invalid-record error point at it.
  const std::uint64_t s = r.pos();
  ScenarioUnit u;
  u.game_kind = k;
  TOLVARAN_TRY(u.kind, r.u8());
  TOLVARAN_TRY(std::uint8_t name_len, r.u8());
  TOLVARAN_TRY(Bytes name, r.bytes(name_len));
  u.name = latin1_to_string(name);
  TOLVARAN_TRY(u.nation, r.u8());
  TOLVARAN_TRY(u.movement_allowance, r.u16());
  TOLVARAN_TRY(u.group, r.u16());
  TOLVARAN_TRY(u.hex, r.u16());
  TOLVARAN_TRY(u.facing, r.u8());
  // This check lets scenario_read reject a layout that reads past garbage as if it were units.
  // Nations above 15 and facings above 8 are refused.
  if (!is_unit_name(name) || u.nation > 15 || u.facing > 8) {
    return fail_invalid(s, fmt::format("not a unit record ({} layout)", game_kind_display(k)));
  }
  u.army_nation = u.nation;
  if (later) {
    TOLVARAN_TRY(u.arrival_turn, r.u16());
  }
  if (u.kind == 0) {
    LeaderPayload p;
    TOLVARAN_TRY(p.initiative, r.u16());
    TOLVARAN_TRY(p.command_range, r.u16());
    TOLVARAN_TRY(p.charisma, r.u16());
    TOLVARAN_TRY(p.elite, r.u16());
    // The variant layout has no leader-flag byte, and only that byte differs from the second
    // game's normal layout.
    if (later && !variant) {
      TOLVARAN_TRY(u.leader_flag, r.u8());
    }
    if (later) {
      TOLVARAN_TRY(u.superior_group, r.u16());
    }
    u.payload = p;
    return u;
  }
  const std::uint8_t layout = scenario_unit_layout(k, u.kind);
  if (layout == 255) return fail_invalid(s, fmt::format("unknown unit kind {}", u.kind));
  if (layout <= 1) {
    PlainPayload p;
    TOLVARAN_TRY(p.size, r.u16());
    TOLVARAN_TRY(p.troop_quality, r.u16());
    TOLVARAN_TRY(p.type_detail, r.u8());
    if (layout == 1) {
      TOLVARAN_TRY(p.extra, r.u8());
    }
    u.payload = p;
    return u;
  }
  TOLVARAN_TRY(MissileFields f, missile_fields_read(r));
  if (layout == 4) {
    // The legion value is a placeholder here and is read from the file on the next line.
    LegionPayload p{0, f.size, f.troop_quality, f.range, f.missile_aux, f.type_detail, f.missile_weapon};
    TOLVARAN_TRY(p.legion_value, r.u16());
    u.payload = p;
    return u;
  }
  MissilePayload p{std::nullopt,  f.size,        f.troop_quality, f.range,
                   f.missile_aux, f.type_detail, f.missile_weapon};
  if (layout == 3) {
    TOLVARAN_TRY(p.extra, r.u8());
  }
  u.payload = p;
  return u;
}

}  // namespace

FormatResult<Scenario> scenario_read_game_layout(Bytes data, GameKind kind, bool variant) {
  // Only the first and the second game have layouts of their own.
  const GameKind k = kind == GameKind::Talvorian ? GameKind::Talvorian : GameKind::Vorsanth;
  const bool later = k == GameKind::Vorsanth;
  ByteReader r(data);
  Scenario sc;
  sc.game_kind = k;
  TOLVARAN_TRY(std::uint16_t text_count, r.u16());
  // The counter is wider than text_count, so the loop ends even at a count of 65535.
  for (std::uint32_t i = 0; i < text_count; ++i) {
    ScenarioText t;
    TOLVARAN_TRY(t.id, r.u16());
    TOLVARAN_TRY(std::uint16_t len, r.u16());
    TOLVARAN_TRY(Bytes text, r.bytes(len));
    t.text = latin1_to_string(text);
    sc.texts.push_back(std::move(t));
  }
  TOLVARAN_TRY(sc.group_count, r.u16());
  TOLVARAN_TRY(sc.title, short_string_read(r));
  TOLVARAN_TRY(sc.map_name, short_string_read(r));
  TOLVARAN_TRY(sc.third_text, short_string_read(r));
  TOLVARAN_TRY(sc.home, scenario_side_read(r, later));
  TOLVARAN_TRY(sc.visitor, scenario_side_read(r, later));
  TOLVARAN_TRY(std::uint8_t pair_count, r.u8());
  TOLVARAN_TRY(sc.nation_pairs, byte_pairs_read(r, pair_count));
  TOLVARAN_TRY(std::uint8_t home_count, r.u8());
  TOLVARAN_TRY(std::uint8_t visitor_count, r.u8());
  TOLVARAN_TRY(sc.home_plans, short_strings_read(r, home_count));
  TOLVARAN_TRY(sc.visitor_plans, short_strings_read(r, visitor_count));
  // Units fill the rest of the file, and one bad record fails the whole layout.
  while (!r.at_end()) {
    TOLVARAN_TRY(ScenarioUnit u, game_unit_read(r, k, variant));
    sc.units.push_back(std::move(u));
  }
  if (later) {
    bool third = false;
    // A nation above 8 or a kind above 22 marks a third-game file read through the second game's
    // layout.
    for (const ScenarioUnit& u : sc.units) third = third || u.nation > 8 || u.kind > 22;
    if (third) {
      sc.game_kind = GameKind::Ilvret;
      for (ScenarioUnit& u : sc.units) {
        u.game_kind = GameKind::Ilvret;
        // Pairs are applied in order, so chained pairs chain. With (1, 2) then (2, 3), army nation
        // 1 ends as 3.
        for (const auto& [from, to] : sc.nation_pairs) {
          if (u.army_nation == from) u.army_nation = to;
        }
      }
    }
  }
  return sc;
}

FormatResult<Scenario> scenario_read(Bytes data) {
  // The editor format is recognised by a u32 of 0 followed by a u32 of 2.
  if (data.size() > 7 && load_u32(data, 0) == 0 && load_u32(data, 4) == 2) return scenario_read_editor(data);
  auto first = scenario_read_game_layout(data, GameKind::Talvorian, false);
  if (first) return first;
  if (auto second = scenario_read_game_layout(data, GameKind::Vorsanth, false)) return second;
  if (auto variant = scenario_read_game_layout(data, GameKind::Vorsanth, true)) return variant;
  // When all three layouts fail, the first game's error is reported.
  return first;
}

std::optional<std::uint8_t> battle_index_by_file_name(std::string_view file_name) {
  static constexpr std::string_view kBattles[] = {"CHAERONE", "LYGINUS",  "PELIUM",   "GRANICUS",
                                                  "ISSUS",    "GAUGAMEL", "SAMARKAN", "JAXARTES",
                                                  "ARIGAEUM", "HYDASPES", "PARAIT"};
  // The key made from the file name is compared exactly with each listed name. The result is the
  // name's position, from 0 to 10.
  const std::string stem = file_name_key(file_name);
  for (std::size_t i = 0; i < std::size(kBattles); ++i) {
    if (kBattles[i] == stem) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

}  // namespace tolvaran
