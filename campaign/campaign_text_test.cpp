/*
 * Tests the campaign text in both directions. It checks the writer's exact output for each game
 * after small changes, the low-16-bit queue format and header detection. A table of reader cases
 * pairs each text with either an edit that turns the matching game's seed-0 initial state into the
 * expected result, or none when the reader must refuse it. Whole states are compared with the
 * defaulted operator==. The last test round-trips a played state and checks that only the event
 * log is lost.
 */
#include "campaign/campaign_text.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "campaign/campaign_rounds.h"

namespace tolvaran {
namespace {

TEST(CampaignText, FirstRoundOfTheFirstGame) {
  CampaignState s = campaign_state_new(7);
  // The expected text shows what these two steps did: round 1, the army ordered to province 0 with
  // 12 infantry and 3 cavalry there, battles 1 and 2 pending, and rng still 7.
  ASSERT_EQ(campaign_after_battle(s, true), (CampaignStep{CampaignStepKind::Map, 0}));
  campaign_begin_round(s);
  EXPECT_EQ(campaign_save_write(s),
            "round 1\n"
            "last 8\n"
            "current 0\n"
            "won 0 0\n"
            "indus_round 11\n"
            "units 12 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
            "subjugation 2 0 0 0 0 0 0 0\n"
            "status 1 0 0 0 0 0 0 0\n"
            "navy 0 1 1 1 0 0 0 0\n"
            "last_won 1\n"
            "pending 1 2\n"
            "last_battle -1\n"
            "rng 7\n");
}

TEST(CampaignText, HeadersOfTheOtherGames) {
  CampaignState second = campaign_state_new_vorsanth(3);
  second.later = {6, 0};
  second.subjugate = true;
  // An empty queue is written as its key followed by one space, as "later2 \n" shows.
  EXPECT_EQ(campaign_save_write(second),
            "game vorsanth\nlater 6 0\nlater2 \nsubjugate 1\n"
            "round 0\nlast 8\ncurrent 4\nwon 0 0\nindus_round 11\n"
            "units 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
            "subjugation 2 2 2 2 0 0 0 0 0 0\nstatus 2 2 2 2 1 0 0 0 0 0\nnavy 0 0 0 0 1 0 0 0 1 1\n"
            "last_won 1\npending \nlast_battle -1\nrng 3\n");

  // A seed above the signed 32-bit range checks that rng is written unsigned; the reset army
  // appears as -1.
  CampaignState third = campaign_state_new_ilvret(4000000000u);
  third.armies[1].reset();
  third.route1 = {5, 2, 3};
  third.fleets[0] = false;
  third.penalty = 2;
  third.last_battle = 4;
  EXPECT_EQ(campaign_save_write(third),
            "game ilvret\narmies 6 -1 0 9 3\nroute1 5 2 3\nroute2 \nroute3 \nfleets 0 1\npenalty 2\n"
            "round 0\nlast 2\ncurrent 2\nwon 0 0\nindus_round 11\n"
            "units 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
            "subjugation 0 0 0 0 0 0 0 0 0 0 0 0 0\nstatus 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
            "navy 0 0 0 0 0 0 0 0 0 0 0 0 0\nlast_won 1\npending \nlast_battle 4\nrng 4000000000\n");
}

TEST(CampaignText, QueuesAreWrittenAsTheirLow16Bits) {
  EXPECT_EQ(campaign_format_queue({}), "");
  // -1 wraps to 65535, 65536 to 0, and 70000 to 70000-65536 = 4464.
  EXPECT_EQ(campaign_format_queue({-1, 3, 65536, 70000}), "65535 3 0 4464");
}

TEST(CampaignText, LinesAreFoundTrimmed) {
  // The tab, spaces and \r around the header are trimmed, and a final line without \n is still
  // checked.
  EXPECT_TRUE(campaign_text_has_line("a\n \tgame ilvret \r\nb", "game ilvret"));
  EXPECT_TRUE(campaign_text_has_line("round 1\ngame ilvret", "game ilvret"));
  EXPECT_FALSE(campaign_text_has_line("game ilvretx\n", "game ilvret"));
  EXPECT_FALSE(campaign_text_has_line("game  ilvret\n", "game ilvret"));
}

struct ReadCase {
  const char* name;
  std::string text;
  // The expected state from the game's initial state with seed 0; none when
  // the text must be refused.
  std::optional<std::function<void(CampaignState&)>> expect;
  // Selects the initial state the expectation starts from (1 second game, 2 third, 0 first). It
  // has to agree with the header in the text, because the reader picks its state from that header.
  std::uint8_t game = 0;
};

TEST(CampaignText, ReadingEdgesAndRefusals) {
  using S = CampaignState;
  const auto same = [](S&) {};
  const std::vector<ReadCase> cases = {
      {"empty text", "", same},
      {"won needs two values", "won 1\n", std::nullopt},
      {"fleets needs two values", "game ilvret\nfleets 1\n", std::nullopt, 2},
      {"round without a number", "round \n", std::nullopt},
      {"round alone", "round", std::nullopt},
      {"rng whose token is no number", "rng seven\n", std::nullopt},
      {"a failing line after good ones", "round 4\nlast_won\n", std::nullopt},
      {"a word before the number is skipped", "round foo 5\n", [](S& s) { s.round = 5; }},
      {"signs, overflow and junk tokens", "rng +12\nround +-3 99999999999999999999 - 7x 4\n",
       [](S& s) {
         s.rng = 12;
         // "+-3", the overflowing number, the lone "-" and "7x" are all skipped, so 4 is round's
         // first value.
         s.round = 4;
       }},
      {"low bits", "round 65541\nindus_round -1\nrng -1\n",
       [](S& s) {
         // 65541 keeps its low 16 bits: 65541-65536 = 5.
         s.round = 5;
         s.indus_round = -1;
         // -1 keeps its low 32 bits.
         s.rng = 0xFFFFFFFFu;
       }},
      {"units with an odd count", "units 5 1 7\n",
       [](S& s) {
         s.units[0] = {5, 1};
         // Province 1's cavalry stays 0, because the odd count ends on an infantry slot.
         s.units[1][0] = 7;
       }},
      {"status beyond the provinces", "status 1 1 1 1 1 1 1 2 2 9\n",
       [](S& s) {
         // The first game has eight provinces, so the trailing 2 and 9 are dropped before any
         // range check could see the 9.
         s.status = {1, 1, 1, 1, 1, 1, 1, 2};
       }},
      {"a short navy line", "navy 1\n", [](S& s) { s.navy[0] = true; }},
      {"armies with negatives", "game ilvret\narmies 4 -1 -7\n",
       [](S& s) {
         s.armies[0] = 4;
         // -1 and -7 both mean no army, while armies 3 and 4 keep their initial provinces 9 and 3.
         s.armies[1].reset();
         s.armies[2].reset();
       },
       2},
      {"last_battle -1", "last_battle -1\n", same},
      {"last_battle without values", "last_battle\n", same},
      {"last_battle 10", "last_battle 10\n", [](S& s) { s.last_battle = 10; }},
      {"header with spaces around it", "  game ilvret \nround 2\n", [](S& s) { s.round = 2; }, 2},
      {"header with a character appended", "game ilvretx\n", same},
      {"header on a later line", "round 3\r\ngame vorsanth\r\nrng 9", [](S& s) {
         // Each \r before a \n is dropped, and the header on the second line still selects the
         // second game.
         s.round = 3;
         s.rng = 9;
       }, 1},
      {"unknown keys and empty lines", "\nfoo 1 2\n round 4\nlater 1\n", [](S& s) { s.later = {1}; }},
      // Values the rules' tables cannot take.
      {"first game outside the map", "last 8\ncurrent 8\n", same},
      {"first game last 9", "last 9\n", std::nullopt},
      {"first game current negative", "current -1\n", std::nullopt},
      {"second game current 9", "game vorsanth\ncurrent 9\n", [](S& s) { s.current = 9; }, 1},
      {"second game current 10", "game vorsanth\ncurrent 10\n", std::nullopt, 1},
      {"second game last 8 is a province", "game vorsanth\nlast 8\n", same, 1},
      {"third game last 13", "game ilvret\nlast 13\n", std::nullopt, 2},
      {"army off the map", "game ilvret\narmies 1 2 13\n", std::nullopt, 2},
      {"route entry off the map", "game ilvret\nroute2 4 13\n", std::nullopt, 2},
      {"negative route entry", "game ilvret\nroute3 -1\n", std::nullopt, 2},
      {"route entries on the map", "game ilvret\nroute3 12 0\n", [](S& s) { s.route3 = {12, 0}; }, 2},
      {"first game army off its map", "armies 8\n", std::nullopt},
      {"subjugation 3", "subjugation 2 3\n", std::nullopt},
      {"status 3 wrapped from 259", "status 259\n", std::nullopt},
      {"status 2 wrapped from 258", "status 258\n", [](S& s) { s.status[0] = 2; }},
      {"pending beyond the first game's table", "pending 1 11\n", std::nullopt},
      {"pending at the end of the first game's table", "pending 10\n", [](S& s) { s.pending = {10}; }},
      {"negative pending", "pending -1\n", std::nullopt},
      {"later beyond the second game's table", "game vorsanth\nlater 13\n", std::nullopt, 1},
      {"later2 at the end of the second game's table", "game vorsanth\nlater2 12\n",
       [](S& s) { s.later2 = {12}; }, 1},
      {"last_battle beyond the third game's table", "game ilvret\nlast_battle 10\n", std::nullopt, 2},
      {"last_battle at the end of the third game's table", "game ilvret\nlast_battle 9\n",
       [](S& s) { s.last_battle = 9; }, 2},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CampaignState> read = campaign_save_read(c.text);
    if (!c.expect) {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    // The expectation starts from the same seed-0 state the reader uses, so only the fields the
    // case edits can differ.
    CampaignState expected = c.game == 1   ? campaign_state_new_vorsanth(0)
                             : c.game == 2 ? campaign_state_new_ilvret(0)
                                           : campaign_state_new(0);
    (*c.expect)(expected);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, expected);
  }
}

TEST(CampaignText, ReadingDropsTheEventLog) {
  CampaignState s = campaign_state_new_vorsanth(11);
  // These steps fill the event log, which writing and reading must not carry over.
  campaign_after_battle(s, true);
  campaign_begin_round(s);
  ASSERT_FALSE(s.events.empty());
  const std::optional<CampaignState> read = campaign_save_read(campaign_save_write(s));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->events.empty());
  // Clearing the original's log lets the comparison cover every other field, showing the text
  // loses nothing else.
  s.events.clear();
  EXPECT_EQ(*read, s);
}

}  // namespace
}  // namespace tolvaran
