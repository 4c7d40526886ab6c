/*
 * Runs zenity as a child process with its standard output on a pipe, reads all it prints, waits
 * for it to exit, and turns the exit status and text into a FolderPick. Pipe closes whichever ends
 * it still holds on every return path, so no early return leaks a descriptor.
 */
#include "start/folder_picker.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to the child so zenity inherits this process's environment.
extern char** environ;

namespace tolvaran {

namespace {

// The most of zenity's answer kept: a path is far shorter.
constexpr std::size_t kMaxAnswer = 64 * 1024;

struct Pipe {
  int read = -1, write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

}  // namespace

FolderPick ZenityFolderPicker::pick(const std::string& title) {
  Pipe out;
  int fds[2];
  // O_CLOEXEC keeps both ends out of the child, except the copy that dup2 makes as its standard
  // output.
  if (::pipe2(fds, O_CLOEXEC) != 0) return FolderPickerMissing{std::strerror(errno)};
  out.read = fds[0];
  out.write = fds[1];

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return FolderPickerMissing{"cannot prepare zenity"};
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  std::vector<std::string> args{"zenity", "--file-selection", "--directory", "--title=" + title};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return FolderPickerMissing{std::strerror(spawned)};
  ::close(out.write);
  out.write = -1;

  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out.read, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past kMaxAnswer, reads continue but are thrown away, so the child never blocks on a full
    // pipe. The kept text can run up to one buffer past the limit.
    if (answer.size() < kMaxAnswer) answer.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // Any waitpid failure other than an interrupt is reported as a cancel.
    if (errno != EINTR) return FolderCancelled{};
  }
  // A program that is not there ends with status 127 from the spawned child.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return FolderPickerMissing{"zenity not found"};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return FolderCancelled{};
  // Only one trailing line end is removed.
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  if (answer.empty()) return FolderCancelled{};
  return FolderChosen{std::filesystem::path(answer)};
}

}  // namespace tolvaran
