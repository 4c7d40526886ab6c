/*
 * Starts external programs with posix_spawn and an argument vector, then either collects their
 * standard output or leaves them running. spawn_process sets standard input and standard error to
 * /dev/null, can dup a close-on-exec pipe onto standard output, and can change the child's folder
 * before exec. kill_and_reap and wait_for end a child and reap it. run_and_collect reads the pipe
 * to its end under a byte limit. start_detached_program leaves the wait to a detached thread.
 */
#include "media/process.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvaran {

namespace {

// Retries waitpid only while a signal interrupts it; any other failure, such as a child already
// reaped, ends the loop. The exit status is discarded.
void wait_for(int pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<ChildProcess> spawn_process(const std::string& program, const std::vector<std::string>& args,
                                          bool capture_output, const std::optional<std::filesystem::path>& working_dir) {
  int fds[2] = {-1, -1};
  // Both pipe ends are close-on-exec, so the child keeps only the copy that dup2 makes on
  // descriptor 1, which does not carry the flag.
  if (capture_output && pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order added, before exec.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (capture_output) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  }
  if (working_dir) posix_spawn_file_actions_addchdir_np(&actions, working_dir->c_str());
  // argv needs non-const char pointers, so the strings are copied first; the pointers are taken
  // only after every insert, and they stay valid while `owned` lives.
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // A name holding "/" is used as a path; any other is looked up on PATH by posix_spawnp.
  const bool search = program.find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed on success and failure alike; otherwise reads would never see
  // end of stream after the child exits.
  if (capture_output) close(fds[1]);
  // posix_spawn reports failure through its return value, not errno.
  if (rc != 0) {
    if (capture_output) close(fds[0]);
    return std::nullopt;
  }
  return ChildProcess{pid, capture_output ? fds[0] : -1};
}

void kill_and_reap(ChildProcess& child) {
  // The pid > 0 test keeps kill away from 0 and -1, which would signal whole process groups.
  // Resetting the fields makes a second call do nothing.
  if (child.pid > 0) {
    kill(child.pid, SIGKILL);
    wait_for(child.pid);
    child.pid = -1;
  }
  if (child.out_fd >= 0) {
    close(child.out_fd);
    child.out_fd = -1;
  }
}

bool read_full(int fd, std::uint8_t* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    // A short read just continues. Bytes already read stay in `buffer` when false is returned.
    const ssize_t n = read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<CollectedOutput> run_and_collect(const std::string& program, const std::vector<std::string>& args,
                                               std::uint64_t limit) {
  auto child = spawn_process(program, args, true);
  if (!child) return std::nullopt;
  CollectedOutput out;
  std::uint8_t chunk[65536];
  while (true) {
    const ssize_t n = read(child->out_fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // The check runs before appending, so output of exactly `limit` bytes is kept. With limit 100,
    // 80 held and 30 read, the result is too_long with no bytes.
    if (out.bytes.size() + static_cast<std::uint64_t>(n) > limit) {
      out.too_long = true;
      out.bytes.clear();
      out.bytes.shrink_to_fit();
      break;
    }
    out.bytes.insert(out.bytes.end(), chunk, chunk + n);
  }
  if (out.too_long) {
    // The child may be blocked writing to the pipe, so it is killed rather than waited for;
    // kill_and_reap also closes out_fd.
    kill_and_reap(*child);
  } else {
    close(child->out_fd);
    wait_for(child->pid);
  }
  return out;
}

bool start_detached_program(const std::filesystem::path& program, const std::filesystem::path& working_dir) {
  // The path is made absolute because the chdir file action runs before exec; a relative path
  // would then be resolved in working_dir.
  auto child = spawn_process(std::filesystem::absolute(program).string(), {}, false, working_dir);
  if (!child) return false;
  // Reaped when it ends, so that it never lingers as a zombie; nobody waits
  // for this thread.
  std::thread([pid = child->pid] { wait_for(pid); }).detach();
  return true;
}

}  // namespace tolvaran
