/*
 * Finds and reads a battle's files and turns them into a BattleSetup: battlefield graphics for
 * three zoom levels, a composed canvas for each, and for a scenario a started game with its
 * computer sides. load_battle resolves the file through BattleFileLookup and find_battle_file,
 * reads the scenario and then its map, and records fingerprints. It builds either every level at
 * once, or one level now with the rest described in DeferredLevels for build_deferred_levels to
 * finish later. For scenarios it then creates the Game, applies BattleRules and wraps both in a
 * PlayState. One fixed seed is used for graphics, the command preview and the game.
 */
#include "play/battle_setup.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "formats/palette.h"
#include "formats/scenario.h"
#include "formats/text.h"
#include "game/command_range.h"
#include "render/scene.h"
#include "render/unit_state.h"

namespace tolvaran {
namespace {

// Palette file names tried in this order; the first one found is used.
constexpr std::array<const char*, 3> kPaletteNames{"GAME.PAL", "VORSANTH.PAL", "ILVRET.PAL"};
// The same seed goes to build_battlefield, game_first_command_preview and game_new.
constexpr std::uint32_t kBattleSeed = 1;

// Text of a file's bytes with every byte that starts no valid UTF-8
// character replaced by U+FFFD.
std::string utf8_replacing_invalid(const std::vector<std::uint8_t>& bytes) {
  // A valid character is copied whole; otherwise a single byte becomes U+FFFD and decoding
  // restarts at the next byte, so a stray 0x80 costs one replacement character.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const auto c = decode_utf8(text, at)) {
      out.append(text.substr(at, c->len));
      at += c->len;
    } else {
      append_utf8(out, 0xFFFD);
      ++at;
    }
  }
  return out;
}

BattleFileRead read_entry(const std::filesystem::path& folder, std::string_view name, FileLimit limit) {
  // An empty folder path counts as Missing without searching.
  const auto path = folder.empty() ? std::nullopt : find_file_ignore_case(folder, name);
  if (!path) return tl::unexpected(FileReadError{FileReadFailure::Missing, limit, {}});
  auto bytes = read_regular_file(*path, limit);
  if (!bytes) return tl::unexpected(bytes.error());
  return BattleFile{*path, std::move(*bytes)};
}

}  // namespace

bool is_scenario_name(std::string_view name) {
  return name.size() >= 4 && equal_ignoring_ascii_case(name.substr(name.size() - 4), ".scn");
}

BattleFileRead find_battle_file(const BattleFolders& folders, std::string_view name,
                                const std::filesystem::path* first, FileLimit limit) {
  // Search order: the request's own folder when there is one, then the data folder, then user
  // scenarios; a null entry is skipped.
  const std::filesystem::path* const order[] = {first, &folders.data, &folders.user_scenarios};
  BattleFileRead read = tl::unexpected(FileReadError{FileReadFailure::Missing, limit, {}});
  for (const std::filesystem::path* folder : order) {
    if (!folder) continue;
    read = read_entry(*folder, name, limit);
    // Stops at the first success or at any failure other than Missing, so a read error in an
    // earlier folder is returned instead of trying later folders.
    if (read || read.error().failure != FileReadFailure::Missing) break;
  }
  return read;
}

tl::expected<std::string, std::string> BattleAiReader::read(std::string_view name) {
  const FileReadError missing{FileReadFailure::Missing, kAiPlanLimit, {}};
  // The length-4 view includes the NUL byte. A plan name holding a path separator, colon or NUL is
  // reported as missing, so only bare file names are looked up.
  if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) {
    return tl::unexpected(file_read_error_text(missing, name));
  }
  auto bytes = find_battle_file(folders_, name, nullptr, kAiPlanLimit);
  if (!bytes) return tl::unexpected(file_read_error_text(bytes.error(), name));
  // Plan text is returned with invalid UTF-8 replaced rather than rejected.
  return utf8_replacing_invalid(bytes->bytes);
}

// Unit types come from half-open ranges per game kind: 0–44, 45–98 and 99–157. all_types gives
// 0–157, and a game kind index past the table falls back to the first range; index 1, for example,
// gives 54 types starting at 45.
std::vector<std::uint64_t> battle_unit_types(GameKind folder_game, bool all_types) {
  constexpr std::array<std::uint64_t, 3> kStarts{0, 45, 99};
  constexpr std::array<std::uint64_t, 3> kEnds{45, 99, 158};
  std::uint64_t start = 0;
  std::uint64_t end = kEnds.back();
  if (!all_types) {
    const auto game = static_cast<std::size_t>(folder_game);
    const std::size_t index = game < kStarts.size() ? game : 0;
    start = kStarts[index];
    end = kEnds[index];
  }
  std::vector<std::uint64_t> types;
  for (std::uint64_t t = start; t < end; ++t) types.push_back(t);
  return types;
}

