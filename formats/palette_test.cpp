/*
 * Tests palette_read on files from PaletteBuilder: colour order, remap tables and error offsets.
 * It also tests detect_game_folder on a scratch folder that each test makes and removes, covering
 * the letter case of file names, which file wins when several exist, and folders that share a
 * palette's name.
 */
#include "formats/palette.h"

#include <fstream>

#include <gtest/gtest.h>

#include "testkit/palette_builder.h"

namespace tolvaran {
namespace {

using testkit::PaletteBuilder;

TEST(PaletteRead, ColoursAndRemapTables) {
  PaletteBuilder b;
  b.rgb[0] = 30, b.rgb[1] = 20, b.rgb[2] = 10;
  auto bytes = b.build();
  // 1039 = 15 name bytes + 256 entries of 4 bytes, with no remap tables.
  ASSERT_EQ(bytes.size(), 1039u);
  // Offset 15 is the first entry, which stores blue first, so it holds 10, not red's 30.
  EXPECT_EQ(bytes[15], 10);  // stored blue, green, red
  auto pal = palette_read(bytes);
  ASSERT_TRUE(pal) << pal.error().text();
  // The name keeps the zero bytes that pad it to 15.
  EXPECT_EQ(pal->name, std::string("TESTPAL\0\0\0\0\0\0\0\0", 15));
  EXPECT_EQ(pal->rgb, b.rgb);
  EXPECT_TRUE(pal->remaps.empty());

  b.remap().remap();
  pal = palette_read(b.build());
  ASSERT_TRUE(pal);
  ASSERT_EQ(pal->remaps.size(), 2u);
  // Each remap() adds one 256-byte table. In the builder's table, index 200 maps to 100.
  EXPECT_EQ(pal->remaps[0][200], 100);
}

TEST(PaletteRead, Errors) {
  auto full = PaletteBuilder{}.build();
  struct Case {
    std::size_t size;
    FormatError error;
  } cases[] = {
      {0, FormatError::eof(0, 15)},
      {14, FormatError::eof(0, 15)},
      {1000, FormatError::eof(999, 4)},  // the entry of colour 246
      {1040, FormatError::invalid(1039, "trailing bytes after remap tables")},
      {1039 + 256 + 255, FormatError::invalid(1039 + 256, "trailing bytes after remap tables")},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = full;
    // The bytes added past the full file are 7s.
    bytes.resize(c.size, 7);
    auto r = palette_read(bytes);
    ASSERT_FALSE(r) << c.size;
    EXPECT_EQ(r.error(), c.error) << c.size;
  }
  EXPECT_EQ(FormatError::invalid(1039, "x").text().substr(0, 23), "invalid data at offset ");
  // 1039 is 0x40f, so the message gives the offset in hexadecimal.
  EXPECT_NE(FormatError::invalid(1039, "x").text().find("0x40f"), std::string::npos);
}

class DetectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test and cleared before use, so tests do not share or
    // inherit files.
    dir_ =
        std::filesystem::temp_directory_path() /
        ("tolvaran_detect_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Makes a regular file of one byte.
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  std::filesystem::path dir_;
};

TEST_F(DetectFolder, NamesInAnyCase) {
  EXPECT_EQ(detect_game_folder(dir_), GameKind::None);
  touch("ilvret.Pal");
  // With both ILVRET.PAL and VORSANTH.PAL present, VORSANTH.PAL wins, and GAME.PAL is checked
  // before both.
  EXPECT_EQ(detect_game_folder(dir_), GameKind::Ilvret);
  touch("Vorsanth.pal");
  EXPECT_EQ(detect_game_folder(dir_), GameKind::Vorsanth);
  // A folder of the first game's name does not count: only regular files do.
  std::filesystem::create_directory(dir_ / "GAME.PAL");
  EXPECT_EQ(detect_game_folder(dir_), GameKind::Vorsanth);
  std::filesystem::remove(dir_ / "GAME.PAL");
  touch("Game.pal");
  EXPECT_EQ(detect_game_folder(dir_), GameKind::Talvorian);
}

// A folder that does not exist gives None instead of an error.
TEST_F(DetectFolder, MissingFolderIsNone) { EXPECT_EQ(detect_game_folder(dir_ / "nope"), GameKind::None); }

}  // namespace
}  // namespace tolvaran
