// The fuzz targets' seed corpora, made by the test kit's builders: well-formed
// files of every format a target reads, so that mutations start past the
// first checks, and full-length sequences for the targets that play a
// sequence of operations. Usage: seed_corpus FOLDER. Writes
// FOLDER/fuzz_<target>/<n> after emptying FOLDER.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai_battle_host.h"
#include "campaign/campaign_state.h"
#include "campaign/campaign_text.h"
#include "editor/ai_plan_writer.h"
#include "editor/editor_convert.h"
#include "editor/editor_save_set.h"
#include "formats/eif.h"
#include "formats/map.h"
#include "formats/scenario.h"
#include "formats/scenario_package.h"
#include "fuzz/seeds/battlefield_folder.h"
#include "game/activation.h"
#include "game/rule_options.h"
#include "play/command.h"
#include "play/peer_protocol.h"
#include "play/saved_game.h"
#include "testkit/ai/ai_battle.h"
#include "testkit/ai_plan_text.h"
#include "testkit/campaign/campaign_policy.h"
#include "testkit/data_folder_builder.h"
#include "testkit/director_builder.h"
#include "testkit/editor_plan_library.h"
#include "testkit/game/rules_field.h"
#include "testkit/game_folder_builder.h"
#include "testkit/hlp_builder.h"
#include "testkit/scenario_builder.h"
#include "testkit/sound_builder.h"

namespace {

using namespace tolvaran;
using testkit::ByteVec;

// The longest input scripts/fuzz lets a target read.
constexpr std::size_t kMaxSeed = 65536;

// Seeds by target, each kept once.
class Corpus {
 public:
  void add(const std::string& target, ByteVec bytes) {
    if (bytes.size() > kMaxSeed) return;
    auto& list = seeds_["fuzz_" + target];
    if (std::find(list.begin(), list.end(), bytes) == list.end()) list.push_back(std::move(bytes));
  }
  void add(const std::string& target, std::string_view text) {
    add(target, ByteVec(text.begin(), text.end()));
  }
  void add(const std::string& target, const ByteVec& head, const ByteVec& tail) {
    ByteVec bytes = head;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    add(target, std::move(bytes));
  }

  void write(const std::filesystem::path& root) const {
    std::filesystem::remove_all(root);
    for (const auto& [target, list] : seeds_) {
      std::filesystem::create_directories(root / target);
      for (std::size_t i = 0; i < list.size(); ++i) {
        std::ofstream out(root / target / std::to_string(i), std::ios::binary);
        out.write(reinterpret_cast<const char*>(list[i].data()),
                  static_cast<std::streamsize>(list[i].size()));
      }
    }
  }

  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& [target, list] : seeds_) n += list.size();
    return n;
  }

 private:
  std::map<std::string, std::vector<ByteVec>> seeds_;
};

// Bytes of operation sequences, drawn from a fixed generator so that the
// corpus is the same at every build.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 24); }
  std::uint8_t below(std::uint32_t n) { return static_cast<std::uint8_t>((next() >> 24) % n); }
  ByteVec bytes(std::size_t n) {
    ByteVec out(n);
    for (auto& b : out) b = byte();
    return out;
  }

 private:
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_ >> 16;
  }
  std::uint64_t state_;
};

ByteVec bytes_of(std::string_view text) { return ByteVec(text.begin(), text.end()); }

std::string upper_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ext;
}

// A unit's drawing state, laid out as the unit sprites target reads it
// before its walk-animation file: a 6 x 5 field, then the unit's fields.
ByteVec unit_sprite_head(std::uint8_t variant) {
  static constexpr std::uint8_t kTypes[] = {6, 17, 22, 24};
  ByteVec head = {6, 5, 0x1B, static_cast<std::uint8_t>(variant % 3), static_cast<std::uint8_t>(variant & 1)};
  head.push_back(variant & 1);                                      // moving
  head.push_back(3);                                                // move frame
  for (int i = 0; i < 8; ++i) head.push_back(i % 4 == 0 ? 12 : 0);  // move dx, dy
  head.push_back(1);                                                // has a figure mask
  for (int i = 0; i < 4; ++i) head.push_back(0x5A);                 // figure mask
  head.push_back(variant % 5);                                      // action (4: none)
  head.push_back(2);                                                // melee facing
  head.push_back(0x15), head.push_back(0);                          // melee directions
  for (int i = 0; i < 4; ++i) head.push_back(i == 2 ? 0x80 : 0);    // action time
  head.push_back(variant);                                          // action step
  head.push_back(2 + variant % 3), head.push_back(2);               // column, row
  head.push_back(kTypes[variant % 4]);                              // unit type
  head.push_back(1);                                                // unit index
  head.push_back(variant), head.push_back(4);                       // hits, hit limit
  head.push_back(variant & 1);                                      // alternate art
  head.push_back(variant + 1);                                      // facing
  head.push_back(variant % 3);                                      // flag kind
  head.resize(48, 0);
  return head;
}

