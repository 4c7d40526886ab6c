/*
 * Writes and reads the line-based text of a save. save_file_text emits the header, then
 * description, scenario, computer and levels lines, then optional game and fingerprint lines, the
 * switch and options lines, campaign lines and one line per command. save_file_read walks the same
 * lines in that order: the first five are required by position, and the game and fingerprint lines
 * are taken only in their place, before the remaining lines are read as switches, options,
 * campaign text or orders. save_file_write checks the name and text before creating the folder and
 * replacing the file, and save_list_dir reads each folder entry through save_list_entry and sorts
 * the saves newest first.
 */
#include "play/saved_game.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "formats/file_replace.h"
#include "formats/text.h"

namespace tolvaran {

namespace {

// The length of the Unicode white space character at `at`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t at) {
  // When no character decodes at `at`, the result is 0, so callers treat that byte as the end of a
  // blank run.
  const auto ch = decode_utf8(text, at);
  return ch && is_unicode_white_space(ch->cp) ? ch->len : 0;
}

// Skips whole white space characters; an undecodable byte stops the scan and stays in the result.
std::string_view trim_start(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t len = white_space_at(text, at);
    if (len == 0) break;
    at += len;
  }
  return text.substr(at);
}

std::string_view trim_both(std::string_view text) {
  text = trim_start(text);
  // Scan forward, remembering where the last non-blank character ended.
  std::size_t at = 0, end = 0;
  while (at < text.size()) {
    const std::size_t len = white_space_at(text, at);
    if (len > 0) {
      at += len;
    } else {
      const auto ch = decode_utf8(text, at);
      // An undecodable byte steps by one and counts as non-blank, so the loop always advances and
      // such bytes are kept.
      at += ch ? ch->len : 1;
      end = at;
    }
  }
  return text.substr(0, end);
}

std::string debug_form(std::string_view text) { return quote_escaped(text, '"'); }

// Lines split at line feeds, one carriage return before a line feed dropped;
// text after the last line feed is a line when it is not empty.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Because the loop stops when `start` reaches the end, a closing line feed adds no empty last
  // line: "a\r\nb\n" gives "a" and "b", "a\n\nb" gives "a", "" and "b", and empty text gives no
  // lines.
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, feed - start);
    // Only one carriage return is dropped: "a\r\r\n" gives "a\r".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = feed + 1;
  }
  return lines;
}

