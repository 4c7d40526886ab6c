/*
 * Builds the battlefield a battle is drawn on. build_battlefield first paints the part that
 * depends on the map (terrain, decorations, landmark and background) from the zoom level's terrain
 * files. It then loads the art that does not depend on the map. rebuild_battlefield repaints for a
 * changed map; it reuses known third-game art when it fits, and otherwise paints afresh and
 * carries the map-free art over. For painter kind 1, terrain_repaint_new keeps a list of terrain
 * draws, and repaint_battlefield_terrain redraws only the box where the draws for a new map
 * differ.
 */
#include "render/battlefield.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <tuple>

#include "formats/scenario.h"
#include "formats/unit_types.h"
#include "render/decorations.h"
#include "render/overlay_terrain.h"
#include "render/terrain.h"
#include "render/terrain_later.h"
#include "render/unit_figures.h"

namespace tolvaran {
namespace {

// The file names for one zoom level, and the suffix that is appended to art titles at that level.
struct ZoomFiles {
  const char* land;
  const char* overlay;
  const char* snow;
  const char* first_game;
  const char* green;
  const char* suffix;
};

// Indexed by the zoom level, 0 to 2; build_battlefield clamps the zoom to 2 before any lookup.
constexpr std::array<ZoomFiles, 3> kZoomFiles = {{
    {"LAND.EIF", "LANDOVER.EIF", "SLAND.EIF", "NLAND.EIF", "NLANDG.EIF", ""},
    {"LAND2.EIF", "LANDOVR2.EIF", "SLAND2.EIF", "ZLAND.EIF", "ZLANDG.EIF", " (Half size)"},
    {"LAND4.EIF", "LANDOVR4.EIF", "SLAND4.EIF", "Z2LAND.EIF", "Z2LANDG.EIF", " (Quarter size)"},
}};

// Art titles of the missiles; a name's position here becomes the key stored in its MissileArt.
constexpr std::array<const char*, 8> kMissileNames = {
    "Arrows", "Javelins", "Bolt", "Stone", "Mounted Javelins", "Light Javelins", "Pilum Javelins", "Axes"};
// Art titles of the mounts; a name's position here becomes the key stored in its MountArt.
constexpr std::array<const char*, 5> kMountNames = {"Horse", "Cataphracted Horse", "Running Chariot",
                                                    "Chariot Dragging Persian", "Chariot Dragging Indian"};

// The tile grid of the background is aligned with the cells of height 0: (B, T).
constexpr std::array<std::pair<std::uint32_t, std::int32_t>, 3> kBackgroundOrigins = {
    {{65, 212}, {33, 106}, {17, 53}}};

using Offsets = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Where a landmark stands: a hex column and row plus pixel offsets, copied into the Landmark as
// they are.
struct LandmarkPlace {
  std::uint64_t col;
  std::uint64_t row;
  Offsets offsets;
};

// battle is compared with what battle_index_by_file_name answers; name is the art title, to which
// the zoom suffix is added.
struct LandmarkEntry {
  std::uint8_t battle;
  const char* name;
  LandmarkPlace normal;
  LandmarkPlace turned;
};

// Two battles have landmarks, each with one placement for the normal view and one for the turned
// view; the table is built on the first call.
const std::array<LandmarkEntry, 2>& landmark_table() {
  static const std::array<LandmarkEntry, 2> table = {{
      {0, "Chaeronea", {0, 16, {{-65, 79}}}, {2, 2, {{380, 51}}}},
      {2,
       "Pelium",
       {1,
        3,
        {{-119, 142},
         {-66, 63},
         {4, 53},
         {130, 81},
         {193, 152},
         {227, 191},
         {-196, 195},
         {-145, 242},
         {-66, 237},
         {64, 237},
         {-108, 170},
         {4, 131}}},
       {6,
        2,
        {{26, 42},
         {209, 39},
         {310, 39},
         {366, 86},
         {259, 151},
         {194, 197},
         {64, 202},
         {-1, 154},
         {-66, 106},
         {180, 124},
         {212, 104}}}},
  }};
  return table;
}

// An optional library through the art reader: none when missing or malformed.
// The six named leaders carry texts of our own, which an imported game's
// unit-art files do not: without art of their own they wear the art of their
// side's generic leader of the same game.
std::optional<std::uint64_t> generic_leader_row(std::uint64_t code) {
  switch (code) {
    case 7: return 5;      // Persian Leader
    case 46: return 50;    // Roman Leader
    case 47: return 51;    // Persian Leader
    case 99: return 101;   // Ilvretian Leader
    case 100: return 102;  // Varrenian Leader
    case 103: return 105;  // Tribal Leader
    default: return std::nullopt;
  }
}

// Any error from load_art_eif, whether the file is missing or malformed, becomes none, and the
// error is dropped.
std::optional<EifLibrary> optional_art(const ArtReader& art_reader, const std::string& name) {
  auto library = load_art_eif(art_reader, name);
  if (!library) return std::nullopt;
  return std::move(*library);
}

std::optional<Canvas> background_tile(const EifLibrary& landback) {
  // The first image of the "Blocks" group; none when that group cannot be decoded or holds no
  // image.
  auto images = decode_eif_group(landback, "Blocks");
  if (!images || images->empty()) return std::nullopt;
  return std::move(images->front());
}

std::optional<Landmark> load_landmark(std::string_view name, std::uint8_t turned, const std::string& suffix,
                                      const ArtReader& art_reader) {
  // A name that maps to no battle, or a battle without a table entry, gets no landmark.
  const auto battle = battle_index_by_file_name(name);
  if (!battle) return std::nullopt;
  for (const LandmarkEntry& entry : landmark_table()) {
    if (entry.battle != *battle) continue;
    auto library = optional_art(art_reader, entry.name + suffix);
    // Group 0 holds the normal view's art and group 1 the turned view's; a library with too few
    // groups gives none.
    const std::size_t group = turned ? 1 : 0;
    if (!library || library->groups.size() <= group) return std::nullopt;
    const LandmarkPlace& place = turned ? entry.turned : entry.normal;
    return Landmark{entry.name, place.offsets, place.col, place.row, cel_frames(library->groups[group].cels)};
  }
  return std::nullopt;
}

// The painted terrain and the scattered decorations of the chosen painter.
struct Painted {
  Canvas terrain;
  std::vector<Decoration> decorations;
};

// The later games' terrain painted from strip art, and its decorations
// scattered with `tree_count` tree pictures.
ArtResult<Painted> paint_with_strip_art(const BattleMap& map, const TerrainStripArt& art, const BattlefieldView& view,
                                        const VorlandBattleSettings& settings, std::uint64_t tree_count,
                                        bool third_game, std::uint32_t seed, const ZoomFiles& files) {
  // A painting failure becomes an Image error on the zoom level's land file.
  auto terrain = paint_terrain_vorland(map, art, view, settings.land_offset, seed);
  if (!terrain) return tl::unexpected(ArtError::image(files.land, terrain.error().text()));
  // The decorations are scattered with the same seed as the terrain.
  return Painted{std::move(*terrain),
                 decoration_scatter_vorland(map, settings, view.turned != 0, tree_count, third_game, seed)};
}

// The second and third games' painter (painter kind 1). A "Minor Rivers"
// group in the overlay marks a third-game battle.
ArtResult<Painted> paint_later_game(std::string_view name, const BattleMap& map, const BattlefieldView& view,
                                    std::uint32_t seed, const ZoomFiles& files, const EifLibrary& land,
                                    const EifLibrary& overlay, std::optional<Canvas> background,
                                    const ArtReader& file_reader) {
  // The third game is told apart by the overlay's "Minor Rivers" group, and the battle's name
  // picks the settings from that game's table.
  const bool third_game = find_eif_group(overlay, "Minor Rivers") != nullptr;
  const VorlandBattleSettings settings =
      third_game ? vorland_battle_settings_third(name) : vorland_battle_settings_second(name);
  std::optional<EifLibrary> snow;
  // Snow battles need the snow library, and a failure to load it ends the whole build.
  if (settings.snow) {
    auto library = load_art_eif(file_reader, files.snow);
    if (!library) return tl::unexpected(std::move(library.error()));
    snow = std::move(*library);
  }
  // Without snow, the strip art is built from the land and overlay libraries alone.
  auto art = terrain_strip_art(land, snow ? &*snow : nullptr, overlay);
  if (!art) return tl::unexpected(ArtError::missing_terrain_strips(files.land));
  art->background = std::move(background);
  // The tree count is the number of frames of the snow or plain tree decoration, and 0 when the
  // overlay has neither.
  const auto trees = decoration_art(
      overlay, static_cast<std::uint8_t>(settings.snow ? DecorationKind::SnowTrees : DecorationKind::Trees));
  const std::uint64_t tree_count = trees ? trees->frames.size() : 0;
  return paint_with_strip_art(map, *art, view, settings, tree_count, third_game, seed, files);
}

// The first game's painter (painter kind 0).
ArtResult<Painted> paint_first_game(std::string_view name, const BattleMap& map, const BattlefieldView& view,
                                    std::uint32_t seed, const ZoomFiles& files, const EifLibrary& land,
                                    const EifLibrary& overlay, std::optional<Canvas> background,
                                    const ArtReader& file_reader) {
  // The first game's extra library is required; its error ends the build.
  auto first = load_art_eif(file_reader, files.first_game);
  if (!first) return tl::unexpected(std::move(first.error()));
  std::optional<EifLibrary> green;
  // Art variant 2 adds the green library; any other variant passes the first-game library twice,
  // the second time in the green library's place.
  if (map.art_variant == 2) {
    auto library = load_art_eif(file_reader, files.green);
    if (!library) return tl::unexpected(std::move(library.error()));
    green = std::move(*library);
  }
  auto art = river_land_art(land, *first, green ? *green : *first);
  if (!art) return tl::unexpected(ArtError::missing_terrain_strips(files.land));
  // A missing "River Impass" group leaves an empty list instead of failing.
  art->river_impass = decode_eif_group(overlay, "River Impass").value_or(std::vector<Canvas>{});
  art->background = std::move(background);
  // The land offset is chosen from the battle's name and the map's art variant.
  auto terrain = paint_terrain(map, *art, view, first_game_land_offset(name, map.art_variant), seed);
  if (!terrain) return tl::unexpected(ArtError::image(files.land, terrain.error().text()));
  return Painted{std::move(*terrain), decoration_scatter(map, seed)};
}

}  // namespace

namespace {

// Fills what a battlefield holds apart from its terrain, decorations and
// landmark, and apart from the art that does not depend on the map.
void set_view_fields(Battlefield& field, const BattlefieldView& view, const Palette& palette, std::uint32_t seed) {
  field.background_origin_x = kBackgroundOrigins[view.zoom].first;
  field.background_origin_y = kBackgroundOrigins[view.zoom].second;
  if (!palette.remaps.empty()) {
    field.shade_table = palette.remaps.front();
  } else {
    std::iota(field.shade_table.begin(), field.shade_table.end(), std::uint8_t{0});
  }
  field.view = view;
  field.tick = 0;
  field.seed = seed;
  field.show_grid = 0;
  field.sparse_trees = 0;
}

// What depends on the map, painted from the terrain files: the terrain, its
// decorations, the landmark, and the decoration art and background that
// come with the terrain files.
ArtResult<Battlefield> paint_battlefield(std::string_view name, const BattleMap& map, const BattlefieldView& view,
                                         const Palette& palette, std::uint32_t seed, const ArtReader& file_reader,
                                         const ArtReader& art_reader) {
  const ZoomFiles& files = kZoomFiles[view.zoom];
  TOLVARAN_TRY(EifLibrary land, load_art_eif(file_reader, files.land));
  TOLVARAN_TRY(EifLibrary overlay, load_art_eif(file_reader, files.overlay));
  TOLVARAN_TRY(EifLibrary landback, load_art_eif(file_reader, "LANDBACK.EIF"));
  std::optional<Canvas> background = background_tile(landback);

  Battlefield field;
  // Either river group in the overlay selects the later painter, while paint_later_game counts a
  // battle as third-game only when "Minor Rivers" is present.
  const bool later_game = find_eif_group(overlay, "Minor Rivers") != nullptr ||
                          find_eif_group(overlay, "Minor River Edges") != nullptr;
  auto painted = later_game
                     ? paint_later_game(name, map, view, seed, files, land, overlay, background, file_reader)
                     : paint_first_game(name, map, view, seed, files, land, overlay, background, file_reader);
  if (!painted) return tl::unexpected(std::move(painted.error()));
  field.terrain = std::move(painted->terrain);
  field.decorations = std::move(painted->decorations);
  field.painter_kind = later_game ? 1 : 0;
  // A battle without a landmark still builds; the field's landmark is simply none.
  field.landmark = load_landmark(name, view.turned, files.suffix, art_reader);
  field.map = map;
  // The art of each decoration kind the overlay holds is appended in kind order; kinds without art
  // leave no gap, so a position in the list need not equal the kind number.
  for (std::uint8_t kind = 0; kind < kDecorationKindCount; ++kind) {
    if (auto art = decoration_art(overlay, kind)) field.decoration_art.push_back(std::move(*art));
  }
  // The background is moved here only after each painter has received its own copy by value.
  field.background = std::move(background);
  set_view_fields(field, view, palette, seed);
  return field;
}

// Reads the art that does not depend on the map: units, flags, missiles,
// mounts, debris, walking and the hex grid.
void load_map_free_art(Battlefield& field, std::span<const std::uint64_t> unit_types, const std::string& suffix,
                       const ArtReader& file_reader, const ArtReader& art_reader) {
  // Codes above 157 and codes without a type name get no art; otherwise the art title is the type
  // name plus the zoom suffix.
  const auto art_of_row = [&](std::uint64_t code) -> std::optional<UnitArt> {
    if (code > 157) return std::nullopt;
    const auto type_name = unit_type_name(static_cast<UnitTypeId>(code));
    if (!type_name) return std::nullopt;
    auto library = optional_art(art_reader, std::string(*type_name) + suffix);
    if (!library) return std::nullopt;
    return build_unit_art(*library);
  };
  auto unit_art = std::make_shared<UnitArtTable>();
  for (std::uint64_t code : unit_types) {
    // A code listed more than once in unit_types is looked up only once.
    if (unit_art->contains(code)) continue;
    std::optional<UnitArt> art = art_of_row(code);
    if (!art) {
      // A named leader without art of its own falls back to its generic leader's art.
      if (auto generic = generic_leader_row(code)) art = art_of_row(*generic);
    }
    // A code with no art at all is stored as none, so it is not looked up again and
    // battlefield_unit_art gives nullptr for it.
    unit_art->emplace(code, std::move(art));
  }
  field.unit_art = std::move(unit_art);

  if (auto library = optional_art(art_reader, "Activation Unit Flags" + suffix))
    field.flag_art = flag_art(*library);
  // Missing missile libraries are skipped, so the keys in missile_art may have gaps.
  for (std::size_t key = 0; key < kMissileNames.size(); ++key) {
    auto library = optional_art(art_reader, kMissileNames[key] + suffix);
    if (!library) continue;
    if (auto set = direction_art_set(*library)) {
      field.missile_art.push_back(
          MissileArt{static_cast<std::uint8_t>(key),
                     {std::make_move_iterator(set->begin()), std::make_move_iterator(set->end())}});
    }
  }
  for (std::size_t key = 0; key < kMountNames.size(); ++key) {
    auto library = optional_art(art_reader, kMountNames[key] + suffix);
    if (!library) continue;
    if (auto art = build_unit_art(*library)) {
      field.mount_art.push_back(MountArt{static_cast<std::uint8_t>(key), std::move(*art)});
    }
  }
  if (auto library = optional_art(art_reader, "Generic Rout Debris" + suffix)) {
    field.rout_debris_art = rout_debris_art(*library);
  }
  if (auto library = optional_art(art_reader, "Missile Debris" + suffix)) {
    field.missile_debris_art = missile_debris_art(*library);
  }
  // The walk animation comes through the file reader, not the art reader; an empty reader or a
  // parse failure leaves it unset.
  if (auto bytes = file_reader ? file_reader("WALKANIM.EIF") : std::nullopt) {
    if (auto library = walk_anim_read(*bytes)) field.walk_animation = std::move(*library);
  }
  if (auto library = optional_art(art_reader, "Hex Grid" + suffix))
    field.hex_grid = decode_first_eif_group(*library);
}

// Moves the art that does not depend on the map, and that painting the
// terrain files brings, from one battlefield to another.
void take_map_free_art(Battlefield& to, Battlefield& from) {
  // These moves empty the source's map-free art; rebuild_battlefield replaces that source right
  // afterwards.
  to.unit_art = std::move(from.unit_art);
  to.flag_art = std::move(from.flag_art);
  to.missile_art = std::move(from.missile_art);
  to.mount_art = std::move(from.mount_art);
  to.rout_debris_art = std::move(from.rout_debris_art);
  to.missile_debris_art = std::move(from.missile_debris_art);
  to.walk_animation = std::move(from.walk_animation);
  to.hex_grid = std::move(from.hex_grid);
}

}  // namespace

ArtResult<Battlefield> build_battlefield(std::string_view name, const BattleMap& map, std::uint8_t zoom,
                                         std::uint8_t turned, const Palette& palette, std::uint32_t seed,
                                         std::span<const std::uint64_t> unit_types,
                                         const ArtReader& file_reader, const ArtReader& art_reader) {
  // A zoom above 2 is clamped to the quarter size, and turned becomes 0 or 1.
  const std::uint8_t level = std::min<std::uint8_t>(zoom, 2);
  const BattlefieldView view{map.width, map.height, level, static_cast<std::uint8_t>(turned ? 1 : 0)};
  TOLVARAN_TRY(Battlefield field, paint_battlefield(name, map, view, palette, seed, file_reader, art_reader));
  // The map-free art is loaded only after painting succeeds; a painting failure returns before any
  // of it is read.
  load_map_free_art(field, unit_types, kZoomFiles[level].suffix, file_reader, art_reader);
  return field;
}

std::optional<ArtError> rebuild_battlefield(Battlefield& battlefield, std::string_view name,
                                            const BattleMap& map, const Palette& palette,
                                            const ArtReader& file_reader, const ArtReader& art_reader,
                                            const TerrainRepaintArt* known) {
  // The view keeps the current zoom and turned flag and takes its size from the new map.
  const BattlefieldView view{map.width, map.height, battlefield.view.zoom, battlefield.view.turned};
  const VorlandBattleSettings settings = vorland_battle_settings_third(name);
  // Known art is used only for the later painter at the same zoom, with no snow and the same
  // background; in every other case the terrain files are read again.
  if (known && battlefield.painter_kind == 1 && known->zoom == view.zoom && !settings.snow &&
      known->art.background == battlefield.background) {
    // The third game's terrain art is known: the terrain files need not be
    // read again, and all but the terrain, its decorations and the landmark
    // stays.
    auto painted = paint_with_strip_art(map, known->art, view, settings, known->tree_count, true, battlefield.seed,
                                        kZoomFiles[view.zoom]);
    // On failure the battlefield is left exactly as it was.
    if (!painted) return std::move(painted.error());
    battlefield.terrain = std::move(painted->terrain);
    battlefield.decorations = std::move(painted->decorations);
    battlefield.landmark = load_landmark(name, view.turned, kZoomFiles[view.zoom].suffix, art_reader);
    battlefield.map = map;
    set_view_fields(battlefield, view, palette, battlefield.seed);
    return std::nullopt;
  }
  // Paints a fresh battlefield with the old seed; on failure the old battlefield stays untouched.
  auto rebuilt = paint_battlefield(name, map, view, palette, battlefield.seed, file_reader, art_reader);
  if (!rebuilt) return std::move(rebuilt.error());
  // The map-free art moves into the fresh battlefield before the fresh one replaces the old.
  take_map_free_art(*rebuilt, battlefield);
  battlefield = std::move(*rebuilt);
  return std::nullopt;
}

namespace {

// Every image the third game's painter draws from, each paired with the
// first one (in the art's order) of equal size and pixels.
std::vector<std::pair<const Canvas*, const Canvas*>> same_pixels_index(const TerrainStripArt& art) {
  // Pointers into art's lists; the index stays valid only as long as that art is neither moved nor
  // changed.
  std::vector<const Canvas*> images;
  for (const std::vector<Canvas>& list : art.strips) {
    for (const Canvas& c : list) images.push_back(&c);
  }
  for (const std::vector<Canvas>& list : art.cliffs) {
    for (const Canvas& c : list) images.push_back(&c);
  }
  if (art.overlay) {
    for (const std::vector<SpriteFrame>& list : *art.overlay) {
      for (const SpriteFrame& f : list) images.push_back(&f.image);
    }
  }
  // Orders images by width, then height, then pixels, so equal images sort next to each other.
  const auto less = [](const Canvas* a, const Canvas* b) {
    return std::tie(a->width, a->height, a->pixels) < std::tie(b->width, b->height, b->pixels);
  };
  std::vector<const Canvas*> sorted = std::move(images);
  // The stable sort keeps art order among equal images, so the image that starts each run comes
  // first in art order.
  std::stable_sort(sorted.begin(), sorted.end(), less);
  std::vector<std::pair<const Canvas*, const Canvas*>> index;
  index.reserve(sorted.size());
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t end = i + 1;
    while (end < sorted.size() && !less(sorted[i], sorted[end])) ++end;
    for (std::size_t k = i; k < end; ++k) index.emplace_back(sorted[k], sorted[i]);
    i = end;
  }
  // Sorted again by image address, so lookups can binary-search by pointer. For example, a strip
  // image and an overlay frame with the same pixels both answer the strip's pointer.
  std::sort(index.begin(), index.end(),
            [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); });
  return index;
}

