#pragma once

// The one application state: every screen, service and piece of game state
// for the whole run, owned by the event loop's handlers on the main thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/game_kind.h"
#include "formats/hlp.h"
#include "formats/menu_resource.h"
#include "formats/palette.h"
#include "render/battlefield.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "play/battle_animations.h"
#include "play/battle_reports.h"
#include "play/battle_setup.h"
#include "campaign/campaign_rounds.h"
#include "campaign/campaign_view.h"
#include "ui/hud_draw.h"
#include "ui/open_dialog.h"
#include "app/click_script.h"
#include "app/environment.h"
#include "app/net_link.h"
#include "app/net_transport.h"
#include "app/presenter.h"
#include "app/services.h"
#include "app/settings.h"

namespace tolvaran {

using Clock = std::chrono::steady_clock;

struct ViewCentre {
  float x = 0, y = 0;  // image pixels of the current level's canvas

  bool operator==(const ViewCentre&) const = default;
};

struct WindowPoint {
  double x = 0, y = 0;  // physical window pixels

  bool operator==(const WindowPoint&) const = default;
};

// Keyboard modifier bits as the window layer reports them.
inline constexpr std::uint32_t kModShift = 0x4;
inline constexpr std::uint32_t kModControl = 0x20;
inline constexpr std::uint32_t kModAlt = 0x100;
inline constexpr std::uint32_t kModLogo = 0x800;

// The name and description the battle was last saved or loaded under.
struct SaveSlot {
  std::string name;
  std::string description;

  bool operator==(const SaveSlot&) const = default;
};

// The Triarii and extra-victory flags a battle is started with.
struct BattleFlags {
  bool triarii = false;
  bool extra_victory = false;

  bool operator==(const BattleFlags&) const = default;
};

// The campaign-map screen's art, owned by the campaign's screens.
struct CampaignScreen;

struct AppState {
  std::unique_ptr<AppServices> services;
  EnvLookup env;

  // Screens and windows; the parts that exist decide what is shown.
  std::optional<OpenDialog> open_dialog;
  std::uint8_t pending_group_order = 0;  // the order GROUPCOMMANDCONFIRM asks about
  bool combat_results_open = false;
  bool army_details_open = false;
  bool overview_window = false;
  bool end_of_game_window = false;
  bool end_of_battle_announced = true;
  std::optional<UnitDetails> unit_details;  // the unit details window while it is open
  CombatResultsWindow combat_results_window;
  std::uint8_t army_details_side = 0;
  std::uint64_t army_details_first_row = 0;
  std::optional<std::size_t> open_menu;  // the open drop-down's title index
  std::optional<std::size_t> open_menu_item;  // its highlighted item, separators counted
  std::optional<HelpReader> help_reader;
  std::optional<HelpFile> help_file;  // the game's help file once it has been read
  std::optional<CampaignState> campaign;
  // The campaign on screen: the map's view while it is shown, its art once
  // loaded (dropped when the game is switched), the result on show, the last
  // press on the map; and whether the running battle is the campaign's own.
  std::optional<CampaignView> campaign_view;
  std::shared_ptr<const CampaignScreen> campaign_screen;
  std::optional<CampaignResult> campaign_result;
  std::optional<CampaignPress> campaign_last_press;
  bool campaign_battle = false;
  std::shared_ptr<ScenarioEditor> editor;  // while the editor is open
  std::optional<PlayState> play;
  std::optional<VideoPlayer> video;
  bool intro_playing = false;
  std::optional<SlideShow> slides;
  std::optional<StartScreens> start_screens;
  std::int32_t start_origin_x = 0, start_origin_y = 0;
  std::optional<ShellScreen> shell_screen;
  ShellState shell;

  // Services and assets.
  std::filesystem::path data_dir;
  // The executable of the data folder's game, found and read once
  // (current_game_executable, app/game_files.h).
  GameExecutable game_exe;
  std::optional<HudContext> hud;
  // The last HUD picture and what it shows: a cache that composing reads
  // through (it never changes what is shown), hence mutable.
  mutable HudPicture hud_picture;
  Menu menu_bar;
  Palette palette;
  std::vector<std::string> cursor_names;  // the cursors the window layer holds
  std::string cursor_shown;
  std::unique_ptr<Presenter> presenter;
  std::optional<WindowSize> overlay_size;  // the overlay's size while there is one

