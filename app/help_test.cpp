/*
 * Tests the help functions against a synthetic game folder written into a temporary folder. Each
 * test builds an AppState with default services and that folder as its data folder. Help files are
 * replaced with HlpBuilder output, bytes that do not parse or oversized sparse files, to check
 * topic lookup, retrying after a failed parse, refusal by size and matching against the battle
 * title.
 */
#include "app/help.h"

#include <fstream>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/hlp_builder.h"
#include "testkit/sparse_file.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;

class HelpTest : public ::testing::Test {
 protected:
  // Each AppState gets its own game folder under the temporary folder; the root name lets one test
  // create a second folder.
  AppState app_on(const testkit::GameFolderSpec& spec = {}, const std::string& root = "game") {
    AppState app;
    app.services = std::make_unique<AppServices>();
    app.data_dir = testkit::write_game_folder(temp_.path() / root, spec);
    return app;
  }
  testkit::TempFolder temp_;
};

TEST_F(HelpTest, ContentsTopicsAndTheCloseLabel) {
  AppState app = app_on();
  open_help_contents(app);
  ASSERT_TRUE(app.help_reader);
  EXPECT_EQ(app.help_reader->title, "Synthetic Help");
  // The synthetic help has three titled topics, so the links are simply 0, 1 and 2.
  EXPECT_EQ(app.help_reader->paragraphs, (std::vector<std::string>{"Playing", "Tutorial", "Campaign rules"}));
  EXPECT_EQ(app.help_reader->links, (std::vector<std::optional<std::size_t>>{0, 1, 2}));
  // "&Done" comes from control 1 of the synthetic ABOUTDLG, not from the "&Close" default.
  EXPECT_EQ(app.help_reader->buttons, std::vector<std::string>{"&Done"});

  open_tutorial(app);
  EXPECT_EQ(app.help_reader->title, "Tutorial");
  EXPECT_EQ(app.help_reader->paragraphs, std::vector<std::string>{"Welcome to the tutorial."});
  // A topic reader adds "Contents" after the close label.
  EXPECT_EQ(app.help_reader->buttons, (std::vector<std::string>{"&Done", "Contents"}));
  open_campaign_help(app);
  EXPECT_EQ(app.help_reader->title, "Campaign rules");

  // A topic number equal to the number of topics opens nothing.
  app.help_reader.reset();
  open_help_topic(app, 3);
  EXPECT_FALSE(app.help_reader);

  testkit::GameFolderSpec without_exe;
  without_exe.executable = false;
  // A second folder, without an executable, where the label falls back to its default.
  AppState no_exe = app_on(without_exe, "other");
  EXPECT_EQ(about_dialog_close_label(no_exe), "&Close");
}

TEST_F(HelpTest, BadHelpFileIsReadAgainAndUntitledTopicsTakeTheirFirstParagraph) {
  testkit::GameFolderSpec unknown;
  unknown.palette = false;  // no game recognised: the first game's file name
  AppState app = app_on(unknown);
  const fs::path file = app.data_dir / "TALV.HLP";
  std::ofstream(file, std::ios::binary) << "not help";
  // The failed parse is not kept: after the same file is rewritten, the next call loads it.
  EXPECT_FALSE(load_help_file(app));
  testkit::HlpBuilder help;
  help.topic("").text({"First paragraph", "Second"}, {0x82, 0xFF});
  const auto bytes = help.build();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(load_help_file(app));
  open_help_topic(app, 0);
  ASSERT_TRUE(app.help_reader);
  // The untitled topic takes its first paragraph as its title.
  EXPECT_EQ(app.help_reader->title, "First paragraph");
  EXPECT_EQ(app.help_reader->paragraphs, (std::vector<std::string>{"First paragraph", "Second"}));
}

// A help file or credits text of 200 GiB is refused by its size, before
// anything is allocated for it: no help, and About without the credits.
TEST_F(HelpTest, HugeHelpAndCreditsFilesAreNotRead) {
  AppState app = app_on();
  // The oversized file goes under the help name detected for this folder.
  testkit::write_sparse_file(app.data_dir / std::string(help_file_name(detect_game_folder(app.data_dir))));
  testkit::write_sparse_file(app.data_dir / "CREDITS.RTF");
  EXPECT_FALSE(load_help_file(app));
  // About keeps the two template texts but loses the credits.
  EXPECT_EQ(about_reader(app).paragraphs, (std::vector<std::string>{"Synthetic Battles", "Version 1.0"}));
}

TEST_F(HelpTest, TutorialWithoutATopicGivesTheMessage) {
  testkit::GameFolderSpec vorsanth;
  vorsanth.game = GameKind::Vorsanth;
  AppState app = app_on(vorsanth);
  fs::remove(app.data_dir / "VORSANTH.HLP");
  open_tutorial(app);
  EXPECT_FALSE(app.help_reader);
  // Without the help file the tutorial falls back to a message dialog whose text is control 101.
  ASSERT_TRUE(app.open_dialog);
  EXPECT_EQ(app.open_dialog->texts[101], "See the game's manual for details.");
}

TEST_F(HelpTest, AboutShowsTheDialogTextsThenTheCredits) {
  AppState app = app_on();
  show_info_screen(app, 0);
  ASSERT_TRUE(app.help_reader);
  EXPECT_EQ(app.help_reader->title, "About Synthetic Battles");
  // The first two entries are the template's statics; the last three are the CREDITS.RTF lines.
  EXPECT_EQ(app.help_reader->paragraphs, (std::vector<std::string>{"Synthetic Battles", "Version 1.0", "Synthetic Battles",
                                                              "Credits one", "Credits two"}));
  EXPECT_EQ(app.help_reader->buttons, std::vector<std::string>{"&Done"});
  fs::remove(app.data_dir / "CREDITS.RTF");
  // Without CREDITS.RTF only the two template texts remain.
  EXPECT_EQ(about_reader(app).paragraphs.size(), 2u);
}

TEST_F(HelpTest, HistoryAndVictoryConditionsByTheBattleTitle) {
  AppState app = app_on();
  testkit::HlpBuilder help;
  // This title has neither " - " nor "(... BC)", so both kinds skip it.
  help.topic("Cannae").text({"no separator"}, {0xFF});
  help.topic("Cannae - the battle").text({"History text", "More"}, {0x82, 0xFF});
  help.topic("Cannae (216 BC)").text({"Intro", "Victory Conditions", "Hold the field"}, {0x82, 0x82, 0xFF});
  const auto bytes = help.build();
  std::ofstream(app.data_dir / "TALV.HLP", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  app.title = "The battle of CANNAE";
  show_info_screen(app, 1);
  // Kind 1 finds "cannae" inside the lowered "the battle of cannae".
  EXPECT_EQ(app.help_reader->title, "Cannae - the battle");
  EXPECT_EQ(app.help_reader->paragraphs, (std::vector<std::string>{"History text", "More"}));
  show_info_screen(app, 2);
  // Kind 2 takes the BC topic and starts at "Victory Conditions", dropping "Intro".
  EXPECT_EQ(app.help_reader->paragraphs, (std::vector<std::string>{"Victory Conditions", "Hold the field"}));
  app.title = "Zama";
  show_info_screen(app, 1);
  EXPECT_EQ(app.help_reader->title, "Zama");
  // No topic name occurs in "Zama": the reader shows the battle title and the executable's
  // fallback string.
  EXPECT_EQ(app.help_reader->paragraphs, std::vector<std::string>{"Not available in this version."});
}

}  // namespace
}  // namespace tolvaran
