#pragma once

// The fingerprint of a battle's two files: a 64-bit XXH3 hash of the
// scenario's bytes and one of its map's, as the battle's start read them. A
// save records it, so that its orders are never replayed on files that have
// changed since. The editor writes a new save id into both files at every
// save (16 bytes each); those bytes count as zeros, so that saving the same
// document again keeps its fingerprint.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/byte_reader.h"

namespace tolvaran {

struct BattleFingerprint {
  std::uint64_t scenario = 0;
  std::uint64_t map = 0;

  friend bool operator==(const BattleFingerprint&, const BattleFingerprint&) = default;
};

// XXH3 (64 bits, seed 0) of a scenario file: an editor scenario's save id
// taken as zeros.
std::uint64_t scenario_file_fingerprint(Bytes data);

// XXH3 (64 bits, seed 0) of a MAP file: the identifier of the editor's
// prefix taken as zeros.
std::uint64_t map_file_fingerprint(Bytes data);

// 16 lower-case hexadecimal digits.
std::string fingerprint_text(std::uint64_t hash);

// Exactly 16 hexadecimal digits (either letter case); none otherwise.
std::optional<std::uint64_t> fingerprint_parse(std::string_view text);

}  // namespace tolvaran
