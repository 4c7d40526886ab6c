#pragma once

// The sockets of a network game, as the application sees them: a listener
// that takes one connection, a connection attempt that finishes in the
// background, and a connection whose reader turns the peer's bytes into
// messages. The platform layer implements them over TCP; tests use the same
// implementation on 127.0.0.1 or fakes of their own. Nothing here blocks
// but a write.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "play/peer_protocol.h"

namespace tolvaran {

// One connection to the peer. The main thread alone writes; a reader of the
// platform's delivers what the peer sends. Dropping the connection shuts it
// down in both directions and closes it.
class NetConnection {
 public:
  virtual ~NetConnection() = default;
  // Writes the bytes, all of them (blocking); the error's text on failure.
  virtual tl::expected<void, std::string> write(std::string_view bytes) = 0;
  // The messages that have arrived since the last call, in order, without
  // waiting. The last message a connection ever gives is Disconnected.
  virtual std::vector<PeerMessage> take_messages() = 0;
};

using NetConnectResult = tl::expected<std::unique_ptr<NetConnection>, std::string>;

// Something that finishes in the background with a connection or an error:
// a listener's one accepted connection, or a connection attempt.
class NetPending {
 public:
  virtual ~NetPending() = default;
  // The result once it is there (given once), else nothing; never waits.
  virtual std::optional<NetConnectResult> take_result() = 0;
};

// A listener on every interface that accepts one connection; dropping it
// closes the port.
struct NetListening {
  std::unique_ptr<NetPending> accept;
  std::uint16_t port = 0;  // the port actually bound
};

class NetTransport {
 public:
  virtual ~NetTransport() = default;
  // Listens on the port (0: the system chooses).
  virtual tl::expected<NetListening, std::string> listen(std::uint16_t port) = 0;
  // Starts connecting to a host name and port; gives up after the timeout.
  virtual std::unique_ptr<NetPending> connect(const std::string& host, std::uint16_t port,
                                              std::chrono::milliseconds timeout) = 0;
};

}  // namespace tolvaran
