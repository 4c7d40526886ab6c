#pragma once

// A plan in the games' AI language for whole battles played computer against
// computer: every unit the active leader commands fires at the nearest enemy
// it can hit, else shocks an enemy before it, else moves toward the nearest
// enemy (and shocks when that brings one before it). Its orders block is
// that of leaders named "Leader". Used by the rules' AI battle and by the
// synthetic data folder's play scenario.

#include <string_view>

namespace tolvaran::testkit {

inline constexpr std::string_view kFightingPlanText = R"(' Computer against computer: every commanded unit fights.
var Volleys, Shocks, Moves;

' Fire at the nearest enemy in the arc, else shock the enemy in front, else
' close in on the nearest enemy and shock it when it stands in front then.
procedure fight(u)
{
  var h;
  h = findclosestenemytofire(u);
  if h >= 0 {
    if fire(u, h) == 1 { Volleys = Volleys + 1; return 1; }
  }
  h = findclosestenemytoattack(u);
  if h < 0 return 0;
  if canattack(u, h) == 1 { Shocks = Shocks + 1; return attack(u, h); }
  if movetoward(h, u) == 2 {
    Moves = Moves + 1;
    h = findclosestenemytoattack(u);
    if canattack(u, h) == 1 { Shocks = Shocks + 1; return attack(u, h); }
    return 2;
  }
  return 0;
}

procedure fightall(l)
{
  var u;
  u = getnextinlist(l);
  while u >= 0 {
    if canbeordered(u) == 1 and query(21, u) == 0 fight(u);
    u = getnextinlist(l);
  }
}

Plan {
  conditions {
    var l;
    l = getlist();
    assignlist(l, 6, getleader());
    Fight = sizeoflist(l) > 0;
  }
  Orders for Leader {
    Fight fightall(l);
  }
}
)";

}  // namespace tolvaran::testkit
