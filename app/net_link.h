#pragma once

// The network game's part of the application state: the link to the other
// player and what the two have agreed.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/net_transport.h"

namespace tolvaran {

// The battle the host has chosen on its start screen.
struct GameOffer {
  std::string scenario;
  std::uint32_t rout_levels = 0;  // low 16 bits side 0, high 16 bits side 1
  std::uint16_t guest_sides = 0;  // low byte side 0, high byte side 1: 1 = the guest commands it

  bool operator==(const GameOffer&) const = default;
};

// A link is hosting and waiting (accept present), joining (connecting
// present), connected (peer present), or left with none of them after a
// failed accept.
struct NetLink {
  std::unique_ptr<NetConnection> peer;
  std::unique_ptr<NetPending> accept;      // the listener while hosting without a peer
  std::unique_ptr<NetPending> connecting;  // a join under way
  bool hosting = false;                    // made by hosting (else by joining)
  std::uint16_t port = 0;                  // the port bound while hosting
  std::string own_name;
  std::string peer_name;
  std::optional<GameOffer> offer;
  std::uint64_t sent = 0;  // entries of the battle's command log sent or received
  std::array<bool, 2> local_sides{};
  bool battle_started = false;  // a battle of this link runs here
  std::optional<peer::Options> last_options;  // the host's, until its "game" line

  bool connected() const { return peer != nullptr; }
};

}  // namespace tolvaran
