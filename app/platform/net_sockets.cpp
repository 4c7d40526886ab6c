#include "app/platform/net_sockets.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <asio.hpp>

namespace tolvaran {

namespace {

std::string errno_text(int error) { return std::system_category().message(error); }

// What crosses from a reader thread to the main thread.
struct Inbox {
  std::mutex mutex;
  std::condition_variable room;
  std::deque<PeerMessage> messages;
  bool receiver_gone = false;
};

// Hands messages over, waiting while the inbox is full; false once the
// main thread has dropped the connection.
bool deliver(Inbox& inbox, std::vector<PeerMessage>& messages) {
  for (PeerMessage& message : messages) {
    std::unique_lock lock(inbox.mutex);
    inbox.room.wait(lock, [&] { return inbox.receiver_gone || inbox.messages.size() < kNetInboxLimit; });
    if (inbox.receiver_gone) return false;
    inbox.messages.push_back(std::move(message));
  }
  return true;
}

void reader_thread(int handle, std::shared_ptr<Inbox> inbox) {
  PeerLineReader reader;
  std::vector<PeerMessage> out;
  char buffer[8192];
  while (!reader.ended()) {
    const ssize_t got = ::read(handle, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    out.clear();
    if (got <= 0) {
      reader.finish(out);
    } else {
      reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)), out);
    }
    if (!deliver(*inbox, out)) break;
  }
  ::close(handle);
}

class SocketConnection final : public NetConnection {
 public:
  SocketConnection(int handle, int duplicate) : handle_(handle), inbox_(std::make_shared<Inbox>()) {
    reader_ = std::thread(reader_thread, duplicate, inbox_);
  }
  ~SocketConnection() override {
    // The shutdown ends the reader's pending read.
    ::shutdown(handle_, SHUT_RDWR);
    {
      std::lock_guard lock(inbox_->mutex);
      inbox_->receiver_gone = true;
    }
    inbox_->room.notify_all();
    reader_.join();
    ::close(handle_);
  }
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  tl::expected<void, std::string> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        const int error = put < 0 ? errno : EPIPE;
        // A write that failed or stalled leaves the stream broken: the
        // reader then ends with Disconnected.
        ::shutdown(handle_, SHUT_RDWR);
        return tl::unexpected(errno_text(error));
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
  }

  std::vector<PeerMessage> take_messages() override {
    std::vector<PeerMessage> taken;
    {
      std::lock_guard lock(inbox_->mutex);
      taken.assign(std::make_move_iterator(inbox_->messages.begin()), std::make_move_iterator(inbox_->messages.end()));
      inbox_->messages.clear();
    }
    inbox_->room.notify_all();
    return taken;
  }

 private:
  int handle_;
  std::shared_ptr<Inbox> inbox_;
  std::thread reader_;
};

