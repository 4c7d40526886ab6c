#pragma once

// The network game's sockets: TCP through Asio for hosting and joining, and
// a connection over any connected stream socket, whose reader thread reads a
// duplicate of the socket and hands the peer's messages to the main thread.

#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "app/net_transport.h"

namespace tolvaran {

// The messages a reader keeps for the main thread at most; a peer that
// sends faster waits (the stream stops being read) until they are taken.
inline constexpr std::size_t kNetInboxLimit = 4096;

// Hosting and joining over TCP.
std::shared_ptr<NetTransport> make_tcp_transport();

// A connection over a connected stream socket, which it takes: its reader
// thread starts on a duplicate of the handle. On failure the socket is
// closed and the error's text given.
NetConnectResult net_spawn_reader(int socket_handle);

}  // namespace tolvaran