ByteVec u32_le(std::size_t n) {
  return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 24)};
}

// The files of each game's synthetic installation, by what reads them.
void add_game_folders(Corpus& corpus) {
  for (GameKind game : {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret}) {
    testkit::GameFolderSpec spec = testkit::campaign_folder_spec(game);
    spec.intro = true;
    const testkit::DataFolderBuilder folder = testkit::game_data_folder(spec);
    const ByteVec exe = testkit::game_folder_executable(spec);
    corpus.add("pe_read_resources", ByteVec{0}, exe);
    // The target's own small executable, whole (mode 1) and cut (mode 2).
    corpus.add("pe_read_resources", ByteVec{1});
    corpus.add("pe_read_resources", ByteVec{2}, ByteVec(700, 0));
    for (const auto& [name, bytes] : folder.files) {
      const std::string ext = upper_extension(name);
      if (name == "WALKANIM.EIF") {
        corpus.add("walk_anim_read", bytes);
        for (std::uint8_t v = 0; v < 4; ++v) corpus.add("unit_sprites_draw", unit_sprite_head(v), bytes);
      } else if (ext == ".EIF") {
        corpus.add("eif_read", bytes);
        corpus.add("unit_art_build", bytes);
        if (name == "DIALOG.EIF" || name == "DLGBTN.EIF") {
          // The executable's length, the executable, the library.
          ByteVec both = u32_le(exe.size());
          both.insert(both.end(), exe.begin(), exe.end());
          corpus.add("dialog_hud", both, bytes);
          corpus.add("dialog_hud", u32_le(exe.size()), exe);
          corpus.add("dialog_hud", u32_le(0), bytes);
        }
        if (auto library = eif_read(bytes);
            library && !library->groups.empty() && !library->groups.front().cels.empty()) {
          // The first cel of the library, placed on the canvas.
          const EifCel& cel = library->groups.front().cels.front();
          if (cel.width < 256 && cel.height < 256 && (cel.kind == 1 || cel.kind == 4)) {
            const ByteVec head = {4,
                                  0,
                                  4,
                                  0,
                                  40,
                                  30,
                                  0,
                                  255,
                                  static_cast<std::uint8_t>(cel.width),
                                  static_cast<std::uint8_t>(cel.height),
                                  static_cast<std::uint8_t>(cel.kind == 4)};
            corpus.add("render_eif_art", head, cel.data);
          }
        }
      } else if (ext == ".MAP") {
        corpus.add("map_read", bytes);
      } else if (ext == ".SCN") {
        corpus.add("scenario_read", bytes);
        corpus.add("editor_from_scenario", bytes);
      } else if (ext == ".PAL") {
        corpus.add("palette_read", bytes);
        corpus.add("dialog_hud", u32_le(0), bytes);
      } else if (ext == ".UNT") {
        corpus.add("editor_unit_records_read", bytes);
      } else if (ext == ".VAR") {
        corpus.add("variant_file_read", bytes);
      } else if (ext == ".AI") {
        corpus.add("ai_plan_compile", bytes);
      } else if (ext == ".HLP") {
        corpus.add("hlp_read", bytes);
      } else if (ext == ".RTF") {
        corpus.add("rtf_to_text", bytes);
      } else if (ext == ".WAV") {
        corpus.add("sound_wav_decode", bytes);
      } else if (name == "INTRO.EXE") {
        corpus.add("director_read_projector", bytes);
      }
    }
  }
}

