#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/game_kind.h"

namespace tolvaran {

// Which payload a stored unit record carries (the order of the variant below).
enum class UnitForm : std::uint8_t { Missile = 0, Legion = 1, Leader = 2, Plain = 3 };

struct PlainPayload {
  std::optional<std::uint8_t> extra;
  std::uint16_t size = 0;
  std::uint16_t troop_quality = 0;
  std::uint8_t type_detail = 0;

  bool operator==(const PlainPayload&) const = default;
};

struct MissilePayload {
  std::optional<std::uint8_t> extra;
  std::uint16_t size = 0;
  std::uint16_t troop_quality = 0;
  std::uint16_t range = 0;
  std::uint16_t missile_aux = 0;
  std::uint8_t type_detail = 0;
  std::uint8_t missile_weapon = 0;  // 0 none, 1 to 5

  bool operator==(const MissilePayload&) const = default;
};

// The missile fields without `extra`, and the legion value.
struct LegionPayload {
  std::uint16_t legion_value = 0;
  std::uint16_t size = 0;
  std::uint16_t troop_quality = 0;
  std::uint16_t range = 0;
  std::uint16_t missile_aux = 0;
  std::uint8_t type_detail = 0;
  std::uint8_t missile_weapon = 0;

  bool operator==(const LegionPayload&) const = default;
};

struct LeaderPayload {
  std::uint16_t initiative = 0;
  std::uint16_t command_range = 0;
  std::uint16_t charisma = 0;
  std::uint16_t elite = 0;  // not 0: an elite leader

  bool operator==(const LeaderPayload&) const = default;
};

// Indexed by UnitForm.
using UnitPayload = std::variant<MissilePayload, LegionPayload, LeaderPayload, PlainPayload>;

// One unit or leader as a scenario stores it.
struct ScenarioUnit {
  std::string name;
  UnitPayload payload = PlainPayload{};
  std::uint32_t aux_value = 0xFFFFFFFF;  // kept and written back, not interpreted
  std::uint16_t movement_allowance = 0;
  std::uint16_t group = 0;  // a leader: the group it commands
  std::uint16_t hex = 0;    // column * 100 + row + the map's hex-number base
  std::uint16_t arrival_turn = 0;
  std::uint16_t superior_group = 0xFFFF;   // a leader's commander's group; 0xFFFF none
  std::uint16_t unit_type_index = 0xFFFF;  // the editor's unit index; 0xFFFF from the games' files
  GameKind game_kind = GameKind::Talvorian;
  std::uint8_t kind = 0;  // the stored kind byte, or the editor unit kind 0..17
  std::uint8_t nation = 0;
  std::uint8_t facing = 0;  // a hex vertex code, 0 to 8
  std::uint8_t leader_flag = 0;
  std::uint8_t army_nation = 0;  // nation after the remap pairs (third game)

  UnitForm form() const { return static_cast<UnitForm>(payload.index()); }
  bool is_leader() const { return form() == UnitForm::Leader; }
  const LeaderPayload* leader() const { return std::get_if<LeaderPayload>(&payload); }

  // Payload fields by form: 0 (or nothing) where the payload has no such field.
  std::uint16_t size() const;
  std::uint16_t troop_quality() const;
  std::uint8_t type_detail() const;
  std::uint8_t missile_weapon() const;
  std::uint16_t range() const;
  std::uint16_t missile_aux() const;
  std::optional<std::uint8_t> extra() const;
  std::optional<std::uint16_t> legion_value() const;

  bool operator==(const ScenarioUnit&) const = default;
};

struct ScenarioText {
  std::uint16_t id = 0;
  std::string text;

  bool operator==(const ScenarioText&) const = default;
};

// One side's header. Files store nation, retreat edge, rout level.
struct ScenarioSide {
  std::uint16_t rout_level = 0;   // the rules use 1..5000
  std::uint8_t nation = 255;      // 0..11, 255 not set
  std::uint8_t retreat_edge = 0;  // 1 north, 3 east, 5 south, 7 west

  bool operator==(const ScenarioSide&) const = default;
};

// Editor group orders.
struct EditorOrderSlot {
  std::uint32_t kind = 0;  // 0 empty, 1 Defend, 2 Move, 3 Attack
  std::uint16_t turns = 0;
  std::uint16_t hex = 0;  // a move's target

  bool operator==(const EditorOrderSlot&) const = default;
};

inline constexpr std::size_t kEditorOrderSlots = 20;

struct EditorGroup {
  std::uint16_t number = 0;
  std::string name;
  std::array<EditorOrderSlot, kEditorOrderSlots> orders{};
  std::uint32_t final_order = 0;  // 3: attack after the last order, else defend

  bool operator==(const EditorGroup&) const = default;
};

// The part of a scenario only the editor's files hold.
struct ScenarioEditorPart {
  std::string author;
  std::string description;
  std::vector<EditorGroup> groups;
  std::array<std::uint8_t, 16> id{};
  bool turn_limit_on = false;
  std::uint16_t turn_limit = 0;
  std::uint8_t turn_limit_byte = 0;

  bool operator==(const ScenarioEditorPart&) const = default;
};

// A battle set-up, from the games' SCN files or the editor's scenario files.
struct Scenario {
  std::vector<ScenarioText> texts;
  std::string title;
  std::string map_name;
  std::string third_text;                                           // kept, not interpreted
  std::vector<std::pair<std::uint8_t, std::uint8_t>> nation_pairs;  // (from, to)
  std::vector<std::string> home_plans;
  std::vector<std::string> visitor_plans;
  std::vector<ScenarioUnit> units;  // index = scenario index
  std::optional<ScenarioEditorPart> editor;
  ScenarioSide home;
  ScenarioSide visitor;
  std::uint16_t group_count = 0;
  GameKind game_kind = GameKind::Talvorian;

  bool operator==(const Scenario&) const = default;
};

// Reads a games' SCN file (first game, second game or its variant; a second-
// game file holding third-game units becomes a third-game scenario) or an
// editor scenario file (version 2).
FormatResult<Scenario> scenario_read(Bytes data);

// Reads the games' layout as game `kind`: Talvorian, or any other kind as
// Vorsanth; `variant` drops the second game's leader flag byte.
FormatResult<Scenario> scenario_read_game_layout(Bytes data, GameKind kind, bool variant);

// One side header; the rout level is one byte unless `wide_rout_level`.
FormatResult<ScenarioSide> scenario_side_read(ByteReader& r, bool wide_rout_level);

// The record layout 0..4 of a kind byte for the tried game, 255 for unknown.
std::uint8_t scenario_unit_layout(GameKind kind, std::uint8_t unit_kind);

// A string with a one-byte length.
FormatResult<std::string> short_string_read(ByteReader& r);
FormatResult<std::vector<std::string>> short_strings_read(ByteReader& r, std::size_t count);
FormatResult<std::vector<std::pair<std::uint8_t, std::uint8_t>>> byte_pairs_read(ByteReader& r,
                                                                                 std::size_t count);

// The first game's historical battles by file name (0..10), from the part of
// the name before its first ".", ignoring ASCII letter case.
std::optional<std::uint8_t> battle_index_by_file_name(std::string_view file_name);

}  // namespace tolvaran
