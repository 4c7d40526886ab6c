#pragma once

// A synthetic basicman.ai for the editor's generated plans: the nation
// constants and the procedures the plans call. Each order procedure counts
// its calls in a global, and a group move keeps its target, the sum of all
// its targets and the leader it was given for, so a test reads from the
// plan's globals which orders a battle gave; then each acts through the host
// and finishes the leader.

#include <string_view>

namespace tolvaran::testkit {

inline constexpr std::string_view kEditorPlanLibrary = R"(' Library of the generated plans (synthetic).
const GREEK 0, PERSIAN 1, MACEDONIAN 2, INDIAN 3, DANUBIAN 4, SCYTHIAN 5, ROMAN 6,
      CARTHAGINIAN 7, SELEUCID 8, ILVRETIAN 9, VARRENIAN 10, BARBARIAN 11, UNKNOWN 255;
var MoveOrders, MoveTarget, MoveTargetSum, MoveLeader, DefendOrders, BerserkOrders, OtherOrders;

procedure FigurePriority(level, percent)
{
  return 0;
}

procedure PosAcheived(hex, nation)
{
  return 0;
}

procedure CommandOtherUnits()
{
  OtherOrders = OtherOrders + 1;
  return finishleader();
}

procedure Defend()
{
  DefendOrders = DefendOrders + 1;
  return finishleader();
}

procedure AggressiveGroupMove(hex)
{
  MoveOrders = MoveOrders + 1;
  MoveTarget = hex;
  MoveTargetSum = MoveTargetSum + hex;
  MoveLeader = getleader();
  groupmove(hex);
  return finishleader();
}

procedure GroupBerserk()
{
  BerserkOrders = BerserkOrders + 1;
  dogroupberserk();
  return finishleader();
}
)";

}  // namespace tolvaran::testkit