// The battlefield target's folders with one EIF file given again whole (so
// that mutations work on a real library), or edited in a few bytes.
void add_battlefield(Corpus& corpus) {
  for (std::uint8_t third = 0; third < 2; ++third) {
    const testkit::DataFolderBuilder folder =
        testkit::synthetic_data_folder(fuzz::battlefield_folder_spec(third));
    std::uint8_t index = 0;
    for (const auto& [name, bytes] : folder.files) {
      if (upper_extension(name) != ".EIF") continue;
      const auto mode = static_cast<std::uint8_t>(third << 1 | (index & 1));
      corpus.add("build_battlefield", ByteVec{mode, index}, bytes);
      if (index < 2)
        corpus.add("build_battlefield",
                   ByteVec{static_cast<std::uint8_t>(mode | 4), index, 0x90, 0, 7, 0x20, 1, 3});
      ++index;
    }
  }
}

// Sounds and presentations beyond the installation's own.
void add_media(Corpus& corpus) {
  corpus.add("sound_ogg_decode", testkit::game_folder_music_track(2));
  corpus.add("sound_ogg_decode", testkit::vorbis_file(8000, 2, testkit::tone(8000, 2, 300, 0.25)));
  corpus.add("sound_ogg_decode", testkit::vorbis_file(44100, 1, testkit::tone(44100, 1, 1000, 0.05)));
  corpus.add("sound_wav_decode", testkit::wav_file(11025, 2, testkit::tone(11025, 2, 440, 0.05)));
  corpus.add("sound_wav_decode", testkit::named_wav("SWORD.WAV"));

  // A presentation with members of every kind the decoders read.
  testkit::DirectorBuilder b;
  b.stage(64, 48, 20);
  std::array<std::uint8_t, 768> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
  b.palette(1, rgb);
  b.bitmap(2, 16, 8, ByteVec(16 * 8, 3), 1, 2, 1);
  b.bitmap(3, 12, 6, ByteVec(12 * 6, 4), 0, 0, 0, true, 14);
  b.transition(4, 3, 500);
  b.sound8(5, 11025, ByteVec(64, 0x80));
  b.sound16(6, 22050, testkit::tone(22050, 2, 440, 0.01), 2);
  b.names = {"go", "sound"};
  b.script(7, {{0, testkit::lingo::cat({testkit::lingo::push_int(3), testkit::lingo::call(1)})}}, {"text"});
  testkit::FrameSpec first;
  first.palette = 1;
  first.transition = 4;
  first.sound1 = 5;
  first.sprites = {testkit::SpriteSpec{2, 4, 4, 0, 1}, testkit::SpriteSpec{3, 20, 10, 8, 1}};
  testkit::FrameSpec second = first;
  second.sound1 = 6;
  second.script = 7;
  second.tempo = -1;
  b.frames = {first, second};
  corpus.add("director_read_projector", b.projector());
  corpus.add("director_read_projector", testkit::game_folder_intro());

  testkit::HlpBuilder help;
  help.phrases = std::vector<std::string>{"the battle", "your units"};
  help.flags = 0x04;
  help.topic("Rules").text({"Move ", "your units", " to win."}, {0x82, 0x80, 0xFF});
  help.topic("Table").table({"one", "two"}, {{0xFF}, {0xFF}});
  corpus.add("hlp_read", help.build());
  for (std::uint16_t limit : {16, 200}) {
    const ByteVec text = bytes_of("Move your units, win the battle; move your units again.");
    corpus.add("hlp_lz77_decompress",
               ByteVec{static_cast<std::uint8_t>(limit), static_cast<std::uint8_t>(limit >> 8)},
               testkit::hlp_lz77_literals(text));
  }
}

