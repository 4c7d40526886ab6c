// Package entry names through the unpacking rule: a name it allows is one
// plain file name that stays inside the folder it is written to.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/editor_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  if (!tolvaran::editor_package_name_allowed(name)) return 0;
  const std::filesystem::path folder = "scenarios";
  const std::filesystem::path joined = folder / name;
  if (joined.parent_path() != folder || joined.filename() != name) __builtin_trap();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
