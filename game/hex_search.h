#pragma once

// The one queue order of every cost search over hexes (movement, a leader's
// lone move, command range), and the window of the map such a search covers. Results that keep a predecessor per hex depend
// on the order in which equal-cost entries come out, so all searches share
// this ordering: the least cost first, then the greatest column, then the
// greatest row.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

// A window of the map around a search's start. Every step costs at least 1
// and changes the column and the row by at most 1 each, so a search within
// `reach` steps of its start, and what it looks at beside its path, stays in
// the window of that reach (cut to the map). Hexes outside it have no index.
struct SearchWindow {
  std::int64_t col0 = 0;
  std::int64_t row0 = 0;
  std::int64_t cols = 0;
  std::int64_t rows = 0;

  SearchWindow() = default;
  SearchWindow(const BattleMap& map, Hex centre, std::int64_t reach) {
    const auto width = static_cast<std::int64_t>(std::min<std::uint64_t>(map.width, INT32_MAX));
    const auto height = static_cast<std::int64_t>(std::min<std::uint64_t>(map.height, INT32_MAX));
    col0 = std::max<std::int64_t>(0, centre.col - reach);
    row0 = std::max<std::int64_t>(0, centre.row - reach);
    cols = std::max<std::int64_t>(0, std::min<std::int64_t>(width - 1, centre.col + reach) - col0 + 1);
    rows = std::max<std::int64_t>(0, std::min<std::int64_t>(height - 1, centre.row + reach) - row0 + 1);
  }

  std::size_t size() const { return static_cast<std::size_t>(cols * rows); }
  std::optional<std::size_t> index(Hex hex) const {
    const std::int64_t c = std::int64_t{hex.col} - col0;
    const std::int64_t r = std::int64_t{hex.row} - row0;
    if (c < 0 || r < 0 || c >= cols || r >= rows) return std::nullopt;
    return static_cast<std::size_t>(c + r * cols);
  }
  Hex hex_at(std::size_t index) const {
    const auto i = static_cast<std::int64_t>(index);
    return Hex{static_cast<std::int32_t>(col0 + i % cols), static_cast<std::int32_t>(row0 + i / cols)};
  }
  // Calls `f(index)` for every window hex in the key order of a map of hexes
  // (by column, then row).
  template <class F>
  void for_each_in_hex_order(F&& f) const {
    for (std::int64_t c = 0; c < cols; ++c) {
      for (std::int64_t r = 0; r < rows; ++r) f(static_cast<std::size_t>(c + r * cols));
    }
  }
  // Sets `mark` on each of the hexes that lies in the window.
  void mark_hexes(std::vector<std::uint8_t>& marks, std::span<const Hex> hexes, std::uint8_t mark) const {
    for (const Hex& h : hexes) {
      if (const auto at = index(h)) marks[*at] |= mark;
    }
  }
};

// The least known cost of each window hex, -1 where none yet: what
// hex_search_next reads for a search over a window.
struct WindowCosts {
  SearchWindow window;
  std::vector<std::int64_t> cost;

  WindowCosts() = default;
  explicit WindowCosts(const SearchWindow& w) : window(w), cost(w.size(), -1) {}
  std::int64_t at(Hex hex) const { return cost[*window.index(hex)]; }
};

}  // namespace tolvaran