namespace {

// The battlefields of the given zoom levels, in that order.
tl::expected<std::vector<Battlefield>, std::string> battle_levels(const std::filesystem::path& data_folder,
                                                                  std::string_view map_file, const BattleMap& map,
                                                                  bool turned, bool all_types,
                                                                  std::span<const std::uint8_t> zooms) {
  // The name index is moved into the map art reader below.
  EifNameIndex index = index_eif_folder(data_folder);

  std::optional<std::filesystem::path> palette_path;
  for (const char* name : kPaletteNames) {
    palette_path = find_file_ignore_case(data_folder, name);
    if (palette_path) break;
  }
  // The message names GAME.PAL even though all three names were tried.
  if (!palette_path) return tl::unexpected(std::string("GAME.PAL not found"));
  const auto palette_bytes = read_regular_file(*palette_path, kPaletteLimit);
  if (!palette_bytes)
    return tl::unexpected(file_read_error_text(palette_bytes.error(), palette_path->filename().string()));
  auto palette = palette_read(*palette_bytes);
  if (!palette) return tl::unexpected(palette.error().text());

  // The types follow the game detected from the data folder, not the scenario's game kind.
  const std::vector<std::uint64_t> types = battle_unit_types(detect_game_folder(data_folder), all_types);
  const ArtReader file_reader = art_file_reader_folder(data_folder);
  const ArtReader art_reader = art_file_reader_map(data_folder, std::move(index));
  std::vector<Battlefield> levels;
  // One battlefield per requested zoom, in that order; the first failure discards any levels
  // already built.
  for (std::uint8_t zoom : zooms) {
    auto level = build_battlefield(map_file, map, zoom, turned ? 1 : 0, *palette, kBattleSeed, types, file_reader,
                                   art_reader);
    if (!level) return tl::unexpected(art_error_display(level.error()));
    levels.push_back(std::move(*level));
  }
  return levels;
}

}  // namespace

tl::expected<std::vector<Battlefield>, std::string> load_battle_graphics(const std::filesystem::path& data_folder,
                                                                         std::string_view map_file,
                                                                         const BattleMap& map, bool turned,
                                                                         bool all_types) {
  static constexpr std::array<std::uint8_t, 3> kAll{0, 1, 2};
  return battle_levels(data_folder, map_file, map, turned, all_types, kAll);
}

tl::expected<void, std::string> build_deferred_levels(const DeferredLevels& deferred,
                                                      std::vector<Battlefield>& battlefields,
                                                      std::vector<Canvas>& canvases) {
  for (std::uint8_t zoom : deferred.zooms) {
    // Every zoom is checked against both vectors before anything is built, and a build failure
    // returns before any assignment, so on error neither vector changes.
    if (zoom >= battlefields.size() || zoom >= canvases.size()) return tl::unexpected(std::string("no such level"));
  }
  // Deferred levels are always built unturned.
  auto levels = battle_levels(deferred.data_folder, deferred.map_file, deferred.map, false, deferred.all_types,
                              deferred.zooms);
  if (!levels) return tl::unexpected(levels.error());
  for (std::size_t i = 0; i < deferred.zooms.size(); ++i) {
    const std::uint8_t zoom = deferred.zooms[i];
    // The canvas is composed from the level before the level is moved into battlefields.
    canvases[zoom] = compose_scene_default((*levels)[i], deferred.sprites, deferred.flagged);
    battlefields[zoom] = std::move((*levels)[i]);
  }
  return {};
}

void apply_battle_rules(Game& game, const BattleRules& rules) {
  game.battle.rule_options = rules.options;
  // Road moves are on whenever the map has feature costs, and otherwise follow the roads option.
  // Elevation mode is 2 without manual movement, and otherwise 0 for game kind 0 and 1 for other
  // kinds.
  game.map.road_moves = game.map.feature_costs != 0 ? 1 : (rules.options.roads ? 1 : 0);
  game.map.elevation_mode = !rules.options.manual_movement ? 2 : (game.game_kind == 0 ? 0 : 1);
  // Two rout levels packed into one value: low 16 bits for side 0 and high bits for side 1, so
  // 0x001E0028 gives 40 and 30.
  if (rules.rout_levels) {
    game.sides[0].rout_level = static_cast<std::uint16_t>(*rules.rout_levels & 0xFFFF);
    game.sides[1].rout_level = static_cast<std::uint16_t>(*rules.rout_levels >> 16);
  }
  game.extra_victory_rules = rules.extra_victory_rules != 0;
  game.triarii_rule = rules.triarii;
  // Only for game kind 2, and only for non-leader units of nation 9: quality drops by the penalty
  // but not below 1, so quality 3 with penalty 5 becomes 1.
  if (rules.campaign_penalty != 0 && game.game_kind == 2) {
    for (Unit& unit : game.battle.units) {
      if (unit.nation != 9 || unit.is_leader) continue;
      unit.troop_quality = static_cast<std::uint16_t>(
          std::max<std::int32_t>(1, std::int32_t{unit.troop_quality} - rules.campaign_penalty));
    }
  }
}