// A result made by a worker thread, taken once by the main thread.
class ResultSlot {
 public:
  void put(NetConnectResult result) {
    std::lock_guard lock(mutex_);
    if (!result_ && !taken_) result_ = std::move(result);
  }
  std::optional<NetConnectResult> take() {
    std::lock_guard lock(mutex_);
    if (!result_) return std::nullopt;
    taken_ = true;
    return std::exchange(result_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<NetConnectResult> result_;
  bool taken_ = false;
};

// The listener and its accept thread, which takes one connection and then
// closes the listener. Dropping it closes the listener at once.
class TcpAccept final : public NetPending {
 public:
  TcpAccept() : acceptor_(io_) {}
  // Binds every interface on the port and listens; the port actually bound.
  tl::expected<std::uint16_t, std::string> open(std::uint16_t port) {
    asio::error_code error;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return tl::unexpected(error.message());
    const asio::ip::tcp::endpoint bound = acceptor_.local_endpoint(error);
    if (error) return tl::unexpected(error.message());
    return bound.port();
  }
  void start() {
    thread_ = std::thread([this] { run(); });
  }
  ~TcpAccept() override {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // Ends a pending accept.
      if (acceptor_.is_open()) ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    }
    thread_.join();
  }
  TcpAccept(const TcpAccept&) = delete;
  TcpAccept& operator=(const TcpAccept&) = delete;

  std::optional<NetConnectResult> take_result() override { return slot_.take(); }

 private:
  void run() {
    asio::error_code error;
    const int handle = ::accept(acceptor_.native_handle(), nullptr, nullptr);
    const int accept_errno = errno;
    {
      std::lock_guard lock(mutex_);
      acceptor_.close(error);
      if (stopping_) {
        if (handle >= 0) ::close(handle);
        return;
      }
    }
    if (handle < 0) {
      slot_.put(tl::unexpected(errno_text(accept_errno)));
    } else {
      slot_.put(net_spawn_reader(handle));
    }
  }

  std::mutex mutex_;
  asio::io_context io_;  // never run: the listener's socket only
  asio::ip::tcp::acceptor acceptor_;
  bool stopping_ = false;
  ResultSlot slot_;
  std::thread thread_;
};

// A connection attempt: name resolution and connecting run on their own
// thread, given up after the timeout or when the attempt is dropped.
class TcpConnect final : public NetPending {
 public:
  TcpConnect(std::string host, std::uint16_t port, std::chrono::milliseconds timeout)
      : resolver_(io_), socket_(io_), timer_(io_) {
    resolver_.async_resolve(host, std::to_string(port), [this](const asio::error_code& error, auto endpoints) {
      if (error) return finish(tl::unexpected(error.message()));
      asio::async_connect(socket_, endpoints, [this](const asio::error_code& connect_error, const auto&) {
        if (connect_error) return finish(tl::unexpected(connect_error.message()));
        finish(net_spawn_reader(socket_.release()));
      });
    });
    timer_.expires_after(timeout);
    timer_.async_wait([this](const asio::error_code& error) {
      if (error == asio::error::operation_aborted) return;
      finish(tl::unexpected(std::string("the connection timed out")));
    });
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TcpConnect() override {
    io_.stop();
    thread_.join();
  }
  TcpConnect(const TcpConnect&) = delete;
  TcpConnect& operator=(const TcpConnect&) = delete;

  std::optional<NetConnectResult> take_result() override { return slot_.take(); }

 private:
  // Runs on the attempt's thread; the first outcome counts.
  void finish(NetConnectResult result) {
    if (done_) return;
    done_ = true;
    slot_.put(std::move(result));
    asio::error_code ignored;
    timer_.cancel();
    resolver_.cancel();
    if (socket_.is_open()) socket_.close(ignored);
  }

  asio::io_context io_;
  asio::ip::tcp::resolver resolver_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  bool done_ = false;
  ResultSlot slot_;
  std::thread thread_;
};

class TcpTransport final : public NetTransport {
 public:
  tl::expected<NetListening, std::string> listen(std::uint16_t port) override {
    auto accept = std::make_unique<TcpAccept>();
    auto bound = accept->open(port);
    if (!bound) return tl::unexpected(bound.error());
    try {
      accept->start();
    } catch (const std::system_error& error) {
      return tl::unexpected(std::string(error.what()));
    }
    NetListening listening;
    listening.port = *bound;
    listening.accept = std::move(accept);
    return listening;
  }

  std::unique_ptr<NetPending> connect(const std::string& host, std::uint16_t port,
                                      std::chrono::milliseconds timeout) override {
    return std::make_unique<TcpConnect>(host, port, timeout);
  }
};

}  // namespace

std::shared_ptr<NetTransport> make_tcp_transport() { return std::make_shared<TcpTransport>(); }

NetConnectResult net_spawn_reader(int socket_handle) {
  // The reader blocks in its reads (a socket that connected asynchronously
  // comes in non-blocking mode).
  const int flags = ::fcntl(socket_handle, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(socket_handle, F_SETFL, flags & ~O_NONBLOCK);
  const int duplicate = ::dup(socket_handle);
  if (duplicate < 0) {
    const int error = errno;
    ::close(socket_handle);
    return tl::unexpected(errno_text(error));
  }
  // A peer that stops reading cannot hold the program in a write for long.
  timeval limit{};
  limit.tv_sec = 10;
  ::setsockopt(socket_handle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  try {
    return std::make_unique<SocketConnection>(socket_handle, duplicate);
  } catch (const std::system_error& error) {
    ::close(duplicate);
    ::close(socket_handle);
    return tl::unexpected(std::string(error.what()));
  }
}

}  // namespace tolvaran