// Accepts an optional '+' and decimal digits only; "007" gives 7, while "-1", "" and "+" fail.
std::optional<std::uint16_t> parse_u16(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so `value` never passes 655359 and the 32-bit sum cannot wrap;
    // "65536" fails on its last digit.
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// The extension: the text after the last "." of the name, a leading "." not
// counting; nothing without one.
std::optional<std::string_view> extension_of(std::string_view name) {
  // "Battle 2.5" gives "5", ".sav" gives nothing, and "a." gives an empty extension rather than
  // none.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The three-byte view keeps the NUL in the set; a plain literal would end before it.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // A drive prefix ("C:") or any other colon, which some systems read as one.
  return name.find(':') == std::string_view::npos;
}

// The reader drops a carriage return before a line feed: a line written
// with one at its end would read back shorter.
std::string_view without_closing_returns(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Why the reader would not give the scenario path back as written, or
// nothing when it would. The path names a file: another path read back
// would name another file, so such a path is refused, never mended.
std::optional<std::string_view> scenario_path_fault(std::string_view path) {
  // Each check mirrors the reader: split_lines cuts at line feeds and drops a carriage return
  // before one, and save_read_key_line strips the value's leading white space.
  if (path.find('\n') != std::string_view::npos) return "holds a line feed";
  if (path.ends_with('\r')) return "ends in a carriage return";
  if (trim_start(path).size() != path.size()) return "begins with white space";
  // Saves are UTF-8 text: a file that is not is never listed nor loaded.
  if (!is_valid_utf8(path)) return "is not UTF-8 text";
  return std::nullopt;
}

// The number of the "game" line: 0, 1 or 2; none for no game of the three.
std::optional<unsigned> saved_game_number(std::optional<GameKind> game) {
  // Enumerators past Ilvret give nothing, so no "game" line is written for them.
  if (!game || static_cast<unsigned>(*game) > static_cast<unsigned>(GameKind::Ilvret)) return std::nullopt;
  return static_cast<unsigned>(*game);
}

// A line whose first word is "fingerprint", wherever it stands. Every order
// line is asked, so nothing is split or copied.
bool is_fingerprint_line(std::string_view line) {
  constexpr std::string_view kWord = "fingerprint";
  const std::string_view rest = trim_start(line);
  if (!rest.starts_with(kWord)) return false;
  // "fingerprints" is not a match, because the character after the word must be white space or
  // nothing; leading blanks are allowed.
  return rest.size() == kWord.size() || white_space_at(rest, kWord.size()) > 0;
}

// "fingerprint S M": the scenario's hash, then the map's.
tl::expected<BattleFingerprint, std::string> fingerprint_line_read(std::string_view line) {
  const std::vector<std::string_view> words = split_unicode_words(line);
  const auto bad = [&] {
    return tl::unexpected(fmt::format("bad fingerprint {}", debug_form(trim_both(line))));
  };
  // The key and exactly two fields; fingerprint_parse decides whether each field is well formed.
  if (words.size() != 3) return bad();
  const auto scenario = fingerprint_parse(words[1]);
  const auto map = fingerprint_parse(words[2]);
  if (!scenario || !map) return bad();
  return BattleFingerprint{*scenario, *map};
}

}  // namespace

// Lines are written in the order save_file_read expects them, so the optional lines stand right
// after the levels line.
tl::expected<std::string, std::string> save_file_text(const SaveGame& save) {
  if (const auto fault = scenario_path_fault(save.scenario)) {
    return tl::unexpected(fmt::format("the scenario path {} {}", debug_form(save.scenario), *fault));
  }
  std::string description = save.description;
  // Line feeds become spaces so the description stays one line; trailing carriage returns are then
  // cut.
  std::replace(description.begin(), description.end(), '\n', ' ');
  description.resize(without_closing_returns(description).size());
  std::string text;
  text.reserve(128 + save.commands.size() * 12);
  text += kSaveHeader;
  text += '\n';
  // Each side is written as 0 or 1: a word of 0x0203 writes "computer 1 1" and reads back as
  // 0x0101.
  fmt::format_to(std::back_inserter(text), "description {}\nscenario {}\ncomputer {} {}\nlevels {} {}\n",
                 description, save.scenario, (save.computer & 0xFF) != 0 ? 1 : 0,
                 (save.computer >> 8) != 0 ? 1 : 0, save.rout_levels[0], save.rout_levels[1]);
  if (const auto game = saved_game_number(save.game))
    fmt::format_to(std::back_inserter(text), "game {}\n", *game);
  if (save.fingerprint) {
    fmt::format_to(std::back_inserter(text), "fingerprint {} {}\n",
                   fingerprint_text(save.fingerprint->scenario), fingerprint_text(save.fingerprint->map));
  }
  if (save.triarii) text += "triarii 1\n";
  if (save.extra_victory) text += "extra_victory 1\n";
  if (save.deploy) text += "deploy 1\n";
  const std::string options = rule_options_to_text(save.options);
  if (!options.empty()) fmt::format_to(std::back_inserter(text), "options {}\n", options);
  if (save.campaign) {
    // Each campaign line gets its own key line; the reader appends a line feed after each, so
    // "x\ny" reads back as "x\ny\n", and an empty campaign writes no line and reads back as none.
    for (const std::string_view line : split_lines(*save.campaign)) {
      fmt::format_to(std::back_inserter(text), "campaign {}\n", without_closing_returns(line));
    }
  }
  for (const Command& command : save.commands) {
    text += command_to_text(command);
    text += '\n';
  }
  // A larger file, or a description or campaign text that is not UTF-8,
  // would leave a file that is never listed nor loaded.
  if (text.size() > kSaveLimit.bytes) {
    return tl::unexpected(
        file_read_error_text({FileReadFailure::TooLarge, kSaveLimit, {}}, "this battle's save"));
  }
  if (!is_valid_utf8(text)) return tl::unexpected(std::string("the save's text is not UTF-8"));
  return text;
}

tl::expected<std::string, std::string> save_file_name(std::string_view name) {
  if (!is_plain_file_name(name)) return tl::unexpected(fmt::format("not a plain file name: {}", debug_form(name)));
  const auto extension = extension_of(name);
  // The comparison is case-sensitive: "x.SAV" becomes "x.sav", "notes" becomes "notes.sav", and
  // "a." becomes "a.sav".
  if (extension && *extension == "sav") return std::string(name);
  std::string stem(extension ? name.substr(0, name.size() - extension->size() - 1) : name);
  return stem + ".sav";
}

bool is_save_file_name(std::string_view name) {
  const auto extension = extension_of(name);
  return is_plain_file_name(name) && extension && *extension == "sav";
}

tl::expected<std::filesystem::path, std::string> save_file_write(const std::filesystem::path& folder,
                                                                 std::string_view name, const SaveGame& save) {
  // Name and text are both checked before the folder is touched, so a refused save creates
  // nothing.
  auto file = save_file_name(name);
  if (!file) return tl::unexpected(file.error());
  auto text = save_file_text(save);
  if (!text) return tl::unexpected(text.error());
  std::error_code ec;
  // With an empty folder, nothing is created and the path is the bare file name.
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return tl::unexpected(fmt::format("cannot create {}: {}", folder.string(), ec.message()));
  }
  const std::filesystem::path path = folder / *file;
  if (auto written = write_file_replacing(path, *text); !written) return tl::unexpected(written.error());
  return path;
}

