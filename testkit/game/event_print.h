/*
 * Gives hexes and the game's event structs a one-line text form for test failure messages. The
 * overloads share one namespace with the types, so they are found by argument-dependent lookup,
 * and the event printers reuse the hex printer for positions.
 */
#pragma once

// Readable test failure messages for hexes and game events.

#include <ostream>

#include "game/game.h"

namespace tolvaran {

// Prints as "(col, row)", for example "(3, 7)".
inline void PrintTo(const Hex& h, std::ostream* os) { *os << "(" << h.col << ", " << h.row << ")"; }

inline void PrintTo(const MoveEvent& e, std::ostream* os) {
  *os << "Move " << e.unit << (e.quiet ? " quiet" : "") << " [";
  // The hexes are printed back to back with no separator, for example "Move 4 [(1, 2)(1, 3)]".
  for (const Hex& h : e.path) PrintTo(h, os);
  *os << "]";
}

// The int() casts make one-byte fields print as numbers rather than as characters.
inline void PrintTo(const VolleyEvent& e, std::ostream* os) {
  *os << "Volley " << e.shooter << " -> " << e.target << " type " << int(e.missile_type)
      << (e.hit ? " hit" : " miss");
}

inline void PrintTo(const CohesionHitsEvent& e, std::ostream* os) {
  *os << "CohesionHits " << e.unit << " ";
  PrintTo(e.hex, os);
  *os << " +" << e.hits << " = " << e.total << " facing " << int(e.facing) << " cause " << int(e.cause);
}

inline void PrintTo(const EliminatedEvent& e, std::ostream* os) {
  *os << "Eliminated " << e.unit << " ";
  PrintTo(e.hex, os);
  *os << " facing " << int(e.facing);
}

inline void PrintTo(const RoutingEvent& e, std::ostream* os) {
  *os << "Routing " << e.unit << " ";
  PrintTo(e.hex, os);
  *os << " facing " << int(e.facing);
}

inline void PrintTo(const ShockEvent& e, std::ostream* os) {
  *os << "Shock [";
  // Each index is followed by a space, so the output reads like "Shock [3 5 ] on [7 ]".
  for (UnitIndex i : e.attackers) *os << i << " ";
  *os << "] on [";
  for (UnitIndex i : e.defenders) *os << i << " ";
  *os << "]";
}

}  // namespace tolvaran
