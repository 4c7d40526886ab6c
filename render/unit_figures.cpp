/*
 * Works out where a unit's individual figures are drawn and which of them show. A unit type maps
 * to a figure-art class, whose ClassTable gives the figure count, the fewest figures left at full
 * hits and a slot per figure and sprite direction. hidden_figure_mask combines figures_after_hits
 * with the seeded shuffle of figure_order to hide surplus figures. unit_figure_offsets applies
 * that mask to the layout, sending alternate blocks of phalanx figures to a neighbouring hex, and
 * unit_figure_positions turns the places into screen points. pick_figure_slots chooses slots with
 * a seeded generator, optionally favouring exposed ones.
 */
#include "render/unit_figures.h"

#include <limits>

#include "formats/unit_types.h"

namespace tolvaran {
namespace {

// An offset from the hex anchor plus a layer, copied unchanged into FigurePlace and
// FigurePosition.
struct FigureSlot {
  std::int32_t x;
  std::int32_t y;
  std::int32_t layer;
};

// Place of each figure for sprite directions 1..8, full-size pixels from the
// hex's sprite anchor.
// Phalanx: 20 figures
constexpr FigureSlot kPhalanxLayout[20][8] = {
    {{-43, -2, 10}, {-43, -7, 1}, {10, -11, 2}, {52, 3, 2}, {39, 17, 11}, {18, 27, 20}, {-10, 11, 18}, {-27, 17, 19}},
    {{-20, -2, 9}, {-28, 1, 3}, {10, -11, 2}, {37, 11, 4}, {16, 17, 12}, {3, 19, 18}, {-10, 11, 18}, {-12, 9, 17}},
    {{3, -2, 8}, {-13, 9, 5}, {10, -4, 4}, {22, 19, 6}, {-7, 17, 13}, {-12, 11, 16}, {-10, 4, 16}, {3, 1, 15}},
    {{26, -2, 7}, {2, 17, 7}, {10, 3, 6}, {7, 27, 8}, {-30, 17, 14}, {-27, 3, 14}, {-10, -3, 14}, {18, -7, 13}},
    {{49, -2, 6}, {17, 25, 9}, {10, 10, 8}, {-8, 35, 10}, {-53, 17, 15}, {-42, -5, 12}, {-10, -10, 12}, {33, -15, 11}},
    {{-58, -2, 5}, {-33, -15, 11}, {10, -17, 10}, {42, -5, 12}, {54, 17, 16}, {8, 35, 10}, {-10, 17, 10}, {-17, 25, 9}},
    {{-35, -2, 4}, {-18, -7, 13}, {10, -10, 12}, {27, 3, 14}, {31, 17, 17}, {-7, 27, 8}, {-10, 10, 8}, {-2, 17, 7}},
    {{-12, -2, 3}, {-3, 1, 15}, {10, -3, 14}, {12, 11, 16}, {8, 17, 18}, {-22, 19, 6}, {-10, 3, 6}, {13, 9, 5}},
    {{11, -2, 2}, {12, 9, 17}, {10, 4, 16}, {-3, 19, 18}, {-15, 17, 19}, {-37, 11, 4}, {-10, -4, 4}, {28, 1, 3}},
    {{34, -2, 1}, {27, 17, 19}, {10, 11, 18}, {-18, 27, 20}, {-38, 17, 20}, {-52, 3, 2}, {-10, -11, 2}, {43, -7, 1}},
    {{-38, 19, 20}, {-52, 3, 2}, {-10, -15, 1}, {43, -7, 1}, {34, -4, 1}, {27, 17, 19}, {10, 8, 17}, {-18, 27, 20}},
    {{-15, 19, 19}, {-37, 11, 4}, {-10, -15, 1}, {28, 1, 3}, {11, -4, 2}, {12, 9, 17}, {10, 8, 17}, {-3, 19, 18}},
    {{8, 19, 18}, {-22, 19, 6}, {-10, -8, 3}, {13, 9, 5}, {-12, -4, 3}, {-3, 1, 15}, {10, 1, 15}, {12, 11, 16}},
    {{31, 19, 17}, {-7, 27, 8}, {-10, -1, 5}, {-2, 17, 7}, {-35, -4, 4}, {-18, -7, 13}, {10, -6, 13}, {27, 3, 14}},
    {{54, 19, 16}, {8, 35, 10}, {-10, 6, 7}, {-17, 25, 9}, {-58, -4, 5}, {-33, -15, 11}, {10, -13, 11}, {42, -5, 12}},
    {{-53, 19, 15}, {-42, -5, 12}, {-10, -21, 9}, {33, -15, 11}, {49, -4, 6}, {17, 25, 9}, {10, 14, 9}, {-8, 35, 10}},
    {{-30, 19, 14}, {-27, 3, 14}, {-10, -14, 11}, {18, -7, 13}, {27, -4, 7}, {2, 17, 7}, {10, 7, 7}, {7, 27, 8}},
    {{-7, 19, 13}, {-12, 11, 16}, {-10, -7, 13}, {3, 1, 15}, {4, -4, 8}, {-13, 9, 5}, {10, 0, 5}, {22, 19, 6}},
    {{16, 19, 12}, {3, 19, 18}, {-10, 0, 15}, {-12, 9, 17}, {-19, -4, 9}, {-28, 1, 3}, {10, -7, 3}, {37, 11, 4}},
    {{39, 19, 11}, {18, 27, 20}, {-10, 7, 17}, {-27, 17, 19}, {-42, -4, 10}, {-43, -7, 1}, {10, -14, 1}, {52, 3, 2}},
};
// Foot: 8 figures
constexpr FigureSlot kFootLayout[8][8] = {
    {{-32, -5, 4}, {-22, -6, 1}, {0, 0, 0}, {49, 2, 2}, {33, 16, 5}, {8, 32, 8}, {0, 0, 0}, {-40, 27, 7}},
    {{-9, -5, 3}, {-3, 4, 3}, {0, 0, 0}, {30, 12, 4}, {10, 16, 6}, {-11, 22, 6}, {0, 0, 0}, {-21, 17, 5}},
    {{14, -5, 2}, {16, 14, 5}, {0, 0, 0}, {11, 22, 6}, {-13, 16, 7}, {-30, 12, 4}, {0, 0, 0}, {-2, 7, 3}},
    {{37, -5, 1}, {35, 24, 7}, {0, 0, 0}, {-8, 32, 8}, {-36, 16, 8}, {-49, 2, 2}, {0, 0, 0}, {17, -3, 1}},
    {{-36, 16, 8}, {-49, 2, 2}, {0, 0, 0}, {22, -6, 1}, {37, -5, 1}, {35, 24, 7}, {0, 0, 0}, {-13, 35, 8}},
    {{-13, 16, 7}, {-30, 12, 4}, {0, 0, 0}, {3, 4, 3}, {14, -5, 2}, {16, 14, 5}, {0, 0, 0}, {6, 25, 6}},
    {{10, 16, 6}, {-11, 22, 6}, {0, 0, 0}, {-16, 14, 5}, {-9, -5, 3}, {-3, 4, 3}, {0, 0, 0}, {25, 15, 4}},
    {{33, 16, 5}, {8, 32, 8}, {0, 0, 0}, {-35, 24, 7}, {-32, -5, 4}, {-22, -6, 1}, {0, 0, 0}, {44, 5, 2}},
};
// Mounted: 6 figures
constexpr FigureSlot kMountedLayout[6][8] = {
    {{-30, -1, 0}, {4, -12, 0}, {0, 0, 0}, {44, 9, 0}, {33, 24, 0}, {0, 29, 0}, {0, 0, 0}, {-38, 3, 0}},
    {{0, -1, 0}, {23, -1, 0}, {0, 0, 0}, {26, 19, 0}, {4, 24, 0}, {-19, 13, 0}, {0, 0, 0}, {-15, -6, 0}},
    {{29, -1, 0}, {41, 10, 0}, {0, 0, 0}, {8, 28, 0}, {-26, 24, 0}, {-37, 7, 0}, {0, 0, 0}, {8, -14, 0}},
    {{-25, 24, 0}, {-37, 2, 0}, {0, 0, 0}, {13, -4, 0}, {30, -1, 0}, {41, 15, 0}, {0, 0, 0}, {3, 18, 0}},
    {{5, 24, 0}, {-19, 13, 0}, {0, 0, 0}, {-10, 5, 0}, {0, -1, 0}, {23, 4, 0}, {0, 0, 0}, {21, 9, 0}},
    {{34, 24, 0}, {0, 24, 0}, {0, 0, 0}, {-33, 13, 0}, {-29, -1, 0}, {4, -7, 0}, {0, 0, 0}, {39, -1, 0}},
};
// Elephant: 3 figures
constexpr FigureSlot kElephantLayout[3][8] = {
    {{37, 23, 0}, {21, 20, 0}, {0, 0, 0}, {-27, 16, 0}, {-39, 10, 0}, {-23, -9, 0}, {0, 0, 0}, {20, -12, 0}},
    {{-39, 23, 0}, {-23, -9, 0}, {0, 0, 0}, {20, -12, 0}, {37, 10, 0}, {24, 20, 0}, {0, 0, 0}, {-27, 16, 0}},
    {{-1, 10, 0}, {13, -2, 0}, {0, 0, 0}, {9, 9, 0}, {-1, 23, 0}, {13, -2, 0}, {0, 0, 0}, {9, 9, 0}},
};
// Chariot: 3 figures
constexpr FigureSlot kChariotLayout[3][8] = {
    {{27, 16, 0}, {24, 20, 0}, {0, 0, 0}, {-32, 18, 0}, {-49, 10, 0}, {-13, -9, 0}, {0, 0, 0}, {20, -12, 0}},
    {{-49, 16, 0}, {-23, -9, 0}, {0, 0, 0}, {15, -12, 0}, {27, 10, 0}, {34, 20, 0}, {0, 0, 0}, {-27, 16, 0}},
    {{-11, 3, 0}, {13, -2, 0}, {0, 0, 0}, {4, 8, 0}, {-11, 23, 0}, {-3, 11, 0}, {0, 0, 0}, {-17, -3, 0}},
};
// Oxybeles: 1 figures
constexpr FigureSlot kOxybelesLayout[1][8] = {
    {{0, 45, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}},
};
// Leader: 1 figures
constexpr FigureSlot kLeaderLayout[1][8] = {
    {{0, 11, 0}, {0, 11, 0}, {0, 11, 0}, {0, 11, 0}, {0, 11, 0}, {0, 11, 0}, {0, 11, 0}, {0, 11, 0}},
};

struct ClassTable {
  std::string_view name;
  std::uint64_t figures;
  std::uint64_t fewest;
  const FigureSlot (*layout)[8];
};

// Indexed by figure-art class code, so the entry order must match those codes; both class tables
// below hold values 0..6 into it.
constexpr std::array<ClassTable, 7> kClasses = {{
    {"Phalanx", 20, 10, kPhalanxLayout},
    {"Foot", 8, 3, kFootLayout},
    {"Mounted", 6, 2, kMountedLayout},
    {"Elephant", 3, 3, kElephantLayout},
    {"Chariot", 3, 3, kChariotLayout},
    {"Oxybeles", 1, 0, kOxybelesLayout},
    {"Leader", 1, 0, kLeaderLayout},
}};

const ClassTable& class_table(std::uint8_t figure_class) {
  // Codes above kFigureLeader are clamped to it instead of reading past the table.
  return kClasses[std::min<std::size_t>(figure_class, kFigureLeader)];
}

template <std::size_t N>
constexpr std::array<ExposureRow, N> rows(const std::uint8_t (&ranks)[N][8]) {
  std::array<ExposureRow, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < 8; ++j) out[i].ranks[j] = ranks[i][j];
  }
  return out;
}

