/*
 * Converts a CampaignState to and from its line-per-key text. Writing puts any game-specific keys
 * first, then the shared keys in a fixed order. Reading first scans the whole text for a header
 * line to pick which game's seed-0 initial state to start from, so the list lengths are fixed
 * before any line is applied. Every line then goes through apply_line in order, and a repeated key
 * is applied again over what the earlier line set. The finished state is refused when a short key
 * was met or when within_tables finds an index the rules could not look up.
 */
#include "campaign/campaign_text.h"

#include <charconv>
#include <vector>

#include <fmt/format.h>

namespace tolvaran {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Calls `each` with every line of `text`: split at "\n", a "\r" before it
// dropped, a last line without "\n" counted.
template <typename F>
void for_each_line(std::string_view text, F&& each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only a \r that comes before a \n is dropped; a final line without \n keeps its \r, which
    // is_space still treats as white space when the values are split.
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    // Text ending in \n yields no empty last line, because the loop stops once nothing is left.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// A signed 64-bit decimal integer with an optional leading "+" or "-".
std::optional<std::int64_t> parse_integer(std::string_view token) {
  // from_chars accepts only "-", so a leading "+" is stripped here, and "+-3" is refused rather
  // than read as -3.
  if (!token.empty() && token.front() == '+') {
    token.remove_prefix(1);
    if (!token.empty() && token.front() == '-') return std::nullopt;
  }
  if (token.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // Overflow and trailing characters such as "7x" both refuse the token.
  if (error != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  return value;
}

// The integer tokens of a line's values, others skipped.
std::vector<std::int64_t> integer_values(std::string_view rest) {
  std::vector<std::int64_t> values;
  while (true) {
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) break;
    std::size_t n = 0;
    while (n < rest.size() && !is_space(rest[n])) ++n;
    // A token that fails to parse is dropped and the tokens after it move down: "round foo 5"
    // gives the values {5}.
    if (const auto value = parse_integer(rest.substr(0, n))) values.push_back(*value);
    rest.remove_prefix(n);
  }
  return values;
}

CampaignQueue queue_of(const std::vector<std::int64_t>& values) { return CampaignQueue(values.begin(), values.end()); }

std::string join_numbers(const auto& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ' ';
    out += fmt::format("{}", v);
  }
  return out;
}

// Applies one line's key; false when the key needs more values than it has.
bool apply_line(CampaignState& s, std::string_view key, const std::vector<std::int64_t>& v) {
  const std::uint64_t provinces = campaign_province_count(s.game);
  // Values keep only their low bits: 65541 becomes 5 in 16 bits, and -1 becomes 65535, which turns
  // back into -1 when cast to int16_t.
  const auto low16 = [](std::int64_t x) { return static_cast<std::uint16_t>(static_cast<std::uint64_t>(x)); };
  const auto low8 = [](std::int64_t x) { return static_cast<std::uint8_t>(static_cast<std::uint64_t>(x)); };
  // Scalar and two-value keys refuse a line that is short of values; list and queue keys accept
  // any count, including none.
  const auto need = [&](std::size_t n) { return v.size() >= n; };
  if (key == "round") {
    if (!need(1)) return false;
    s.round = static_cast<std::int16_t>(low16(v[0]));
  } else if (key == "last") {
    if (!need(1)) return false;
    s.last = static_cast<std::uint64_t>(v[0]);
  } else if (key == "current") {
    if (!need(1)) return false;
    s.current = static_cast<std::uint64_t>(v[0]);
  } else if (key == "won") {
    if (!need(2)) return false;
    s.won = {v[0] != 0, v[1] != 0};
  } else if (key == "indus_round") {
    if (!need(1)) return false;
    s.indus_round = static_cast<std::int16_t>(low16(v[0]));
  } else if (key == "units") {
    // Values fill infantry and cavalry in turn, with index i going to province i/2 and slot i%2.
    // So "units 5 1 7" sets province 0 to {5, 1} and province 1's infantry to 7; values past the
    // last province are ignored.
    for (std::size_t i = 0; i < v.size() && i / 2 < provinces; ++i) s.units[i / 2][i % 2] = low16(v[i]);
  } else if (key == "subjugation") {
    for (std::size_t i = 0; i < v.size() && i < provinces; ++i) s.subjugation[i] = low8(v[i]);
  } else if (key == "status") {
    // Truncation comes before the range check, so 258 reads as 2 and is accepted, while 259 reads
    // as 3 and is refused later.
    for (std::size_t i = 0; i < v.size() && i < provinces; ++i) s.status[i] = low8(v[i]);
  } else if (key == "navy") {
    for (std::size_t i = 0; i < v.size() && i < provinces; ++i) s.navy[i] = v[i] != 0;
  } else if (key == "last_won") {
    if (!need(1)) return false;
    s.last_won = v[0] != 0;
  } else if (key == "pending") {
    // A queue key replaces the whole queue, so a line with no values clears it.
    s.pending = queue_of(v);
  } else if (key == "last_battle") {
    // A negative or missing first value means no last battle; a value of 0 or more is
    // range-checked later by within_tables.
    s.last_battle = !v.empty() && v[0] >= 0 ? std::optional<std::int64_t>(v[0]) : std::nullopt;
  } else if (key == "rng") {
    if (!need(1)) return false;
    s.rng = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v[0]));
  } else if (key == "later") {
    s.later = queue_of(v);
  } else if (key == "later2") {
    s.later2 = queue_of(v);
  } else if (key == "subjugate") {
    if (!need(1)) return false;
    s.subjugate = v[0] != 0;
  } else if (key == "armies") {
    // Only the first five values are used, and a negative value clears that army. Armies are read
    // for every game, so "armies 8" in a first-game text is later refused, because 8 is off that
    // map.
    for (std::size_t i = 0; i < v.size() && i < s.armies.size(); ++i) {
      s.armies[i] = v[i] >= 0 ? std::optional<std::int64_t>(v[i]) : std::nullopt;
    }
  } else if (key == "route1") {
    s.route1 = queue_of(v);
  } else if (key == "route2") {
    s.route2 = queue_of(v);
  } else if (key == "route3") {
    s.route3 = queue_of(v);
  } else if (key == "fleets") {
    if (!need(2)) return false;
    s.fleets = {v[0] != 0, v[1] != 0};
  } else if (key == "penalty") {
    if (!need(1)) return false;
    s.penalty = low16(v[0]);
  }
  return true;
}

