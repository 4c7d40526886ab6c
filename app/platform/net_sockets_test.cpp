// The network's sockets: a connection's reader over a socket pair, and
// hosting and joining over TCP on 127.0.0.1.
#include "app/platform/net_sockets.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testkit/app/net_links.h"

namespace tolvaran {
namespace {

using namespace std::chrono_literals;
using testkit::wait_connect_result;

// Takes messages until one is Disconnected or the time is up.
std::vector<PeerMessage> read_until_disconnected(NetConnection& connection,
                                                 std::chrono::milliseconds limit = 5000ms) {
  // Messages are gathered over several polls, since each take_messages call hands over only what
  // has arrived since the last one. The loop stops as soon as the last message gathered is
  // Disconnected, so anything queued after it is left for the caller to check.
  std::vector<PeerMessage> all;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    for (PeerMessage& m : connection.take_messages()) all.push_back(std::move(m));
    if (!all.empty() && std::holds_alternative<peer::Disconnected>(all.back())) break;
    std::this_thread::sleep_for(2ms);
  }
  return all;
}

// Loops because write may take only part of the bytes, as a socket pair can with a payload larger
// than its buffer; a failed or zero-length write ends the helper through the fatal ASSERT_GT.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    ASSERT_GT(put, 0);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// ours is handed to net_spawn_reader, which takes it, so the destructor closes only theirs; if
// socketpair fails both stay -1 and the tests' assertion on ours stops them.
struct SocketPair {
  int ours = -1, theirs = -1;
  SocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) ours = fds[0], theirs = fds[1];
  }
  ~SocketPair() {
    if (theirs >= 0) ::close(theirs);
  }
  // Closing the far end gives the reader end of stream, which it reports as Disconnected.
  void close_theirs() {
    ::close(theirs);
    theirs = -1;
  }
};

