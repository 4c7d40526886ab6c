#pragma once

// The two-player line protocol: what the two machines of a network battle
// say to each other, one UTF-8 line per message, each ended by a line feed.
// Both play the same battle from the same scenario, rules and seed, so only
// the players' orders, the host's battle offer with its rules, the joining
// player's name and chat cross the wire. Pure: bytes in, messages out; the
// sockets and threads that carry them belong to the platform layer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/rule_options.h"
#include "play/command.h"

namespace tolvaran {

namespace peer {

// "hello {}": the joining player's name, once, right after connecting.
struct Hello {
  std::string name;
  friend bool operator==(const Hello&, const Hello&) = default;
};

// "game {} {} {} {} {} {}": the battle the host starts: scenario file name,
// rout levels of side 0 and side 1, whether the guest commands side 0 and
// side 1 ("1" or "0"), and the host's name (the rest of the line).
struct Game {
  std::string scenario;
  std::array<std::uint16_t, 2> rout_levels{};
  std::array<bool, 2> guest_sides{};
  std::string host_name;
  friend bool operator==(const Game&, const Game&) = default;
};

// "o {}": one command of the battle in order text.
struct Order {
  Command command;
  friend bool operator==(const Order&, const Order&) = default;
};

// "chat {}": the text as typed.
struct Chat {
  std::string text;
  friend bool operator==(const Chat&, const Chat&) = default;
};

// "options {}": the host's rule options, sent directly before each "game"
// line: the enabled keys, then "triarii" and "extra_victory" when the host's
// battle uses them.
struct Options {
  RuleOptions rules;
  bool triarii = false;
  bool extra_victory = false;
  friend bool operator==(const Options&, const Options&) = default;
};

// The end of the stream (closed, failed, or broken by the peer); never sent.
struct Disconnected {
  friend bool operator==(const Disconnected&, const Disconnected&) = default;
};

}  // namespace peer

using PeerMessage = std::variant<peer::Hello, peer::Game, peer::Order, peer::Chat, peer::Options, peer::Disconnected>;

// The longest line a peer may send (its bytes before the line feed); a longer
// one ends the stream as a read error does.
inline constexpr std::size_t kPeerLineLimit = 64 * 1024;

// The line of a message, line feed included. Disconnected gives an empty line.
std::string peer_message_line(const PeerMessage& message);

// The message of one received line (without its line feed): trailing white
// space is trimmed, the keyword split off at the first blank. Nothing for a
// line that is ignored (unknown keyword, unreadable order, bad "game" line).
std::optional<PeerMessage> peer_message_from_line(std::string_view line);

// A 16-bit number as the protocol and the port fields write it: decimal
// digits with an optional leading "+", at most 65535.
std::optional<std::uint16_t> parse_peer_u16(std::string_view text);

// Turns the bytes of one stream into messages. The stream ends (with exactly
// one Disconnected, after every message before it) at its end, at a line
// that is not valid UTF-8 and at a line longer than kPeerLineLimit. Bytes
// after an unfinished last line are not a message.
class PeerLineReader {
 public:
  // Takes the next bytes read and appends the messages of the lines they
  // complete. False once the stream has ended (Disconnected was appended);
  // later bytes are not looked at.
  bool feed(std::string_view bytes, std::vector<PeerMessage>& out);
  // The end of the stream (or a read error): appends Disconnected unless the
  // stream has already ended.
  void finish(std::vector<PeerMessage>& out);
  bool ended() const { return ended_; }

 private:
  std::string pending_;
  bool ended_ = false;
};

}  // namespace tolvaran