// Every province and battle the rules would look up lies inside their tables.
bool within_tables(const CampaignState& s) {
  const std::uint64_t provinces = campaign_province_count(s.game);
  const auto battles = static_cast<std::int64_t>(campaign_battle_count(s.game));
  // Only the first game lets the army stand at 8, its start outside the map; in the second game 8
  // is an ordinary province.
  const auto army_province = [&](std::uint64_t p) { return p < provinces || (s.game == 0 && p == 8); };
  if (!army_province(s.last) || !army_province(s.current)) return false;
  const auto on_map = [&](std::int64_t p) { return p >= 0 && static_cast<std::uint64_t>(p) < provinces; };
  for (const auto& army : s.armies) {
    if (army && !on_map(*army)) return false;
  }
  for (const CampaignQueue* route : {&s.route1, &s.route2, &s.route3}) {
    for (const std::int64_t p : *route) {
      if (!on_map(p)) return false;
    }
  }
  // apply_line never resizes these vectors, so they still have the province count of this game and
  // indexing up to it stays in range.
  for (std::size_t p = 0; p < provinces; ++p) {
    if (s.subjugation[p] > 2 || s.status[p] > 2) return false;
  }
  const auto is_battle = [&](std::int64_t b) { return b >= 0 && b < battles; };
  for (const CampaignQueue* queue : {&s.pending, &s.later, &s.later2}) {
    for (const std::int64_t b : *queue) {
      if (!is_battle(b)) return false;
    }
  }
  return !s.last_battle || is_battle(*s.last_battle);
}

}  // namespace