TEST(NetSockets, ExactlyOneDisconnectedAfterEveryMessageRead) {
  struct Case {
    std::string name;
    std::string bytes;
    std::size_t messages_before;  // messages before Disconnected
  };
  // The first case's three lines, a hello, a long chat and "o a", give three messages before
  // Disconnected. In the other two cases the bad line ends reading after the one good message, so
  // "chat never" never arrives.
  const Case cases[] = {
      {"closed by the peer", "hello Ann\r\nchat " + std::string(20000, 'x') + "\no a\n", 3},
      {"invalid UTF-8", "chat a\nchat \xFF\nchat never\n", 1},
      {"a line over the limit", "chat a\n" + std::string(kPeerLineLimit + 10, 'y') + "\nchat never\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketPair pair;
    ASSERT_GE(pair.ours, 0);
    auto connection = net_spawn_reader(pair.ours);
    ASSERT_TRUE(connection) << connection.error();
    // The writer is joined before the far end is closed, so the end of stream comes after every
    // byte.
    std::thread writer([&] { write_all(pair.theirs, c.bytes); });
    writer.join();
    pair.close_theirs();
    const std::vector<PeerMessage> got = read_until_disconnected(**connection);
    ASSERT_EQ(got.size(), c.messages_before + 1);
    for (std::size_t i = 0; i < c.messages_before; ++i) {
      EXPECT_FALSE(std::holds_alternative<peer::Disconnected>(got[i]));
    }
    // The wait gives a reader that wrongly went on time to queue more, which the empty take below
    // would catch.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE((*connection)->take_messages().empty());  // nothing after it
  }
}

TEST(NetSockets, WritesArriveAndDroppingTheConnectionEndsItsReader) {
  SocketPair pair;
  auto connection = net_spawn_reader(pair.ours);
  ASSERT_TRUE(connection);
  // "chat hi\n" is eight bytes, the exact count the read below expects.
  ASSERT_TRUE((*connection)->write(peer_message_line(peer::Chat{"hi"})));
  char buffer[16] = {};
  ASSERT_EQ(::read(pair.theirs, buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer, 8), "chat hi\n");
  // The reader is blocked in a read; dropping shuts the socket down, the
  // peer sees the end, and the reader thread is gone.
  connection->reset();
  // A read of 0 is end of stream: the reset shut the socket down even though the reader was
  // blocked reading it.
  EXPECT_EQ(::read(pair.theirs, buffer, sizeof buffer), 0);
}

TEST(NetSockets, AFloodWaitsForTheMainThreadInsteadOfGrowingWithoutBound) {
  SocketPair pair;
  auto connection = net_spawn_reader(pair.ours);
  ASSERT_TRUE(connection);
  std::string flood;
  // Three times the inbox limit, so the reader must stop reading once kNetInboxLimit messages
  // wait; the first take may then hold no more than that.
  for (std::size_t i = 0; i < 3 * kNetInboxLimit; ++i) flood += "chat x\n";
  std::thread writer([&] { write_all(pair.theirs, flood); });
  std::this_thread::sleep_for(100ms);
  std::size_t total = 0;
  const std::vector<PeerMessage> first = (*connection)->take_messages();
  EXPECT_LE(first.size(), kNetInboxLimit);
  total += first.size();
  const auto end = std::chrono::steady_clock::now() + 5s;
  // Each take makes room, the reader resumes, and every one of the 3 * kNetInboxLimit lines must
  // arrive with none dropped.
  while (total < 3 * kNetInboxLimit && std::chrono::steady_clock::now() < end) {
    total += (*connection)->take_messages().size();
    std::this_thread::sleep_for(1ms);
  }
  writer.join();
  EXPECT_EQ(total, 3 * kNetInboxLimit);
  // Dropped while the reader may wait for room: it ends all the same.
  connection->reset();
}

TEST(NetSockets, HostAndJoinOnLoopbackWithTheSystemsPort) {
  auto transport = make_tcp_transport();
  // Port 0 asks the system for a free port, which the listening result reports back.
  auto listening = transport->listen(0);
  ASSERT_TRUE(listening) << listening.error();
  ASSERT_NE(listening->port, 0);
  // The port is taken while listening.
  EXPECT_FALSE(transport->listen(listening->port));

  auto joining = transport->connect("127.0.0.1", listening->port, 5000ms);
  // Both sides are awaited; an empty outer result means no result came, otherwise it holds either
  // the connection or the error text.
  auto joined = wait_connect_result(*joining);
  auto accepted = wait_connect_result(*listening->accept);
  ASSERT_TRUE(joined && *joined) << (joined ? joined->error() : "no result");
  ASSERT_TRUE(accepted && *accepted) << (accepted ? accepted->error() : "no result");
  EXPECT_FALSE(listening->accept->take_result());  // given once

  ASSERT_TRUE((**joined)->write(peer_message_line(peer::Hello{"Guest"})));
  ASSERT_TRUE((**accepted)->write(peer_message_line(peer::Chat{"welcome"})));
  (**joined).reset();  // the guest leaves
  // The guest's Hello arrives first, and its reset then shows up as Disconnected on the host's
  // side; the host's chat to the guest is not read here.
  EXPECT_EQ(read_until_disconnected(***accepted),
            (std::vector<PeerMessage>{peer::Hello{"Guest"}, peer::Disconnected{}}));

  // Dropping the listener frees the port for hosting again.
  const std::uint16_t port = listening->port;
  // Dropping the accept object alone is what frees the port for the listen below.
  listening->accept.reset();
  auto again = transport->listen(port);
  EXPECT_TRUE(again) << (again ? "" : again.error());
}

TEST(NetSockets, JoiningFailsWithoutAHostAndDroppingAnAttemptOrListenerIsQuick) {
  auto transport = make_tcp_transport();
  std::uint16_t closed_port = 0;
  {
    // The listener ends at the closing brace, so the port was free a moment ago and now has no
    // listener, and joining it must fail with error text.
    auto listening = transport->listen(0);  // a port known to be free again
    ASSERT_TRUE(listening);
    closed_port = listening->port;
  }
  auto joining = transport->connect("127.0.0.1", closed_port, 5000ms);
  auto result = wait_connect_result(*joining);
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_FALSE(result->error().empty());

  // An empty host name cannot resolve; the failure comes back as a result like any other.
  auto unresolved = transport->connect("", 1, 5000ms);
  auto bad = wait_connect_result(*unresolved);
  ASSERT_TRUE(bad);
  EXPECT_FALSE(*bad);

  // Dropped while still waiting: neither blocks.
  auto listening = transport->listen(0);
  ASSERT_TRUE(listening);
  auto pending = transport->connect("127.0.0.1", listening->port, 5000ms);
  // Both are dropped while still pending; the test finishes only if neither destructor blocks.
  pending.reset();
  listening->accept.reset();
}

}  // namespace
}  // namespace tolvaran