tl::expected<std::string_view, std::string> save_read_key_line(const std::vector<std::string_view>& lines,
                                                               std::size_t index, std::string_view key) {
  if (index >= lines.size()) return tl::unexpected(fmt::format("no {}", key));
  const std::string_view line = lines[index];
  // Only a prefix test: the key need not be followed by white space, so "descriptionX" yields "X".
  if (!line.starts_with(key)) return tl::unexpected(fmt::format("expected {}, found {}", key, debug_form(line)));
  return trim_start(line.substr(key.size()));
}

tl::expected<std::pair<std::uint16_t, std::uint16_t>, std::string> save_read_two_numbers(std::string_view text) {
  std::vector<std::uint16_t> numbers;
  for (const std::string_view word : split_unicode_words(text)) {
    const auto number = parse_u16(word);
    if (!number) return tl::unexpected(fmt::format("bad number {}", debug_form(word)));
    numbers.push_back(*number);
  }
  // A bad word fails before the count is checked, so "1 x" reports the bad number rather than the
  // count.
  if (numbers.size() != 2) return tl::unexpected(std::string("expected two numbers"));
  return std::pair{numbers[0], numbers[1]};
}

tl::expected<SaveGame, std::string> save_file_read(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  // Compared exactly; a carriage return before the line feed was already dropped by split_lines.
  if (lines.empty() || lines[0] != kSaveHeader) {
    return tl::unexpected(std::string("not an tolvaran save (or another version)"));
  }
  SaveGame save;
  auto description = save_read_key_line(lines, 1, "description");
  if (!description) return tl::unexpected(description.error());
  save.description = std::string(*description);
  auto scenario = save_read_key_line(lines, 2, "scenario");
  if (!scenario) return tl::unexpected(scenario.error());
  save.scenario = std::string(*scenario);
  auto computer_line = save_read_key_line(lines, 3, "computer");
  if (!computer_line) return tl::unexpected(computer_line.error());
  auto levels_line = save_read_key_line(lines, 4, "levels");
  if (!levels_line) return tl::unexpected(levels_line.error());
  const auto computer = save_read_two_numbers(*computer_line);
  if (!computer) return tl::unexpected(computer.error());
  // Any nonzero first number sets 1 in the low byte and any nonzero second number sets 0x100 in
  // the high byte.
  save.computer = static_cast<std::uint16_t>((computer->first != 0 ? 1 : 0) | (computer->second != 0 ? 0x100 : 0));
  const auto levels = save_read_two_numbers(*levels_line);
  if (!levels) return tl::unexpected(levels.error());
  save.rout_levels[0] = levels->first;
  save.rout_levels[1] = levels->second;

  // Index of the first line after the fixed five, moved past the game and fingerprint lines when
  // they are present.
  std::size_t first_option = 5;
  // The space is required, so a bare "game" line falls through to the later loop.
  if (first_option < lines.size() && lines[first_option].starts_with("game ")) {
    const std::string_view word = trim_both(lines[first_option].substr(5));
    const auto number = parse_u16(word);
    if (!number || *number > static_cast<std::uint16_t>(GameKind::Ilvret)) {
      return tl::unexpected(fmt::format("bad game {}", debug_form(word)));
    }
    save.game = static_cast<GameKind>(*number);
    ++first_option;
  }
  // A fingerprint is taken only here, right after the levels line or the game line; the loop
  // refuses one anywhere else.
  if (first_option < lines.size() && is_fingerprint_line(lines[first_option])) {
    auto fingerprint = fingerprint_line_read(lines[first_option]);
    if (!fingerprint) return tl::unexpected(fingerprint.error());
    save.fingerprint = *fingerprint;
    ++first_option;
  }
  for (std::size_t i = first_option; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string_view trimmed = trim_both(line);
    // Blank and white-space-only lines are skipped anywhere after the fixed lines.
    if (trimmed.empty()) continue;
    if (is_fingerprint_line(line)) {
      // Once, and only in its place: elsewhere it could belong to another
      // save pasted in.
      return tl::unexpected(fmt::format("bad fingerprint {} (line {}): {}", debug_form(line), i + 1,
                                        save.fingerprint ? "a second fingerprint line"
                                                         : "it must follow the levels and game lines"));
    }
    // Switches are compared after trimming, while "options " and "campaign " must begin the
    // untrimmed line; an indented one is read as an order.
    if (trimmed == "deploy 1") {
      save.deploy = true;
    } else if (trimmed == "triarii 1") {
      save.triarii = true;
    } else if (trimmed == "extra_victory 1") {
      save.extra_victory = true;
    } else if (line.starts_with("options ")) {
      save.options = rule_options_parse(line.substr(8));
    } else if (line.starts_with("campaign ")) {
      // The first campaign line creates the text, so campaign stays none when no such line
      // appears.
      if (!save.campaign) save.campaign.emplace();
      *save.campaign += line.substr(9);
      *save.campaign += '\n';
    } else {
      // Any other non-blank line must parse as an order; the first that does not fails the whole
      // read.
      const Command command = command_from_text(line);
      if (command.kind == CommandKind::Invalid) {
        return tl::unexpected(fmt::format("bad order {} (line {})", debug_form(line), i + 1));
      }
      save.commands.push_back(command);
    }
  }
  return save;
}

