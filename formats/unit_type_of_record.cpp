// The unit types of stored unit records: the first game by kind and nation,
// the second and third games by a row text chosen from the record's bytes and
// name, the editor by its unit index.

#include <string>

#include "formats/scenario.h"
#include "formats/unit_types.h"

namespace tolvaran {

namespace {

using Text = std::optional<std::string>;

// Nations 0..3 are regrouped; the rules below are stated on the group.
std::uint8_t nation_group(std::uint8_t nation) {
  // Maps 0 to 3, 2 to 0 and 3 to 2; 1 and every value from 4 up keep their own number, so the
  // callers' nation limits also bound the group, and nations 0..5 give groups 0..5.
  switch (nation) {
    case 0: return 3;
    case 2: return 0;
    case 3: return 2;
    default: return nation;
  }
}

bool contains(std::string_view name, std::string_view marker) {
  // A case-sensitive substring test, so "Numid" does not match "NUMID".
  return name.find(marker) != std::string_view::npos;
}

// One of three texts by the sum of the name's bytes modulo 3.
std::string name_pick(std::string_view name, std::string_view a, std::string_view b, std::string_view c) {
  // The sum is 64-bit, so long names do not wrap, and the pick depends only on the name's bytes:
  // "AB" sums to 131, and 131 % 3 = 2 gives c.
  std::uint64_t sum = 0;
  for (char ch : name) sum += static_cast<unsigned char>(ch);
  switch (sum % 3) {
    case 0: return std::string(a);
    case 1: return std::string(b);
    default: return std::string(c);
  }
}

// The labels of the rules: W, X and L.
struct RecordBytes {
  std::uint8_t t;  // type_detail
  std::uint8_t w;  // missile_weapon, 0 without one
  bool x;          // an extra byte that is not 0
  // The legion value stays optional; the rules that read it return nothing when it is absent.
  std::optional<std::uint16_t> l;
};

RecordBytes record_bytes(const ScenarioUnit& u) {
  // A record without the extra byte counts as x false, the same as a zero byte.
  return {u.type_detail(), u.missile_weapon(), u.extra().value_or(0) != 0, u.legion_value()};
}

// Maps the first game's records straight to unit type numbers by kind and group; nations above 5
// and any kind or group not listed give nothing.
std::optional<UnitTypeId> talvorian_type(const ScenarioUnit& u) {
  if (u.nation > 5) return std::nullopt;
  const std::uint8_t g = nation_group(u.nation);
  // All four labels are unpacked; this game's rules never read l.
  const auto [t, w, x, l] = record_bytes(u);
  (void)l;
  using R = std::optional<UnitTypeId>;
  const R none;
  switch (u.kind) {
    case 0:
      // Leaders of group 0 are split by whether the name contains "Talvorian".
      if (g == 0) return R(contains(u.name, "Talvorian") ? 0 : 4);
      // Here the name must equal the named leader exactly; containing it is not enough.
      if (g == 1 || g == 5) return R(u.name == kNamedLeaders.talvorian_enemy_king ? 7 : 5);
      if (g == 2) return 35;
      if (g == 3 || g == 4) return 6;
      return none;
    case 1:
    case 17: return g == 0 ? R(38) : none;
    case 2:
      if (g == 0) return R(x ? 44 : 8);
      if (g == 1) return R(x ? 41 : 12);
      if (g == 5) return 12;
      return none;
    case 3:
      // Kind 3 depends on the missile weapon; w values other than 1 and 3 give nothing in every
      // group.
      if (g == 0) return w == 1 ? R(16) : w == 3 ? R(19) : none;
      if (g == 1 || g == 5) return w == 1 ? R(26) : w == 3 ? R(25) : none;
      if (g == 2) return w == 3 ? R(39) : none;
      if (g == 3) return w == 3 ? R(34) : none;
      return none;
    case 4:
      if (g == 1) return 22;
      if (g == 2) return 23;
      return none;
    case 5:
      if (g == 0 || g == 2) return 40;
      if (g == 1) return 24;
      return none;
    case 6:
    case 14:
      // Kinds 6 and 14 share one rule: a non-zero type_detail picks 18, and zero picks 31.
      if (g == 0 || g == 1 || g == 3) return R(t != 0 ? 18 : 31);
      return none;
    case 7:
      if (g == 0) return 20;
      if (g == 1) {
        // For group 1, a non-zero type_detail wins before the weapon is checked, so t 1 with w 3
        // still gives 43.
        if (t != 0) return 43;
        return w == 1 ? R(15) : w == 3 ? R(14) : none;
      }
      if (g == 2) return w == 1 ? R(36) : w == 3 ? R(37) : none;
      if (g == 3) return w == 3 ? R(21) : none;
      if (g == 4) return 32;
      return none;
    case 8:
      if (g == 1) return 11;
      if (g == 4) return 33;
      return none;
    case 9:
      if (g == 0) return 9;
      if (g == 1 || g == 5) return 27;
      if (g == 2) return 28;
      return none;
    case 10:
      if (g == 0) {
        if (w == 1) return 10;
        if (w == 2) return 29;
        // Among group 0's w 3 records, only names containing "Ag" get 42.
        if (w == 3) return R(contains(u.name, "Ag") ? 42 : 2);
        return none;
      }
      if (g == 1) return w == 1 ? R(15) : w == 2 ? R(30) : w == 3 ? R(13) : none;
      return none;
    case 15: return g == 0 ? R(3) : none;
    case 18:
      // Only w 3 maps, to 20 for group 0 and to 21 for group 3.
      if (g == 0 || g == 3) return w == 3 ? R(g == 0 ? 20 : 21) : none;
      return none;
    // Kind 19 gives 17 for every nation from 0 to 5.
    case 19: return 17;
    default: return none;
  }
}

}  // namespace

// Picks a row text of the second game's unit table from kind, group and name markers, for
// unit_type_find to look up; nations above 8 give nothing. Within each branch the checks run in
// order and the first match wins.
std::optional<std::string> unit_type_text_vorsanth(const ScenarioUnit& u) {
  if (u.nation > 8) return std::nullopt;
  const std::uint8_t g = nation_group(u.nation);
  const std::string_view n = u.name;
  // type_detail plays no part in this game's rules.
  const auto [t, w, x, l] = record_bytes(u);
  (void)t;
  auto s = [](std::string_view v) { return Text(std::string(v)); };
  const Text none;
  switch (u.kind) {
    case 0:
      if (g == 0 || g == 3) return s("Greek Leader");
      if (g == 6)
        return contains(n, kNamedLeaders.vorsanth_roman_marker) ? s(kNamedLeaders.vorsanth_roman)
                                                                : s("Roman Leader");
      if (g == 7) {
        // The "Vorsanth" test comes first, so a name holding both it and the Greek marker gives
        // "Vorsanth".
        if (contains(n, "Vorsanth")) return s("Vorsanth");
        if (contains(n, kNamedLeaders.vorsanth_greek_marker)) return s("Greek Leader");
        return s("Carthaginian Leader");
      }
      if (g == 8)
        return contains(n, kNamedLeaders.vorsanth_persian_marker) ? s(kNamedLeaders.vorsanth_persian)
                                                                  : s("Persian Leader");
      return none;
    case 2:
      if (g == 0 || g == 6 || g == 7) return s("Carthaginian Heavy Cavalry");
      // A non-zero extra byte selects the cataphracted row.
      if (g == 8) return x ? s("Persian Cataphracted Cavalry") : s("Persian Heavy Cavalry");
      return none;
    case 3:
      if (g == 6 || g == 7) {
        if (contains(n, "Aetolia")) return s("Greek Cavalry");
        if (contains(n, "Taren")) return s("Macedonian Lancer");
        return s("Numidian Light Cavalry");
      }
      if (g == 8) {
        // w 0 and 1 pick lancers or archers; any other weapon falls through to nothing.
        if (w == 0) return s("Persian Lancers");
        if (w == 1) return s("Persian Light Cavalry (Archers)");
      }
      return none;
    case 4: return g == 8 ? s("Persian Chariots") : none;
    case 5:
      if (g == 6 || g == 7) return s("African Elephant");
      if (g == 8) return s("Indian Elephant (Javelin)");
      return none;
    case 6:
    case 14:
      if (g == 0 || g == 3 || g == 7 || g == 8) {
        // Any of these markers gives "Hypaspist" before "Numid" is tried, so a name with both
        // "Numid" and "Africa" is a Hypaspist.
        for (std::string_view m : {"Iber", "Liby", "Africa", "Macedon", "Mazedon"}) {
          if (contains(n, m)) return s("Hypaspist");
        }
        if (contains(n, "Numid")) return s("Numidian Heavy Infantry");
        return s("Hoplite");
      }
      if (g == 6) {
        // "AS" is matched case-sensitively anywhere in the name.
        if (contains(n, "Triarii")) return contains(n, "AS") ? s("AS Triarii") : s("Triarii");
        if (contains(n, "Macedon")) return s("Hypaspist");
        return s("Hoplite");
      }
      return none;
    case 7:
      // Group 6 returns nothing for a name with none of its markers, while the groups below fall
      // back to the Iberian row.
      if (g == 6) {
        if (contains(n, "Iber")) return s("Iberian Light Infantry");
        if (contains(n, "Numid")) return s("Numidian Light Infantry");
        if (contains(n, "Ach")) return s("Greek Light Infantry");
        if (contains(n, "Pergamum")) return s("Macedonian Light Infantry");
        if (contains(n, "Velite")) return contains(n, "AS") ? s("AS Velites") : s("Velites");
        return none;
      }
      if (g == 0 || g == 7 || g == 8) {
        if (contains(n, "Numid") || contains(n, "Africa")) return s("Numidian Light Infantry");
        if (contains(n, "Thra") || contains(n, "Illyr")) return s("Greek Light Infantry");
        if (contains(n, "Macedon")) return s("Macedonian Light Infantry");
        if (contains(n, "Capp")) return s("Persian Light Infantry");
        return s("Iberian Light Infantry");
      }
      return none;
    case 8:
      if (g == 0) return s("Hypaspist");
      if (g == 6) {
        if (contains(n, "Numid")) return s("Numidian Medium Infantry");
        if (contains(n, "Athaman")) return s("Athamanian Medium Infantry");
        return s("Hypaspist");
      }
      if (g == 7) {
        if (contains(n, "Celt")) {
          // The three Celtic rows are spread by name_pick, so each distinct name always lands on
          // the same row.
          return name_pick(n, "Celtic Medium Infantry (1)", "Celtic Medium Infantry (2)",
                           "Celtic Medium Infantry (3)");
        }
        if (contains(n, "Gaul") || contains(n, "Liguria")) return s("Gallic Medium Infantry");
        if (contains(n, "Afri")) return s("Numidian Medium Infantry");
        return s("Iberian Medium Infantry");
      }
      if (g == 8) return s("Persian Medium Infantry");
      return none;
    case 9:
      if (g == 6) return s("Macedonian Lancer");
      if (g == 7) {
        if (contains(n, "Celt")) return s("Celtic Lancer");
        if (contains(n, "Gaul")) return s("Gallic Lancer");
        return s("Iberian Lancer");
      }
      if (g == 8) return contains(n, "Taren") ? s("Macedonian Lancer") : s("Persian Lancers");
      return none;
    case 10:
      if (g == 6) {
        if (w == 1) return contains(n, "Crete") ? s("Macedonian Archers") : s("Iberian Archers");
        if (w == 2) return contains(n, "Trall") ? s("Macedonian Slingers") : s("Balaeric Slinger");
        return none;
      }
      if (g == 7) return contains(n, "Iber") ? s("Iberian Archers") : s("Balaeric Slinger");
      if (g == 8) {
        if (w == 1) return contains(n, "Crete") ? s("Macedonian Archers") : s("Persian Archers");
        if (w == 2) return contains(n, "Trall") ? s("Macedonian Slingers") : s("Persian Slingers");
        if (w == 3) return s("Persian Javelin");
      }
      return none;
    case 19: return (g == 0 || g == 7 || g == 8) ? s("Phalanx") : none;
    case 21:
      // Kind 21 is decided by the legion value alone, in any group: 1, 2 and 3 give three rows,
      // and any other value or no value gives nothing.
      if (!l) return none;
      if (*l == 1) return s("Hastati");
      if (*l == 2) return s("Principe");
      if (*l == 3) return s("Cohort");
      return none;
    case 22: return g == 6 ? (contains(n, "AS") ? s("AS Roman Cavalry") : s("Roman Cavalry")) : none;
    default: return none;
  }
}

// Follows the same pattern as the second game's rules, but groups by army_nation instead of nation
// and accepts nations up to 11; groups 9..11 are those nations unchanged.
std::optional<std::string> unit_type_text_ilvret(const ScenarioUnit& u) {
  if (u.army_nation > 11) return std::nullopt;
  const std::uint8_t g = nation_group(u.army_nation);
  const std::string_view n = u.name;
  const auto [t, w, x, l] = record_bytes(u);
  (void)t;
  auto s = [](std::string_view v) { return Text(std::string(v)); };
  const Text none;
  switch (u.kind) {
    case 0:
      if (g == 3) return s("Pontine Leader");
      if (g == 6) return s("Varrenian Leader");
      if (g == 9)
        return n == kNamedLeaders.ilvret_title ? s(kNamedLeaders.ilvret_title) : s("Ilvretian Leader");
      if (g == 10) {
        return n == kNamedLeaders.ilvret_varrenian ? s(kNamedLeaders.ilvret_varrenian)
                                                   : s("Varrenian Leader");
      }
      if (g == 11)
        return n == kNamedLeaders.ilvret_tribal ? s(kNamedLeaders.ilvret_tribal) : s("Tribal Leader");
      return none;
    case 1:
    case 17:
      if (g == 6) return s("Scorpion");
      // Names containing "Sco" pick the scorpion row, and all others the ballista row.
      if (g == 9) return contains(n, "Sco") ? s("Ilvretian Scorpion") : s("Ilvretian Ballista");
      if (g == 10) return contains(n, "Sco") ? s("Varrenian Scorpion") : s("Varrenian Ballista");
      return none;
    case 2:
      if (g == 3) return x ? s("Pontine Cataphracted Cavalry") : s("Pontine Heavy Cavalry");
      return none;
    case 3:
      if (g == 3) return w == 1 ? s("Asian Light Cavalry (Archers)") : s("Greek Light Cavalry");
      if (g == 9) return s("Numidian Light Cavalry");
      if (g == 10) {
        if (w == 1) return s("Asian Light Cavalry (Archers)");
        if (contains(n, "Numid")) return s("Numidian Light Cavalry");
        return s("Greek Light Cavalry");
      }
      return none;
    case 4: return g == 3 ? s("Pontine Chariots") : none;
    case 5: return g == 10 ? s("African Elephant") : none;
    case 6:
    case 14: return g == 3 ? s("Pontine Heavy Infantry") : none;
    case 7:
      if (g == 3) return s("Pontine Light Infantry");
      if (g == 6 || g == 10) return contains(n, "Mar") ? s("Marines") : s("Numidian Light Infantry");
      if (g == 9) return s("Numidian Light Infantry");
      if (g == 11) {
        if (w == 1) return s("Tribal Archers");
        // w 3 and w 5 spread over three variants by name_pick; any other weapon falls back to the
        // plain light infantry row.
        if (w == 3)
          return name_pick(n, "Tribal Light Infantry", "Tribal Light Infantry B", "Tribal Light Infantry C");
        if (w == 5) return name_pick(n, "Tribal Axemen", "Tribal Axemen B", "Tribal Axemen C");
        return s("Tribal Light Infantry");
      }
      return none;
    case 8: return g == 3 ? s("Pontine Medium Infantry") : none;
    case 9: return (g == 6 || g == 9 || g == 10 || g == 11) ? s("Gallic Lancer") : none;
    case 10: {
      // Builds the row text from a side word and the weapon: group 9 with w 1 gives "Ilvretian
      // Archers", and groups 6 and 10 use "Numidian" when the name contains "Numid".
      std::string_view side;
      if (g == 3)
        side = "Pontine";
      else if (g == 9)
        side = "Ilvretian";
      else if (g == 6 || g == 10)
        side = contains(n, "Numid") ? "Numidian" : "Varrenian";
      else
        return none;
      if (w == 1) return std::string(side) + " Archers";
      if (w == 2) return std::string(side) + " Slingers";
      return none;
    }
    case 19: return g == 3 ? s("Phalanx") : none;
    case 22:
      if (g == 3 || g == 9) return s("Ilvretian Roman Cavalry");
      if (g == 6 || g == 10) return s("Varrenian Roman Cavalry");
      return none;
    case 23:
      if (g != 11) return none;
      // With no missile weapon, "Hel" is tested before "Tul" and "Ver", and names with none of
      // them get a tribal row by name_pick.
      if (w == 0) {
        if (contains(n, "Hel")) return s("Gallic Medium Infantry");
        if (contains(n, "Tul") || contains(n, "Ver")) {
          return name_pick(n, "Celtic Medium Infantry", "Celtic Medium Infantry B",
                           "Celtic Medium Infantry C");
        }
        return name_pick(n, "Tribal Barbarian Infantry", "Tribal Barbarian Infantry B",
                         "Tribal Barbarian Infantry C");
      }
      if (w == 5) return name_pick(n, "Tribal Axemen", "Tribal Axemen B", "Tribal Axemen C");
      return none;
    case 24:
      if (g == 6 || g == 9 || g == 10) return s("German Barbarian Cavalry");
      if (g == 11) return s("Tribal Barbarian Cavalry");
      return none;
    case 25: {
      if (g != 6 && g != 9 && g != 10) return none;
      // l must be 1..3 to index kGrades: l 2 in group 9 gives "Ilvretian Cohort Recruit".
      if (!l || *l < 1 || *l > 3) return none;
      static constexpr std::string_view kGrades[] = {"Veteran", "Recruit", "Conscript"};
      return std::string(g == 9 ? "Ilvretian" : "Varrenian") + " Cohort " + std::string(kGrades[*l - 1]);
    }
    default: return none;
  }
}

std::optional<UnitTypeId> unit_type_by_name_vorsanth(const ScenarioUnit& u) {
  // No text means no type; otherwise the text goes to the table lookup and its result is returned
  // as is.
  auto text = unit_type_text_vorsanth(u);
  if (!text) return std::nullopt;
  return unit_type_find(GameKind::Vorsanth, *text);
}

std::optional<UnitTypeId> unit_type_by_name_ilvret(const ScenarioUnit& u) {
  auto text = unit_type_text_ilvret(u);
  if (!text) return std::nullopt;
  return unit_type_find(GameKind::Ilvret, *text);
}

std::optional<UnitTypeId> unit_type_of_record(const ScenarioUnit& u) {
  // Routes by the record's game kind: the first game maps by numbers, the second and third by row
  // text, the editor by its stored unit index, and any other kind gives nothing.
  switch (u.game_kind) {
    case GameKind::Talvorian: return talvorian_type(u);
    case GameKind::Vorsanth: return unit_type_by_name_vorsanth(u);
    case GameKind::Ilvret: return unit_type_by_name_ilvret(u);
    case GameKind::Editor: return editor_unit_type(u.unit_type_index);
    default: return std::nullopt;
  }
}

}  // namespace tolvaran
