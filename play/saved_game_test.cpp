// The saved-game file: its exact text, its reader's errors, file names, the
// replacing write and the listing of a saves folder.
#include "play/saved_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "formats/file_read.h"
#include "formats/text.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran {
namespace {

SaveGame plain_save() {
  SaveGame save;
  save.description = "Hill; Turn #3; Marcus";
  save.scenario = "PLAY.SCN";
  save.computer = 0x0100;
  save.rout_levels[0] = 40;
  save.rout_levels[1] = 55;
  return save;
}

void write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string read(const std::filesystem::path& path) {
  return read_text_file(path, kSaveLimit).value_or("<missing>");
}

TEST(SavedGameTest, GoldenTexts) {
  SaveGame with_all = plain_save();
  with_all.description = "two\nlines\rkept";
  with_all.deploy = true;
  with_all.triarii = true;
  with_all.extra_victory = true;
  with_all.options.manual_turning = true;
  with_all.options.roads = true;
  with_all.campaign = "round 3\r\n  spaced  \n";
  with_all.commands = {Command{CommandKind::HexClick, 1, 3, -4}, Command{CommandKind::FinishActivation, 1, 0, 0}};
  with_all.game = GameKind::Ilvret;
  with_all.fingerprint = BattleFingerprint{0x0123456789abcdefu, 0x00000000000000f0u};
  // Without a game line the fingerprint stands where the game line would.
  SaveGame fingerprint_only = plain_save();
  fingerprint_only.fingerprint = BattleFingerprint{0xffffffffffffffffu, 0};
  // The game line names only the three games.
  SaveGame of_no_game = plain_save();
  of_no_game.game = GameKind::None;
  SaveGame of_the_editor = plain_save();
  of_the_editor.game = GameKind::Editor;
  SaveGame first_game = plain_save();
  first_game.game = GameKind::Talvorian;

  struct Case {
    const char* name;
    SaveGame save;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no orders: five lines", plain_save(),
       "tolvaran save 1\ndescription Hill; Turn #3; Marcus\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n"},
      {"everything", with_all,
       "tolvaran save 1\ndescription two lines\rkept\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n"
       "game 2\nfingerprint 0123456789abcdef 00000000000000f0\ntriarii 1\nextra_victory 1\ndeploy 1\n"
       "options manual_turning roads\n"
       "campaign round 3\ncampaign   spaced  \nc 3 -4 r\nf 1\n"},
      {"the first game", first_game,
       "tolvaran save 1\ndescription Hill; Turn #3; Marcus\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n"
       "game 0\n"},
      {"a fingerprint without a game", fingerprint_only,
       "tolvaran save 1\ndescription Hill; Turn #3; Marcus\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n"
       "fingerprint ffffffffffffffff 0000000000000000\n"},
      {"a folder of no known game", of_no_game,
       "tolvaran save 1\ndescription Hill; Turn #3; Marcus\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n"},
      {"the editor", of_the_editor,
       "tolvaran save 1\ndescription Hill; Turn #3; Marcus\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n"},
  };
  for (const Case& c : cases) {
    const auto text = save_file_text(c.save);
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(*text, c.text) << c.name;
    const auto back = save_file_read(*text);
    ASSERT_TRUE(back) << c.name << ": " << back.error();
    SaveGame expected = c.save;
    std::replace(expected.description.begin(), expected.description.end(), '\n', ' ');
    if (expected.campaign) expected.campaign = "round 3\n  spaced  \n";
    if (expected.game && *expected.game > GameKind::Ilvret) expected.game.reset();
    EXPECT_EQ(*back, expected) << c.name;
  }
}