std::optional<SaveListEntry> save_list_entry(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // The cheap name checks come before any file access.
  if (!is_valid_utf8(name) || !is_save_file_name(name)) return std::nullopt;
  std::error_code ec;
  // An entry whose type cannot be read is skipped, like one that is not a regular file.
  if (!entry.is_regular_file(ec) || ec) return std::nullopt;
  const auto text = read_text_file(entry.path(), kSaveLimit);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  auto save = save_file_read(*text);
  if (!save) return std::nullopt;
  return SaveListEntry{name, std::move(save->description)};
}

std::vector<SaveListEntry> save_list_dir(const std::filesystem::path& folder) {
  struct Listed {
    SaveListEntry entry;
    std::filesystem::file_time_type time;
  };
  std::vector<Listed> listed;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return {};
  // An error while advancing ends the listing; saves already found are still returned.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    auto entry = save_list_entry(*it);
    if (!entry) continue;
    std::error_code time_ec;
    const auto time = it->last_write_time(time_ec);
    // A save whose write time cannot be read is left out, since it could not be placed in the
    // order.
    if (time_ec) continue;
    listed.push_back({std::move(*entry), time});
  }
  // stable_sort keeps the directory's order among saves with equal times.
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.time > b.time; });
  std::vector<SaveListEntry> entries;
  entries.reserve(listed.size());
  for (Listed& l : listed) entries.push_back(std::move(l.entry));
  return entries;
}

}  // namespace tolvaran