// The draws with each image replaced by its first equal.
void name_first_equal_images(std::vector<TerrainDraw>& draws,
                             const std::vector<std::pair<const Canvas*, const Canvas*>>& same_pixels) {
  // Neighbouring draws mostly share an image: the last answer is kept.
  const Canvas* asked = nullptr;
  const Canvas* answer = nullptr;
  for (TerrainDraw& d : draws) {
    // The search runs only when the image differs from the previous draw's.
    if (d.image != asked) {
      asked = d.image;
      const auto it =
          std::lower_bound(same_pixels.begin(), same_pixels.end(), d.image,
                           [](const auto& entry, const Canvas* image) { return std::less<>{}(entry.first, image); });
      // An image that is not in the index stays as it is.
      answer = it != same_pixels.end() && it->first == d.image ? it->second : d.image;
    }
    d.image = answer;
  }
}

}  // namespace

std::unique_ptr<TerrainRepaint> terrain_repaint_new(const Battlefield& battlefield, std::string_view name,
                                                    const ArtReader& file_reader,
                                                    std::shared_ptr<const TerrainRepaintArt> known) {
  // Only painter kind 1 repaints; a first-game battlefield gets nullptr.
  if (battlefield.painter_kind != 1) return nullptr;
  const std::uint8_t zoom = std::min<std::uint8_t>(battlefield.view.zoom, 2);
  auto repaint = std::make_unique<TerrainRepaint>();
  repaint->name = std::string(name);
  repaint->settings = vorland_battle_settings_third(name);
  // Snow battles get no repaint.
  if (repaint->settings.snow) return nullptr;
  // Known art is shared when its zoom and background match; otherwise the art is loaded, built and
  // indexed anew.
  if (known && known->zoom == zoom && known->art.background == battlefield.background) {
    repaint->art = std::move(known);
  } else {
    const ZoomFiles& files = kZoomFiles[zoom];
    auto land = load_art_eif(file_reader, files.land);
    auto overlay = load_art_eif(file_reader, files.overlay);
    // A load failure, or an overlay without "Minor Rivers", gives no repaint.
    if (!land || !overlay || !find_eif_group(*overlay, "Minor Rivers")) return nullptr;
    auto art = terrain_strip_art(*land, nullptr, *overlay);
    if (!art || !art->overlay) return nullptr;
    auto made = std::make_shared<TerrainRepaintArt>();
    made->zoom = zoom;
    made->art = std::move(*art);
    // The battlefield's background is copied into the art, so later calls can compare against it.
    made->art.background = battlefield.background;
    const auto trees = decoration_art(*overlay, static_cast<std::uint8_t>(DecorationKind::Trees));
    made->tree_count = trees ? trees->frames.size() : 0;
    // The index points into made->art, so it is built only after the art is in its final place.
    made->same_pixels = same_pixels_index(made->art);
    repaint->art = std::move(made);
  }
  const auto grid = TerrainGrid::make(battlefield.map, battlefield.view);
  if (!grid) return nullptr;
  const TerrainRepaintArt& art = *repaint->art;
  repaint->draws = overlay_terrain_draws(*grid, art.art, repaint->settings.land_offset, battlefield.seed);
  // The stored draws already name each image's first equal, so draws of equal pictures compare
  // equal when the two lists are compared.
  name_first_equal_images(repaint->draws, art.same_pixels);
  repaint->map = battlefield.map;
  return repaint;
}