// The reader trims white space before the path and drops a closing carriage
// return: a path it would not give back unchanged names another file, so the
// writer refuses it. A path that is not UTF-8 would make a file that is never
// listed nor loaded, so it is refused too; every other path reads back as
// written.
TEST(SavedGameTest, ScenarioPathsReadBackUnchangedOrAreRefused) {
  struct Case {
    std::string path;
    bool written;
  };
  const std::vector<Case> cases = {
      {"A\nB.SCN", false},
      {"PLAY.SCN\r", false},
      {" PLAY.SCN", false},
      {"\tPLAY.SCN", false},
      {"\xE3\x80\x80PLAY.SCN", false},  // an ideographic space
      {"\rPLAY.SCN", false},
      {"PLAY.SCN ", true},
      {"MY PLAY.SCN", true},
      {"A\rB.SCN", true},
      {"\xFFPLAY.SCN", false},       // not UTF-8
      {"PL\xC9Y.SCN", false},        // a Latin-1 name
      {"/home/\xE9t\xE9/PLAY.SCN", false},  // a Latin-1 folder
      {"/home/\xC3\xA9t\xC3\xA9/PLAY.SCN", true},  // the same in UTF-8
      {"", true},
  };
  for (const Case& c : cases) {
    SaveGame save = plain_save();
    save.scenario = c.path;
    const auto text = save_file_text(save);
    const std::string shown = quote_escaped(c.path, '"');
    ASSERT_EQ(text.has_value(), c.written) << shown;
    if (!text) {
      EXPECT_NE(text.error().find("scenario path"), std::string::npos) << text.error();
      EXPECT_TRUE(is_valid_utf8(text.error())) << shown;  // the message shows the path escaped
      continue;
    }
    const auto back = save_file_read(*text);
    ASSERT_TRUE(back) << shown << ": " << back.error();
    EXPECT_EQ(back->scenario, c.path) << shown;
  }
  // The other free texts: a description or campaign text that is not UTF-8.
  SaveGame latin = plain_save();
  latin.description = "\xE9t\xE9";
  EXPECT_FALSE(save_file_text(latin));
  latin = plain_save();
  latin.campaign = "round \xE9\n";
  EXPECT_FALSE(save_file_text(latin));
}

// The reader drops a carriage return before each line feed, so a text field
// that ends in carriage returns must not come back shorter with each save.
TEST(SavedGameTest, CarriageReturnsAtALineEndSurviveASecondSave) {
  const std::string head = "tolvaran save 1\ndescription Hill\r\r\nscenario PLAY.SCN\ncomputer 0 1\nlevels 40 55\n";
  const std::vector<std::string> texts = {
      head,
      head + "campaign round 3\r\r\r\ncampaign next\n",
      head + "campaign round 3\r\r",  // the last line, with no line feed after it
  };
  for (const std::string& text : texts) {
    const auto save = save_file_read(text);
    ASSERT_TRUE(save) << save.error();
    const auto written = save_file_text(*save);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written->find("\r\n"), std::string::npos) << quote_escaped(*written, '"');
    const auto again = save_file_read(*written);
    ASSERT_TRUE(again) << again.error();
    const auto rewritten = save_file_text(*again);
    ASSERT_TRUE(rewritten) << rewritten.error();
    EXPECT_EQ(*rewritten, *written);
  }
  SaveGame save = plain_save();
  save.scenario = "PLAY.SCN\r";  // would come back without its carriage return
  EXPECT_FALSE(save_file_text(save));
}

TEST(SavedGameTest, ReaderAcceptsWhatTheWriterDoesNotWrite) {
  const std::string head = "tolvaran save 1\ndescriptionless\nscenario   X.MAP  \ncomputer +2 0\nlevels 0 65535";
  const auto save = save_file_read(head + "\r\n\n   \n  deploy 1 \noptions roads\noptions pursuit bogus\ns\n");
  ASSERT_TRUE(save) << save.error();
  EXPECT_EQ(save->description, "less");
  EXPECT_EQ(save->scenario, "X.MAP  ");
  EXPECT_EQ(save->computer, 1);
  EXPECT_EQ(save->rout_levels[1], 65535);
  EXPECT_TRUE(save->deploy);
  EXPECT_FALSE(save->triarii);
  RuleOptions pursuit;
  pursuit.pursuit = true;
  EXPECT_EQ(save->options, pursuit);  // the last options line counts
  EXPECT_FALSE(save->campaign);
  EXPECT_EQ(save->commands, (CommandLog{Command{CommandKind::ComputerStep, 0, 0, 0}}));
}

