#include "formats/battle_fingerprint.h"

#include <array>

#include <fmt/format.h>
#include <xxhash.h>

#include "formats/editor_scenario.h"
#include "formats/map.h"

namespace tolvaran {

namespace {

constexpr std::uint64_t kIdSize = 16;

// XXH3 of the bytes with the 16 at `zeroed` (when given, and inside the
// data) hashed as zeros; the data itself is not copied.
std::uint64_t hash_with_zeroed_id(Bytes data, std::optional<std::uint64_t> zeroed) {
  if (!zeroed || *zeroed > data.size() || data.size() - *zeroed < kIdSize) {
    return XXH3_64bits(data.data(), data.size());
  }
  XXH3_state_t* state = XXH3_createState();
  if (state == nullptr) return XXH3_64bits(data.data(), data.size());
  static constexpr std::array<std::uint8_t, kIdSize> kZeros{};
  const auto at = static_cast<std::size_t>(*zeroed);
  XXH3_64bits_reset(state);
  XXH3_64bits_update(state, data.data(), at);
  XXH3_64bits_update(state, kZeros.data(), kZeros.size());
  XXH3_64bits_update(state, data.data() + at + kIdSize, data.size() - at - kIdSize);
  const std::uint64_t hash = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return hash;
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
  if (text.size() != 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    std::uint64_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint64_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint64_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint64_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value << 4 | digit;
  }
  return value;
}

}  // namespace tolvaran