// One row per figure slot with a rank per direction 1..8; exposed() compares these with the row's
// base.
constexpr std::uint8_t kPhalanxRanks[20][8] = {
    {3, 4, 9, 9, 9, 9, 1, 2}, {1, 3, 9, 9, 9, 9, 9, 2}, {1, 3, 9, 9, 9, 9, 9, 2}, {1, 2, 9, 9, 9, 9, 9, 3},
    {2, 1, 9, 9, 9, 9, 9, 3}, {2, 3, 9, 9, 9, 9, 9, 1}, {1, 3, 9, 9, 9, 9, 9, 2}, {1, 3, 9, 9, 9, 9, 9, 2},
    {1, 2, 9, 9, 9, 9, 9, 3}, {3, 2, 1, 9, 9, 9, 9, 4}, {5, 6, 9, 9, 3, 2, 1, 4}, {4, 5, 9, 9, 1, 2, 9, 3},
    {4, 5, 9, 3, 1, 2, 9, 6}, {4, 3, 9, 2, 1, 9, 9, 5}, {4, 3, 9, 2, 1, 9, 9, 5}, {4, 5, 9, 9, 2, 1, 9, 3},
    {4, 5, 9, 9, 1, 2, 9, 3}, {4, 6, 9, 3, 1, 2, 9, 5}, {3, 4, 9, 2, 1, 9, 9, 6}, {5, 4, 1, 3, 2, 9, 9, 6},
};
constexpr std::uint8_t kFootRanks[8][8] = {
    {3, 4, 9, 9, 9, 9, 1, 2}, {1, 3, 9, 9, 9, 9, 9, 2}, {1, 2, 9, 9, 9, 9, 9, 3}, {3, 2, 1, 9, 9, 9, 9, 4},
    {4, 5, 9, 9, 9, 2, 1, 3}, {4, 5, 9, 9, 1, 2, 9, 3}, {4, 3, 9, 2, 1, 9, 9, 5}, {4, 3, 1, 2, 9, 9, 9, 5},
};
constexpr std::uint8_t kMountedRanks[6][8] = {
    {3, 4, 5, 9, 9, 9, 2, 1}, {1, 2, 4, 9, 9, 9, 5, 3}, {3, 1, 2, 9, 9, 9, 5, 4},
    {6, 8, 7, 5, 3, 1, 2, 4}, {8, 6, 4, 2, 1, 3, 5, 7}, {6, 4, 2, 1, 3, 5, 7, 8},
};
constexpr std::uint8_t kBeastRanks[3][8] = {
    {1, 6, 9, 9, 5, 4, 2, 3},
    {1, 3, 2, 4, 5, 9, 9, 6},
    {1, 2, 4, 9, 9, 9, 5, 3},
};
constexpr auto kPhalanxExposure = rows(kPhalanxRanks);
constexpr auto kFootExposure = rows(kFootRanks);
constexpr auto kMountedExposure = rows(kMountedRanks);
constexpr auto kBeastExposure = rows(kBeastRanks);  // elephants and chariots