std::optional<PixelBox> repaint_battlefield_terrain(Battlefield& battlefield, TerrainRepaint& repaint,
                                                    const BattleMap& map) {
  // A map of a different size gives none and changes nothing.
  if (map.width != battlefield.map.width || map.height != battlefield.map.height) return std::nullopt;
  const auto grid = TerrainGrid::make(map, battlefield.view);
  if (!grid) return std::nullopt;
  const TerrainRepaintArt& art = *repaint.art;
  // repaint.draws must describe the battlefield's current map for the comparison below to find
  // what changed.
  if (repaint.map != battlefield.map) {
    // Kept for another state of the map: its draws are made again for the
    // battlefield's.
    const auto own = TerrainGrid::make(battlefield.map, battlefield.view);
    if (!own) return std::nullopt;
    repaint.draws = overlay_terrain_draws(*own, art.art, repaint.settings.land_offset, battlefield.seed);
    name_first_equal_images(repaint.draws, art.same_pixels);
    repaint.map = battlefield.map;
  }
  // The draws for the new map, with images replaced by their first equals in the same way.
  std::vector<TerrainDraw> draws =
      overlay_terrain_draws(*grid, art.art, repaint.settings.land_offset, battlefield.seed);
  name_first_equal_images(draws, art.same_pixels);
  // Both lists run by pass, then by position: the draws of one pass and
  // position are compared as a group, and a group that differs repaints
  // what its old and its new draws cover.
  PixelBox changed;
  // Past the end of a list the key is the largest pair, so the minimum always comes from a list
  // that still has draws.
  const auto key = [](const std::vector<TerrainDraw>& list, std::size_t i) {
    return i < list.size() ? std::pair{list[i].pass, list[i].position}
                           : std::pair{UINT32_MAX, std::uint64_t{UINT64_MAX}};
  };
  const std::vector<TerrainDraw>& old = repaint.draws;
  for (std::size_t i = 0, j = 0; i < old.size() || j < draws.size();) {
    // For example, with old keys (0,5),(0,5),(0,7) and new keys (0,5),(0,6): the (0,5) groups hold
    // 2 and 1 draws and differ, so both boxes join; (0,6) is only in the new list and (0,7) only
    // in the old, so their boxes join too.
    const auto k = std::min(key(old, i), key(draws, j));
    std::size_t i2 = i, j2 = j;
    while (i2 < old.size() && key(old, i2) == k) ++i2;
    while (j2 < draws.size() && key(draws, j2) == k) ++j2;
    // The four-iterator std::equal also compares the lengths, so groups with different draw counts
    // always differ.
    if (!std::equal(old.begin() + static_cast<std::ptrdiff_t>(i), old.begin() + static_cast<std::ptrdiff_t>(i2),
                    draws.begin() + static_cast<std::ptrdiff_t>(j), draws.begin() + static_cast<std::ptrdiff_t>(j2))) {
      for (std::size_t n = i; n < i2; ++n) changed = box_union(changed, terrain_draw_box(old[n]));
      for (std::size_t n = j; n < j2; ++n) changed = box_union(changed, terrain_draw_box(draws[n]));
    }
    i = i2;
    j = j2;
  }
  Canvas& terrain = battlefield.terrain;
  // The changed box is clipped to the terrain canvas before anything is drawn.
  changed = box_intersection(changed, PixelBox{0, 0, static_cast<std::int64_t>(terrain.width),
                                               static_cast<std::int64_t>(terrain.height)});
  if (!changed.empty()) {
    // The background, then every draw that reaches the box, only inside it.
    if (art.art.background) {
      const ZoomConstants& z = zoom_constants(battlefield.view.zoom);
      canvas_fill_tiled_within(terrain, *art.art.background, z.half_width, z.top_margin, changed);
    } else {
      // Without a background, the box is cleared to colour index 0 row by row.
      for (std::int64_t row = changed.y0; row < changed.y1; ++row) {
        std::fill_n(terrain.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::int64_t>(terrain.width) + changed.x0),
                    changed.x1 - changed.x0, std::uint8_t{0});
      }
    }
    // Only the draws that reach the box are redrawn, in list order and clipped to the box, over
    // the freshly filled background.
    std::vector<TerrainDraw> reaching;
    for (const TerrainDraw& d : draws) {
      if (!box_intersection(terrain_draw_box(d), changed).empty()) reaching.push_back(d);
    }
    apply_terrain_draws_within(terrain, reaching, changed);
  }
  // The new draws become the base for the next comparison.
  repaint.draws = std::move(draws);
  // Decorations are scattered by the feature codes alone.
  const bool same_features = map.feature_codes == battlefield.map.feature_codes &&
                             map.feature_starts == battlefield.map.feature_starts;
  repaint.map = map;
  battlefield.map = map;
  // Decorations are scattered again only when the feature codes or feature starts differ.
  if (!same_features) {
    battlefield.decorations = decoration_scatter_vorland(map, repaint.settings, battlefield.view.turned != 0,
                                                         art.tree_count, true, battlefield.seed);
  }
  // Returns the repainted box, which is empty when no group of draws changed.
  return changed;
}

