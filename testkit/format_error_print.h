#pragma once

#include <ostream>

#include "formats/format_error.h"

namespace tolvaran {

// Lets GoogleTest show a FormatError by its text and the bytes it wanted.
inline void PrintTo(const FormatError& e, std::ostream* os) {
  *os << e.text();
  if (e.kind == FormatError::Kind::Eof) *os << " (needed " << e.needed << ")";
}

}  // namespace tolvaran