std::string campaign_format_queue(const CampaignQueue& queue) {
  std::string out;
  for (const std::int64_t v : queue) {
    if (!out.empty()) out += ' ';
    // For example, -1 is written as 65535 and 70000 as 4464, and the reader takes those numbers
    // back as they stand.
    out += fmt::format("{}", static_cast<std::uint16_t>(static_cast<std::uint64_t>(v)));
  }
  return out;
}

std::string campaign_save_write(const CampaignState& s) {
  std::string out;
  if (s.game == 1) {
    out += fmt::format("game vorsanth\nlater {}\nlater2 {}\nsubjugate {}\n", campaign_format_queue(s.later),
                       campaign_format_queue(s.later2), s.subjugate ? 1 : 0);
  } else if (s.game == 2) {
    std::vector<std::int64_t> armies;
    // A missing army is written as -1, which apply_line turns back into no army.
    for (const auto& army : s.armies) armies.push_back(army.value_or(-1));
    out += fmt::format("game ilvret\narmies {}\nroute1 {}\nroute2 {}\nroute3 {}\nfleets {} {}\npenalty {}\n",
                       join_numbers(armies), campaign_format_queue(s.route1), campaign_format_queue(s.route2),
                       campaign_format_queue(s.route3), s.fleets[0] ? 1 : 0, s.fleets[1] ? 1 : 0, s.penalty);
  }
  std::vector<std::uint16_t> units;
  for (const auto& u : s.units) {
    units.push_back(u[0]);
    units.push_back(u[1]);
  }
  std::vector<int> subjugation(s.subjugation.begin(), s.subjugation.end());
  std::vector<int> status(s.status.begin(), s.status.end());
  std::vector<int> navy(s.navy.begin(), s.navy.end());
  // No last battle is written as -1, which apply_line maps back to none.
  const std::int32_t last_battle =
      s.last_battle ? static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*s.last_battle)))
                    : -1;
  out += fmt::format(
      "round {}\nlast {}\ncurrent {}\nwon {} {}\nindus_round {}\nunits {}\nsubjugation {}\nstatus {}\nnavy {}\n"
      "last_won {}\npending {}\nlast_battle {}\nrng {}\n",
      s.round, s.last, s.current, s.won[0] ? 1 : 0, s.won[1] ? 1 : 0, s.indus_round, join_numbers(units),
      join_numbers(subjugation), join_numbers(status), join_numbers(navy), s.last_won ? 1 : 0,
      campaign_format_queue(s.pending), last_battle, s.rng);
  return out;
}

bool campaign_text_has_line(std::string_view text, std::string_view line) {
  bool found = false;
  // Every line is visited, so the header may stand on any line; inner spaces must match exactly,
  // and "game  ilvret" does not count.
  for_each_line(text, [&](std::string_view l) { found = found || trim(l) == line; });
  return found;
}

std::optional<CampaignState> campaign_save_read(std::string_view text) {
  // The second game's header is tested first, so a text holding both headers reads as the second
  // game, and a text with neither reads as the first. Initial values stand wherever no line
  // overrides them.
  CampaignState s = campaign_text_has_line(text, "game vorsanth") ? campaign_state_new_vorsanth(0)
                    : campaign_text_has_line(text, "game ilvret") ? campaign_state_new_ilvret(0)
                                                                   : campaign_state_new(0);
  bool readable = true;
  for_each_line(text, [&](std::string_view line) {
    // After the first short line the remaining lines are skipped, because the read already fails.
    if (!readable) return;
    const std::size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    // A line without a space is a key with no values: "round" alone fails, while "last_battle"
    // alone means none. A leading space makes the key empty, so " round 4" changes nothing.
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    readable = apply_line(s, key, integer_values(rest));
  });
  if (!readable || !within_tables(s)) return std::nullopt;
  return s;
}

}  // namespace tolvaran
