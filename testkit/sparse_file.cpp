/*
 * Makes sparse files with ftruncate and reads this process's rchar counter from /proc/self/io.
 * Either helper aborts the process on failure.
 */
#include "testkit/sparse_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tolvaran::testkit {

void write_sparse_file(const std::filesystem::path& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // ftruncate extends the emptied file with a hole. The descriptor is closed whether or not that
  // succeeds.
  const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (fd >= 0) ::close(fd);
  if (!made) {
    std::fprintf(stderr, "cannot make the sparse file %s\n", path.c_str());
    std::abort();
  }
}

std::uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  std::fprintf(stderr, "no rchar in /proc/self/io\n");
  std::abort();
}

}  // namespace tolvaran::testkit