TEST(SavedGameTest, ReaderErrors) {
  const std::string head = "tolvaran save 1\ndescription d\nscenario s\n";
  const std::string good = head + "computer 0 0\nlevels 1 2\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "not an tolvaran save (or another version)"},
      {"\xEF\xBB\xBFtolvaran save 1\n", "not an tolvaran save (or another version)"},
      {"tolvaran save 2\n", "not an tolvaran save (or another version)"},
      {"tolvaran save 1\n", "no description"},
      {"tolvaran save 1\ndescription d\nScenario s\n", "expected scenario, found \"Scenario s\""},
      {head + "computer 0\nlevels 1 2\n", "expected two numbers"},
      {head + "computer 0 x\nlevels 1 2\n", "bad number \"x\""},
      {head + "computer 0 0\nlevels 1 65536\n", "bad number \"65536\""},
      {head + "computer 0 0 0\nlevels 1 2\n", "expected two numbers"},
      {head + "computer 0 0\n", "no levels"},
      {good + "deploy 0\n", "bad order \"deploy 0\" (line 6)"},
      {good + "a\n options roads\n", "bad order \" options roads\" (line 7)"},
      {good + "c 1 \"2\" l\n", "bad order \"c 1 \\\"2\\\" l\" (line 6)"},
      {good + "game 3\n", "bad game \"3\""},
      {good + "game x\n", "bad game \"x\""},
      {good + "game\n", "bad order \"game\" (line 6)"},
      // The game line stands right after the rout levels, once.
      {good + "game 1\ngame 1\n", "bad order \"game 1\" (line 7)"},
      {good + "deploy 1\ngame 1\n", "bad order \"game 1\" (line 7)"},
      // The fingerprint: two fields of 16 hexadecimal digits, right after
      // the game line (or the rout levels), once.
      {good + "fingerprint 0123456789abcdef\n", "bad fingerprint \"fingerprint 0123456789abcdef\""},
      {good + "fingerprint\n", "bad fingerprint \"fingerprint\""},
      {good + "fingerprint 0123456789abcdef 0123456789abcdef 0\n",
       "bad fingerprint \"fingerprint 0123456789abcdef 0123456789abcdef 0\""},
      {good + "fingerprint 0123456789abcde 0123456789abcdef\n",
       "bad fingerprint \"fingerprint 0123456789abcde 0123456789abcdef\""},
      {good + "fingerprint 0123456789abcdef0 0123456789abcdef\n",
       "bad fingerprint \"fingerprint 0123456789abcdef0 0123456789abcdef\""},
      {good + "fingerprint 0123456789abcdeg 0123456789abcdef\n",
       "bad fingerprint \"fingerprint 0123456789abcdeg 0123456789abcdef\""},
      {good + "fingerprint +123456789abcdef 0123456789abcdef\n",
       "bad fingerprint \"fingerprint +123456789abcdef 0123456789abcdef\""},
      {good + "fingerprint 0123456789abcdef 0x23456789abcdef\n",
       "bad fingerprint \"fingerprint 0123456789abcdef 0x23456789abcdef\""},
      {good + "game 0\nfingerprint 0123456789abcdef 0123456789abcdef\nfingerprint 0123456789abcdef 0123456789abcdef\n",
       "bad fingerprint \"fingerprint 0123456789abcdef 0123456789abcdef\" (line 8): a second fingerprint line"},
      {good + "deploy 1\nfingerprint 0123456789abcdef 0123456789abcdef\n",
       "bad fingerprint \"fingerprint 0123456789abcdef 0123456789abcdef\" (line 7): it must follow the levels and "
       "game lines"},
      {good + "c 3 -4 r\n  fingerprint 0123456789abcdef 0123456789abcdef\n",
       "bad fingerprint \"  fingerprint 0123456789abcdef 0123456789abcdef\" (line 7): it must follow the levels and "
       "game lines"},
      {good + "fingerprints 0123456789abcdef 0123456789abcdef\n",
       "bad order \"fingerprints 0123456789abcdef 0123456789abcdef\" (line 6)"},
      // Before the game line it is out of place, and the game line after it too.
      {good + "fingerprint 0123456789abcdef 0123456789abcdef\ngame 0\n", "bad order \"game 0\" (line 7)"},
  };
  for (const Case& c : cases) {
    const auto save = save_file_read(c.text);
    ASSERT_FALSE(save) << c.text;
    EXPECT_EQ(save.error(), c.error) << c.text;
  }
  // CRLF line ends read as line feeds.
  EXPECT_TRUE(save_file_read("tolvaran save 1\r\ndescription d\r\nscenario s\r\ncomputer 0 0\r\nlevels 1 2\r\n"));
  // Hexadecimal digits in either letter case.
  const auto upper = save_file_read(good + "fingerprint 0123456789ABCDEF 00000000000000Fa\n");
  ASSERT_TRUE(upper) << upper.error();
  EXPECT_EQ(upper->fingerprint, (BattleFingerprint{0x0123456789abcdefu, 0xfau}));
}

