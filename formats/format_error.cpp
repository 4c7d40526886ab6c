/*
 * Renders a reader's error as one line, with its offset in 0x-prefixed hex.
 */
#include "formats/format_error.h"

#include <fmt/format.h>

namespace tolvaran {

std::string FormatError::text() const {
  if (kind == Kind::Eof) return fmt::format("unexpected end of data at offset {:#x}", offset);
  return fmt::format("invalid data at offset {:#x}: {}", offset, msg);
}

}  // namespace tolvaran
