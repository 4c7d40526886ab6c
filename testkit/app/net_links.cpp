/*
 * Test helpers that link an application's net state with a test-held peer end over a real
 * transport on the local host, waiting with short sleeps under time limits. make_net_link sets up
 * one of four link states, host or guest, waiting or connected, and net_link_seen_ended tells
 * whether the application's side of such a link has gone.
 */
#include "testkit/app/net_links.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <variant>
#include <vector>

#include "app/net_game.h"

namespace tolvaran::testkit {

namespace {

using namespace std::chrono_literals;

tl::expected<std::unique_ptr<NetConnection>, std::string> wait_connection(NetPending& pending,
                                                                        std::chrono::milliseconds limit = 5000ms) {
  std::optional<NetConnectResult> result = wait_connect_result(pending, limit);
  if (!result) return tl::unexpected(std::string("no connection"));
  if (!*result) return tl::unexpected(result->error());
  // Three outcomes: no result in time, a failed connect carrying its error, or the connection.
  return std::move(**result);
}

bool sees_close(NetConnection& connection, std::chrono::milliseconds limit) {
  return poll_until(
      [&] {
        // Each poll drains the messages; any Disconnected among them ends the wait.
        const std::vector<PeerMessage> got = connection.take_messages();
        return std::any_of(got.begin(), got.end(), [](const PeerMessage& m) {
          return std::holds_alternative<peer::Disconnected>(m);
        });
      },
      limit);
}

}  // namespace

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // done is checked before the deadline, so it runs at least once even with a zero limit; between
  // checks the thread sleeps 2 ms.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::optional<NetConnectResult> wait_connect_result(NetPending& pending, std::chrono::milliseconds limit) {
  std::optional<NetConnectResult> result;
  // The lambda stores each taken result, so the caller gets the result itself and not just whether
  // the poll ended in time.
  poll_until([&] { return (result = pending.take_result()).has_value(); }, limit);
  return result;
}

std::string_view net_link_state_name(NetLinkState state) {
  switch (state) {
    case NetLinkState::HostWaiting: return "host waiting";
    case NetLinkState::HostConnected: return "host connected";
    case NetLinkState::GuestJoining: return "guest joining";
    case NetLinkState::GuestConnected: return "guest connected";
  }
  return "?";
}

bool net_link_hosting(NetLinkState state) {
  return state == NetLinkState::HostWaiting || state == NetLinkState::HostConnected;
}

tl::expected<NetPeerEnd, std::string> make_net_link(AppState& app, NetTransport& transport, NetLinkState state) {
  // Listens on port 0 and keeps the port the transport reports; both roles use this one listener.
  auto listening = transport.listen(0);
  if (!listening) return tl::unexpected(listening.error());
  NetPeerEnd end;
  end.port = listening->port;
  NetLink link;
  link.own_name = "Local";
  // Hosting: the application keeps the accept side and the test end connects to it; HostWaiting
  // returns before anyone connects.
  if (net_link_hosting(state)) {
    link.hosting = true;
    link.accept = std::move(listening->accept);
    link.port = end.port;
    link.local_sides = {true, false};
    app.net = std::move(link);
    if (state == NetLinkState::HostWaiting) return end;
    auto joining = transport.connect("127.0.0.1", end.port, 5000ms);
    auto joined = wait_connection(*joining);
    if (!joined) return tl::unexpected(joined.error());
    end.connection = std::move(*joined);
  } else {
    // Guest: the application connects to the listener the test holds, and the test end accepts
    // that join; GuestJoining returns before the application sees the connection.
    link.connecting = transport.connect("127.0.0.1", end.port, 5000ms);
    link.local_sides = {false, true};
    app.net = std::move(link);
    auto accepted = wait_connection(*listening->accept);
    if (!accepted) return tl::unexpected("the join did not arrive: " + accepted.error());
    end.connection = std::move(*accepted);
    if (state == NetLinkState::GuestJoining) return end;
  }
  // For the connected states, net_poll runs until the application reports its link connected.
  if (!poll_until([&] {
        net_poll(app);
        return app.net && app.net->connected();
      })) {
    return tl::unexpected(std::string("the application did not take the connection"));
  }
  return end;
}

bool net_link_seen_ended(NetTransport& transport, NetPeerEnd& end, std::chrono::milliseconds limit) {
  if (end.connection) return sees_close(*end.connection, limit);
  // With no connection, being able to listen on the same port again is taken as the application's
  // side being gone.
  return transport.listen(end.port).has_value();
}

}  // namespace tolvaran::testkit