// Figure-art class by catalogue class byte 0..15 (later games' rows).
constexpr std::array<std::uint8_t, 16> kClassOfCatalogueByte = {6, 1, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 1, 2, 5};
// Figure-art class of the first game's codes 2..44.
constexpr std::array<std::uint8_t, 43> kFirstGameClass = {1, 1, 6, 6, 6, 6, 2, 2, 1, 1, 2, 1, 1, 1, 2,
                                                          0, 0, 2, 1, 1, 4, 4, 3, 2, 2, 2, 2, 1, 1, 1,
                                                          1, 1, 2, 6, 1, 1, 5, 2, 3, 2, 1, 0, 2};

// Spear offsets by class (Phalanx, Mounted, others) and shield offsets by
// unit type (3 and 14; 11 and 37; others), directions 1..8.
constexpr PixelPoint kSpearOffsets[3][8] = {
    {{-9, -63}, {57, -16}, {0, 0}, {-43, -21}, {-16, -46}, {31, -28}, {0, 0}, {-67, -44}},
    {{16, -43}, {48, -18}, {0, 0}, {-32, -15}, {-8, -30}, {24, -26}, {0, 0}, {-16, -36}},
    {{20, -40}, {51, -11}, {0, 0}, {-35, -15}, {-13, -32}, {31, -19}, {0, 0}, {-42, -15}},
};
constexpr PixelPoint kShieldOffsets[3][8] = {
    {{-21, -4}, {-21, -8}, {0, 0}, {13, 9}, {17, -9}, {0, 3}, {0, 0}, {-28, 0}},
    {{-17, -22}, {-1, -18}, {0, 0}, {6, -23}, {17, -17}, {4, -9}, {0, 0}, {-13, -11}},
    {{-21, -4}, {-19, -6}, {0, 0}, {5, -8}, {17, -4}, {2, 5}, {0, 0}, {-23, -5}},
};