  // The picture of the current battle or start screen.
  std::string title = "tolvaran";  // the battle's or the game's title
  std::string map_file;
  std::vector<Battlefield> battlefields;    // one per zoom level with a battle
  std::vector<Canvas> canvases;             // one per zoom level
  std::vector<TileDescriptor> level_tiles;  // one per zoom level with a battle
  // The zoom levels the battle goes on without: built later and too large
  // for the GPU, or not built at all. Each keeps an empty battlefield and a
  // 1 x 1 picture, and the zoom keys refuse it.
  std::array<bool, 3> levels_left_out{};
  std::uint8_t zoom_level = 0;
  ViewCentre view_centre;
  std::array<bool, 3> rerender{};
  std::uint8_t water_phase = 0;
  bool animation_on = true;

  // Input and pointer bookkeeping.
  WindowPoint cursor;
  std::uint32_t modifiers = 0;
  float base_scale = 1;
  float display_scale = 1;
  bool press_recorded = false;
  WindowPoint press_position;
  bool drag_active = false;
  WindowPoint last_drag;
  bool slider_drag_active = false;
  std::size_t slider_index = 0;
  bool edge_scroll_active = false;
  float edge_scroll_x = 0, edge_scroll_y = 0;  // -1, 0 or 1
  // The toolbar button the pointer rests on: since when, its command code and
  // whether its tooltip has been raised.
  struct ToolbarHover {
    Clock::time_point start{};
    std::uint32_t code = 0;
    bool tooltip_shown = false;
  };
  std::optional<ToolbarHover> toolbar_hover;

  // Scheduling.
  std::deque<ClickScriptItem> click_script;
  Clock::time_point next_scripted_click{};
  Clock::time_point blink_due{}, computer_step_due{}, water_cycle_due{};
  bool exit_requested = false;
  // The instant of the scheduler pass under way: what a pass changes (a
  // replayed click, the animation it starts, the frame it draws) takes this
  // time, not the clock's. None outside a pass.
  std::optional<Clock::time_point> pass_time;
  // The zoom levels of the battle not built yet: they are built by the first
  // pass after the first frame, or at once when one is asked for before.
  std::optional<DeferredLevels> deferred_levels;
  bool frame_presented = false;

  // Battle animations: the items waiting, the one on show, the riderless
  // mounts running (the timed screen effects) and which mounts of the
  // running shock have left (by fall and mount position).
  std::deque<AnimationItem> animation_queue;
  std::optional<ActiveAnimation> animation;
  std::vector<LaunchedMount> launched_mounts;
  std::set<std::pair<std::size_t, std::size_t>> launched_pairs;
  std::uint16_t last_autosaved_turn = 0;

  // Settings and options.
  AppSettings settings;
  Preferences preferences;
  std::string battle_source;
  // The game whose data folder the battle was built in, which its saves
  // name; none for a folder of no known game.
  std::optional<GameKind> battle_game;
  // The battle's scenario and map as its start read them, which its saves
  // record; none for a bare map.
  std::optional<BattleFingerprint> battle_fingerprint;
  std::uint16_t computer_sides = 0;
  // Used up by the next battle start: the rule options of a loaded save or
  // of the network peer, and the deployment phase asked for.
  std::optional<RuleOptions> pending_save_options;
  std::optional<RuleOptions> pending_peer_options;
  std::optional<BattleFlags> pending_peer_flags;  // the network host's, with its options
  std::optional<bool> pending_deployment;
  std::optional<BattleFlags> pending_save_rules;
  // The troop-quality penalty of a loaded third-game campaign's battle.
  std::uint16_t pending_campaign_penalty = 0;
  std::optional<SaveSlot> current_save;
  // The outcome whose end-of-battle music played last (none before any).
  std::optional<bool> last_result_music;
  bool overview_switch = true;
  bool message_window_switch = false;
  GameKind current_game = GameKind::None;

  // The network game: its link (none without one) and the sockets it uses
  // (none: this program cannot host or join).
  std::optional<NetLink> net;
  std::shared_ptr<NetTransport> net_transport;
};

// The time of what happens now: the pass's instant inside a scheduler pass,
// else the clock's.
inline Clock::time_point app_now(const AppState& app) { return app.pass_time ? *app.pass_time : Clock::now(); }

}  // namespace tolvaran
