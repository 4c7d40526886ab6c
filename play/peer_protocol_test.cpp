/*
 * Checks the peer protocol: which lines become which messages, that written messages read back the
 * same, and how the stream reader handles long lines, the line limit, bad UTF-8 and the stream's
 * end. Most checks go through read_stream, which feeds the bytes to one PeerLineReader and then
 * calls finish, so each expected list ends with exactly one Disconnected.
 */
#include "play/peer_protocol.h"

#include <gtest/gtest.h>

namespace tolvaran {
namespace {

using peer::Chat;
using peer::Disconnected;
using peer::Game;
using peer::Hello;
using peer::Options;
using peer::Order;

RuleOptions with_roads_and_pursuit() {
  RuleOptions options;
  options.roads = true;
  options.pursuit = true;
  return options;
}

// Every line is read through the stream reader, as it arrives.
std::vector<PeerMessage> read_stream(std::string_view bytes) {
  // One feed of all bytes, then finish; an unfinished last line gives no message.
  PeerLineReader reader;
  std::vector<PeerMessage> out;
  reader.feed(bytes, out);
  reader.finish(out);
  return out;
}

TEST(PeerProtocol, LinesBecomeMessagesOrAreIgnored) {
  struct Case {
    std::string line;
    std::optional<PeerMessage> want;
  };
  // Only the first blank splits off the keyword, so further blanks stay in the text; a tab is no
  // separator, keywords are case-sensitive, and a leading blank leaves an empty keyword.
  const Case cases[] = {
      {"hello", Hello{""}},
      {"hello  Ann Lee ", Hello{" Ann Lee"}},
      {"hello Ann\r", Hello{"Ann"}},
      {"hello Ann\t \xC2\xA0\xE3\x80\x80", Hello{"Ann"}},  // trailing Unicode white space
      {"chat", Chat{""}},
      {"chat  two  blanks  kept", Chat{" two  blanks  kept"}},
      {"o c 3 -4 r", Order{Command{CommandKind::HexClick, 1, 3, -4}}},
      {"o a", Order{Command{CommandKind::FireMode}}},
      {"o zz", std::nullopt},
      {"o", std::nullopt},
      {"game A.SCN 40 50 0 1 Host Name", Game{"A.SCN", {40, 50}, {false, true}, "Host Name"}},
      {"game A.SCN 40 50 1 0", Game{"A.SCN", {40, 50}, {true, false}, ""}},
      {"game A.SCN 40 50 1 0 ", Game{"A.SCN", {40, 50}, {true, false}, ""}},
      {"game A.SCN +7 65535 1 1 h", Game{"A.SCN", {7, 65535}, {true, true}, "h"}},
      {"game  0 0 0 0 h", Game{"", {0, 0}, {false, false}, "h"}},
      {"game A.SCN 40 50 yes 01 h", Game{"A.SCN", {40, 50}, {false, false}, "h"}},
      {"game A.SCN 40 50 1", std::nullopt},
      {"game A.SCN 40 50", std::nullopt},
      {"game A.SCN 65536 50 1 0 h", std::nullopt},
      {"game A.SCN 99999999999999999999 50 1 0 h", std::nullopt},
      {"game A.SCN -1 50 1 0 h", std::nullopt},
      {"game A.SCN + 50 1 0 h", std::nullopt},
      {"game A.SCN ++1 50 1 0 h", std::nullopt},
      {"game MY GAME.SCN 40 50 0 1 h", std::nullopt},  // a blank in the name shifts the fields
      {"options", Options{}},
      {"options roads nonsense pursuit", Options{with_roads_and_pursuit(), false, false}},
      {"options roads\tpursuit extra_victory triarii", Options{with_roads_and_pursuit(), true, true}},
      {"Hello Ann", std::nullopt},
      {"hello\tAnn", std::nullopt},
      {"O a", std::nullopt},
      {"", std::nullopt},
      {"\r", std::nullopt},
      {" chat x", std::nullopt},
      {"quit now", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(peer_message_from_line(c.line), c.want);
    std::vector<PeerMessage> want;
    if (c.want) want.push_back(*c.want);
    want.push_back(Disconnected{});
    // Each line is also read with a CRLF ending, which must give the same messages.
    EXPECT_EQ(read_stream(c.line + "\n"), want);
    EXPECT_EQ(read_stream(c.line + "\r\n"), want);
  }
}

TEST(PeerProtocol, WrittenMessagesReadBackTheSame) {
  // Each message is written, then read through the stream reader.
  const PeerMessage messages[] = {
      Hello{"Ann Lee"},
      Hello{""},
      Game{"TEST.SCN", {0, 65535}, {false, true}, "Bo Park"},
      Game{"TEST.SCN", {40, 50}, {true, true}, ""},  // written with a trailing blank
      Order{Command{CommandKind::HexClick, 0, 12, 7}},
      Order{Command{CommandKind::IssueGroupOrder, 3}},
      Chat{"hi there"},
      Options{},
      Options{RuleOptions{}, true, false},
      Options{with_roads_and_pursuit(), false, true},
  };
  for (const PeerMessage& message : messages) {
    const std::string line = peer_message_line(message);
    SCOPED_TRACE(line);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(read_stream(line), (std::vector<PeerMessage>{message, Disconnected{}}));
  }
  // An empty host name is written as a trailing blank before the line feed.
  EXPECT_EQ(peer_message_line(Game{"T.SCN", {1, 2}, {false, true}, ""}), "game T.SCN 1 2 0 1 \n");
  EXPECT_EQ(peer_message_line(Options{RuleOptions{}, true, true}), "options triarii extra_victory\n");
  EXPECT_EQ(peer_message_line(Disconnected{}), "\n");
}

TEST(PeerProtocol, LongLinesAreReadWholeUpToTheLimit) {
  const std::string text(20000, 'x');
  PeerLineReader reader;
  std::vector<PeerMessage> out;
  // Arriving in pieces of the size a socket read gives.
  const std::string stream = "chat " + text + "\nchat after\n";
  for (std::size_t at = 0; at < stream.size(); at += 8192) {
    // The 20005-byte chat line spans three 8192-byte pieces; every feed returns true while the
    // stream lasts.
    EXPECT_TRUE(reader.feed(std::string_view(stream).substr(at, 8192), out));
  }
  EXPECT_EQ(out, (std::vector<PeerMessage>{Chat{text}, Chat{"after"}}));

  // A line over the limit ends the stream at once, before its line feed.
  out.clear();
  // Five bytes of "chat " plus kPeerLineLimit bytes pass the limit with no line feed yet, so feed
  // returns false with Disconnected already appended.
  EXPECT_FALSE(reader.feed("chat " + std::string(kPeerLineLimit, 'y'), out));
  EXPECT_EQ(out, (std::vector<PeerMessage>{Disconnected{}}));
  // After the end, both feed and finish leave the output at one message.
  EXPECT_FALSE(reader.feed("chat late\n", out));
  reader.finish(out);
  EXPECT_EQ(out.size(), 1u);

  // A line of exactly the limit still counts.
  EXPECT_EQ(read_stream("chat " + std::string(kPeerLineLimit - 6, 'z') + "\r\n").size(), 2u);
}

TEST(PeerProtocol, TheStreamEndsOnceAfterEveryEarlierMessage) {
  struct Case {
    std::string name;
    std::string stream;
    std::vector<PeerMessage> want;
  };
  // Once a line fails UTF-8 the reader ends, so lines after it are never read, even valid ones.
  const Case cases[] = {
      {"closed", "chat a\nhello b\n", {Chat{"a"}, Hello{"b"}, Disconnected{}}},
      {"invalid UTF-8 ends the reader",
       "chat a\nchat \xC3(\nchat c\n",
       {Chat{"a"}, Disconnected{}}},
      {"overlong encoding", "chat \xC0\xAF\nchat c\n", {Disconnected{}}},
      {"an unfinished last line is dropped", "chat a\no a", {Chat{"a"}, Disconnected{}}},
      {"empty stream", "", {Disconnected{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Byte by byte, so every line is cut at every place.
    PeerLineReader reader;
    std::vector<PeerMessage> out;
    // Feeding one byte at a time cuts every line at every place.
    for (char byte : c.stream) reader.feed(std::string_view(&byte, 1), out);
    reader.finish(out);
    // A second finish must not add another Disconnected.
    reader.finish(out);
    EXPECT_EQ(out, c.want);
    EXPECT_TRUE(reader.ended());
  }
}

}  // namespace
}  // namespace tolvaran