// The layout generator: h = (h x 16807 mod 2^32) mod 1195914823, drawn as
// a value 0..99.
constexpr std::uint32_t kLayoutModulus = 1195914823u;

struct LayoutRng {
  std::uint32_t h;
  // The product wraps modulo 2^32 before the second reduction. Seeded with 20, the first step
  // gives 336140, and 336140 x 100 / 1195914823 truncates to a draw of 0.
  std::uint32_t draw() {
    h = (h * 16807u) % kLayoutModulus;
    // After the step h is below the modulus, so the draw is 0..99; an h of 0 stays 0 and draws 0
    // on every later call.
    return static_cast<std::uint32_t>(static_cast<double>(h) * 100.0 / static_cast<double>(kLayoutModulus));
  }
};

// A pick visits at most this many slots; the generator always reaches a
// small draw long before, so this only guards against a cycle without one.
constexpr std::uint64_t kMaxPickVisits = std::uint64_t{1} << 24;

}  // namespace

std::uint8_t unit_art_class(std::uint64_t unit_type) {
  // Later-game types are classed through the catalogue's class byte; one without an entry, without
  // a class byte or with a byte of 16 or more gets the leader class.
  if (unit_type >= kFirstVorsanthType && unit_type < kUnitTypeCount) {
    const auto entry = unit_type_entry(static_cast<UnitTypeId>(unit_type));
    if (entry && entry->class_byte && *entry->class_byte < kClassOfCatalogueByte.size())
      return kClassOfCatalogueByte[*entry->class_byte];
    return kFigureLeader;
  }
  // First-game codes index the table from 2; any other code falls to the leader class.
  if (unit_type >= 2 && unit_type < kFirstVorsanthType) return kFirstGameClass[unit_type - 2];
  return kFigureLeader;
}

