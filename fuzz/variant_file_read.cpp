// The ".var" reader on arbitrary bytes: an entry only when every field lies
// inside the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "start/variant_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto entry = tolvaran::variant_file_read(bytes)) {
    if (12 + entry->file.size() / 2 > size) __builtin_trap();
  }
  return 0;
}
