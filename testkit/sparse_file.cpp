#include "testkit/sparse_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>

namespace tolvaran::testkit {

void write_sparse_file(const std::filesystem::path& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (fd >= 0) ::close(fd);
  if (!made) {
    std::fprintf(stderr, "cannot make the sparse file %s\n", path.c_str());
    std::abort();
  }
}

}  // namespace tolvaran::testkit