namespace {

// Where a request's battle file is looked for: its name, and the folder of a
// trusted path, searched first.
struct BattleFileLookup {
  std::string name;
  std::optional<std::filesystem::path> own_folder;
  bool own_folder_only = false;

  // Points into own_folder, so it is valid only while this lookup lives and is unchanged.
  const std::filesystem::path* first() const { return own_folder ? &*own_folder : nullptr; }

  // The request's own file: from its folder alone when the request says so.
  BattleFileRead read_file(const BattleFolders& folders) const {
    // exact_path limits the read to the file's own folder; otherwise that folder is only searched
    // first.
    if (own_folder && own_folder_only) return read_entry(*own_folder, name, kBattleFileLimit);
    return find_battle_file(folders, name, first());
  }
};

// The file is split into folder and name only when request.trusted_path is set and the file has a
// parent path; otherwise the whole string is the name searched in the folders.
BattleFileLookup battle_file_lookup(const BattleRequest& request) {
  BattleFileLookup lookup{request.file, std::nullopt, false};
  if (request.trusted_path) {
    const std::filesystem::path path(request.file);
    if (path.has_parent_path()) {
      lookup.own_folder = path.parent_path();
      lookup.name = path.filename().string();
      lookup.own_folder_only = request.exact_path;
    }
  }
  return lookup;
}

}  // namespace

// Returns the scenario's game kind; non-scenario names and any read or parse failure both give
// nullopt.
std::optional<GameKind> battle_scenario_game(const BattleFolders& folders, const BattleRequest& request) {
  if (!is_scenario_name(request.file)) return std::nullopt;
  const auto bytes = battle_file_lookup(request).read_file(folders);
  if (!bytes) return std::nullopt;
  const auto scenario = scenario_read(bytes->bytes);
  if (!scenario) return std::nullopt;
  return scenario->game_kind;
}

tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                   const BattleRequest& request) {
  // A trusted path's own folder is searched first, for the battle file and
  // for a scenario's map.
  const BattleFileLookup lookup = battle_file_lookup(request);
  const std::string& name = lookup.name;
  const std::filesystem::path* first = lookup.first();

  std::optional<Scenario> scenario;
  std::string map_file = name;
  std::filesystem::path file_read;
  std::uint64_t scenario_fingerprint = 0;
  // Files ending in .scn, in any case, are read as scenarios; any other file is treated as a bare
  // map.
  if (is_scenario_name(request.file)) {
    const auto bytes = lookup.read_file(folders);
    if (!bytes) return tl::unexpected(file_read_error_text(bytes.error(), request.file));
    file_read = bytes->path;
    // The fingerprint is taken from the raw bytes, before parsing.
    scenario_fingerprint = scenario_file_fingerprint(bytes->bytes);
    auto read = scenario_read(bytes->bytes);
    if (!read) return tl::unexpected(read.error().text());
    scenario = std::move(*read);
    // Every side test of the rules is by nation.
    if (scenario->home.nation == scenario->visitor.nation) {
      return tl::unexpected(fmt::format("{}: both sides are nation {}", request.file, scenario->home.nation));
    }
    map_file = scenario->map_name;
  }

  // A bare map is the request's own file; a scenario's map is searched for.
  // A scenario named by a path reads its map first beside the scenario as it
  // was found, the folder its saves name, so that a loaded save reads the
  // map its battle started with.
  BattleFileRead map_bytes = tl::unexpected(FileReadError{FileReadFailure::Missing, kBattleFileLimit, {}});
  if (!scenario) {
    map_bytes = lookup.read_file(folders);
  } else {
    // The scenario's folder is tried only for requests that have their own folder, and the search
    // runs only if the map was missing there.
    if (lookup.own_folder) map_bytes = read_entry(file_read.parent_path(), map_file, kBattleFileLimit);
    if (!map_bytes && map_bytes.error().failure == FileReadFailure::Missing) {
      map_bytes = find_battle_file(folders, map_file, first);
    }
  }
  // A failure names the map file for scenarios and the requested file for bare maps.
  if (!map_bytes)
    return tl::unexpected(file_read_error_text(map_bytes.error(), scenario ? map_file : request.file));
  if (!scenario) file_read = map_bytes->path;
  auto map = map_read(map_bytes->bytes);
  if (!map) return tl::unexpected(map.error().text());
  std::optional<BattleFingerprint> fingerprint;
  // Only scenario battles carry a fingerprint, pairing the scenario's and the map's.
  if (scenario) fingerprint = BattleFingerprint{scenario_fingerprint, map_file_fingerprint(map_bytes->bytes)};
  const std::filesystem::path map_found = map_bytes->path;

  std::vector<std::uint64_t> flagged;
  std::vector<UnitSpriteState> sprites;
  if (scenario) {
    // Flagged units come from the first command preview, and sprites from each scenario unit that
    // yields a sprite state; a bare map has neither.
    for (std::size_t i : game_first_command_preview(*scenario, *map, kBattleSeed)) flagged.push_back(i);
    for (std::size_t i = 0; i < scenario->units.size(); ++i) {
      if (auto state = unit_sprite_state_from_scenario(*map, scenario->units[i], i)) sprites.push_back(*state);
    }
  }

  // Editor scenarios load every unit type instead of one game's range.
  const bool all_types = scenario && scenario->game_kind == GameKind::Editor;
  BattleSetup setup;
  // A first level of 0 to 2 builds only that level now; a missing value or one of 3 or more builds
  // all three.
  if (request.first_level && *request.first_level < 3) {
    // The first level alone; the others are empty until they are built.
    const std::uint8_t shown = *request.first_level;
    auto level = battle_levels(folders.data, map_file, *map, false, all_types, std::span(&shown, 1));
    if (!level) return tl::unexpected(level.error());
    setup.battlefields.resize(3);
    // The other levels get 1 by 1 placeholder canvases and default battlefields until
    // build_deferred_levels replaces them.
    setup.canvases.assign(3, Canvas{{0}, 1, 1});
    setup.canvases[shown] = compose_scene_default(level->front(), sprites, flagged);
    setup.battlefields[shown] = std::move(level->front());
    DeferredLevels deferred{{}, folders.data, map_file, *map, all_types, sprites, flagged};
    for (std::uint8_t zoom = 0; zoom < 3; ++zoom) {
      if (zoom != shown) deferred.zooms.push_back(zoom);
    }
    setup.deferred = std::move(deferred);
  } else {
    auto battlefields = load_battle_graphics(folders.data, map_file, *map, false, all_types);
    if (!battlefields) return tl::unexpected(battlefields.error());
    for (const Battlefield& level : *battlefields) {
      setup.canvases.push_back(compose_scene_default(level, sprites, flagged));
    }
    setup.battlefields = std::move(*battlefields);
  }
  setup.map_file = map_file;
  setup.file_read = std::move(file_read);
  setup.map_read = map_found;
  setup.fingerprint = fingerprint;
  setup.title = map->name.empty() ? map_file : map->name;
  // A bare map ends here with no game or computer sides.
  if (!scenario) return setup;

  // Computer sides, side 1 first.
  std::vector<ComputerSide> computer_sides;
  BattleAiReader reader(folders);
  // Side 0's byte sits in bits 0–7 of computer_sides and side 1's in bits 8–15, where nonzero
  // means a computer plays that side. Side 1 is handled first, so it comes first in the list.
  for (const std::size_t side : {std::size_t{1}, std::size_t{0}}) {
    if (((request.computer_sides >> (8 * side)) & 0xFF) == 0) continue;
    const std::vector<std::string>& plans = side == 0 ? scenario->home_plans : scenario->visitor_plans;
    // Only the first plan is compiled, and a computer side with no plans fails the whole load.
    if (plans.empty()) return tl::unexpected(std::string("no AI plan"));
    auto plan = ai_plan_compile(plans.front(), reader);
    if (!plan) return tl::unexpected(plan.error());
    const std::uint8_t nation = side == 0 ? scenario->home.nation : scenario->visitor.nation;
    computer_sides.emplace_back(nation, ai_runtime_new(std::move(*plan)));
  }

  Game game = game_new(*scenario, *map, kBattleSeed);
  // The rules are applied to the new game before it goes into the play state.
  apply_battle_rules(game, request.rules);
  setup.play = play_state_new(std::move(game), std::move(computer_sides), request.deploy);
  return setup;
}

}  // namespace tolvaran