// Scenarios of the games' and the editor's layouts, the editor's save set
// as a package, and the editor's generated plans with their library.
void add_scenarios(Corpus& corpus) {
  for (testkit::ScnLayout layout :
       {testkit::ScnLayout::Talvorian, testkit::ScnLayout::Vorsanth, testkit::ScnLayout::VorsanthVariant}) {
    testkit::ScnBuilder scn;
    scn.layout = layout;
    scn.home_plans = {"HOME.AI"};
    scn.visitor_plans = {"AWAY.AI"};
    testkit::add_duel_units(scn, 1, 2, layout == testkit::ScnLayout::Vorsanth);
    corpus.add("scenario_read", scn.build());
    corpus.add("editor_from_scenario", scn.build());
  }
  testkit::EditorScnBuilder editor;
  editor.groups = {{0, "Left", {{2, 3, 1005}, {3, 1, 1207}}, 1}};
  editor.units = {testkit::EditorUnitRecord{}, testkit::EditorUnitRecord{}};
  editor.units[0].kind = 0;
  editor.units[0].name = "Legate";
  editor.units[1].hex = 1006;
  editor.turn_limit_on = 1;
  editor.turn_limit_stored = 11;
  corpus.add("scenario_read", editor.build());
  corpus.add("editor_from_scenario", editor.build());
  corpus.add("editor_unit_records_read", testkit::main_units_file(editor.units));

  const testkit::SyntheticFolderSpec spec;
  auto scenario = scenario_read(testkit::synthetic_play_scenario(spec));
  auto map = map_read(testkit::synthetic_map_bytes(spec));
  if (!scenario || !map) return;
  EditorDocument doc = editor_from_scenario(std::move(*scenario), std::move(*map));
  SaveIdCounter counter;
  const SaveId id = editor_save_id(counter, std::chrono::system_clock::time_point{});
  if (auto entries = editor_build_file_set(doc, "SEED", id, id)) {
    if (auto package = scenario_package_write(*entries)) corpus.add("scenario_package_read", *package);
    for (const PackageEntry& entry : *entries) {
      if (upper_extension(entry.name) == ".SCN") {
        corpus.add("scenario_read", entry.data);
        corpus.add("editor_from_scenario", entry.data);
      }
      if (upper_extension(entry.name) == ".MAP") corpus.add("map_read", entry.data);
    }
  }
  // The plan target gives file i the name "i.ai": the library becomes file 1.
  for (EditorSide side : {EditorSide::Home, EditorSide::Visitor}) {
    std::string plan = ai_plan_write(doc, side);
    const std::string import = "\"basicman.ai\"";
    if (const auto at = plan.find(import); at != std::string::npos)
      plan.replace(at, import.size(), "\"1.ai\"");
    corpus.add("ai_plan_compile", plan + '\x01' + std::string(testkit::kEditorPlanLibrary));
  }
  corpus.add("ai_plan_compile", testkit::kFightingPlanText);
  corpus.add("ai_plan_compile", testkit::ai_battle_plan_text());
  corpus.add("ai_plan_compile", testkit::kEditorPlanLibrary);
}

// Order texts, peer lines, rule options and saved games.
void add_texts(Corpus& corpus) {
  const std::vector<Command> commands = {
      {CommandKind::HexClick, 0, 3, 4},
      {CommandKind::HexClick, 1, 12, 0},
      {CommandKind::FireMode},
      {CommandKind::BackwardMovement},
      {CommandKind::EndDeployment},
      {CommandKind::GroupMove},
      {CommandKind::Rally},
      {CommandKind::RecoverCohesion},
      {CommandKind::Turn, 1},
      {CommandKind::Turn, 0},
      {CommandKind::AboutFace},
      {CommandKind::Undo},
      {CommandKind::FinishActivation, 1},
      {CommandKind::ComputerStep},
      {CommandKind::IssueGroupOrder, 3},
      {CommandKind::EliteInitiative, 1},
  };
  RuleOptions all;
  for (const RuleOptionInfo& info : rule_option_table()) all.*info.flag = true;
  RuleOptions some;
  some.pursuit = some.backward = some.roads = true;
  for (const RuleOptions& options : {all, some})
    corpus.add("rule_options_parse", rule_options_to_text(options));

  std::string stream;
  for (const Command& command : commands) {
    const std::string text = command_to_text(command);
    corpus.add("command_from_text", text);
    stream += peer_message_line(peer::Order{command});
  }
  stream += peer_message_line(peer::Hello{"Marcus"});
  stream += peer_message_line(peer::Options{some, true, false});
  stream += peer_message_line(peer::Game{"PLAY.SCN", {40, 55}, {true, false}, "Host name"});
  stream += peer_message_line(peer::Chat{"ready when you are"});
  for (std::uint8_t piece : {0, 6, 63}) corpus.add("peer_stream", ByteVec{piece}, bytes_of(stream));

  SaveGame save;
  save.description = "Hill; Turn #3; Marcus";
  save.scenario = "PLAY.SCN";
  save.computer = 0x0100;
  save.rout_levels[0] = 40;
  save.rout_levels[1] = 55;
  save.commands = commands;
  save.options = some;
  save.triarii = true;
  if (auto text = save_file_text(save)) corpus.add("save_file_read", *text);
  save.deploy = true;
  save.campaign = campaign_save_write(campaign_state_new_vorsanth(7));
  if (auto text = save_file_text(save)) corpus.add("save_file_read", *text);
  save.game = GameKind::Vorsanth;
  save.fingerprint = BattleFingerprint{0x0123456789abcdefu, 0xfedcba9876543210u};
  if (auto text = save_file_text(save)) corpus.add("save_file_read", *text);
}

