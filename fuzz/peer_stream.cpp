#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "play/peer_protocol.h"

// Bytes a peer sends arrive in pieces of any size. Reading never fails, the
// stream ends with exactly one Disconnected, and every message read writes
// back to a line that reads as the same message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  tolvaran::PeerLineReader reader;
  std::vector<tolvaran::PeerMessage> out;
  for (std::size_t at = 0; at < stream.size(); at += piece) reader.feed(stream.substr(at, piece), out);
  reader.finish(out);
  if (out.empty() || !std::holds_alternative<tolvaran::peer::Disconnected>(out.back())) std::abort();
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (std::holds_alternative<tolvaran::peer::Disconnected>(out[i])) std::abort();
    const std::string line = tolvaran::peer_message_line(out[i]);
    const auto again = tolvaran::peer_message_from_line(std::string_view(line).substr(0, line.size() - 1));
    if (!again || *again != out[i]) std::abort();
  }
  return 0;
}
