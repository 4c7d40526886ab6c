#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_writer.h"

namespace tolvaran::testkit {

using tolvaran::ByteWriter;
using ByteVec = std::vector<std::uint8_t>;

}  // namespace tolvaran::testkit
