/*
 * Reads regular files into memory under a byte limit, either whole files that must fit the limit
 * or heads cut at it. Every public reader goes through read_bounded, which opens without blocking,
 * checks the opened file's kind and stated size, then reads in 64 KiB chunks. FileReadError
 * records the failure kind, the limit and any system error text. file_read_error_text turns it
 * into a message, and byte_size_text formats the limit.
 */
#include "formats/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace tolvaran {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  // A value of -1 means nothing to close, so a failed open needs no special case.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

FileReadError failure(FileReadFailure kind, FileLimit limit, int error = 0) {
  // An error of 0 gives no system text.
  return FileReadError{kind, limit, error != 0 ? std::string(std::strerror(error)) : std::string()};
}

// Opening with O_NONBLOCK keeps a pipe without a writer from blocking the
// open; the kind and size are then taken from the opened file itself. Reads
// at most `most` bytes; `most + 1` bytes read, or a stated size above
// `most`, is TooLarge when `refuse_more` (a whole-file read), else the read
// stops at `most` (a head).
tl::expected<std::vector<std::uint8_t>, FileReadError> read_bounded(const std::filesystem::path& path,
                                                                    FileLimit limit, bool refuse_more) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    // errno is saved at once, before other calls can change it. A missing file or a path through a
    // non-directory is Missing, without system text.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return tl::unexpected(failure(FileReadFailure::Missing, limit));
    return tl::unexpected(failure(FileReadFailure::Unreadable, limit, error));
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return tl::unexpected(failure(FileReadFailure::Unreadable, limit, errno));
  if (!S_ISREG(info.st_mode)) return tl::unexpected(failure(FileReadFailure::NotRegular, limit));
  // A negative stated size counts as 0.
  const auto stated = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  if (refuse_more && stated > limit.bytes) return tl::unexpected(failure(FileReadFailure::TooLarge, limit));
  // One byte past the limit tells a whole-file read that the file grew.
  const std::uint64_t most = refuse_more ? limit.bytes + 1 : limit.bytes;
  std::vector<std::uint8_t> bytes;
  // The smaller of stated size and limit, so a misstated size cannot reserve past the limit.
  bytes.reserve(static_cast<std::size_t>(std::min(stated, limit.bytes)));
  std::uint8_t chunk[65536];
  while (bytes.size() < most) {
    // Each read asks for at most the chunk and at most the bytes still allowed.
    const std::uint64_t want = std::min<std::uint64_t>(sizeof chunk, most - bytes.size());
    const ssize_t got = ::read(file.fd, chunk, static_cast<std::size_t>(want));
    if (got < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(failure(FileReadFailure::Unreadable, limit, errno));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // Example: a whole-file read with limit 10 reads at most 11 bytes; a file that grew to 12 gives
  // 11 and fails. A head read stops at the limit, so this never fires for it.
  if (bytes.size() > limit.bytes) return tl::unexpected(failure(FileReadFailure::TooLarge, limit));
  return bytes;
}

}  // namespace

std::string byte_size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024;
  // Only whole multiples get a unit: 2097152 gives 2 MiB and 3072 gives 3 KiB, while 1536 and 0
  // fall through to bytes and 1 gives 1 byte.
  if (bytes >= kMiB && bytes % kMiB == 0) return fmt::format("{} MiB", bytes / kMiB);
  if (bytes >= kKiB && bytes % kKiB == 0) return fmt::format("{} KiB", bytes / kKiB);
  return fmt::format("{} {}", bytes, bytes == 1 ? "byte" : "bytes");
}

std::string file_read_error_text(const FileReadError& error, std::string_view name) {
  switch (error.failure) {
    case FileReadFailure::Missing: return fmt::format("{} not found", name);
    case FileReadFailure::NotRegular: return fmt::format("{} is not a regular file", name);
    case FileReadFailure::TooLarge:
      return fmt::format("{} is larger than {}, the most {} may be", name, byte_size_text(error.limit.bytes),
                         error.limit.kind);
    // Unreadable leaves the switch to share the system-text handling below.
    case FileReadFailure::Unreadable: break;
  }
  if (error.system.empty()) return fmt::format("{} cannot be read", name);
  return fmt::format("{} cannot be read: {}", name, error.system);
}

tl::expected<std::vector<std::uint8_t>, FileReadError> read_regular_file(const std::filesystem::path& path,
                                                                         FileLimit limit) {
  return read_bounded(path, limit, true);
}

std::optional<std::vector<std::uint8_t>> read_regular_file_or_none(const std::filesystem::path& path,
                                                                   FileLimit limit) {
  // Every failure, TooLarge included, becomes nothing.
  auto bytes = read_bounded(path, limit, true);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

tl::expected<std::string, FileReadError> read_text_file(const std::filesystem::path& path, FileLimit limit) {
  auto bytes = read_bounded(path, limit, true);
  if (!bytes) return tl::unexpected(std::move(bytes.error()));
  // Bytes are copied unchanged; no encoding is checked.
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> read_regular_file_head(const std::filesystem::path& path,
                                                                std::uint64_t head) {
  // A longer file is cut at head rather than refused; the limit's kind text only reaches messages,
  // which this function discards.
  auto bytes = read_bounded(path, FileLimit{head, "a file's head"}, false);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

}  // namespace tolvaran
