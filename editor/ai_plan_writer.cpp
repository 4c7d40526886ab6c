#include "editor/ai_plan_writer.h"

#include <algorithm>

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

constexpr std::string_view kNations[12] = {"Greek",    "Persian",      "Macedonian", "Indian",
                                           "Danubian", "Scythian",     "Roman",      "Carthaginian",
                                           "Seleucid", "Ilvretian",    "Varrenian",  "Barbarian"};

constexpr std::string_view kOrdinals[kEditorOrderSlots] = {
    "First",   "Second",  "Third",      "Fourth",     "Fifth",      "Sixth",     "Seventh",
    "Eighth",  "Ninth",   "Tenth",      "Eleventh",   "Twelfth",    "Thirteenth", "Fourteenth",
    "Fifteenth", "Sixteenth", "Seventeenth", "Eighteenth", "Nineteenth", "Twentieth"};

struct PlanOrder {
  std::string name;  // {G}{N}: the procedure is Figure{name}Move
  std::string done;  // {G}{N}MoveDone
  std::uint32_t until = 0;
  std::uint32_t kind = 0;
  std::uint32_t hex = 0;
};

struct PlanGroup {
  std::string orders_for;  // the leader's name as plan code spells it
  std::uint32_t final_order = 0;
  std::vector<PlanOrder> orders;
};

struct SideLeader {
  std::size_t unit = 0;
  std::vector<std::string> keys;  // what the driver's look-up tries for it, in order
};

bool any_equal(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return equal_ignoring_ascii_case(n, name); });
}

// The "Orders for" name of the leader `unit`, among every leader of the
// side's nation (a battle runs the side's plan for each of them). The name's
// plain spelling is kept when no other leader's look-up can reach it, and
// when no other leader's group name (see ai_leader_group_block_name) is one
// of the look-up names of this leader, which could reach this leader before
// its own block; otherwise the group name, which the look-up tries first and
// which no other leader of the side has. So "Marcus" beside "Marcus Varo"
// (whose first word is "Marcus") and two leaders named alike get group names.
std::string orders_for(const EditorDocument& doc, const std::vector<SideLeader>& leaders, std::size_t unit) {
  const ScenarioUnit& u = doc.scenario.units[unit];
  const std::string plain = ai_plan_identifier(u.name);
  const std::vector<std::string> own = ai_leader_block_keys(u.name, u.group);
  for (const SideLeader& other : leaders) {
    if (other.unit == unit) continue;
    // The group name comes first among a leader's look-up names.
    if (any_equal(other.keys, plain) || any_equal(own, other.keys.front())) return own.front();
  }
  return plain;
}

std::vector<PlanGroup> side_groups(const EditorDocument& doc, std::uint8_t nation) {
  std::vector<PlanGroup> out;
  if (!doc.scenario.editor) return out;
  std::vector<SideLeader> leaders;
  for (std::size_t i = 0; i < doc.scenario.units.size(); ++i) {
    const ScenarioUnit& u = doc.scenario.units[i];
    if (u.kind == 0 && u.nation == nation) leaders.push_back({i, ai_leader_block_keys(u.name, u.group)});
  }
  std::vector<std::string> used;
  for (const EditorGroup& g : doc.scenario.editor->groups) {
    const auto leader = editor_group_leader(doc, g.number);
    if (!leader || doc.scenario.units[*leader].nation != nation) continue;
    PlanGroup pg;
    pg.orders_for = orders_for(doc, leaders, *leader);
    pg.final_order = g.final_order;
    // Two groups of one name (an opened file may hold them) would declare
    // the same flags and procedures: a later one gets one more leading "_".
    std::string group = ai_plan_identifier(g.name);
    while (std::find(used.begin(), used.end(), group) != used.end()) group.insert(group.begin(), '_');
    used.push_back(group);
    std::uint32_t turns = 0;
    for (std::size_t slot = 0; slot < g.orders.size(); ++slot) {
      const EditorOrderSlot& o = g.orders[slot];
      if (o.kind == 0) continue;
      turns += o.turns;
      PlanOrder po;
      po.name = group + std::string(kOrdinals[slot]);
      po.done = po.name + "MoveDone";
      po.until = turns;
      po.kind = o.kind;
      po.hex = o.hex >= doc.map.hex_number_base ? o.hex - doc.map.hex_number_base : 0;
      pg.orders.push_back(std::move(po));
    }
    out.push_back(std::move(pg));
  }
  return out;
}

