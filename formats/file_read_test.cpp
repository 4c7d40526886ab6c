#include "formats/file_read.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/sparse_file.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;
using testkit::TempFolder;

constexpr FileLimit kTestLimit{100, "a test file"};

void write(const fs::path& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

FileReadFailure failure_of(const fs::path& path, FileLimit limit = kTestLimit) {
  const auto read = read_regular_file(path, limit);
  return read ? FileReadFailure{} : read.error().failure;
}

TEST(ReadRegularFile, ReadsUpToTheLimitAndRefusesOneByteMore) {
  TempFolder folder;
  write(folder.path() / "AT.SCN", 100);
  write(folder.path() / "OVER.SCN", 101);
  write(folder.path() / "EMPTY.SCN", 0);

  EXPECT_EQ(read_regular_file(folder.path() / "AT.SCN", kTestLimit), std::vector<std::uint8_t>(100, 'x'));
  EXPECT_EQ(read_text_file(folder.path() / "AT.SCN", kTestLimit), std::string(100, 'x'));
  EXPECT_EQ(read_regular_file(folder.path() / "EMPTY.SCN", kTestLimit), std::vector<std::uint8_t>{});
  const auto over = read_regular_file(folder.path() / "OVER.SCN", kTestLimit);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().failure, FileReadFailure::TooLarge);
  EXPECT_EQ(file_read_error_text(over.error(), "OVER.SCN"),
            "OVER.SCN is larger than 100 bytes, the most a test file may be");
  EXPECT_FALSE(read_text_file(folder.path() / "OVER.SCN", kTestLimit));
  EXPECT_FALSE(read_regular_file_or_none(folder.path() / "OVER.SCN", kTestLimit));
}

// A 200 GiB file with nothing on disk: refused by its stated size before
// anything is allocated or read (an allocation of its size would abort the
// sanitized test), so at once.
TEST(ReadRegularFile, RefusesAHugeSparseFileAtOnce) {
  TempFolder folder;
  const fs::path big = folder.path() / "BIG.SCN";
  testkit::write_sparse_file(big);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t read_before = testkit::bytes_read_so_far();
  const auto read = read_regular_file(big, kBattleFileLimit);
  ASSERT_FALSE(read);
  EXPECT_FALSE(read_text_file(big, kSaveLimit));
  EXPECT_FALSE(read_regular_file_or_none(big, kPaletteLimit));
  // Not a byte of it was read: only /proc/self/io's own few lines.
  EXPECT_LT(testkit::bytes_read_so_far() - read_before, 4096u);
  EXPECT_EQ(file_read_error_text(read.error(), "BIG.SCN"),
            "BIG.SCN is larger than 16 MiB, the most a battle file may be");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Its head is still there to read.
  EXPECT_EQ(read_regular_file_head(big, 4), std::vector<std::uint8_t>(4, 0));
}

// A file may hold more than its stated size (or grow while it is read): the
// read stops one byte past the limit and refuses it. A file of /proc states
// its size as 0.
TEST(ReadRegularFile, RefusesAFileThatHoldsMoreThanItsStatedSize) {
  struct stat info {};
  ASSERT_EQ(::stat("/proc/self/status", &info), 0);
  ASSERT_EQ(info.st_size, 0);
  EXPECT_EQ(failure_of("/proc/self/status", FileLimit{10, "a test file"}), FileReadFailure::TooLarge);
  const auto whole = read_text_file("/proc/self/status", FileLimit{1 * kMiB, "a test file"});
  ASSERT_TRUE(whole);
  EXPECT_NE(whole->find("Name:"), std::string::npos);
}

TEST(ReadRegularFile, RefusesWhatIsNoRegularFile) {
  TempFolder folder;
  write(folder.path() / "LAND.EIF", 4);
  ASSERT_EQ(::mkfifo((folder.path() / "PIPE.EIF").c_str(), 0600), 0);
  fs::create_directory(folder.path() / "DIR.EIF");
  fs::create_symlink("/dev/zero", folder.path() / "DEVICE.EIF");
  fs::create_symlink(folder.path() / "LAND.EIF", folder.path() / "LINK.EIF");
  struct Case {
    const char* name;
    FileReadFailure failure;
    const char* text;
  };
  const Case cases[] = {
      {"PIPE.EIF", FileReadFailure::NotRegular,
       "PIPE.EIF is not a regular file"},  // and the read does not block
      {"DIR.EIF", FileReadFailure::NotRegular, "DIR.EIF is not a regular file"},
      {"DEVICE.EIF", FileReadFailure::NotRegular,
       "DEVICE.EIF is not a regular file"},  // endless, behind a link
      {"NONE.EIF", FileReadFailure::Missing, "NONE.EIF not found"},
      {"NONE/X.EIF", FileReadFailure::Missing, "NONE/X.EIF not found"},
      {"LAND.EIF/X", FileReadFailure::Missing, "LAND.EIF/X not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_regular_file(folder.path() / c.name, kTestLimit);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().failure, c.failure);
    EXPECT_EQ(file_read_error_text(read.error(), c.name), c.text);
    EXPECT_FALSE(read_regular_file_head(folder.path() / c.name, 4));
  }
  EXPECT_EQ(read_regular_file(folder.path() / "LINK.EIF", kTestLimit), std::vector<std::uint8_t>(4, 'x'));
}

TEST(ByteSizeText, NamesWholeMebiAndKibibytes) {
  EXPECT_EQ(byte_size_text(16 * kMiB), "16 MiB");
  EXPECT_EQ(byte_size_text(4096), "4 KiB");
  EXPECT_EQ(byte_size_text(kMiB + 1), "1048577 bytes");
  EXPECT_EQ(byte_size_text(1), "1 byte");
  EXPECT_EQ(byte_size_text(0), "0 bytes");
}

}  // namespace
}  // namespace tolvaran
