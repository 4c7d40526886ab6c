#pragma once

// Child processes started with an argument vector, never through a shell:
// standard input from /dev/null, standard error discarded, standard output
// a pipe when asked. Every descriptor of ours is close-on-exec.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvaran {

struct ChildProcess {
  int pid = -1;
  int out_fd = -1;  // the read end of its standard output, or -1
};

// Starts `program` (looked up on the search path when it holds no "/") with
// these arguments. Nothing when it cannot be started.
std::optional<ChildProcess> spawn_process(const std::string& program, const std::vector<std::string>& args,
                                          bool capture_output,
                                          const std::optional<std::filesystem::path>& working_dir = std::nullopt);

// Kills the child (an error, as when it has already ended, is ignored),
// waits for it and closes its pipe.
void kill_and_reap(ChildProcess& child);

// Reads until `buffer` is full; false at the end of the stream or an error.
bool read_full(int fd, std::uint8_t* buffer, std::size_t size);

struct CollectedOutput {
  std::vector<std::uint8_t> bytes;
  bool too_long = false;  // the output passed the limit; the child was killed
};

// Runs the program to its end and collects its standard output, at most
// `limit` bytes. Nothing when it cannot be started.
std::optional<CollectedOutput> run_and_collect(const std::string& program, const std::vector<std::string>& args,
                                               std::uint64_t limit);

// Starts a program in its working folder without arguments and leaves it
// running; a detached thread reaps it when it ends. False when it cannot be
// started.
bool start_detached_program(const std::filesystem::path& program, const std::filesystem::path& working_dir);

}  // namespace tolvaran