// Campaign texts of every game at several points of a played campaign, each
// followed by a full length of operations.
void add_campaigns(Corpus& corpus) {
  const CampaignState starts[] = {campaign_state_new(3), campaign_state_new_vorsanth(5),
                                  campaign_state_new_ilvret(9)};
  std::uint64_t n = 0;
  for (const CampaignState& start : starts) {
    std::vector<std::string> texts = {campaign_save_write(start)};
    CampaignState state = start;
    CampaignPolicy policy{n + 11};
    int visits = 0;
    campaign_policy_play(state, policy, [&](const CampaignState& reached) {
      if (++visits % 7 == 0 && texts.size() < 4) texts.push_back(campaign_save_write(reached));
    });
    for (const std::string& text : texts) {
      Draw draw(++n);
      corpus.add("campaign_save_read", bytes_of(text + '\0'), draw.bytes(2048));
      corpus.add("campaign_map_input", bytes_of(text + '\0'), draw.bytes(480));
    }
  }
}

// Sequences of the editor screen target (fuzz/editor_screen.cpp) that start
// where random operations seldom get, in its 640 x 480 window with the
// panel's 320 pixels on the right. An operation is 4 bytes: its kind (the
// low 3 bits; the upper ones repeat a click on the panel up to 32 times, or
// with the top bit make a typed text long), a point's x and y scaled to 256
// and a last byte (a tab's number, the text's third byte).
class EditorScreenOps {
 public:
  static constexpr std::int32_t kPanel = 320;

  EditorScreenOps& tab(std::uint8_t tab) { return op({7, 0, 0, tab}); }
  EditorScreenOps& click(std::int32_t x, std::int32_t y, int times = 1) {
    for (; times > 0; times -= 32) {
      const auto more = static_cast<std::uint8_t>(std::min(times, 32) - 1);
      op({static_cast<std::uint8_t>(1 | more << 3), scaled(x, 640), scaled(y, 480), 0});
    }
    return *this;
  }
  // The map's view scrolled by pixels (within 320 and 240 of nothing).
  EditorScreenOps& scroll(std::int32_t dx, std::int32_t dy) {
    return op({6, scaled(dx + 320, 640), scaled(dy + 240, 480), 0});
  }
  // Three printable bytes, the last even (an odd one deletes).
  EditorScreenOps& long_text(std::string_view three) {
    return op({0x85, static_cast<std::uint8_t>(three[0]), static_cast<std::uint8_t>(three[1]),
               static_cast<std::uint8_t>(three[2])});
  }
  // Random operations up to the full 16.
  void add(Corpus& corpus, std::uint64_t seed) {
    Draw draw(seed);
    const ByteVec tail = draw.bytes(64 - std::min<std::size_t>(ops_.size(), 64));
    corpus.add("editor_screen", ops_, tail);
  }