std::string action(const PlanOrder& o) {
  if (o.kind == 1) return "Defend()";
  if (o.kind == 2) return fmt::format("AggressiveGroupMove({})", o.hex);
  return "GroupBerserk()";
}

}  // namespace

std::string_view ai_plan_nation_name(std::uint8_t nation) { return nation < 12 ? kNations[nation] : "Unknown"; }

std::string ai_plan_write(const EditorDocument& doc, EditorSide side) {
  const std::uint8_t nation = side == EditorSide::Home ? doc.scenario.home.nation : doc.scenario.visitor.nation;
  const std::string_view nation_name = ai_plan_nation_name(nation);
  const std::string nation_upper = ascii_uppered(nation_name);
  const std::vector<PlanGroup> groups = side_groups(doc, nation);
  std::vector<const PlanOrder*> orders;
  for (const PlanGroup& g : groups) {
    for (const PlanOrder& o : g.orders) orders.push_back(&o);
  }

  std::string out = fmt::format("' {} A/I Plan #1\nAutoGeneratedAI\n{{\n\timport \"basicman.ai\";\n\n", nation_name);
  if (!orders.empty()) {
    out += "\tvar ";
    for (std::size_t i = 0; i < orders.size(); ++i) {
      if (i > 0) out += ",\n\t\t";
      out += orders[i]->done;
    }
    out += ";\n\n";
  }
  for (const PlanOrder* o : orders) out += fmt::format("\tprocedure Figure{}Move();\n", o->name);
  out += "\n\tConditions\n\t{\n\t\tvar Default, NoUnits, Regroup";
  for (const PlanOrder* o : orders) out += fmt::format(", {}Move", o->name);
  out +=
      ";\n\n\t\tDefault = True;\n\t\tNoUnits = (GroupListGetSize() == 0);\n\t\tRegroup = FigurePriority(3, 40);\n";
  for (const PlanOrder* o : orders) out += fmt::format("\t\t{0}Move = Figure{0}Move();\n", o->name);
  out += "\t};\n\n";
  for (const PlanOrder* o : orders) {
    out += fmt::format("\tprocedure Figure{}Move()\n\t{{\n\t\tif ({})\n\t\t\treturn False;\n", o->name, o->done);
    out += fmt::format("\t\tif (GetTurnNum() > {})\n\t\t{{\n\t\t\t{} = True;\n\t\t\treturn False;\n\t\t}};\n", o->until,
                       o->done);
    if (o->kind == 2) {
      out += fmt::format("\t\tif (PosAcheived({}, {}))\n\t\t{{\n\t\t\t{} = True;\n\t\t\treturn False;\n\t\t}};\n", o->hex,
                         nation_upper, o->done);
    }
    out += "\t\treturn True;\n\t};\n\n";
  }
  for (const PlanGroup& g : groups) {
    out += fmt::format("\tOrders for {}\n\t{{\n\t\tNoUnits CommandOtherUnits();\n\t\tRegroup Defend();\n", g.orders_for);
    for (const PlanOrder& o : g.orders) out += fmt::format("\t\t{}Move {};\n", o.name, action(o));
    out += fmt::format("\t\tDefault {};\n\t}};\n\n", g.final_order == 3 ? "GroupBerserk()" : "Defend()");
  }
  out += "}\n";
  return out;
}

}  // namespace tolvaran