// nullptr when there is no art table, no entry for the type, or an entry stored as none.
const UnitArt* battlefield_unit_art(const Battlefield& battlefield, std::uint64_t unit_type) {
  if (!battlefield.unit_art) return nullptr;
  auto it = battlefield.unit_art->find(unit_type);
  if (it == battlefield.unit_art->end() || !it->second) return nullptr;
  return &*it->second;
}

std::optional<std::int32_t> walk_step_length(const Battlefield& battlefield, std::uint64_t unit_type,
                                             int record, int slot, std::uint64_t from_col,
                                             std::uint64_t from_row, std::uint64_t to_col,
                                             std::uint64_t to_row) {
  // none without a walk animation, or when it holds no group for the unit's figure class.
  if (!battlefield.walk_animation) return std::nullopt;
  const WalkAnimGroup* group =
      walk_anim_group(*battlefield.walk_animation, figure_class_name(unit_art_class(unit_type)));
  if (!group) return std::nullopt;
  const BattleMap& map = battlefield.map;
  // A hex outside the map gives none.
  if (from_col >= map.width || to_col >= map.width || from_row >= map.height || to_row >= map.height) {
    return std::nullopt;
  }
  // Both indexes are below width x height, which the terrain must hold.
  const std::uint64_t from = from_row * map.width + from_col;
  const std::uint64_t to = to_row * map.width + to_col;
  if (from >= map.terrain.size() || to >= map.terrain.size()) return std::nullopt;
  const std::uint8_t here = map.terrain[from], there = map.terrain[to];
  // Variant 0 when the two terrain codes are equal, 1 when the destination's code is lower and 2
  // when it is higher; for example, from 3 to 1 gives 1.
  const int variant = here == there ? 0 : (there < here ? 1 : 2);
  return walk_anim_pick(*battlefield.walk_animation, *group, record, slot, variant);
}

}  // namespace tolvaran
