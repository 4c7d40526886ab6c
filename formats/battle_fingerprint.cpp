#include "formats/battle_fingerprint.h"

#include <array>
#include <charconv>

#include <fmt/format.h>
// Built with XXH_INLINE_ALL: the hash is compiled in from the header, so
// the streaming state's layout is this build's own and may live on the stack.
#include <xxhash.h>

#include "formats/editor_scenario.h"
#include "formats/map.h"

namespace tolvaran {

static_assert(XXH_VERSION_NUMBER >= 800, "XXH3's output is stable from xxHash 0.8.0 on");

namespace {

constexpr std::uint64_t kIdSize = 16;

// XXH3 of the bytes with the 16 at `zeroed` (when given, and inside the
// data) hashed as zeros; the data itself is not copied.
std::uint64_t hash_with_zeroed_id(Bytes data, std::optional<std::uint64_t> zeroed) {
  if (!zeroed || *zeroed > data.size() || data.size() - *zeroed < kIdSize) {
    return XXH3_64bits(data.data(), data.size());
  }
  static constexpr std::array<std::uint8_t, kIdSize> kZeros{};
  const auto at = static_cast<std::size_t>(*zeroed);
  XXH3_state_t state;
  XXH3_INITSTATE(&state);
  XXH3_64bits_reset(&state);
  XXH3_64bits_update(&state, data.data(), at);
  XXH3_64bits_update(&state, kZeros.data(), kZeros.size());
  XXH3_64bits_update(&state, data.data() + at + kIdSize, data.size() - at - kIdSize);
  return XXH3_64bits_digest(&state);
}

}  // namespace

std::uint64_t scenario_file_fingerprint(Bytes data) {
  return hash_with_zeroed_id(data, editor_scenario_id_offset(data));
}

std::uint64_t map_file_fingerprint(Bytes data) {
  return hash_with_zeroed_id(data, map_identifier_offset(data));
}

std::string fingerprint_text(std::uint64_t hash) { return fmt::format("{:016x}", hash); }

std::optional<std::uint64_t> fingerprint_parse(std::string_view text) {
  // from_chars takes no sign nor "0x" for an unsigned number in base 16.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, 16);
  if (text.size() != 16 || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace tolvaran