std::string_view figure_class_name(std::uint8_t figure_class) { return class_table(figure_class).name; }

std::uint64_t figure_count(std::uint8_t figure_class) { return class_table(figure_class).figures; }

std::uint64_t fewest_figures(std::uint8_t figure_class) { return class_table(figure_class).fewest; }

std::uint64_t figures_after_hits(std::uint8_t figure_class, std::uint16_t hits, std::uint16_t hit_limit) {
  const ClassTable& c = class_table(figure_class);
  std::uint32_t share = 0;
  // share is the percentage of the hit limit taken, capped at 100; a zero limit counts as no hits.
  // A phalanx (20, fewest 10) with 30 of 60 hits has share 50 and keeps 20 - 50 x 10 / 100 = 15.
  // The removed count rounds down, so 55% removes 5, not 5.5.
  if (hit_limit != 0) share = std::min<std::uint32_t>(std::uint32_t{hits} * 100u / hit_limit, 100u);
  return c.figures - (share * (c.figures - c.fewest)) / 100;
}

std::uint8_t sprite_direction(std::uint8_t facing, bool turned) {
  // A turned view flips the facing's bit 2, so 1 becomes 5 and 6 becomes 2. The result is 1..8 for
  // any input: facing 0 gives 2 and facing 7 gives 1.
  const auto f = static_cast<std::uint8_t>(turned ? (facing ^ 4) : facing);
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(f + 1) % 8 + 1);
}

std::optional<MapHex> hex_neighbour_on_screen(const BattlefieldView& view, std::uint64_t col, std::uint64_t row,
                                              std::uint64_t code) {
  if (code > 8) return std::nullopt;
  const auto at = map_to_view(view, col, row);
  if (!at) return std::nullopt;
  const auto next = hex_neighbour_bounded(view, at->p, at->q, static_cast<std::uint8_t>(code));
  if (!next) return std::nullopt;
  // The view neighbour is mapped back to map coordinates; unturned, only the row is mirrored about
  // the map height.
  if (!view.turned) return MapHex{next->p, view.map_height - 1 - next->q};
  // Turned, the column is mirrored and the row drops by one on odd mirrored columns, clamped at 0:
  // with width 10, p = 4 gives column 5 and row q - 1, p = 3 gives column 6 and row q.
  const std::uint64_t c = view.map_width - 1 - next->p;
  const std::uint64_t odd = c & 1;
  return MapHex{c, next->q >= odd ? next->q - odd : 0};
}

