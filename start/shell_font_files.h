#pragma once

// The two font files of the program's own screens, built into the program:
// DejaVu Serif, regular and bold.

#include <cstddef>
#include <cstdint>

namespace tolvaran {

extern const std::uint8_t kSerifRegular[];
extern const std::size_t kSerifRegular_size;
extern const std::uint8_t kSerifBold[];
extern const std::size_t kSerifBold_size;

}  // namespace tolvaran