TEST(SavedGameTest, FileNames) {
  struct Case {
    std::string typed;
    std::optional<std::string> file;
  };
  const std::vector<Case> cases = {
      {"Save1", "Save1.sav"},   {"Battle 2.5", "Battle 2.sav"}, {"x.sav", "x.sav"},
      {"x.SAV", "x.sav"},       {".sav", ".sav.sav"},           {"a.", "a.sav"},
      {"../up", std::nullopt},  {"a/b", std::nullopt},          {"a\\b", std::nullopt},
      {"C:x", std::nullopt},    {"/etc/x", std::nullopt},       {"..", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto file = save_file_name(c.typed);
    EXPECT_EQ(file ? std::optional(*file) : std::nullopt, c.file) << c.typed;
    if (file) {
      EXPECT_TRUE(is_save_file_name(*file)) << c.typed;
    }
  }
}

TEST(SavedGameTest, AFailedWriteKeepsThePreviousSave) {
  testkit::TempFolder dir;
  const std::filesystem::path folder = dir.path() / "a" / "saves";
  SaveGame first = plain_save();
  const auto path = save_file_write(folder, "Save1", first);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, folder / "Save1.sav");
  const std::string before = read(*path);

  // The temporary file cannot be made: the write fails before the rename.
  std::filesystem::create_directory(folder / "Save1.sav.tmp");
  SaveGame second = plain_save();
  second.description = "newer";
  EXPECT_FALSE(save_file_write(folder, "Save1.sav", second));
  EXPECT_EQ(read(*path), before);

  // A target that cannot be replaced: the temporary file goes away again.
  std::filesystem::remove(folder / "Save1.sav.tmp");
  std::filesystem::create_directories(folder / "Dir.sav" / "inside");
  EXPECT_FALSE(save_file_write(folder, "Dir", second));
  EXPECT_FALSE(std::filesystem::exists(folder / "Dir.sav.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Dir.sav"));

  EXPECT_FALSE(save_file_write(folder, "../Save1", second));
  EXPECT_EQ(read(*path), before);
}

// A save whose text would be over the limit would never be listed nor
// loaded: it is refused and the older file of its name kept. One of exactly
// the limit is written, listed and read back.
TEST(SavedGameTest, ASaveOverTheSizeLimitIsRefusedAndTheOlderOneKept) {
  testkit::TempFolder dir;
  const std::filesystem::path folder = dir.path();
  const auto older = save_file_write(folder, "Big", plain_save());
  ASSERT_TRUE(older) << older.error();
  const std::string before = read(*older);

  SaveGame at_limit = plain_save();
  at_limit.description.clear();
  const std::size_t frame = save_file_text(at_limit)->size();
  at_limit.description = std::string(kSaveLimit.bytes - frame, 'x');
  SaveGame over = at_limit;
  over.description += 'x';

  const auto refused = save_file_write(folder, "Big", over);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "this battle's save is larger than 16 MiB, the most a saved game may be");
  EXPECT_EQ(read(*older), before);
  EXPECT_FALSE(save_file_write(folder, "New", over));
  EXPECT_FALSE(std::filesystem::exists(folder / "New.sav"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Big.sav.tmp"));

  ASSERT_TRUE(save_file_write(folder, "Big", at_limit));
  const auto text = read_text_file(*older, kSaveLimit);
  ASSERT_TRUE(text) << file_read_error_text(text.error(), "Big.sav");
  EXPECT_EQ(text->size(), kSaveLimit.bytes);
  EXPECT_TRUE(save_file_read(*text) == at_limit);  // not printed: 16 MiB
  EXPECT_TRUE(save_list_dir(folder) == (std::vector<SaveListEntry>{{"Big.sav", at_limit.description}}));
}

TEST(SavedGameTest, ListingNewestFirstOnlySaves) {
  testkit::TempFolder dir;
  const std::filesystem::path folder = dir.path();
  const auto base = std::filesystem::file_time_type::clock::now();
  auto save_as = [&](const std::string& name, const std::string& description, int age) {
    SaveGame save = plain_save();
    save.description = description;
    write(folder / name, *save_file_text(save));
    std::filesystem::last_write_time(folder / name, base - std::chrono::hours(age));
  };
  save_as("old.sav", "old", 5);
  save_as("new.sav", "new", 1);
  save_as("tie1.sav", "tie", 3);
  save_as("tie2.sav", "tie", 3);
  save_as("upper.SAV", "upper", 0);
  save_as("other.txt", "other", 0);
  save_as("noext", "noext", 0);
  write(folder / "broken.sav", "tolvaran save 1\n");
  write(folder / "latin.sav", "tolvaran save 1\ndescription \xE9\n");
  std::filesystem::create_directory(folder / "folder.sav");
  // Above the size limit, though it reads as a save: blank lines are skipped.
  write(folder / "big.sav", *save_file_text(plain_save()) + std::string(kSaveLimit.bytes, '\n'));

  std::vector<std::string> ties;  // the folder's own order
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("tie")) ties.push_back(name);
  }
  const std::vector<SaveListEntry> expected = {
      {"new.sav", "new"}, {ties[0], "tie"}, {ties[1], "tie"}, {"old.sav", "old"}};
  EXPECT_EQ(save_list_dir(folder), expected);
  EXPECT_TRUE(save_list_dir(folder / "missing").empty());
}

}  // namespace
}  // namespace tolvaran
