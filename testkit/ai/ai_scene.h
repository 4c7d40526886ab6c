#pragma once

// A small battle in the middle of an activation, as a computer leader's plan
// meets it: unit 0 is the active leader of army 0 (group 1, charisma 3, at
// (1, 1)); the units of army 0 that are added in command form its command
// list; the order state holds `points` command points, none used.

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "testkit/game/battle_builder.h"

namespace tolvaran::testkit {

struct AiScene {
  BattleBuilder builder{12, 12};
  std::vector<UnitIndex> commanded;
  std::uint16_t points = 3;

  AiScene() {
    Unit leader = make_leader(4, Hex{1, 1}, 2, 0, 3);
    leader.group = 1;
    builder.add(leader);
  }
  // A unit of group 1.
  UnitIndex add(std::size_t unit_type, Hex hex, std::uint8_t facing, std::uint8_t army,
                bool in_command = true) {
    Unit u = make_unit(unit_type, hex, facing, army);
    u.group = 1;
    return add(u, in_command);
  }
  UnitIndex add(const Unit& u, bool in_command = true) {
    const UnitIndex i = builder.add(u);
    if (u.army == 0 && !u.is_leader && in_command) commanded.push_back(i);
    return i;
  }
  Game build() const {
    Game g = builder.build();
    g.activation.active = 0;
    g.order_state = OrderState{OrderPhase::LeaderActive, 0, points, 0};
    g.command_list = commanded;
    return g;
  }
};

}  // namespace tolvaran::testkit
