#pragma once

// Reading whole files the engine did not write itself. Any of them may name
// anything on the machine (a save received from someone else names its
// scenario by path), so every read has a limit that fits its kind of file,
// far above any real one: a larger file is refused before anything is
// allocated for it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace tolvaran {

// The most bytes a file of one kind may hold, and the words that name the
// kind in a refusal ("the most a battle file may be").
struct FileLimit {
  std::uint64_t bytes = 0;
  std::string_view kind;
};

inline constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// The limit of each kind of file. Real maps, scenarios, plans and settings
// are a few KiB, art libraries and executables a few MiB, sounds, music and
// presentations tens of MiB at most.
inline constexpr FileLimit kBattleFileLimit{16 * kMiB, "a battle file"};  // maps, scenarios, variants
inline constexpr FileLimit kAiPlanLimit{16 * kMiB, "an AI plan"};
inline constexpr FileLimit kPaletteLimit{1 * kMiB, "a palette"};
inline constexpr FileLimit kArtLimit{256 * kMiB, "an art library"};
inline constexpr FileLimit kExecutableLimit{64 * kMiB, "the game's executable"};
inline constexpr FileLimit kSoundLimit{256 * kMiB, "a sound or music file"};
inline constexpr FileLimit kHelpLimit{64 * kMiB, "a help file"};  // help and its rich text
inline constexpr FileLimit kPresentationLimit{512 * kMiB, "a presentation"};
inline constexpr FileLimit kSaveLimit{16 * kMiB, "a saved game"};
inline constexpr FileLimit kSettingsLimit{1 * kMiB, "a settings file"};
inline constexpr FileLimit kEditorFileLimit{64 * kMiB, "a scenario editor file"};  // packages, unit catalogue

enum class FileReadFailure {
  Missing,     // no such file (or a folder on the way is missing)
  NotRegular,  // a folder, a device, a pipe, a socket
  TooLarge,    // its size, stated or read, is above the limit
  Unreadable,  // the system refused to open or read it
};

struct FileReadError {
  FileReadFailure failure = FileReadFailure::Unreadable;
  FileLimit limit;
  std::string system;  // the system's text of an Unreadable file

  bool operator==(const FileReadError&) const = default;
};

// The error in words, naming the file as the caller chooses:
// "{name} not found", "{name} is not a regular file",
// "{name} is larger than 16 MiB, the most a battle file may be",
// "{name} cannot be read: {system}".
std::string file_read_error_text(const FileReadError& error, std::string_view name);

// "16 MiB", "4 KiB", "100 bytes".
std::string byte_size_text(std::uint64_t bytes);

// The whole contents of a regular file (following symbolic links), at most
// limit.bytes of them. The file is opened without blocking and its kind and
// size are taken from the opened file, so a pipe without a writer never
// blocks and a name swapped for a device after a check is refused too; a
// stated size above the limit is refused before anything is allocated, and
// a file that grows past the limit while it is read is refused too.
tl::expected<std::vector<std::uint8_t>, FileReadError> read_regular_file(const std::filesystem::path& path,
                                                                         FileLimit limit);

// read_regular_file for a reader that reports nothing: none for any error.
std::optional<std::vector<std::uint8_t>> read_regular_file_or_none(const std::filesystem::path& path,
                                                                   FileLimit limit);

// The same bytes as text.
tl::expected<std::string, FileReadError> read_text_file(const std::filesystem::path& path, FileLimit limit);

// At most the first `head` bytes of a regular file, read as read_regular_file
// reads; none when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_regular_file_head(const std::filesystem::path& path,
                                                                std::uint64_t head);

}  // namespace tolvaran
