#pragma once

#include <cstdint>
#include <filesystem>

namespace tolvaran::testkit {

// 200 GiB: far above every limit of a whole-file read, and an allocation of
// that size aborts a sanitized test at once.
inline constexpr std::uint64_t kHugeFileBytes = std::uint64_t{200} << 30;

// Makes (or truncates) a file of `size` bytes that takes no room on disk: a
// hole of zero bytes made by ftruncate. Fails the calling test when it cannot.
void write_sparse_file(const std::filesystem::path& path, std::uint64_t size = kHugeFileBytes);

// The bytes this process has read from files so far: rchar of
// /proc/self/io, which counts the reading of /proc/self/io too (a few hundred
// bytes). Aborts where the system does not tell it.
std::uint64_t bytes_read_so_far();

}  // namespace tolvaran::testkit
