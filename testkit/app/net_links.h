#pragma once

// A network link of each state in an application, made over a transport
// (the platform's sockets on 127.0.0.1) with the test holding the other
// player's end, and what that end sees once the link is gone: for the tests
// of what ends a network game.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "app/app_state.h"
#include "app/net_transport.h"

namespace tolvaran::testkit {

// Asks `done` every 2 ms until it holds or the time is up; false then.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

// The result of a listener's accept or of a connect, once it has come.
std::optional<NetConnectResult> wait_connect_result(NetPending& pending,
                                                    std::chrono::milliseconds limit = std::chrono::seconds(5));

// A host still waiting for its peer or connected to it; a joining player
// whose connection is under way or made.
enum class NetLinkState : std::uint8_t { HostWaiting, HostConnected, GuestJoining, GuestConnected };
inline constexpr std::array<NetLinkState, 4> kNetLinkStates{NetLinkState::HostWaiting, NetLinkState::HostConnected,
                                                            NetLinkState::GuestJoining, NetLinkState::GuestConnected};
std::string_view net_link_state_name(NetLinkState state);
bool net_link_hosting(NetLinkState state);

// The other player's end of a link: the port the link uses and the
// connection once there is one.
struct NetPeerEnd {
  std::uint16_t port = 0;
  std::unique_ptr<NetConnection> connection;
};

// Gives the application a link in that state, as the network dialogs make
// it. A joining player's connection has reached the other end, which took it
// (so that its end can be seen), but the application has not yet taken it;
// a connected link is polled (net_poll) until the application has.
tl::expected<NetPeerEnd, std::string> make_net_link(AppState& app, NetTransport& transport, NetLinkState state);

// Whether the other player sees the link end: its connection closes within
// the limit, or the port of a host that was still waiting is free again.
bool net_link_seen_ended(NetTransport& transport, NetPeerEnd& end,
                         std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace tolvaran::testkit
