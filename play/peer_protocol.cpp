/*
 * Writes and reads the two-player line protocol: peer_message_line turns each message into its
 * keyword, fields and a line feed, and peer_message_from_line parses one received line back,
 * returning nothing for lines to ignore. PeerLineReader cuts a byte stream into lines across feed
 * calls, keeping the unfinished line in pending_, ends the stream on an over-long or non-UTF-8
 * line, and passes each complete line to the parser. Once ended_ is set, finish has appended one
 * Disconnected and later bytes are not looked at.
 */
#include "play/peer_protocol.h"

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

// Merges the lambdas into one visitor for std::visit.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Words written after the rule options and matched as whole words when read.
constexpr std::string_view kTriarii = "triarii";
constexpr std::string_view kExtraVictory = "extra_victory";

// The line without its trailing Unicode white space; the text is valid UTF-8.
std::string_view trim_trailing_white_space(std::string_view line) {
  // end sits just past the last character that is not white space; a byte that fails to decode
  // counts as one non-white byte, so it is kept.
  std::size_t end = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::optional<Utf8Char> c = decode_utf8(line, at);
    const std::size_t len = c ? c->len : 1;
    if (!c || !is_unicode_white_space(c->cp)) end = at + len;
    at += len;
  }
  return line.substr(0, end);
}

// Splits off the text before the next blank; the rest follows the blank (or
// is empty, with `found` false, when there is none).
std::string_view take_field(std::string_view& rest, bool& found) {
  // Only the ASCII blank splits; a tab stays inside the field.
  const std::size_t blank = rest.find(' ');
  found = blank != std::string_view::npos;
  const std::string_view field = rest.substr(0, found ? blank : rest.size());
  rest = found ? rest.substr(blank + 1) : std::string_view();
  return field;
}

std::optional<PeerMessage> read_game(std::string_view rest) {
  peer::Game game;
  // Scenario, two rout levels and two guest flags; the host name is whatever follows the fifth
  // field.
  std::string_view fields[5];
  bool more = true;
  for (std::string_view& field : fields) {
    // A field may only be taken if the previous take found a blank: "A.SCN 40 50 1" yields four
    // fields with no blank after the last, so the fifth fails.
    if (!more) return std::nullopt;  // a missing field
    field = take_field(rest, more);
  }
  game.scenario = std::string(fields[0]);
  for (int side = 0; side < 2; ++side) {
    const std::optional<std::uint16_t> level = parse_peer_u16(fields[1 + side]);
    if (!level) return std::nullopt;
    game.rout_levels[side] = *level;
    // Anything but exactly "1", such as "yes" or "01", reads as false.
    game.guest_sides[side] = fields[3 + side] == "1";
  }
  // After a trailing blank the rest is empty, so the host name is empty too.
  if (more) game.host_name = std::string(rest);
  return game;
}

peer::Options read_options(std::string_view rest) {
  peer::Options options;
  // The same text is read twice: once for the rule keys, once for the two extra words; other words
  // change nothing.
  options.rules = rule_options_parse(rest);
  for (std::string_view word : split_unicode_words(rest)) {
    if (word == kTriarii) options.triarii = true;
    if (word == kExtraVictory) options.extra_victory = true;
  }
  return options;
}

}  // namespace

std::optional<std::uint16_t> parse_peer_u16(std::string_view text) {
  // Only one leading plus is dropped, so "+" alone and "++1" fail.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so the 32-bit value never overflows even for a 20-digit number.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::string peer_message_line(const PeerMessage& message) {
  std::string line = std::visit(
      Overloaded{
          [](const peer::Hello& m) { return "hello " + m.name; },
          [](const peer::Game& m) {
            // An empty host name leaves a trailing blank, which read_game accepts.
            return fmt::format("game {} {} {} {} {} {}", m.scenario, m.rout_levels[0], m.rout_levels[1],
                               m.guest_sides[0] ? 1 : 0, m.guest_sides[1] ? 1 : 0, m.host_name);
          },
          [](const peer::Order& m) { return "o " + command_to_text(m.command); },
          [](const peer::Chat& m) { return "chat " + m.text; },
          [](const peer::Options& m) {
            std::string text = "options " + rule_options_to_text(m.rules);
            for (auto [on, key] : {std::pair{m.triarii, kTriarii}, std::pair{m.extra_victory, kExtraVictory}}) {
              if (!on) continue;
              // Adds a separating blank only when the text does not already end in one, as after
              // "options " with no rule keys.
              if (text.back() != ' ') text += ' ';
              text += key;
            }
            return text;
          },
          [](const peer::Disconnected&) { return std::string(); },
      },
      message);
  line += '\n';
  return line;
}

std::optional<PeerMessage> peer_message_from_line(std::string_view line) {
  // Drops the carriage return of a CRLF ending before trimming.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  line = trim_trailing_white_space(line);
  bool had_blank = false;
  std::string_view rest = line;
  // The keyword is everything before the first blank and is matched case-sensitively; a leading
  // blank makes it empty.
  const std::string_view keyword = take_field(rest, had_blank);
  if (keyword == "o") {
    const Command command = command_from_text(rest);
    if (command.kind == CommandKind::Invalid) return std::nullopt;
    return peer::Order{command};
  }
  if (keyword == "game") return read_game(rest);
  if (keyword == "chat") return peer::Chat{std::string(rest)};
  if (keyword == "hello") return peer::Hello{std::string(rest)};
  if (keyword == "options") return read_options(rest);
  return std::nullopt;
}

bool PeerLineReader::feed(std::string_view bytes, std::vector<PeerMessage>& out) {
  // Runs until the bytes are used up or the stream has ended.
  while (!ended_ && !bytes.empty()) {
    const std::size_t feed_at = bytes.find('\n');
    const std::size_t take = feed_at == std::string_view::npos ? bytes.size() : feed_at;
    // The limit counts all bytes of the line before its line feed, over every piece fed; a line of
    // exactly kPeerLineLimit bytes still passes.
    if (pending_.size() + take > kPeerLineLimit) {
      finish(out);  // a line over the limit ends the stream like a read error
      break;
    }
    pending_.append(bytes.substr(0, take));
    // No line feed yet: the partial line waits in pending_ for the next feed.
    if (feed_at == std::string_view::npos) break;
    bytes.remove_prefix(feed_at + 1);
    // Checked on the whole line, since one character may arrive split across two feeds.
    if (!is_valid_utf8(pending_)) {
      finish(out);
      break;
    }
    // A line the parser ignores is dropped and reading goes on.
    if (std::optional<PeerMessage> message = peer_message_from_line(pending_)) out.push_back(std::move(*message));
    pending_.clear();
  }
  return !ended_;
}

void PeerLineReader::finish(std::vector<PeerMessage>& out) {
  // Repeated calls append nothing more.
  if (ended_) return;
  ended_ = true;
  pending_.clear();
  // Asks to release the buffer, which may have grown to the line limit.
  pending_.shrink_to_fit();
  out.push_back(peer::Disconnected{});
}

}  // namespace tolvaran