std::vector<FigurePlace> unit_figure_offsets(const BattlefieldView& view, const UnitSpriteState& state) {
  const std::uint8_t d = sprite_direction(state.facing, view.turned != 0);
  const std::uint8_t cls = unit_art_class(state.unit_type);
  const ClassTable& table = class_table(cls);
  // The phalanx's second hex is the neighbour with code (d + 1) % 8 + 1: d = 2 gives 4, d = 7
  // gives 1 and d = 8 gives 2.
  const auto second = hex_neighbour_on_screen(view, state.col, state.row, (d + 1) % 8 + 1);
  // A mask carried by the state overrides the hit-based one; a set bit hides a figure.
  const std::uint32_t mask = state.has_mask ? state.figure_mask : hidden_figure_mask(state);
  std::vector<FigurePlace> places;
  places.reserve(table.figures);
  for (std::uint64_t i = 0; i < table.figures; ++i) {
    if (mask & (std::uint32_t{1} << (i % 32))) continue;
    MapHex hex{state.col, state.row};
    // Phalanx figures alternate in blocks of five between the unit's hex and the second hex:
    // figures 5-9 and 15-19 move (figure 7, as 7 / 5 = 1) and are dropped when there is no second
    // hex.
    if (cls == kFigurePhalanx && (i / 5) % 2 == 1) {
      if (!second) continue;
      hex = *second;
    }
    // d is 1..8, so column d - 1 is always in range.
    const FigureSlot& slot = table.layout[i][d - 1];
    places.push_back(FigurePlace{hex.col, hex.row, i, slot.x, slot.y, slot.layer});
  }
  return places;
}

std::vector<FigurePosition> unit_figure_positions(const BattleMap& map, const BattlefieldView& view,
                                                  const UnitSpriteState& state) {
  std::vector<FigurePosition> out;
  for (const FigurePlace& place : unit_figure_offsets(view, state)) {
    const auto p = hex_to_screen(map, view, place.col, place.row, place.offset_x, place.offset_y);
    // A figure whose hex has no screen position is skipped.
    if (!p) continue;
    std::int64_t x = p->x;
    std::int64_t y = p->y;
    if (state.moving) {
      x += state.move_dx;
      y += state.move_dy;
    }
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Sums are formed in 64 bits, and figures that would not fit in int32 are dropped rather than
    // wrapped.
    if (x < lo || x > hi || y < lo || y > hi) continue;
    out.push_back(FigurePosition{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), place.layer});
  }
  return out;
}

std::vector<std::uint64_t> figure_order(const UnitSpriteState& state) {
  const std::uint64_t n = figure_count(unit_art_class(state.unit_type));
  std::vector<std::uint64_t> order(n);
  for (std::uint64_t i = 0; i < n; ++i) order[i] = i;
  // The seed depends only on unit_index and wraps in 32 bits, so the order is fixed for a given
  // unit index and class.
  std::uint32_t s = 17u + static_cast<std::uint32_t>(state.unit_index) * 0x9E3779B1u;
  // Each comparison advances s twice, keyed by both indices, so the results depend on the sequence
  // of calls and form no consistent order.
  auto less = [&s](std::uint64_t x, std::uint64_t y) {
    s = s * 22695477u + static_cast<std::uint32_t>(x) + 1u;
    const std::uint32_t kx = s >> 8;
    s = s * 22695477u + static_cast<std::uint32_t>(y) + 1u;
    const std::uint32_t ky = s >> 8;
    return kx < ky;
  };
  // A hand-written insertion sort: std::sort needs a consistent strict weak ordering, which this
  // comparator does not give, while this loop only relies on j > 0 to stay in bounds. Changing the
  // loop changes every order it produces.
  for (std::uint64_t i = 1; i < n; ++i) {
    const std::uint64_t x = order[i];
    std::uint64_t j = i;
    while (j > 0 && less(x, order[j - 1])) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = x;
  }
  return order;
}

std::uint32_t hidden_figure_mask(const UnitSpriteState& state) {
  const std::uint8_t cls = unit_art_class(state.unit_type);
  const std::uint64_t n = figure_count(cls);
  const std::uint64_t v = figures_after_hits(cls, state.hits, state.hit_limit);
  const std::vector<std::uint64_t> order = figure_order(state);
  std::uint32_t mask = 0;
  // Figures after the first v in the shuffled order are hidden: a phalanx left with 15 of 20 hides
  // order[15..19].
  for (std::uint64_t j = v; j < n; ++j) mask |= std::uint32_t{1} << (order[j] % 32);
  return mask;
}

