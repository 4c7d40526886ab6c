#pragma once

// The application's calls into subsystems that are not part of the program
// yet: the start screens and content manager, battle set-up, the campaign,
// the scenario editor, the HUD and the game menus, sound and video. Each is
// one virtual function of AppServices; the base class answers "absent" in
// the way each caller already copes with (no start screens, an empty menu
// bar, no HUD, silent sound, no intro), and a battle file on the command line
// is refused with a clear error. When a subsystem lands, it overrides its
// functions (and fills in its record below); tests override them to drive
// the branches that depend on them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "formats/game_kind.h"
#include "formats/menu_resource.h"
#include "formats/palette.h"
#include "render/canvas.h"
#include "viewer/presenter.h"

namespace tolvaran {

// Records owned by subsystems still to come. The program never holds one
// until their subsystem provides it; AppState keeps them optional.
struct StartScreens {};    // the imported game's own start screens
struct ShellScreen {};     // the program's own screens (content manager, ...)
struct ScenarioEditor {};  // the scenario editor
struct CampaignState {};   // a running campaign
struct VideoPlayer {};     // a playing video
struct SlideShow {};       // a running presentation
struct HudContext {};      // the battle view's interface art
struct HelpReader {};      // a topic of the help file on show

// A battle being played, as battle set-up builds it.
struct PlayState {
  std::string status_line;
};

// What battle set-up gives for a battle file.
struct BattleSetup {
  PlayState play;
  std::string title;     // the battle's title
  std::string map_file;  // the map file name
  std::vector<Canvas> canvases;            // one per zoom level
  std::vector<TileDescriptor> level_tiles;  // one per zoom level
};

class AppServices {
 public:
  virtual ~AppServices() = default;

  // Game library: the given games whose imported data folder exists, and
  // that folder. Absent: nothing is imported.
  virtual std::vector<GameKind> imported_games(std::span<const GameKind> games);
  virtual std::optional<std::filesystem::path> imported_data_dir(GameKind game);
  // The content manager's built-in palette. Absent: an all-black palette named
  // "tolvaran".
  virtual Palette content_manager_palette();
  // The imported game's start screens and their first picture. Absent: none.
  virtual std::optional<StartScreens> build_start_screens(const std::filesystem::path& data_dir);
  virtual Canvas build_start_state(const StartScreens& screens);
  // Battle set-up from a MAP or SCN file. Absent: an error naming the file.
  virtual tl::expected<BattleSetup, std::string> load_battle(const std::filesystem::path& data_dir,
                                                              const std::string& battle_file,
                                                              std::uint16_t computer_sides, bool deployment);
  // The HUD of the data folder. Absent: no HUD.
  virtual std::optional<HudContext> hud_load(const std::filesystem::path& data_dir);
  // The "CHILDMENU" menu bar. Absent: an empty menu bar.
  virtual std::vector<MenuItem> menu_load(const std::filesystem::path& data_dir);
  // Sound: volumes (0..1) and the music state. Absent: silent.
  virtual void sound_set_volumes(float effects, float ambient, float music);
  virtual void sound_set_music_state(std::uint8_t state);
  // A click of the current screen (left or right) at the cursor. Absent:
  // nothing takes it.
  virtual void dispatch_click(bool right);
};

}  // namespace tolvaran
