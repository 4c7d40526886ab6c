#pragma once

// Rich text as plain lines: the characters of the body with paragraph marks,
// tabs, line breaks and the typographic quotes and dashes; the font, colour
// and style tables, document information, pictures, headers, footers and
// optional destinations are dropped, every other control word ignored.

#include <string>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

struct RtfText {
  // One line per paragraph, trimmed; a line break inside a paragraph is a
  // "\n" inside its line. Empty lines stay, also a last one after a final
  // paragraph mark.
  std::vector<std::string> lines;
  bool operator==(const RtfText&) const = default;
};

// Never fails: malformed input gives whatever text survives.
RtfText rtf_to_text(Bytes bytes);

}  // namespace tolvaran
