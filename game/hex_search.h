#pragma once

// The one queue order of every cost search over hexes (movement, a leader's
// lone move, command range). Results that keep a predecessor per hex depend
// on the order in which equal-cost entries come out, so all searches share
// this ordering: the least cost first, then the greatest column, then the
// greatest row.

#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

#include "game/hex_grid.h"

namespace tolvaran {

struct HexSearchEntry {
  std::int64_t cost = 0;
  Hex hex;
};

// "a comes out after b": the queue yields its greatest entry, and the
// greatest entry is the one with the least cost, then the greatest column,
// then the greatest row.
struct HexSearchOrder {
  bool operator()(const HexSearchEntry& a, const HexSearchEntry& b) const {
    if (a.cost != b.cost) return a.cost > b.cost;
    if (a.hex.col != b.hex.col) return a.hex.col < b.hex.col;
    return a.hex.row < b.hex.row;
  }
};

using HexSearchQueue = std::priority_queue<HexSearchEntry, std::vector<HexSearchEntry>, HexSearchOrder>;

// The next entry to expand: entries are taken off the queue until one still
// holds the best known cost of its hex (an entry goes stale when a cheaper
// way to its hex is pushed after it). None when the queue runs dry.
template <class BestCosts>
std::optional<HexSearchEntry> hex_search_next(HexSearchQueue& queue, const BestCosts& best) {
  while (!queue.empty()) {
    const HexSearchEntry entry = queue.top();
    queue.pop();
    if (best.at(entry.hex) < entry.cost) continue;
    return entry;
  }
  return std::nullopt;
}

}  // namespace tolvaran