 private:
  // Scaled up, so that the target's scaling down lands on the point or just
  // right of and below it.
  static std::uint8_t scaled(std::int32_t v, std::int32_t side) {
    return static_cast<std::uint8_t>((v * 256 + side - 1) / side);
  }
  EditorScreenOps& op(const ByteVec& bytes) {
    ops_.insert(ops_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteVec ops_;
};

// Full-length operation sequences of the state-machine targets.
void add_operation_sequences(Corpus& corpus) {
  for (std::uint64_t s = 1; s <= 4; ++s) {
    Draw draw(s * 101);
    // The screen target reads 16 operations; the draw goes on as before for
    // the targets after it.
    ByteVec screen = draw.bytes(256);
    screen.resize(64);
    corpus.add("editor_screen", screen);
    ByteVec ops = {static_cast<std::uint8_t>(s + 2), static_cast<std::uint8_t>(4 + 2 * s)};
    corpus.add("editor_operations", ops, draw.bytes(800));
    corpus.add("battle_orders", draw.bytes(1024));
  }
  {
    constexpr std::int32_t px = EditorScreenOps::kPanel;
    // The File tab's w+ clicked 5 times, then New: 21 x 10 hexes, a map
    // taller than the window, whose view is then scrolled down.
    EditorScreenOps().tab(4).click(px + 57, 67, 5).click(px + 275, 67).scroll(0, 100).add(corpus, 905);
    // The Scenario tab's title, author and description each given a long text.
    EditorScreenOps ops;
    ops.tab(3).click(px + 160, 68).long_text("xyz").click(px + 160, 112).long_text("Tol");
    ops.click(px + 160, 156).long_text("abd").add(corpus, 906);
  }
  // A hill of 9 on a 3 x 1 map, the map grown by a row of level 1, then the
  // hill's top painted 9 again: the ripple comes back round to the painted
  // hex across the steps the resize left.
  corpus.add("editor_operations", ByteVec{1, 0, 0, 2, 2, 63, 7, 3, 2, 0, 0, 2, 2, 63});

  // Play: mostly clicks on the 12 x 8 field, among the other commands.
  static constexpr CommandKind kKinds[] = {
      CommandKind::HexClick,
      CommandKind::HexClick,
      CommandKind::HexClick,
      CommandKind::HexClick,
      CommandKind::HexClick,
      CommandKind::HexClick,
      CommandKind::FinishActivation,
      CommandKind::EndDeployment,
      CommandKind::Turn,
      CommandKind::AboutFace,
      CommandKind::Rally,
      CommandKind::ComputerStep,
      CommandKind::Undo,
      CommandKind::GroupMove,
      CommandKind::FireMode,
      CommandKind::BackwardMovement,
      CommandKind::RecoverCohesion,
      CommandKind::IssueGroupOrder,
      CommandKind::EliteInitiative,
  };
  for (std::uint8_t choice = 0; choice < 4; ++choice) {
    Draw draw(choice + 500u);
    ByteVec ops = {static_cast<std::uint8_t>(choice % 3), static_cast<std::uint8_t>(choice / 3)};
    for (int i = 0; i < 64; ++i) {
      const auto kind = static_cast<std::uint8_t>(kKinds[draw.below(std::size(kKinds))]);
      ops.push_back(static_cast<std::uint8_t>(kind | draw.below(8) << 4));
      ops.push_back(draw.below(4));
      ops.push_back(draw.below(12));
    }
    corpus.add("play_commands", ops);
  }

  // Host calls: every host function in turn, on the battle the target builds
  // from the first two bytes, its header bytes laid out as it reads them.
  const std::vector<std::string_view> names = ai_host_function_names();
  for (std::uint16_t seed : {1, 77, 4242}) {
    const test::Field field = test::random_field(seed, 12);
    ByteVec in = {static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8)};
    const Activation activation = activation_new(field.battle, std::nullopt);
    if (!activation.leaders.empty()) {
      in.push_back(0);  // the first leader
      in.push_back(5);  // command points
      for (const Unit& u : field.battle.units) {
        if (!u.is_leader)
          in.push_back(static_cast<std::uint8_t>(in.size() % 3 == 0));  // every third commanded
      }
    }
    in.push_back(1);
    Draw draw(seed);
    for (std::size_t f = 0; f < names.size(); f += 1) {
      in.push_back(static_cast<std::uint8_t>(f));
      in.push_back(static_cast<std::uint8_t>(f % 4));
      for (std::size_t a = 0; a < f % 4; ++a) {
        in.push_back(static_cast<std::uint8_t>((f + a + seed) % 3));  // a unit, a hex or a small value
        in.push_back(draw.byte());
        in.push_back(draw.byte());
      }
    }
    corpus.add("ai_host_calls", in);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_corpus FOLDER\n");
    return 2;
  }
  Corpus corpus;
  add_game_folders(corpus);
  add_battlefield(corpus);
  add_media(corpus);
  add_scenarios(corpus);
  add_texts(corpus);
  add_campaigns(corpus);
  add_operation_sequences(corpus);
  corpus.write(argv[1]);
  std::printf("seed_corpus: %zu seeds in %s\n", corpus.count(), argv[1]);
  return 0;
}