std::span<const ExposureRow> figure_exposure_table(std::uint8_t figure_class) {
  switch (figure_class) {
    case kFigurePhalanx: return kPhalanxExposure;
    case kFigureFoot: return kFootExposure;
    case kFigureMounted: return kMountedExposure;
    case kFigureElephant:
    case kFigureChariot: return kBeastExposure;
    // Oxybeles, leader and unknown classes have no exposure rows, so exposed() is false for each
    // of their slots.
    default: return {};
  }
}

std::vector<std::uint64_t> pick_figure_slots(std::uint64_t unit_type, std::uint32_t mask, std::uint64_t k,
                                             const SlotPreference& preference) {
  const std::uint8_t cls = unit_art_class(unit_type);
  const std::uint64_t c = figure_count(cls);
  // A draw below t picks a slot: t is 5 for a phalanx, 12 for foot and 100 for a single figure,
  // which picks on the first draw. Every class has at least one figure, so c is never 0.
  const std::uint64_t t = 100 / c;
  // preference[0] equal to kNoSlotPreference turns the exposure test off; otherwise nonzero
  // entries 1..8 mark the wanted directions.
  const bool any_preference = preference[0] != kNoSlotPreference;
  const std::span<const ExposureRow> exposure = figure_exposure_table(cls);
  auto exposed = [&](std::uint64_t slot) {
    if (!any_preference || slot >= exposure.size()) return false;
    for (std::size_t j = 1; j <= 8; ++j) {
      // A slot is exposed when any wanted direction ranks it below the row's base.
      if (preference[j] != 0 && exposure[slot].ranks[j - 1] < exposure[slot].base) return true;
    }
    return false;
  };
  std::vector<bool> picked(c, false);
  auto available = [&](std::uint64_t slot) { return !picked[slot] && !(mask & (std::uint32_t{1} << (slot % 32))); };

  // The generator is seeded with the figure count and carries on across picks, so the result is
  // fixed for a given unit type, mask, k and preference.
  LayoutRng rng{static_cast<std::uint32_t>(c)};
  std::vector<std::uint64_t> out;
  while (out.size() < k) {
    bool any = false;
    for (std::uint64_t slot = 0; slot < c; ++slot) any = any || available(slot);
    // Stops early, returning fewer than k slots, once every slot is picked or masked.
    if (!any) break;
    bool second_pass = false;
    std::optional<std::uint64_t> choice;
    // Each pick sweeps the slots again from 0, and every available slot visited draws at least
    // once.
    for (std::uint64_t visit = 0; !choice && visit < kMaxPickVisits; ++visit) {
      const std::uint64_t slot = visit % c;
      if (available(slot)) {
        const std::uint32_t l = rng.draw();
        if (!any_preference) {
          if (l < t) choice = slot;
        } else if (l < t && exposed(slot)) {
          choice = slot;
        } else if (rng.draw() < t && second_pass) {
          choice = slot;
        }
      }
      // second_pass turns on after the last slot of the first sweep.
      if (slot == c - 1) second_pass = true;
    }
    // Reached only when kMaxPickVisits runs out without a choice.
    if (!choice) break;
    picked[*choice] = true;
    out.push_back(*choice);
  }
  return out;
}

FormationOffsets formation_offsets(std::uint64_t unit_type, std::uint64_t d) {
  // Direction 0 uses column 0 and directions above 8 use column 7; 1..8 use n - 1.
  const std::size_t i = d == 0 ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(d, 8) - 1);
  const std::uint8_t cls = unit_art_class(unit_type);
  // Spear rows go by figure class, shield rows by exact unit type.
  const std::size_t first = cls == kFigurePhalanx ? 0 : cls == kFigureMounted ? 1 : 2;
  const std::size_t second = (unit_type == 3 || unit_type == 14) ? 0 : (unit_type == 11 || unit_type == 37) ? 1 : 2;
  return FormationOffsets{kSpearOffsets[first][i], kShieldOffsets[second][i]};
}

std::uint8_t facing_delta(std::uint8_t a, std::uint8_t b) {
  const int diff = (b + 1) % 8 - (a + 1) % 8;
  // The +1 shifts cancel, so the result is (b - a) mod 8 plus 1: a = 2, b = 5 gives 4, a = 0, b =
  // 7 gives 8, and equal facings give 1.
  return static_cast<std::uint8_t>(((diff % 8) + 8) % 8 + 1);
}

}  // namespace tolvaran
